// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kalorixform.h"

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench/wastebox.h"
#include "lesson_clock.h"
#include "platform/i18n.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"

namespace kalorix {

namespace {

// Searches depth first and tests m itself before its entries, so the popup's own name finds the
// popup. The pointer leads into the menu's own Items, so it is good only until BuildMenu fills
// them again, as Retranslate does.
const TMenuItem *Find(const TMenuItem &m, const std::string &name)
{
    if (m.Name == name)
        return &m;
    for (const TMenuItem &sub : m.Items)
        if (const TMenuItem *found = Find(sub, name))
            return found;
    return nullptr;
}

} // namespace

// No view is attached yet, so NewWorkbench here only makes the bench; FormShow hands it to the
// view and adds the bin. A clock change rebuilds the strip because the pause button's picture and
// name and the speed button's face are fixed when the strip is built.
TKalorixForm::TKalorixForm()
{
    FClockListener = LessonClock::AddListener([this] {
        BuildStrip();
        if (FView)
            FView->StripChanged();
    });
    BuildStrip();
    BuildMenu();
    NewWorkbench();
}

void TKalorixForm::BuildStrip()
{
    ScrollBoxPanel.Width = StripWidth;
    // The header's CleanSB() to SpeedSB() find the buttons by index, 0 to 4, so the order here and
    // in the push_backs below must match theirs.
    ScrollBoxPanel.Buttons = {
        {"CleanSB", Bounds(1, 1, 34, 34), "CLEAN", 34, Tr("Καθάρισμα εργαστηρίου"), [this] { CleanSBClick(); }},
        {"SubstancesSB", Bounds(1, 37, 34, 34), "SUBSTANCES", 32, Tr("Υλικά εργαστηρίου"), [this] { SubstancesSBClick(); }},
    };
    // The clock: what the big button does next is its picture and its
    // name; paused, the strip says so across the room.
    const bool paused = LessonClock::Paused();
    const int speed = LessonClock::Speed();
    ScrollBoxPanel.Buttons.push_back({"PauseSB", Bounds(1, 73, 34, 34), paused ? "PLAY" : "PAUSE", 32,
                                      paused ? Tr("Συνέχεια") : Tr("Παύση"), [] { LessonClock::TogglePause(); }});
    ScrollBoxPanel.Buttons.push_back({"StepSB", Bounds(1, 109, 34, 24), "STEP", 22,
                                      Tr("Βήμα ενός δεκάτου του δευτερολέπτου"), [] { LessonClock::Step(); }});
    // The speed is part of the picture's name: at ×10 it is SPEED10.
    ScrollBoxPanel.Buttons.push_back({"SpeedSB", Bounds(1, 133, 34, 24), "SPEED" + std::to_string(speed), 22,
                                      Say(N_("Ταχύτητα %1"), {LessonClock::SpeedText(speed)}),
                                      [] { LessonClock::Faster(); }});
    // Each line stands at a button's top plus its height: 1 + 34, 37 + 34, 73 + 34 and 133 + 24.
    // The step button ends at 133, where the speed button starts, and gets no line.
    ScrollBoxPanel.Lines = {35, 71, 107, 157}; // under each button, the clock's step and speed as one
    ScrollBoxPanel.Alert = paused;
}

// Texts go through Tr at the time the strip and the menu are built, so both are built anew.
// Components that are not a BenchItem are passed over.
void TKalorixForm::Retranslate()
{
    TEventScope scope;
    BuildStrip();
    BuildMenu();
    if (ScrollBox)
        for (TGraphicControl *c : ScrollBox->Components())
            if (auto *item = dynamic_cast<BenchItem *>(c))
                item->Retranslate();
}

TKalorixForm::~TKalorixForm()
{
    // The listener holds this form's pointer, so it goes first: a later clock change must not call
    // into a destroyed form. The view then lets go of the workbench before that is deleted.
    LessonClock::RemoveListener(FClockListener);
    if (FView)
        FView->ShowWorkbench(nullptr);
    delete ScrollBox;
}

void TKalorixForm::BuildMenu()
{
    auto item = [](const char *name, const std::string &caption, const char *icon, std::function<void()> click) {
        return TMenuItem{name, caption, icon, std::move(click), {}};
    };
    // A label's caption is the material's name between straight quotation
    // marks, in every language.
    auto quoted = [](const char *name) { return '"' + std::string(Tr(name)) + '"'; };
    // Filled before the menu's list below, which takes a copy of it: entries added to labels after
    // that would not reach the menu.
    TMenuItem labels = item("N2", Tr("Ετικέτες"), "LABELS", nullptr);
    labels.Items = {
        item("AluminiumLab", quoted("Αργίλιο"), "", [this] { AluminiumLabClick(); }),
        item("IronLab", quoted("Σίδηρος"), "", [this] { IronLabClick(); }),
        item("CopperLab", quoted("Χαλκός"), "", [this] { CopperLabClick(); }),
        item("ZincLab", quoted("Ψευδάργυρος"), "", [this] { ZincLabClick(); }),
        item("GlassLab", quoted("Γυαλί"), "", [this] { GlassLabClick(); }),
        item("CarbonLab", quoted("Γραφίτης"), "", [this] { CarbonLabClick(); }),
    };
    Substancespopup.Name = "Substancespopup";
    Substancespopup.Items = {
        item("CMPaper", Tr("Θερμοσκοπικό χαρτί"), "PAPER", [this] { CMPaperClick(); }),
        item("CMBunsen", Tr("Λύχνος"), "BUNSEN", [this] { CMBunsenClick(); }),
        item("CMClock", Tr("Χρονόμετρο"), "CLOCK", [this] { CMClockClick(); }),
        item("CMRuler", Tr("Χάρακας"), "RULER", [this] { CMRulerClick(); }),
        labels,
        item("N1", "-", "", nullptr),
        item("CMAluminium", Tr("'Ελασμα αργιλίου"), "ALUMINIUM", [this] { CMAluminumClick(); }),
        item("CMIron", Tr("Έλασμα σιδήρου"), "IRON", [this] { CMIronClick(); }),
        item("CMCopper", Tr("Έλασμα χαλκού"), "COPPER", [this] { CMCopperClick(); }),
        item("CMGlass", Tr("Γυάλινη ράβδος"), "GLASS", [this] { CMGlassClick(); }),
        item("CMZinc", Tr("Έλασμα ψευδαργύρου"), "ZINC", [this] { CMZincClick(); }),
        item("CMCarbon", Tr("Ράβδος γραφίτη"), "CARBON", [this] { CMCarbonClick(); }),
    };
}

const TMenuItem *TKalorixForm::MenuItem(const std::string &name) const
{
    return Find(Substancespopup, name);
}

// A new item lies on top of all others at the top-left corner of the part of
// the workbench the user sees, however far it is scrolled.
template <class T> void TKalorixForm::Place()
{
    TEventScope scope;
    T *item = new T(ScrollBox);
    item->SetParent(ScrollBox);
    const TRect visible = ScrollBox->VisibleRect();
    // With the view scrolled to 200, 100 the item lands at 201, 101. Items made one after another
    // without scrolling or moving them start at the same spot.
    item->SetLeft(visible.Left + 1);
    item->SetTop(visible.Top + 1);
    ScrollBox->Keyboard().SetFocus(item); // the keys go on with what was made
}

void TKalorixForm::CMPaperClick() { Place<TPaper>(); }
void TKalorixForm::CMBunsenClick() { Place<TBunsen>(); }
void TKalorixForm::CMClockClick() { Place<TSmallClock>(); }
void TKalorixForm::CMRulerClick() { Place<TRuler>(); }
void TKalorixForm::AluminiumLabClick() { Place<TAluminiumLabel>(); }
void TKalorixForm::IronLabClick() { Place<TIronLabel>(); }
void TKalorixForm::CopperLabClick() { Place<TCopperLabel>(); }
void TKalorixForm::ZincLabClick() { Place<TZincLabel>(); }
void TKalorixForm::GlassLabClick() { Place<TGlassLabel>(); }
void TKalorixForm::CarbonLabClick() { Place<TCarbonLabel>(); }
void TKalorixForm::CMAluminumClick() { Place<TAluminium>(); }
void TKalorixForm::CMIronClick() { Place<TIron>(); }
void TKalorixForm::CMCopperClick() { Place<TCopper>(); }
void TKalorixForm::CMGlassClick() { Place<TGlass>(); }
void TKalorixForm::CMZincClick() { Place<TZinc>(); }
void TKalorixForm::CMCarbonClick() { Place<TCarbon>(); }

// Overwrites ScrollBox without deleting what it held, so a caller with an old workbench deletes it
// first, as CleanSBClick does. The new one has no bin until PlaceBin.
void TKalorixForm::NewWorkbench()
{
    ScrollBox = new TScrollBox;
    if (FView)
        FView->ShowWorkbench(ScrollBox);
}

// The bin sits flush in the bottom-right corner of what the user sees.
void TKalorixForm::PlaceBin()
{
    auto *bin = new TWastesBox(ScrollBox);
    bin->SetParent(ScrollBox);
    // The corner is the one visible at this moment, so both callers give the view its workbench
    // before they come here. If the visible part ends at 540, a bin 40 wide gets Left 500.
    const TRect visible = ScrollBox->VisibleRect();
    bin->SetLeft(visible.Right - bin->Width());
    bin->SetTop(visible.Bottom - bin->Height());
}

void TKalorixForm::FormShow()
{
    TEventScope scope;
    if (FView)
        FView->ShowWorkbench(ScrollBox);
    PlaceBin();
}

void TKalorixForm::CleanSBClick()
{
    TEventScope scope;
    PlaySound(std::string(), SND_SYNC); // silence the burners before anything goes
    if (FView)
        FView->ShowWorkbench(nullptr);
    delete ScrollBox; // and with it every item, each by its destructor
    ScrollBox = nullptr;
    NewWorkbench();
    PlaceBin();
    // Comes last, so that listeners told of the change find the new workbench with its bin. If the
    // clock was already playing, Set finds nothing changed and returns.
    LessonClock::Set(LessonClock::Speed(), false); // a new bench plays, at the speed chosen
}

// With the strip 36 wide and the button's top at 37, this is 38, 39.
TPoint TKalorixForm::MenuPosition() const
{
    return {ScrollBoxPanel.Width + 2, SubstancesSB().Bounds.Top + 2};
}

void TKalorixForm::SubstancesSBClick()
{
    if (FView)
        FView->Popup(Substancespopup, MenuPosition());
}

} // namespace kalorix
