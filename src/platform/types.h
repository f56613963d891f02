// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small value types and constants of the platform layer: mouse buttons,
// drag states, colours, cursors and the message record.

#include "geometry.h"

#include <cstdint>

namespace kalorix {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

struct TShiftState {
    bool Shift = false, Ctrl = false, Alt = false;
    bool Left = false, Right = false, Middle = false;
};

// 0xAARRGGBB; the named colours are opaque.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0xFF000000u;
constexpr TColor clMaroon = 0xFF800000u;
constexpr TColor clGray = 0xFF808080u;
constexpr TColor clSilver = 0xFFC0C0C0u;
constexpr TColor clBlue = 0xFF0000FFu;
constexpr TColor clYellow = 0xFFFFFF00u;
constexpr TColor clAqua = 0xFF00FFFFu;
constexpr TColor clWhite = 0xFFFFFFFFu;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crDrag = -12;   // a drag over a target that takes the item
constexpr TCursor crNoDrop = -13; // a drag over anything else
constexpr TCursor crHandPoint = -21;

constexpr unsigned WM_USER = 0x0400;

struct TMessage {
    unsigned Msg = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

} // namespace kalorix
