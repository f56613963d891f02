// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrollbox.h"

#include "canvas.h"
#include "control.h"
#include "dragdrop.h"
#include "keyboard.h"
#include "touch.h"

#include <algorithm>

namespace kalorix {

namespace {

// Holds the items of each workbench and routes mouse, touch and keys to them. FComponents lists
// the items inserted, FZOrder those shown, from the bottom to the top. Presses, moves, releases,
// touches and keys run inside a TEventScope; when the outermost one closes, due items are painted,
// range, cursor and focus mark are brought up to date, and then the listeners are told. Mouse
// events go to the captured item's handlers, or to the drag manager while that item is being
// dragged.
std::vector<TScrollBox *> &Registry()
{
    // Made at the first call, so it exists even for a workbench constructed before main.
    static std::vector<TScrollBox *> boxes;
    return boxes;
}

unsigned NextSerial()
{
    static unsigned last = 0;
    return ++last;
}

int &ScopeDepth()
{
    static int depth = 0;
    return depth;
}

struct ScopeListener {
    int Id;
    std::function<void()> Call;
};

std::vector<ScopeListener> &ScopeListeners()
{
    static std::vector<ScopeListener> listeners;
    return listeners;
}

int ButtonBit(TMouseButton b)
{
    // One bit a button, so that FButtonsDown can hold several: value 2 gives 1 << 2 = 4.
    return 1 << static_cast<int>(b);
}

void Erase(std::vector<TGraphicControl *> &v, TGraphicControl *c)
{
    auto it = std::find(v.begin(), v.end(), c);
    // An item not in the list is no error; Show relies on this when it first shows one.
    if (it != v.end())
        v.erase(it);
}

} // namespace

TEventScope::TEventScope()
{
    ++ScopeDepth();
}

TEventScope::~TEventScope()
{
    // Scopes nest, as when TScrollBox::KeyDown calls the keyboard's KeyDown: the inner one takes
    // the depth from 2 to 1 and does nothing more.
    if (--ScopeDepth() != 0)
        return;
    // Before the listeners, so that they find the bench painted and measured.
    Flush();
    // A listener's own scope (it may ask the bench) tells no one again.
    static bool telling = false;
    // The depth is 0 while listeners run, so a scope of theirs comes this far too: its changes are
    // flushed, but the telling is not begun again.
    if (telling)
        return;
    telling = true;
    // By id: a listener may remove itself or another one meanwhile.
    std::vector<int> ids;
    for (const ScopeListener &l : ScopeListeners())
        ids.push_back(l.Id);
    for (int id : ids) {
        auto &all = ScopeListeners();
        auto it = std::find_if(all.begin(), all.end(), [id](const ScopeListener &l) { return l.Id == id; });
        // One removed meanwhile is skipped; one added meanwhile is not among the ids and waits for
        // the next event.
        if (it != all.end()) {
            const auto call = it->Call; // a copy: the list may change under it
            // A listener must not let an exception out: this is a destructor, and the program
            // would end.
            call();
        }
    }
    telling = false;
}

int AddScopeListener(std::function<void()> listener)
{
    static int next = 0;
    // Ids start at 1 and are not given again after a removal, so an old id cannot remove a newer
    // listener.
    ScopeListeners().push_back({++next, std::move(listener)});
    return next;
}

void RemoveScopeListener(int id)
{
    auto &all = ScopeListeners();
    all.erase(std::remove_if(all.begin(), all.end(), [id](const ScopeListener &l) { return l.Id == id; }), all.end());
}

void Flush()
{
    // A copy: painting never adds or removes a workbench, but be safe.
    const std::vector<TScrollBox *> boxes = Registry();
    for (TScrollBox *b : boxes)
        b->Flush();
}

const std::vector<TScrollBox *> &TScrollBox::All()
{
    return Registry();
}

// The keyboard gets a bench still under construction, which works because its constructor only
// keeps the reference.
TScrollBox::TScrollBox() : FSerial(NextSerial()), FKeys(std::make_unique<TKeyboardInput>(*this))
{
    Registry().push_back(this);
}

TScrollBox::~TScrollBox()
{
    // From here on Show leaves out the keyboard, repainting and the range.
    FDestroying = true;
    // Ends only because each deleted item leaves FComponents through RemoveComponent.
    while (!FComponents.empty())
        delete FComponents.back(); // the destructor removes it from the list
    auto &all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
}

void TScrollBox::InsertComponent(TGraphicControl *c)
{
    FComponents.push_back(c);
}

void TScrollBox::RemoveComponent(TGraphicControl *c)
{
    Erase(FComponents, c);
    // The capture must not outlive the item, since UpdateCursor and the next mouse event read
    // through it.
    if (c == FCapture)
        FCapture = nullptr;
}

void TScrollBox::Show(TGraphicControl *c, bool on)
{
    // An item going out of sight must give up the keyboard's focus and any place or hold it has
    // there.
    if (!on && !FDestroying)
        FKeys->Removing(c);
    // Taken out first in both cases, so that showing an item twice moves it to the top and does
    // not list it twice.
    Erase(FZOrder, c);
    if (on)
        FZOrder.push_back(c); // a newly shown item lies on top of all others
    else if (c == FCapture)
        FCapture = nullptr;
    if (!FDestroying) {
        ItemChanged(c->BoundsRect());
        FRangeDue = true;
    }
}

void TScrollBox::Raise(TGraphicControl *c)
{
    // A hidden item stays hidden: raising must not put it into the list.
    if (std::find(FZOrder.begin(), FZOrder.end(), c) == FZOrder.end())
        return;
    Erase(FZOrder, c);
    FZOrder.push_back(c);
}

void TScrollBox::Lower(TGraphicControl *c)
{
    if (std::find(FZOrder.begin(), FZOrder.end(), c) == FZOrder.end())
        return;
    Erase(FZOrder, c);
    // The front of the list is painted first and so lies below the rest.
    FZOrder.insert(FZOrder.begin(), c);
}

void TScrollBox::ItemChanged(const TRect &r)
{
    if (FView && !FDestroying && !r.Empty())
        FView->Invalidate(r);
}

void TScrollBox::SetViewport(int scrollX, int scrollY, int width, int height)
{
    if (scrollX == FScrollX && scrollY == FScrollY && width == FViewWidth && height == FViewHeight)
        return;
    FScrollX = scrollX;
    FScrollY = scrollY;
    FViewWidth = width;
    FViewHeight = height;
    // The content is at least as large as the view, so a new view size can change it.
    FRangeDue = true;
}

int TScrollBox::ContentWidth()
{
    UpdateRange();
    return FContentWidth;
}

int TScrollBox::ContentHeight()
{
    UpdateRange();
    return FContentHeight;
}

int TScrollBox::ItemsRight()
{
    UpdateRange();
    return FItemsRight;
}

int TScrollBox::ItemsBottom()
{
    UpdateRange();
    return FItemsBottom;
}

void TScrollBox::UpdateRange()
{
    if (!FRangeDue)
        return;
    // Cleared before the view is told, so that the view can ask for the sizes from its handler
    // without starting this again.
    FRangeDue = false;
    // Items reaching to 500 in a view 800 wide give a content width of 800; reaching to 900, they
    // give 900.
    int right = 0, bottom = 0;
    for (TGraphicControl *c : FZOrder) {
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    // Grow on the right and bottom only, never below the visible area.
    const int width = std::max(right, FViewWidth), height = std::max(bottom, FViewHeight);
    if (right == FItemsRight && bottom == FItemsBottom && width == FContentWidth && height == FContentHeight)
        return;
    FItemsRight = right;
    FItemsBottom = bottom;
    FContentWidth = width;
    FContentHeight = height;
    if (FView)
        FView->ContentSizeChanged();
}

TGraphicControl *TScrollBox::ControlAt(int x, int y) const
{
    // An item scrolled out of sight is not hit, even where its rectangle holds the point.
    if (!PtInRect(VisibleRect(), x, y))
        return nullptr;
    // From the top down, so the uppermost item wins. Its whole rectangle counts, clear pixels
    // included.
    for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it)
        if (PtInRect((*it)->BoundsRect(), x, y))
            return *it;
    return nullptr;
}

void TScrollBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (TouchDriving())
        return;
    TEventScope scope;
    FLastMouse = {x, y};
    FPointerIn = true;
    // The pointer's user needs no focus mark; the keys go on from here.
    FKeys->SetVisible(false);
    // Only the first button moves the focus, and a press beside all items leaves it where it was.
    if (FButtonsDown == 0 && !DragManager::Instance().Source())
        if (TGraphicControl *pressed = ControlAt(x, y))
            FKeys->SetFocus(pressed);
    // The item pressed first keeps the pointer until every button is up.
    if (FButtonsDown == 0)
        FCapture = ControlAt(x, y);
    // Added only now, as the tests above ask for the buttons held before this press.
    FButtonsDown |= ButtonBit(button);
    TGraphicControl *c = FCapture;
    if (c && !DragManager::Instance().Source() && c->OnMouseDown)
        c->OnMouseDown(c, button, shift, x - c->Left(), y - c->Top());
    UpdateCursor();
}

void TScrollBox::MouseMove(TShiftState shift, int x, int y)
{
    if (TouchDriving())
        return;
    TEventScope scope;
    FLastMouse = {x, y};
    FPointerIn = true;
    DragManager &drag = DragManager::Instance();
    // While a button is down the capture decides, even when it is null: a press that began on the
    // empty bench reaches no item it is moved across.
    TGraphicControl *c = FButtonsDown ? FCapture : ControlAt(x, y);
    if (c && drag.Source() == c)
        drag.MouseMove({x, y});
    else if (c && !drag.Source() && c->OnMouseMove)
        c->OnMouseMove(c, shift, x - c->Left(), y - c->Top());
    UpdateCursor();
}

void TScrollBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (TouchDriving())
        return;
    TEventScope scope;
    FLastMouse = {x, y};
    // Kept before the capture is cleared, as the last release still belongs to this item.
    TGraphicControl *c = FCapture;
    FButtonsDown &= ~ButtonBit(button);
    // With two buttons down, releasing one keeps the capture until the other is up.
    if (FButtonsDown == 0)
        FCapture = nullptr;
    DragManager &drag = DragManager::Instance();
    if (c && drag.Source() == c)
        drag.MouseRelease({x, y});
    else if (c && !drag.Source() && c->OnMouseUp)
        c->OnMouseUp(c, button, shift, x - c->Left(), y - c->Top());
    UpdateCursor();
}

bool TScrollBox::TouchDriving() const
{
    // While fingers drive the bench, mouse events are dropped, except during Sending, when the
    // touch input's own ones must get through.
    return FTouch && FTouch->Driving() && !FTouch->Sending();
}

void TScrollBox::TouchDown(int id, int x, int y)
{
    TEventScope scope;
    if (!FTouch)
        FTouch = std::make_unique<TTouchInput>(*this);
    // A finger touching while a mouse button is held is not heard.
    if (FButtonsDown && !FTouch->Driving())
        return;
    FTouch->Down(id, x, y);
}

void TScrollBox::TouchMove(int id, int x, int y)
{
    TEventScope scope;
    if (FTouch)
        FTouch->Move(id, x, y);
}

void TScrollBox::TouchUp(int id, int x, int y)
{
    TEventScope scope;
    if (FTouch)
        FTouch->Up(id, x, y);
}

void TScrollBox::TouchCancel(int id)
{
    TEventScope scope;
    if (FTouch)
        FTouch->Cancel(id);
}

bool TScrollBox::KeyDown(TKey key, TShiftState shift)
{
    TEventScope scope;
    return FKeys->KeyDown(key, shift);
}

void TScrollBox::MouseLeave()
{
    FPointerIn = false;
    UpdateCursor();
}

void TScrollBox::CancelDrag()
{
    TEventScope scope;
    DragManager::Instance().Cancel();
}

std::string TScrollBox::HintAt(int x, int y) const
{
    const TGraphicControl *c = ControlAt(x, y);
    return c && c->ShowHint() ? c->Hint() : std::string();
}

void TScrollBox::UpdateCursor()
{
    // A captured item sets the cursor even with the pointer outside it. Otherwise the last
    // position is looked up anew, because items may have moved under a resting pointer.
    const TGraphicControl *c = FCapture ? FCapture : FPointerIn ? ControlAt(FLastMouse.X, FLastMouse.Y) : nullptr;
    const TCursor cursor = c ? c->Cursor() : crDefault;
    if (cursor == FCursor)
        return;
    FCursor = cursor;
    if (FView)
        FView->CursorChanged(cursor);
}

void TScrollBox::Render(const TRect &area, TImage &target, bool marks)
{
    // An image of the right size is used again; the white fill then wipes its former picture.
    if (target.Width() != area.Width() || target.Height() != area.Height())
        target.Reset(area.Width(), area.Height());
    target.Fill(clWhite);
    const TRect clip = target.Rect();
    for (TGraphicControl *c : FZOrder) {
        const TRect b = c->BoundsRect();
        if (Intersect(b, area).Empty())
            continue;
        // From bench to target coordinates: an item at 120 in an area starting at 100 is drawn at
        // 20.
        const int x = b.Left - area.Left, y = b.Top - area.Top;
        TCanvas::Blend(target, x, y, c->Surface(), clip);
        if (!marks)
            continue;
        // Focus rectangles invert what lies beneath, clipped to the item.
        const TRect itemClip = Intersect(Bounds(x, y, b.Width(), b.Height()), clip);
        for (const TRect &r : c->FocusRects())
            TCanvas::InvertFocus(target, r, {x, y}, itemClip);
    }
    // The keyboard's focus over everything, so that it is never hidden.
    if (marks)
        TCanvas::InvertFocus(target, FMarkShown, {-area.Left, -area.Top}, clip);
}

void TScrollBox::Flush()
{
    // Items are painted once their event is over, so what they show does
    // not depend on when the backend gets round to drawing.
    for (TGraphicControl *c : FZOrder)
        if (c->PaintDue())
            c->Surface();
    UpdateRange();
    UpdateCursor();
    const TRect mark = FKeys->Mark();
    if (!(mark == FMarkShown)) {
        // Old and new rectangle are both drawn again, the one to wipe the mark and the other to
        // show it. ItemChanged ignores an empty one.
        ItemChanged(FMarkShown);
        ItemChanged(mark);
        // Render draws this copy and does not ask Mark() again, so the mark in the picture is the
        // one last announced to the view.
        FMarkShown = mark;
    }
}

} // namespace kalorix
