// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first hint: while the bench holds nothing but the bin, a line beside
// the apparatus button tells a newcomer where to begin. Each program shows
// it over the bench (never in its pixels, a picture or a document) and
// gives it to a screen reader as the bench's description.

#include "platform/i18n.h"
#include "platform/types.h"

#include <string>

namespace kalorix {

class TScrollBox;
class TKalorixForm;

namespace FirstHint {

constexpr const char *Text = N_("Πάρτε όργανα από το κουμπί με τη φιάλη, εδώ αριστερά.");

// The hint in the user's language while the workbench holds no item but
// the bin, "" otherwise (and with no workbench).
std::string For(const TScrollBox *box);
// The left end of its line's middle, in the view's coordinates (the
// bench's visible top-left is 0, 0): level with the apparatus button's
// middle, a little right of the strip.
TPoint Place(const TKalorixForm &form);

} // namespace FirstHint
} // namespace kalorix
