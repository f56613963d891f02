// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of the program on Qt, built from its description: the tool strip
// with its flat speed buttons and lowered lines, the popup menu, and the
// workbench view filling the rest of the client area.

#include "platform/forms.h"

#include <QFrame>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <map>
#include <memory>
#include <string>

namespace kalorix {
class TKalorixForm;
}

namespace kalorix::qt {

class WorkbenchView;
class BenchSpeaker;
class BenchFiles;
class DesktopSettings;
class PictureCommand;
class FirstHintLabel;

// A flat button of the tool strip: its glyph drawn at its own size, never
// scaled, with a raised edge under the pointer and a sunken one when pressed.
class SpeedButton final : public QToolButton {
public:
    SpeedButton(QWidget *parent, const TSpeedButton &button);
    // The click being run came from a key (Enter or Space).
    bool ByKey() const { return FByKey; }
    // Each of the program's pixels as a square of `zoom` pixels.
    void SetZoom(int zoom);
    int Zoom() const { return FZoom; }
    // Takes the button's look anew: glyph and hint.
    void Show(const TSpeedButton &button);

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    TRect FBounds;
    int FGlyphSize;
    int FZoom = 1;
    bool FByKey = false;
    bool FShowFocus = false;
};

class ToolStrip final : public QFrame {
public:
    ToolStrip(QWidget *parent, const TToolStrip &strip);
    void SetZoom(int zoom);

protected:
    void paintEvent(QPaintEvent *e) override;
    // The right button anywhere on the strip: the file commands.
    void contextMenuEvent(QContextMenuEvent *e) override;

public:
    // The bench paused: the strip in the alert's colour.
    void SetAlert(bool on);
    bool Alert() const { return FAlert; }

private:
    std::vector<int> FLines;
    int FZoom = 1;
    bool FAlert = false;
};

class FormWindow final : public QWidget, public TFormView {
public:
    // With settings, the window starts at their zoom and keeps its zoom
    // and language there; without, it keeps nothing.
    explicit FormWindow(TKalorixForm &form, DesktopSettings *settings = nullptr);
    ~FormWindow() override;

    TKalorixForm &Form() { return FForm; }
    ToolStrip *Strip() const { return FStrip; }
    WorkbenchView *View() const { return FView; }
    QToolButton *Button(const std::string &name) const;
    QMenu *Menu() const { return FMenu; }
    // The menu's action of that name (a submenu's too), nullptr if none.
    QAction *Action(const std::string &name) const;
    // Where the apparatus menu opens, in global coordinates.
    QPoint MenuPosition() const;
    const BenchSpeaker &Speaker() const { return *FSpeaker; }
    // Saving and opening the bench.
    BenchFiles &Files() const { return *FFiles; }
    // The bench's picture: saved and put on the clipboard.
    PictureCommand &Picture() const { return *FPicture; }
    // The first hint laid over the bench.
    FirstHintLabel *Hint() const { return FHint; }
    // Opens the menu of those commands at a global point, by the keys with
    // its first command chosen; with no point, on the strip below its
    // buttons (F10).
    void PopupFileMenu(QPoint global, bool byKeys);
    void PopupFileMenu();
    QMenu *FileMenu() const { return FFileMenu; }

    // The whole-number zoom: the window grows or shrinks with it, up to what
    // its screen holds.
    int Zoom() const { return FZoom; }
    // The biggest zoom the window's screen allows.
    int MostZoom() const;
    // Kept to what the screen allows.
    void SetZoom(int zoom);
    // The language of the window and everything on the bench, switched in
    // place; the experiment goes on untouched.
    void SwitchLanguage(const std::string &code);
    // The About box, shown modally.
    void ShowAbout();
    // The window's own commands: "ZoomIn", "ZoomOut", "FullScreen",
    // "About", "Language-el", "Language-en", ...
    QAction *WindowCommand(const std::string &name) const;

    void ShowWorkbench(TScrollBox *box) override;
    void Popup(const TMenuItem &menu, TPoint client) override;
    void Embed(void *host) override;
    void StripChanged() override;
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void Build(QMenu *into, const TMenuItem &item);
    // The block of the window's own commands in the strip's menu.
    void AddWindowCommands(QMenu *into);
    void Retranslate();
    void ToggleFullScreen();
    void ApplyZoom(int zoom);
    // Menus and hints drawn at the zoom.
    void ZoomMenus();
    // A command chosen in a menu opened by the keys: the bench takes the
    // keyboard, its new item focused and shown so.
    void CommandDone();
    void LayoutChildren();

    TKalorixForm &FForm;
    ToolStrip *FStrip = nullptr;
    WorkbenchView *FView = nullptr;
    QMenu *FMenu = nullptr;
    BenchFiles *FFiles = nullptr;
    QMenu *FFileMenu = nullptr;
    PictureCommand *FPicture = nullptr;
    FirstHintLabel *FHint = nullptr;
    std::map<std::string, QToolButton *> FButtons;
    std::map<std::string, QAction *> FActions;
    bool FShown = false;
    bool FMenuByKeys = false;
    std::unique_ptr<BenchSpeaker> FSpeaker; // what a screen reader hears of the bench
    DesktopSettings *FSettings;
    int FZoom = 1;
    std::map<std::string, QAction *> FWindowCommands;
    QSize FLogical; // the window's size in the program's pixels, as the user left it
    bool FMenusZoomed = false;
    bool FResizing = false; // the zoom, not the user, resizes the window
    QStyle *FMenuStyle = nullptr; // menus' icons at the zoom
};

// Pixel art scaled by whole steps without smoothing, so that it stays crisp
// on high-density screens.
QIcon PixelIcon(const QString &path);

} // namespace kalorix::qt
