#pragma once
// A windowless item on the workbench: a light child widget that the item
// object owns, with position, size, stacking order, hint, cursor, a canvas
// and the mouse and drag-and-drop events. The item object can be destroyed
// inside its own event handlers; its widget goes later, when Qt is done.

#include "canvas.h"
#include "types.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace kalorix {

class TGraphicControl;
class TScrollBox;
class ControlWidget;

using TMouseEvent = std::function<void(TGraphicControl *Sender, TMouseButton Button,
                                       TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent =
    std::function<void(TGraphicControl *Sender, TShiftState Shift, int X, int Y)>;
using TDragOverEvent = std::function<void(TGraphicControl *Sender, TGraphicControl *Source,
                                          int X, int Y, TDragState State, bool &Accept)>;
using TDragDropEvent =
    std::function<void(TGraphicControl *Sender, TGraphicControl *Source, int X, int Y)>;
using TEndDragEvent =
    std::function<void(TGraphicControl *Sender, TGraphicControl *Target, int X, int Y)>;

// The canvas of an item. Inside Paint it draws onto the item's widget; drawing
// done elsewhere shows at once and lasts until the item is next invalidated.
class TControlCanvas final : public TCanvas {
public:
    explicit TControlCanvas(TGraphicControl &owner) : FOwner(owner) {}
    void DrawFocusRect(const TRect &r) override;

protected:
    QPainter *BeginDraw() override;
    void EndDraw(const QRect &changed) override;

private:
    TGraphicControl &FOwner;
    QPainter *FOverlayPainter = nullptr;
};

class TGraphicControl {
public:
    explicit TGraphicControl(TScrollBox *Owner);
    virtual ~TGraphicControl();
    TGraphicControl(const TGraphicControl &) = delete;
    TGraphicControl &operator=(const TGraphicControl &) = delete;

    TScrollBox *Owner() const { return FOwner; }
    void SetParent(TScrollBox *parent);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    QRect BoundsRect() const { return QRect(Left(), Top(), Width(), Height()); }

    void BringToFront();
    void SendToBack();

    QString Hint() const { return FHint; }
    void SetHint(const QString &hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool on);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor c);

    TCanvas &Canvas() { return FCanvas; }
    // Throws away what was drawn outside Paint and repaints.
    void Invalidate();

    // Starts a drag of this item that becomes active once the pointer has moved
    // the threshold from where it was pressed.
    void BeginDrag(bool Immediate, int Threshold = 5);
    bool Dragging() const;

    // Sends a message synchronously: the handler has run when this returns.
    std::intptr_t Perform(unsigned Msg, std::intptr_t WParam, std::intptr_t LParam);

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // Called by the platform.
    virtual void Paint();
    bool DragOver(TGraphicControl *Source, int X, int Y, TDragState State);
    void DragDrop(TGraphicControl *Source, int X, int Y);
    void EndDrag(TGraphicControl *Target, int X, int Y);
    ControlWidget *Widget() const { return FWidget; }

    // What was drawn outside Paint, for the widget to show over the item.
    const QImage &Overlay() const { return FOverlay; }
    const std::vector<TRect> &FocusRects() const { return FFocusRects; }

protected:
    virtual void WndProc(TMessage &Message);

private:
    friend class TControlCanvas;
    friend class ControlWidget;
    void BoundsChanged();

    TScrollBox *FOwner;
    QPointer<ControlWidget> FWidget;
    TControlCanvas FCanvas;
    QPainter *FPaintPainter = nullptr;
    QImage FOverlay;
    std::vector<TRect> FFocusRects;
    QString FHint;
    bool FShowHint = false;
    TCursor FCursor = crDefault;
};

// The widget that shows an item and hands it the user's mouse input.
class ControlWidget final : public QWidget {
public:
    ControlWidget(TGraphicControl *control, QWidget *parent);
    TGraphicControl *Control() const { return FControl; }
    void Detach();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    TGraphicControl *FControl;
};

// Where the pointer was at the last mouse event an item received, in global
// coordinates: what a drag starts from.
QPoint LastMousePos();

} // namespace kalorix
