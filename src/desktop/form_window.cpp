// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_window.h"

#include "accessibility.h"
#include "app/about.h"
#include "app/bench_file.h"
#include "app/kalorixform.h"
#include "app/window_commands.h"
#include "app/zoom.h"
#include "app/lesson_clock.h"
#include "bench_files.h"
#include "first_hint_label.h"
#include "picture_command.h"
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"
#include "platform/timer.h"
#include "qt_backend.h"
#include "settings.h"
#include "workbench_view.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QIconEngine>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>
#include <optional>

namespace kalorix::qt {

namespace {

QIcon LoadPixelIcon(const QString &path)
{
    const QPixmap base = QPixmap::fromImage(ReadPng(path));
    QIcon icon(base);
    for (int factor : {2, 3, 4}) {
        QPixmap scaled = base.scaled(base.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        scaled.setDevicePixelRatio(factor);
        icon.addPixmap(scaled);
    }
    return icon;
}

// Decoding fourteen pictures and scaling each three times held up the
// window's first map; an icon is now read the first time it is drawn or
// asked about, and from then on answers exactly as the loaded icon does.
class LazyPixelIconEngine final : public QIconEngine {
public:
    explicit LazyPixelIconEngine(QString path) : FPath(std::move(path)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (Multiple(rect.size()) < 2) {
            Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
            return;
        }
        const QSize size = actualSize(rect.size(), mode, state);
        QRect at(QPoint(), size);
        at.moveCenter(rect.center());
        painter->drawPixmap(at, scaledPixmap(size, mode, state, painter->device()->devicePixelRatio()));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // Asked for a whole multiple of its size (a zoomed menu), the picture
    // is scaled by it without smoothing; else it is as loaded.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const int k = Multiple(size);
        if (k < 2)
            return Icon().pixmap(size, scale, mode, state);
        const QPixmap own = Icon().pixmap(Base(), scale, mode, state);
        QPixmap scaled = own.scaled(own.size() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        scaled.setDevicePixelRatio(own.devicePixelRatio());
        return scaled;
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const int k = Multiple(size);
        return k < 2 ? Icon().actualSize(size, mode, state) : Base() * k;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("kalorix-pixel"); }
    QIconEngine *clone() const override
    {
        auto *copy = new LazyPixelIconEngine(FPath);
        copy->FIcon = FIcon;
        return copy;
    }

private:
    QSize Base() { return Icon().availableSizes().value(0); }
    int Multiple(const QSize &size)
    {
        const QSize base = Base();
        return base.isEmpty() ? 1 : std::min(size.width() / base.width(), size.height() / base.height());
    }
    const QIcon &Icon()
    {
        if (!FIcon)
            FIcon = LoadPixelIcon(FPath);
        return *FIcon;
    }

    QString FPath;
    std::optional<QIcon> FIcon;
};

// Menus' icons as big as the zoom makes the program's pixels: a proxy of
// whatever style the application has.
class ZoomedMenuStyle final : public QProxyStyle {
public:
    // A style of its own underneath, whose own measures come here.
    ZoomedMenuStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int Zoom = 1;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_SmallIconSize ? base * Zoom : base;
    }
};

QString Text(const char *text)
{
    return QString::fromUtf8(Tr(text));
}

// A font as many times as big as the zoom.
QFont Zoomed(QFont font, int zoom)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * zoom);
    else
        font.setPointSizeF(font.pointSizeF() * zoom);
    return font;
}

} // namespace

QIcon PixelIcon(const QString &path)
{
    return QIcon(new LazyPixelIconEngine(path));
}

SpeedButton::SpeedButton(QWidget *parent, const TSpeedButton &button)
    : QToolButton(parent), FBounds(button.Bounds), FGlyphSize(button.GlyphSize)
{
    setAutoRaise(true);
    // Reached with Tab only: a click leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    Show(button);
    setGeometry(button.Bounds.Left, button.Bounds.Top, button.Bounds.Width(), button.Bounds.Height());
    setObjectName(QString::fromStdString(button.Name));
    auto click = button.OnClick;
    connect(this, &QToolButton::clicked, this, [click] {
        if (click)
            click();
    });
}

void SpeedButton::SetZoom(int zoom)
{
    FZoom = zoom;
    setGeometry(FBounds.Left * zoom, FBounds.Top * zoom, FBounds.Width() * zoom, FBounds.Height() * zoom);
    update();
}

void SpeedButton::Show(const TSpeedButton &button)
{
    setIcon(PixelIcon(QStringLiteral(":/glyphs/%1.png").arg(QString::fromStdString(button.Glyph))));
    setIconSize(QSize(button.GlyphSize, button.GlyphSize));
    FGlyphSize = button.GlyphSize;
    setToolTip(QString::fromStdString(button.Hint));
    setAccessibleName(QString::fromStdString(button.Hint)); // a screen reader's name for a button of no text
    update();
}

void SpeedButton::paintEvent(QPaintEvent *)
{
    // Drawn in the program's pixels, each a square of the zoom: lines as
    // filled rectangles, the glyph scaled without smoothing.
    QPainter p(this);
    p.scale(FZoom, FZoom);
    const int w = FBounds.Width(), h = FBounds.Height();
    const bool down = isDown();
    if (down || (underMouse() && isEnabled())) {
        const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
        const QColor &topLeft = down ? dark : light, &bottomRight = down ? light : dark;
        p.fillRect(0, 0, w, 1, topLeft);
        p.fillRect(0, 0, 1, h, topLeft);
        p.fillRect(0, h - 1, w, 1, bottomRight);
        p.fillRect(w - 1, 0, 1, h, bottomRight);
    }
    const QSize size(FGlyphSize, FGlyphSize);
    const QPixmap glyph = icon().pixmap(size, devicePixelRatio());
    const QPoint at((w - FGlyphSize) / 2 + (down ? 1 : 0), (h - FGlyphSize) / 2 + (down ? 1 : 0));
    p.drawPixmap(QRect(at, size), glyph);
    if (FShowFocus && hasFocus()) {
        // The dotted frame of the workbench's focus, inside the edge.
        for (int x = 2; x < w - 2; x += 2) {
            p.fillRect(x, 2, 1, 1, Qt::black);
            p.fillRect(x, h - 3, 1, 1, Qt::black);
        }
        for (int y = 2; y < h - 2; y += 2) {
            p.fillRect(2, y, 1, 1, Qt::black);
            p.fillRect(w - 3, y, 1, 1, Qt::black);
        }
    }
}

void SpeedButton::keyPressEvent(QKeyEvent *e)
{
    // The keyboard's right click on the strip: its menu. (X11 also sends a
    // context menu event for the Menu key, which the strip leaves alone so
    // that the menu does not open twice.)
    if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
        if (auto *window = dynamic_cast<FormWindow *>(this->window()))
            window->PopupFileMenu(mapToGlobal(QPoint(0, height())), true);
        e->accept();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!e->isAutoRepeat()) {
            FByKey = true;
            click();
            FByKey = false;
        }
        e->accept();
        return;
    default:
        QToolButton::keyPressEvent(e);
    }
}

void SpeedButton::focusInEvent(QFocusEvent *e)
{
    QToolButton::focusInEvent(e);
    // Shown only to the keyboard's user, who came with Tab.
    FShowFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
                 || FShowFocus;
    update();
}

void SpeedButton::focusOutEvent(QFocusEvent *e)
{
    QToolButton::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason)
        FShowFocus = false;
    update();
}

ToolStrip::ToolStrip(QWidget *parent, const TToolStrip &strip)
    : QFrame(parent), FLines(strip.Lines), FAlert(strip.Alert)
{
    setAutoFillBackground(true);
    for (const TSpeedButton &b : strip.Buttons)
        new SpeedButton(this, b);
}

void ToolStrip::SetAlert(bool on)
{
    if (on == FAlert)
        return;
    FAlert = on;
    update();
}

void ToolStrip::contextMenuEvent(QContextMenuEvent *e)
{
    auto *window = dynamic_cast<FormWindow *>(this->window());
    if (e->reason() != QContextMenuEvent::Mouse || !window) {
        e->ignore();
        return;
    }
    e->accept();
    window->PopupFileMenu(e->globalPos(), false);
}

void ToolStrip::SetZoom(int zoom)
{
    FZoom = zoom;
    for (auto *b : findChildren<SpeedButton *>())
        b->SetZoom(zoom);
    update();
}

void ToolStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.scale(FZoom, FZoom);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // One-pixel lines as filled rectangles, so that they scale with the
    // window on high-density screens instead of staying hairlines.
    const int w = width() / FZoom, h = (height() + FZoom - 1) / FZoom;
    if (FAlert)
        p.fillRect(0, 0, w, h, QColor::fromRgb(TToolStrip::AlertColor));
    // Raised inner bevel.
    p.fillRect(0, 0, w, 1, light);
    p.fillRect(0, 0, 1, h, light);
    p.fillRect(w - 1, 0, 1, h, dark);
    p.fillRect(0, h - 1, w, 1, dark);
    // Lowered lines under the buttons.
    for (int y : FLines) {
        p.fillRect(1, y, w - 2, 1, dark);
        p.fillRect(1, y + 1, w - 2, 1, light);
    }
}

FormWindow::FormWindow(TKalorixForm &form, DesktopSettings *settings) : FForm(form), FSettings(settings)
{
    setWindowTitle(QString::fromUtf8(Tr(TKalorixForm::Title)));
    resize(TKalorixForm::ClientWidth, TKalorixForm::ClientHeight);

    FStrip = new ToolStrip(this, form.ScrollBoxPanel);
    for (QToolButton *b : FStrip->findChildren<QToolButton *>())
        FButtons[b->objectName().toStdString()] = b;
    FView = new WorkbenchView(this);
    FSpeaker = std::make_unique<BenchSpeaker>(form, FView);
    FView->OnKeyboardFocus = [this](bool in) { in ? FSpeaker->FocusIn() : FSpeaker->FocusOut(); };
    FMenu = new QMenu(this);
    for (const TMenuItem &item : form.Substancespopup.Items)
        Build(FMenu, item);
    // No menu bar, which would take its height from the workbench: the keys
    // anywhere in the window, and a menu on the strip's right button.
    FFiles = new BenchFiles(this, form);
    addAction(FFiles->SaveAction());
    addAction(FFiles->OpenAction());
    FFileMenu = new QMenu(this);
    FFileMenu->addAction(FFiles->SaveAction());
    FFileMenu->addAction(FFiles->OpenAction());
    FPicture = new PictureCommand(this, form);
    FPicture->SetZoom([this] { return FZoom; }); // the picture at the zoom on screen
    FFileMenu->addAction(FPicture->Action());
    AddWindowCommands(FFileMenu);
    FHint = new FirstHintLabel(FView, form);
    ApplyZoom(FSettings ? FSettings->Zoom() : 1);
    // The keyboard starts on the bench, not on the broom.
    FView->setFocus();
    form.Loaded(this);
}

FormWindow::~FormWindow()
{
    FView->OnKeyboardFocus = nullptr;
    FSpeaker.reset();
    if (FForm.View() == this)
        FForm.Loaded(nullptr);
    FView->SetBox(nullptr);
}

void FormWindow::Build(QMenu *into, const TMenuItem &item)
{
    QAction *action = nullptr;
    if (item.IsLine()) {
        action = into->addSeparator();
    } else if (!item.Items.empty()) {
        QMenu *sub = into->addMenu(QString::fromStdString(item.Caption));
        if (!item.Icon.empty())
            sub->setIcon(PixelIcon(QStringLiteral(":/icons/%1.png").arg(QString::fromStdString(item.Icon))));
        for (const TMenuItem &child : item.Items)
            Build(sub, child);
        action = sub->menuAction();
    } else {
        action = into->addAction(QString::fromStdString(item.Caption));
        if (!item.Icon.empty())
            action->setIcon(PixelIcon(QStringLiteral(":/icons/%1.png").arg(QString::fromStdString(item.Icon))));
        auto click = item.OnClick;
        connect(action, &QAction::triggered, this, [this, click] {
            if (click)
                click();
            CommandDone();
        });
    }
    action->setObjectName(QString::fromStdString(item.Name));
    FActions[item.Name] = action;
}

void FormWindow::CommandDone()
{
    if (!FMenuByKeys || !FForm.ScrollBox)
        return;
    FMenuByKeys = false;
    FView->setFocus(Qt::OtherFocusReason);
    TEventScope scope;
    FForm.ScrollBox->Keyboard().SetVisible(true);
}

QToolButton *FormWindow::Button(const std::string &name) const
{
    auto it = FButtons.find(name);
    return it == FButtons.end() ? nullptr : it->second;
}

QAction *FormWindow::Action(const std::string &name) const
{
    auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

QPoint FormWindow::MenuPosition() const
{
    const TPoint p = FForm.MenuPosition();
    return mapToGlobal(QPoint(p.X, p.Y) * FZoom);
}

void FormWindow::ShowWorkbench(TScrollBox *box)
{
    FView->SetBox(box);
}

void FormWindow::Popup(const TMenuItem &, TPoint client)
{
    auto *button = dynamic_cast<SpeedButton *>(Button("SubstancesSB"));
    FMenuByKeys = button && button->ByKey();
    FMenu->popup(mapToGlobal(QPoint(client.X, client.Y) * FZoom));
    // Opened by a key, its first command is chosen, as a menu bar's is.
    if (FMenuByKeys && !FMenu->actions().isEmpty())
        FMenu->setActiveAction(FMenu->actions().first());
}

void FormWindow::PopupFileMenu(QPoint global, bool byKeys)
{
    QAction *first = FFileMenu->actions().value(0);
    if (byKeys)
        FFileMenu->setActiveAction(first);
    FFileMenu->exec(global, byKeys ? first : nullptr);
}

void FormWindow::PopupFileMenu()
{
    // On the strip, under the lowered line below its last button.
    const std::vector<int> &lines = FForm.ScrollBoxPanel.Lines;
    PopupFileMenu(mapToGlobal(QPoint(2, (lines.empty() ? 0 : lines.back()) + 4) * FZoom), true);
}

void FormWindow::StripChanged()
{
    for (const TSpeedButton &b : FForm.ScrollBoxPanel.Buttons)
        if (auto *button = dynamic_cast<SpeedButton *>(Button(b.Name)))
            button->Show(b);
    FStrip->SetAlert(FForm.ScrollBoxPanel.Alert);
}

void FormWindow::keyPressEvent(QKeyEvent *e)
{
    // The lesson's clock by its keys, wherever the keyboard is in the
    // window; by the text typed, so that P and Greek Π are the same key.
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !e->text().isEmpty()) {
        Timers::TInputScope at(InputTimeMs(e->timestamp()));
        if (LessonClock::Key(e->text().toStdString())) {
            e->accept();
            return;
        }
    }
    // F10, the key of a window's menus, where no one else took it.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        e->accept();
        PopupFileMenu();
        return;
    }
    QWidget::keyPressEvent(e);
}

void FormWindow::Embed(void *host)
{
    auto *parent = static_cast<QWidget *>(host);
    setParent(parent, Qt::Widget);
    setGeometry(parent->rect());
}

void FormWindow::LayoutChildren()
{
    const int strip = FForm.ScrollBoxPanel.Width * FZoom;
    FStrip->setGeometry(0, 0, strip, height());
    FView->setGeometry(strip, 0, width() - strip, height());
}

void FormWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (!FResizing && !(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)))
        FLogical = size() / FZoom;
    LayoutChildren();
}

void FormWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    if (QAction *full = WindowCommand("FullScreen"))
        full->setChecked(isFullScreen());
    // Back from full screen at another zoom than it was left at: the window
    // takes the size of the zoom now.
    if (!(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)))
        QTimer::singleShot(0, this, [this] {
            if (!(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) && size() != FLogical * FZoom)
                ApplyZoom(FZoom);
        });
}

// ---- the window's own commands ---------------------------------------------

void FormWindow::AddWindowCommands(QMenu *into)
{
    auto command = [this](const char *name, auto run) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, run);
        addAction(action); // its keys anywhere in the window
        FWindowCommands[name] = action;
        return action;
    };
    into->addAction(command("About", [this] { ShowAbout(); }));
    into->addSeparator();
    // Ctrl++ also where + is a shifted key, and on the keypad.
    command("ZoomIn", [this] { SetZoom(FZoom + 1); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))});
    command("ZoomOut", [this] { SetZoom(FZoom - 1); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))});
    QAction *full = command("FullScreen", [this] { ToggleFullScreen(); });
    full->setShortcut(QKeySequence(Qt::Key_F11));
    full->setCheckable(true);
    into->addAction(WindowCommand("ZoomIn"));
    into->addAction(WindowCommand("ZoomOut"));
    into->addAction(full);
    into->addSeparator();
    auto *languages = new QActionGroup(this);
    for (const std::string &code : Languages()) {
        QAction *language = command(("Language-" + code).c_str(), [this, code] { SwitchLanguage(code); });
        language->setCheckable(true);
        language->setChecked(code == Language());
        languages->addAction(language);
        into->addAction(language);
    }
    Retranslate();
}

QAction *FormWindow::WindowCommand(const std::string &name) const
{
    auto it = FWindowCommands.find(name);
    return it == FWindowCommands.end() ? nullptr : it->second;
}

int FormWindow::MostZoom() const
{
    const QRect screen = this->screen()->availableGeometry();
    return Zoom::Biggest(screen.width(), screen.height());
}

void FormWindow::SetZoom(int zoom)
{
    ApplyZoom(zoom);
    if (FSettings)
        FSettings->SetZoom(FZoom);
}

void FormWindow::ApplyZoom(int zoom)
{
    const QRect screen = this->screen()->availableGeometry();
    zoom = Zoom::Allowed(zoom, screen.width(), screen.height());
    if (FLogical.isEmpty())
        FLogical = QSize(TKalorixForm::ClientWidth, TKalorixForm::ClientHeight);
    FZoom = zoom;
    FStrip->SetZoom(zoom);
    FView->SetZoom(zoom);
    if (FHint)
        FHint->Sync();
    ZoomMenus();
    if (!(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized))) {
        // As big as the zoom makes it, up to what the screen holds, its
        // middle where it was, all of it on the screen.
        const QSize frame = frameGeometry().size() - geometry().size();
        const QSize room = screen.size() - frame;
        const QSize size = (FLogical * zoom).boundedTo(room);
        const QPoint middle = frameGeometry().center();
        FResizing = true;
        resize(size);
        FResizing = false;
        if (isVisible()) {
            QRect placed(QPoint(), size + frame);
            placed.moveCenter(middle);
            placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() + 1 - placed.width()));
            placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - placed.height()));
            move(placed.topLeft());
        }
    }
    LayoutChildren();
    WindowCommand("ZoomIn")->setEnabled(zoom < MostZoom());
    WindowCommand("ZoomOut")->setEnabled(zoom > 1);
}

void FormWindow::ZoomMenus()
{
    // Nothing to do at the start at 1: the menus are as Qt makes them.
    if (FZoom == 1 && !FMenusZoomed)
        return;
    FMenusZoomed = true;
    if (!FMenuStyle) {
        // After the menus, so that it outlives them.
        FMenuStyle = new ZoomedMenuStyle;
        FMenuStyle->setParent(this);
    }
    static_cast<ZoomedMenuStyle *>(FMenuStyle)->Zoom = FZoom;
    std::vector<QMenu *> menus{FMenu, FFileMenu};
    for (QMenu *sub : FMenu->findChildren<QMenu *>())
        menus.push_back(sub);
    for (QMenu *menu : menus) {
        // The style set anew, so that the menu measures its icons again.
        menu->setStyle(FMenuStyle);
        menu->setFont(Zoomed(QApplication::font(menu), FZoom));
    }
    static const QFont hints = QToolTip::font();
    QToolTip::setFont(Zoomed(hints, FZoom));
}

void FormWindow::ToggleFullScreen()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void FormWindow::SwitchLanguage(const std::string &code)
{
    if (code == Language())
        return;
    SetLanguage(code);
    FForm.Retranslate();
    Retranslate();
    if (FSettings)
        FSettings->SetLanguage(QString::fromStdString(Language()));
}

void FormWindow::Retranslate()
{
    const QString title = Text(TKalorixForm::Title);
    QApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
    for (const TSpeedButton &b : FForm.ScrollBoxPanel.Buttons)
        if (QToolButton *button = Button(b.Name)) {
            button->setToolTip(QString::fromStdString(b.Hint));
            button->setAccessibleName(QString::fromStdString(b.Hint));
        }
    for (const auto &[name, action] : FActions)
        if (const TMenuItem *item = FForm.MenuItem(name); item && !item->IsLine())
            action->setText(QString::fromStdString(item->Caption));
    FFiles->SaveAction()->setText(Text(BenchFile::SaveCommand));
    FFiles->OpenAction()->setText(Text(BenchFile::OpenCommand));
    WindowCommand("About")->setText(Text(About::Command));
    WindowCommand("ZoomIn")->setText(Text(kalorix::WindowCommand::ZoomIn));
    WindowCommand("ZoomOut")->setText(Text(kalorix::WindowCommand::ZoomOut));
    WindowCommand("FullScreen")->setText(Text(kalorix::WindowCommand::FullScreen));
    for (const std::string &code : Languages())
        if (QAction *language = WindowCommand("Language-" + code)) {
            language->setText(QString::fromStdString(LanguageName(code)));
            language->setChecked(code == Language());
        }
    FView->viewport()->update();
}

void FormWindow::ShowAbout()
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(About::Title()), QString::fromStdString(About::Text()),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("About"));
    box.setTextFormat(Qt::PlainText);
    box.setFont(Zoomed(QApplication::font(&box), FZoom));
    box.exec();
}

void FormWindow::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (!visible || FShown)
        return;
    FShown = true;
    // The workbench is set up once the window is on its way to the screen
    // (its map requested, its first paint not yet come): reading the bin's
    // picture before would only delay the window.
    LayoutChildren();
    FForm.FormShow();
    // The icon goes to the window manager once the window is on its way to
    // the screen, for the same reason.
    QTimer::singleShot(0, this, [this] { setWindowIcon(QPixmap::fromImage(ReadPng(QStringLiteral(":/icons/APP.png")))); });
}

} // namespace kalorix::qt
