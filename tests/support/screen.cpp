// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <cmath>

namespace kalorix::test {

// Expected pictures are built here from the program's resources and compared with shown ones.
// StopwatchLook cuts its frame from the strip with StripFrame and paints the display on that copy,
// and Differences puts mismatches into words. A missing picture ends the test program.
QImage PictureFile(const QString &upperName)
{
    const QImage img(QStringLiteral(":/pictures/%1.png").arg(upperName));
    if (img.isNull())
        qFatal("no picture %s", qPrintable(upperName));
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage StripFrame(const QImage &strip, int frames, int k)
{
    const int w = strip.width() / frames;
    // Frames count from 1: in a strip 120 wide with 3 frames, frame 2 starts at column 40.
    return strip.copy(w * (k - 1), 0, w, strip.height());
}

QString MinutesSeconds(double days)
{
    // Rounding to milliseconds first keeps 75 s, stored as a fraction of a day, from being cut to
    // 74.
    const long long ms = std::llround(days * 86400000.0);
    const long long seconds = ms / 1000;
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QImage StopwatchLook(int frame, const QString &text)
{
    QImage look = StripFrame(PictureFile(QStringLiteral("SMALLCLOCK")), 3, frame);
    QPainter p(&look);
    // The rectangle: one black pixel of edge, Right and Bottom left out.
    const QRect display(QPoint(7, 10), QPoint(31, 22));
    p.fillRect(display, Qt::black);
    p.fillRect(display.adjusted(1, 1, -1, -1), Qt::cyan);
    // The text on its own background: 8 points at 96 dots per inch are
    // 11 pixels, drawn without smoothing.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(font);
    // This cell starts on the display's corner and covers part of the black edge, so it must be
    // painted after it.
    p.fillRect(QRect(7, 10, fm.horizontalAdvance(text), fm.height()), Qt::cyan);
    p.setFont(font);
    p.setPen(Qt::black);
    // drawText takes the baseline, hence the added ascent.
    p.drawText(QPoint(7, 10 + fm.ascent()), text);
    return look;
}

QString Differences(const QImage &shown, const QImage &expected, int atMost)
{
    if (shown.size() != expected.size())
        return QStringLiteral("size %1x%2 instead of %3x%4")
            .arg(shown.width()).arg(shown.height()).arg(expected.width()).arg(expected.height());
    QStringList found;
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // The mask drops alpha, so only colour counts.
            const QRgb s = shown.pixel(x, y) & 0xFFFFFFu, e = expected.pixel(x, y) & 0xFFFFFFu;
            if (s == e)
                continue;
            // Counting goes on past atMost so that the total is right.
            if (++count <= atMost)
                found << QStringLiteral("(%1,%2) %3 instead of %4")
                             .arg(x).arg(y).arg(s, 6, 16, QLatin1Char('0')).arg(e, 6, 16, QLatin1Char('0'));
        }
    if (count > atMost)
        found << QStringLiteral("... %1 pixels in all").arg(count);
    return found.join(QStringLiteral("; "));
}

} // namespace kalorix::test
