// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workbench: a white scrolling area that owns the items and shows those
// it parents, in their stacking order. It hands the user's mouse input to the
// item under the pointer (which keeps it while a button is held), shows each
// item's hint and cursor, and draws what the items painted. Its scroll range
// grows to take in items beyond its right or bottom edge. A backend shows it
// through a TWorkbenchView and feeds it input in content coordinates.

#include "backend.h"
#include "image.h"
#include "types.h"

#include <memory>
#include <string>
#include <vector>

namespace kalorix {

class TGraphicControl;
class TTouchInput;
class TKeyboardInput;
enum class TKey;

class TScrollBox final {
public:
    TScrollBox();
    // Destroys every item it owns, the last created first.
    ~TScrollBox();
    TScrollBox(const TScrollBox &) = delete;
    TScrollBox &operator=(const TScrollBox &) = delete;

    // Tells workbenches apart: a new one may lie where an old one was.
    unsigned Serial() const { return FSerial; }

    // Owned items, in the order they were created.
    const std::vector<TGraphicControl *> &Components() const { return FComponents; }
    // Shown items, bottom first.
    const std::vector<TGraphicControl *> &ZOrder() const { return FZOrder; }

    // The view's size and the scroll position, set by the backend.
    void SetView(TWorkbenchView *view) { FView = view; }
    TWorkbenchView *View() const { return FView; }
    void SetViewport(int scrollX, int scrollY, int width, int height);
    int Width() const { return FViewWidth; }
    int Height() const { return FViewHeight; }
    // The part of the content shown now.
    TRect VisibleRect() const { return Bounds(FScrollX, FScrollY, FViewWidth, FViewHeight); }
    // The scroll range: every shown item, and never less than the view.
    int ContentWidth();
    int ContentHeight();
    // How far the shown items reach right and down (0 with none).
    int ItemsRight();
    int ItemsBottom();

    // The topmost shown item whose rectangle holds the point; nullptr over
    // the bare workbench or outside the part shown.
    TGraphicControl *ControlAt(int x, int y) const;

    // Input from the backend, in content coordinates.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The pointer left the view with no button held.
    void MouseLeave();
    // Escape, or the pointer taken away: a drag going on is cancelled.
    void CancelDrag();
    // A finger or a pen's tip (its barrel button is the right button), told
    // apart by the backend's id: made into the mouse's buttons (touch.h).
    void TouchDown(int id, int x, int y);
    void TouchMove(int id, int x, int y);
    void TouchUp(int id, int x, int y);
    // The system took the touch away (id < 0: whichever drives).
    void TouchCancel(int id);
    // A key while the workbench has the keyboard (keyboard.h); false: not
    // the bench's key (Tab past the last item).
    bool KeyDown(TKey key, TShiftState shift);
    TKeyboardInput &Keyboard() { return *FKeys; }
    const TKeyboardInput &Keyboard() const { return *FKeys; }
    // Where the last mouse event was, in content coordinates.
    TPoint LastMouse() const { return FLastMouse; }
    // The item that has the pointer while a button is held.
    TGraphicControl *MouseCapture() const { return FCapture; }

    // The hint to show at a point ("" for none).
    std::string HintAt(int x, int y) const;

    // Draws the content rectangle `area` into `target` (at its top-left):
    // white, then every shown item bottom first, with focus rectangles
    // inverted over what lies beneath them; without `marks`, the items
    // alone (no focus or drag frame), as a picture of the bench has them.
    void Render(const TRect &area, TImage &target, bool marks = true);

    // Called by the items.
    void InsertComponent(TGraphicControl *c);
    void RemoveComponent(TGraphicControl *c);
    void Show(TGraphicControl *c, bool on);
    void Raise(TGraphicControl *c);
    void Lower(TGraphicControl *c);
    void ItemChanged(const TRect &contentRect);
    void GeometryChanged() { FRangeDue = true; }

    // Paints due items, updates the range and the cursor; see TEventScope.
    void Flush();
    static const std::vector<TScrollBox *> &All();

private:
    void UpdateCursor();
    void UpdateRange();
    // A finger drives: the mouse's own input is not heard meanwhile.
    bool TouchDriving() const;

    unsigned FSerial;
    std::vector<TGraphicControl *> FComponents;
    std::vector<TGraphicControl *> FZOrder;
    TWorkbenchView *FView = nullptr;
    int FScrollX = 0, FScrollY = 0, FViewWidth = 0, FViewHeight = 0;
    int FContentWidth = 0, FContentHeight = 0;
    int FItemsRight = 0, FItemsBottom = 0;
    bool FRangeDue = true;
    bool FDestroying = false;
    TGraphicControl *FCapture = nullptr;
    int FButtonsDown = 0;
    TPoint FLastMouse;
    bool FPointerIn = false;
    TCursor FCursor = crDefault;
    std::unique_ptr<TTouchInput> FTouch;
    std::unique_ptr<TKeyboardInput> FKeys;
    TRect FMarkShown; // the keyboard's focus rectangle as last drawn
};

} // namespace kalorix
