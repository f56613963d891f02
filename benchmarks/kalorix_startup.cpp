// The program exactly as shipped (its own main() is compiled in below), with
// the benchmark's first-frame hook watching for the workbench's first paint.
#include "first_frame.h"

#include "platform/scrollbox.h"

namespace {
const bool Picked = [] {
    kalorix::bench::FirstFrameWidget() = [](const QWidget *w) {
        const QWidget *viewport = w->parentWidget();
        return viewport && dynamic_cast<const kalorix::TScrollBox *>(viewport->parentWidget())
               && w == static_cast<const kalorix::TScrollBox *>(viewport->parentWidget())->Content();
    };
    return true;
}();
} // namespace

#include "app/main.cpp"
