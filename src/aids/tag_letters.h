// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small pixel letters of the material labels, for the word a language
// other than Greek puts on the tag (the Greek tags are pictures drawn with
// the same style of letters).

#include "platform/canvas.h"

#include <string>

namespace kalorix {

// Width in pixels of the word in the tag's letters (one blank column
// between letters); -1 if a letter is not among them.
int TagWordWidth(const std::string &utf8);
// Draws the word in the pen's colour with its first column at x and the top
// of the small letters at row `top`.
void DrawTagWord(TCanvas &canvas, int x, int top, const std::string &utf8);

} // namespace kalorix
