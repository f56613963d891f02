// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound.h"

#include "backend.h"

namespace kalorix {

namespace {

struct Channel {
    std::function<void(const std::string &)> Recorder;
    std::string Current;
    bool Playing = false;
};

Channel &TheChannel()
{
    static Channel channel;
    return channel;
}

} // namespace

bool PlaySound(const std::string &fileName, unsigned flags)
{
    Channel &ch = TheChannel();
    const bool loop = flags & SND_LOOP;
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

void RecordForTesting(std::function<void(const std::string &)> sink)
{
    TheChannel().Recorder = std::move(sink);
}

} // namespace Sound
} // namespace kalorix
