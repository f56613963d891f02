// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "aids/smallclock.h"
#include "app/accessible.h"
#include "app/announcer.h"
#include "app/first_hint.h"
#include "platform/backend.h"
#include "platform/control.h"
#include "platform/geometry.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"
#include "workbench_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QObject>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <map>

namespace kalorix::qt {

namespace {

class WorkbenchAccessible;

// The views whose accessible was asked for.
std::map<const WorkbenchView *, WorkbenchAccessible *> &Made()
{
    // Filled by the WorkbenchAccessible constructor and emptied by its destructor, so an entry
    // found here is still alive.
    static std::map<const WorkbenchView *, WorkbenchAccessible *> made;
    return made;
}

// While this is empty, Send hands events to Qt; a test fills it through
// RecordAccessibilityEventsForTesting.
std::function<void(QAccessibleEvent *)> &Recorder()
{
    static std::function<void(QAccessibleEvent *)> record;
    return record;
}

// To the screen reader's bridge, or to a test.
void Send(QAccessibleEvent *e)
{
    if (Recorder())
        Recorder()(e);
    else
        QAccessible::updateAccessibility(e);
}

QString Q(const std::string &s)
{
    return QString::fromStdString(s);
}

// An entry of the workbench's list without a QObject or children of its own:
// what an item and the status share.
class LeafAccessible : public QAccessibleInterface {
public:
    explicit LeafAccessible(WorkbenchAccessible *bench) : FBench(bench) {}

    QObject *object() const override { return nullptr; }
    // Defined below WorkbenchAccessible, as parent() is, since both need its full type.
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    WorkbenchAccessible *FBench;
};

// An item of the bench: the bench keeps it and takes it out of Qt's register
// when the item goes.
class ItemAccessible final : public LeafAccessible {
public:
    ItemAccessible(WorkbenchAccessible *bench, TGraphicControl *item) : LeafAccessible(bench), FItem(item) {}

    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

    TGraphicControl *Item() const { return FItem; }
    // The name last told, to tell again only when it changed.
    std::string FToldName;

private:
    // Not owned, and dangling from the item's destruction until the next Sync: isValid() only
    // compares the pointer, so ask it before following this.
    TGraphicControl *FItem;
};

// The last announcement, where a screen reader without announcement events
// finds it.
class StatusAccessible final : public LeafAccessible {
public:
    explicit StatusAccessible(WorkbenchAccessible *bench) : LeafAccessible(bench) {}

    bool isValid() const override { return true; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? FText : QString(); }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

    QString FText;
};

// The workbench: a list of its items in the keyboard's order, then the
// status.
class WorkbenchAccessible final : public QAccessibleWidget {
public:
    explicit WorkbenchAccessible(WorkbenchView *view) : QAccessibleWidget(view, QAccessible::List), FView(view)
    {
        FStatus = new StatusAccessible(this);
        // Registering gives the entry an id and hands it to Qt's cache, so it is released through
        // deleteAccessibleInterface and not with delete.
        QAccessible::registerAccessibleInterface(FStatus);
        Made()[view] = this;
    }
    ~WorkbenchAccessible() override
    {
        Made().erase(FView); // the view is being destroyed: not asked for anything
        for (auto &[item, iface] : FItems)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(FStatus));
    }

    WorkbenchView *View() const { return FView; }
    TScrollBox *Box() const { return View()->Box(); }
    // Compares addresses and never follows item, so it may be asked about one already destroyed.
    bool Holds(const TGraphicControl *item) const
    {
        const TScrollBox *box = Box();
        return box && std::find(box->Components().begin(), box->Components().end(), item) != box->Components().end();
    }
    std::vector<TGraphicControl *> Items() const { return Box() ? Box()->Keyboard().Order() : std::vector<TGraphicControl *>{}; }

    ItemAccessible *For(TGraphicControl *item)
    {
        auto it = FItems.find(item);
        if (it != FItems.end())
            return it->second;
        auto *iface = new ItemAccessible(this, item);
        QAccessible::registerAccessibleInterface(iface);
        // The current name counts as told, so the next Sync reports no change for an entry just
        // made.
        iface->FToldName = Describe(item);
        FItems[item] = iface;
        return iface;
    }
    StatusAccessible *Status() const { return FStatus; }

    // Items gone are taken out of Qt's register; items whose name changed
    // say so (not a running stopwatch's every second: its name is current
    // whenever it is asked for, and the pupil reads the time when wanted).
    void Sync()
    {
        for (auto it = FItems.begin(); it != FItems.end();) {
            // Must come before Describe, which is given the item itself. erase returns the next
            // position, so the loop header has no increment.
            if (!Holds(it->first)) {
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(it->second));
                it = FItems.erase(it);
                continue;
            }
            ItemAccessible *iface = it->second;
            const std::string name = Describe(iface->Item());
            auto *clock = dynamic_cast<const TSmallClock *>(iface->Item());
            // For a running clock FToldName stays as it was, so the first Sync after it stops
            // reports the name if it differs.
            if (name != iface->FToldName && !(clock && clock->FRunning)) {
                iface->FToldName = name;
                QAccessibleEvent e(iface, QAccessible::NameChanged);
                Send(&e);
            }
            ++it;
        }
    }

    // The focused item's description: what was last announced while it had
    // the focus.
    QString DescriptionOf(const TGraphicControl *item) const
    {
        // The null test matters: FSaidTo is null after an announcement with nothing focused, and a
        // null item would match it.
        return item && item == FSaidTo ? FStatus->FText : QString();
    }
    void Announce(const QString &text)
    {
        // The text and FSaidTo are stored before their events go out, since a listener may read
        // the name or description while handling them.
        FStatus->FText = text;
        QAccessibleEvent named(FStatus, QAccessible::NameChanged);
        Send(&named);
        TGraphicControl *focused = Box() ? Box()->Keyboard().Focused() : nullptr;
        FSaidTo = focused;
        if (focused && View()->hasFocus()) {
            QAccessibleEvent described(For(focused), QAccessible::DescriptionChanged);
            Send(&described);
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // QAccessibleAnnouncementEvent exists from Qt 6.8 on; with older versions the status
        // entry's name change carries the text.
        QAccessibleAnnouncementEvent announced(View(), text);
        Send(&announced);
#endif
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return Q(Describe(nullptr));
        // An empty bench says where to begin.
        if (t == QAccessible::Description)
            if (const std::string hint = FirstHint::For(Box()); !hint.empty())
                return Q(hint);
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(Items().size()) + 1; }
    QAccessibleInterface *child(int index) const override
    {
        const auto items = Items();
        if (index >= 0 && index < static_cast<int>(items.size()))
            return const_cast<WorkbenchAccessible *>(this)->For(items[static_cast<size_t>(index)]);
        return index == static_cast<int>(items.size()) ? FStatus : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == FStatus)
            return static_cast<int>(Items().size());
        auto *item = dynamic_cast<const ItemAccessible *>(child);
        if (!item)
            return -1;
        const auto items = Items();
        const auto at = std::find(items.begin(), items.end(), item->Item());
        return at == items.end() ? -1 : static_cast<int>(at - items.begin());
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!Box())
            return nullptr;
        const QPoint p = View()->ToContent(View()->viewport()->mapFromGlobal(QPointF(x, y)));
        TGraphicControl *c = Box()->ControlAt(p.x(), p.y());
        return c ? const_cast<WorkbenchAccessible *>(this)->For(c) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!View()->hasFocus() || !Box() || !Box()->Keyboard().Focused())
            return nullptr;
        return const_cast<WorkbenchAccessible *>(this)->For(Box()->Keyboard().Focused());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.focused = View()->hasFocus() && !(Box() && Box()->Keyboard().Focused());
        return s;
    }

private:
    WorkbenchView *FView;
    std::map<TGraphicControl *, ItemAccessible *> FItems;
    StatusAccessible *FStatus;
    const TGraphicControl *FSaidTo = nullptr;
};

bool ItemAccessible::isValid() const
{
    return FBench->Holds(FItem);
}

QWindow *LeafAccessible::window() const
{
    return FBench->window();
}

QAccessibleInterface *LeafAccessible::parent() const
{
    return FBench;
}

QString ItemAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    if (t == QAccessible::Name)
        return Q(Describe(FItem));
    if (t == QAccessible::Description)
        return FBench->DescriptionOf(FItem);
    return {};
}

QRect ItemAccessible::rect() const
{
    if (!isValid())
        return {};
    const WorkbenchView *view = FBench->View();
    const QPoint at = view->viewport()->mapToGlobal(view->FromContent(FItem->Left(), FItem->Top()));
    return QRect(at, view->FromContent(QSize(FItem->Width(), FItem->Height())));
}

QAccessible::State ItemAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    // Not null here: Holds, and with it isValid(), is false without a box.
    const TScrollBox *box = FBench->Box();
    const TKeyboardInput &keys = box->Keyboard();
    s.focusable = true;
    s.focused = FBench->View()->hasFocus() && keys.Focused() == FItem;
    // Picked up by the keys: held, as a pressed button is.
    s.pressed = keys.PickedUp() && keys.Focused() == FItem;
    // An item counts as invisible only when no part of it lies in the visible area; one partly
    // scrolled out stays visible.
    s.invisible = Intersect(box->VisibleRect(), FItem->BoundsRect()).Empty();
    s.offscreen = s.invisible;
    return s;
}

QRect StatusAccessible::rect() const
{
    // The status has no place of its own on the bench and reports the whole bench's rectangle.
    return FBench->rect();
}

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    if (auto *view = dynamic_cast<WorkbenchView *>(object))
        return new WorkbenchAccessible(view);
    // Null lets Qt go on to its other factories for objects that aren't a workbench view.
    return nullptr;
}

// The view's accessible where a screen reader listens or one asked for it
// already; none is built for nobody.
WorkbenchAccessible *BenchOf(WorkbenchView *view)
{
    if (auto it = Made().find(view); it != Made().end())
        return it->second;
    if (!QAccessible::isActive())
        return nullptr;
    // The query runs Factory, whose new accessible enters itself in Made(), so later calls return
    // at the top.
    return dynamic_cast<WorkbenchAccessible *>(QAccessible::queryAccessibleInterface(view));
}

} // namespace

void RecordAccessibilityEventsForTesting(std::function<void(QAccessibleEvent *)> record)
{
    Recorder() = std::move(record);
}

void InstallAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(Factory);
    installed = true;
}

// FContext is the context object of the delayed call in Tell: when it is destroyed with the
// speaker, Qt drops a call still waiting. The scope listener captures this too, so the destructor
// has to remove it.
BenchSpeaker::BenchSpeaker(const TKalorixForm &form, WorkbenchView *view)
    : FAnnouncer(std::make_unique<TBenchAnnouncer>(form)), FView(view), FContext(std::make_unique<QObject>())
{
    InstallAccessibility();
    FAnnouncer->OnAnnounce = [this](const std::string &text) { Said(text); };
    FAnnouncer->OnFocus = [this](const TGraphicControl *) { Tell(); };
    FListener = AddScopeListener([this] { Changed(); });
}

BenchSpeaker::~BenchSpeaker()
{
    RemoveScopeListener(FListener);
}

void BenchSpeaker::Said(const std::string &text)
{
    // Kept even when there is no accessible to announce it.
    FLastSaid = text;
    if (WorkbenchAccessible *bench = BenchOf(FView))
        bench->Announce(Q(text));
}

void BenchSpeaker::Changed()
{
    if (WorkbenchAccessible *bench = BenchOf(FView))
        bench->Sync();
}

void BenchSpeaker::FocusIn()
{
    Tell();
}

void BenchSpeaker::FocusOut()
{
    // Makes the next FocusIn tell again even if the same item has the focus.
    FTold = false;
}

// The focus event for the keyboard's item, or the bench itself. It goes out
// once the event at hand is over: the view's own focus event, which Qt
// sends as the view takes the keyboard, must not come after it.
void BenchSpeaker::Tell()
{
    // Several calls before the timer fires make one event, and the focus is read when it fires, so
    // the latest one is told.
    if (FTelling)
        return;
    FTelling = true;
    QTimer::singleShot(0, FContext.get(), [this] {
        // Cleared before the early returns, or one of them would block every later Tell.
        FTelling = false;
        WorkbenchAccessible *bench = BenchOf(FView);
        if (!bench || !FView->hasFocus() || !FView->Box())
            return;
        const TGraphicControl *focused = FView->Box()->Keyboard().Focused();
        // FTold is needed beside FToldItem because null is a real value there: the bench itself
        // was told.
        if (FTold && focused == FToldItem)
            return;
        FTold = true;
        FToldItem = focused;
        QAccessibleInterface *iface = bench;
        if (focused)
            iface = bench->For(const_cast<TGraphicControl *>(focused));
        QAccessibleEvent e(iface, QAccessible::Focus);
        Send(&e);
    });
}

} // namespace kalorix::qt
