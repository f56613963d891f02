// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up timing for the benchmark programs only: when a chosen widget has
// been painted for the first time and the frame has gone to the screen, print
// the milliseconds since KALORIX_BENCH_T0 (nanoseconds since the epoch, taken
// by the harness just before it started the process) and quit.
//
// The hook installs itself when the application object is constructed, so
// the program's own main() runs unchanged.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace kalorix::bench {

// Decides which widget's first paint is the first frame; set by the program
// before the application object exists.
inline std::function<bool(const QWidget *)> &FirstFrameWidget()
{
    static std::function<bool(const QWidget *)> pick;
    return pick;
}

class FirstFrameWatch final : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!FDone && e->type() == QEvent::Paint && o->isWidgetType() && FirstFrameWidget()
            && FirstFrameWidget()(static_cast<QWidget *>(o))) {
            FDone = true;
            // The rest of the window is painted and flushed in this same pass;
            // report once control is back in the event loop.
            QTimer::singleShot(0, qApp, [] {
                const char *t0 = std::getenv("KALORIX_BENCH_T0");
                const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count();
                if (t0)
                    std::printf("first frame %.2f ms\n", (now - std::atoll(t0)) / 1e6);
                std::fflush(stdout);
                // Where the memory goes, for looking into it: a copy of the mappings.
                if (const char *copy = std::getenv("KALORIX_BENCH_SMAPS")) {
                    QFile in(QStringLiteral("/proc/self/smaps"));
                    QFile out(QString::fromLocal8Bit(copy));
                    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                        out.write(in.readAll());
                }
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool FDone = false;
};

} // namespace kalorix::bench

static void InstallFirstFrameWatch()
{
    qApp->installEventFilter(new kalorix::bench::FirstFrameWatch);
}
Q_COREAPP_STARTUP_FUNCTION(InstallFirstFrameWatch)
