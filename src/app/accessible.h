// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader says about an item on the bench, in the current
// language, the same for every backend: its name (as the apparatus menu
// calls it) and its state, as a pupil would put it.

#include <string>

namespace kalorix {

class TGraphicControl;

// The item's name alone: "Έλασμα χαλκού", "Λύχνος", "Ετικέτα «Γυαλί»".
std::string ItemName(const TGraphicControl *item);
// The name with the article, as the object of a sentence: "το έλασμα
// χαλκού", "τη γυάλινη ράβδο"; the plain name for anything but a rod.
std::string ItemObjectName(const TGraphicControl *item);
// Name and state: "Έλασμα χαλκού, στη σχισμή 2 του χαρτιού, θερμαίνεται";
// nullptr is the bench itself.
std::string Describe(const TGraphicControl *item);

// A bar's height in the ruler's units (ten pixels a unit), with one
// decimal in the language's own way: 47 pixels are "4,7" in Greek.
std::string RulerReading(int pixels);
// A stopwatch's display ("mm:ss") in words: "12 s", "1 min 5 s".
std::string SpokenTime(const std::string &display);

} // namespace kalorix
