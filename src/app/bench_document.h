// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bench as a document: every item in stacking order with its place, home
// place, state and links, as one small JSON text that a later run (on any
// target) reads back into the same bench: the same pixels, the same sound,
// and from then on the same heat-model figures, bit for bit. The format is
// described in docs/BENCH_FORMAT.md.
//
// Reading checks the whole text into a TBenchDocument first; the bench is
// touched only once all of it is valid, so a refused text changes nothing.

#include "apparatus/extended.h"
#include "apparatus/heat_model.h"
#include "apparatus/rules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalorix {

class TScrollBox;

namespace BenchFormat {
// The format this program writes; it reads this one and every older one.
// 2: the lesson's clock (speed, paused) beside the items.
constexpr int Version = 2;
// What a text identifies itself with, to tell it from any other JSON.
constexpr const char *Name = "kalorix-bench";
// A bench of the most items allowed, rods all, is about 2 MiB.
constexpr std::size_t MaxBytes = 4 * 1024 * 1024;
// Far more than a room's worth of set-ups (a dozen papers, each with six
// rods and burners, is under a hundred items).
constexpr std::size_t MaxItems = 500;
// The document nests four deep (bench, items, item, a rod's temperatures).
constexpr int MaxDepth = 4;
// Places, on either axis, in pixels from the workbench's corner: many
// screens' worth, where a user's moves take items.
constexpr int MaxPlace = 16384;
// Hottest row allowed: 2^68 (2.95 x 10^20) degrees. There the 64-bit
// significand's last place (32 degrees) is more than twice the largest
// heating step (glass, 10), so a tick adds nothing: no rod, heated for any
// time, passes it.
constexpr int MaxTemperatureLog2 = 68;
// A stopwatch's readings, in days (ten years). A watch left running longer
// is saved at this reading, so that its save still reads back.
constexpr double MaxDays = 3650;
// How far a burner under a rod may stand from the place the rod puts it
// (on either axis): a paper's move leaves it behind by the move's last
// step, a few pixels each time.
constexpr int MaxBurnerLag = 512;
// Texts taken from the document are shown in a message at most this long
// (in bytes, cut at a whole character).
constexpr std::size_t MaxShown = 32;
// A timer's next tick is at most one interval and one beat away.
constexpr std::int64_t MaxTickMs = 1000;
} // namespace BenchFormat

// One item as the document holds it. Links are indices into the document's
// items; -1 for none.
struct TSavedItem {
    enum class Kind { Bin, Paper, Rod, Burner, Stopwatch, Ruler, Label };
    enum class Watch { Ready, Running, Stopped };

    Kind Class = Kind::Bin;
    int Left = 0, Top = 0, HomeLeft = 0, HomeTop = 0;
    int Material = 0; // rods and labels: copper, iron, glass, aluminium, graphite, zinc

    // Rod.
    std::array<X87Image, RodHeat::Rows> Temps{};
    int Reach = 0, Front = 0;
    bool Heated = false;
    int Paper = -1, Slot = 0, Burner = -1;
    // Rod, burner, stopwatch: how far off the timer's next tick is; none
    // without a timer.
    std::optional<std::int64_t> Tick;

    // Paper: the marks, as the highest bar painted at each slot.
    std::array<int, SlotCount> Bars{};

    // Burner (Lit, Frame) and bin and burner (Shown: the frame shown over
    // what the item paints, 0 for none).
    bool Lit = false;
    int Frame = 1, Shown = 0;

    // Stopwatch: the display's time and the one saved at its stop (days);
    // while it runs, how long ago it was started (ms), which a later run's
    // clock starts it from.
    Watch State = Watch::Ready;
    double Elapsed = 0, Saved = 0;
    std::int64_t SinceStart = 0;
};

struct TBenchDocument {
    std::vector<TSavedItem> Items; // bottom first
    bool Sound = false;            // the burners' sound is playing
    // The lesson's clock: a version-1 document plays at ×1.
    int Speed = 1;
    bool Paused = false;
};

// Ok, or why not in the user's language.
struct TLoadResult {
    bool Ok = true;
    std::string Message;
    explicit operator bool() const { return Ok; }
};

// The bench as a document. Meant for a bench at rest: a move or drag going
// on, and its focus rectangle, are not part of it.
std::string SaveBench(const TScrollBox &box);
// The same in two steps: what the bench holds, then its text.
TBenchDocument DescribeForSaving(const TScrollBox &box);
std::string WriteBench(const TBenchDocument &doc);

// Checks a text through and through; fills `out` only when it is valid.
TLoadResult ReadBench(std::string_view text, TBenchDocument &out);

// The document's clock set as the lesson's (BuildBench does it first).
void ApplyClock(const TBenchDocument &doc);

// Replaces what the bench holds by the document's items. The bench's own
// bin (one is made if it has none) takes the saved bin's place and state;
// every other item it held is destroyed, as the broom does, sound first.
void BuildBench(TScrollBox &box, const TBenchDocument &doc);

// ReadBench, then BuildBench only if the text is valid: a refused text
// leaves the bench exactly as it was.
TLoadResult LoadBench(TScrollBox &box, std::string_view text);

} // namespace kalorix
