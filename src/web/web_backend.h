// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The services of the platform layer in a web browser: the page's monotonic
// clock and one setTimeout for the timers, the pictures the page decoded
// before the program started, letters from the fonts the page ships, a modal
// message dialog, Web Audio for the one sound channel and CSS cursors for a
// drag. The page's script (shell/) does the browser's part of each.

#include "platform/backend.h"

namespace kalorix::web {

class WebBackend final : public TBackend {
public:
    std::int64_t NowMs() override;
    void WakeAt(std::int64_t ms) override;
    bool LoadPicture(const std::string &upperName, TImage &out) override;
    TTextImage RenderText(const TFont &font, const std::string &utf8) override;
    void ShowMessage(const std::string &utf8) override;
    void PlaySound(const std::string &name, bool loop) override;
    void StopSound() override;
    void SetDragCursor(TCursor c) override;
};

} // namespace kalorix::web
