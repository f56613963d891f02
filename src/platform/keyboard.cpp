// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard.h"

#include "control.h"
#include "dragdrop.h"
#include "scrollbox.h"

#include <algorithm>

namespace kalorix {

namespace {

// Turns keys into calls of the focused item's own mouse handlers and into steps of the drag
// manager. KeyDown decides whether the bench may hear a key at all, and Key then routes it by
// whether an item is held: if not, it steps the focus, moves, clicks or picks up; if so, it walks
// the places, drops or puts back. FHeld, FPlaces and FPlace describe one pick-up together, FPlace
// being an index into FPlaces or -1 for no place. Handlers may take items off the bench, and
// Removing then clears the pointers kept here.
TPoint Centre(const TRect &r)
{
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// Reading order: a pupil looks down the bench and along each row.
bool ReadsBefore(const TRect &a, const TRect &b)
{
    return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
}

} // namespace

TKeyboardInput::TKeyboardInput(TScrollBox &box) : FBox(box) {}

std::vector<TGraphicControl *> TKeyboardInput::Order() const
{
    // Not the stacking order: every press raises an item, and the focus
    // would jump about the bench.
    std::vector<TGraphicControl *> order;
    // Components whose parent is not the bench itself are left out and never get the focus by Tab.
    for (TGraphicControl *c : FBox.Components())
        if (c->Parent() == &FBox)
            order.push_back(c);
    // Stable, so that items with the same top left corner keep their order from one Tab to the
    // next.
    std::stable_sort(order.begin(), order.end(), [](const TGraphicControl *a, const TGraphicControl *b) {
        return ReadsBefore(a->BoundsRect(), b->BoundsRect());
    });
    return order;
}

void TKeyboardInput::Notify(TKeyNotice n)
{
    if (OnNotice)
        OnNotice(n);
}

void TKeyboardInput::SetFocus(TGraphicControl *c)
{
    // Setting the same item again gives no notice.
    if (c == FFocus)
        return;
    FFocus = c;
    Notify(TKeyNotice::Focus);
}

void TKeyboardInput::SetVisible(bool on)
{
    FVisible = on;
}

void TKeyboardInput::SetActive(bool on)
{
    FActive = on;
    // Only a drag begun by the keys is cancelled; one by the mouse leaves FHeld null and goes on.
    if (!on && PickedUp())
        PutBack();
}

void TKeyboardInput::Enter(bool forward)
{
    const auto order = Order();
    SetFocus(order.empty() ? nullptr : forward ? order.front() : order.back());
    FVisible = true;
}

bool TKeyboardInput::PickedUp() const
{
    // Both must agree: FHeld alone may be left from a drag that ended elsewhere, and the source
    // alone may be the mouse's.
    return FHeld && DragManager::Instance().Source() == FHeld;
}

TGraphicControl *TKeyboardInput::PlaceTarget() const
{
    return PickedUp() && FPlace >= 0 ? FPlaces[static_cast<size_t>(FPlace)].Target : nullptr;
}

TRect TKeyboardInput::Mark() const
{
    if (!FActive || !FVisible)
        return {};
    // While an item is held, the mark lies on the place below it and not on the focused item.
    if (PickedUp())
        return FPlace >= 0 ? FPlaces[static_cast<size_t>(FPlace)].Rect : TRect{};
    return FFocus ? FFocus->BoundsRect() : TRect{};
}

bool TKeyboardInput::KeyDown(TKey key, TShiftState shift)
{
    DragManager &drag = DragManager::Instance();
    // The mouse or a finger is at work: the keys wait.
    if (FBox.MouseCapture() || (drag.Source() && !PickedUp()))
        return false;
    if (FHeld && !PickedUp()) {
        // The drag was ended elsewhere (the window lost the focus).
        FHeld = nullptr;
        FPlaces.clear();
    }
    // Closes after FVisible is settled, so its flush never shows a mark that is taken back at
    // once.
    TEventScope scope;
    const bool wasVisible = FVisible;
    // Set before the key runs, so that a listener told meanwhile already gets the mark.
    FVisible = true;
    const bool taken = Key(key, shift);
    if (!taken)
        FVisible = wasVisible; // a key the bench does not use shows nothing
    return taken;
}

bool TKeyboardInput::Key(TKey key, TShiftState shift)
{
    if (PickedUp()) {
        switch (key) {
        case TKey::Tab:
            StepPlace(!shift.Shift);
            return true;
        case TKey::Right:
        case TKey::Down:
            StepPlace(true);
            return true;
        case TKey::Left:
        case TKey::Up:
            StepPlace(false);
            return true;
        case TKey::Enter:
        case TKey::Space:
            Drop();
            return true;
        case TKey::Escape:
            PutBack();
            return true;
        default:
            return true; // nothing else while an item is held up
        }
    }
    const int step = shift.Shift ? 10 : 1;
    switch (key) {
    case TKey::Tab:
        return Step(!shift.Shift);
    case TKey::Left:
        return MoveFocused(-step, 0);
    case TKey::Right:
        return MoveFocused(step, 0);
    case TKey::Up:
        return MoveFocused(0, -step);
    case TKey::Down:
        return MoveFocused(0, step);
    case TKey::Enter:
    case TKey::Space:
        return Click();
    case TKey::Menu:
        return PickUp();
    case TKey::F10:
        return shift.Shift && PickUp();
    default:
        return false;
    }
}

bool TKeyboardInput::Step(bool forward)
{
    const auto order = Order();
    const auto it = std::find(order.begin(), order.end(), FFocus);
    // Without a focused item the count starts just outside the list: with three items, forward
    // goes from -1 to 0 and backward from 3 to 2.
    long i = it == order.end() ? (forward ? -1 : static_cast<long>(order.size())) : it - order.begin();
    i += forward ? 1 : -1;
    if (i < 0 || i >= static_cast<long>(order.size()))
        return false; // past either end: out of the bench
    SetFocus(order[static_cast<size_t>(i)]);
    return true;
}

bool TKeyboardInput::MoveFocused(int dx, int dy)
{
    TGraphicControl *c = FFocus;
    if (!c)
        return false; // the backend may scroll the bench instead
    TPoint p;
    if (!c->MovePoint(p))
        return true; // a left press would not move it: nor do the keys
    // The left-button move itself: press, one step, release where the
    // grabbed point now is.
    TShiftState left;
    left.Left = true;
    if (c->OnMouseDown)
        c->OnMouseDown(c, TMouseButton::mbLeft, left, p.X, p.Y);
    // The press may have taken the item off the bench. Removing has then changed the focus, and c
    // must not be used again.
    if (FFocus != c)
        return true;
    // Points are in the item's own coordinates. Once the item has followed a step of 10, the
    // grabbed point is at p in it again, so the release uses p without the step.
    if (c->OnMouseMove)
        c->OnMouseMove(c, left, p.X + dx, p.Y + dy);
    if (FFocus == c && c->OnMouseUp)
        c->OnMouseUp(c, TMouseButton::mbLeft, {}, p.X, p.Y);
    Notify(TKeyNotice::Moved);
    return true;
}

bool TKeyboardInput::Click()
{
    TGraphicControl *c = FFocus;
    TPoint p;
    if (!c || !c->ClickPoint(p))
        return false;
    TShiftState left;
    left.Left = true;
    if (c->OnMouseDown)
        c->OnMouseDown(c, TMouseButton::mbLeft, left, p.X, p.Y);
    // As in MoveFocused: no release for an item that lost the focus during its press.
    if (FFocus == c && c->OnMouseUp)
        c->OnMouseUp(c, TMouseButton::mbLeft, {}, p.X, p.Y);
    Notify(TKeyNotice::Clicked);
    return true;
}

bool TKeyboardInput::PickUp()
{
    TGraphicControl *c = FFocus;
    if (!c)
        return false;
    TShiftState right;
    right.Right = true;
    // The middle in the item's own coordinates: 40 by 20 is pressed at (20, 10).
    const TPoint p = Centre(Bounds(0, 0, c->Width(), c->Height()));
    if (c->OnMouseDown)
        c->OnMouseDown(c, TMouseButton::mbRight, right, p.X, p.Y);
    // The item's handler begins the drag, so the source tells whether it did. The key counts as
    // used either way.
    if (DragManager::Instance().Source() != c)
        return true; // it does not come up (the bin, a burner under a rod)
    FHeld = c;
    FPlaces.clear();
    FPlace = -1;
    for (TGraphicControl *t : Order()) {
        if (t == c)
            continue;
        // Places come relative to their target and are kept in bench coordinates: one at (10, 5)
        // in a target at (100, 50) is stored at (110, 55).
        for (const TRect &r : t->DropPlaces(c))
            FPlaces.push_back({t, OffsetRect(r, t->Left(), t->Top())});
    }
    std::stable_sort(FPlaces.begin(), FPlaces.end(),
                     [](const Place &a, const Place &b) { return ReadsBefore(a.Rect, b.Rect); });
    Notify(TKeyNotice::PickedUp);
    // With nowhere to go the item stays held and FPlace stays -1.
    if (!FPlaces.empty()) {
        FPlace = 0;
        ShowPlace();
    }
    return true;
}

void TKeyboardInput::StepPlace(bool forward)
{
    const int n = static_cast<int>(FPlaces.size());
    if (n == 0)
        return;
    // Wraps at both ends. With three places, forward from 2 gives (2 + 1 + 3) % 3 = 0 and backward
    // from 0 gives 2; from -1, forward gives 0 and backward 2.
    FPlace = ((FPlace < 0 ? (forward ? -1 : 0) : FPlace) + (forward ? 1 : -1) + n) % n;
    ShowPlace();
}

void TKeyboardInput::ShowPlace()
{
    const Place &p = FPlaces[static_cast<size_t>(FPlace)];
    DragManager::Instance().KeyOver(p.Target, Centre(p.Rect));
    Notify(TKeyNotice::Place);
}

void TKeyboardInput::Drop()
{
    TGraphicControl *target = nullptr;
    // Without a place the drop has no target and happens at the item's own corner.
    TPoint at{FHeld->Left(), FHeld->Top()};
    if (FPlace >= 0) {
        target = FPlaces[static_cast<size_t>(FPlace)].Target;
        at = Centre(FPlaces[static_cast<size_t>(FPlace)].Rect);
    }
    // Target and point are copied by now. The pick-up is forgotten before the drop runs, so that
    // code called by it finds nothing held.
    FHeld = nullptr;
    FPlaces.clear();
    FPlace = -1;
    DragManager::Instance().KeyDrop(target, at);
    Notify(TKeyNotice::Dropped);
}

void TKeyboardInput::PutBack()
{
    FHeld = nullptr;
    FPlaces.clear();
    FPlace = -1;
    DragManager::Instance().Cancel();
    Notify(TKeyNotice::PutBack);
}

void TKeyboardInput::Removing(TGraphicControl *c)
{
    // With the places gone too, the loop below has nothing to do.
    if (c == FHeld) {
        FHeld = nullptr;
        FPlaces.clear();
        FPlace = -1;
    }
    for (size_t i = 0; i < FPlaces.size();) {
        if (FPlaces[i].Target == c) {
            FPlaces.erase(FPlaces.begin() + static_cast<long>(i));
            // Keeps the index on its place or inside the list: at 2, erasing place 1 gives 1;
            // erasing the only place gives -1.
            if (FPlace > static_cast<int>(i) || FPlace >= static_cast<int>(FPlaces.size()))
                --FPlace;
        } else {
            ++i;
        }
    }
    if (c != FFocus)
        return;
    // The focus goes to the next item in its order, else the one before,
    // else to the bench itself.
    auto order = Order();
    const auto it = std::find(order.begin(), order.end(), c);
    TGraphicControl *next = nullptr;
    // An item no longer in the order has no neighbours, and the focus goes to the bench.
    if (it != order.end()) {
        if (it + 1 != order.end())
            next = *(it + 1);
        else if (it != order.begin())
            next = *(it - 1);
    }
    SetFocus(next);
}

} // namespace kalorix
