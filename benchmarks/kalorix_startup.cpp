// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program exactly as shipped (its own main() is compiled in below), with
// the benchmark's first-frame hook watching for the workbench's first paint.
#include "first_frame.h"

#include "desktop/workbench_view.h"

namespace {
const bool Picked = [] {
    kalorix::bench::FirstFrameWidget() = [](const QWidget *w) {
        auto *view = dynamic_cast<const kalorix::qt::WorkbenchView *>(w->parentWidget());
        return view && w == view->viewport();
    };
    return true;
}();
} // namespace

#include "desktop/main.cpp"
