// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop sound channel on its own, driven from the command line, for
// measuring it under each condition of the sound server and of the file
// (benchmarks/sound_faults.sh):
//
//   sound_probe play FILE | once FILE | stop | wait SECONDS | cpu SECONDS | mem
//
// play/once/stop print how long the call took; cpu waits and prints the
// process's CPU share over that time and its wake-ups a second; mem prints
// the resident and peak memory.
#include "desktop/sound/audio.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long Wakeups()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

std::string Status(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return line.substr(std::strlen(key));
    return "?";
}

template <typename F> void Timed(const char *what, F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %.0f us\n", what, us);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string cmd = argv[i];
        const char *arg = i + 1 < argc ? argv[i + 1] : "";
        if (cmd == "play" || cmd == "once") {
            Timed(cmd.c_str(), [&] { kalorix::desktop::AudioPlay(arg, cmd == "play"); });
            ++i;
        } else if (cmd == "stop") {
            Timed("stop", [] { kalorix::desktop::AudioStop(); });
        } else if (cmd == "wait") {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(arg)));
            ++i;
        } else if (cmd == "cpu") {
            const double s = std::atof(arg), c0 = CpuSeconds();
            const long w0 = Wakeups();
            std::this_thread::sleep_for(std::chrono::duration<double>(s));
            std::printf("cpu: %.3f %% of one core over %.0f s, %.1f wake-ups a second\n", 100 * (CpuSeconds() - c0) / s, s,
                        (Wakeups() - w0) / s);
            std::fflush(stdout);
            ++i;
        } else if (cmd == "mem") {
            std::printf("mem: resident%s, peak%s\n", Status("VmRSS:").c_str(), Status("VmHWM:").c_str());
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "unknown command %s\n", cmd.c_str());
            return 2;
        }
    }
    Timed("exit", [] {}); // the channel's own ending follows, at exit
    return 0;
}
