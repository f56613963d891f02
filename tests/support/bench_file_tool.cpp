// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A bench file through the desktop program, without its window: the
// desktop's own backend (its pictures and letters) on Qt's offscreen
// platform reads the file into a fresh bench with LoadBench and writes
// SaveBench of that bench to the second file. Exit status 0 when the bench
// was taken, 1 with the refusal's message on stderr, 2 for a file that
// cannot be read or written. The page's tests hand it a page's download and
// upload what it wrote: a bench goes from the page to the desktop and back.
//
//   bench_file_tool IN.kalorix OUT.kalorix [PICTURE.png ZOOM]
//
// With a picture's file, the bench's picture at that zoom is written there
// too, as the desktop's «Εικόνα πάγκου…» writes it.
//
// The timers run on virtual time that does not move, so that a running
// bench is written with every timer's next tick and every stopwatch's start
// exactly as read; the sound is recorded, not played.

#include "app/bench_document.h"
#include "app/bench_picture.h"
#include "desktop/picture_command.h"
#include "desktop/qt_backend.h"
#include "platform/dialogs.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include <QApplication>
#include <QImageWriter>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

using namespace kalorix;

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: bench_file_tool IN.kalorix OUT.kalorix [PICTURE.png ZOOM]\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qt::QtBackend backend;
    SetBackend(&backend);
    Timers::UseVirtualTime(true);
    Sound::RecordForTesting([](const std::string &) {});
    RecordMessagesForTesting([](const std::string &text) { std::cerr << text << '\n'; });

    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << '\n';
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    int status = 0;
    {
        TScrollBox box;
        const TLoadResult loaded = LoadBench(box, text.str());
        if (!loaded) {
            std::cerr << loaded.Message << '\n';
            status = 1;
        } else {
            std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
            out << SaveBench(box);
            out.close();
            if (!out) {
                std::cerr << "cannot write " << argv[2] << '\n';
                status = 2;
            }
            if (argc == 5) {
                QImageWriter png(QString::fromLocal8Bit(argv[3]), "png");
                if (!png.write(qt::ToQImage(BenchPicture::Make(box, std::atoi(argv[4]))))) {
                    std::cerr << "cannot write " << argv[3] << '\n';
                    status = 2;
                }
            }
        }
    }
    return status;
}
