#include "form_window.h"

#include "accessibility.h"
#include "app/kalorixform.h"
#include "app/lesson_clock.h"
#include "bench_files.h"
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"
#include "platform/timer.h"
#include "qt_backend.h"
#include "workbench_view.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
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
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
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
    const QIcon &Icon()
    {
        if (!FIcon)
            FIcon = LoadPixelIcon(FPath);
        return *FIcon;
    }

    QString FPath;
    std::optional<QIcon> FIcon;
};

} // namespace

QIcon PixelIcon(const QString &path)
{
    return QIcon(new LazyPixelIconEngine(path));
}

SpeedButton::SpeedButton(QWidget *parent, const TSpeedButton &button) : QToolButton(parent)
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

void SpeedButton::Show(const TSpeedButton &button)
{
    setIcon(PixelIcon(QStringLiteral(":/glyphs/%1.png").arg(QString::fromStdString(button.Glyph))));
    setIconSize(QSize(button.GlyphSize, button.GlyphSize));
    setToolTip(QString::fromStdString(button.Hint));
    setAccessibleName(QString::fromStdString(button.Hint)); // a screen reader's name for a button of no text
    update();
}

void SpeedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool down = isDown();
    if (down || (underMouse() && isEnabled())) {
        const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(down ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(down ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    const QPixmap glyph = icon().pixmap(iconSize(), devicePixelRatio());
    const QPoint at((width() - iconSize().width()) / 2 + (down ? 1 : 0),
                    (height() - iconSize().height()) / 2 + (down ? 1 : 0));
    p.drawPixmap(QRect(at, iconSize()), glyph);
    if (FShowFocus && hasFocus()) {
        // The dotted frame of the workbench's focus, inside the edge.
        for (int x = 2; x < width() - 2; x += 2) {
            p.fillRect(x, 2, 1, 1, Qt::black);
            p.fillRect(x, height() - 3, 1, 1, Qt::black);
        }
        for (int y = 2; y < height() - 2; y += 2) {
            p.fillRect(2, y, 1, 1, Qt::black);
            p.fillRect(width() - 3, y, 1, 1, Qt::black);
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

void ToolStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // One-pixel lines as filled rectangles, so that they scale with the
    // window on high-density screens instead of staying hairlines.
    const int w = width(), h = height();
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

FormWindow::FormWindow(TKalorixForm &form) : FForm(form)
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
    LayoutChildren();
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
    return mapToGlobal(QPoint(p.X, p.Y));
}

void FormWindow::ShowWorkbench(TScrollBox *box)
{
    FView->SetBox(box);
}

void FormWindow::Popup(const TMenuItem &, TPoint client)
{
    auto *button = dynamic_cast<SpeedButton *>(Button("SubstancesSB"));
    FMenuByKeys = button && button->ByKey();
    FMenu->popup(mapToGlobal(QPoint(client.X, client.Y)));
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
    PopupFileMenu(mapToGlobal(QPoint(2, (lines.empty() ? 0 : lines.back()) + 4)), true);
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
    const int strip = FForm.ScrollBoxPanel.Width;
    FStrip->setGeometry(0, 0, strip, height());
    FView->setGeometry(strip, 0, width() - strip, height());
}

void FormWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    LayoutChildren();
}

void FormWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (FShown)
        return;
    FShown = true;
    LayoutChildren();
    FForm.FormShow();
    // The icon goes to the window manager once the window is on its way to
    // the screen: reading it first would only delay the window.
    QTimer::singleShot(0, this, [this] { setWindowIcon(QPixmap::fromImage(ReadPng(QStringLiteral(":/icons/APP.png")))); });
}

} // namespace kalorix::qt
