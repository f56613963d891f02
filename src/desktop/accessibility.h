// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workbench for a screen reader through Qt's accessibility (AT-SPI on
// Linux): each item a child of the workbench, named and described by the
// core (app/accessible.h), the keyboard's focused item its focused child,
// and the core's announcements (app/announcer.h) spoken.
//
// Qt 6.8 sends an announcement as such (AT-SPI's "announcement" event); Qt
// 6.4 has none, so the announcement is also the name of the workbench's
// status child (a NameChanged event) and the description of the focused
// item (a DescriptionChanged event, which a screen reader speaks for the
// object it is on).

#include <functional>
#include <memory>
#include <string>

class QAccessibleEvent;
class QObject;

namespace kalorix {
class TBenchAnnouncer;
class TKalorixForm;
} // namespace kalorix

namespace kalorix::qt {

class WorkbenchView;

// Gives every workbench view its accessible; once is enough.
void InstallAccessibility();

// Test seam: the events go to `record` instead of the screen reader's bridge
// (which takes none where no screen reader can be, as on Qt's offscreen
// platform); an empty function sends them on again.
void RecordAccessibilityEventsForTesting(std::function<void(QAccessibleEvent *)> record);

// A window's announcer, heard through its workbench view.
class BenchSpeaker final {
public:
    BenchSpeaker(const TKalorixForm &form, WorkbenchView *view);
    ~BenchSpeaker();
    BenchSpeaker(const BenchSpeaker &) = delete;
    BenchSpeaker &operator=(const BenchSpeaker &) = delete;

    // The view took the keyboard: its focused item is told as the focus;
    // and lost it.
    void FocusIn();
    void FocusOut();
    // The last announcement, "" before the first.
    const std::string &LastSaid() const { return FLastSaid; }

private:
    void Said(const std::string &text);
    void Changed();
    void Tell();

    std::unique_ptr<TBenchAnnouncer> FAnnouncer;
    WorkbenchView *FView;
    std::string FLastSaid;
    int FListener = 0;
    bool FTold = false; // a focus event went out since the view took the keyboard
    const void *FToldItem = nullptr;
    bool FTelling = false; // the focus event is on its way
    std::unique_ptr<QObject> FContext; // the pending focus event goes with the speaker
};

} // namespace kalorix::qt
