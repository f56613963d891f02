// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/first_hint.h"

#include "app/kalorixform.h"
#include "bench/bench_item.h"
#include "platform/scrollbox.h"

#include <cstring>

namespace kalorix::FirstHint {

std::string For(const TScrollBox *box)
{
    if (!box)
        return {};
    // An empty bench gives the hint too, as the loop then finds nothing against it. A component
    // that is not a BenchItem counts as something on the bench and ends the hint.
    for (TGraphicControl *c : box->Components()) {
        const auto *item = dynamic_cast<const BenchItem *>(c);
        if (!item || std::strcmp(item->Class().Kind, "bin") != 0)
            return {};
    }
    return Tr(Text);
}

TPoint Place(const TKalorixForm &form)
{
    const TRect &button = form.SubstancesSB().Bounds;
    // With the button's top at 37 and its height 34, this is 6, 54.
    return {6, button.Top + button.Height() / 2};
}

} // namespace kalorix::FirstHint
