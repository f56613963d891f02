// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tag_reader.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QSet>
#include <cstring>
#include <vector>

namespace kalorix::test {

namespace {

constexpr QRgb Black = 0xFF000000u;

// The tags' pixel font: each letter's rows, and its first row counted from
// the top of the small letters (negative: it rises above them). An accented
// vowel is its letter with a rising stroke of two pixels above it (below).
struct Glyph {
    const char *Letter;
    int Top;
    std::vector<const char *> Rows;
    bool Latin = false;
};
const Glyph Font[] = {
    {"α", 0, {".##.#", "#..##", "#...#", "#...#", "#..##", ".##.#"}},
    {"γ", 0, {"#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#..", ".#.#.", "..#.."}},
    {"δ", -3, {".###", "#...", ".#..", ".##.", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {"ε", 0, {".###", "#...", "###.", "#...", "#...", ".###"}},
    {"η", 0, {"#.#.", "##.#", "#..#", "#..#", "#..#", "#..#", "...#", "...#"}},
    {"ι", 0, {"#.", "#.", "#.", "#.", "#.", ".#"}},
    {"κ", 0, {"#..#", "#.#.", "##..", "#.#.", "#..#", "#..#"}},
    {"λ", -3, {"#....", ".#...", ".#...", "..#..", "..#..", ".#.#.", ".#.#.", "#...#", "#...#"}},
    {"ο", 0, {".##.", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {"ρ", 0, {".##.", "#..#", "#..#", "#..#", "###.", "#...", "#...", "#..."}},
    {"σ", 0, {".####", "#..#.", "#..#.", "#..#.", "#..#.", ".##.."}},
    {"ς", 0, {".###", "#...", "#...", "#...", ".##.", "...#", "..#."}},
    {"τ", 0, {"#####", "..#..", "..#..", "..#..", "..#..", "...##"}},
    {"υ", 0, {"#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {"φ", -1, {"..#..", ".###.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".###.", "..#..", "..#.."}},
    {"χ", 0, {"#...#", "#...#", ".#.#.", ".#.#.", "..#..", ".#.#.", ".#.#.", "#...#", "#...#"}},
    {"ψ", -1, {"..#..", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".###.", "..#..", "..#..", "..#.."}},
    // The Latin letters of the other languages' tags.
    {"a", 0, {".##.", "...#", ".###", "#..#", "#..#", ".###"}, true},
    {"c", 0, {".###", "#...", "#...", "#...", "#...", ".###"}, true},
    {"e", 0, {".##.", "#..#", "####", "#...", "#...", ".###"}, true},
    {"g", 0, {".###", "#..#", "#..#", "#..#", ".###", "...#", "...#", ".##."}, true},
    {"h", -3, {"#...", "#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#", "#..#"}, true},
    {"i", -2, {"#", ".", "#", "#", "#", "#", "#", "#"}, true},
    {"l", -3, {"#", "#", "#", "#", "#", "#", "#", "#", "#"}, true},
    {"m", 0, {"####.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}, true},
    {"n", 0, {"###.", "#..#", "#..#", "#..#", "#..#", "#..#"}, true},
    {"o", 0, {".##.", "#..#", "#..#", "#..#", "#..#", ".##."}, true},
    {"p", 0, {"###.", "#..#", "#..#", "#..#", "###.", "#...", "#...", "#..."}, true},
    {"r", 0, {"#.#", "##.", "#..", "#..", "#..", "#.."}, true},
    {"s", 0, {".###", "#...", ".##.", "...#", "...#", "###."}, true},
    {"t", -2, {"#..", "#..", "###", "#..", "#..", "#..", "#..", ".##"}, true},
    {"u", 0, {"#..#", "#..#", "#..#", "#..#", "#..#", ".###"}, true},
    {"z", 0, {"####", "...#", "..#.", ".#..", "#...", "####"}, true},
    {".", 5, {"#"}},
};
const std::pair<const char *, const char *> Accented[] = {{"ά", "α"}, {"ί", "ι"}, {"ό", "ο"}};

// The ink of a glyph placed with its first column at x and the top of the
// small letters at row `top`, as a set of points.
QSet<QPoint> Ink(const Glyph &g, bool accent, int x, int top)
{
    QSet<QPoint> ink;
    const int width = int(strlen(g.Rows.front()));
    for (size_t r = 0; r < g.Rows.size(); ++r)
        for (int c = 0; c < width; ++c)
            if (g.Rows[r][c] == '#')
                ink.insert(QPoint(x + c, top + g.Top + int(r)));
    if (accent) {
        const int middle = width > 2 ? width / 2 : 0;
        ink.insert(QPoint(x + middle, top - 2));
        ink.insert(QPoint(x + middle + 1, top - 3));
    }
    return ink;
}

// Reads the word on a tag as shown (43 x 25): its black inside the frame,
// split into letters at blank columns, each read against the font at one
// height for the whole word. "?" stands for a letter of no font's shape.
} // namespace

QString ReadTag(const QImage &tag, bool latin)
{
    QSet<QPoint> ink;
    for (int y = 1; y < tag.height() - 1; ++y)
        for (int x = 1; x < tag.width() - 1; ++x)
            if ((tag.pixel(x, y) | 0xFF000000u) == Black)
                ink.insert(QPoint(x, y));
    auto used = [&](int x) {
        for (int y = 1; y < tag.height() - 1; ++y)
            if (ink.contains(QPoint(x, y)))
                return true;
        return false;
    };
    QList<QPair<int, int>> letters; // first and last column
    for (int x = 1; x < tag.width() - 1; ++x) {
        if (!used(x))
            continue;
        int last = x;
        while (last + 1 < tag.width() - 1 && used(last + 1))
            ++last;
        letters.append({x, last});
        x = last;
    }
    QString best;
    int bestKnown = -1;
    for (int top = 1; top < tag.height() - 1; ++top) {
        QString word;
        int known = 0;
        for (const auto &[first, last] : letters) {
            QSet<QPoint> shown;
            for (const QPoint &p : ink)
                if (p.x() >= first && p.x() <= last)
                    shown.insert(p);
            QString letter = QStringLiteral("?");
            for (const Glyph &g : Font) {
                if (g.Latin != latin && std::strcmp(g.Letter, ".") != 0)
                    continue;
                if (Ink(g, false, first, top) == shown)
                    letter = QString::fromUtf8(g.Letter);
                for (const auto &[accented, plain] : Accented)
                    if (QString::fromUtf8(plain) == QString::fromUtf8(g.Letter) && Ink(g, true, first, top) == shown)
                        letter = QString::fromUtf8(accented);
            }
            known += letter != QStringLiteral("?");
            word += letter;
        }
        if (known > bestKnown) {
            best = word;
            bestKnown = known;
        }
    }
    return best;
}

} // namespace kalorix::test
