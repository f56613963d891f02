// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one sound channel: a wave file played asynchronously, in a
// loop if asked, until the next sound or a stop. A file that is missing or
// unplayable, or a machine without sound, plays nothing.

#include <functional>
#include <string>

namespace kalorix {

constexpr unsigned SND_SYNC = 0x0000;
constexpr unsigned SND_ASYNC = 0x0001;
constexpr unsigned SND_LOOP = 0x0008;

// An empty name stops whatever plays. Returns whether a sound was asked for.
bool PlaySound(const std::string &fileName, unsigned flags);

namespace Sound {
// Whether the channel is playing a sound that was asked for.
bool Playing();
std::string Current();
// While silenced (the bench paused) the channel keeps what was asked for and
// plays nothing; let speak again, a looping sound asked for meanwhile
// starts anew from its beginning.
void SetSilenced(bool on);
bool Silenced();
// Test seam: calls are recorded here ("play burn.wav loop", "stop") instead of
// reaching the audio system (empty: played).
void RecordForTesting(std::function<void(const std::string &)> sink);
} // namespace Sound

} // namespace kalorix
