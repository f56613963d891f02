// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window without a window, for the core's tests: a stand-in
// backend (plain pictures of the right sizes, time that moves only when the
// test says, message boxes and sounds written down) and the form with its
// workbench shown 540 x 343.

#include "app/kalorixform.h"
#include "platform/dialogs.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include "core/mouse_gestures.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kalorix::test {

// Pictures of the sizes the program's own have: a frame of black around one
// colour, frames side by side for the strips.
class StandInBackend final : public TBackend {
public:
    std::vector<std::string> DragCursors;

    std::int64_t NowMs() override { return 0; } // the tests run on virtual time
    void WakeAt(std::int64_t) override {}
    bool LoadPicture(const std::string &name, TImage &out) override
    {
        static const std::map<std::string, std::pair<TColor, std::pair<int, int>>> pictures{
            {"PAPER4", {clSilver, {280, 140}}}, {"COPPER4", {clMaroon, {10, 170}}},
            {"GLASS4", {clWhite, {10, 170}}},   {"BUNSEN", {clWhite, {144, 120}}},
            {"WASTEBOX4", {clWhite, {200, 120}}},   {"SMALLCLOCK", {clAqua, {120, 40}}},
            {"RULER", {clWhite, {30, 170}}},        {"IRON4", {clGray, {10, 170}}},
            {"ALUMINIUM", {clSilver, {10, 170}}},   {"CARBON", {clBlack, {10, 170}}},
            {"ZINC", {clSilver, {10, 170}}},        {"COPPERLABEL", {clYellow, {43, 25}}},
            {"IRONLABEL", {clYellow, {43, 25}}},    {"GLASSLABEL", {clYellow, {43, 25}}},
            {"ALUMINIUMLABEL", {clYellow, {43, 25}}}, {"CARBONLABEL", {clYellow, {43, 25}}},
            {"ZINCLABEL", {clYellow, {43, 25}}},
        };
        auto it = pictures.find(name);
        if (it == pictures.end())
            return false;
        const auto [colour, size] = it->second;
        out.Reset(size.first, size.second, clBlack);
        out.FillRect({1, 1, size.first - 1, size.second - 1}, colour);
        return true;
    }
    TTextImage RenderText(const TFont &, const std::string &text) override
    {
        return {static_cast<int>(text.size()) * 6, 12, std::vector<std::uint8_t>(text.size() * 72, 1)};
    }
    void ShowMessage(const std::string &) override {}
    void PlaySound(const std::string &, bool) override {}
    void StopSound() override {}
    void SetDragCursor(TCursor c) override
    {
        DragCursors.push_back(c == crDrag ? "drag" : c == crNoDrop ? "no-drop" : "default");
    }
};

// The main window without a window: the form, its workbench shown 540 x 343.
struct StandInBench {
    StandInBackend Backend;
    std::unique_ptr<TKalorixForm> Form;
    std::vector<std::string> Messages, Sounds;

    StandInBench()
    {
        SetBackend(&Backend);
        Timers::UseVirtualTime(true);
        RecordMessagesForTesting([this](const std::string &m) { Messages.push_back(m); });
        Sound::RecordForTesting([this](const std::string &s) { Sounds.push_back(s); });
        Form = std::make_unique<TKalorixForm>();
        Box()->SetViewport(0, 0, 540, 343);
        Form->FormShow();
    }
    ~StandInBench()
    {
        Form.reset();
        RecordMessagesForTesting({});
        Sound::RecordForTesting({});
    }

    TScrollBox *Box() const { return Form->ScrollBox; }
    template <class T> T *Newest() const { return dynamic_cast<T *>(Box()->Components().back()); }

    // Gestures at points of an item, as the mouse gives them.
    void Press(TMouseButton b, const TGraphicControl *c, int x, int y)
    {
        Box()->MouseDown(b, {}, c->Left() + x, c->Top() + y);
    }
    void Drag(TMouseButton b, const TGraphicControl *from, int fx, int fy, const TGraphicControl *to, int tx, int ty)
    {
        DragOnto(*Box(), b, from, fx, fy, to, tx, ty);
    }
    void LeftMoveBy(const TGraphicControl *c, int dx, int dy) { test::LeftMoveBy(*Box(), c, dx, dy); }
    void Click(const TGraphicControl *c, int x, int y) { ClickAt(*Box(), c, x, y); }
};

} // namespace kalorix::test
