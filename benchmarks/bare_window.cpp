// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up: a bare Qt window of the program's size with a
// white child filling it, built with the same Qt and the same flags, and
// timed by the same first-frame hook.
#include "first_frame.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    kalorix::bench::FirstFrameWidget() = [](const QWidget *w) { return w->objectName() == QLatin1String("white"); };
    QApplication app(argc, argv);
    QWidget window;
    window.resize(576, 343);
    auto *white = new QWidget(&window);
    white->setObjectName(QStringLiteral("white"));
    QPalette pal = white->palette();
    pal.setColor(QPalette::Window, Qt::white);
    white->setPalette(pal);
    white->setAutoFillBackground(true);
    white->setGeometry(36, 0, 540, 343);
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - QPoint(window.width() / 2, window.height() / 2));
    window.show();
    return app.exec();
}
