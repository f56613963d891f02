// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window in a web page. The page's elements show the tool strip,
// the menu, the hints and the scroll bars; the workbench is a canvas the size
// of the visible part, kept in place inside a scrolling element, onto which
// the workbench's own drawing is copied.

#include "platform/backend.h"
#include "platform/forms.h"
#include "platform/image.h"
#include "app/announcer.h"

#include <functional>
#include <string>
#include <vector>

namespace kalorix {
class TKalorixForm;
class TScrollBox;
} // namespace kalorix

namespace kalorix::web {

class WebWorkbench final : public TWorkbenchView {
public:
    ~WebWorkbench() override;

    void SetBox(TScrollBox *box);
    TScrollBox *Box() const { return FBox; }

    void Invalidate(const TRect &r) override;
    void ContentSizeChanged() override;
    void CursorChanged(TCursor c) override;

    // The page scrolled or resized the visible part.
    void Scrolled(int x, int y, int width, int height);
    // One animation frame: copies what changed onto the canvas.
    void Frame();
    // Whether the bench's element has the page's keyboard focus; a new
    // workbench (the broom's) takes it over.
    void SetActive(bool on);

private:
    void SyncViewport();
    void Blit(const TRect &area);

    TScrollBox *FBox = nullptr;
    bool FActive = false;
    int FScrollX = 0, FScrollY = 0, FWidth = 0, FHeight = 0;
    std::vector<TRect> FDirty;
    bool FFrameAsked = false;
    TImage FFrame;
};

class WebForm final : public TFormView {
public:
    explicit WebForm(TKalorixForm &form);
    ~WebForm() override;

    TKalorixForm &Form() { return FForm; }
    WebWorkbench &Workbench() { return FWorkbench; }
    // Runs the command of a menu item or a tool strip button.
    void Command(int id);
    // Hands the page the window's description anew: the strip, its hints
    // and the menu, as the form has them now (after a change of language).
    void Describe();
    // The focused item's description anew (its state, the language),
    // read out when the focus went to it.
    void DescribeFocus(bool say);

    void ShowWorkbench(TScrollBox *box) override;
    void Popup(const TMenuItem &menu, TPoint client) override;
    // The page is the window's host already.
    void Embed(void *) override {}
    void StripChanged() override;

private:
    std::string DescribeMenu(const TMenuItem &item);

    TKalorixForm &FForm;
    WebWorkbench FWorkbench;
    std::vector<std::function<void()>> FCommands;
    TBenchAnnouncer FAnnouncer;
};

} // namespace kalorix::web
