// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The bench's picture and the first hint, without a window: the picture is
// the bench as the screen shows it, scrolled-away items included, trimmed
// to the items plus the margin, each pixel a square of the zoom, with no
// focus or drag frame; the hint is there exactly while the bench holds
// nothing but the bin.

#include "aids/labels.h"
#include "aids/smallclock.h"
#include "app/bench_picture.h"
#include "app/first_hint.h"
#include "app/kalorixform.h"
#include "apparatus/paper.h"
#include "bench/wastebox.h"
#include "platform/i18n.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"

#include "core/stand_in_bench.h"

#include <doctest/doctest.h>

#include <string>

using namespace kalorix;

namespace {

// How many pixels of the picture differ from what the screen shows of the
// content rectangle `seen` while the view shows it, the picture's top-left
// lying at `origin` of the content.
int DifferFromScreen(TScrollBox &box, const TImage &picture, TPoint origin, const TRect &seen)
{
    box.SetViewport(seen.Left, seen.Top, seen.Width(), seen.Height());
    TImage screen;
    box.Render(seen, screen);
    int differ = 0;
    for (int y = 0; y < seen.Height(); ++y)
        for (int x = 0; x < seen.Width(); ++x) {
            const int px = seen.Left + x - origin.X, py = seen.Top + y - origin.Y;
            if (!picture.Contains(px, py) || picture.Pixel(px, py) != screen.Pixel(x, y))
                ++differ;
        }
    return differ;
}

int NotWhite(const TImage &image, const TRect &r)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += image.Pixel(x, y) != clWhite;
    return n;
}

} // namespace

TEST_CASE("the picture is the whole bench as the screen shows it, trimmed to the items and a margin")
{
    test::StandInBench b;
    // The bin lies at (440, 223), 100 x 120; a paper at (1, 1); a stopwatch
    // far to the right and below, where the view does not reach.
    b.Form->CMPaperClick();
    b.Form->CMClockClick();
    TGraphicControl *clock = b.Box()->Components().back();
    clock->SetLeft(900);
    clock->SetTop(600); // 40 x 40: reaches (940, 640)
    const TImage one = BenchPicture::Make(*b.Box(), 1);
    // Left and top stop at the bench's origin; right and bottom are the
    // stopwatch's plus the margin.
    CHECK(BenchPicture::Area(*b.Box()) == TRect{0, 0, 948, 648});
    REQUIRE(one.Width() == 948);
    REQUIRE(one.Height() == 648);
    // Every part the screen can show, the stopwatch's when scrolled to it.
    CHECK(DifferFromScreen(*b.Box(), one, {0, 0}, Bounds(0, 0, 540, 343)) == 0);
    CHECK(DifferFromScreen(*b.Box(), one, {0, 0}, Bounds(408, 305, 540, 343)) == 0);
    CHECK(NotWhite(one, Bounds(900, 600, 40, 40)) > 1000); // the stopwatch is in it
    CHECK(NotWhite(one, {940, 0, 948, 648}) == 0);         // and the margin white
    CHECK(NotWhite(one, {0, 640, 948, 648}) == 0);

    SUBCASE("each pixel a square of the zoom")
    {
        for (int zoom : {2, 3}) {
            CAPTURE(zoom);
            const TImage big = BenchPicture::Make(*b.Box(), zoom);
            REQUIRE(big.Width() == 948 * zoom);
            REQUIRE(big.Height() == 648 * zoom);
            int differ = 0;
            for (int y = 0; y < big.Height(); ++y)
                for (int x = 0; x < big.Width(); ++x)
                    differ += big.Pixel(x, y) != one.Pixel(x / zoom, y / zoom);
            CHECK(differ == 0);
        }
    }
    SUBCASE("no keyboard focus frame and no drag frame")
    {
        b.Box()->Keyboard().SetActive(true);
        b.Box()->Keyboard().SetFocus(clock);
        b.Box()->Keyboard().SetVisible(true);
        b.Box()->Flush();
        TImage framed;
        b.Box()->Render(clock->BoundsRect(), framed);
        TImage bare;
        b.Box()->Render(clock->BoundsRect(), bare, false);
        REQUIRE_FALSE(framed == bare); // the screen shows the frame
        CHECK(BenchPicture::Make(*b.Box(), 1) == one);
        // A right press on the paper starts a drag, its frame drawn on it.
        TGraphicControl *paper = b.Box()->Components()[1];
        b.Box()->SetViewport(0, 0, 540, 343);
        b.Press(TMouseButton::mbRight, paper, 100, 100);
        b.Box()->Flush();
        CHECK(BenchPicture::Make(*b.Box(), 1) == one);
        b.Box()->CancelDrag();
    }
}

TEST_CASE("the picture is trimmed on every side to the items it shows")
{
    test::StandInBench b;
    TGraphicControl *bin = b.Box()->Components().front();
    bin->SetLeft(300);
    bin->SetTop(150);
    b.Form->CMClockClick();
    TGraphicControl *clock = b.Box()->Components().back();
    clock->SetLeft(200);
    clock->SetTop(100);
    // From the stopwatch's top-left to the bin's bottom-right, 8 px more.
    CHECK(BenchPicture::Area(*b.Box()) == TRect{192, 92, 408, 278});
    const TImage one = BenchPicture::Make(*b.Box(), 1);
    REQUIRE(one.Width() == 216);
    CHECK(DifferFromScreen(*b.Box(), one, {192, 92}, Bounds(192, 92, 216, 186)) == 0);
}

TEST_CASE("a picture too big at the zoom is made at a smaller one")
{
    test::StandInBench b;
    b.Form->CMClockClick(); // at (1, 1)
    TGraphicControl *bin = b.Box()->Components().front();
    bin->SetLeft(6000); // 6108 px wide: 3x would pass the limit, 2x does not
    const TImage picture = BenchPicture::Make(*b.Box(), 3);
    CHECK(picture.Width() == 6108 * 2);
    CHECK(picture.Height() == (223 + 120 + 8) * 2);
    // So in all: 4108 x 4016 is 16.5 million pixels, 66 million at 2x.
    bin->SetLeft(4000);
    bin->SetTop(3888);
    const TImage square = BenchPicture::Make(*b.Box(), 2);
    CHECK(square.Width() == 4108);
    CHECK(square.Height() == 4016);
}

TEST_CASE("the first hint: only while the bin is alone, in the user's language")
{
    test::StandInBench b;
    const std::string greek = "Πάρτε όργανα από το κουμπί με τη φιάλη, εδώ αριστερά.";
    CHECK(FirstHint::For(b.Box()) == greek);
    b.Form->CopperLabClick();
    CHECK(FirstHint::For(b.Box()) == "");
    // Gone to the bin, the label leaves the bin alone again.
    TGraphicControl *label = b.Box()->Components().back();
    TGraphicControl *bin = b.Box()->Components().front();
    b.Drag(TMouseButton::mbRight, label, 10, 10, bin, 50, 60);
    REQUIRE(b.Box()->Components().size() == 1);
    CHECK(FirstHint::For(b.Box()) == greek);
    b.Form->CMPaperClick();
    CHECK(FirstHint::For(b.Box()) == "");
    b.Form->CleanSBClick();
    CHECK(FirstHint::For(b.Box()) == greek);
    CHECK(FirstHint::For(nullptr) == "");
    SetLanguage("en");
    CHECK(FirstHint::For(b.Box()) == "Take apparatus from the button with the flask, here on the left.");
    SetLanguage("el");
    // Level with the apparatus button's middle, just right of the strip.
    const TRect button = b.Form->SubstancesSB().Bounds;
    CHECK(FirstHint::Place(*b.Form).Y == (button.Top + button.Bottom) / 2);
}
