#pragma once
// The workbench: a white scrolling area that owns and parents the items.
// Its scroll range grows to take in items beyond its right or bottom edge.

#include <QScrollArea>
#include <vector>

namespace kalorix {

class TGraphicControl;

class TScrollBox final : public QScrollArea {
public:
    explicit TScrollBox(QWidget *parent);
    // Destroys every item it owns, the last created first.
    ~TScrollBox() override;

    QWidget *Content() const { return FContent; }
    const std::vector<TGraphicControl *> &Components() const { return FComponents; }

    int Width() const { return width(); }
    int Height() const { return height(); }

    // The item whose rectangle holds the global point, topmost first; nullptr
    // over the bare workbench or outside it.
    TGraphicControl *ControlAtGlobal(const QPoint &global) const;

    // Called by the items.
    void InsertComponent(TGraphicControl *c);
    void RemoveComponent(TGraphicControl *c);
    void ItemGeometryChanged();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void UpdateRange();

    QWidget *FContent;
    std::vector<TGraphicControl *> FComponents;
    bool FRangePending = false;
    bool FDestroying = false;
};

} // namespace kalorix
