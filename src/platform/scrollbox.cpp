#include "scrollbox.h"

#include "control.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace kalorix {

TScrollBox::TScrollBox(QWidget *parent) : QScrollArea(parent), FContent(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    FContent->setPalette(pal);
    FContent->setAutoFillBackground(true);
    setWidget(FContent);
    FContent->resize(viewport()->size());
}

TScrollBox::~TScrollBox()
{
    FDestroying = true;
    while (!FComponents.empty())
        delete FComponents.back(); // the destructor removes it from the list
}

void TScrollBox::InsertComponent(TGraphicControl *c)
{
    FComponents.push_back(c);
}

void TScrollBox::RemoveComponent(TGraphicControl *c)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), c);
    if (it != FComponents.end())
        FComponents.erase(it);
    ItemGeometryChanged();
}

TGraphicControl *TScrollBox::ControlAtGlobal(const QPoint &global) const
{
    if (!viewport()->rect().contains(viewport()->mapFromGlobal(global)))
        return nullptr;
    QWidget *w = FContent->childAt(FContent->mapFromGlobal(global));
    while (w && w != FContent) {
        if (auto *cw = dynamic_cast<ControlWidget *>(w))
            return cw->Control();
        w = w->parentWidget();
    }
    return nullptr;
}

void TScrollBox::ItemGeometryChanged()
{
    // Many items move in one gesture; the range is worked out once afterwards.
    if (FRangePending || FDestroying)
        return;
    FRangePending = true;
    QTimer::singleShot(0, this, [this] {
        FRangePending = false;
        UpdateRange();
    });
}

void TScrollBox::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    UpdateRange();
}

void TScrollBox::UpdateRange()
{
    // Grow on the right and bottom only, never below the visible area; the
    // scroll bars themselves take room, so settle in two passes.
    int right = 0, bottom = 0;
    for (TGraphicControl *c : FComponents) {
        if (!c->Widget() || c->Widget()->isHidden())
            continue;
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    for (int pass = 0; pass < 2; ++pass) {
        const QSize want(std::max(right, viewport()->width()), std::max(bottom, viewport()->height()));
        if (FContent->size() != want)
            FContent->resize(want);
    }
}

} // namespace kalorix
