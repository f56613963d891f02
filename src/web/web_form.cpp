// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_form.h"

#include "app/kalorixform.h"
#include "app/accessible.h"
#include "json.h"
#include "platform/control.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"

#include <emscripten.h>

// Joins the program's window to the page: the form's strip and menu go out as JSON with a number
// for each command, and the page sends a number back to run one. The workbench collects changed
// rectangles, asks for one animation frame and then draws them into the canvas. The scroll
// position and visible size are the page's; the copies kept here must be renewed before anything
// is drawn, since drawing clips and shifts by them. Box and workbench point at each other, and
// SetBox keeps both ends in step.
EM_JS(void, kalorix_js_build_form, (const char *json), { Kalorix.buildForm(JSON.parse(UTF8ToString(json))); });
EM_JS(void, kalorix_js_strip_changed, (const char *json), { Kalorix.stripChanged(JSON.parse(UTF8ToString(json))); });
EM_JS(void, kalorix_js_popup, (const char *name, int x, int y), { Kalorix.popupMenu(UTF8ToString(name), x, y); });
EM_JS(void, kalorix_js_request_frame, (), { Kalorix.requestFrame(); });
EM_JS(void, kalorix_js_content_size, (int w, int h), { Kalorix.setContentSize(w, h); });
// Copies the page's whole array to `out`, so its length must be the four ints the caller has room
// for: scroll x, scroll y, width, height.
EM_JS(void, kalorix_js_viewport, (int *out), {
    const v = Kalorix.viewport();
    HEAP32.set(v, out >> 2);
});
// The array is a view of the program's memory, not a copy, and the next blit reuses the same
// buffer: the page has to be done with it when it returns.
EM_JS(void, kalorix_js_blit, (const void *rgba, int w, int h, int x, int y), {
    Kalorix.blit(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h, x, y);
});
EM_JS(void, kalorix_js_bench_cursor, (int c), { Kalorix.setBenchCursor(c); });
EM_JS(void, kalorix_js_bench_reset, (), { Kalorix.benchReset(); });
EM_JS(void, kalorix_js_bench_focus, (const char *text, int say), { Kalorix.benchFocus(UTF8ToString(text), say !== 0); });
EM_JS(void, kalorix_js_announce, (const char *text), { Kalorix.announce(UTF8ToString(text)); });

namespace kalorix::web {


// ---- the workbench ---------------------------------------------------------

WebWorkbench::~WebWorkbench()
{
    // Takes this view out of the box, which would otherwise keep a pointer to a destroyed object.
    SetBox(nullptr);
}

// Changes the box shown; null leaves the workbench empty. The old box loses its view first, so it
// no longer reports here, and rectangles collected for it are dropped.
void WebWorkbench::SetBox(TScrollBox *box)
{
    if (FBox)
        FBox->SetView(nullptr);
    FBox = box;
    FDirty.clear();
    kalorix_js_bench_reset(); // scrolled home, default cursor, nothing shown
    if (FBox) {
        FBox->SetView(this);
        // The focus may have come while there was no box or another one; FActive remembers it for
        // the new box.
        FBox->Keyboard().SetActive(FActive);
        SyncViewport();
    }
    // Needed even after SyncViewport, which marks the area only when the viewport changed: a new
    // box in the same viewport must be drawn too.
    Invalidate(Bounds(FScrollX, FScrollY, FWidth, FHeight));
}

// Tells the page the content's size and reads back what is visible, until the two agree. If a
// scroll bar narrows 800 to 785, the first pass stores 785 and the second finds nothing new and
// stops.
void WebWorkbench::SyncViewport()
{
    static bool busy = false; // the range asked for below may call back here
    if (!FBox || busy)
        return;
    busy = true;
    // Showing a scroll bar takes room from the visible part; settle in a few passes.
    for (int pass = 0; pass < 3; ++pass) {
        kalorix_js_content_size(FBox->ContentWidth(), FBox->ContentHeight());
        int v[4];
        kalorix_js_viewport(v);
        // Compared before the fields are overwritten below; afterwards the difference would be
        // lost.
        const bool resized = v[2] != FWidth || v[3] != FHeight;
        const bool moved = v[0] != FScrollX || v[1] != FScrollY;
        FScrollX = v[0];
        FScrollY = v[1];
        FWidth = v[2];
        FHeight = v[3];
        FBox->SetViewport(FScrollX, FScrollY, FWidth, FHeight);
        if (resized || moved)
            Invalidate(Bounds(FScrollX, FScrollY, FWidth, FHeight)); // a resized canvas is blank
        if (!resized && !moved)
            break;
    }
    busy = false;
}

// Collects a rectangle in content coordinates, which may lie outside the visible part: Blit clips
// it. However many come before the next Frame, one frame is asked for.
void WebWorkbench::Invalidate(const TRect &r)
{
    if (r.Empty())
        return;
    FDirty.push_back(r);
    if (!FFrameAsked) {
        FFrameAsked = true;
        kalorix_js_request_frame();
    }
}

void WebWorkbench::ContentSizeChanged()
{
    SyncViewport();
}

void WebWorkbench::CursorChanged(TCursor c)
{
    kalorix_js_bench_cursor(c);
}

void WebWorkbench::Scrolled(int x, int y, int width, int height)
{
    if (!FBox)
        return;
    // Stored before the drawing below, because Blit clips to these fields and takes the canvas
    // position from them.
    FScrollX = x;
    FScrollY = y;
    FWidth = width;
    FHeight = height;
    FBox->SetViewport(x, y, width, height);
    // Drawn at once, so that the canvas moves with the scroll bars in the same frame.
    FDirty.clear();
    Blit(Bounds(x, y, width, height));
    SyncViewport();
}

void WebWorkbench::SetActive(bool on)
{
    FActive = on;
    if (FBox)
        FBox->Keyboard().SetActive(on);
}

void WebWorkbench::Frame()
{
    // Cleared before drawing, so that an Invalidate made while drawing asks for another frame
    // instead of waiting for one that has already come.
    FFrameAsked = false;
    if (!FBox) {
        FDirty.clear();
        return;
    }
    // Overlapping rectangles are drawn once, as their union.
    std::vector<TRect> areas;
    for (const TRect &r : FDirty) {
        TRect a = r;
        // A union can reach rectangles the original did not, so the search starts again after each
        // merge. With 0-10 and 20-30 collected across the same rows, 5-25 joins the first to 0-25,
        // then the second to 0-30. Leaving the inner loop also matters because erase invalidates
        // the iterator.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = areas.begin(); it != areas.end(); ++it)
                if (!Intersect(*it, a).Empty()) {
                    a = Union(*it, a);
                    areas.erase(it);
                    merged = true;
                    break;
                }
        }
        areas.push_back(a);
    }
    // Emptied before the blits: a rectangle added during them stays for the next frame.
    FDirty.clear();
    for (const TRect &a : areas)
        Blit(a);
}

// Draws the visible part of an area. FBox must be set: Frame and Scrolled both return early
// without one.
void WebWorkbench::Blit(const TRect &area)
{
    const TRect a = Intersect(area, Bounds(FScrollX, FScrollY, FWidth, FHeight));
    if (a.Empty())
        return;
    FBox->Render(a, FFrame);
    // 0xAARRGGBB words into the RGBA bytes of the canvas.
    std::uint32_t *p = FFrame.Bits();
    const std::size_t n = static_cast<std::size_t>(FFrame.Width()) * FFrame.Height();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t v = p[i];
        p[i] = 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
    }
    // Content coordinates become canvas ones: with the bench scrolled to 100, an area starting at
    // 130 is put at 30. The page reads width times height words, so the rendered image must have
    // exactly the clipped area's size.
    kalorix_js_blit(FFrame.Bits(), a.Width(), a.Height(), a.Left - FScrollX, a.Top - FScrollY);
}

// ---- the window ------------------------------------------------------------

WebForm::WebForm(TKalorixForm &form) : FForm(form), FAnnouncer(form)
{
    // What a screen reader hears: the changes said politely, the focused
    // item as the bench's description (kept up with its state).
    FAnnouncer.OnAnnounce = [this](const std::string &text) {
        kalorix_js_announce(text.c_str());
        DescribeFocus(false);
    };
    FAnnouncer.OnFocus = [this](const TGraphicControl *) { DescribeFocus(true); };
    // The page's form is built before the program's form is given this view, so that its calls
    // through the view find the strip and the menu there.
    Describe();
    form.Loaded(this);
}

void WebForm::DescribeFocus(bool say)
{
    TScrollBox *box = FWorkbench.Box();
    const TGraphicControl *focused = box ? box->Keyboard().Focused() : nullptr;
    // With nothing focused the text is empty. The qualified name is needed, since the member
    // Describe() hides the function that describes an item.
    kalorix_js_bench_focus(focused ? kalorix::Describe(focused).c_str() : "", say ? 1 : 0);
}

// Sends the whole window to the page and numbers the commands from 0, buttons first, then the
// menu. It runs again for a new language, after which numbers from an earlier call no longer
// count.
void WebForm::Describe()
{
    const TKalorixForm &form = FForm;
    FCommands.clear(); // the page's elements are made anew with new numbers
    std::string json = "{\"title\":" + JsonString(Tr(TKalorixForm::Title));
    json += ",\"width\":" + std::to_string(TKalorixForm::ClientWidth);
    json += ",\"height\":" + std::to_string(TKalorixForm::ClientHeight);
    const TToolStrip &strip = form.ScrollBoxPanel;
    json += ",\"strip\":{\"width\":" + std::to_string(strip.Width) + ",\"lines\":[";
    for (std::size_t i = 0; i < strip.Lines.size(); ++i)
        json += (i ? "," : "") + std::to_string(strip.Lines[i]);
    json += "],\"buttons\":[";
    for (std::size_t i = 0; i < strip.Buttons.size(); ++i) {
        const TSpeedButton &b = strip.Buttons[i];
        // Stored even when empty, so that the number written below is this button's own; Command
        // ignores an empty one.
        FCommands.push_back(b.OnClick);
        json += i ? "," : "";
        json += "{\"name\":" + JsonString(b.Name) + ",\"left\":" + std::to_string(b.Bounds.Left) +
                ",\"top\":" + std::to_string(b.Bounds.Top) + ",\"width\":" + std::to_string(b.Bounds.Width()) +
                ",\"height\":" + std::to_string(b.Bounds.Height()) + ",\"glyph\":" + JsonString(b.Glyph) +
                ",\"size\":" + std::to_string(b.GlyphSize) + ",\"hint\":" + JsonString(b.Hint) +
                ",\"cmd\":" + std::to_string(FCommands.size() - 1) + "}";
    }
    json += std::string("],\"alert\":") + (strip.Alert ? "true" : "false");
    // The menu's numbers go on from the buttons': after five buttons (0 to 4) its first command is
    // 5.
    json += "},\"menu\":" + DescribeMenu(form.Substancespopup) + "}";
    kalorix_js_build_form(json.c_str());
    DescribeFocus(false); // in the language now chosen
}

WebForm::~WebForm()
{
    // The form may have been given another view by now; that one is left in place.
    if (FForm.View() == this)
        FForm.Loaded(nullptr);
    FWorkbench.SetBox(nullptr);
}

// Describes an entry and, by recursion, those under it. An entry that does nothing gets -1 and
// uses up no number; one that has both a command and entries is numbered before them.
std::string WebForm::DescribeMenu(const TMenuItem &item)
{
    int cmd = -1;
    if (item.OnClick) {
        FCommands.push_back(item.OnClick);
        cmd = static_cast<int>(FCommands.size()) - 1;
    }
    std::string json = "{\"name\":" + JsonString(item.Name) + ",\"caption\":" + JsonString(item.Caption) +
                       ",\"icon\":" + JsonString(item.Icon) + ",\"line\":" + (item.IsLine() ? "true" : "false") +
                       ",\"cmd\":" + std::to_string(cmd) + ",\"items\":[";
    for (std::size_t i = 0; i < item.Items.size(); ++i)
        json += (i ? "," : "") + DescribeMenu(item.Items[i]);
    return json + "]}";
}

void WebForm::Command(int id)
{
    // Takes any number from the page: -1, one past the list and a button without a command all do
    // nothing.
    if (id < 0 || id >= static_cast<int>(FCommands.size()) || !FCommands[static_cast<std::size_t>(id)])
        return;
    // A copy: the command may rebuild what holds it.
    const std::function<void()> command = FCommands[static_cast<std::size_t>(id)];
    TEventScope scope;
    command();
}

// The clock changed the strip's look: the page's buttons keep their
// commands (the same ones) and take their glyphs and names anew.
void WebForm::StripChanged()
{
    const TToolStrip &strip = FForm.ScrollBoxPanel;
    std::string json = "{\"buttons\":[";
    for (std::size_t i = 0; i < strip.Buttons.size(); ++i) {
        const TSpeedButton &b = strip.Buttons[i];
        json += (i ? "," : "") + std::string("{\"name\":") + JsonString(b.Name) + ",\"glyph\":" + JsonString(b.Glyph) +
                ",\"hint\":" + JsonString(b.Hint) + "}";
    }
    json += std::string("],\"alert\":") + (strip.Alert ? "true" : "false") + "}";
    kalorix_js_strip_changed(json.c_str());
}

void WebForm::ShowWorkbench(TScrollBox *box)
{
    FWorkbench.SetBox(box);
}

void WebForm::Popup(const TMenuItem &menu, TPoint client)
{
    // Only the name is sent, as the page has the entries from Describe; that sends Substancespopup
    // alone, so any other menu would have to be described there first.
    kalorix_js_popup(menu.Name.c_str(), client.X, client.Y);
}

} // namespace kalorix::web
