/*
 * Turns the bench into one JSON text: first the timer count, the sound and the drag, then an
 * object for each control of the box. What a control is comes from casting it to a rod, a burner
 * or a small clock, which adds that kind's own state; a control of another kind gets id, kind,
 * place and size alone. Links between items are written as their partners' ids, so a reader can
 * follow them within the same text.
 */
#include "bench_state.h"

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "apparatus/rules.h"
#include "bench/wastebox.h"
#include "json.h"
#include "support/invariants.h"
#include "platform/dragdrop.h"
#include "platform/sound.h"
#include "platform/scrollbox.h"

#include <algorithm>
#include <cmath>

namespace kalorix::web {

namespace {

const char *MaterialName(Material m)
{
    switch (m) {
    case Material::Copper: return "copper";
    case Material::Iron: return "iron";
    case Material::Glass: return "glass";
    case Material::Aluminium: return "aluminium";
    case Material::Carbon: return "graphite";
    case Material::Zinc: return "zinc";
    }
    // Reached by a value that has no case above.
    return "?";
}

} // namespace

std::string DescribeBench(const TScrollBox &box)
{
    const auto &items = box.Components();
    // An id is the position in Components(), not in ZOrder(), so ids need not rise through the
    // list. A null link is not found and gives -1.
    auto index = [&](const TGraphicControl *c) {
        const auto it = std::find(items.begin(), items.end(), c);
        return it == items.end() ? -1 : static_cast<int>(it - items.begin());
    };
    std::string out = "{\"timers\":" + std::to_string(Timers::Count()) +
                      ",\"sound\":" + (Sound::Playing() ? "true" : "false") +
                      ",\"dragging\":" + (DragManager::Instance().Source() ? "true" : "false") + ",\"items\":[";
    bool first = true;
    for (const TGraphicControl *c : box.ZOrder()) {
        out += first ? "{" : ",{";
        first = false;
        out += "\"id\":" + std::to_string(index(c)) + ",\"kind\":" + JsonString(test::ItemKind(c)) +
               ",\"left\":" + std::to_string(c->Left()) + ",\"top\":" + std::to_string(c->Top()) +
               ",\"width\":" + std::to_string(c->Width()) + ",\"height\":" + std::to_string(c->Height());
        if (auto *rod = dynamic_cast<const TRod *>(c)) {
            out += ",\"material\":" + JsonString(MaterialName(rod->Kind())) + ",\"slot\":" + std::to_string(rod->FSlot) +
                   ",\"paper\":" + std::to_string(index(rod->FPaper)) + ",\"burner\":" + std::to_string(index(rod->FBunsen)) +
                   ",\"front\":" + std::to_string(rod->FFront) + ",\"heated\":" + (rod->FHeated ? "true" : "false");
        } else if (auto *b = dynamic_cast<const TBunsen *>(c)) {
            out += ",\"lit\":" + std::string(b->FLit ? "true" : "false") + ",\"rod\":" + std::to_string(index(b->FRod));
        } else if (auto *k = dynamic_cast<const TSmallClock *>(c)) {
            out += ",\"state\":" + JsonString(k->FRunning ? "running" : k->FStopped ? "stopped" : "ready");
            // FElapsed counts days of 86400000 ms: 1.5 seconds is about 0.00001736 and comes out
            // as 1500. Rounding keeps a double just below a whole number from losing a
            // millisecond.
            out += ",\"elapsed\":" + std::to_string(std::llround(k->FElapsed * 86400000.0)); // ms on the display
        }
        out += "}";
    }
    return out + "]}";
}

} // namespace kalorix::web
