// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader announces as the bench changes, the same for every
// backend, whatever made the change (mouse, finger, keys, the menu, the
// broom): at the end of each event the bench is compared with how the last
// one left it, and what changed is said in a few short sentences.
//
// The pupil's result is the blue bar, and its height is said once, in the
// ruler's units, at the moment the paper shows it: when the rod is lifted
// off. The front is not followed while the rod heats (the paper does not
// show it then), and nothing is compared or worked out for the pupil.

#include "platform/geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace kalorix {

class TKalorixForm;
class TGraphicControl;

class TBenchAnnouncer final {
public:
    // Listens to the end of every event from now on.
    explicit TBenchAnnouncer(const TKalorixForm &form);
    ~TBenchAnnouncer();
    TBenchAnnouncer(const TBenchAnnouncer &) = delete;
    TBenchAnnouncer &operator=(const TBenchAnnouncer &) = delete;

    // What changed, in the current language: "Έλασμα χαλκού: μπήκε στη
    // σχισμή 2 του χαρτιού." One call for each event that changed anything.
    std::function<void(const std::string &)> OnAnnounce;
    // The keyboard's focus went to another item (nullptr: the bench itself),
    // or the workbench was replaced.
    std::function<void(const TGraphicControl *)> OnFocus;

    // Compares the bench with before; called at the end of every event.
    void Update();

private:
    enum class Kind { Rod, Paper, Burner, Clock, Other };
    struct Item {
        const TGraphicControl *Control;
        Kind What;
        bool Bin;
        std::string Name;
        const TGraphicControl *Paper; // rod: its paper; burner: its rod
        int Slot;
        bool Heated; // rod: a lit burner under it; burner: lit
        int Front;
        int ClockState; // 0 ready, 1 running, 2 stopped
        std::string Display;
    };
    struct Keys {
        const TGraphicControl *Focus = nullptr;
        const TGraphicControl *Held = nullptr;
        const TGraphicControl *Target = nullptr;
        TRect Place;
    };

    std::vector<Item> Look() const;
    Keys LookAtKeys() const;
    std::vector<std::string> Compare(const std::vector<Item> &now) const;
    std::string PlaceName(const Keys &k) const;

    const TKalorixForm &FForm;
    unsigned FBox = 0; // the workbench's serial
    std::vector<Item> FItems;
    Keys FKeys;
    // The lesson's clock as the last event left it.
    bool FPaused = false;
    int FSpeed = 1;
    int FListener;
};

} // namespace kalorix
