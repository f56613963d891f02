// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window as the program sees it: the tool strip with the broom and
// the apparatus button, the apparatus menu, and the white workbench on which
// all items live. A backend shows it; what it holds and does is the same on
// every backend.

#include "childform.h"
#include "platform/forms.h"
#include "platform/i18n.h"

#include <string>

namespace kalorix {

class TScrollBox;

class TKalorixForm final : public TChildForm {
public:
    static constexpr const char *Title = N_("Θερμική αγωγιμότητα"); // shown through Tr
    static constexpr int ClientWidth = 576;
    static constexpr int ClientHeight = 343;
    static constexpr int StripWidth = 36;

    TKalorixForm();
    ~TKalorixForm() override;

    TScrollBox *ScrollBox = nullptr; // the current workbench
    TToolStrip ScrollBoxPanel;
    TMenuItem Substancespopup;

    const TSpeedButton &CleanSB() const { return ScrollBoxPanel.Buttons[0]; }
    const TSpeedButton &SubstancesSB() const { return ScrollBoxPanel.Buttons[1]; }
    // The lesson's clock on the strip, under the two: pause and play, a
    // step, the speed.
    const TSpeedButton &PauseSB() const { return ScrollBoxPanel.Buttons[2]; }
    const TSpeedButton &StepSB() const { return ScrollBoxPanel.Buttons[3]; }
    const TSpeedButton &SpeedSB() const { return ScrollBoxPanel.Buttons[4]; }
    // A menu item by name, in the menu or its submenu; nullptr if none.
    const TMenuItem *MenuItem(const std::string &name) const;

    // The language changed: the strip's hints, the menu and every item on the
    // workbench take their texts anew; a view shows the new menu once it
    // describes the window again.
    void Retranslate();

    // The window is shown for the first time: set up the workbench.
    void FormShow();
    void CleanSBClick();
    void SubstancesSBClick();
    // Where the apparatus menu opens, in client coordinates: beside the
    // strip, just below the top of the apparatus button.
    TPoint MenuPosition() const;

    void CMPaperClick();
    void CMBunsenClick();
    void CMClockClick();
    void CMRulerClick();
    void AluminiumLabClick();
    void IronLabClick();
    void CopperLabClick();
    void ZincLabClick();
    void GlassLabClick();
    void CarbonLabClick();
    void CMAluminumClick();
    void CMIronClick();
    void CMCopperClick();
    void CMGlassClick();
    void CMZincClick();
    void CMCarbonClick();

private:
    int FClockListener = 0;
    void BuildStrip();
    void BuildMenu();
    void NewWorkbench();
    void PlaceBin();
    template <class T> void Place();
};

} // namespace kalorix
