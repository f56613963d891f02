// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window as the program describes it, for a backend to build: a caption,
// a client size, a tool strip at its left edge with flat speed buttons and
// lowered lines, a popup menu with icons, separators and submenus, and the
// workbench filling the rest. The description is the same on every backend;
// each shows it with its own toolkit and calls back the handlers.

#include "geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kalorix {

class TScrollBox;

struct TMenuItem {
    std::string Name;    // the item's name, by which tests and backends find it
    std::string Caption; // "-" for a separator line
    std::string Icon;    // an icon of the program's own, "" for none
    std::function<void()> OnClick;
    std::vector<TMenuItem> Items; // a submenu, opened from this item
    bool IsLine() const { return Caption == "-"; }
};

struct TSpeedButton {
    std::string Name;
    TRect Bounds;       // in the tool strip
    std::string Glyph;  // a glyph of the program's own, drawn at its own size
    int GlyphSize = 0;  // the glyph's width and height
    std::string Hint;
    std::function<void()> OnClick;
};

struct TToolStrip {
    int Width = 0;
    std::vector<TSpeedButton> Buttons;
    std::vector<int> Lines; // y of each lowered line across the strip
    // The bench is paused: the whole strip in a colour that the back of a
    // classroom sees, in place of the face's grey.
    bool Alert = false;
    static constexpr std::uint32_t AlertColor = 0xFFFFB000u; // 0xAARRGGBB
};

// What the window asks of the backend that shows it.
class TFormView {
public:
    virtual ~TFormView() = default;
    // The workbench to show in the client area right of the strip: at
    // start-up and after each clearing. The old one is already gone.
    virtual void ShowWorkbench(TScrollBox *box) = 0;
    // Opens the menu with its top-left corner at this point of the client area.
    virtual void Popup(const TMenuItem &menu, TPoint client) = 0;
    // Makes the window a borderless child filling the host's client area.
    virtual void Embed(void *host) = 0;
    // The strip's look changed (the lesson's clock): its buttons' glyphs,
    // captions and hints and its alert, in the form's ScrollBoxPanel.
    virtual void StripChanged() {}
};

} // namespace kalorix
