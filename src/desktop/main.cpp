// The program on Qt: the application, the backend, and the main window, with
// the bench of a file named on the command line.
#include "app/kalorixform.h"
#include "desktop/bench_files.h"
#include "desktop/form_window.h"
#include "desktop/qt_backend.h"
#include "desktop/settings.h"
#include "platform/i18n.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Pictures are pixel art: scale them by whole steps so they stay crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kalorix"));
    // The language last chosen on this computer; the first time, the
    // desktop's locale's, where the program has it.
    kalorix::qt::DesktopSettings settings;
    kalorix::SetLanguage(kalorix::qt::StartLanguage(settings, kalorix::EnvironmentLanguages()));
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
    window.Files().OpenArguments(QCoreApplication::arguments());
    // Message boxes take the program's icon; it need not be read before the
    // main window is shown.
    QTimer::singleShot(0, &app, [] { QApplication::setWindowIcon(QPixmap::fromImage(kalorix::qt::ReadPng(QStringLiteral(":/icons/APP.png")))); });
    return app.exec();
}
