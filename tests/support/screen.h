// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window ought to show, drawn here in the tests' own words from the
// pictures' files and the drawing rules, to hold against what it does show.

#include <QImage>
#include <QString>

namespace kalorix::test {

// A picture of the program as its file holds it ("SMALLCLOCK", "BUNSEN", ...).
QImage PictureFile(const QString &upperName);
// Frame k (from 1) of a strip of `frames` equal frames side by side.
QImage StripFrame(const QImage &strip, int frames, int k);

// Minutes and seconds of an elapsed time given in days, hours left out:
// "01:15" for 75 s.
QString MinutesSeconds(double days);

// A stopwatch as it shows itself: frame `frame` of its picture with the
// display written anew: a black-edged aqua rectangle (7, 10)-(32, 23), then
// `text` in bold 8-point Arial whose cell begins at (7, 10), black on aqua.
QImage StopwatchLook(int frame, const QString &text);

// Pixels where two pictures of the same size differ, listed for a message
// ("(x,y) aabbcc instead of ddeeff", at most a few).
QString Differences(const QImage &shown, const QImage &expected, int atMost = 6);

} // namespace kalorix::test
