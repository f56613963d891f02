// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The bench saved as a document and read back: the same items, pixels,
// sound and heat-model figures, bit for bit; and every kind of bad text
// refused with its message while the bench stays as it was. Toolkit-free:
// run on x86-64, arm64 and WebAssembly alike, on a stand-in backend whose
// pictures have a look of their own in every frame.

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "app/bench_document.h"
#include "app/kalorixform.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench/wastebox.h"
#include "platform/dialogs.h"
#include "platform/i18n.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include "core/mouse_gestures.h"
#include "support/invariants.h"

#include <doctest/doctest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kalorix;
using Json = nlohmann::ordered_json;

namespace {

// Every picture of the program at its size: a black frame around a colour
// of its own for each frame, with a white band that transparency shows
// through, so that a wrong frame, a see-through one shown opaque or the
// other way round all change pixels.
class PicturesBackend final : public TBackend {
public:
    std::int64_t NowMs() override { return 0; }
    void WakeAt(std::int64_t) override {}
    bool LoadPicture(const std::string &name, TImage &out) override
    {
        static const std::map<std::string, std::pair<int, std::pair<int, int>>> pictures{
            {"PAPER4", {1, {280, 140}}},      {"COPPER4", {1, {10, 170}}},      {"IRON4", {1, {10, 170}}},
            {"GLASS4", {1, {10, 170}}},       {"ALUMINIUM", {1, {10, 170}}},    {"CARBON", {1, {10, 170}}},
            {"ZINC", {1, {10, 170}}},         {"BUNSEN", {4, {144, 120}}},      {"WASTEBOX4", {2, {200, 120}}},
            {"SMALLCLOCK", {3, {120, 40}}},   {"RULER", {1, {30, 170}}},        {"COPPERLABEL", {1, {43, 25}}},
            {"IRONLABEL", {1, {43, 25}}},     {"GLASSLABEL", {1, {43, 25}}},    {"ALUMINIUMLABEL", {1, {43, 25}}},
            {"CARBONLABEL", {1, {43, 25}}},   {"ZINCLABEL", {1, {43, 25}}},
        };
        const auto it = pictures.find(name);
        if (it == pictures.end())
            return false;
        const auto [frames, size] = it->second;
        const auto [w, h] = size;
        out.Reset(w, h, clBlack);
        const int fw = w / frames;
        const TColor seed = static_cast<TColor>(std::hash<std::string>{}(name) & 0x7F7F7F);
        for (int k = 0; k < frames; ++k) {
            out.FillRect({k * fw + 1, 1, (k + 1) * fw - 1, h - 1}, (seed + 0x203040u * static_cast<TColor>(k)) & 0xFFFFFF);
            out.FillRect({k * fw + 1, h / 3, (k + 1) * fw - 1, h / 3 + 5}, clWhite);
        }
        return true;
    }
    // Letters whose ink depends on the text, so that another reading shows.
    TTextImage RenderText(const TFont &, const std::string &text) override
    {
        TTextImage t{static_cast<int>(text.size()) * LetterWidth, 12, {}};
        t.Ink.resize(static_cast<std::size_t>(t.Width * t.Height));
        for (int y = 0; y < t.Height; ++y)
            for (int x = 0; x < t.Width; ++x)
                t.Ink[static_cast<std::size_t>(y * t.Width + x)] =
                    (text[static_cast<std::size_t>(x / LetterWidth)] * 7 + x * 3 + y * 5) % 4 == 0;
        return t;
    }
    // Some fonts draw the stopwatch's time wider than its display.
    int LetterWidth = 6;
    void ShowMessage(const std::string &) override {}
    void PlaySound(const std::string &, bool) override {}
    void StopSound() override {}
    void SetDragCursor(TCursor) override {}
};

PicturesBackend ThePictures;
std::vector<std::string> Messages;

// A main window without a window, on virtual time.
struct Bench {
    std::unique_ptr<TKalorixForm> Form;

    Bench()
    {
        SetBackend(&ThePictures);
        Timers::UseVirtualTime(true);
        RecordMessagesForTesting([](const std::string &m) { Messages.push_back(m); });
        Sound::RecordForTesting([](const std::string &) {});
        Form = std::make_unique<TKalorixForm>();
        Box()->SetViewport(0, 0, 540, 343);
        Form->FormShow();
    }

    TScrollBox *Box() const { return Form->ScrollBox; }
    template <class T> T *Newest() const { return dynamic_cast<T *>(Box()->Components().back()); }
    template <class T> std::vector<T *> All() const
    {
        std::vector<T *> found;
        for (TGraphicControl *c : Box()->ZOrder())
            if (auto *t = dynamic_cast<T *>(c))
                found.push_back(t);
        return found;
    }
    template <class T> T *Made(void (TKalorixForm::*command)())
    {
        (Form.get()->*command)();
        return Newest<T>();
    }

    void Drag(TMouseButton b, const TGraphicControl *from, int fx, int fy, const TGraphicControl *to, int tx, int ty)
    {
        test::DragOnto(*Box(), b, from, fx, fy, to, tx, ty);
    }
    void MoveBy(const TGraphicControl *c, int dx, int dy) { test::LeftMoveBy(*Box(), c, dx, dy); }
    void Click(const TGraphicControl *c, int x, int y) { test::ClickAt(*Box(), c, x, y); }

    // What the workbench shows over all the places the tests use.
    TImage Pixels() const
    {
        TImage shown;
        Box()->Render(Bounds(-200, -200, 1400, 1000), shown);
        return shown;
    }
};

// What the bench's invariants find wrong with it ("" for nothing), asked
// of a bench just read and of the same bench after it has run.
std::string Broken(const Bench &b)
{
    // A rod read at 20 degrees may keep its timer up to its first tick.
    test::BenchInvariants invariants(BenchFormat::MaxTickMs, false);
    return invariants.Check(*b.Box(), false);
}

bool SamePixels(const TImage &a, const TImage &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

// The rows' temperatures, bit for bit, of every rod bottom first.
std::vector<std::string> RodImages(const Bench &b)
{
    std::vector<std::string> out;
    for (const TRod *rod : b.All<TRod>()) {
        std::string rows;
        for (int i = 1; i <= RodHeat::Rows; ++i) {
            const X87Image image = ImageOf(rod->Temp(i));
            rows += std::to_string(image.SignExponent) + ':' + std::to_string(image.Significand) + ' ';
        }
        out.push_back(rows);
    }
    return out;
}

// A bench with every kind of item in every state that shows: a rod heating
// under a lit burner, one cooling off its paper after marking its bar, the
// paper's bars behind the standing rod's front, a burner put out, a running
// and a stopped stopwatch, a ruler, labels and the bin's lid shown closed.
void SetUpExperiment(Bench &b)
{
    TPaper *paper = b.Made<TPaper>(&TKalorixForm::CMPaperClick);
    b.MoveBy(paper, 99, 49);
    TRod *copper = b.Made<TRod>(&TKalorixForm::CMCopperClick);
    b.Drag(TMouseButton::mbRight, copper, 5, 30, paper, 10, 70);
    TRod *glass = b.Made<TRod>(&TKalorixForm::CMGlassClick);
    b.MoveBy(glass, 400, 5); // its home place, where it goes when lifted
    b.Drag(TMouseButton::mbRight, glass, 5, 30, paper, 55, 70);
    TRod *zinc = b.Made<TRod>(&TKalorixForm::CMZincClick);
    b.Drag(TMouseButton::mbRight, zinc, 5, 30, paper, 145, 70);
    REQUIRE(copper->FSlot == 1);
    REQUIRE(glass->FSlot == 2);
    REQUIRE(zinc->FSlot == 4);

    TBunsen *outBurner = b.Made<TBunsen>(&TKalorixForm::CMBunsenClick);
    b.MoveBy(outBurner, 200, 119); // its see-through band over the paper
    b.Click(outBurner, 12, 110);
    Timers::Advance(125);
    b.Click(outBurner, 12, 110); // out at its third frame, shown unlit and opaque
    REQUIRE(!outBurner->FLit);
    REQUIRE(outBurner->ShownFrame() == 1);

    TBunsen *under = b.Made<TBunsen>(&TKalorixForm::CMBunsenClick);
    b.Drag(TMouseButton::mbRight, under, 18, 20, copper, 5, 40);
    b.Click(under, 12, 110);
    TBunsen *glassBurner = b.Made<TBunsen>(&TKalorixForm::CMBunsenClick);
    b.MoveBy(glassBurner, 300, 200);
    b.Drag(TMouseButton::mbRight, glassBurner, 18, 20, glass, 5, 40);
    b.Click(glassBurner, 12, 110);
    REQUIRE(copper->FBunsen == under);
    REQUIRE(glass->FBunsen == glassBurner);

    TSmallClock *stopped = b.Made<TSmallClock>(&TKalorixForm::CMClockClick);
    b.MoveBy(stopped, 420, 260);
    b.Click(stopped, 19, 31);
    Timers::Advance(30000);
    b.Click(stopped, 19, 31);
    REQUIRE(stopped->FStopped);

    // The glass rod lifted: the paper marks every standing rod's bar, the
    // glass goes home and cools, its burner home and burning.
    b.Click(glass, 5, 30);
    REQUIRE(glass->FPaper == nullptr);
    REQUIRE(glass->FTimer);
    TSmallClock *running = b.Made<TSmallClock>(&TKalorixForm::CMClockClick);
    b.MoveBy(running, 460, 10);
    b.Click(running, 19, 31);
    // On: the copper's front climbs past the bar the paper shows of it.
    Timers::Advance(40437);
    REQUIRE(copper->FFront > paper->FBars[0]);
    REQUIRE(paper->FBars[0] > 0);
    REQUIRE(paper->FBars[1] > 0);

    TRuler *ruler = b.Made<TRuler>(&TKalorixForm::CMRulerClick);
    b.MoveBy(ruler, 60, 170);
    TMaterialLabel *tag = b.Made<TMaterialLabel>(&TKalorixForm::ZincLabClick);
    b.MoveBy(tag, 140, 20);
    TMaterialLabel *gone = b.Made<TMaterialLabel>(&TKalorixForm::IronLabClick);
    TWastesBox *bin = b.All<TWastesBox>().front();
    b.Drag(TMouseButton::mbRight, gone, 10, 10, bin, 50, 60);
    REQUIRE(bin->ShownFrame() == TWastesBox::ClosedLid);
    b.Made<TMaterialLabel>(&TKalorixForm::GlassLabClick);
    Timers::Advance(73);
    REQUIRE(Sound::Playing());
}

} // namespace

TEST_CASE("a saved bench comes back the same, and goes on the same, bit for bit")
{
    Messages.clear();
    Bench a;
    SetUpExperiment(a);
    const std::string saved = SaveBench(*a.Box());

    Bench b;
    const TLoadResult loaded = LoadBench(*b.Box(), saved);
    REQUIRE_MESSAGE(loaded.Ok, loaded.Message);
    CHECK(Messages.empty());
    CHECK(Broken(b) == "");
    CHECK(SaveBench(*b.Box()) == saved);
    CHECK(SamePixels(b.Pixels(), a.Pixels()));
    CHECK(RodImages(b) == RodImages(a));
    CHECK(b.Box()->ZOrder().size() == a.Box()->ZOrder().size());

    // Both run on, the same virtual time: every tick of the heat model, the
    // flames and the stopwatch comes alike.
    for (const int ms : {1, 49, 50, 377, 5000}) {
        Timers::Advance(ms);
        CHECK(RodImages(b) == RodImages(a));
        CHECK(SaveBench(*b.Box()) == SaveBench(*a.Box()));
        CHECK(SamePixels(b.Pixels(), a.Pixels()));
        CHECK(Broken(b) == "");
    }
    // The same gesture on both: the copper rod lifted marks its bar.
    auto copper = [](const Bench &x) {
        for (TRod *rod : x.All<TRod>())
            if (rod->Kind() == Material::Copper)
                return rod;
        return static_cast<TRod *>(nullptr);
    };
    REQUIRE(copper(a)->FPaper);
    a.Click(copper(a), 5, 30);
    b.Click(copper(b), 5, 30);
    CHECK(copper(b)->FPaper == nullptr);
    CHECK(SaveBench(*b.Box()) == SaveBench(*a.Box()));
    CHECK(SamePixels(b.Pixels(), a.Pixels()));
    Timers::Advance(60000);
    CHECK(RodImages(b) == RodImages(a));
    CHECK(SamePixels(b.Pixels(), a.Pixels()));
}

// A time wider than the display spills into the picture's next frame and
// stays there (as with Debian 13's fonts): a watch that was started and one
// that was stopped carry those marks into the bench that is read back.
TEST_CASE("a stopwatch whose time spills out of its display comes back with the same marks")
{
    struct Wide {
        Wide() { ThePictures.LetterWidth = 8; } // "00:00" 40 pixels wide from column 7 of a 40-pixel frame
        ~Wide() { ThePictures.LetterWidth = 6; }
    } wide;
    Bench a;
    TSmallClock *running = a.Made<TSmallClock>(&TKalorixForm::CMClockClick);
    a.Click(running, 19, 31);
    TSmallClock *stopped = a.Made<TSmallClock>(&TKalorixForm::CMClockClick);
    a.MoveBy(stopped, 100, 0);
    a.Click(stopped, 19, 31);
    Timers::Advance(12345);
    a.Click(stopped, 19, 31);
    REQUIRE(running->FRunning);
    REQUIRE(stopped->FStopped);
    const std::string saved = SaveBench(*a.Box());

    Bench b;
    REQUIRE(LoadBench(*b.Box(), saved).Ok);
    CHECK(SamePixels(b.Pixels(), a.Pixels()));
    // Reset and started again: the frames not shown before match too.
    for (Bench *x : {&a, &b}) {
        TSmallClock *w = x->All<TSmallClock>().back();
        x->Click(w, 19, 31);
        x->Click(w, 19, 31);
    }
    Timers::Advance(1000);
    CHECK(SamePixels(b.Pixels(), a.Pixels()));
}

TEST_CASE("a document written by hand gives the bench it describes")
{
    // 20 degrees is 1.25 x 2^4: exponent 16383 + 4 = 0x4003, significand
    // 0xA000... with its integer bit; 60 is 1.875 x 2^5.
    const std::string cold = "\"4003a000000000000000\"", hot = "\"4004f000000000000000\"";
    std::string temps;
    for (int i = 1; i <= 170; ++i)
        temps += (i > 1 ? "," : "") + (i <= 30 ? hot : cold);
    const std::string text = R"({"format":"kalorix-bench","version":1,"sound":false,"items":[
{"class":"paper","left":100,"top":50,"home":[7,8],"bars":[12,0,0,0,0,144]},
{"class":"rod","left":124,"top":46,"home":[3,4],"material":"iron","temps":[)" + temps + R"(],
 "reach":30,"front":2,"heated":true,"tick":40,"paper":0,"slot":1,"burner":3},
{"class":"bin","left":340,"top":223,"home":[0,0],"shown":0},
{"class":"burner","left":114,"top":216,"home":[9,9],"lit":true,"frame":3,"shown":3,"tick":20},
{"class":"stopwatch","left":300,"top":5,"home":[0,0],"state":"running","elapsed":0.0005,"saved":0,"sinceStart":50000,"tick":70}
]})";
    Messages.clear();
    Bench b;
    Timers::Advance(100000);
    const TLoadResult loaded = LoadBench(*b.Box(), text);
    REQUIRE_MESSAGE(loaded.Ok, loaded.Message);
    CHECK(Messages.empty());
    CHECK(Broken(b) == "");
    const auto &z = b.Box()->ZOrder();
    REQUIRE(z.size() == 5);
    auto *paper = dynamic_cast<TPaper *>(z[0]);
    auto *rod = dynamic_cast<TIron *>(z[1]);
    auto *bin = dynamic_cast<TWastesBox *>(z[2]);
    auto *burner = dynamic_cast<TBunsen *>(z[3]);
    auto *watch = dynamic_cast<TSmallClock *>(z[4]);
    REQUIRE(paper);
    REQUIRE(rod);
    REQUIRE(bin);
    REQUIRE(burner);
    REQUIRE(watch);
    CHECK(paper->FBars == std::array<int, SlotCount>{12, 0, 0, 0, 0, 144});
    CHECK(paper->FHomeLeft == 7);
    CHECK(paper->FHomeTop == 8);
    CHECK(paper->FSlots[0] == rod);
    CHECK(rod->FPaper == paper);
    CHECK(rod->FBunsen == burner);
    CHECK(burner->FRod == rod);
    CHECK(rod->FHomeLeft == 3);
    CHECK(rod->FReach == 30);
    CHECK(rod->Temp(30) == FromDecimal<Extended>(KALORIX_DECIMAL(60.0)));
    CHECK(rod->Temp(31) == FromDecimal<Extended>(KALORIX_DECIMAL(20.0)));
    CHECK(bin->Left() == 340);
    CHECK(burner->FLit);
    CHECK(burner->ShownFrame() == 3);
    CHECK(Sound::Playing() == false);
    CHECK(watch->FRunning);
    // Started 50 s before this clock's now, as the clock read then.
    CHECK(watch->FStart == static_cast<double>(Timers::NowMs() - 50000) / 86400000.0);

    // The rod's next tick 40 ms away heats rows 1 to 31: row 31 passes
    // 60 - 0.08 no further than 20.08, row 30 goes above 60, and the
    // boundary row 30 gives a front of 5.
    Timers::Advance(39);
    CHECK(rod->FReach == 30);
    CHECK(rod->FFront == 2);
    Timers::Advance(1);
    CHECK(rod->FReach == 31);
    CHECK(rod->FFront == 5);
    // The flame's step 20 ms off: frame 4.
    CHECK(burner->FFrame == 4);
    // The stopwatch's tick 70 ms off: 50.070 s since its start.
    Timers::Advance(30);
    CHECK(watch->FElapsed * 86400000.0 == doctest::Approx(50070.0));
}

namespace {

// A small bench saved, to spoil in many ways.
std::string SmallBench(Bench &b)
{
    TPaper *paper = b.Made<TPaper>(&TKalorixForm::CMPaperClick);
    b.MoveBy(paper, 99, 49);
    TRod *rod = b.Made<TRod>(&TKalorixForm::CMCopperClick);
    b.Drag(TMouseButton::mbRight, rod, 5, 30, paper, 10, 70);
    TBunsen *burner = b.Made<TBunsen>(&TKalorixForm::CMBunsenClick);
    b.Drag(TMouseButton::mbRight, burner, 18, 20, rod, 5, 40);
    b.Click(burner, 12, 110);
    TSmallClock *watch = b.Made<TSmallClock>(&TKalorixForm::CMClockClick);
    b.MoveBy(watch, 400, 10);
    b.Click(watch, 19, 31);
    TRod *free = b.Made<TRod>(&TKalorixForm::CMZincClick);
    b.MoveBy(free, 450, 60);
    b.Made<TRuler>(&TKalorixForm::CMRulerClick);
    Timers::Advance(2000);
    REQUIRE(rod->FBunsen == burner);
    return SaveBench(*b.Box());
}

// The small bench's items bottom first: paper (sent to the back by its
// move), bin, copper, burner, stopwatch, zinc, ruler.
constexpr int PaperAt = 0, BinAt = 1, RodAt = 2, BurnerAt = 3, WatchAt = 4, FreeRodAt = 5, RulerAt = 6;

struct BadCase {
    const char *Name;
    std::function<std::string(Json &)> Spoil; // returns the text to read
    std::string Message;                      // the refusal, or its beginning when it ends in "…"
};

std::string Dump(const Json &j)
{
    return j.dump();
}

} // namespace

TEST_CASE("bad documents are refused with what is wrong, and the bench stays as it was")
{
    Bench b;
    const std::string saved = SmallBench(b);
    const Json good = Json::parse(saved);
    REQUIRE(good["items"][BinAt]["class"] == "bin");
    REQUIRE(good["items"][RodAt]["class"] == "rod");
    REQUIRE(good["items"][BurnerAt]["class"] == "burner");
    REQUIRE(good["items"][WatchAt]["class"] == "stopwatch");
    REQUIRE(good["items"][FreeRodAt]["class"] == "rod");
    REQUIRE(good["items"][RulerAt]["class"] == "ruler");

    auto item = [](Json &j, int i) -> Json & { return j["items"][static_cast<std::size_t>(i)]; };
    // A second rod standing in the paper's slot 2, linked as told.
    auto secondStanding = [&](Json &j, int slot, int burner) {
        Json &rod = item(j, FreeRodAt);
        rod["paper"] = PaperAt;
        rod["slot"] = slot;
        rod["left"] = item(j, PaperAt)["left"].get<int>() + DockOffset(slot).X;
        rod["top"] = item(j, PaperAt)["top"].get<int>() + DockOffset(slot).Y;
        rod["burner"] = burner;
    };
    const std::vector<BadCase> cases = {
        {"not JSON", [](Json &) { return std::string("Θερμική αγωγιμότητα"); },
         "Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON (λάθος στο byte 1)."},
        {"truncated", [&](Json &) { return saved.substr(0, saved.size() / 2); },
         "Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON…"},
        {"empty", [](Json &) { return std::string(); }, "Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON…"},
        {"foreign JSON", [](Json &) { return std::string(R"({"name":"Θερμική αγωγιμότητα","items":[]})"); },
         "Το αρχείο δεν είναι πάγκος αυτού του προγράμματος."},
        {"a list", [](Json &) { return std::string("[1, 2, 3]"); }, "Το αρχείο δεν είναι πάγκος αυτού του προγράμματος."},
        {"newer version", [](Json &j) { j["version"] = 3; j["items"] = "whatever it became"; return Dump(j); },
         "Ο πάγκος φτιάχτηκε από νεότερη έκδοση του προγράμματος (μορφή 3· αυτή διαβάζει έως τη μορφή 2)."},
        {"version zero", [](Json &j) { j["version"] = 0; return Dump(j); },
         "Το πεδίο «version» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"version as text", [](Json &j) { j["version"] = "1"; return Dump(j); },
         "Το πεδίο «version» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"no items", [](Json &j) { j.erase("items"); return Dump(j); }, "Λείπει το πεδίο «items»."},
        {"extra top field", [](Json &j) { j["author"] = "me"; return Dump(j); }, "Περιττό πεδίο «author»."},
        {"unknown class", [&](Json &j) { item(j, RulerAt)["class"] = "telescope"; return Dump(j); },
         "Αντικείμενο 6: άγνωστο είδος αντικειμένου «telescope»."},
        {"class not a word", [&](Json &j) { item(j, RulerAt)["class"] = 7; return Dump(j); },
         "Αντικείμενο 6: άγνωστο είδος αντικειμένου «7»."},
        {"item not an object", [&](Json &j) { item(j, RulerAt) = 7; return Dump(j); },
         "Αντικείμενο 6: δεν είναι αντικείμενο JSON με πεδία."},
        {"missing field", [&](Json &j) { item(j, RodAt).erase("reach"); return Dump(j); },
         "Αντικείμενο 2: λείπει το πεδίο «reach»."},
        {"extra field", [&](Json &j) { item(j, RodAt)["colour"] = "red"; return Dump(j); },
         "Αντικείμενο 2: περιττό πεδίο «colour»."},
        {"wrong type", [&](Json &j) { item(j, RodAt)["front"] = "12"; return Dump(j); },
         "Αντικείμενο 2: το πεδίο «front» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"front beyond the rod", [&](Json &j) { item(j, RodAt)["front"] = 145; return Dump(j); },
         "Αντικείμενο 2: το πεδίο «front» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"a fraction for a place", [&](Json &j) { item(j, RulerAt)["left"] = 1.5; return Dump(j); },
         "Αντικείμενο 6: το πεδίο «left» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"huge number", [&](Json &) {
             std::string text = saved;
             const std::string from = "\"class\":\"ruler\",\"left\":";
             const auto at = text.find(from) + from.size();
             return text.replace(at, text.find(',', at) - at, "1e400");
         },
         "Το αρχείο δεν είναι πάγκος: έχει αριθμό πέρα από κάθε όριο."},
        {"huge integer", [&](Json &) {
             std::string text = saved;
             const std::string from = "\"class\":\"ruler\",\"left\":";
             const auto at = text.find(from) + from.size();
             return text.replace(at, text.find(',', at) - at, "184467440737095516150");
         },
         "Αντικείμενο 6: το πεδίο «left» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"elapsed NaN", [&](Json &j) { item(j, WatchAt)["elapsed"] = nullptr; return Dump(j); },
         "Αντικείμενο 4: το πεδίο «elapsed» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"temperature NaN", [&](Json &j) { item(j, RodAt)["temps"][0] = "7fffc000000000000000"; return Dump(j); },
         "Αντικείμενο 2: η θερμοκρασία της σειράς 1 δεν είναι έγκυρη."},
        {"temperature infinite", [&](Json &j) { item(j, RodAt)["temps"][169] = "7fff8000000000000000"; return Dump(j); },
         "Αντικείμενο 2: η θερμοκρασία της σειράς 170 δεν είναι έγκυρη."},
        {"temperature unnormal", [&](Json &j) { item(j, RodAt)["temps"][169] = "40032000000000000000"; return Dump(j); },
         "Αντικείμενο 2: η θερμοκρασία της σειράς 170 δεν είναι έγκυρη."},
        {"temperature below 20", [&](Json &j) { item(j, RodAt)["temps"][169] = "40039fffffffffffffff"; return Dump(j); },
         "Αντικείμενο 2: η θερμοκρασία της σειράς 170 δεν είναι έγκυρη."},
        // The hottest allowed is 2^68 (exponent 0x4043): the next value up is refused.
        {"temperature just over 2^68", [&](Json &j) { item(j, RodAt)["temps"][0] = "40438000000000000001"; return Dump(j); },
         "Αντικείμενο 2: η θερμοκρασία της σειράς 1 δεν είναι έγκυρη."},
        {"temperature 2^69", [&](Json &j) { item(j, RodAt)["temps"][0] = "40448000000000000000"; return Dump(j); },
         "Αντικείμενο 2: η θερμοκρασία της σειράς 1 δεν είναι έγκυρη."},
        {"temperatures rising", [&](Json &j) {
             for (int i = 0; i < 170; ++i)
                 item(j, FreeRodAt)["temps"][static_cast<std::size_t>(i)] = i == 3 ? "4004f000000000000000" : "4003a000000000000000";
             return Dump(j);
         },
         "Αντικείμενο 5: οι θερμοκρασίες της ράβδου ανεβαίνουν με το ύψος."},
        {"too few temperatures", [&](Json &j) { item(j, RodAt)["temps"].erase(0); return Dump(j); },
         "Αντικείμενο 2: το πεδίο «temps» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"far off the bench", [&](Json &j) { item(j, RulerAt)["left"] = 100000; return Dump(j); },
         "Αντικείμενο 6: η θέση (100000, 1) είναι πολύ έξω από τον πάγκο."},
        {"home far off", [&](Json &j) { item(j, RulerAt)["home"] = Json::array({0, -20000}); return Dump(j); },
         "Αντικείμενο 6: η θέση (0, -20000) είναι πολύ έξω από τον πάγκο."},
        {"two rods in one slot", [&](Json &j) { secondStanding(j, 1, -1); item(j, FreeRodAt)["burner"] = nullptr; return Dump(j); },
         "Αντικείμενο 5: στη θέση 1 του χαρτιού 0 στέκεται ήδη άλλη ράβδος."},
        {"a burner under two rods", [&](Json &j) { secondStanding(j, 2, BurnerAt); return Dump(j); },
         "Αντικείμενο 5: ο λύχνος 3 βρίσκεται ήδη κάτω από άλλη ράβδο."},
        {"a link to nothing", [&](Json &j) { item(j, RodAt)["paper"] = 99; return Dump(j); },
         "Αντικείμενο 2: το «paper» δείχνει σε αντικείμενο που δεν υπάρχει ή δεν είναι του σωστού είδους."},
        {"a link to the wrong kind", [&](Json &j) { item(j, RodAt)["burner"] = WatchAt; return Dump(j); },
         "Αντικείμενο 2: το «burner» δείχνει σε αντικείμενο που δεν υπάρχει ή δεν είναι του σωστού είδους."},
        {"a rod on a ruler", [&](Json &j) { item(j, RodAt)["paper"] = RulerAt; return Dump(j); },
         "Αντικείμενο 2: το «paper» δείχνει σε αντικείμενο που δεν υπάρχει ή δεν είναι του σωστού είδους."},
        {"a slot without a paper", [&](Json &j) { item(j, FreeRodAt)["slot"] = 3; return Dump(j); },
         "Αντικείμενο 5: το πεδίο «slot» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"a rod beside its slot", [&](Json &j) { item(j, RodAt)["left"] = item(j, RodAt)["left"].get<int>() + 1; return Dump(j); },
         "Αντικείμενο 2: η ράβδος δεν βρίσκεται στη θέση 1 του χαρτιού της."},
        {"a burner under a free rod", [&](Json &j) { item(j, FreeRodAt)["burner"] = BurnerAt; item(j, RodAt)["burner"] = nullptr; return Dump(j); },
         "Αντικείμενο 5: λύχνος κάτω από ράβδο που δεν στέκεται σε χαρτί."},
        {"no bin", [&](Json &j) { j["items"].erase(BinAt); return Dump(j); },
         "Ο πάγκος πρέπει να έχει ακριβώς έναν κάδο."},
        {"two bins", [&](Json &j) { j["items"].push_back(item(j, BinAt)); return Dump(j); },
         "Ο πάγκος πρέπει να έχει ακριβώς έναν κάδο."},
        {"sound without a flame", [&](Json &j) { item(j, BurnerAt)["lit"] = false; item(j, BurnerAt)["tick"] = nullptr; return Dump(j); },
         "Ο πάγκος έχει τον ήχο του λύχνου χωρίς αναμμένο λύχνο."},
        {"a timer on a stopped stopwatch", [&](Json &j) { item(j, WatchAt)["state"] = "stopped"; return Dump(j); },
         "Αντικείμενο 4: το πεδίο «tick» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"a tick far off", [&](Json &j) { item(j, RodAt)["tick"] = 86400000; return Dump(j); },
         "Αντικείμενο 2: το πεδίο «tick» έχει λάθος τύπο ή τιμή εκτός ορίων."},
        {"thousands of items", [&](Json &j) {
             for (int i = 0; i < 3000; ++i)
                 j["items"].push_back(item(j, RulerAt));
             return Dump(j);
         },
         "Ο πάγκος έχει πάνω από 500 αντικείμενα."},
        {"over the size limit", [&](Json &) { return saved + std::string(BenchFormat::MaxBytes, ' '); },
         "Το αρχείο είναι πολύ μεγάλο για πάγκο: πάνω από 4 MiB."},
        {"deep nesting", [](Json &) { return std::string(100000, '[') + std::string(100000, ']'); },
         "Το αρχείο δεν είναι πάγκος: τα δεδομένα του είναι φωλιασμένα πάνω από 4 επίπεδα."},
        {"nesting inside an item", [&](Json &j) { item(j, RulerAt)["home"] = Json::array({Json::array({1}), 2}); return Dump(j); },
         "Το αρχείο δεν είναι πάγκος: τα δεδομένα του είναι φωλιασμένα πάνω από 4 επίπεδα."},

        // A document is all of its bytes.
        {"a NUL and junk after the bench", [&](Json &) { return saved + std::string(1, '\0') + "junk"; },
         "Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON (λάθος στο byte " + std::to_string(saved.size() + 1) + ")."},
        {"a NUL inside the bench", [&](Json &) { return std::string(saved).insert(1, 1, '\0'); },
         "Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON (λάθος στο byte 2)."},
        {"a second value after the bench", [&](Json &) { return saved + "{}"; },
         "Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON (λάθος στο byte " + std::to_string(saved.size() + 1) + ")."},
        // Each key once: the parser alone would keep the last.
        {"version twice", [&](Json &) {
             std::string text = saved;
             return text.replace(text.find("\"version\":2"), 11, "\"version\":1,\"version\":2");
         },
         "Το αρχείο δεν είναι πάγκος: το πεδίο «version» υπάρχει δύο φορές στο ίδιο αντικείμενο."},
        {"format twice", [&](Json &) {
             std::string text = saved;
             return text.replace(0, 1, "{\"format\":\"other\",");
         },
         "Το αρχείο δεν είναι πάγκος: το πεδίο «format» υπάρχει δύο φορές στο ίδιο αντικείμενο."},
        {"a field twice in an item", [&](Json &) {
             std::string text = saved;
             const std::string ruler = "{\"class\":\"ruler\",";
             return text.replace(text.find(ruler), ruler.size(), ruler + "\"left\":5,");
         },
         "Το αρχείο δεν είναι πάγκος: το πεδίο «left» υπάρχει δύο φορές στο ίδιο αντικείμενο."},
        // Whatever the document holds, the message stays short.
        {"a huge unexpected field", [](Json &j) { j[std::string(1 << 20, 'k')] = 1; return Dump(j); },
         "Περιττό πεδίο «" + std::string(32, 'k') + "…»."},
        {"a huge unexpected field in an item", [&](Json &j) { item(j, RulerAt)[std::string(1 << 20, 'k')] = 1; return Dump(j); },
         "Αντικείμενο 6: περιττό πεδίο «" + std::string(32, 'k') + "…»."},
        {"a huge field twice", [&](Json &) {
             const std::string key = "\"" + std::string(1 << 20, 'k') + "\":1,";
             std::string text = saved;
             return text.replace(0, 1, "{" + key + key);
         },
         "Το αρχείο δεν είναι πάγκος: το πεδίο «" + std::string(32, 'k') + "…» υπάρχει δύο φορές στο ίδιο αντικείμενο."},
        {"a long class name cut at a whole letter", [&](Json &j) {
             std::string name = "a";
             for (int i = 0; i < 20; ++i)
                 name += "θ"; // two bytes each: 31 bytes fit, the 16th letter does not
             item(j, RulerAt)["class"] = name;
             return Dump(j);
         },
         "Αντικείμενο 6: άγνωστο είδος αντικειμένου «aθθθθθθθθθθθθθθθ…»."},
        {"a NUL in a class name", [&](Json &j) { item(j, RulerAt)["class"] = std::string("rod\0", 4); return Dump(j); },
         "Αντικείμενο 6: άγνωστο είδος αντικειμένου «rod\\u0000»."},
        // Items that do not agree with what they are linked to.
        {"a lit burner without its timer", [&](Json &j) { item(j, BurnerAt)["tick"] = nullptr; return Dump(j); },
         "Αντικείμενο 3: ο λύχνος είναι αναμμένος, αλλά το «tick» του είναι null."},
        {"a running stopwatch without its timer", [&](Json &j) { item(j, WatchAt)["tick"] = nullptr; return Dump(j); },
         "Αντικείμενο 4: το χρονόμετρο μετρά, αλλά το «tick» του είναι null."},
        {"a heated rod without its timer", [&](Json &j) { item(j, RodAt)["tick"] = nullptr; return Dump(j); },
         "Αντικείμενο 2: η ράβδος είναι ζεστή ή θερμαίνεται, αλλά το «tick» της είναι null."},
        {"a warm rod without its timer", [&](Json &j) { item(j, FreeRodAt)["temps"][0] = "4004f000000000000000"; return Dump(j); },
         "Αντικείμενο 5: η ράβδος είναι ζεστή ή θερμαίνεται, αλλά το «tick» της είναι null."},
        {"a rod heated with no burner", [&](Json &j) { item(j, FreeRodAt)["heated"] = true; item(j, FreeRodAt)["tick"] = 50; return Dump(j); },
         "Αντικείμενο 5: η ράβδος θερμαίνεται χωρίς αναμμένο λύχνο από κάτω της."},
        {"a rod heated over a burner that is out", [&](Json &j) {
             j["sound"] = false;
             item(j, BurnerAt)["lit"] = false;
             item(j, BurnerAt)["tick"] = nullptr;
             return Dump(j);
         },
         "Αντικείμενο 2: η ράβδος θερμαίνεται χωρίς αναμμένο λύχνο από κάτω της."},
        {"a rod not heated over a lit burner", [&](Json &j) { item(j, RodAt)["heated"] = false; return Dump(j); },
         "Αντικείμενο 2: η ράβδος δεν θερμαίνεται, αν και ο λύχνος από κάτω της είναι αναμμένος."},
        {"a burner far from its rod", [&](Json &j) { item(j, BurnerAt)["left"] = item(j, BurnerAt)["left"].get<int>() + 5000; return Dump(j); },
         "Αντικείμενο 2: ο λύχνος 3 δεν βρίσκεται κάτω από τη ράβδο."},
        {"a burner just too far below its rod", [&](Json &j) {
             // Its place under the rod is the rod's top + 50 + its height; 512 beyond that is the most.
             item(j, BurnerAt)["top"] = item(j, RodAt)["top"].get<int>() + 50 + 513;
             return Dump(j);
         },
         "Αντικείμενο 2: ο λύχνος 3 δεν βρίσκεται κάτω από τη ράβδο."},
        {"a ready stopwatch with sinceStart", [&](Json &j) {
             Json &w = item(j, WatchAt);
             w["state"] = "ready";
             w["tick"] = nullptr;
             w["elapsed"] = 0;
             w["sinceStart"] = 5000;
             return Dump(j);
         },
         "Αντικείμενο 4: το χρονόμετρο δεν μετρά, αλλά έχει «sinceStart»."},
        {"a ready stopwatch showing a time", [&](Json &j) {
             Json &w = item(j, WatchAt);
             w["state"] = "ready";
             w["tick"] = nullptr;
             w["sinceStart"] = 0;
             return Dump(j);
         },
         "Αντικείμενο 4: το χρονόμετρο είναι μηδενισμένο, αλλά δείχνει χρόνο."},
        {"a stopped stopwatch showing another time than it kept", [&](Json &j) {
             Json &w = item(j, WatchAt);
             w["state"] = "stopped";
             w["tick"] = nullptr;
             w["sinceStart"] = 0;
             w["saved"] = 0.5;
             return Dump(j);
         },
         "Αντικείμενο 4: το χρονόμετρο σταμάτησε, αλλά το «elapsed» διαφέρει από το «saved»."},
        {"a running stopwatch with a kept time", [&](Json &j) { item(j, WatchAt)["saved"] = 3650; return Dump(j); },
         "Αντικείμενο 4: το χρονόμετρο μετρά, αλλά το «saved» δεν είναι 0."},
    };

    const std::vector<TGraphicControl *> itemsBefore = b.Box()->ZOrder();
    const TImage pixelsBefore = b.Pixels();
    for (const BadCase &c : cases) {
        CAPTURE(c.Name);
        Json j = good;
        const std::string text = c.Spoil(j);
        const TLoadResult result = LoadBench(*b.Box(), text);
        CHECK_FALSE(result.Ok);
        const std::string ellipsis = "…";
        if (c.Message.size() > ellipsis.size() && c.Message.ends_with(ellipsis))
            CHECK(result.Message.starts_with(c.Message.substr(0, c.Message.size() - ellipsis.size())));
        else
            CHECK(result.Message == c.Message);
        // Short, whatever the text held: the item's number and at most a
        // cut word or two of the document's.
        CHECK(result.Message.size() < 200);
        CHECK(SaveBench(*b.Box()) == saved);
        CHECK(b.Box()->ZOrder() == itemsBefore);
        CHECK(SamePixels(b.Pixels(), pixelsBefore));
    }
    // Each case was refused for its own fault: unspoilt, the text loads,
    // here over the bench it came from, whose bin shows its lid lifted as a
    // drag cancelled over it leaves it: read back, the bin shows its picture.
    dynamic_cast<TWastesBox *>(itemsBefore[BinAt])->ShowFrame(TWastesBox::OpenLid);
    REQUIRE_FALSE(SamePixels(b.Pixels(), pixelsBefore));
    CHECK(LoadBench(*b.Box(), saved).Ok);
    CHECK(SaveBench(*b.Box()) == saved);
    CHECK(SamePixels(b.Pixels(), pixelsBefore));
    CHECK(Broken(b) == "");
}

TEST_CASE("white space after the bench, -0 for a time, a cold rod's last tick, read as the program writes them")
{
    Bench a;
    const std::string saved = SmallBench(a);
    Json j = Json::parse(saved);
    // A cold rod off the flame whose releasing tick is as far off as the
    // page may save it (its timers behind the clock).
    j["items"][FreeRodAt]["tick"] = BenchFormat::MaxTickMs;
    j["items"].push_back(Json::parse(R"({"class":"stopwatch","left":5,"home":[0,0],"top":300,"state":"ready","elapsed":0,"saved":0,"sinceStart":0,"tick":null})"));
    std::string text = j.dump();
    const std::string zeros = "\"elapsed\":0,\"saved\":0,";
    REQUIRE(text.find(zeros) != std::string::npos);
    text.replace(text.find(zeros), zeros.size(), "\"elapsed\":-0.0,\"saved\":-0.0,");
    Bench b;
    const TLoadResult loaded = LoadBench(*b.Box(), text + " \t\r\n\n");
    REQUIRE_MESSAGE(loaded.Ok, loaded.Message);
    CHECK(Broken(b) == "");
    const std::string again = SaveBench(*b.Box());
    CHECK(again.find("-0.") == std::string::npos);
    CHECK(again.find(R"("state":"ready","elapsed":0.0,"saved":0.0,"sinceStart":0,"tick":null)") != std::string::npos);
    TRod *cold = b.All<TRod>().back();
    REQUIRE(cold->FPaper == nullptr);
    CHECK(cold->FTimer);
    Timers::Advance(BenchFormat::MaxTickMs - 1);
    CHECK(cold->FTimer);
    Timers::Advance(1);
    CHECK_FALSE(cold->FTimer); // let go at that tick, still at 20 degrees
    CHECK(cold->Temp(1) == FromDecimal<Extended>(KALORIX_DECIMAL(20.0)));
    CHECK(Broken(b) == "");
}

namespace {

// 2^68 - 16 and 2^68 as the x87 unit holds them.
const char *const BelowHottest = "4042ffffffffffffffff";
const char *const Hottest = "40438000000000000000";

Json Rows(const char *image)
{
    Json rows = Json::array();
    for (int i = 0; i < RodHeat::Rows; ++i)
        rows.push_back(image);
    return rows;
}

} // namespace

// Whatever the reader takes, the program saves and reads back at any later
// moment: a bench at every limit is run, saved and read back, again and
// again, and keeps to the limits without losing anything else.
TEST_CASE("a bench at every limit runs, saves and reads back at any later moment")
{
    Bench a;
    Json j = Json::parse(SmallBench(a));
    auto item = [&](int i) -> Json & { return j["items"][static_cast<std::size_t>(i)]; };
    item(RodAt)["material"] = "glass"; // the largest heating step
    item(RodAt)["temps"] = Rows(BelowHottest);
    item(FreeRodAt)["temps"] = Rows(Hottest);
    item(FreeRodAt)["tick"] = 100;
    const std::int64_t maxMs = static_cast<std::int64_t>(BenchFormat::MaxDays) * 86400000;
    item(WatchAt)["elapsed"] = BenchFormat::MaxDays;
    item(WatchAt)["sinceStart"] = maxMs;
    Json stopped = item(WatchAt);
    stopped["state"] = "stopped";
    stopped["saved"] = BenchFormat::MaxDays;
    stopped["sinceStart"] = 0;
    stopped["tick"] = nullptr;
    const std::size_t StoppedAt = j["items"].size();
    j["items"].push_back(stopped);
    item(RulerAt)["left"] = BenchFormat::MaxPlace;
    item(RulerAt)["top"] = -BenchFormat::MaxPlace;
    item(RulerAt)["home"] = Json::array({-BenchFormat::MaxPlace, BenchFormat::MaxPlace});
    while (j["items"].size() < BenchFormat::MaxItems)
        j["items"].push_back(item(RulerAt));
    std::string text = j.dump();

    Bench b;
    for (const int ms : {0, 1000, 3600000}) {
        CAPTURE(ms);
        Timers::Advance(ms);
        const TLoadResult loaded = LoadBench(*b.Box(), text);
        REQUIRE_MESSAGE(loaded.Ok, loaded.Message);
        CHECK(Broken(b) == "");
        Timers::Advance(1000);
        CHECK(Broken(b) == "");
        text = SaveBench(*b.Box());
        const Json now = Json::parse(text);
        // The glass rod has reached the hottest row allowed and stays there;
        // the rod at it keeps it while it would cool.
        CHECK(now["items"][RodAt]["temps"][0] == Hottest);
        CHECK(now["items"][FreeRodAt]["temps"][0] == Hottest);
        CHECK(now["items"][WatchAt]["elapsed"] == BenchFormat::MaxDays);
        CHECK(now["items"][WatchAt]["sinceStart"] == maxMs);
        CHECK(now["items"][StoppedAt]["elapsed"] == BenchFormat::MaxDays);
        CHECK(now["items"].size() == BenchFormat::MaxItems);
    }
}

TEST_CASE("moves stop short of the document's limits, so a bench moved as far as it goes reads back")
{
    Bench a;
    SmallBench(a);
    auto *paper = dynamic_cast<TPaper *>(a.Box()->ZOrder()[PaperAt]);
    REQUIRE(paper);
    // The paper takes its rod and the rod's burner along, out past the
    // right and the top edge of what a document may hold.
    a.MoveBy(paper, 40000, -40000);
    CHECK(paper->Left() == BenchItem::Reach);
    CHECK(paper->Top() == -BenchItem::Reach);
    const std::string text = SaveBench(*a.Box());
    Bench b;
    const TLoadResult loaded = LoadBench(*b.Box(), text);
    REQUIRE_MESSAGE(loaded.Ok, loaded.Message);
    CHECK(SaveBench(*b.Box()) == text);
}

TEST_CASE("the refusal speaks the user's language")
{
    Bench b;
    Json j = Json::parse(SaveBench(*b.Box()));
    j["version"] = 7;
    SetLanguage("en");
    const TLoadResult result = LoadBench(*b.Box(), j.dump());
    SetLanguage("el");
    CHECK(result.Message == "The bench was made by a newer version of the program (format 7; this one reads formats up to 2).");
}
