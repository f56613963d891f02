// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound.h"

#include "backend.h"

namespace kalorix {

namespace {

// The state every function here shares. Playing, Current and Loop hold what was asked for, not
// what is heard: while Silenced is set they change without a sound being started.
struct Channel {
    std::function<void(const std::string &)> Recorder;
    std::string Current;
    bool Playing = false;
    bool Loop = false;
    bool Silenced = false;
};

void Stop(Channel &ch)
{
    if (ch.Recorder)
        ch.Recorder("stop");
    else
        Backend().StopSound();
}

void Start(Channel &ch)
{
    if (ch.Recorder)
        ch.Recorder("play " + ch.Current + (ch.Loop ? " loop" : ""));
    else
        Backend().PlaySound(ch.Current, ch.Loop);
}

Channel &TheChannel()
{
    static Channel channel;
    return channel;
}

} // namespace

bool PlaySound(const std::string &fileName, unsigned flags)
{
    Channel &ch = TheChannel();
    // Only this bit counts: SND_ASYNC alone gives 0x0001 & 0x0008 = 0, so the sound plays once.
    const bool loop = flags & SND_LOOP;
    if (ch.Silenced) {
        // Nothing reaches the speakers; what was asked for is kept for later.
        ch.Playing = !fileName.empty();
        ch.Current = fileName;
        ch.Loop = loop;
        return ch.Playing;
    }
    // A recorder gets one entry per call, "play burn.wav loop" with no "stop" before it, where the
    // backend gets a stop and then a play.
    if (ch.Recorder)
        ch.Recorder(fileName.empty() ? "stop" : "play " + fileName + (loop ? " loop" : ""));
    else
        Backend().StopSound();
    ch.Playing = false;
    ch.Current.clear();
    if (fileName.empty())
        return false;

    ch.Current = fileName;
    ch.Playing = true;
    ch.Loop = loop;
    if (!ch.Recorder)
        Backend().PlaySound(fileName, loop); // from the beginning: it was stopped above
    return true;
}

namespace Sound {

bool Playing()
{
    return TheChannel().Playing;
}

std::string Current()
{
    return TheChannel().Current;
}

void SetSilenced(bool on)
{
    Channel &ch = TheChannel();
    // Without this, a repeated false would restart a running loop or forget a sound played once.
    if (ch.Silenced == on)
        return;
    ch.Silenced = on;
    if (!ch.Playing)
        return;
    // Stopping leaves Current and Loop alone, since Start needs them later.
    if (on)
        Stop(ch);
    else if (ch.Loop)
        Start(ch);
    else {
        ch.Playing = false; // a sound played once is over by now
        ch.Current.clear();
    }
}

bool Silenced()
{
    return TheChannel().Silenced;
}

void RecordForTesting(std::function<void(const std::string &)> sink)
{
    // Only the sink changes; Playing, Current and Silenced carry over.
    TheChannel().Recorder = std::move(sink);
}

} // namespace Sound
} // namespace kalorix
