// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window on Qt's offscreen platform with time, message boxes and sound
// under the test's control, and mouse gestures sent through the window as a
// user's would arrive.

#include "app/kalorixform.h"
#include "bench/wastebox.h"
#include "platform/control.h"
#include "desktop/form_window.h"
#include "desktop/workbench_view.h"
#include "platform/scrollbox.h"

#include <QStringList>
#include <QStyle>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

namespace QTest {
// Text of the program's own (UTF-8) against Qt's, in QCOMPARE.
inline bool qCompare(const std::string &t1, const QString &t2, const char *actual, const char *expected,
                     const char *file, int line)
{
    return qCompare(QString::fromStdString(t1), t2, actual, expected, file, line);
}
inline bool qCompare(const std::string &t1, const char *t2, const char *actual, const char *expected,
                     const char *file, int line)
{
    return qCompare(QString::fromStdString(t1), QString::fromUtf8(t2), actual, expected, file, line);
}
} // namespace QTest

namespace kalorix::qt {
class DesktopSettings;
}

namespace kalorix::test {

// An item as the workbench knows it, for QCOMPARE.
inline const TGraphicControl *Ctl(const TGraphicControl *c)
{
    return c;
}

// A picture of the program's own as Qt's image, to look at its pixels.
QImage ToQImage(const TImage &img);

// The Qt backend, made once for the whole test program.
void UseQtBackend();

class BenchFixture {
public:
    // With settings, the window keeps its zoom and language there.
    explicit BenchFixture(qt::DesktopSettings *settings = nullptr);
    ~BenchFixture();

    TKalorixForm &Form() { return *FForm; }
    qt::FormWindow &Win() { return *FWindow; }
    qt::WorkbenchView *View() const { return FWindow->View(); }
    TScrollBox *Box() const { return FForm->ScrollBox; }
    QWindow *Window() const;
    TWastesBox *Bin() const;
    // The menu command or submenu of that name ("CMPaper", "N2", ...).
    QAction *Action(const char *name) const;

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
        TEventScope scope;
        T *item = new T(Box());
        item->SetParent(Box());
        item->SetLeft(left);
        item->SetTop(top);
        return item;
    }

    // A point inside an item, in window coordinates.
    QPoint At(const TGraphicControl *item, int x, int y) const;
    QPoint At(const TGraphicControl *item, QPoint p) const { return At(item, p.x(), p.y()); }
    // A point of the workbench's content, in window coordinates.
    QPoint AtBench(int x, int y) const;
    // The item shown on top at a point of the workbench's content, if any.
    const TGraphicControl *ShownAt(QPoint bench) const { return Box()->ControlAt(bench.x(), bench.y()); }
    // The item shown on top at a point of another item.
    const TGraphicControl *ShownAt(const TGraphicControl *item, QPoint p) const
    {
        return ShownAt(QPoint(item->Left() + p.x(), item->Top() + p.y()));
    }
    // Whether the item is still on the workbench (it may have been destroyed:
    // only its address is compared).
    bool Holds(const void *item) const
    {
        for (TGraphicControl *c : Box()->Components())
            if (c == item)
                return true;
        return false;
    }

    void Press(Qt::MouseButton b, QPoint windowPos);
    void Move(QPoint windowPos);
    void Release(Qt::MouseButton b, QPoint windowPos);
    // Press, move in steps, release: what a user's drag looks like.
    void Drag(Qt::MouseButton b, QPoint from, QPoint to, int steps = 4);
    // Right-drag of an item from a point of its own onto a point of another.
    void RightDragOnto(TGraphicControl *source, QPoint sourceLocal, TGraphicControl *target, QPoint targetLocal);
    void Click(Qt::MouseButton b, QPoint windowPos);
    // A release handed straight to the workbench at a point of an item, with
    // no pointer movement before it (Qt always moves to a release point first).
    void DirectRelease(Qt::MouseButton b, const TGraphicControl *item, QPoint local);
    // The hint the window shows when the pointer rests at a point of an item
    // ("" for none).
    QString HintAt(const TGraphicControl *item, QPoint local);
    // The cursor the workbench shows now.
    Qt::CursorShape Cursor() const;
    void KeyEscape();

    // Chooses a command of the apparatus menu as a user does: a click on the
    // apparatus button, then on the entry (a label's through its submenu),
    // or with the keys (Down to it, Right into the submenu, Return).
    void ChooseFromMenu(const char *name, bool byKeys = false);
    // The wheel turned over a point of the window, `notches` steps towards
    // the user (down, or right with `horizontal`); negative: away.
    void Wheel(QPoint windowPos, int notches, bool horizontal = false);
    // A click on a part of one of the workbench's scroll bars (the page
    // areas and arrows step, the slider does nothing).
    void ClickScrollBar(Qt::Orientation bar, QStyle::SubControl part);
    // The part of a scroll bar of the workbench at a point of the window
    // (QStyle::SC_None where there is none).
    QStyle::SubControl ScrollBarPartAt(QPoint windowPos) const;

    // Runs the timers for this many milliseconds of virtual time.
    void Advance(qint64 ms);
    // Lets posted events (repaints, deferred deletions) run.
    static void Settle();
    // What the window shows now.
    QImage Grab();
    // What the workbench's view shows now, pixel for pixel in its own
    // coordinates (its top-left is the scrolled content's visible corner).
    QImage ShownBench();
    // One pixel of an item as shown, in the item's coordinates.
    QRgb ShownPixel(const TGraphicControl *item, int x, int y);

    QStringList Messages;
    QStringList Sounds;

private:
    std::unique_ptr<TKalorixForm> FForm;
    std::unique_ptr<qt::FormWindow> FWindow;
    Qt::MouseButtons FButtons;
    std::vector<std::string> FMessages, FSounds;
};

} // namespace kalorix::test
