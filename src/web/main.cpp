// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program in a web page: the page's script (shell/) calls these once it
// has decoded the pictures and loaded the fonts, and then for every input,
// timer wake-up and animation frame.
#include "app/about.h"
#include "app/bench_document.h"
#include "app/bench_picture.h"
#include "app/kalorixform.h"
#include "app/zoom.h"
#include "bench_reading.h"
#include "app/lesson_clock.h"
#include "bench_state.h"
#include "support/invariants.h"
#include "json.h"
#include "platform/control.h"
#include "platform/dragdrop.h"
#include "platform/i18n.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"
#include "platform/timer.h"
#include "web_backend.h"
#include "web_form.h"

#include <cmath>
#include <cstdint>
#include <emscripten.h>
#include <string>

using namespace kalorix;

EM_JS(void, kalorix_js_picture, (const void *rgba, int w, int h), {
    Kalorix.pictureMade(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4).slice(), w, h);
});

namespace {

web::WebBackend TheBackend;
TKalorixForm *TheForm = nullptr;
web::WebForm *TheWindow = nullptr;
double TheSavedLate = 0; // wall ms

TScrollBox *Box()
{
    return TheWindow ? TheWindow->Workbench().Box() : nullptr;
}

TShiftState ToShift(int bits)
{
    TShiftState s;
    s.Shift = bits & 1;
    s.Ctrl = bits & 2;
    s.Alt = bits & 4;
    s.Left = bits & 8;
    s.Right = bits & 16;
    s.Middle = bits & 32;
    return s;
}

} // namespace

extern "C" {

// The languages the program has, as a JSON list of codes, Greek first.
EMSCRIPTEN_KEEPALIVE const char *kalorix_languages()
{
    static std::string json;
    json = "[";
    for (const std::string &code : Languages())
        json += (json.size() > 1 ? "," : "") + web::JsonString(code);
    json += "]";
    return json.c_str();
}

// The page's language, by its place in that list: before kalorix_start, or
// at any time after it, when the window and everything on the bench take
// the new language's texts and the experiment goes on untouched.
EMSCRIPTEN_KEEPALIVE void kalorix_set_language(int index)
{
    const std::vector<std::string> codes = Languages();
    if (index < 0 || index >= int(codes.size()))
        return;
    SetLanguage(codes[index]);
    if (!TheForm)
        return;
    TheForm->Retranslate();
    TheWindow->Describe();
}

EMSCRIPTEN_KEEPALIVE void kalorix_start()
{
    if (TheForm)
        return;
    SetBackend(&TheBackend);
    TheForm = new TKalorixForm;
    TheWindow = new web::WebForm(*TheForm);
    // The window is shown: the workbench is set up with its bin.
    TheForm->FormShow();
    web::WatchBenchReading(*TheForm);
}

EMSCRIPTEN_KEEPALIVE void kalorix_wake()
{
    Timers::Wake();
}

EMSCRIPTEN_KEEPALIVE void kalorix_frame()
{
    if (TheWindow)
        TheWindow->Workbench().Frame();
}

EMSCRIPTEN_KEEPALIVE void kalorix_scrolled(int x, int y, int width, int height)
{
    if (TheWindow)
        TheWindow->Workbench().Scrolled(x, y, width, height);
}

// kind: 0 press, 1 move, 2 release, 3 the pointer left; button: 0 left,
// 1 right, 2 middle; points in the workbench's content coordinates; `at`
// the event's time stamp on the page's clock (performance.now()).
EMSCRIPTEN_KEEPALIVE void kalorix_mouse(int kind, int button, int shift, int x, int y, double at)
{
    TScrollBox *box = Box();
    if (!box)
        return;
    Timers::TInputScope scope(at);
    const auto b = static_cast<TMouseButton>(button);
    switch (kind) {
    case 0:
        box->MouseDown(b, ToShift(shift), x, y);
        break;
    case 1:
        box->MouseMove(ToShift(shift), x, y);
        break;
    case 2:
        box->MouseUp(b, ToShift(shift), x, y);
        break;
    default:
        box->MouseLeave();
        break;
    }
}

// A finger or a pen's tip: kind 0 down, 1 move, 2 up, 3 taken away by the
// browser (id -1: whichever drives); id the pointer's; points in the
// workbench's content coordinates; `at` as for the mouse.
EMSCRIPTEN_KEEPALIVE void kalorix_touch(int kind, int id, int x, int y, double at)
{
    TScrollBox *box = Box();
    if (!box)
        return;
    Timers::TInputScope scope(at);
    switch (kind) {
    case 0:
        box->TouchDown(id, x, y);
        break;
    case 1:
        box->TouchMove(id, x, y);
        break;
    case 2:
        box->TouchUp(id, x, y);
        break;
    default:
        box->TouchCancel(id);
        break;
    }
}

// Escape, or the pointer taken away; `at` as for the mouse.
EMSCRIPTEN_KEEPALIVE void kalorix_cancel_drag(double at)
{
    Timers::TInputScope scope(at);
    if (TScrollBox *box = Box(); box && DragManager::Instance().Source())
        box->CancelDrag();
}

// A key while the bench has the page's focus, numbered as TKey (Tab, the
// four arrows, Enter, Space, Escape, Menu, F10); shift 1 with Shift; `at`
// as for the mouse. 1: the bench's key; 0: the page's (Tab past the last
// item goes on to the page's next control).
EMSCRIPTEN_KEEPALIVE int kalorix_key(int key, int shift, double at)
{
    TScrollBox *box = Box();
    if (!box || key < 0 || key >= static_cast<int>(TKey::Other))
        return 0;
    Timers::TInputScope scope(at);
    TShiftState s;
    s.Shift = shift & 1;
    return box->KeyDown(static_cast<TKey>(key), s) ? 1 : 0;
}

// A key of the lesson's clock, by the text it types (UTF-8), with no Ctrl,
// Alt or Meta, wherever the page's focus is; `at` as for the mouse. 1: it
// was one.
EMSCRIPTEN_KEEPALIVE int kalorix_clock_key(const char *text, double at)
{
    if (!TheWindow || !text)
        return 0;
    Timers::TInputScope scope(at);
    return LessonClock::Key(text) ? 1 : 0;
}

// For the tests: the lesson's clock set at once (a speed of the strip's;
// paused 1).
EMSCRIPTEN_KEEPALIVE void kalorix_set_clock(int speed, int paused)
{
    LessonClock::Set(speed, paused != 0);
}

EMSCRIPTEN_KEEPALIVE const char *kalorix_clock()
{
    static std::string out;
    out = "{\"speed\":" + std::to_string(LessonClock::Speed()) + ",\"paused\":" +
          (LessonClock::Paused() ? "true" : "false") + ",\"benchMs\":" + std::to_string(Timers::NowMs()) + "}";
    return out.c_str();
}

// The bench's element lost (0) or gained the page's focus: 1 by the
// pointer or the window's return, 2 by Tab (its first item), 3 by
// Shift+Tab (its last), 4 after a command chosen by keys (its mark shown).
EMSCRIPTEN_KEEPALIVE void kalorix_bench_focus(int how)
{
    if (!TheWindow)
        return;
    TEventScope scope;
    TheWindow->Workbench().SetActive(how != 0);
    TScrollBox *box = Box();
    if (!box)
        return;
    if (how == 2 || how == 3)
        box->Keyboard().Enter(how == 2);
    else if (how == 4)
        box->Keyboard().SetVisible(true);
}

EMSCRIPTEN_KEEPALIVE void kalorix_command(int id)
{
    if (TheWindow)
        TheWindow->Command(id);
}

// The hint at a point and the rectangle of the item it belongs to, as JSON;
// "" where there is none.
EMSCRIPTEN_KEEPALIVE const char *kalorix_hint_at(int x, int y)
{
    static std::string out;
    out.clear();
    TScrollBox *box = Box();
    if (!box)
        return out.c_str();
    const std::string hint = box->HintAt(x, y);
    if (hint.empty())
        return out.c_str();
    const TRect r = box->ControlAt(x, y)->BoundsRect();
    out = "{\"left\":" + std::to_string(r.Left) + ",\"top\":" + std::to_string(r.Top) +
          ",\"right\":" + std::to_string(r.Right) + ",\"bottom\":" + std::to_string(r.Bottom) +
          ",\"text\":" + web::JsonString(hint) + "}";
    return out.c_str();
}

// Whether an item lies at a point of the workbench (a finger there works
// the item; elsewhere it scrolls the bench).
EMSCRIPTEN_KEEPALIVE int kalorix_item_at(int x, int y)
{
    TScrollBox *box = Box();
    return box && box->ControlAt(x, y) ? 1 : 0;
}

// The bench as a document (docs/BENCH_FORMAT.md). Timers still behind the
// clock (a hidden page not yet woken, a long absence being made up) are
// saved where they are, the clock read back to them; how far back is then
// kalorix_saved_late(), which the page takes off the document's time.
// The window's zoom on a viewport of that many device pixels, as the
// desktop chooses it (app/zoom.h): the biggest that fits, and the most that
// may be chosen; never less than `least`.
EMSCRIPTEN_KEEPALIVE int kalorix_zoom_fit(int width, int height, int least)
{
    return Zoom::Fit(width, height, least);
}

EMSCRIPTEN_KEEPALIVE int kalorix_zoom_most(int width, int height, int least)
{
    return Zoom::Biggest(width, height, least);
}

EMSCRIPTEN_KEEPALIVE const char *kalorix_save()
{
    static std::string out;
    out.clear();
    TheSavedLate = 0;
    if (TScrollBox *box = Box()) {
        const std::int64_t late = Timers::LateMs(); // on the bench's clock
        Timers::TBackdateScope saving(late);
        out = SaveBench(*box);
        // The page keeps the wall's time: so much of it the bench is behind
        // at its speed; paused, the saved bench's time is simply the earlier.
        TheSavedLate = LessonClock::Paused() ? 0.0 : static_cast<double>(late) / LessonClock::Speed();
    }
    return out.c_str();
}

// The bench's picture at that zoom, handed to Kalorix.pictureMade as a
// canvas's RGBA bytes, row by row, with its width and height; nothing with
// no bench.
EMSCRIPTEN_KEEPALIVE void kalorix_picture(int zoom)
{
    TScrollBox *box = Box();
    if (!box)
        return;
    TEventScope scope;
    TImage made = BenchPicture::Make(*box, zoom);
    // 0xAARRGGBB words into R, G, B, A bytes (little-endian words).
    std::uint32_t *p = made.Bits();
    const std::size_t n = static_cast<std::size_t>(made.Width()) * made.Height();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t v = p[i];
        p[i] = 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
    }
    kalorix_js_picture(made.Bits(), made.Width(), made.Height());
}

// The words of the picture's command and file, and of the About box, in the
// page's language, as JSON.
EMSCRIPTEN_KEEPALIVE const char *kalorix_words()
{
    static std::string out;
    out = "{\"picture\":" + web::JsonString(Tr(BenchPicture::Command)) +
          ",\"pictureFile\":" + web::JsonString(Tr(BenchPicture::FileName)) +
          ",\"pictureNotSaved\":" + web::JsonString(Tr(BenchPicture::NotSaved)) +
          ",\"about\":" + web::JsonString(Tr(About::Command)) + ",\"aboutTitle\":" + web::JsonString(About::Title()) +
          ",\"aboutText\":" + web::JsonString(About::Text()) + "}";
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE double kalorix_saved_late()
{
    return TheSavedLate;
}

// Room for a text of `bytes` bytes that the page writes for the next call.
EMSCRIPTEN_KEEPALIVE char *kalorix_text_buffer(int bytes)
{
    static std::string buffer;
    buffer.assign(static_cast<std::size_t>(bytes > 0 ? bytes : 1), '\0');
    return buffer.data();
}

// Replaces the bench by a document of `length` bytes saved `agoMs` ago (0:
// as it is now): its timers are due as they were then, so that the wake-ups
// make up the time since as for a page woken late, and its stopwatches count
// from then. Returns "" when it is taken, else why not in the user's
// language; a refused text leaves the bench as it was. Every byte is the
// document's, a NUL one too: it is refused as the desktop refuses it.
EMSCRIPTEN_KEEPALIVE const char *kalorix_load(const char *text, int length, double agoMs)
{
    static std::string out;
    out.clear();
    TScrollBox *box = Box();
    if (!box)
        return out.c_str();
    TEventScope scope;
    // Checked whole first: a refused text touches nothing, a drag included.
    TBenchDocument doc;
    if (const TLoadResult read = ReadBench(std::string_view(text, static_cast<std::size_t>(length > 0 ? length : 0)), doc); !read) {
        out = read.Message;
        return out.c_str();
    }
    if (DragManager::Instance().Source())
        box->CancelDrag();
    // The bench's time since then: none while it stood paused, its speed
    // times the wall's while it played.
    ApplyClock(doc);
    const double wallAgo = std::isfinite(agoMs) && agoMs > 0 ? agoMs : 0;
    const std::int64_t ago = doc.Paused ? 0 : static_cast<std::int64_t>(std::floor(wallAgo * doc.Speed));
    Timers::TBackdateScope taken(ago);
    BuildBench(*box, doc);
    return out.c_str();
}

// Whether something on the bench runs (a lit burner, a running stopwatch,
// a rod heating or cooling): it changes without any input.
EMSCRIPTEN_KEEPALIVE int kalorix_running()
{
    return Timers::Count() > 0 ? 1 : 0;
}

// For the page's tests: what is wrong with the bench ("" for nothing), and
// what lies on it.
EMSCRIPTEN_KEEPALIVE const char *kalorix_check(int buttonsHeld)
{
    static std::string out;
    // Real timers in a browser may wake late: a rod may keep its timer for a
    // while after its last warm tick.
    static test::BenchInvariants invariants(1000);
    out = Box() ? invariants.Check(*Box(), buttonsHeld != 0) : std::string("no workbench");
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char *kalorix_state()
{
    static std::string out;
    out = Box() ? web::DescribeBench(*Box()) : std::string("null");
    return out.c_str();
}

} // extern "C"
