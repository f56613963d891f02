// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Timers on the real clock, woken late: a browser wakes a hidden tab once a
// second or once a minute, a page back from the back/forward cache after as
// long as it was away. Every tick due by the time of the wake-up comes, in
// order of due time, each once; a long absence is made up over several
// wake-ups of bounded work. The backend here is a clock the test sets and
// the wake-ups it was asked for.

#include "aids/smallclock.h"
#include "app/bench_document.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench/wastebox.h"
#include "platform/dialogs.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include "core/clock_backend.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace kalorix;

namespace {

using test::ClockBackend;

struct RealTime {
    ClockBackend Backend;
    std::vector<std::string> Messages;

    RealTime()
    {
        SetBackend(&Backend);
        Timers::UseVirtualTime(false);
        RecordMessagesForTesting([this](const std::string &m) { Messages.push_back(m); });
        Sound::RecordForTesting([](const std::string &) {});
    }
    ~RealTime()
    {
        REQUIRE(Timers::Count() == 0);
        RecordMessagesForTesting({});
        Sound::RecordForTesting({});
    }
};

} // namespace

TEST_CASE("a late wake-up makes up every tick in order of due time, each once")
{
    RealTime rt;
    // Three timers made at 0: ticks fall due at multiples of their intervals.
    struct Made {
        char name;
        int interval;
    };
    const std::vector<Made> made{{'A', 100}, {'B', 50}, {'C', 150}};
    std::vector<std::pair<char, std::int64_t>> fired; // which timer, by which clock
    std::unique_ptr<TTimer> timers[3];
    int ticksOfC = 0;
    timers[0] = std::make_unique<TTimer>(100, [&] { fired.push_back({'A', rt.Backend.Now}); });
    timers[1] = std::make_unique<TTimer>(50, [&] { fired.push_back({'B', rt.Backend.Now}); });
    timers[2] = std::make_unique<TTimer>(150, [&] {
        fired.push_back({'C', rt.Backend.Now});
        ++ticksOfC;
        if (ticksOfC == 2)
            timers[0].reset(); // another timer, at 300, after A's own tick then
        if (ticksOfC == 4)
            timers[2].reset(); // its own, inside its tick
    });
    CHECK(rt.Backend.AskedWake == 50);

    // Woken once, a second late and all at once.
    CHECK(rt.Backend.SleepUntil(1000) == 1);

    // Expected: every multiple of each interval up to 1000, ordered by due
    // time and, at equal times, by age; A ends after its tick at 300, C
    // after its tick at 600.
    std::vector<std::tuple<std::int64_t, int, char>> due;
    for (int i = 0; i < 3; ++i)
        for (std::int64_t at = made[i].interval; at <= 1000; at += made[i].interval)
            if ((made[i].name != 'A' || at <= 300) && (made[i].name != 'C' || at <= 600))
                due.emplace_back(at, i, made[i].name);
    std::sort(due.begin(), due.end());
    std::string expected, got;
    for (const auto &d : due)
        expected += std::get<2>(d);
    for (const auto &f : fired)
        got += f.first;
    CHECK(got == expected);
    CHECK(std::count(got.begin(), got.end(), 'B') == 20);
    // One wake-up for B's next beat, the only timer left.
    CHECK(rt.Backend.AskedWake == 1050);
    timers[1].reset();
    CHECK(rt.Backend.AskedWake == -1);
}

TEST_CASE("a long absence is made up over wake-ups of bounded work")
{
    RealTime rt;
    // Each tick costs 5 ms of the clock; 1000 ticks are due at once.
    std::vector<std::int64_t> ticks;
    TTimer t(100, [&] {
        ticks.push_back(rt.Backend.Now);
        rt.Backend.Now += 5;
    });
    rt.Backend.Now = 100000;
    Timers::Wake();
    const std::size_t firstPass = ticks.size();
    CHECK(firstPass >= 1);
    CHECK(firstPass <= 20); // a pass stops well short of 1000 ticks of 5 ms
    CHECK(rt.Backend.AskedWake <= rt.Backend.Now); // and asks to go on at once

    const int wakes = rt.Backend.SleepUntil(rt.Backend.Now);
    CHECK(wakes >= 10);
    // Caught up: tick k came for due time 100 k, once each, none left out;
    // the next is due after the clock.
    REQUIRE(ticks.size() >= 1000);
    const std::int64_t n = static_cast<std::int64_t>(ticks.size());
    CHECK(n * 100 <= rt.Backend.Now);
    CHECK(rt.Backend.AskedWake == (n + 1) * 100);
    CHECK(rt.Backend.AskedWake > rt.Backend.Now);
}

TEST_CASE("a rod, a flame and a stopwatch woken once after a long sleep are where the clock says")
{
    // Glass: front 0 up to tick 28, then tick - 28 up to tick 170. Copper:
    // front first at least 100 at tick 472. A burner's flame shows frames
    // 2, 3, 4, 2, ... at ticks 1, 2, 3, 4, ... of 50 ms.
    struct Case {
        Material material;
        std::int64_t ms;
        int front;     // exact, or
        int frontMin;  // at least
        int frontMax;  // at most
    };
    const Case cases[] = {
        {Material::Glass, 12000, 92, 92, 92},
        {Material::Glass, 2900, 1, 1, 1},
        {Material::Glass, 2800, 0, 0, 0},
        {Material::Copper, 47200, -1, 100, 144},
        {Material::Copper, 47100, -1, 1, 99},
    };
    for (const Case &c : cases) {
        CAPTURE(c.ms);
        RealTime rt;
        rt.Backend.Now = 5000;
        TScrollBox box;
        auto rod = c.material == Material::Glass ? std::unique_ptr<TRod>(new TGlass(&box))
                                                 : std::unique_ptr<TRod>(new TCopper(&box));
        auto burner = std::make_unique<TBunsen>(&box);
        auto watch = std::make_unique<TSmallClock>(&box);
        rod->SetHeated(true);
        burner->SetLit(true);
        watch->StartTimer();
        watch->FStart = Time();

        rt.Backend.SleepUntil(5000 + c.ms);
        if (c.front >= 0)
            CHECK(rod->FFront == c.front);
        CHECK(rod->FFront >= c.frontMin);
        CHECK(rod->FFront <= c.frontMax);
        const std::int64_t flameTicks = c.ms / 50;
        CHECK(burner->FFrame == static_cast<int>((flameTicks - 1) % 3) + 2);
        CHECK(FormatMinutesSeconds(watch->FElapsed) ==
              FormatMinutesSeconds(static_cast<double>(c.ms) / 86400000.0));
        rod.reset();
        burner.reset();
        watch.reset();
    }
}

TEST_CASE("cooling is made up too: a copper rod warmed one tick lets its timer go at its 40th cooling tick")
{
    RealTime rt;
    TScrollBox box;
    TCopper rod(&box);
    rod.SetHeated(true);
    rt.Backend.SleepUntil(100); // one warming tick: row 1 at 20.4
    rod.SetHeated(false);
    rt.Backend.SleepUntil(100 + 3900); // 39 cooling ticks
    CHECK(rod.FTimer != nullptr);
    rt.Backend.SleepUntil(100 + 60000); // the 40th and nothing after it
    CHECK(rod.FTimer == nullptr);
    CHECK(rt.Backend.AskedWake == -1);
}

TEST_CASE("an input handled late acts on the bench as it was at the input's own time")
{
    // Glass: front 0 up to tick 28, then tick - 28. Heated from 5000, its
    // ticks come at 5100, 5200, ...
    RealTime rt;
    rt.Backend.Now = 5000;
    TScrollBox box;
    auto rod = std::make_unique<TGlass>(&box);
    auto watch = std::make_unique<TSmallClock>(&box);
    rod->SetHeated(true);
    watch->StartTimer();
    watch->FStart = Time();
    rt.Backend.SleepUntil(7000);
    CHECK(rod->FFront == 0);

    // The page is held up from 7000 to 11000; a press made at 10000 is
    // handed over at 11000, before the late wake-up.
    rt.Backend.Now = 11000;
    {
        Timers::TInputScope press(10000.6);
        CHECK(Timers::NowMs() == 10000);
        CHECK(rod->FFront == 50 - 28);
        CHECK(FormatMinutesSeconds(watch->FElapsed) == "00:05");
    }
    CHECK(Timers::NowMs() == 11000);
    rt.Backend.SleepUntil(11000);
    CHECK(rod->FFront == 60 - 28);

    // A second stopwatch started by a press made at 10500, handed over at
    // 11300 after a wake-up at 11000: it counts from the press; the ticks
    // that ran meanwhile stay as they were.
    auto second = std::make_unique<TSmallClock>(&box);
    rt.Backend.Now = 11300;
    {
        Timers::TInputScope late(10500);
        CHECK(Timers::NowMs() == 10500);
        second->StartTimer();
        second->FStart = Time();
        CHECK(rod->FFront == 60 - 28);
    }
    rt.Backend.SleepUntil(12600);
    CHECK(FormatMinutesSeconds(second->FElapsed) == "00:02");
    second.reset();
    // An unknown stamp and one ahead of the clock: the input acts now,
    // after every tick due.
    for (const double stamp : {-1.0, 99999.0}) {
        CAPTURE(stamp);
        rt.Backend.Now += 300;
        Timers::TInputScope input(stamp);
        CHECK(Timers::NowMs() == rt.Backend.Now);
        CHECK(rod->FFront == (rt.Backend.Now - 5000) / 100 - 28);
    }
    rod.reset();
    watch.reset();
}

TEST_CASE("a bench saved, then taken up after an absence on a new clock, is where the time since says")
{
    // Glass heated from 5000 under a lit burner, a stopwatch started then.
    // The bench is saved `run` ms later, its timers `behind` ms behind the
    // clock by then (a hidden page not yet woken): saved as it stands, the
    // clock read back to where they are. It is taken up on a new clock that
    // starts at 100 (a reloaded page), the wall-clock time since the save
    // being `away` ms plus that lateness.
    // Glass: front 0 up to tick 28, then tick - 28; a flame shows frames
    // 2, 3, 4, 2, ... at ticks 1, 2, 3, ... of 50 ms.
    struct Case {
        std::int64_t run, behind, away;
        int front;
        int frame;
        const char *watch;
    };
    const Case cases[] = {
        {3000, 0, 9000, 92, 4, "00:12"},   // 120 heat ticks, 240 flame ticks
        {3000, 0, 0, 2, 4, "00:03"},       // a file opened at once
        {3000, 6000, 3000, 92, 4, "00:12"}, // saved while behind
        {2950, 0, 30, 1, 3, "00:02"},      // 29 heat ticks, 59 flame ticks
    };
    for (const Case &c : cases) {
        CAPTURE(c.run);
        CAPTURE(c.behind);
        CAPTURE(c.away);
        RealTime rt;
        std::string text;
        std::int64_t late = 0;
        {
            rt.Backend.Now = 5000;
            TScrollBox box;
            // On the bench as the window puts them there, a bin with them.
            auto put = [&](auto *item) {
                item->SetParent(&box);
                return item;
            };
            put(new TWastesBox(&box));
            // The rod standing in a paper's slot with the burner under it,
            // as the reader takes a heated rod only.
            auto *paper = put(new TPaper(&box));
            auto *rod = put(new TGlass(&box));
            auto *burner = put(new TBunsen(&box));
            auto *watch = put(new TSmallClock(&box));
            rod->SetLeft(paper->Left() + DockOffset(1).X);
            rod->SetTop(paper->Top() + DockOffset(1).Y);
            paper->FSlots[0] = rod;
            rod->FPaper = paper;
            rod->FSlot = 1;
            burner->SetLeft(rod->Left() + BurnerOffset(burner->Height()).X);
            burner->SetTop(rod->Top() + BurnerOffset(burner->Height()).Y);
            rod->FBunsen = burner;
            burner->FRod = rod;
            burner->SetLit(true); // heats the rod
            watch->StartTimer();
            watch->FStart = Time();
            watch->FReady = false;
            watch->FRunning = true;
            rt.Backend.SleepUntil(5000 + c.run);
            rt.Backend.Now += c.behind; // no wake-up yet
            late = Timers::LateMs();
            // Behind by that, less the flame's next tick (up to 50 ms off).
            CHECK(late <= c.behind);
            CHECK(late >= c.behind - 50);
            Timers::TBackdateScope saving(late);
            text = SaveBench(box);
        }
        TScrollBox box;
        rt.Backend.Now = 100;
        rt.Backend.AskedWake = -1;
        {
            Timers::TBackdateScope taken(c.away + late);
            const TLoadResult loaded = LoadBench(box, text);
            REQUIRE_MESSAGE(loaded.Ok, loaded.Message);
        }
        CHECK(Timers::NowMs() == 100);
        // Asked to be woken at once, to make up what was due meanwhile (a
        // time before the clock's 0 is asked as 0, never as "none").
        if (c.away + late >= 1000)
            CHECK(rt.Backend.AskedWake == 0);
        rt.Backend.SleepUntil(100);
        TRod *rod = nullptr;
        TBunsen *burner = nullptr;
        TSmallClock *watch = nullptr;
        for (TGraphicControl *item : box.ZOrder()) {
            rod = rod ? rod : dynamic_cast<TRod *>(item);
            burner = burner ? burner : dynamic_cast<TBunsen *>(item);
            watch = watch ? watch : dynamic_cast<TSmallClock *>(item);
        }
        REQUIRE(rod);
        REQUIRE(burner);
        REQUIRE(watch);
        CHECK(rod->FFront == c.front);
        CHECK(burner->FFrame == c.frame);
        CHECK(FormatMinutesSeconds(watch->FElapsed) == c.watch);
        CHECK(Timers::LateMs() == 0);
    }
}

TEST_CASE("a timer of 0 ms ticks once a millisecond and lets time go on")
{
    RealTime rt;
    int ticks = 0;
    {
        TTimer every(0, [&] { ++ticks; });
        rt.Backend.Now = 10;
        Timers::Wake();
        CHECK(ticks == 11); // at 0, 1, ... 10
        Timers::UseVirtualTime(true);
        TTimer virtualEvery(0, [&] { ++ticks; });
        ticks = 0;
        Timers::Advance(10);
        CHECK(ticks == 11);
    }
    Timers::UseVirtualTime(false);
}
