// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the caller's thread leaves requests for the audio thread: only the
// latest counts (a new sound replaces the old one, a stop cancels a sound not
// yet started), and an eventfd becomes readable when one is waiting, for the
// audio thread's poll. Shared by the front (audio.cpp) and the engine module,
// built in one build.

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kalorix::desktop::audio {

struct Request {
    enum Kind { None, Play, Stop, Quit } What = None;
    std::string Path; // absolute, for Play
    bool Loop = false;
};

class Mailbox {
public:
    Mailbox() : FWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Mailbox()
    {
        if (FWake >= 0)
            close(FWake);
    }
    Mailbox(const Mailbox &) = delete;
    Mailbox &operator=(const Mailbox &) = delete;

    // Any thread. Never waits for the audio thread: the lock only guards the
    // swap of a request, and writing an eventfd does not block.
    void Post(Request r)
    {
        {
            std::lock_guard<std::mutex> hold(FLock);
            if (FPending.What != Request::Quit)
                FPending = std::move(r);
        }
        const std::uint64_t one = 1;
        ssize_t n;
        do
            n = write(FWake, &one, sizeof one);
        while (n < 0 && errno == EINTR);
    }

    // The audio thread: the waiting request (None if there is none).
    Request Take()
    {
        std::uint64_t count;
        while (read(FWake, &count, sizeof count) < 0 && errno == EINTR) {
        }
        std::lock_guard<std::mutex> hold(FLock);
        Request r = std::move(FPending);
        if (r.What != Request::Quit)
            FPending = Request{};
        return r;
    }

    int Fd() const { return FWake; }

private:
    std::mutex FLock;
    Request FPending;
    int FWake;
};

} // namespace kalorix::desktop::audio

// The engine module's entry: serves the mailbox until a Quit request.
using KalorixAudioRun = void (*)(kalorix::desktop::audio::Mailbox *);
#define KALORIX_AUDIO_RUN "kalorix_audio_run"
