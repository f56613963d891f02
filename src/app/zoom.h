// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's whole-number zoom: each of the program's pixels shown as a
// square of that many screen pixels, so that every line stays equally thick
// and a point of the screen falls on one pixel of the program. The same rule
// for both programs: the page asks it through kalorix_zoom_fit and
// kalorix_zoom_most (src/web/main.cpp).

#include "app/kalorixform.h"

#include <algorithm>

namespace kalorix::Zoom {

constexpr int Most = 12;
// What must still fit on the screen at the biggest zoom: the apparatus menu
// with its submenu open.
constexpr int MenuRoomWidth = 400;
constexpr int MenuRoomHeight = 300;

// The biggest zoom at which the whole window fits a screen of that size,
// and never less than `least` (1, or what a page's own pixels ask).
constexpr int Fit(int screenWidth, int screenHeight, int least = 1)
{
    return std::max(least, std::min(screenWidth / TKalorixForm::ClientWidth, screenHeight / TKalorixForm::ClientHeight));
}

// The biggest zoom a screen of that size allows: the window may then be
// bigger than the screen and scroll, as long as the menu fits.
constexpr int Biggest(int screenWidth, int screenHeight, int least = 1)
{
    const int menu = std::min(screenWidth / MenuRoomWidth, screenHeight / MenuRoomHeight);
    return std::min(Most, std::max(Fit(screenWidth, screenHeight, least), menu));
}

// A zoom asked for (remembered, or a step away from the one shown) kept to
// what the screen allows.
constexpr int Allowed(int zoom, int screenWidth, int screenHeight)
{
    return std::clamp(zoom, 1, Biggest(screenWidth, screenHeight));
}

} // namespace kalorix::Zoom
