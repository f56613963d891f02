// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_fixture.h"

#include "app/lesson_clock.h"

#include "platform/bitmap.h"
#include "platform/dialogs.h"
#include "desktop/qt_backend.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

namespace kalorix::test {

namespace {

// The handler that was in place before the filter below. It stays null until UseQtBackend has run.
QtMessageHandler QtsOwnHandler = nullptr;

// Qt's offscreen platform says of every popup menu that it cannot raise it
// or give it the keyboard; the menus work all the same.
void QuietAboutOffscreenPopups(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Both tests must hold for a message to be dropped: a critical message with the same opening
    // words, or any other warning, still reaches the earlier handler.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (QtsOwnHandler)
        QtsOwnHandler(type, context, text);
}

} // namespace

void UseQtBackend()
{
    // The static initialiser runs on the first call only, however many fixtures are built. That
    // matters for the message handler: a second install would return the filter itself as the
    // earlier handler, and it would then call itself without end.
    static qt::QtBackend *backend = [] {
        QtsOwnHandler = qInstallMessageHandler(QuietAboutOffscreenPopups);
        auto *b = new qt::QtBackend; // lives as long as the test program
        SetBackend(b);
        return b;
    }();
    (void)backend;
}

// Copies row by row, pixel for pixel, so a row of the TImage must already hold its pixels as QRgb
// does. The result owns its memory and may outlive img.
QImage ToQImage(const TImage &img)
{
    QImage q(img.Width(), img.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < img.Height(); ++y)
        std::copy_n(img.Line(y), img.Width(), reinterpret_cast<QRgb *>(q.scanLine(y)));
    return q;
}

// Sets the global state first and builds the form and its window last, so that both start on
// virtual time with the recorders in place. The recorders hold this pointer, so the destructor has
// to take them off again.
BenchFixture::BenchFixture(qt::DesktopSettings *settings)
{
    UseQtBackend();
    Timers::UseVirtualTime(true);
    // The lesson's clock as a start has it, whatever the test before left.
    LessonClock::Set(1, false);
    Timers::ResetClockForTesting();
    Timers::SetAvailableForTesting(-1);
    TBitmap::SetUnavailableForTesting({});
    RecordMessagesForTesting([this](const std::string &m) { Messages.append(QString::fromStdString(m)); });
    Sound::RecordForTesting([this](const std::string &s) { Sounds.append(QString::fromStdString(s)); });
    FForm = std::make_unique<TKalorixForm>();
    FWindow = std::make_unique<qt::FormWindow>(*FForm, settings);
    FWindow->move(0, 0);
    FWindow->show();
    QVERIFY2(QTest::qWaitForWindowExposed(FWindow.get()), "main window not shown");
    Settle();
}

BenchFixture::~BenchFixture()
{
    // The window goes before the form, since it was built on a reference to it. Settle then runs
    // the deletions Qt has put off while the recorders can still take a message.
    FWindow.reset();
    FForm.reset();
    Settle();
    RecordMessagesForTesting({});
    Sound::RecordForTesting({});
    TBitmap::SetUnavailableForTesting({});
    Timers::SetAvailableForTesting(-1);
}

QWindow *BenchFixture::Window() const
{
    return FWindow->windowHandle();
}

TWastesBox *BenchFixture::Bin() const
{
    // Null stands for no bin and also for more than one, so a caller that gets a pointer knows
    // that the bin is the only one.
    auto bins = Items<TWastesBox>();
    return bins.size() == 1 ? bins.front() : nullptr;
}

QAction *BenchFixture::Action(const char *name) const
{
    // An unknown name ends the test program, so callers need not check for null.
    QAction *a = FWindow->Action(name);
    if (!a)
        qFatal("no menu item %s", name);
    return a;
}

QPoint BenchFixture::AtBench(int x, int y) const
{
    // Goes from the bench's content to the viewport, then to the window, the coordinates in which
    // Press, Move and Release send their events.
    const qt::WorkbenchView *view = View();
    return view->viewport()->mapTo(FWindow.get(), view->FromContent(x, y));
}

QPoint BenchFixture::At(const TGraphicControl *item, int x, int y) const
{
    return AtBench(item->Left() + x, item->Top() + y);
}

void BenchFixture::Press(Qt::MouseButton b, QPoint p)
{
    // The held buttons are remembered between calls because Wheel puts them into its event; a
    // Press without its Release leaves the button held there.
    FButtons |= b;
    QTest::mousePress(Window(), b, Qt::NoModifier, p);
}

void BenchFixture::Move(QPoint p)
{
    QTest::mouseMove(Window(), p);
}

void BenchFixture::Release(Qt::MouseButton b, QPoint p)
{
    FButtons &= ~Qt::MouseButtons(b);
    QTest::mouseRelease(Window(), b, Qt::NoModifier, p);
}

void BenchFixture::Drag(Qt::MouseButton b, QPoint from, QPoint to, int steps)
{
    Press(b, from);
    // Multiplying before dividing makes the last step land exactly on the target. From (10, 10) to
    // (50, 30) in 4 steps the moves go to (20, 15), (30, 20), (40, 25) and (50, 30).
    for (int i = 1; i <= steps; ++i)
        Move(from + (to - from) * i / steps);
    Release(b, to);
}

void BenchFixture::RightDragOnto(TGraphicControl *source, QPoint sourceLocal, TGraphicControl *target, QPoint targetLocal)
{
    const QPoint from = At(source, sourceLocal);
    const QPoint to = At(target, targetLocal);
    Drag(Qt::RightButton, from, to);
}

void BenchFixture::Click(Qt::MouseButton b, QPoint p)
{
    Press(b, p);
    Release(b, p);
}

void BenchFixture::DirectRelease(Qt::MouseButton b, const TGraphicControl *item, QPoint local)
{
    const TMouseButton button = b == Qt::RightButton ? TMouseButton::mbRight
                                : b == Qt::MiddleButton ? TMouseButton::mbMiddle
                                                        : TMouseButton::mbLeft;
    // Goes straight to the scroll box in content coordinates, past Qt's window, and leaves
    // FButtons as it was.
    Box()->MouseUp(button, TShiftState{}, item->Left() + local.x(), item->Top() + local.y());
}

QString BenchFixture::HintAt(const TGraphicControl *item, QPoint local)
{
    QWidget *viewport = View()->viewport();
    const QPoint p = View()->FromContent(item->Left() + local.x(), item->Top() + local.y());
    QHelpEvent help(QEvent::ToolTip, p, viewport->mapToGlobal(p));
    QCoreApplication::sendEvent(viewport, &help);
    // The hint is read right after the event and then hidden, so that the next call does not take
    // it for its own. An empty string means that none was shown.
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    Settle();
    return shown;
}

Qt::CursorShape BenchFixture::Cursor() const
{
    return View()->viewport()->cursor().shape();
}

void BenchFixture::KeyEscape()
{
    QTest::keyClick(Window(), Qt::Key_Escape);
}

void BenchFixture::ChooseFromMenu(const char *name, bool byKeys)
{
    QToolButton *button = FWindow->Button("SubstancesSB");
    Click(Qt::LeftButton, button->mapTo(FWindow.get(), button->rect().center()));
    QMenu *menu = FWindow->Menu();
    if (!menu->isVisible())
        qFatal("the apparatus menu did not open");
    QAction *entry = Action(name);
    QAction *labels = Action("N2");
    // An entry that is not in the menu itself is looked for in the submenu of N2.
    const bool inSubmenu = !menu->actions().contains(entry);
    QMenu *sub = labels->menu();
    // Where an entry lies among those the keys step through.
    auto keySteps = [](QMenu *m, QAction *a) {
        int n = 0;
        for (QAction *x : m->actions()) {
            if (x->isSeparator())
                continue;
            // Counted from 1 without separators: for an entry, a separator and a second entry, the
            // second gives 2, the number of Down presses that reach it from a menu with nothing
            // selected.
            ++n;
            if (x == a)
                return n;
        }
        qFatal("entry not in its menu");
    };
    if (byKeys) {
        const int down = keySteps(menu, inSubmenu ? labels : entry);
        for (int i = 0; i < down; ++i)
            QTest::keyClick(Window(), Qt::Key_Down);
        if (inSubmenu) {
            QTest::keyClick(Window(), Qt::Key_Right); // opens it on its first entry
            // Starts at 1 because Right has already selected the first entry; the third needs two
            // presses more.
            for (int i = 1; i < keySteps(sub, entry); ++i)
                QTest::keyClick(Window(), Qt::Key_Down);
        }
        QTest::keyClick(Window(), Qt::Key_Return);
    } else {
        if (inSubmenu) {
            QTest::mouseMove(menu->windowHandle(), menu->actionGeometry(labels).center());
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(labels).center());
            if (!sub->isVisible())
                qFatal("the labels' submenu did not open");
            menu = sub;
        }
        QTest::mouseMove(menu->windowHandle(), menu->actionGeometry(entry).center());
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    }
    Settle();
    // Asks the window for its menu again, since the local pointer may by now be the submenu.
    if (FWindow->Menu()->isVisible())
        qFatal("the apparatus menu is still open after choosing %s", name);
}

void BenchFixture::Wheel(QPoint windowPos, int notches, bool horizontal)
{
    // A notch of a wheel is 120; turned towards the user it scrolls down.
    const QPoint angle = horizontal ? QPoint(-120 * notches, 0) : QPoint(0, -120 * notches);
    // Positive notches scroll down or right: 2 notches give an angle of (0, -240), or (-240, 0)
    // when horizontal.
    QWheelEvent e(windowPos, Window()->mapToGlobal(QPointF(windowPos)), QPoint(), angle, FButtons, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(Window(), &e);
    Settle();
}

namespace {

// How the style sees a scroll bar now, to find its parts.
QStyleOptionSlider BarOption(const QScrollBar *b)
{
    QStyleOptionSlider opt;
    // Filled in by hand because QScrollBar's own initStyleOption is protected.
    opt.initFrom(b);
    opt.subControls = QStyle::SC_All;
    opt.orientation = b->orientation();
    opt.minimum = b->minimum();
    opt.maximum = b->maximum();
    opt.sliderPosition = b->sliderPosition();
    opt.sliderValue = b->value();
    opt.singleStep = b->singleStep();
    opt.pageStep = b->pageStep();
    opt.upsideDown = b->invertedAppearance();
    if (b->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return opt;
}

} // namespace

void BenchFixture::ClickScrollBar(Qt::Orientation bar, QStyle::SubControl part)
{
    QScrollBar *b = bar == Qt::Horizontal ? View()->horizontalScrollBar() : View()->verticalScrollBar();
    if (!b->isVisible())
        qFatal("no scroll bar to click");
    const QStyleOptionSlider opt = BarOption(b);
    // The style says where the part lies at the bar's present value, so the click follows a slider
    // that has moved.
    const QRect r = b->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, b);
    Click(Qt::LeftButton, b->mapTo(FWindow.get(), r.center()));
    Settle();
}

QStyle::SubControl BenchFixture::ScrollBarPartAt(QPoint windowPos) const
{
    for (const QScrollBar *b : {View()->horizontalScrollBar(), View()->verticalScrollBar()}) {
        const QPoint local = b->mapFrom(FWindow.get(), windowPos);
        if (!b->isVisible() || !b->rect().contains(local))
            continue;
        const QStyleOptionSlider opt = BarOption(b);
        return b->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, local, b);
    }
    return QStyle::SC_None;
}

void BenchFixture::Advance(qint64 ms)
{
    // Moves the virtual clock only; events posted by the timers wait for Settle, which Grab and
    // ShownBench call themselves.
    Timers::Advance(ms);
}

void BenchFixture::Settle()
{
    Flush();
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are asked for by name, because processEvents leaves them alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QImage BenchFixture::Grab()
{
    Settle();
    return FWindow->grab().toImage();
}

QImage BenchFixture::ShownBench()
{
    Settle();
    QWidget *viewport = View()->viewport();
    // Scaled back to the viewport's logical size, so that the picture has the same dimensions at
    // any device pixel ratio.
    return viewport->grab().toImage().scaled(viewport->size()).convertToFormat(QImage::Format_RGB32);
}

QRgb BenchFixture::ShownPixel(const TGraphicControl *item, int x, int y)
{
    const QImage shot = Grab();
    // Here the point is scaled instead of the picture: at a ratio of 2, (30, 40) is read at (60,
    // 80).
    const QPoint p = At(item, x, y) * shot.devicePixelRatio();
    return shot.pixel(p) | 0xFF000000u;
}

} // namespace kalorix::test
