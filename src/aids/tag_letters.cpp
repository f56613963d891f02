// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tag_letters.h"

#include <cstring>
#include <vector>

namespace kalorix {

namespace {

// Each letter's rows, and its first row counted from the top of the small
// letters (negative: it rises above them). Lower case, as the Greek tags.
struct Letter {
    const char *Utf8;
    int Top;
    // All rows of one letter are equally long: Width measures the first alone, and DrawTagWord
    // reads every row up to that width.
    std::vector<const char *> Rows;
};

// Row 5 is the line the letters stand on. "a" has six rows from 0 and ends there; "b" has nine
// from -3 and ends at -3 + 9 - 1 = 5. "g" has eight from 0, so its tail hangs two rows below.
const Letter Letters[] = {
    {"a", 0, {".##.", "...#", ".###", "#..#", "#..#", ".###"}},
    {"b", -3, {"#...", "#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#", "###."}},
    {"c", 0, {".###", "#...", "#...", "#...", "#...", ".###"}},
    {"d", -3, {"...#", "...#", "...#", ".###", "#..#", "#..#", "#..#", "#..#", ".###"}},
    {"e", 0, {".##.", "#..#", "####", "#...", "#...", ".###"}},
    {"f", -3, {".##", "#..", "#..", "###", "#..", "#..", "#..", "#..", "#.."}},
    {"g", 0, {".###", "#..#", "#..#", "#..#", ".###", "...#", "...#", ".##."}},
    {"h", -3, {"#...", "#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#", "#..#"}},
    {"i", -2, {"#", ".", "#", "#", "#", "#", "#", "#"}},
    {"j", -2, {".#", "..", ".#", ".#", ".#", ".#", ".#", ".#", ".#", "#."}},
    {"k", -3, {"#...", "#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#", "#..#"}},
    {"l", -3, {"#", "#", "#", "#", "#", "#", "#", "#", "#"}},
    {"m", 0, {"####.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
    {"n", 0, {"###.", "#..#", "#..#", "#..#", "#..#", "#..#"}},
    {"o", 0, {".##.", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {"p", 0, {"###.", "#..#", "#..#", "#..#", "###.", "#...", "#...", "#..."}},
    {"q", 0, {".###", "#..#", "#..#", "#..#", ".###", "...#", "...#", "...#"}},
    {"r", 0, {"#.#", "##.", "#..", "#..", "#..", "#.."}},
    {"s", 0, {".###", "#...", ".##.", "...#", "...#", "###."}},
    {"t", -2, {"#..", "#..", "###", "#..", "#..", "#..", "#..", ".##"}},
    {"u", 0, {"#..#", "#..#", "#..#", "#..#", "#..#", ".###"}},
    {"v", 0, {"#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."}},
    {"w", 0, {"#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {"x", 0, {"#..#", "#..#", ".##.", ".##.", "#..#", "#..#"}},
    {"y", 0, {"#..#", "#..#", "#..#", "#..#", ".###", "...#", "...#", ".##."}},
    {"z", 0, {"####", "...#", "..#.", ".#..", "#...", "####"}},
    {".", 5, {"#"}},
    {"-", 2, {"###"}},
};

// A vowel with an acute accent is its letter with a rising stroke of two
// pixels above it, as on the Greek tags.
const std::pair<const char *, const char *> Acute[] = {
    {"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}, {"ý", "y"},
};

struct Placed {
    // Points into the static Letters table, so it stays valid after Spell returns.
    const Letter *L;
    bool Accent;
};

// The word's letters, or an empty list if one is unknown.
std::vector<Placed> Spell(const std::string &utf8)
{
    std::vector<Placed> out;
    for (std::size_t i = 0; i < utf8.size();) {
        // The lead byte tells how many bytes the character takes. "á" begins with 0xC3, and 0xC3 &
        // 0xE0 is 0xC0, so two bytes are taken together. A text cut short inside a character is no
        // trouble: substr stops at its end, and the piece matches no letter.
        const std::size_t n = (utf8[i] & 0x80) == 0 ? 1 : (utf8[i] & 0xE0) == 0xC0 ? 2 : (utf8[i] & 0xF0) == 0xE0 ? 3 : 4;
        const std::string ch = utf8.substr(i, n);
        i += n;
        std::string base = ch;
        bool accent = false;
        for (const auto &[accented, plain] : Acute)
            if (ch == accented) {
                base = plain;
                accent = true;
            }
        const Letter *found = nullptr;
        for (const Letter &l : Letters)
            if (base == l.Utf8)
                found = &l;
        // One unknown letter gives up the whole word, so a tag is not drawn with a gap:
        // TagWordWidth then returns -1 and DrawTagWord draws nothing.
        if (!found)
            return {};
        out.push_back({found, accent});
    }
    return out;
}

int Width(const Letter &l)
{
    // Rows are plain ASCII, one byte a pixel, so the string's length is the width.
    return int(std::strlen(l.Rows.front()));
}

} // namespace

int TagWordWidth(const std::string &utf8)
{
    const std::vector<Placed> letters = Spell(utf8);
    if (letters.empty())
        return -1;
    // Each letter adds its width and one blank column; starting at -1 takes back the blank after
    // the last. "de" gives -1 + 5 + 5 = 9.
    int w = -1;
    for (const Placed &p : letters)
        w += Width(*p.L) + 1;
    return w;
}

void DrawTagWord(TCanvas &canvas, int x, int top, const std::string &utf8)
{
    // Each pixel is a rectangle one by one, so brush and pen must agree in colour. The brush keeps
    // this colour after the call.
    canvas.Brush.Color = canvas.Pen.Color;
    auto set = [&](int px, int py) { canvas.Rectangle(px, py, px + 1, py + 1); };
    for (const Placed &p : Spell(utf8)) {
        const int w = Width(*p.L);
        for (std::size_t r = 0; r < p.L->Rows.size(); ++r)
            for (int c = 0; c < w; ++c)
                if (p.L->Rows[r][c] == '#')
                    set(x + c, top + p.L->Top + int(r));
        if (p.Accent) {
            // For a letter four wide the stroke goes from column 2 to column 3. For "i", one wide,
            // it starts at column 0, on the dot, and its upper pixel stands over the blank column.
            const int middle = w > 2 ? w / 2 : 0;
            set(x + middle, top - 2);
            set(x + middle + 1, top - 3);
        }
        x += w + 1;
    }
}

} // namespace kalorix
