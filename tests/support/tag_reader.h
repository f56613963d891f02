// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the word on a material label (43 x 25) from its pixels, against the
// tags' pixel font as the tests know it: the Greek letters of the pictures
// and the Latin ones of the other languages' tags.

#include <QImage>
#include <QString>

namespace kalorix::test {

// The word as shown, in Greek or Latin letters (some look the same); "?" for
// a letter of no known shape.
QString ReadTag(const QImage &tag, bool latin = false);

} // namespace kalorix::test
