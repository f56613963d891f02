// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_backend.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <emscripten.h>

// The page's side of each service lives in its script (shell/), as the global
// Kalorix.

EM_JS(double, kalorix_js_now, (), { return performance.now(); });
EM_JS(void, kalorix_js_wake_at, (double ms), { Kalorix.wakeAt(ms); });
// HEAP32 is indexed in 32-bit words, so the byte address is divided by four: 1000 gives elements
// 250 and 251. For an unknown name nothing is written to size.
EM_JS(int, kalorix_js_picture_size, (const char *name, int *size), {
    const p = Kalorix.picture(UTF8ToString(name));
    if (!p)
        return 0;
    HEAP32[size >> 2] = p.width;
    HEAP32[(size >> 2) + 1] = p.height;
    return 1;
});
// The RGBA bytes of the decoded picture, as they are.
EM_JS(void, kalorix_js_picture_pixels, (const char *name, unsigned char *out), {
    HEAPU8.set(Kalorix.picture(UTF8ToString(name)).data, out);
});
// The first half of drawing a text: the page renders it and tells only its size, so that the
// caller can make room before kalorix_js_text_ink copies the ink.
EM_JS(int, kalorix_js_text_measure, (const char *family, int px, int bold, const char *text, int *size), {
    const t = Kalorix.renderText(UTF8ToString(family), px, bold != 0, UTF8ToString(text));
    HEAP32[size >> 2] = t.width;
    HEAP32[(size >> 2) + 1] = t.height;
    return t.width > 0 && t.height > 0 ? 1 : 0;
});
EM_JS(void, kalorix_js_text_ink, (unsigned char *out), { HEAPU8.set(Kalorix.lastTextInk(), out); });
EM_JS(void, kalorix_js_message, (const char *text), { Kalorix.showMessage(UTF8ToString(text)); });
EM_JS(void, kalorix_js_play, (const char *name, int loop), { Kalorix.playSound(UTF8ToString(name), loop != 0); });
EM_JS(void, kalorix_js_stop, (), { Kalorix.stopSound(); });
EM_JS(void, kalorix_js_drag_cursor, (int c), { Kalorix.setDragCursor(c); });

namespace kalorix::web {

std::int64_t WebBackend::NowMs()
{
    // Rounded down, so the time is never ahead of the page's clock: 1234.9 becomes 1234.
    return static_cast<std::int64_t>(std::floor(kalorix_js_now()));
}

void WebBackend::WakeAt(std::int64_t ms)
{
    kalorix_js_wake_at(static_cast<double>(ms));
}

// Asks for the size first, makes the image that big, then lets the page write the pixels straight
// into it. An unknown name or an empty picture returns false before `out` is touched.
bool WebBackend::LoadPicture(const std::string &upperName, TImage &out)
{
    int size[2] = {0, 0};
    if (!kalorix_js_picture_size(upperName.c_str(), size) || size[0] <= 0 || size[1] <= 0)
        return false;
    out.Reset(size[0], size[1]);
    std::uint32_t *p = out.Bits();
    // The page writes all the picture's bytes from p on without a length check on this side; the
    // Reset above has to match the size it reported, four bytes a pixel.
    kalorix_js_picture_pixels(upperName.c_str(), reinterpret_cast<unsigned char *>(p));
    // RGBA bytes (a little-endian word 0xAABBGGRR) into 0xAARRGGBB words, opaque.
    const std::size_t n = static_cast<std::size_t>(size[0]) * size[1];
    // Done in place, as both forms take one word a pixel. Bytes 11 22 33 44 are read as
    // 0x44332211; red and blue change places, green stays, and the alpha 44 gives way to FF:
    // 0xFF112233.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t v = p[i];
        p[i] = 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
    }
    return true;
}

// Size 12 becomes 16 pixels, size 10 becomes 13 (13.33 rounded). A text with no width or no
// height, such as one that draws nothing, returns the image as it was constructed, with no ink
// fetched.
TTextImage WebBackend::RenderText(const TFont &font, const std::string &utf8)
{
    TTextImage t;
    // A point size at 96 dots per inch, as on the desktop.
    const int px = static_cast<int>(std::lround(font.Size * 96.0 / 72.0));
    int size[2] = {0, 0};
    if (!kalorix_js_text_measure(font.Name.c_str(), px, font.Bold ? 1 : 0, utf8.c_str(), size))
        return t;
    t.Width = size[0];
    t.Height = size[1];
    // One byte a pixel, row length t.Width. The ink fetched is that of the last text rendered, so
    // no other text may be measured between the two calls.
    t.Ink.resize(static_cast<std::size_t>(t.Width) * t.Height);
    kalorix_js_text_ink(t.Ink.data());
    return t;
}

void WebBackend::ShowMessage(const std::string &utf8)
{
    kalorix_js_message(utf8.c_str());
}

void WebBackend::PlaySound(const std::string &name, bool loop)
{
    kalorix_js_play(name.c_str(), loop ? 1 : 0);
}

void WebBackend::StopSound()
{
    kalorix_js_stop();
}

void WebBackend::SetDragCursor(TCursor c)
{
    kalorix_js_drag_cursor(c);
}

} // namespace kalorix::web
