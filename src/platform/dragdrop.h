#pragma once
// Drag and drop between items of the program. A drag begun on an item goes
// active once the pointer has moved the threshold; then the item under the
// pointer is asked whether it accepts (entering, moving, leaving); a button
// release asks it once more and drops only if it accepts; the dragged item
// then hears how the drag ended. Escape or the loss of the pointer cancel.

#include <QObject>
#include <QPoint>

namespace kalorix {

class TGraphicControl;

class DragManager final : public QObject {
public:
    static DragManager &Instance();

    void Begin(TGraphicControl *source, QPoint globalStart, int threshold, bool immediate);
    TGraphicControl *Source() const { return FSource; }
    bool Active() const { return FActive; }

    // Fed by the dragged item's widget, which holds the pointer while the
    // button is down.
    void MouseMove(QPoint global);
    void MouseRelease(QPoint global);
    void Cancel();

    // An item going away must not be asked or told anything afterwards.
    void ControlDestroyed(TGraphicControl *c);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DragManager() = default;
    void Activate(QPoint global);
    void DragTo(QPoint global);
    bool Ask(TGraphicControl *target, QPoint global, int state);
    void Finish(TGraphicControl *target, QPoint global);
    void SetAcceptCursor(bool accept);

    TGraphicControl *FSource = nullptr;
    TGraphicControl *FOver = nullptr;
    QPoint FStart;
    int FThreshold = 5;
    bool FActive = false;
    bool FCursorSet = false;
};

} // namespace kalorix
