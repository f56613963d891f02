// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_state.h"

#include "bench/bench_item.h"
#include "json.h"
#include "platform/dragdrop.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include <algorithm>

namespace kalorix::web {

// Writes the bench as one JSON object: first what concerns the whole program (timers, sound, a
// drag, the keyboard's state), then the items with their facts. Each item's number is its place in
// Components(), while the array follows ZOrder(), so an "id" need not be the item's position in
// the array. Focus, place and links between items use the same numbers and can be looked up by
// "id". The box is only read, and the text is built afresh at every call.
std::string DescribeBench(const TScrollBox &box)
{
    const auto &items = box.Components();
    // A linear search; a pointer that is not in Components() gives -1. The numbers hold for this
    // list only: once an item is removed or reordered, an earlier description's ids may mean other
    // items.
    auto index = [&](const TGraphicControl *c) {
        const auto it = std::find(items.begin(), items.end(), c);
        return it == items.end() ? -1 : static_cast<int>(it - items.begin());
    };
    const TKeyboardInput &keys = box.Keyboard();
    std::string out = "{\"timers\":" + std::to_string(Timers::Count()) +
                      ",\"sound\":" + (Sound::Playing() ? "true" : "false") +
                      ",\"dragging\":" + (DragManager::Instance().Source() ? "true" : "false") +
                      // The keyboard's: the focused item, the one held up and the place it is over.
                      ",\"focus\":" + std::to_string(index(keys.Focused())) +
                      ",\"pickedUp\":" + (keys.PickedUp() ? "true" : "false") +
                      ",\"place\":" + std::to_string(index(keys.PlaceTarget()));
    // The place's rectangle in the workbench, as its mark shows it.
    if (const TRect r = keys.Mark(); keys.PickedUp() && !r.Empty())
        out += ",\"placeRect\":[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
               std::to_string(r.Right) + "," + std::to_string(r.Bottom) + "]";
    out += ",\"items\":[";
    bool first = true;
    for (const TGraphicControl *c : box.ZOrder()) {
        // A control that is no BenchItem gives null here: it is still listed, with its place and
        // size, but with kind "?" and no facts.
        const auto *item = dynamic_cast<const BenchItem *>(c);
        out += first ? "{" : ",{";
        first = false;
        out += "\"id\":" + std::to_string(index(c)) + ",\"kind\":" + JsonString(item ? item->Class().Kind : "?") +
               ",\"left\":" + std::to_string(c->Left()) + ",\"top\":" + std::to_string(c->Top()) +
               ",\"width\":" + std::to_string(c->Width()) + ",\"height\":" + std::to_string(c->Height());
        if (item)
            for (const TItemFact &fact : item->Facts()) {
                // The fact's name goes in without escaping, unlike the text values, so it must
                // hold no quote or backslash, nor repeat a key written above: JSON.parse would
                // keep the later value.
                out += ",\"" + std::string(fact.Name) + "\":";
                // Tried in turn; whatever is left is taken as a link by std::get, which throws
                // std::bad_variant_access if Value is given a further type without a branch here.
                if (auto *b = std::get_if<bool>(&fact.Value))
                    out += *b ? "true" : "false";
                else if (auto *n = std::get_if<int>(&fact.Value))
                    out += std::to_string(*n);
                else if (auto *s = std::get_if<std::string>(&fact.Value))
                    out += JsonString(*s);
                else // a link: the other item's place in the list, -1 for none
                    out += std::to_string(index(std::get<const TGraphicControl *>(fact.Value)));
            }
        out += "}";
    }
    return out + "]}";
}

} // namespace kalorix::web
