/*
 * Sets up the Qt application, centres the main window on the screen's available area and runs the
 * event loop, whose result becomes the exit code.
 */
#include "app/kalorixform.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char *argv[])
{
    // Pictures are pixel art: scale them by whole steps so they stay crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // Qt takes the rounding policy only before the application object exists.
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Θερμική αγωγιμότητα"));
    QApplication::setApplicationName(QStringLiteral("kalorix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/APP.png")));

    // Declared after app, so it is destroyed first, while Qt is still alive.
    kalorix::TKalorixForm form;
    const QRect screen = form.screen()->availableGeometry();
    const QRect frame = form.frameGeometry();
    form.move(screen.center() - QPoint(frame.width() / 2, frame.height() / 2));
    form.show();
    return app.exec();
}
