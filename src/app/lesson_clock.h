// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lesson's clock: the bench paused or playing, stepped a tenth of a
// second at a time, or run faster, the same for every backend. The bench's
// timers follow it (Timers::SetClock); here are the speeds a teacher can
// choose, the sound that is silent while the bench stands, the keys, the
// words, and who must hear of a change (the strip, the document).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace kalorix::LessonClock {

// A 1-2-5 series, as the time bases of a lab's instruments: each step at
// most two and a half times the last, and at the top the slowest rod to
// reach the paper's top (iron, over 70 minutes) does it in under two.
inline constexpr std::array<int, 6> Speeds{1, 2, 5, 10, 20, 50};
// What one step moves the bench's time on by: a heat tick.
constexpr std::int64_t StepMs = 100;

bool IsSpeed(int speed);
int Speed();
bool Paused();

// Sets the speed (one of Speeds) and whether the bench stands, from the
// moment the clock reads now; the burners' sound is silent while it
// stands. Every listener hears of a change.
void Set(int speed, bool paused);
void TogglePause();
// One tenth of a second of the bench's time, every tick due in it once, in
// order; a playing bench is paused first.
void Step();
// The next speed up, after the top ×1 again; and down, not below ×1.
void Faster();
void Slower();

// "×10": the speed as the strip and the announcements write it.
std::string SpeedText(int speed);

// A key typed with no Ctrl, Alt or Meta, by the text it types (UTF-8):
// P (Greek Π, the same key) pauses and plays, "." steps, "+" or "=" is
// faster, "-" slower. The same on the Greek and the English layout, and
// none of them a browser's own. Returns whether it was one of them.
bool Key(const std::string &text);

// Called after every change of the speed or the pause.
int AddListener(std::function<void()> listener);
void RemoveListener(int id);

} // namespace kalorix::LessonClock
