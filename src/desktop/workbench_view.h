// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows a workbench in a Qt scroll area: draws what its items show, hands it
// the mouse input in content coordinates, shows hints and cursors, and keeps
// the scroll bars to its range.

#include "platform/backend.h"
#include "platform/image.h"

#include <QAbstractScrollArea>
#include <functional>

class QTabletEvent;
class QTouchEvent;

namespace kalorix {
class TScrollBox;
}

namespace kalorix::qt {

class WorkbenchView final : public QAbstractScrollArea, public TWorkbenchView {
public:
    explicit WorkbenchView(QWidget *parent);
    ~WorkbenchView() override;

    // The workbench to show; nullptr while there is none.
    void SetBox(TScrollBox *box);
    TScrollBox *Box() const { return FBox; }

    // A point of the workbench's content, in the viewport's coordinates.
    QPoint FromContent(int x, int y) const;
    // A size of the content on the screen.
    QSize FromContent(QSize size) const { return size * FZoom; }
    // The content's pixel under a point of the viewport.
    QPoint ToContent(QPointF viewport) const;
    // In the content's pixels.
    QPoint ScrollOffset() const;

    // Each of the content's pixels shown as a square of this many pixels.
    int Zoom() const { return FZoom; }
    void SetZoom(int zoom);

    // The view took (true) or lost the keyboard, after the bench was told.
    std::function<void(bool)> OnKeyboardFocus;

    void Invalidate(const TRect &r) override;
    void ContentSizeChanged() override;
    void CursorChanged(TCursor c) override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void SyncViewport();
    void UpdateScrollBars();
    // A touch screen's fingers and a pen's tip go to the workbench's touch
    // rules; false for what is left to Qt.
    bool TouchEvent(QTouchEvent *e);
    bool TabletEvent(QTabletEvent *e);
    // A touch or the pen's tip whose end may never come (the window or the
    // program lost the focus): the workbench is released from it.
    void CancelTouch();

    TScrollBox *FBox = nullptr;
    TImage FFrame;
    bool FUpdatingBars = false;
    bool FPenDown = false; // the pen's tip is on the workbench as a finger
    int FZoom = 1;
};

} // namespace kalorix::qt
