#pragma once
// A window of the program on Qt, built from its description: the tool strip
// with its flat speed buttons and lowered lines, the popup menu, and the
// workbench view filling the rest of the client area.

#include "platform/forms.h"

#include <QFrame>
#include <QMenu>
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

// A flat button of the tool strip: its glyph drawn at its own size, never
// scaled, with a raised edge under the pointer and a sunken one when pressed.
class SpeedButton final : public QToolButton {
public:
    SpeedButton(QWidget *parent, const TSpeedButton &button);
    // The click being run came from a key (Enter or Space).
    bool ByKey() const { return FByKey; }
    // Takes the button's look anew: glyph and hint.
    void Show(const TSpeedButton &button);

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool FByKey = false;
    bool FShowFocus = false;
};

class ToolStrip final : public QFrame {
public:
    ToolStrip(QWidget *parent, const TToolStrip &strip);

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
    bool FAlert = false;
};

class FormWindow final : public QWidget, public TFormView {
public:
    explicit FormWindow(TKalorixForm &form);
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
    // Opens the menu of those commands at a global point, by the keys with
    // its first command chosen; with no point, on the strip below its
    // buttons (F10).
    void PopupFileMenu(QPoint global, bool byKeys);
    void PopupFileMenu();

    void ShowWorkbench(TScrollBox *box) override;
    void Popup(const TMenuItem &menu, TPoint client) override;
    void Embed(void *host) override;
    void StripChanged() override;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Build(QMenu *into, const TMenuItem &item);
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
    std::map<std::string, QToolButton *> FButtons;
    std::map<std::string, QAction *> FActions;
    bool FShown = false;
    bool FMenuByKeys = false;
    std::unique_ptr<BenchSpeaker> FSpeaker; // what a screen reader hears of the bench
};

// Pixel art scaled by whole steps without smoothing, so that it stays crisp
// on high-density screens.
QIcon PixelIcon(const QString &path);

} // namespace kalorix::qt
