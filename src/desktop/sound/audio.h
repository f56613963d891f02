// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one sound channel on the desktop, free of any toolkit.
//
// Both calls only leave a request for the audio thread and return at once:
// nothing that talks to the sound server, nor the reading of the file, ever
// runs on the caller's thread, so a sound server that is missing, stalled or
// never answers cannot hold up the program. What cannot be played is silence.

#include <string>

namespace kalorix::desktop {

// Plays the wave file at `path` from its beginning, in a loop if asked, in
// place of whatever plays. A relative path is taken from the working
// directory as it is at this call; the file is opened anew at every call.
// An empty path stops.
void AudioPlay(const std::string &path, bool loop);

// Stops whatever plays; what the server still holds of it is dropped.
void AudioStop();

} // namespace kalorix::desktop
