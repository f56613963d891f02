#pragma once
// The main window: a tool strip with the broom and the apparatus button, the
// apparatus menu, and the white workbench on which all items live.

#include "childform.h"

#include <QFrame>
#include <QToolButton>

class QMenu;
class QAction;

namespace kalorix {

class TScrollBox;

// A flat button of the tool strip: its glyph drawn at its own size, never
// scaled, with a raised edge under the pointer and a sunken one when pressed.
class TSpeedButton final : public QToolButton {
public:
    TSpeedButton(QWidget *parent, const QIcon &glyph, QSize glyphSize);

protected:
    void paintEvent(QPaintEvent *e) override;
};

class TToolStrip final : public QFrame {
public:
    explicit TToolStrip(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *e) override;
};

class TKalorixForm final : public TChildForm {
public:
    static constexpr int ClientWidth = 576;
    static constexpr int ClientHeight = 343;
    static constexpr int StripWidth = 36;

    explicit TKalorixForm(QWidget *Owner = nullptr);

    TScrollBox *ScrollBox = nullptr; // the current workbench
    TToolStrip *ScrollBoxPanel = nullptr;
    QToolButton *CleanSB = nullptr;
    QToolButton *SubstancesSB = nullptr;
    QMenu *Substancespopup = nullptr;
    QAction *CMPaper = nullptr, *CMBunsen = nullptr, *CMClock = nullptr, *CMRuler = nullptr;
    QMenu *N2 = nullptr;
    QAction *N1 = nullptr;
    QAction *AluminiumLab = nullptr, *IronLab = nullptr, *CopperLab = nullptr, *ZincLab = nullptr,
            *GlassLab = nullptr, *CarbonLab = nullptr;
    QAction *CMAluminium = nullptr, *CMIron = nullptr, *CMCopper = nullptr, *CMGlass = nullptr,
            *CMZinc = nullptr, *CMCarbon = nullptr;

    void FormShow();
    void CleanSBClick();
    void SubstancesSBClick();
    // Where the apparatus menu opens: beside the strip, just below the top of
    // the apparatus button, in global coordinates.
    QPoint MenuPosition() const;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void BuildMenu();
    void NewWorkbench();
    void PlaceBin();
    void LayoutChildren();
    template <class T> void Place();

    bool FShown = false;
};

} // namespace kalorix
