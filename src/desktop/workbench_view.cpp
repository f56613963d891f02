// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbench_view.h"

#include "platform/control.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"
#include "platform/timer.h"
#include "qt_backend.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTabletEvent>
#include <QToolTip>
#include <QTouchEvent>
#include <cmath>

namespace kalorix::qt {

namespace {

bool ToButton(Qt::MouseButton b, TMouseButton &out)
{
    switch (b) {
    case Qt::LeftButton:
        out = TMouseButton::mbLeft;
        return true;
    case Qt::RightButton:
        out = TMouseButton::mbRight;
        return true;
    case Qt::MiddleButton:
        out = TMouseButton::mbMiddle;
        return true;
    default:
        return false;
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

// Qt makes mouse events of the touches nobody took; the workbench took its
// own, so such a mouse event would come a second time.
bool FromTouchScreen(const QMouseEvent *e)
{
    return e->device() && e->device()->type() == QInputDevice::DeviceType::TouchScreen;
}

TKey ToKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return TKey::Tab;
    case Qt::Key_Left:
        return TKey::Left;
    case Qt::Key_Right:
        return TKey::Right;
    case Qt::Key_Up:
        return TKey::Up;
    case Qt::Key_Down:
        return TKey::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TKey::Enter;
    case Qt::Key_Space:
        return TKey::Space;
    case Qt::Key_Escape:
        return TKey::Escape;
    case Qt::Key_Menu:
        return TKey::Menu;
    case Qt::Key_F10:
        return TKey::F10;
    default:
        return TKey::Other;
    }
}

// The pen's tip is told apart from fingers by an id no finger has.
constexpr int PenId = -2 - 0x7fff;

} // namespace

WorkbenchView::WorkbenchView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A step of the arrows or the wheel as a scrolling area of the desktop
    // takes it, not Qt's one pixel.
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    // The bench takes the keyboard: Tab comes to it from the tool strip.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    // Everything is drawn here, white included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            CancelTouch();
    });
}

WorkbenchView::~WorkbenchView()
{
    SetBox(nullptr);
}

void WorkbenchView::SetBox(TScrollBox *box)
{
    if (FBox)
        FBox->SetView(nullptr);
    FBox = box;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    if (FBox) {
        FBox->SetView(this);
        FBox->Keyboard().SetActive(hasFocus());
        SyncViewport();
    }
    viewport()->unsetCursor();
    viewport()->update();
}

QPoint WorkbenchView::ScrollOffset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint WorkbenchView::FromContent(int x, int y) const
{
    return (QPoint(x, y) - ScrollOffset()) * FZoom;
}

QPoint WorkbenchView::ToContent(QPointF viewport) const
{
    // The pixel the point lies in, not the nearest corner: rounding would
    // put the right or lower part of each zoomed pixel on its neighbour.
    if (FZoom == 1)
        return viewport.toPoint() + ScrollOffset();
    return QPoint(int(std::floor(viewport.x() / FZoom)), int(std::floor(viewport.y() / FZoom))) + ScrollOffset();
}

void WorkbenchView::SetZoom(int zoom)
{
    if (zoom < 1 || zoom == FZoom)
        return;
    // The scroll bars count the content's pixels: the same content stays
    // at the viewport's top-left corner.
    FZoom = zoom;
    SyncViewport();
    viewport()->update();
}

void WorkbenchView::SyncViewport()
{
    if (!FBox)
        return;
    const QPoint s = ScrollOffset();
    FBox->SetViewport(s.x(), s.y(), viewport()->width() / FZoom, viewport()->height() / FZoom);
    UpdateScrollBars();
}

void WorkbenchView::UpdateScrollBars()
{
    if (!FBox || FUpdatingBars)
        return;
    FUpdatingBars = true;
    // Items that all fit in the view without scroll bars need none; else a
    // bar takes room from the viewport, which may call for the other one:
    // settle in a few passes.
    const QSize whole = maximumViewportSize() / FZoom;
    for (int pass = 0; pass < 3; ++pass) {
        const QSize vp = viewport()->size() / FZoom;
        const bool fits = FBox->ItemsRight() <= whole.width() && FBox->ItemsBottom() <= whole.height();
        horizontalScrollBar()->setPageStep(vp.width());
        verticalScrollBar()->setPageStep(vp.height());
        horizontalScrollBar()->setRange(0, fits ? 0 : std::max(0, FBox->ItemsRight() - vp.width()));
        verticalScrollBar()->setRange(0, fits ? 0 : std::max(0, FBox->ItemsBottom() - vp.height()));
        // Qt shows or hides the bars in a queued call; have that done now, so
        // that the workbench knows at once how much of it is visible (a new
        // bin goes into the corner the user will see).
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        const QPoint s = ScrollOffset();
        FBox->SetViewport(s.x(), s.y(), viewport()->width() / FZoom, viewport()->height() / FZoom);
        if (viewport()->size() / FZoom == vp)
            break;
    }
    FUpdatingBars = false;
}

void WorkbenchView::Invalidate(const TRect &r)
{
    viewport()->update(QRect(FromContent(r.Left, r.Top), FromContent(QSize(r.Width(), r.Height()))));
}

void WorkbenchView::ContentSizeChanged()
{
    UpdateScrollBars();
}

void WorkbenchView::CursorChanged(TCursor c)
{
    if (c == crHandPoint)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void WorkbenchView::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    if (!FBox) {
        p.fillRect(e->rect(), Qt::white);
        return;
    }
    // Each changed rectangle on its own: the flames of a bench lie far apart,
    // and the rectangle around all of them would be most of the bench.
    // The frame is opaque throughout: a plain copy in the backing store's own
    // format, which Qt does on its fast path, without its thread pool.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QPoint s = ScrollOffset();
    const int z = FZoom;
    for (const QRect &r : e->region()) {
        // A clip of one rectangle keeps the copy on the fast path.
        p.setClipRect(r);
        // The content's pixels the rectangle touches, each drawn as a
        // square of z by z, with no smoothing.
        const int left = r.x() / z, top = r.y() / z;
        const int right = (r.right() + z) / z, bottom = (r.bottom() + z) / z;
        FBox->Render(Bounds(left + s.x(), top + s.y(), right - left, bottom - top), FFrame);
        const QImage shown(reinterpret_cast<const uchar *>(FFrame.Bits()), FFrame.Width(), FFrame.Height(),
                           FFrame.Width() * 4, QImage::Format_ARGB32_Premultiplied);
        if (z == 1)
            p.drawImage(r.topLeft(), shown);
        else
            p.drawImage(QRect(left * z, top * z, FFrame.Width() * z, FFrame.Height() * z), shown);
    }
}

void WorkbenchView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    SyncViewport();
}

void WorkbenchView::scrollContentsBy(int, int)
{
    SyncViewport();
    viewport()->update();
}

bool WorkbenchView::event(QEvent *e)
{
    if (e->type() == QEvent::WindowDeactivate)
        CancelTouch();
    return QAbstractScrollArea::event(e);
}

void WorkbenchView::CancelTouch()
{
    FPenDown = false;
    if (FBox)
        FBox->TouchCancel(-1);
}

bool WorkbenchView::viewportEvent(QEvent *e)
{
    if (FBox && e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const QPoint c = ToContent(help->pos());
        const std::string hint = FBox->HintAt(c.x(), c.y());
        if (hint.empty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            const TGraphicControl *item = FBox->ControlAt(c.x(), c.y());
            const TRect b = item->BoundsRect();
            QToolTip::showText(help->globalPos(), QString::fromStdString(hint), viewport(),
                               QRect(FromContent(b.Left, b.Top), FromContent(QSize(b.Width(), b.Height()))));
        }
        return true;
    }
    if (FBox && e->type() == QEvent::Leave)
        FBox->MouseLeave();
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (TouchEvent(static_cast<QTouchEvent *>(e)))
            return true;
        break;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        if (TabletEvent(static_cast<QTabletEvent *>(e)))
            return true;
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

bool WorkbenchView::TouchEvent(QTouchEvent *e)
{
    // A touchpad's fingers move the mouse pointer, which comes on its own.
    if (!FBox || !e->device() || e->device()->type() != QInputDevice::DeviceType::TouchScreen)
        return false;
    e->accept();
    Timers::TInputScope at(InputTimeMs(e->timestamp()));
    // Qt begins a touch only when no other point is down: a finger still
    // driving lost its end somewhere (a device unplugged, a grab elsewhere).
    // The pen's tip has an end of its own to come.
    if (e->type() == QEvent::TouchCancel || (e->type() == QEvent::TouchBegin && !FPenDown))
        FBox->TouchCancel(-1);
    if (e->type() == QEvent::TouchCancel)
        return true;
    for (const QEventPoint &p : e->points()) {
        const QPoint c = ToContent(p.position());
        switch (p.state()) {
        case QEventPoint::State::Pressed:
            FBox->TouchDown(p.id(), c.x(), c.y());
            break;
        case QEventPoint::State::Updated:
            FBox->TouchMove(p.id(), c.x(), c.y());
            break;
        case QEventPoint::State::Released:
            FBox->TouchUp(p.id(), c.x(), c.y());
            break;
        default:
            break;
        }
    }
    return true;
}

bool WorkbenchView::TabletEvent(QTabletEvent *e)
{
    // The tip alone is a finger; with the barrel button held, and while the
    // pen hovers, Qt's mouse events from it are the pen, as before.
    if (!FBox)
        return false;
    const QPoint c = ToContent(e->position());
    Timers::TInputScope at(InputTimeMs(e->timestamp()));
    switch (e->type()) {
    case QEvent::TabletPress:
        if (FPenDown) {
            e->accept(); // the barrel button while the tip drives
            return true;
        }
        if (e->button() != Qt::LeftButton || e->buttons() != Qt::LeftButton)
            return false;
        FPenDown = true;
        FBox->TouchDown(PenId, c.x(), c.y());
        break;
    case QEvent::TabletMove:
        if (!FPenDown)
            return false;
        FBox->TouchMove(PenId, c.x(), c.y());
        break;
    default:
        if (!FPenDown)
            return false;
        if (e->button() == Qt::LeftButton) {
            FPenDown = false;
            FBox->TouchUp(PenId, c.x(), c.y());
        }
        break;
    }
    e->accept();
    return true;
}

void WorkbenchView::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    TMouseButton b;
    if (!FBox || !ToButton(e->button(), b) || FromTouchScreen(e))
        return;
    const QPoint c = ToContent(e->position());
    Timers::TInputScope at(InputTimeMs(e->timestamp()));
    FBox->MouseDown(b, ToShift(e), c.x(), c.y());
}

void WorkbenchView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A second press in quick succession is still a press.
    mousePressEvent(e);
}

void WorkbenchView::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
    if (!FBox || FromTouchScreen(e))
        return;
    const QPoint c = ToContent(e->position());
    Timers::TInputScope at(InputTimeMs(e->timestamp()));
    FBox->MouseMove(ToShift(e), c.x(), c.y());
}

void WorkbenchView::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    TMouseButton b;
    if (!FBox || !ToButton(e->button(), b) || FromTouchScreen(e))
        return;
    const QPoint c = ToContent(e->position());
    Timers::TInputScope at(InputTimeMs(e->timestamp()));
    FBox->MouseUp(b, ToShift(e), c.x(), c.y());
}

void WorkbenchView::keyPressEvent(QKeyEvent *e)
{
    const TKey key = ToKey(e->key());
    if (FBox && key != TKey::Other && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        TShiftState s;
        s.Shift = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
        Timers::TInputScope at(InputTimeMs(e->timestamp()));
        if (FBox->KeyDown(key, s)) {
            e->accept();
            return;
        }
    }
    // Arrows with no item in focus scroll the bench, as they did.
    QAbstractScrollArea::keyPressEvent(e);
}

bool WorkbenchView::focusNextPrevChild(bool next)
{
    // Tab steps through the items first, and leaves the bench past its ends.
    if (FBox && hasFocus()) {
        TShiftState s;
        s.Shift = !next;
        if (FBox->KeyDown(TKey::Tab, s))
            return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void WorkbenchView::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    if (!FBox)
        return;
    {
        TEventScope scope;
        FBox->Keyboard().SetActive(true);
        if (e->reason() == Qt::TabFocusReason)
            FBox->Keyboard().Enter(true);
        else if (e->reason() == Qt::BacktabFocusReason)
            FBox->Keyboard().Enter(false);
    }
    if (OnKeyboardFocus)
        OnKeyboardFocus(true);
}

void WorkbenchView::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    if (OnKeyboardFocus)
        OnKeyboardFocus(false);
    if (!FBox)
        return;
    TEventScope scope;
    FBox->Keyboard().SetActive(false);
}

} // namespace kalorix::qt
