// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A backend on a clock the test sets, for the tests of the real clock: it
// keeps the wake-up the program asked for and wakes the program when the
// clock reaches it. Nothing is drawn, shown or played.

#include "platform/backend.h"
#include "platform/timer.h"

#include <cstdint>
#include <string>

namespace kalorix::test {

class ClockBackend final : public TBackend {
public:
    std::int64_t Now = 0;
    std::int64_t AskedWake = -1;

    std::int64_t NowMs() override { return Now; }
    void WakeAt(std::int64_t ms) override { AskedWake = ms; }
    bool LoadPicture(const std::string &, TImage &) override { return false; }
    TTextImage RenderText(const TFont &, const std::string &) override { return {}; }
    void ShowMessage(const std::string &) override {}
    void PlaySound(const std::string &, bool) override {}
    void StopSound() override {}
    void SetDragCursor(TCursor) override {}

    // The clock jumps to `at`; the backend wakes the program as often as it
    // asks to be woken at once. Returns the number of wake-ups.
    int SleepUntil(std::int64_t at)
    {
        Now = at;
        int wakes = 0;
        while (AskedWake >= 0 && AskedWake <= Now) {
            Timers::Wake();
            ++wakes;
        }
        return wakes;
    }
};

} // namespace kalorix::test
