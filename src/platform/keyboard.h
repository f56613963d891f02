// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole bench by keyboard, the same for every backend, for pupils who
// cannot use a mouse or a touch screen. The keys are made into what the
// mouse does, through the items' own mouse handlers and the drag protocol:
// - Tab / Shift+Tab step the focus through the items in reading order (top
//   to bottom, then left to right), and out of the bench at either end;
// - the arrows move the focused item one pixel (ten with Shift) as a
//   left-button move does;
// - Enter or Space is a left click where the item has one (a burner's
//   switch, a stopwatch's button, a standing rod);
// - the Menu key or Shift+F10 (the right click of every keyboard layout)
//   picks the item up as a right-button press does; then Tab, Shift+Tab and
//   the arrows step only through the places that take it, Enter or Space
//   drops it there and Escape puts it back.
// The focused item shows a dotted focus rectangle once a key was used; a
// press of the mouse or a finger hides it again.

#include "geometry.h"
#include "types.h"

#include <functional>
#include <vector>

namespace kalorix {

class TScrollBox;
class TGraphicControl;

// The keys the bench hears, whatever the toolkit calls them.
enum class TKey { Tab, Left, Right, Up, Down, Enter, Space, Escape, Menu, F10, Other };

// What changed, for a listener such as a screen reader's.
enum class TKeyNotice {
    Focus,    // the focus went to another item (or to the bench itself)
    Moved,    // the focused item was moved
    Clicked,  // the focused item's own click ran
    PickedUp, // the focused item was picked up
    Place,    // the place it is held over changed
    Dropped,  // put down on a place
    PutBack,  // put back untouched
};

class TKeyboardInput final {
public:
    explicit TKeyboardInput(TScrollBox &box);
    TKeyboardInput(const TKeyboardInput &) = delete;
    TKeyboardInput &operator=(const TKeyboardInput &) = delete;

    // A key went down while the bench has the keyboard. False: the key is
    // not the bench's (Tab past the last item leaves the bench).
    bool KeyDown(TKey key, TShiftState shift);
    // The keyboard's focus came into the bench: by Tab (forward, the first
    // item) or Shift+Tab (the last).
    void Enter(bool forward);
    // Whether the bench has the backend's keyboard focus; without it no mark
    // shows and an item held up is put back.
    void SetActive(bool on);
    bool Active() const { return FActive; }
    // The mark is shown after a key, hidden after a mouse or finger press.
    void SetVisible(bool on);

    // The focused item, nullptr for the bench itself.
    TGraphicControl *Focused() const { return FFocus; }
    void SetFocus(TGraphicControl *c);
    // An item is picked up; the place it is held over and its target.
    bool PickedUp() const;
    TGraphicControl *PlaceTarget() const;
    // The focus rectangle to show now (workbench coordinates), empty for none.
    TRect Mark() const;

    // Every change, after it happened.
    std::function<void(TKeyNotice)> OnNotice;

    // The items in the order the focus steps through them.
    std::vector<TGraphicControl *> Order() const;

    // Called by the workbench: the item goes off the bench.
    void Removing(TGraphicControl *c);

private:
    struct Place {
        TGraphicControl *Target;
        TRect Rect; // workbench coordinates
    };

    bool Key(TKey key, TShiftState shift);
    bool Step(bool forward);
    bool MoveFocused(int dx, int dy);
    bool Click();
    bool PickUp();
    void StepPlace(bool forward);
    void ShowPlace();
    void Drop();
    void PutBack();
    void Notify(TKeyNotice n);

    TScrollBox &FBox;
    TGraphicControl *FFocus = nullptr;
    bool FActive = false;
    bool FVisible = false;
    TGraphicControl *FHeld = nullptr; // the item picked up by keys
    std::vector<Place> FPlaces;
    int FPlace = -1;
};

} // namespace kalorix
