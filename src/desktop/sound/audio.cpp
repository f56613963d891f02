// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The front of the sound channel: turns calls into requests for the audio
// thread, which loads the engine module (the sound server's client library and
// the wave reader, with their dozen libraries) at the first sound. Loading them
// at start would cost every start-up about 6 ms and 1.5 MB; loading them on the
// caller's thread would hold up the first lighting while they are read from disk.
#include "audio.h"

#include "audio_mailbox.h"

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#ifndef KALORIX_AUDIO_RELDIR
#define KALORIX_AUDIO_RELDIR "../lib/kalorix"
#endif

namespace kalorix::desktop {

namespace {

using audio::Mailbox;
using audio::Request;

std::string ProgramDir()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string exe(buf, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

// Beside the program (as built), one folder up (the tests and the
// benchmarks), or where it is installed.
KalorixAudioRun LoadEngine()
{
    const std::string here = ProgramDir();
    for (const std::string &dir : {here, here + "/..", here + "/" KALORIX_AUDIO_RELDIR}) {
        const std::string file = dir + "/libkalorix_audio_engine.so";
        if (access(file.c_str(), R_OK) != 0)
            continue;
        if (void *lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) { // stays loaded
            if (auto run = reinterpret_cast<KalorixAudioRun>(dlsym(lib, KALORIX_AUDIO_RUN)))
                return run;
        }
    }
    return nullptr;
}

// Set when the front has ended at exit: a sound asked for after that (by
// whatever a later part of the exit destroys) is silence, not a crash.
bool Gone = false;

class Front {
public:
    // Ends the audio thread; false if it has not ended within a second, and
    // is left to the end of the process. It only ever waits in poll, which
    // the request wakes.
    bool Close()
    {
        if (!FWorker.joinable())
            return true;
        FBox.Post({Request::Quit, {}, false});
        std::unique_lock<std::mutex> hold(FLock);
        if (!FDone.wait_for(hold, std::chrono::seconds(1), [this] { return FFinished; })) {
            FWorker.detach();
            return false;
        }
        hold.unlock();
        FWorker.join();
        return true;
    }

    void Post(Request r)
    {
        std::call_once(FStarted, [this] { FWorker = std::thread([this] { Work(); }); });
        FBox.Post(std::move(r));
    }

private:
    void Work()
    {
        pthread_setname_np(pthread_self(), "kalorix-audio"); // as tools and tests see it
        if (KalorixAudioRun run = LoadEngine()) {
            run(&FBox);
        } else {
            // No engine, no sound: wait for the end only.
            for (;;) {
                pollfd p{FBox.Fd(), POLLIN, 0};
                if (poll(&p, 1, -1) < 0 && errno != EINTR)
                    break;
                if (FBox.Take().What == Request::Quit)
                    break;
            }
        }
        std::lock_guard<std::mutex> hold(FLock);
        FFinished = true;
        FDone.notify_all();
    }

    Mailbox FBox;
    std::once_flag FStarted;
    std::thread FWorker; // started at the first request
    std::mutex FLock;
    std::condition_variable FDone;
    bool FFinished = false;
};

// The front lives until the exit; a thread that would not end keeps it.
struct Closer {
    Front *F;
    ~Closer()
    {
        Gone = true;
        if (F->Close())
            delete F;
    }
};

Front *TheFront()
{
    if (Gone)
        return nullptr;
    static Closer closer{new Front};
    return closer.F;
}

} // namespace

void AudioPlay(const std::string &path, bool loop)
{
    if (path.empty())
        return AudioStop();
    std::string absolute = path;
    if (path.front() != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return AudioStop();
        absolute = std::string(cwd) + "/" + path;
    }
    if (Front *front = TheFront())
        front->Post({Request::Play, std::move(absolute), loop});
}

void AudioStop()
{
    if (Front *front = TheFront())
        front->Post({Request::Stop, {}, false});
}

} // namespace kalorix::desktop
