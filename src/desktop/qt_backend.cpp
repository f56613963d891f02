// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_backend.h"

#include "desktop/sound/audio.h"
#include "platform/dragdrop.h"
#include "platform/timer.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QTimerEvent>
#include <QWidget>
#include <cmath>

namespace kalorix::qt {

namespace {

QFont ToQFont(const TFont &f)
{
    QFont font(QString::fromStdString(f.Name));
    // A point size at 96 dots per inch, as the pictures are drawn at that scale.
    font.setPixelSize(static_cast<int>(std::lround(f.Size * 96.0 / 72.0)));
    font.setBold(f.Bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

QtBackend::QtBackend()
{
    FClock.start();
    qApp->installEventFilter(this);
}

QtBackend::~QtBackend()
{
    qApp->removeEventFilter(this);
}

std::int64_t QtBackend::NowMs()
{
    return FClock.elapsed();
}

double InputTimeMs(quint64 stamp)
{
    // X11 and Wayland stamp input with the monotonic clock's milliseconds,
    // cut to 32 bits, which is the clock QElapsedTimer reads here. A stamp
    // ahead of the clock, or older than any lateness worth making up (Qt's
    // synthetic events count from zero), is on some other clock.
    constexpr quint32 MaxLagMs = 60000;
    QElapsedTimer monotonic;
    monotonic.start();
    if (monotonic.clockType() != QElapsedTimer::MonotonicClock)
        return -1;
    const quint32 lag = quint32(monotonic.msecsSinceReference()) - quint32(stamp);
    if (lag > MaxLagMs)
        return -1;
    return double(Backend().NowMs() - std::int64_t(lag));
}

void QtBackend::WakeAt(std::int64_t ms)
{
    if (ms < 0) {
        FWake.stop(); // at rest the program sleeps
        return;
    }
    FWake.start(static_cast<int>(std::max<std::int64_t>(0, ms - FClock.elapsed())), Qt::PreciseTimer, this);
}

void QtBackend::timerEvent(QTimerEvent *e)
{
    if (e->timerId() != FWake.timerId())
        return;
    FWake.stop();
    Timers::Wake();
}

QImage ReadPng(const QString &path)
{
    // The format fixed: probing the content loads every image plugin Qt
    // has, with their libraries, before the first picture at start-up.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

bool QtBackend::LoadPicture(const std::string &upperName, TImage &out)
{
    QImage img = ReadPng(QStringLiteral(":/pictures/%1.png").arg(QString::fromStdString(upperName)));
    if (img.isNull())
        return false;
    img = img.convertToFormat(QImage::Format_RGB32);
    out.Reset(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            out.SetPixel(x, y, line[x] | 0xFF000000u);
    }
    return true;
}

TTextImage QtBackend::RenderText(const TFont &font, const std::string &utf8)
{
    const QString text = QString::fromStdString(utf8);
    const QFont f = ToQFont(font);
    const QFontMetrics fm(f);
    TTextImage t;
    t.Width = fm.horizontalAdvance(text);
    t.Height = fm.height();
    if (t.Width <= 0 || t.Height <= 0)
        return t;
    QImage img(t.Width, t.Height, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPoint(0, fm.ascent()), text);
    }
    t.Ink.resize(static_cast<std::size_t>(t.Width) * t.Height);
    for (int y = 0; y < t.Height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < t.Width; ++x)
            t.Ink[static_cast<std::size_t>(y) * t.Width + x] = (line[x] & 0x00FFFFFFu) != 0x00FFFFFFu;
    }
    return t;
}

void QtBackend::ShowMessage(const std::string &utf8)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), QString::fromStdString(utf8),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void QtBackend::PlaySound(const std::string &name, bool loop)
{
    desktop::AudioPlay(name, loop);
}

void QtBackend::StopSound()
{
    desktop::AudioStop();
}

void QtBackend::SetDragCursor(TCursor c)
{
    if (c == crDefault) {
        if (FCursorSet) {
            QGuiApplication::restoreOverrideCursor();
            FCursorSet = false;
        }
        return;
    }
    const QCursor cursor(c == crDrag ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    if (FCursorSet) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        FCursorSet = true;
    }
}

bool QtBackend::eventFilter(QObject *watched, QEvent *event)
{
    // Escape, or the pointer taken away, cancels a drag going on.
    if (DragManager::Instance().Source()) {
        bool cancel = false;
        switch (event->type()) {
        case QEvent::KeyPress:
            // A drag by the keys is the workbench's own to put back.
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !DragManager::Instance().ByKeys()) {
                TEventScope scope;
                DragManager::Instance().Cancel();
                return true;
            }
            break;
        case QEvent::ApplicationDeactivate:
        case QEvent::UngrabMouse:
            cancel = true;
            break;
        case QEvent::WindowDeactivate:
            cancel = watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow();
            break;
        default:
            break;
        }
        if (cancel) {
            TEventScope scope;
            DragManager::Instance().Cancel();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kalorix::qt
