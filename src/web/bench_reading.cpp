// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the page shows and reads of the bench besides its pixels, kept up at
// the end of every event: the first hint while the bin is alone, and the
// items with their names and states in reading order, the list a screen
// reader's browse mode finds (access.js, reading.js).
#include "bench_reading.h"

#include "app/accessible.h"
#include "app/first_hint.h"
#include "app/kalorixform.h"
#include "json.h"
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"

#include <emscripten.h>

#include <string>

EM_JS(void, kalorix_js_bench_reading, (const char *json), { Kalorix.benchReading(JSON.parse(UTF8ToString(json))); });

namespace kalorix::web {

namespace {

std::string Reading(const TKalorixForm &form)
{
    const TScrollBox *box = form.ScrollBox;
    const TPoint at = FirstHint::Place(form);
    std::string json = "{\"hint\":" + JsonString(FirstHint::For(box)) + ",\"x\":" + std::to_string(at.X) +
                       ",\"y\":" + std::to_string(at.Y) + ",\"items\":[";
    if (box) {
        bool first = true;
        for (const TGraphicControl *item : box->Keyboard().Order()) {
            json += (first ? "" : ",") + JsonString(Describe(item));
            first = false;
        }
    }
    return json + "]}";
}

} // namespace

void WatchBenchReading(const TKalorixForm &form)
{
    static std::string told;
    auto tell = [&form] {
        std::string now = Reading(form);
        if (now == told)
            return;
        told = std::move(now);
        kalorix_js_bench_reading(told.c_str());
    };
    AddScopeListener(tell);
    tell();
}

} // namespace kalorix::web
