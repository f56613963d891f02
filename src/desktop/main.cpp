// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program on Qt: the application, the backend, and the main window, with
// the bench of a file named on the command line.
#include "app/command_line.h"
#include "app/kalorixform.h"
#include "desktop/bench_files.h"
#include "desktop/form_window.h"
#include "desktop/qt_backend.h"
#include "desktop/settings.h"
#include "platform/i18n.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

struct Start {
    enum { Run, Help, Version, Wrong } What = Run;
    QString File;          // Run: the bench to open, if any
    std::string Complaint; // Wrong: what to tell the user
};

Start ReadCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // The texts are the program's own (command_line.h); Qt's built-in help
    // and version options would speak Qt's English.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({help, version});
    Start start;
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        start.What = Start::Wrong;
        start.Complaint = kalorix::CommandLine::UnknownOption(
            unknown.isEmpty() ? arguments.value(1).toStdString()
                              : (unknown.first().size() == 1 ? "-" : "--") + unknown.first().toStdString());
        return start;
    }
    if (parser.isSet(help))
        start.What = Start::Help;
    else if (parser.isSet(version))
        start.What = Start::Version;
    else if (parser.positionalArguments().size() > 1) {
        start.What = Start::Wrong;
        start.Complaint = kalorix::CommandLine::TooManyFiles();
    } else
        start.File = parser.positionalArguments().value(0);
    return start;
}

// --help and --version on the standard output, a wrong start on the standard
// error; the exit status as GNU programs give it.
int Answer(const Start &start)
{
    if (start.What == Start::Wrong) {
        std::fputs(start.Complaint.c_str(), stderr);
        return 2;
    }
    const std::string text = start.What == Start::Help ? kalorix::CommandLine::HelpText()
                                                       : kalorix::CommandLine::VersionText();
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

QStringList RawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // The language of the desktop's locale, where the program has it.
    kalorix::SetLanguage(kalorix::ChooseLanguage(kalorix::EnvironmentLanguages()));
    // --help and --version answer without a display. Anything else is judged
    // once Qt has taken its own options (-platform, -style, ...) off the line.
    const Start early = ReadCommandLine(RawArguments(argc, argv));
    if (early.What == Start::Help || early.What == Start::Version)
        return Answer(early);

    // Pictures are pixel art: scale them by whole steps so they stay crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kalorix"));
    // The language last chosen on this computer; the first time, the
    // desktop's locale's, where the program has it.
    kalorix::qt::DesktopSettings settings;
    kalorix::SetLanguage(kalorix::qt::StartLanguage(settings, kalorix::EnvironmentLanguages()));
    const Start start = ReadCommandLine(QCoreApplication::arguments());
    if (start.What != Start::Run)
        return Answer(start);
    QApplication::setApplicationDisplayName(QString::fromUtf8(kalorix::Tr(kalorix::TKalorixForm::Title)));

    kalorix::qt::QtBackend backend;
    kalorix::SetBackend(&backend);
    kalorix::TKalorixForm form;
    kalorix::qt::FormWindow window(form, &settings);
    const QRect screen = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    window.move(screen.center() - QPoint(frame.width() / 2, frame.height() / 2));
    window.show();
    // A bench named on the command line (or by the file manager, through the
    // desktop entry), shown from the start; a bad one is refused with its
    // message over the empty bench.
    if (!start.File.isEmpty())
        window.Files().OpenArguments({QCoreApplication::arguments().value(0), start.File});
    // Message boxes take the program's icon; it need not be read before the
    // main window is shown.
    QTimer::singleShot(0, &app, [] { QApplication::setWindowIcon(QPixmap::fromImage(kalorix::qt::ReadPng(QStringLiteral(":/icons/APP.png")))); });
    return app.exec();
}
