#include "dragdrop.h"

#include "control.h"
#include "scrollbox.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <cstdlib>

namespace kalorix {

DragManager &DragManager::Instance()
{
    static DragManager *manager = new DragManager; // lives as long as the program
    return *manager;
}

void DragManager::Begin(TGraphicControl *source, QPoint globalStart, int threshold, bool immediate)
{
    if (FSource)
        Cancel();
    FSource = source;
    FOver = nullptr;
    FStart = globalStart;
    FThreshold = threshold;
    FActive = false;
    qApp->installEventFilter(this);
    if (immediate)
        Activate(globalStart);
}

void DragManager::MouseMove(QPoint global)
{
    if (!FSource)
        return;
    if (!FActive) {
        if (std::abs(global.x() - FStart.x()) >= FThreshold || std::abs(global.y() - FStart.y()) >= FThreshold)
            Activate(global);
        return;
    }
    DragTo(global);
}

void DragManager::Activate(QPoint global)
{
    FActive = true;
    SetAcceptCursor(false);
    DragTo(global);
}

void DragManager::DragTo(QPoint global)
{
    TGraphicControl *target = FSource->Owner() ? FSource->Owner()->ControlAtGlobal(global) : nullptr;
    bool accept = false;
    if (target != FOver) {
        if (FOver)
            Ask(FOver, global, static_cast<int>(TDragState::dsDragLeave));
        FOver = target;
        if (target)
            accept = Ask(target, global, static_cast<int>(TDragState::dsDragEnter));
    } else if (target) {
        accept = Ask(target, global, static_cast<int>(TDragState::dsDragMove));
    }
    SetAcceptCursor(accept);
}

bool DragManager::Ask(TGraphicControl *target, QPoint global, int state)
{
    const QPoint local = target->Widget() ? target->Widget()->mapFromGlobal(global) : QPoint();
    return target->DragOver(FSource, local.x(), local.y(), static_cast<TDragState>(state));
}

void DragManager::MouseRelease(QPoint global)
{
    if (!FSource)
        return;
    if (!FActive) {
        Finish(nullptr, global);
        return;
    }
    TGraphicControl *target = FSource->Owner() ? FSource->Owner()->ControlAtGlobal(global) : nullptr;
    if (FOver && FOver != target)
        Ask(FOver, global, static_cast<int>(TDragState::dsDragLeave));
    FOver = nullptr;
    bool accepted = false;
    if (target) {
        accepted = Ask(target, global, static_cast<int>(TDragState::dsDragLeave));
        if (accepted) {
            const QPoint local = target->Widget()->mapFromGlobal(global);
            target->DragDrop(FSource, local.x(), local.y());
        }
    }
    Finish(accepted ? target : nullptr, global);
}

void DragManager::Cancel()
{
    if (!FSource)
        return;
    const QPoint global = LastMousePos();
    if (FActive && FOver)
        Ask(FOver, global, static_cast<int>(TDragState::dsDragLeave));
    FOver = nullptr;
    Finish(nullptr, global);
}

void DragManager::Finish(TGraphicControl *target, QPoint global)
{
    TGraphicControl *source = FSource;
    FSource = nullptr;
    FOver = nullptr;
    FActive = false;
    qApp->removeEventFilter(this);
    if (FCursorSet) {
        QGuiApplication::restoreOverrideCursor();
        FCursorSet = false;
    }
    QPoint local;
    if (target && target->Widget())
        local = target->Widget()->mapFromGlobal(global);
    // The dragged item may destroy itself (and others) in its notice:
    // nothing here touches it afterwards.
    source->EndDrag(target, local.x(), local.y());
}

void DragManager::SetAcceptCursor(bool accept)
{
    const QCursor cursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    if (FCursorSet) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        FCursorSet = true;
    }
}

void DragManager::ControlDestroyed(TGraphicControl *c)
{
    if (c == FOver)
        FOver = nullptr;
    if (c == FSource) {
        // Gone without a word: end the drag quietly.
        FSource = nullptr;
        FActive = false;
        qApp->removeEventFilter(this);
        if (FCursorSet) {
            QGuiApplication::restoreOverrideCursor();
            FCursorSet = false;
        }
    }
}

bool DragManager::eventFilter(QObject *watched, QEvent *event)
{
    if (FSource) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                Cancel();
                return true;
            }
            break;
        case QEvent::ApplicationDeactivate:
        case QEvent::UngrabMouse:
            Cancel();
            break;
        case QEvent::WindowDeactivate:
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
                Cancel();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kalorix
