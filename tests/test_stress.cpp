// Long random sessions through the real widgets, checked after every single
// event: the links between rods, papers and burners agree on both sides, the
// heat model stays sane, every timer belongs to an item that needs it, and
// the sound plays only while a burner burns. A second test runs thousands of
// items through a whole experiment and the bin and requires the heap to stay
// flat.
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
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/dragdrop.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "support/bench_fixture.h"
#include "support/invariants.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <functional>
#include <malloc.h>
#include <map>
#include <random>
#include <set>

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
    if (dynamic_cast<const TWastesBox *>(c))
        return QStringLiteral("bin");
    if (dynamic_cast<const TPaper *>(c))
        return QStringLiteral("paper");
    if (dynamic_cast<const TBunsen *>(c))
        return QStringLiteral("burner");
    if (dynamic_cast<const TSmallClock *>(c))
        return QStringLiteral("stopwatch");
    if (dynamic_cast<const TRuler *>(c))
        return QStringLiteral("ruler");
    if (dynamic_cast<const TMaterialLabel *>(c))
        return QStringLiteral("label");
    if (dynamic_cast<const TRod *>(c))
        return QStringLiteral("rod");
    return QStringLiteral("?");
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
// release of a button, a menu command, Escape, the broom, or a stretch of
// time. After each the whole bench is checked.
class Session {
public:
    Session(BenchFixture &f, quint32 seed, qint64 events) : F(f), Rng(seed), Target(events)
    {
        // Should a menu open all the same (a right press on a scroll bar
        // opens one and waits for the user), it is closed again.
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

    qint64 Done = 0;
    // Of every event's description: equal for two runs of the same session.
    quint64 Fingerprint = 14695981039346656037ull;
    int Broomed = 0, Docked = 0, Attached = 0, Binned = 0, Lit = 0;

private:
    static constexpr int ItemCap = 60;

    int Rand(int n) { return n <= 1 ? 0 : static_cast<int>(Rng() % static_cast<quint32>(n)); }
    int Range(int lo, int hi) { return lo + Rand(hi - lo + 1); }
    bool Chance(int percent) { return Rand(100) < percent; }

    const std::vector<TGraphicControl *> &All() const { return F.Box()->Components(); }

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
        if (Done % 64 == 0) {
            // Painting after every event would cost most of the time; the
            // bench is painted every so many events instead.
            F.Win().setUpdatesEnabled(true);
            BenchFixture::Settle();
            F.Win().setUpdatesEnabled(false);
            F.Sounds.clear(); // only the channel's state matters here
        }
        const QString why = Check();
        if (!why.isEmpty())
            throw Broken{why};
    }

    // The tool strip's buttons and the workbench's scroll bars answer a press
    // in real time (the apparatus menu, auto-repeat, the scroll bar's own
    // menu), which would make a session differ from run to run; presses that
    // would land there land just left of the window instead. The broom is
    // clicked on purpose.
    QPoint OffChrome(QPoint p)
    {
        qt::FormWindow &w = F.Win();
        QWidget *viewport = F.View()->viewport();
        const QRect bench(viewport->mapTo(&w, QPoint(0, 0)), viewport->size());
        if (w.rect().contains(p) && !bench.contains(p))
            return {-1 - Rand(40), p.y()};
        return p;
    }

    void Press(Qt::MouseButton b, QPoint p, bool onChrome = false)
    {
        p = Real(onChrome ? p : OffChrome(p));
        Event(QStringLiteral("press %1 at %2").arg(QLatin1String(ButtonName(b)), Pt(p)), [&] {
            Down |= b;
            F.Press(b, p);
        });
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
        Event(QStringLiteral("%1 ms pass").arg(ms), [&] { F.Advance(ms); });
    }
    void MenuCommand()
    {
        int total = 0;
        for (const Command &c : Commands)
            total += c.Weight;
        int roll = Rand(total);
        for (const Command &c : Commands) {
            if ((roll -= c.Weight) < 0) {
                Event(QStringLiteral("menu: %1").arg(QLatin1String(c.Name)), [&] { F.Action(c.Action)->trigger(); });
                return;
            }
        }
    }
    void Broom()
    {
        ReleaseAll();
        if (Chance(50)) {
            Event(QStringLiteral("broom"), [&] { F.Form().CleanSBClick(); });
        } else {
            QToolButton *broom = F.Win().Button("CleanSB");
            const QPoint p = broom->mapTo(&F.Win(), broom->rect().center());
            Press(Qt::LeftButton, p, true);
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
        else if (roll < 18)
            Escape();
        else if (roll < 20)
            MenuCommand();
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

    // ---- the invariants ----------------------------------------------------

    QString Check()
    {
        if (!F.Messages.isEmpty())
            return QStringLiteral("unexpected message \"%1\"").arg(F.Messages.join(QStringLiteral("\", \"")));
        return QString::fromStdString(Invariants.Check(*F.Box(), Down != Qt::NoButton));
    }

    BenchFixture &F;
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

} // namespace

class StressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PreviousHandler = qInstallMessageHandler(QuietAboutOutsideEvents);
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
              "%d items into the bin, %d burners lit, %d brooms; "
              "fingerprint %016llx)",
              seed, static_cast<long long>(session.Done), seconds, session.Done / std::max(seconds, 0.001),
              session.Docked, session.Attached, session.Binned, session.Lit, session.Broomed,
              static_cast<unsigned long long>(session.Fingerprint));
        QCOMPARE(session.Done, events);

        // The broom leaves a clean bench whatever the session left behind.
        f.Form().CleanSBClick();
        BenchFixture::Settle();
        QCOMPARE(f.Box()->Components().size(), size_t(1));
        QCOMPARE(Timers::Count(), 0);
        QVERIFY(!Sound::Playing());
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
