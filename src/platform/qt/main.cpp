// The program on Qt: the application, the backend, and the main window.
#include "app/kalorixform.h"
#include "platform/i18n.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    // Pictures are pixel art: scale them by whole steps so they stay crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    // The language of the desktop's locale, where the program has it.
    kalorix::SetLanguage(kalorix::ChooseLanguage(kalorix::EnvironmentLanguages()));
    QApplication::setApplicationDisplayName(QString::fromUtf8(kalorix::Tr(kalorix::TKalorixForm::Title)));
    QApplication::setApplicationName(QStringLiteral("kalorix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/APP.png")));

    kalorix::qt::QtBackend backend;
    kalorix::SetBackend(&backend);
    kalorix::TKalorixForm form;
    kalorix::qt::FormWindow window(form);
    const QRect screen = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    window.move(screen.center() - QPoint(frame.width() / 2, frame.height() / 2));
    window.show();
    return app.exec();
}
