// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Long random sessions through the real widgets: presses anywhere, the tool
// strip and the scroll bars included, commands chosen in the real popup menu
// with the mouse or the keys. Checked after every single event: the links
// between rods, papers and burners agree on both sides, the heat model stays
// sane, every timer belongs to an item that needs it, the sound plays only
// while a burner burns, and no focus rectangle stays without its drag. Every
// few dozen events the window's picture is held against the model: each item
// shows its picture, each stopwatch its button's colour and its time, each
// burner that is out its unlit frame, the bin its closed lid unless something
// is dragged over it, and no focus rectangle is left behind. A second test
// runs thousands of items through a whole experiment and the bin and requires
// the heap to stay flat. A third runs a session twice: the second time the
// bench is saved, swept away and read back at random moments of rest, and
// after every event both runs must hold the same bench and show the same
// pixels.
//
// A session is fully determined by its seed. To replay a failure, or to run a
// longer session by hand (plain build shown; ASAN_OPTIONS/LSAN_OPTIONS as for
// the sanitizer build):
//
//   QT_QPA_PLATFORM=offscreen KALORIX_STRESS_SEED=7 KALORIX_STRESS_EVENTS=1000000 build/tests/test_stress randomSession
//
// KALORIX_STRESS_SEED alone replays that seed with the usual number of events;
// KALORIX_STRESS_EVENTS alone changes the number of events of every seed.
#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "app/bench_document.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/dragdrop.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "support/bench_fixture.h"
#include "support/invariants.h"
#include "support/screen.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProxyStyle>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <functional>
#include <malloc.h>
#include <map>
#include <random>
#include <set>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // from the sanitizer's run-time library
#endif

using namespace kalorix;
using namespace kalorix::test;

namespace {

// Mouse events beyond the window's right or bottom edge are part of the
// game; Qt Test warns about every one of them.
QtMessageHandler PreviousHandler = nullptr;

void QuietAboutOutsideEvents(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Mouse event at ")))
        return;
    PreviousHandler(type, context, text);
}

// Submenus open the moment the pointer is on their entry and close the
// moment it leaves: with Qt's delays, a session would depend on how fast the
// machine runs it.
class NoMenuDelays final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_Menu_SubMenuPopupDelay)
            return 0;
        if (hint == SH_Menu_SloppySubMenus)
            return false;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Bytes the program holds on the heap now. Under AddressSanitizer freed
// blocks sit in quarantine for a while, so ask the sanitizer's allocator.
qint64 HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<qint64>(m.uordblks + m.hblkhd);
#endif
}

qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    return -1;
}

QString Describe(const TGraphicControl *c)
{
    return QString::fromStdString(ItemKind(c));
}

struct Command {
    const char *Name;
    const char *Action;
    int Weight; // apparatus for the experiment comes up more often than the aids
};

const Command Commands[] = {
    {"paper", "CMPaper", 4},
    {"burner", "CMBunsen", 6},
    {"stopwatch", "CMClock", 2},
    {"ruler", "CMRuler", 1},
    {"aluminium rod", "CMAluminium", 2},
    {"iron rod", "CMIron", 2},
    {"copper rod", "CMCopper", 2},
    {"glass rod", "CMGlass", 3},
    {"zinc rod", "CMZinc", 2},
    {"graphite rod", "CMCarbon", 2},
    {"aluminium label", "AluminiumLab", 1},
    {"iron label", "IronLab", 1},
    {"copper label", "CopperLab", 1},
    {"zinc label", "ZincLab", 1},
    {"glass label", "GlassLab", 1},
    {"graphite label", "CarbonLab", 1},
};

struct Broken {
    QString Why;
};
struct Enough {};

// One random session. Every user action is one event: a press, a move or a
// release of a button, a step in the apparatus menu, a key, the broom, or a
// stretch of time. After each the whole bench is checked.
class Session {
public:
    Session(BenchFixture &f, quint32 seed, qint64 events) : F(f), Rng(seed), Target(events)
    {
        // A menu that waits for the user (a right press on a scroll bar
        // opens the bar's own) is closed again; the apparatus menu does not
        // wait and stays open for the session's next events.
        Dismiss.setInterval(10);
        QObject::connect(&Dismiss, &QTimer::timeout, [] {
            if (QThread::currentThread()->loopLevel() > 0)
                if (QWidget *menu = QApplication::activePopupWidget())
                    menu->close();
        });
        Dismiss.start();
        F.Win().setUpdatesEnabled(false);
    }
    ~Session() { F.Win().setUpdatesEnabled(true); }

    // Returns an empty string, or what broke with the events that led there.
    QString Run()
    {
        try {
            for (;;)
                Act();
        } catch (const Enough &) {
            return {};
        } catch (const Broken &b) {
            return QStringLiteral("event %1: %2\nlast events:\n%3").arg(Done).arg(b.Why, History.join(QLatin1Char('\n')));
        }
    }

    // Buttons still held when the session has ended come up, outside its
    // events, so that the next window starts with none.
    void LetGo()
    {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (Down & b) {
                Down &= ~Qt::MouseButtons(b);
                F.Release(b, Real(Pointer));
            }
    }

    qint64 Done = 0;
    // Items are picked in their stacking order rather than in the order they
    // were made, which a bench read back from a document does not keep.
    bool ByStacking = false;
    // Runs after every event's own checks, told whether the bench is at
    // rest (no button held, no drag); a non-empty answer breaks the session.
    std::function<QString(bool atRest)> AfterEvent;
    // Of every event's description: equal for two runs of the same session.
    quint64 Fingerprint = 14695981039346656037ull;
    int Broomed = 0, Docked = 0, Attached = 0, Binned = 0, Lit = 0, Chosen = 0, ChosenScrolled = 0, Looked = 0;
    int MostScrolled = 0;

private:
    static constexpr int ItemCap = 60;
    static constexpr int ScreenEvery = 64;

    int Rand(int n) { return n <= 1 ? 0 : static_cast<int>(Rng() % static_cast<quint32>(n)); }
    int Range(int lo, int hi) { return lo + Rand(hi - lo + 1); }
    bool Chance(int percent) { return Rand(100) < percent; }

    const std::vector<TGraphicControl *> &All() const
    {
        return ByStacking ? F.Box()->ZOrder() : F.Box()->Components();
    }

    template <class T> std::vector<T *> Of(const std::function<bool(T *)> &pred = {}) const
    {
        std::vector<T *> found;
        for (TGraphicControl *c : All())
            if (auto *t = dynamic_cast<T *>(c); t && (!pred || pred(t)))
                found.push_back(t);
        return found;
    }
    template <class T> T *Any(const std::vector<T *> &v) { return v.empty() ? nullptr : v[static_cast<size_t>(Rand(int(v.size())))]; }

    size_t Standing() const { return Of<TRod>([](TRod *r) { return r->FPaper != nullptr; }).size(); }

    QSize WindowSize() const { return F.Win().size(); }

    // Qt Test takes (0, 0) for "the middle of the window".
    static QPoint Real(QPoint p) { return p.isNull() ? QPoint(-1, 0) : p; }

    QPoint InItem(const TGraphicControl *c) { return F.At(c, Rand(c->Width()), Rand(c->Height())); }
    QPoint InRect(const TGraphicControl *c, const TRect &r)
    {
        return F.At(c, Range(r.Left, r.Right - 1), Range(r.Top, r.Bottom - 1));
    }

    QPoint Anywhere()
    {
        const QSize s = WindowSize();
        const int roll = Rand(100);
        if (roll < 50) {
            if (TGraphicControl *c = Any(All()))
                return InItem(c);
        }
        if (roll < 60) {
            if (auto *b = Any(Of<TBunsen>()))
                return InRect(b, TBunsen::SwitchArea);
        }
        if (roll < 65) {
            if (auto *k = Any(Of<TSmallClock>()))
                return InRect(k, k->FButtonRect);
        }
        if (roll < 68) {
            // The tool strip's buttons, or a scroll bar.
            QWidget *w = Chance(40) ? static_cast<QWidget *>(F.Win().Button(Chance(80) ? "SubstancesSB" : "CleanSB"))
                         : Chance(50) ? static_cast<QWidget *>(F.View()->horizontalScrollBar())
                                      : static_cast<QWidget *>(F.View()->verticalScrollBar());
            if (w->isVisible())
                return w->mapTo(&F.Win(), QPoint(Rand(w->width()), Rand(w->height())));
        }
        if (roll < 90)
            return {Rand(s.width()), Rand(s.height())};
        // Beyond an edge of the window.
        const int x = Chance(50) ? Range(-80, s.width() + 80) : (Chance(50) ? Range(-80, -1) : Range(s.width(), s.width() + 80));
        const int y = x >= 0 && x < s.width() ? (Chance(50) ? Range(-80, -1) : Range(s.height(), s.height() + 80))
                                             : Range(-80, s.height() + 80);
        return {x, y};
    }

    static const char *ButtonName(Qt::MouseButton b)
    {
        return b == Qt::LeftButton ? "left" : b == Qt::RightButton ? "right" : "middle";
    }
    static QString Pt(QPoint p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); }

    // ---- the events --------------------------------------------------------

    void Remember(const QString &line)
    {
        History.append(line);
        if (History.size() > 12)
            History.removeFirst();
    }

    void Event(const QString &what, const std::function<void()> &act)
    {
        if (Done >= Target)
            throw Enough{};
        ++Done;
        for (QChar ch : what)
            Fingerprint = (Fingerprint ^ ch.unicode()) * 1099511628211ull;
        Remember(QStringLiteral("  #%1 %2").arg(Done).arg(what));
        act();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QString why = Check();
        if (why.isEmpty() && Done % ScreenEvery == 0) {
            // Painting after every event would cost most of the time; the
            // bench is painted and looked at every so many events instead.
            F.Win().setUpdatesEnabled(true);
            BenchFixture::Settle();
            why = CheckScreen();
            F.Win().setUpdatesEnabled(false);
            F.Sounds.clear(); // only the channel's state matters here
        }
        if (why.isEmpty() && AfterEvent)
            why = AfterEvent(Down == Qt::NoButton && !DragManager::Instance().Source());
        if (!why.isEmpty())
            throw Broken{why};
    }

    // A scroll bar's arrow or page area held down steps again and again
    // after a while in real time; pressed with nothing else held, it comes
    // up again at once, so that a session does not depend on how fast it
    // runs. Its slider may be held and dragged, and a right press opens the
    // bar's own menu, which Dismiss closes.
    bool Stepper(Qt::MouseButton b, QPoint p) const
    {
        const QStyle::SubControl part = F.ScrollBarPartAt(p);
        return Down == Qt::NoButton && b != Qt::RightButton && part != QStyle::SC_None
               && part != QStyle::SC_ScrollBarSlider;
    }

    void Press(Qt::MouseButton b, QPoint p)
    {
        p = Real(p);
        if (Stepper(b, p)) {
            Event(QStringLiteral("click %1 on a scroll bar at %2").arg(QLatin1String(ButtonName(b)), Pt(p)),
                  [&] { F.Click(b, p); });
        } else {
            Event(QStringLiteral("press %1 at %2").arg(QLatin1String(ButtonName(b)), Pt(p)), [&] {
                Down |= b;
                F.Press(b, p);
            });
        }
        Pointer = p;
    }
    void Move(QPoint p)
    {
        p = Real(p);
        Event(QStringLiteral("move to %1").arg(Pt(p)), [&] { F.Move(p); });
        Pointer = p;
    }
    void Release(Qt::MouseButton b, QPoint p)
    {
        p = Real(p);
        Event(QStringLiteral("release %1 at %2").arg(QLatin1String(ButtonName(b)), Pt(p)), [&] {
            Down &= ~Qt::MouseButtons(b);
            F.Release(b, p);
        });
        Pointer = p;
    }
    void ReleaseAll()
    {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (Down & b)
                Release(b, Pointer);
    }
    void Escape()
    {
        Event(QStringLiteral("Escape"), [&] { F.KeyEscape(); });
    }
    void Tick(int ms)
    {
        // The same time of the bench's at whatever speed the session's
        // clicks on the strip's clock chose: a session at ×50 does not do
        // fifty times the work.
        Event(QStringLiteral("%1 ms pass").arg(ms), [&] { F.Advance(std::max(1, ms / Timers::Speed())); });
    }
    void Key(Qt::Key key, const char *name)
    {
        Event(QStringLiteral("key %1").arg(QLatin1String(name)), [&] { QTest::keyClick(F.Window(), key); });
    }
    // The pointer onto an entry of an open menu, then a click there. A
    // submenu opened by its entry lies over the entry's right end (by one
    // pixel with Qt 6.4, two with 6.8): a user who sees it come up under the
    // pointer moves left onto the entry before clicking.
    void ClickEntry(QMenu *menu, QAction *entry)
    {
        const QRect r = menu->actionGeometry(entry);
        QPoint p(Range(r.left() + 1, r.right() - 1), Range(r.top() + 1, r.bottom() - 1));
        auto where = [&] { return QStringLiteral("\"%1\" at %2").arg(entry->text(), Pt(p)); };
        Event(QStringLiteral("menu: move to %1").arg(where()), [&] { QTest::mouseMove(menu->windowHandle(), p); });
        if (QMenu *sub = entry->menu(); sub && sub->isVisible() && sub->geometry().contains(menu->mapToGlobal(p))) {
            p.setX(menu->mapFromGlobal(sub->geometry().topLeft()).x() - 1);
            Event(QStringLiteral("menu: move to %1").arg(where()), [&] { QTest::mouseMove(menu->windowHandle(), p); });
        }
        if (menu->isVisible())
            Event(QStringLiteral("menu: click %1").arg(where()),
                  [&] { QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, p); });
    }
    // Where an entry lies among those the keys step through.
    static int KeySteps(const QMenu *menu, const QAction *entry)
    {
        int n = 0;
        for (const QAction *a : menu->actions()) {
            n += a->isSeparator() ? 0 : 1;
            if (a == entry)
                return n;
        }
        return 0;
    }
    // A command chosen as a user does: a click on the apparatus button, then
    // on the entry (a label's through its submenu) or with the keys.
    void MenuCommand()
    {
        ReleaseAll();
        int total = 0;
        for (const Command &c : Commands)
            total += c.Weight;
        int roll = Rand(total);
        const Command *chosen = &Commands[0];
        for (const Command &c : Commands)
            if ((roll -= c.Weight) < 0) {
                chosen = &c;
                break;
            }
        const bool byKeys = Chance(40);
        Remember(QStringLiteral("  (menu: %1 by %2)").arg(QLatin1String(chosen->Name), byKeys ? "keys" : "mouse"));
        // A menu left open by an earlier click is closed first: a click on
        // the button would only close it.
        for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
            Escape();
        const size_t before = All().size();
        QToolButton *button = F.Win().Button("SubstancesSB");
        const QPoint at = button->mapTo(&F.Win(), QPoint(Range(4, 29), Range(4, 29)));
        Press(Qt::LeftButton, at);
        Release(Qt::LeftButton, at);
        QMenu *menu = F.Win().Menu();
        if (!menu->isVisible())
            throw Broken{QStringLiteral("the apparatus menu did not open")};
        QAction *entry = F.Action(chosen->Action);
        QAction *labels = F.Action("N2");
        const bool inSubmenu = !menu->actions().contains(entry);
        if (byKeys) {
            for (int i = KeySteps(menu, inSubmenu ? labels : entry); i > 0; --i)
                Key(Qt::Key_Down, "Down");
            if (inSubmenu) {
                Key(Qt::Key_Right, "Right");
                for (int i = KeySteps(labels->menu(), entry); i > 1; --i)
                    Key(Qt::Key_Down, "Down");
            }
            Key(Qt::Key_Return, "Return");
        } else {
            if (inSubmenu) {
                ClickEntry(menu, labels);
                menu = labels->menu();
            }
            if (menu->isVisible())
                ClickEntry(menu, entry);
        }
        if (F.Win().Menu()->isVisible())
            throw Broken{QStringLiteral("the menu is still open after choosing \"%1\"").arg(entry->text())};
        if (All().size() != before + 1)
            throw Broken{QStringLiteral("choosing \"%1\" made %2 items").arg(entry->text()).arg(qint64(All().size()) - qint64(before))};
        // The new item lies at the top-left corner of what the user sees.
        const TGraphicControl *made = All().back();
        const TRect seen = F.Box()->VisibleRect();
        if (made->Left() != seen.Left + 1 || made->Top() != seen.Top + 1)
            throw Broken{QStringLiteral("\"%1\" made %2 at (%3, %4) with the view's corner at (%5, %6)")
                             .arg(entry->text(), Describe(made)).arg(made->Left()).arg(made->Top())
                             .arg(seen.Left).arg(seen.Top)};
        ++Chosen;
        ChosenScrolled += seen.Left != 0 || seen.Top != 0;
    }
    void Broom()
    {
        ReleaseAll();
        if (Chance(50)) {
            Event(QStringLiteral("broom"), [&] { F.Form().CleanSBClick(); });
        } else {
            QToolButton *broom = F.Win().Button("CleanSB");
            const QPoint p = broom->mapTo(&F.Win(), broom->rect().center());
            Press(Qt::LeftButton, p);
            Release(Qt::LeftButton, p);
        }
        ++Broomed;
    }

    // Something that may happen in the middle of a gesture.
    void Meanwhile()
    {
        const int roll = Rand(100);
        if (roll < 15)
            Tick(Range(0, 300));
        else if (roll < 20)
            Escape();
        else if (roll < 30)
            Move(Pointer + QPoint(Range(-6, 6), Range(-6, 6))); // around the drag threshold
    }

    // A press on one point, a few moves, a release on another.
    void Gesture(Qt::MouseButton b, QPoint from, QPoint to, const QString &what)
    {
        ReleaseAll();
        Remember(QStringLiteral("  (%1)").arg(what));
        Press(b, from);
        const int steps = Range(1, 5);
        for (int i = 1; i <= steps; ++i) {
            Meanwhile();
            Move(from + (to - from) * i / steps + (i < steps ? QPoint(Range(-3, 3), Range(-3, 3)) : QPoint()));
        }
        if (Chance(5))
            Escape();
        // The release comes now and then a little off the last move.
        Release(b, Chance(30) ? to + QPoint(Range(-6, 6), Range(-6, 6)) : to);
    }

    void Dock()
    {
        auto *rod = Any(Of<TRod>([](TRod *r) { return r->FPaper == nullptr; }));
        auto *paper = Any(Of<TPaper>());
        if (!rod || !paper)
            return MenuCommand();
        const TRect slot = PaperSlots[static_cast<size_t>(Rand(SlotCount))];
        // Now and then a point just beside the slot, in the gap or the margin.
        const TRect r = Chance(15) ? TRect{slot.Left - 1, slot.Top - 1, slot.Right + 1, slot.Bottom + 1} : slot;
        const size_t before = Standing();
        Gesture(Qt::RightButton, InItem(rod), InRect(paper, r), QStringLiteral("rod onto a paper"));
        Docked += Standing() > before;
    }

    void Attach()
    {
        auto *burner = Any(Of<TBunsen>([](TBunsen *b) { return b->FRod == nullptr; }));
        auto *rod = Any(Of<TRod>([](TRod *r) { return r->FPaper != nullptr; }));
        if (!burner || !rod)
            return Chance(50) ? Dock() : MenuCommand();
        const size_t before = Of<TRod>([](TRod *r) { return r->FBunsen != nullptr; }).size();
        Gesture(Qt::RightButton, InItem(burner), InItem(rod), QStringLiteral("burner onto a standing rod"));
        Attached += Of<TRod>([](TRod *r) { return r->FBunsen != nullptr; }).size() > before;
    }

    void ToBin()
    {
        std::vector<TGraphicControl *> candidates;
        for (TGraphicControl *c : All())
            if (!dynamic_cast<TWastesBox *>(c))
                candidates.push_back(c);
        TGraphicControl *item = Any(candidates);
        TWastesBox *bin = F.Bin();
        if (!item || !bin)
            return MenuCommand();
        const size_t before = All().size();
        Gesture(Qt::RightButton, InItem(item), InItem(bin), QStringLiteral("%1 onto the bin").arg(Describe(item)));
        Binned += All().size() < before;
    }

    void LeftMove()
    {
        TGraphicControl *item = Any(All());
        if (!item)
            return;
        const QSize s = WindowSize();
        const QPoint to = Chance(85) ? QPoint(Range(0, s.width() - 1), Range(0, s.height() - 1)) : Anywhere();
        Gesture(Chance(90) ? Qt::LeftButton : Qt::MiddleButton, InItem(item), to,
                QStringLiteral("%1 moved").arg(Describe(item)));
    }

    void Click(QPoint p)
    {
        ReleaseAll();
        Press(Qt::LeftButton, p);
        if (Chance(10))
            Meanwhile();
        Release(Qt::LeftButton, Chance(90) ? p : Pointer);
    }

    void SwitchClick()
    {
        if (auto *b = Any(Of<TBunsen>())) {
            const size_t before = Of<TBunsen>([](TBunsen *x) { return x->FLit; }).size();
            Click(InRect(b, TBunsen::SwitchArea));
            Lit += Of<TBunsen>([](TBunsen *x) { return x->FLit; }).size() > before;
        } else {
            MenuCommand();
        }
    }

    void StopwatchClick()
    {
        if (auto *k = Any(Of<TSmallClock>()))
            Click(InRect(k, k->FButtonRect));
        else
            MenuCommand();
    }

    void Lift()
    {
        if (auto *rod = Any(Of<TRod>([](TRod *r) { return r->FPaper != nullptr; })))
            Click(InItem(rod));
        else
            Attach();
    }

    void Primitive()
    {
        const int roll = Rand(100);
        const Qt::MouseButton b = std::array{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}[static_cast<size_t>(Rand(3))];
        if (roll < 35 && !(Down & b))
            Press(b, Anywhere());
        else if (roll < 70 && (Down & b))
            Release(b, Chance(50) ? Pointer : Anywhere());
        else if (roll < 95)
            Move(Chance(50) ? Anywhere() : Pointer + QPoint(Range(-8, 8), Range(-8, 8)));
        else
            Escape();
    }

    void Act()
    {
        const bool crowded = static_cast<int>(All().size()) > ItemCap;
        const int roll = Rand(1000);
        if (crowded) {
            if (roll < 30)
                Broom();
            else if (roll < 600)
                ToBin();
            else if (roll < 750)
                Tick(Range(0, 300));
            else
                Primitive();
            return;
        }
        if (roll < 2)
            Broom();
        else if (roll < 110)
            MenuCommand();
        else if (roll < 220)
            LeftMove();
        else if (roll < 330)
            Dock();
        else if (roll < 420)
            Attach();
        else if (roll < 470)
            ToBin();
        else if (roll < 560)
            SwitchClick();
        else if (roll < 590)
            StopwatchClick();
        else if (roll < 630)
            Lift();
        else if (roll < 800)
            Primitive();
        else if (roll < 820)
            Tick(Range(1000, 5000));
        else
            Tick(Range(0, 300));
    }

    // ---- what the window shows --------------------------------------------

    const QImage &Picture(const QString &name, int frames = 1, int frame = 1)
    {
        const QString key = QStringLiteral("%1 %2").arg(name).arg(frame);
        auto it = Pictures.find(key);
        if (it == Pictures.end())
            it = Pictures.emplace(key, StripFrame(PictureFile(name), frames, frame)).first;
        return it->second;
    }

    static QString RodPicture(Material m)
    {
        switch (m) {
        case Material::Copper: return QStringLiteral("COPPER4");
        case Material::Iron: return QStringLiteral("IRON4");
        case Material::Glass: return QStringLiteral("GLASS4");
        case Material::Aluminium: return QStringLiteral("ALUMINIUM");
        case Material::Carbon: return QStringLiteral("CARBON");
        case Material::Zinc: return QStringLiteral("ZINC");
        }
        return {};
    }
    static QString LabelPicture(LabelKind k)
    {
        switch (k) {
        case LabelKind::Copper: return QStringLiteral("COPPERLABEL");
        case LabelKind::Iron: return QStringLiteral("IRONLABEL");
        case LabelKind::Glass: return QStringLiteral("GLASSLABEL");
        case LabelKind::Aluminium: return QStringLiteral("ALUMINIUMLABEL");
        case LabelKind::Carbon: return QStringLiteral("CARBONLABEL");
        case LabelKind::Zinc: return QStringLiteral("ZINCLABEL");
        }
        return {};
    }

    // What an item must show by the model: one of a few looks, and whether
    // every pixel of it is known or only those that are not the see-through
    // white. Empty when the item is not looked at now.
    struct Looks {
        std::vector<const QImage *> Any;
        bool SeeThrough = false;
        QString What;
    };
    Looks LooksOf(const TGraphicControl *c, const TGraphicControl *underDrag)
    {
        Looks l;
        if (auto *k = dynamic_cast<const TSmallClock *>(c)) {
            const int frame = k->FReady ? 1 : k->FRunning ? 2 : 3;
            const QString time = MinutesSeconds(k->FElapsed);
            const QString key = QStringLiteral("%1 %2").arg(frame).arg(time);
            auto it = Watches.find(key);
            if (it == Watches.end())
                it = Watches.emplace(key, StopwatchLook(frame, time)).first;
            l.Any = {&it->second};
            l.What = QStringLiteral("%1 stopwatch reading %2").arg(frame == 1 ? "ready" : frame == 2 ? "running" : "stopped", time);
        } else if (auto *b = dynamic_cast<const TBunsen *>(c)) {
            // A flame shows from the first step after lighting on; a repaint
            // shows the unlit burner until the next step.
            l.Any = {&Picture(QStringLiteral("BUNSEN"), 4, 1)};
            if (b->FLit && b->FFrame != 1)
                l.Any.push_back(&Picture(QStringLiteral("BUNSEN"), 4, b->FFrame));
            l.SeeThrough = true;
            l.What = b->FLit ? QStringLiteral("lit burner (frame 1 or %1)").arg(b->FFrame) : QStringLiteral("burner that is out");
        } else if (dynamic_cast<const TWastesBox *>(c)) {
            if (c != underDrag) {
                l.Any = {&Picture(QStringLiteral("WASTEBOX4"), 2, 1)};
                l.SeeThrough = true;
                l.What = QStringLiteral("bin with its lid closed");
            }
        } else if (dynamic_cast<const TRuler *>(c)) {
            l.Any = {&Picture(QStringLiteral("RULER"))};
            l.SeeThrough = true;
            l.What = QStringLiteral("ruler");
        } else if (auto *m = dynamic_cast<const TMaterialLabel *>(c)) {
            l.Any = {&Picture(LabelPicture(m->Kind()))};
            l.What = QStringLiteral("label");
        } else if (auto *r = dynamic_cast<const TRod *>(c)) {
            l.Any = {&Picture(RodPicture(r->Kind()))};
            l.What = QStringLiteral("rod");
        }
        return l;
    }

    // The view's picture against the model, wherever an item lies on top:
    // the looks above, and the paper's edge black or blue (its marks may
    // cross it). A focus rectangle left behind breaks an item's outline.
    QString CheckScreen()
    {
        ++Looked;
        const QImage shown = F.ShownBench();
        const QPoint scroll = F.View()->ScrollOffset();
        MostScrolled = std::max({MostScrolled, scroll.x(), scroll.y()});
        const TScrollBox &box = *F.Box();
        const DragManager &drag = DragManager::Instance();
        const TGraphicControl *dragged = drag.Source();
        const TPoint pointer = box.LastMouse();
        const TGraphicControl *underDrag = drag.Active() ? box.ControlAt(pointer.X, pointer.Y) : nullptr;
        const auto &z = box.ZOrder();
        const int w = shown.width();
        const QRect view(QPoint(0, 0), shown.size());
        // In the view's coordinates.
        auto rectOf = [&](const TGraphicControl *c) {
            return QRect(c->Left() - scroll.x(), c->Top() - scroll.y(), c->Width(), c->Height());
        };
        std::vector<int> top(static_cast<size_t>(w * shown.height()), -1);
        for (size_t i = 0; i < z.size(); ++i) {
            const QRect r = rectOf(z[i]) & view;
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(top.begin() + y * w + r.left(), r.width(), int(i));
        }
        for (size_t i = 0; i < z.size(); ++i) {
            const TGraphicControl *c = z[i];
            if (c == dragged)
                continue; // its focus rectangle is drawn over it
            const QRect item = rectOf(c);
            const QRect r = item & view;
            if (r.isEmpty())
                continue;
            const QString who = QStringLiteral("%1 at (%2, %3)").arg(Describe(c)).arg(c->Left()).arg(c->Top());
            auto line = [&](int y) { return reinterpret_cast<const QRgb *>(shown.constScanLine(y)); };
            auto mismatch = [&](int x, int y, QRgb want) {
                return QStringLiteral("(%1, %2) shows %3 instead of %4")
                    .arg(x - item.left()).arg(y - item.top())
                    .arg(line(y)[x] & 0xFFFFFFu, 6, 16, QLatin1Char('0')).arg(want & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
            };
            if (dynamic_cast<const TPaper *>(c)) {
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) {
                        const bool edge = x == item.left() || x == item.right() || y == item.top() || y == item.bottom();
                        const QRgb p = line(y)[x] & 0xFFFFFFu;
                        if (edge && top[size_t(y * w + x)] == int(i) && p != 0x000000u && p != 0x0000FFu)
                            return QStringLiteral("%1: its edge is neither black nor blue: %2").arg(who, mismatch(x, y, 0));
                    }
                continue;
            }
            const Looks looks = LooksOf(c, underDrag);
            QString first;
            bool matched = looks.Any.empty();
            for (const QImage *look : looks.Any) {
                bool same = true;
                for (int y = r.top(); y <= r.bottom() && same; ++y) {
                    const QRgb *have = line(y);
                    const QRgb *want = reinterpret_cast<const QRgb *>(look->constScanLine(y - item.top())) - item.left();
                    const int *over = top.data() + y * w;
                    for (int x = r.left(); x <= r.right(); ++x) {
                        const QRgb p = want[x] & 0xFFFFFFu;
                        if (over[x] != int(i) || (looks.SeeThrough && p == 0xFFFFFFu) || (have[x] & 0xFFFFFFu) == p)
                            continue;
                        same = false;
                        if (first.isEmpty())
                            first = mismatch(x, y, p);
                        break;
                    }
                }
                matched = matched || same;
            }
            if (!matched)
                return QStringLiteral("%1 does not look like a %2: %3").arg(who, looks.What, first);
        }
        return {};
    }

    // ---- the invariants ----------------------------------------------------

    QString Check()
    {
        if (!F.Messages.isEmpty())
            return QStringLiteral("unexpected message \"%1\"").arg(F.Messages.join(QStringLiteral("\", \"")));
        return QString::fromStdString(Invariants.Check(*F.Box(), Down != Qt::NoButton));
    }

    BenchFixture &F;
    // Kept by name; a map keeps its entries in place as it grows.
    std::map<QString, QImage> Pictures, Watches;
    QTimer Dismiss;
    std::mt19937 Rng;
    qint64 Target;
    Qt::MouseButtons Down;
    QPoint Pointer;
    QStringList History;
    BenchInvariants Invariants;
};

// ---- the long session's steps ----------------------------------------------

TRod *NewRod(BenchFixture &f, int kind, int left, int top)
{
    switch (kind % 6) {
    case 0: return f.Add<TCopper>(left, top);
    case 1: return f.Add<TIron>(left, top);
    case 2: return f.Add<TGlass>(left, top);
    case 3: return f.Add<TAluminium>(left, top);
    case 4: return f.Add<TCarbon>(left, top);
    default: return f.Add<TZinc>(left, top);
    }
}

void ThrowAway(BenchFixture &f, TGraphicControl *item, QPoint grip)
{
    f.RightDragOnto(item, grip, f.Bin(), {50, 60});
    BenchFixture::Settle();
}

// ---- the session saved and restored -----------------------------------------

quint64 HashOf(std::string_view bytes)
{
    return std::hash<std::string_view>{}(bytes);
}

// The part of the bench the view shows, as the workbench draws it.
quint64 ShownPixels(BenchFixture &f)
{
    TImage shown;
    f.Box()->Render(f.Box()->VisibleRect(), shown);
    return HashOf({reinterpret_cast<const char *>(shown.Bits()), sizeof(std::uint32_t) * static_cast<size_t>(shown.Width() * shown.Height())});
}

// The bench as its document has it, field by field, and what part of it is
// shown. A stopwatch's readings are differences of clock readings in days,
// whose last bits depend on when the run began: they count here to the
// millisecond, as the display reads them.
quint64 BenchState(BenchFixture &f)
{
    const TBenchDocument doc = DescribeForSaving(*f.Box());
    std::string bytes;
    auto put = [&](auto v) { bytes.append(reinterpret_cast<const char *>(&v), sizeof v); };
    put(doc.Sound);
    for (const TSavedItem &s : doc.Items) {
        for (int v : {int(s.Class), s.Left, s.Top, s.HomeLeft, s.HomeTop, s.Material, s.Reach, s.Front, int(s.Heated),
                      s.Paper, s.Slot, s.Burner, int(s.Lit), s.Frame, s.Shown, int(s.State)})
            put(v);
        for (const X87Image &t : s.Temps) {
            put(t.Significand);
            put(t.SignExponent);
        }
        put(s.Tick.value_or(-1));
        for (int bar : s.Bars)
            put(bar);
        put(std::llround(s.Elapsed * 86400000.0));
        put(std::llround(s.Saved * 86400000.0));
        put(s.SinceStart);
    }
    const TRect v = f.Box()->VisibleRect();
    for (int n : {v.Left, v.Top, v.Right, v.Bottom})
        put(n);
    return HashOf(bytes);
}

struct Seen {
    quint64 State;
    quint64 Pixels;
};

// The bench saved, swept away with the broom and read back into the fresh
// one, the view scrolled back where it was: nothing may differ, to the bit.
QString SaveAndRestore(BenchFixture &f)
{
    const std::string saved = SaveBench(*f.Box());
    const quint64 pixels = ShownPixels(f);
    const QPoint scroll = f.View()->ScrollOffset();
    f.Form().CleanSBClick();
    const TLoadResult loaded = LoadBench(*f.Box(), saved);
    if (!loaded)
        return QStringLiteral("the saved bench was refused: %1").arg(QString::fromStdString(loaded.Message));
    BenchFixture::Settle();
    if (const std::string why = BenchInvariants().Check(*f.Box(), false); !why.empty())
        return QStringLiteral("the bench read back is broken: %1").arg(QString::fromStdString(why));
    f.View()->horizontalScrollBar()->setValue(scroll.x());
    f.View()->verticalScrollBar()->setValue(scroll.y());
    BenchFixture::Settle();
    if (SaveBench(*f.Box()) != saved)
        return QStringLiteral("the bench read back saves otherwise");
    if (ShownPixels(f) != pixels)
        return QStringLiteral("the bench read back shows other pixels");
    return {};
}

} // namespace

class StressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PreviousHandler = qInstallMessageHandler(QuietAboutOutsideEvents);
        QApplication::setStyle(new NoMenuDelays); // before any menu is made
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(PreviousHandler);
    }

    // Left button held on a free rod, the right pressed too: the right drag
    // docks the rod, and the left move begun before must not go on moving it
    // (with its next mouse move or with the left release) while it stands.
    void chordKeepsStandingRodInItsSlot()
    {
        BenchFixture f;
        auto *paper = f.Add<TPaper>(100, 40);
        auto *rod = f.Add<TCopper>(20, 20);
        const QPoint grip = f.At(rod, 5, 100);
        const QPoint slot = f.At(paper, 26, 70);
        f.Press(Qt::LeftButton, grip);
        f.Press(Qt::RightButton, grip);
        f.Move(grip + QPoint(10, 0));
        f.Move(slot);
        f.Release(Qt::RightButton, slot);
        QCOMPARE(rod->FPaper, paper);
        const QPoint docked(paper->Left() + DockOffset(1).X, paper->Top() + DockOffset(1).Y);
        QCOMPARE(QPoint(rod->Left(), rod->Top()), docked);
        f.Release(Qt::LeftButton, slot);
        QCOMPARE(rod->FPaper, paper);
        QCOMPARE(QPoint(rod->Left(), rod->Top()), docked);
    }

    void randomSession_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<qint64>("events");
        bool ok = false;
        qint64 events = qEnvironmentVariableIntValue("KALORIX_STRESS_EVENTS", &ok);
        if (!ok || events <= 0)
            events = 20000;
        const QByteArray seed = qgetenv("KALORIX_STRESS_SEED");
        if (!seed.isEmpty()) {
            QTest::newRow(("seed " + seed).constData()) << seed.toUInt() << events;
            return;
        }
        for (quint32 s : {1u, 2u, 3u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(s))) << s << events;
    }

    void randomSession()
    {
        QFETCH(quint32, seed);
        QFETCH(qint64, events);
        BenchFixture f;
        Session session(f, seed, events);
        QElapsedTimer clock;
        clock.start();
        const QString broken = session.Run();
        const double seconds = clock.elapsed() / 1000.0;
        if (!broken.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1, %2\nreplay: KALORIX_STRESS_SEED=%1 KALORIX_STRESS_EVENTS=%3")
                                 .arg(seed)
                                 .arg(broken)
                                 .arg(session.Done)));
        qInfo("seed %u: %lld events in %.1f s, %.0f events/s (%d rods docked, %d burners attached, "
              "%d items into the bin, %d burners lit, %d brooms, %d commands from the menu (%d on a scrolled "
              "bench), %d looks at the screen, scrolled up to %d; fingerprint %016llx)",
              seed, static_cast<long long>(session.Done), seconds, session.Done / std::max(seconds, 0.001),
              session.Docked, session.Attached, session.Binned, session.Lit, session.Broomed, session.Chosen,
              session.ChosenScrolled, session.Looked, session.MostScrolled,
              static_cast<unsigned long long>(session.Fingerprint));
        QCOMPARE(session.Done, events);

        // The broom leaves a clean bench whatever the session left behind.
        f.Form().CleanSBClick();
        BenchFixture::Settle();
        QCOMPARE(f.Box()->Components().size(), size_t(1));
        QCOMPARE(Timers::Count(), 0);
        QVERIFY(!Sound::Playing());
    }

    void restoredSession_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<qint64>("events");
        bool ok = false;
        qint64 events = qEnvironmentVariableIntValue("KALORIX_STRESS_EVENTS", &ok);
        if (!ok || events <= 0)
            events = 1500;
        const QByteArray seed = qgetenv("KALORIX_STRESS_SEED");
        if (!seed.isEmpty()) {
            QTest::newRow(("seed " + seed).constData()) << seed.toUInt() << events;
            return;
        }
        // Sessions that within their events heat rods long enough for the
        // paper to be marked, and save it so.
        for (quint32 s : {17u, 18u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(s))) << s << events;
    }

    // The same session twice. The first run notes the bench and its pixels
    // after every event; the second saves the bench and reads it back into a
    // fresh one at random moments of rest (about one in twenty), and after
    // every event must hold what the first held then.
    void restoredSession()
    {
        QFETCH(quint32, seed);
        QFETCH(qint64, events);
        std::vector<Seen> seen;
        quint64 fingerprint = 0;
        {
            BenchFixture f;
            Session plain(f, seed, events);
            plain.ByStacking = true;
            plain.AfterEvent = [&](bool) {
                seen.push_back({BenchState(f), ShownPixels(f)});
                return QString();
            };
            const QString broken = plain.Run();
            QVERIFY2(broken.isEmpty(), qPrintable(broken));
            fingerprint = plain.Fingerprint;
            plain.LetGo();
            // A menu the session left open goes with its window; closed
            // first, it leaves nothing for the next window's first click.
            while (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
            f.Form().CleanSBClick();
            BenchFixture::Settle();
        }
        int restored = 0, docked = 0, attached = 0, lit = 0;
        {
            BenchFixture f;
            Session again(f, seed, events);
            again.ByStacking = true;
            std::mt19937 when(seed * 7919u + 1u); // apart from the session's own choices
            again.AfterEvent = [&](bool atRest) -> QString {
                const Seen &then = seen[static_cast<size_t>(again.Done - 1)];
                if (BenchState(f) != then.State)
                    return QStringLiteral("the bench differs from the first run's after %1 restorations").arg(restored);
                if (ShownPixels(f) != then.Pixels)
                    return QStringLiteral("the pixels differ from the first run's after %1 restorations").arg(restored);
                if (!atRest || when() % 20 != 0)
                    return {};
                ++restored;
                return SaveAndRestore(f);
            };
            const QString broken = again.Run();
            QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("seed %1, %2").arg(seed).arg(broken)));
            QCOMPARE(again.Fingerprint, fingerprint);
            docked = again.Docked;
            attached = again.Attached;
            lit = again.Lit;
            again.LetGo();
            while (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
            f.Form().CleanSBClick();
            BenchFixture::Settle();
        }
        qInfo("seed %u: %lld events, the bench saved and read back %d times (%d rods docked, %d burners attached, %d lit)",
              seed, static_cast<long long>(events), restored, docked, attached, lit);
        QVERIFY(restored > 0);
    }

    // Thousands of items go through the whole experiment: docked, heated
    // under lit burners, lifted, thrown away or swept off with the broom. No
    // timer may outlive its item, and the heap must not grow with the number
    // of items that came and went.
    void longSessionLeavesNothingBehind()
    {
        BenchFixture f;
        constexpr int Rounds = 130;
        constexpr int Warmup = 6; // fonts, caches and pools settle in the first rounds
        qint64 heapAfterWarmup = 0, rssAfterWarmup = 0;
        int created = 0;

        for (int round = 0; round < Rounds; ++round) {
            auto *paper = f.Add<TPaper>(20, 20);
            std::array<TRod *, SlotCount> rods{};
            std::array<TBunsen *, SlotCount> burners{};
            for (int k = 0; k < SlotCount; ++k) {
                rods[k] = NewRod(f, round + k, 330, 10);
                f.RightDragOnto(rods[k], {5, 100}, paper, {26 + 45 * k, 70});
                QCOMPARE(rods[k]->FPaper, paper);
                burners[k] = f.Add<TBunsen>(380, 10);
                f.RightDragOnto(burners[k], {18, 40}, rods[k], {5, 60});
                QCOMPARE(burners[k]->FRod, rods[k]);
                f.Click(Qt::LeftButton, f.At(burners[k], 12, 110));
                QVERIFY(burners[k]->FLit);
            }
            auto *clock = f.Add<TSmallClock>(430, 10);
            f.Click(Qt::LeftButton, f.At(clock, 19, 31));
            QVERIFY(clock->FRunning);
            auto *ruler = f.Add<TRuler>(480, 10);
            auto *label = f.Add<TZincLabel>(430, 60);
            created += 1 + 2 * SlotCount + 3;
            f.Advance(3000);
            QCOMPARE(Timers::Count(), 2 * SlotCount + 1);

            // Half of the rods come off, still warm, and go with their
            // burners, still burning.
            for (int k = 0; k < SlotCount / 2; ++k) {
                f.Click(Qt::LeftButton, f.At(rods[k], 5, 30));
                QVERIFY(!rods[k]->FPaper);
                QVERIFY(rods[k]->FTimer);
                ThrowAway(f, burners[k], {18, 40});
                ThrowAway(f, rods[k], {5, 100});
            }
            f.Click(Qt::LeftButton, f.At(burners[SlotCount / 2], 12, 110)); // one put out
            f.Advance(500);

            if (round % 8 == 7) {
                f.Form().CleanSBClick();
                BenchFixture::Settle();
            } else {
                ThrowAway(f, paper, {10, 130}); // with the rods still standing in it
                while (!f.Items<TBunsen>().empty())
                    ThrowAway(f, f.Items<TBunsen>().back(), {18, 40});
                ThrowAway(f, clock, {5, 5});
                ThrowAway(f, ruler, {15, 100});
                ThrowAway(f, label, {20, 12});
            }
            QCOMPARE(f.Box()->Components().size(), size_t(1));
            QCOMPARE(Timers::Count(), 0);
            QVERIFY(!Sound::Playing());
            QVERIFY(f.Messages.isEmpty());
            f.Sounds.clear();

            if (round + 1 == Warmup) {
                heapAfterWarmup = HeapInUse();
                rssAfterWarmup = ResidentKb();
            }
        }
        f.Form().CleanSBClick();
        BenchFixture::Settle();
        QCOMPARE(Timers::Count(), 0);

        const qint64 heapGrowth = HeapInUse() - heapAfterWarmup;
        const qint64 rssGrowthKb = ResidentKb() - rssAfterWarmup;
        qInfo("%d items created and gone; heap grew by %lld KB, resident size by %lld KB after the first %d rounds",
              created, static_cast<long long>(heapGrowth / 1024), static_cast<long long>(rssGrowthKb), Warmup);
        // A paper alone holds a 280 x 140 picture: thousands of lost items
        // would be far above this.
        QVERIFY2(heapGrowth < 20 * 1024 * 1024, qPrintable(QStringLiteral("heap grew by %1 KB").arg(heapGrowth / 1024)));
    }
};

QTEST_MAIN(StressTest)
#include "test_stress.moc"
