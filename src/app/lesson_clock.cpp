// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson_clock.h"

#include "platform/backend.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include <algorithm>
#include <map>

namespace kalorix::LessonClock {

namespace {

// Made at the first call, so a listener can be added whatever the order in which the program's
// static objects are set up.
std::map<int, std::function<void()>> &Listeners()
{
    static std::map<int, std::function<void()>> listeners;
    return listeners;
}

void Tell()
{
    // Copies: a listener may remove itself or another.
    const auto listeners = Listeners();
    // The map is sorted by id and ids only rise, so listeners are called in the order they were
    // added.
    for (const auto &[id, listener] : listeners)
        if (listener)
            listener();
}

} // namespace

bool IsSpeed(int speed)
{
    return std::find(Speeds.begin(), Speeds.end(), speed) != Speeds.end();
}

int Speed()
{
    return Timers::Speed();
}

bool Paused()
{
    return Timers::Paused();
}

void Set(int speed, bool paused)
{
    // A speed not in the list, such as 7, becomes ×1 before the comparison below, which then
    // judges the speed really set.
    if (!IsSpeed(speed))
        speed = Speeds.front();
    if (speed == Speed() && paused == Paused())
        return;
    TEventScope scope;
    // The timers change before the listeners are told, since those read the new values back
    // through Speed() and Paused().
    Timers::SetClock(speed, paused);
    Sound::SetSilenced(paused);
    Tell();
}

void TogglePause()
{
    Set(Speed(), !Paused());
}

void Step()
{
    TEventScope scope;
    // On a bench already paused this changes nothing, so repeated steps do not call the listeners.
    Set(Speed(), true);
    Timers::Step(StepMs);
}

void Faster()
{
    const auto it = std::find(Speeds.begin(), Speeds.end(), Speed());
    // From 5 this gives 10, from 50 it gives 1. The test for end() must come first, as it + 1 may
    // not be formed from there.
    Set(it == Speeds.end() || it + 1 == Speeds.end() ? Speeds.front() : *(it + 1), Paused());
}

void Slower()
{
    const auto it = std::find(Speeds.begin(), Speeds.end(), Speed());
    Set(it == Speeds.end() || it == Speeds.begin() ? Speeds.front() : *(it - 1), Paused());
}

std::string SpeedText(int speed)
{
    return "\u00d7" + std::to_string(speed);
}

bool Key(const std::string &text)
{
    if (text == "p" || text == "P" || text == "\u03c0" || text == "\u03a0") {
        TogglePause();
    } else if (text == ".") {
        Step();
    } else if (text == "+" || text == "=") {
        // The top speed stays the top by the keys: a class is not sent back
        // to ×1 by a key held down.
        if (Speed() != Speeds.back())
            Faster();
    } else if (text == "-") {
        Slower();
    } else {
        return false;
    }
    // Also reached by "+" at the top speed, where nothing changes: the key still counts as one of
    // the clock's.
    return true;
}

int AddListener(std::function<void()> listener)
{
    // Ids start at 1 and are not reused, so a form's initial 0 matches no listener.
    static int next = 0;
    Listeners()[++next] = std::move(listener);
    return next;
}

void RemoveListener(int id)
{
    Listeners().erase(id);
}

} // namespace kalorix::LessonClock
