// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole experiment through the workbench's own mouse input, with no
// toolkit at all: the same gestures and the same figures on every target
// this is built for (x86-64, arm64, WebAssembly). The backend here is a
// stand-in: plain pictures of the right sizes, time that moves only when the
// test says, and message boxes and sounds written down.

#include "app/kalorixform.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench/wastebox.h"
#include "platform/dialogs.h"
#include "platform/dragdrop.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "platform/touch.h"

#include "core/stand_in_bench.h"

#include <doctest/doctest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kalorix;

namespace {

// The stand-in's bench with a finger and a pen besides the mouse.
struct Bench : test::StandInBench {
    // The same with a finger (id 1 unless told), on virtual time.
    void Tap(const TGraphicControl *c, int x, int y)
    {
        Box()->TouchDown(1, c->Left() + x, c->Top() + y);
        Timers::Advance(100);
        Box()->TouchUp(1, c->Left() + x, c->Top() + y);
    }
    // Touches, waits `holdMs`, then moves in steps to a point of another item
    // and lifts.
    void FingerDrag(int holdMs, const TGraphicControl *from, int fx, int fy, const TGraphicControl *to, int tx,
                    int ty, int id = 1)
    {
        const int x0 = from->Left() + fx, y0 = from->Top() + fy;
        const int x1 = to->Left() + tx, y1 = to->Top() + ty;
        Box()->TouchDown(id, x0, y0);
        Timers::Advance(holdMs);
        for (int i = 1; i <= 4; ++i)
            Box()->TouchMove(id, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        Box()->TouchUp(id, x1, y1);
    }
    void HoldDrag(const TGraphicControl *from, int fx, int fy, const TGraphicControl *to, int tx, int ty)
    {
        FingerDrag(TTouchInput::HoldMs, from, fx, fy, to, tx, ty);
    }
};

TColor Shown(TScrollBox *box, int x, int y)
{
    TImage one;
    box->Render(Bounds(x, y, 1, 1), one);
    return one.Pixel(0, 0);
}

} // namespace

TEST_CASE("a copper rod heated through the workbench leaves the bar its ticks give")
{
    Bench b;
    b.Form->CMPaperClick();
    TPaper *paper = b.Newest<TPaper>();
    b.LeftMoveBy(paper, 99, 49);
    REQUIRE(paper->Left() == 100);
    REQUIRE(paper->Top() == 50);

    b.Form->CMCopperClick();
    TRod *rod = b.Newest<TRod>();
    b.Drag(TMouseButton::mbRight, rod, 5, 30, paper, 10, 70);
    REQUIRE(rod->FPaper == paper);
    CHECK(rod->FSlot == 1);
    CHECK(rod->Left() == 124); // the paper's Left + 24
    CHECK(rod->Top() == 46);   // 4 above the sheet
    // Stood in the slot, the rod shows over the sheet.
    CHECK(Shown(b.Box(), 129, 100) == clMaroon);

    b.Form->CMBunsenClick();
    TBunsen *burner = b.Newest<TBunsen>();
    b.Drag(TMouseButton::mbRight, burner, 18, 20, rod, 5, 40);
    REQUIRE(burner->FRod == rod);
    CHECK(burner->Left() == 114);
    CHECK(burner->Top() == 216); // 170 below the rod's top
    b.Click(burner, 12, 110);    // the switch
    REQUIRE(burner->FLit);
    CHECK(b.Sounds == std::vector<std::string>{"play burn.wav loop"});

    // Worked figures: copper's front first reaches 50 at its 248th tick and
    // 100 at its 472nd.
    Timers::Advance(247 * 100);
    CHECK(rod->FFront < 50);
    Timers::Advance(100);
    CHECK(rod->FFront >= 50);
    Timers::Advance(223 * 100);
    CHECK(rod->FFront < 100);
    Timers::Advance(100);
    const int front = rod->FFront;
    CHECK(front >= 100);

    // Lifted off: home to (0, 0), the burner home and burning, the bar on
    // the sheet. The bar's middle column is the slot's 28th; a round pen 6
    // wide from 2 below the sheet up by the front: its top row is 139 - front.
    b.Click(rod, 5, 30);
    CHECK(rod->FPaper == nullptr);
    CHECK(rod->Left() == 0);
    CHECK(rod->Top() == 0);
    CHECK(burner->FRod == nullptr);
    CHECK(burner->FLit);
    const TImage &sheet = paper->FBitmap->Image();
    CHECK(sheet.Pixel(28, 139 - front) == clBlue);
    CHECK(sheet.Pixel(28, 138 - front) == clSilver);
    CHECK(sheet.Pixel(28, 139) == clBlue);
    for (int x : {25, 26, 27, 28, 29, 30})
        CHECK(sheet.Pixel(x, 120) == clBlue);
    CHECK(sheet.Pixel(24, 120) == clSilver);
    CHECK(sheet.Pixel(31, 120) == clSilver);
    CHECK(Shown(b.Box(), 100 + 28, 50 + 139 - front) == clBlue);
    CHECK(b.Messages.empty());
}

TEST_CASE("the bin refuses what is linked and takes what is free")
{
    Bench b;
    TWastesBox *bin = b.Newest<TWastesBox>();
    REQUIRE(bin);
    CHECK(bin->Left() == 440);
    CHECK(bin->Top() == 223);

    b.Form->CMPaperClick();
    TPaper *paper = b.Newest<TPaper>();
    b.LeftMoveBy(paper, 59, 39);
    b.Form->CMGlassClick();
    TRod *rod = b.Newest<TRod>();
    b.Drag(TMouseButton::mbRight, rod, 5, 30, paper, 10, 70);
    REQUIRE(rod->FPaper == paper);

    // Standing on the paper, the rod is refused: it stays in its slot.
    b.Drag(TMouseButton::mbRight, rod, 5, 30, bin, 50, 60);
    CHECK(b.Box()->Components().size() == 3);
    CHECK(rod->FPaper == paper);
    CHECK(b.Backend.DragCursors.back() == "default");
    CHECK(DragManager::Instance().Source() == nullptr);

    // The paper is taken, and its rod with it.
    b.Drag(TMouseButton::mbRight, paper, 140, 100, bin, 50, 60);
    CHECK(b.Box()->Components().size() == 1);
    CHECK(b.Box()->Components().front() == bin);
}

TEST_CASE("the whole experiment with one finger")
{
    Bench b;
    TWastesBox *bin = b.Newest<TWastesBox>();
    b.Form->CMPaperClick();
    TPaper *paper = b.Newest<TPaper>();
    // Moved at once: a left-button move, from (6, 6) to (105, 55).
    b.FingerDrag(0, paper, 5, 5, paper, 104, 54);
    REQUIRE(paper->Left() == 100);
    REQUIRE(paper->Top() == 50);

    b.Form->CMCopperClick();
    TRod *rod = b.Newest<TRod>();
    // Held, then moved onto slot 1: a right-button drag, which docks it.
    b.HoldDrag(rod, 5, 30, paper, 10, 70);
    REQUIRE(rod->FPaper == paper);
    CHECK(rod->FSlot == 1);
    CHECK(rod->Left() == 124);
    CHECK(rod->Top() == 46);
    CHECK(rod->FocusRects().empty());

    b.Form->CMBunsenClick();
    TBunsen *burner = b.Newest<TBunsen>();
    b.HoldDrag(burner, 18, 20, rod, 5, 40);
    REQUIRE(burner->FRod == rod);
    CHECK(burner->Left() == 114);
    CHECK(burner->Top() == 216);
    b.Tap(burner, 12, 110);
    REQUIRE(burner->FLit);

    Timers::Advance(248 * 100);
    CHECK(rod->FFront >= 50);
    // A tap on the standing rod lifts it: home to (0, 0), the bar on the sheet.
    b.Tap(rod, 5, 30);
    const int front = rod->FFront;
    CHECK(rod->FPaper == nullptr);
    CHECK(rod->Left() == 0);
    CHECK(rod->Top() == 0);
    CHECK(burner->FRod == nullptr);
    CHECK(paper->FBitmap->Image().Pixel(28, 139 - front) == clBlue);
    CHECK(paper->FBitmap->Image().Pixel(28, 138 - front) == clSilver);

    // The paper held and moved onto the bin is thrown away.
    b.HoldDrag(paper, 140, 100, bin, 50, 60);
    CHECK(b.Box()->Components().size() == 3); // the bin, the rod, the burner
    CHECK(b.Box()->MouseCapture() == nullptr);
    CHECK(DragManager::Instance().Source() == nullptr);
    CHECK(b.Messages.empty());
}

TEST_CASE("a finger: tap, move at once, hold")
{
    Bench b;
    b.Form->CMPaperClick();
    TPaper *paper = b.Newest<TPaper>();
    b.FingerDrag(0, paper, 5, 5, paper, 104, 54);
    b.Form->CMGlassClick();
    TRod *rod = b.Newest<TRod>();

    SUBCASE("a tap that rolls a few pixels is a click where it touched")
    {
        b.Box()->TouchDown(1, 5, 30);
        b.Box()->TouchMove(1, 8, 33);
        b.Box()->TouchUp(1, 9, 34);
        CHECK(rod->Left() == 1);
        CHECK(rod->Top() == 1);
        CHECK(rod->FocusRects().empty());
        CHECK(b.Box()->MouseCapture() == nullptr);
    }
    SUBCASE("moved before the hold time: a left move, which does not dock")
    {
        b.FingerDrag(TTouchInput::HoldMs - 1, rod, 5, 30, paper, 10, 70);
        CHECK(rod->FPaper == nullptr);
        CHECK(rod->Left() == 100 + 10 - 5);
        CHECK(rod->Top() == 50 + 70 - 30);
    }
    SUBCASE("moving less than 5 pixels is still holding")
    {
        b.Box()->TouchDown(1, 6, 31);
        Timers::Advance(200);
        b.Box()->TouchMove(1, 10, 27);
        Timers::Advance(299);
        CHECK(rod->FocusRects().empty());
        Timers::Advance(1);
        // Picked up as soon as the hold is recognised, before any move.
        CHECK(rod->FocusRects() == std::vector<TRect>{{0, 0, 10, 170}});
        CHECK(rod->Left() == 1);
        b.Box()->TouchMove(1, 110, 120);
        b.Box()->TouchUp(1, 110, 120);
        CHECK(rod->FPaper == paper);
        CHECK(rod->FSlot == 1);
    }
    SUBCASE("held and lifted without moving: nothing happens")
    {
        b.Box()->TouchDown(1, 6, 31);
        Timers::Advance(TTouchInput::HoldMs);
        CHECK(rod->FocusRects().size() == 1);
        b.Box()->TouchMove(1, 9, 34);
        b.Box()->TouchUp(1, 9, 34);
        CHECK(rod->FocusRects().empty());
        CHECK(rod->Left() == 1);
        CHECK(rod->Top() == 1);
        CHECK(DragManager::Instance().Source() == nullptr);
        CHECK(b.Box()->MouseCapture() == nullptr);
    }
#if !defined(__EMSCRIPTEN__) || defined(__wasm_exception_handling__)
    // (A WebAssembly build without exceptions cannot be told there is no timer.)
    SUBCASE("without a timer the hold is recognised at the next move")
    {
        Timers::SetAvailableForTesting(0);
        b.HoldDrag(rod, 5, 30, paper, 10, 70);
        Timers::SetAvailableForTesting(-1);
        CHECK(rod->FPaper == paper);
    }
#endif
    SUBCASE("the system taking the touch away cancels the drag")
    {
        b.Box()->TouchDown(1, 6, 31);
        Timers::Advance(TTouchInput::HoldMs);
        b.Box()->TouchMove(1, 60, 90);
        b.Box()->TouchMove(1, 110, 120);
        b.Box()->TouchCancel(-1);
        CHECK(rod->FPaper == nullptr);
        CHECK(rod->FocusRects().empty());
        CHECK(DragManager::Instance().Source() == nullptr);
        CHECK(b.Box()->MouseCapture() == nullptr);
    }
    CHECK(Timers::Count() == 0);
}

TEST_CASE("only the first finger drives; the mouse waits for it")
{
    Bench b;
    b.Form->CMPaperClick();
    TPaper *paper = b.Newest<TPaper>();
    b.FingerDrag(0, paper, 5, 5, paper, 104, 54);
    b.Form->CMCopperClick();
    TRod *rod = b.Newest<TRod>();
    b.Form->CMBunsenClick();
    TBunsen *burner = b.Newest<TBunsen>(); // at (1, 1), over the rod

    // The rod picked up by finger 1 from below the burner.
    b.Box()->TouchDown(1, 5, 150);
    Timers::Advance(TTouchInput::HoldMs);
    b.Box()->TouchMove(1, 30, 150);
    REQUIRE(DragManager::Instance().Active());
    // A second finger on the burner: it is neither moved, nor lit, nor does
    // its lifting drop the rod; its moves do not steer the drag.
    b.Box()->TouchDown(2, 13, 111);
    b.Box()->TouchMove(2, 300, 300);
    Timers::Advance(TTouchInput::HoldMs);
    b.Box()->TouchMove(2, 320, 300);
    b.Box()->TouchUp(2, 320, 300);
    CHECK(DragManager::Instance().Active());
    CHECK(burner->Left() == 1);
    CHECK_FALSE(burner->FLit);
    // Nor does the mouse meanwhile.
    b.Box()->MouseMove({}, 400, 20);
    b.Box()->MouseDown(TMouseButton::mbLeft, {}, 400, 20);
    b.Box()->MouseUp(TMouseButton::mbLeft, {}, 400, 20);
    CHECK(DragManager::Instance().Active());
    b.Box()->TouchMove(1, 110, 120);
    b.Box()->TouchUp(1, 110, 120);
    CHECK(rod->FPaper == paper);

    // Once it is lifted the next finger drives again, and the mouse works.
    b.Tap(burner, 12, 110);
    CHECK(burner->FLit);
    b.Click(burner, 12, 110);
    CHECK_FALSE(burner->FLit);

    // A finger touching while a mouse button is held is not heard.
    b.Box()->MouseDown(TMouseButton::mbLeft, {}, burner->Left() + 18, burner->Top() + 20);
    b.Box()->TouchDown(1, burner->Left() + 12, burner->Top() + 110);
    b.Box()->TouchUp(1, burner->Left() + 12, burner->Top() + 110);
    b.Box()->MouseUp(TMouseButton::mbLeft, {}, burner->Left() + 18, burner->Top() + 20);
    CHECK_FALSE(burner->FLit);
    CHECK(b.Box()->MouseCapture() == nullptr);
}

TEST_CASE("keys: Tab in reading order, out of the bench at its ends; the focus frame shows after a key")
{
    Bench b;
    TKeyboardInput &keys = b.Box()->Keyboard();
    keys.SetActive(true);
    b.Form->CMPaperClick();
    TPaper *paper = b.Newest<TPaper>();
    TShiftState shift;
    shift.Shift = true;
    REQUIRE(keys.Focused() == paper); // what the menu made
    CHECK(b.Box()->KeyDown(TKey::Right, shift));
    CHECK(paper->Left() == 11);
    b.Form->CMCopperClick();
    TRod *rod = b.Newest<TRod>();
    TGraphicControl *bin = b.Box()->Components().front();
    // rod (1, 1), paper (11, 1), then the bin in the corner.
    keys.Enter(true);
    CHECK(keys.Focused() == rod);
    CHECK(b.Box()->KeyDown(TKey::Tab, {}));
    CHECK(keys.Focused() == paper);
    CHECK(b.Box()->KeyDown(TKey::Tab, {}));
    CHECK(keys.Focused() == bin);
    CHECK_FALSE(b.Box()->KeyDown(TKey::Tab, {})); // out of the bench
    CHECK(b.Box()->KeyDown(TKey::Tab, shift));
    CHECK(keys.Focused() == paper);
    // The paper's black frame at (11, 1) shows inverted under the dots, until
    // the mouse presses the bench.
    CHECK(keys.Mark() == paper->BoundsRect());
    CHECK(Shown(b.Box(), 11, 1) == clWhite);
    b.Click(bin, 50, 60);
    CHECK(Shown(b.Box(), 11, 1) == clBlack);
    CHECK(keys.Focused() == bin);
}

TEST_CASE("keys: a rod picked up steps through free slots and the bin and is dropped through the drag protocol")
{
    Bench b;
    TKeyboardInput &keys = b.Box()->Keyboard();
    keys.SetActive(true);
    std::vector<TKeyNotice> notices;
    keys.OnNotice = [&](TKeyNotice n) { notices.push_back(n); };
    b.Form->CMPaperClick();
    TPaper *paper = b.Newest<TPaper>();
    b.LeftMoveBy(paper, 99, 49);
    b.Form->CMCopperClick();
    TRod *rod = b.Newest<TRod>();
    TGraphicControl *bin = b.Box()->Components().front();
    notices.clear();
    b.Backend.DragCursors.clear();

    REQUIRE(b.Box()->KeyDown(TKey::Menu, {}));
    REQUIRE(keys.PickedUp());
    CHECK(rod->FocusRects().size() == 1);
    CHECK(keys.PlaceTarget() == paper);
    CHECK(keys.Mark() == TRect{104, 51, 148, 188}); // slot 1 on the paper at (100, 50)
    CHECK(b.Box()->KeyDown(TKey::Left, {}));        // back round to the last place
    CHECK(keys.PlaceTarget() == bin);
    CHECK(b.Backend.DragCursors.back() == "drag");
    CHECK(b.Box()->KeyDown(TKey::Right, {}));
    CHECK(b.Box()->KeyDown(TKey::Right, {}));
    CHECK(keys.Mark() == TRect{149, 51, 193, 188}); // slot 2
    CHECK(b.Box()->KeyDown(TKey::Enter, {}));
    CHECK_FALSE(keys.PickedUp());
    CHECK(rod->FPaper == paper);
    CHECK(rod->FSlot == 2);
    CHECK(rod->Left() == 169);
    CHECK(rod->Top() == 46);
    CHECK(rod->FocusRects().empty());
    CHECK(b.Backend.DragCursors.back() == "default");
    CHECK(notices == std::vector<TKeyNotice>{TKeyNotice::PickedUp, TKeyNotice::Place, TKeyNotice::Place,
                                             TKeyNotice::Place, TKeyNotice::Place, TKeyNotice::Dropped});
    // Standing, the arrows leave it; Enter lifts it as a left press does.
    CHECK(b.Box()->KeyDown(TKey::Up, {}));
    CHECK(rod->Top() == 46);
    CHECK(b.Box()->KeyDown(TKey::Enter, {}));
    CHECK(rod->FPaper == nullptr);
    CHECK(paper->FSlots[1] == nullptr);
}
