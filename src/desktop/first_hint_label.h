// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first hint over the desktop's bench (app/first_hint.h): a line of text
// beside the apparatus button while the bench holds only the bin, laid over
// the view and not drawn into the bench, so that it is in no picture of it;
// the pointer goes through it to the bench.

#include <QLabel>

#include <optional>

namespace kalorix {
class TKalorixForm;
}

namespace kalorix::qt {

class WorkbenchView;

class FirstHintLabel final : public QLabel {
public:
    FirstHintLabel(WorkbenchView *view, TKalorixForm &form);
    ~FirstHintLabel() override;

    // Shown or hidden, and its words, as the bench and the zoom are now.
    void Sync();

private:
    TKalorixForm &FForm;
    int FListener = 0;
    int FZoom = 1;
    std::optional<QFont> FBaseFont;
};

} // namespace kalorix::qt
