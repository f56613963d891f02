#include "control.h"

#include "dragdrop.h"
#include "scrollbox.h"

#include <QMouseEvent>
#include <QPainter>

namespace kalorix {

namespace {

QPoint &LastMouse()
{
    static QPoint pos;
    return pos;
}

TMouseButton ToButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

TShiftState ToShift(const QMouseEvent *e)
{
    TShiftState s;
    s.Shift = e->modifiers() & Qt::ShiftModifier;
    s.Ctrl = e->modifiers() & Qt::ControlModifier;
    s.Alt = e->modifiers() & Qt::AltModifier;
    s.Left = e->buttons() & Qt::LeftButton;
    s.Right = e->buttons() & Qt::RightButton;
    s.Middle = e->buttons() & Qt::MiddleButton;
    return s;
}

bool KnownButton(Qt::MouseButton b)
{
    return b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton;
}

} // namespace

QPoint LastMousePos()
{
    return LastMouse();
}

// ---- canvas of an item ---------------------------------------------------

QPainter *TControlCanvas::BeginDraw()
{
    if (FOwner.FPaintPainter)
        return FOwner.FPaintPainter;
    if (FOwner.FOverlay.size() != QSize(FOwner.Width(), FOwner.Height())) {
        FOwner.FOverlay = QImage(std::max(1, FOwner.Width()), std::max(1, FOwner.Height()),
                                 QImage::Format_ARGB32_Premultiplied);
        FOwner.FOverlay.fill(Qt::transparent);
    }
    FOverlayPainter = new QPainter(&FOwner.FOverlay);
    return FOverlayPainter;
}

void TControlCanvas::EndDraw(const QRect &changed)
{
    if (!FOverlayPainter)
        return;
    delete FOverlayPainter;
    FOverlayPainter = nullptr;
    if (FOwner.FWidget)
        FOwner.FWidget->update(changed);
}

void TControlCanvas::DrawFocusRect(const TRect &r)
{
    if (FOwner.FPaintPainter) {
        DrawInvertedFocus(*FOwner.FPaintPainter, r);
        return;
    }
    // Inversion undoes itself, so a second one removes the first.
    auto &rects = FOwner.FFocusRects;
    auto it = std::find(rects.begin(), rects.end(), r);
    if (it != rects.end())
        rects.erase(it);
    else
        rects.push_back(r);
    if (FOwner.FWidget)
        FOwner.FWidget->update(ToQRect(r));
}

// ---- the item --------------------------------------------------------------

TGraphicControl::TGraphicControl(TScrollBox *Owner)
    : FOwner(Owner), FWidget(new ControlWidget(this, Owner ? Owner->Content() : nullptr)),
      FCanvas(*this)
{
    FWidget->hide();
    if (FOwner)
        FOwner->InsertComponent(this);
}

TGraphicControl::~TGraphicControl()
{
    DragManager::Instance().ControlDestroyed(this);
    if (FOwner)
        FOwner->RemoveComponent(this);
    if (FWidget) {
        // The widget may be inside one of its own event handlers: it goes
        // when control returns to the event loop, and hears nothing more.
        FWidget->Detach();
        FWidget->hide();
        FWidget->deleteLater();
    }
}

void TGraphicControl::SetParent(TScrollBox *parent)
{
    if (!FWidget)
        return;
    if (parent && FWidget->parentWidget() != parent->Content())
        FWidget->setParent(parent->Content());
    FWidget->setVisible(parent != nullptr);
    if (parent) {
        FWidget->raise();
        parent->ItemGeometryChanged();
    }
}

int TGraphicControl::Left() const { return FWidget ? FWidget->x() : 0; }
int TGraphicControl::Top() const { return FWidget ? FWidget->y() : 0; }
int TGraphicControl::Width() const { return FWidget ? FWidget->width() : 0; }
int TGraphicControl::Height() const { return FWidget ? FWidget->height() : 0; }

void TGraphicControl::SetLeft(int v)
{
    if (!FWidget || v == Left())
        return;
    FWidget->move(v, Top());
    BoundsChanged();
}

void TGraphicControl::SetTop(int v)
{
    if (!FWidget || v == Top())
        return;
    FWidget->move(Left(), v);
    BoundsChanged();
}

void TGraphicControl::SetWidth(int v)
{
    if (!FWidget || v == Width())
        return;
    FWidget->resize(v, Height());
    BoundsChanged();
}

void TGraphicControl::SetHeight(int v)
{
    if (!FWidget || v == Height())
        return;
    FWidget->resize(Width(), v);
    BoundsChanged();
}

void TGraphicControl::BoundsChanged()
{
    FOverlay = QImage();
    if (FOwner)
        FOwner->ItemGeometryChanged();
}

void TGraphicControl::BringToFront()
{
    if (!FWidget)
        return;
    FWidget->raise();
    Invalidate();
}

void TGraphicControl::SendToBack()
{
    if (!FWidget)
        return;
    FWidget->lower();
    Invalidate();
}

void TGraphicControl::SetHint(const QString &hint)
{
    FHint = hint;
    if (FWidget)
        FWidget->setToolTip(FShowHint ? FHint : QString());
}

void TGraphicControl::SetShowHint(bool on)
{
    FShowHint = on;
    SetHint(FHint);
}

void TGraphicControl::SetCursor(TCursor c)
{
    if (c == FCursor)
        return;
    FCursor = c;
    if (FWidget) {
        if (c == crHandPoint)
            FWidget->setCursor(Qt::PointingHandCursor);
        else
            FWidget->unsetCursor();
    }
}

void TGraphicControl::Invalidate()
{
    FOverlay = QImage();
    if (FWidget)
        FWidget->update();
}

void TGraphicControl::BeginDrag(bool Immediate, int Threshold)
{
    DragManager::Instance().Begin(this, LastMousePos(), Threshold, Immediate);
}

bool TGraphicControl::Dragging() const
{
    return DragManager::Instance().Source() == this;
}

std::intptr_t TGraphicControl::Perform(unsigned Msg, std::intptr_t WParam, std::intptr_t LParam)
{
    TMessage m{Msg, WParam, LParam, 0};
    WndProc(m);
    return m.Result;
}

void TGraphicControl::WndProc(TMessage &) {}

void TGraphicControl::Paint() {}

bool TGraphicControl::DragOver(TGraphicControl *Source, int X, int Y, TDragState State)
{
    bool accept = false;
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, accept);
    return accept;
}

void TGraphicControl::DragDrop(TGraphicControl *Source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

void TGraphicControl::EndDrag(TGraphicControl *Target, int X, int Y)
{
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

// ---- the widget ------------------------------------------------------------

ControlWidget::ControlWidget(TGraphicControl *control, QWidget *parent)
    : QWidget(parent), FControl(control)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ControlWidget::Detach()
{
    FControl = nullptr;
}

void ControlWidget::paintEvent(QPaintEvent *)
{
    if (!FControl)
        return;
    QPainter p(this);
    FControl->FPaintPainter = &p;
    FControl->Paint();
    if (!FControl) // an item does not destroy itself while painting, but be sure
        return;
    FControl->FPaintPainter = nullptr;
    if (!FControl->FOverlay.isNull())
        p.drawImage(0, 0, FControl->FOverlay);
    for (const TRect &r : FControl->FFocusRects)
        TCanvas::DrawInvertedFocus(p, r) ;
}

void ControlWidget::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    LastMouse() = e->globalPosition().toPoint();
    if (!FControl || DragManager::Instance().Source() || !KnownButton(e->button()))
        return;
    const QPoint p = e->position().toPoint();
    if (FControl->OnMouseDown)
        FControl->OnMouseDown(FControl, ToButton(e->button()), ToShift(e), p.x(), p.y());
}

void ControlWidget::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A second press in quick succession is still a press.
    mousePressEvent(e);
}

void ControlWidget::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
    LastMouse() = e->globalPosition().toPoint();
    if (!FControl)
        return;
    DragManager &drag = DragManager::Instance();
    if (drag.Source() == FControl) {
        drag.MouseMove(LastMouse());
        return;
    }
    if (drag.Source())
        return;
    const QPoint p = e->position().toPoint();
    if (FControl->OnMouseMove)
        FControl->OnMouseMove(FControl, ToShift(e), p.x(), p.y());
}

void ControlWidget::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    LastMouse() = e->globalPosition().toPoint();
    if (!FControl || !KnownButton(e->button()))
        return;
    DragManager &drag = DragManager::Instance();
    if (drag.Source() == FControl) {
        drag.MouseRelease(LastMouse());
        return;
    }
    if (drag.Source())
        return;
    const QPoint p = e->position().toPoint();
    if (FControl->OnMouseUp)
        FControl->OnMouseUp(FControl, ToButton(e->button()), ToShift(e), p.x(), p.y());
}

} // namespace kalorix
