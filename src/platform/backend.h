// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a backend gives the program: the few services that differ from one
// toolkit to the next. Everything else of the platform layer (items, canvas,
// pictures, timers, drag and drop, the workbench) is built once on top of
// these and is the same on every backend.

#include "image.h"
#include "types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kalorix {

struct TFont {
    std::string Name = "MS Sans Serif";
    int Size = 8; // points at 96 dots per inch
    bool Bold = false;
    TColor Color = clBlack;
};

// A line of text as the backend's fonts draw it, without antialiasing: a cell
// Width x Height from the text's top-left, inked where Ink is non-zero.
struct TTextImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Ink;
};

class TBackend {
public:
    virtual ~TBackend() = default;

    // Milliseconds on a monotonic clock.
    virtual std::int64_t NowMs() = 0;
    // Calls Timers::Wake() once NowMs() has reached `ms`; -1: no call needed.
    // A later request replaces an earlier one.
    virtual void WakeAt(std::int64_t ms) = 0;

    // The picture of that name (upper case) among the program's own, opaque.
    virtual bool LoadPicture(const std::string &upperName, TImage &out) = 0;
    virtual TTextImage RenderText(const TFont &font, const std::string &utf8) = 0;

    // A plain message box with an OK button, modal where the toolkit allows.
    virtual void ShowMessage(const std::string &utf8) = 0;

    // The one sound channel: a wave file looked up by name anew at each
    // request, played from its beginning, looped if asked; never blocking.
    virtual void PlaySound(const std::string &name, bool loop) = 0;
    virtual void StopSound() = 0;

    // The cursor while an item is dragged (crDrag, crNoDrop), or crDefault
    // once the drag is over.
    virtual void SetDragCursor(TCursor c) = 0;
};

// The backend in use; set once at start-up, before anything else.
void SetBackend(TBackend *backend);
TBackend &Backend();

// Where a workbench is shown; each backend has one.
class TWorkbenchView {
public:
    virtual ~TWorkbenchView() = default;
    // This part of the workbench, in its content coordinates, changed.
    virtual void Invalidate(const TRect &r) = 0;
    // The scroll range changed (TScrollBox::ContentWidth/ContentHeight).
    virtual void ContentSizeChanged() = 0;
    // The cursor for the place under the pointer.
    virtual void CursorChanged(TCursor c) = 0;
};

// Every call into the program from a backend (input, timers, commands) runs
// inside one of these; when the outermost ends, items whose look changed are
// painted and the views learn what to show again.
class TEventScope {
public:
    TEventScope();
    ~TEventScope();
    TEventScope(const TEventScope &) = delete;
    TEventScope &operator=(const TEventScope &) = delete;
};

// Paints what is due and tells the views; what a scope does when it ends.
void Flush();

// Told each time the outermost scope has ended, after the views, so that a
// listener (a screen reader's announcements) sees the bench as the event
// left it, whatever the event was. Returns the id to remove it with.
int AddScopeListener(std::function<void()> listener);
void RemoveScopeListener(int id);

} // namespace kalorix
