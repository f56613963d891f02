#pragma once
// A main window on Qt's offscreen platform with time, message boxes and sound
// under the test's control, and mouse gestures sent through the window as a
// user's would arrive.

#include "app/kalorixform.h"
#include "bench/wastebox.h"
#include "platform/control.h"
#include "platform/scrollbox.h"

#include <QStringList>
#include <QTest>
#include <memory>
#include <vector>

namespace kalorix::test {

class BenchFixture {
public:
    BenchFixture();
    ~BenchFixture();

    TKalorixForm &Form() { return *FForm; }
    TScrollBox *Box() const { return FForm->ScrollBox; }
    QWindow *Window() const;
    TWastesBox *Bin() const;

    // Items of a class on the current workbench, oldest first.
    template <class T> std::vector<T *> Items() const
    {
        std::vector<T *> found;
        for (TGraphicControl *c : Box()->Components())
            if (auto *t = dynamic_cast<T *>(c))
                found.push_back(t);
        return found;
    }

    // Creates an item as the menu does, then puts it at (left, top).
    template <class T> T *Add(int left = 1, int top = 1)
    {
        T *item = new T(Box());
        item->SetParent(Box());
        item->SetLeft(left);
        item->SetTop(top);
        return item;
    }

    // A point inside an item, in window coordinates.
    QPoint At(const TGraphicControl *item, int x, int y) const;
    QPoint At(const TGraphicControl *item, QPoint p) const { return At(item, p.x(), p.y()); }

    void Press(Qt::MouseButton b, QPoint windowPos);
    void Move(QPoint windowPos);
    void Release(Qt::MouseButton b, QPoint windowPos);
    // Press, move in steps, release: what a user's drag looks like.
    void Drag(Qt::MouseButton b, QPoint from, QPoint to, int steps = 4);
    // Right-drag of an item from a point of its own onto a point of another.
    void RightDragOnto(TGraphicControl *source, QPoint sourceLocal, TGraphicControl *target, QPoint targetLocal);
    void Click(Qt::MouseButton b, QPoint windowPos);
    void KeyEscape();

    // Runs the timers for this many milliseconds of virtual time.
    void Advance(qint64 ms);
    // Lets posted events (repaints, deferred deletions) run.
    static void Settle();
    // What the window shows now.
    QImage Grab();
    // One pixel of an item as shown, in the item's coordinates.
    QRgb ShownPixel(const TGraphicControl *item, int x, int y);

    QStringList Messages;
    QStringList Sounds;

private:
    std::unique_ptr<TKalorixForm> FForm;
    Qt::MouseButtons FButtons;
};

} // namespace kalorix::test
