// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every item on the workbench shares: its picture (with the plain
// rectangle when the picture cannot be had), the left-button move, the
// right-button drag with its focus rectangle, deletion on the waste bin and
// the recall message. The classes differ by a row of ItemClass and by the
// few hooks they override.

#include "platform/bitmap.h"
#include "platform/control.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kalorix {

class TScrollBox;

enum class Transparency {
    Opaque,     // drawn as it is
    BottomLeft, // the colour of the bottom-left pixel is see-through
    White,      // white is see-through
};

// What the waste bin does with an item dropped on it.
enum class BinRule {
    Refuses,      // never deleted on the bin
    Takes,        // always deleted
    TakesIfFree,  // deleted only while it is linked to no other item
};

struct ItemClass {
    const char *Resource;      // picture, matched without regard to case
    int Frames;                // equal frames side by side; the item is one frame wide
    Transparency Transparent;
    const char *Hint;          // nullptr: no hint
    const char *FailMessage;   // shown when the picture cannot be loaded
    bool MoveEndsOnAnyButton;  // else only the left button's release ends a move
    bool SavesHomeOnRightPress;
    bool AnswersRecall;        // has a handler for the recall message
    bool AcceptsDrops;         // has a drop handler
    BinRule Bin;
    const char *Kind;          // what the item is, in a word: "rod", "paper", "bin" ...
};

// One thing an item tells about its state or its links, for a description of
// the bench (the page's tests read the bench through it).
struct TItemFact {
    const char *Name;
    std::variant<bool, int, std::string, const TGraphicControl *> Value;
};

class BenchItem : public TGraphicControl {
public:
    // How far from the workbench's corner, on either axis, a move of the
    // user's may take an item: a bench's document holds places up to 16384,
    // and what stands linked to an item (its rods, their burners) lies
    // within the rest of that.
    static constexpr int Reach = 15360;

    BenchItem(TScrollBox *Owner, const ItemClass &Class);
    ~BenchItem() override;

    const ItemClass &Class() const { return FClass; }
    // Whether another item holds a link to this one.
    virtual bool Linked() const { return false; }
    // Its state and its links beyond place and size.
    virtual std::vector<TItemFact> Facts() const { return {}; }
    // The language changed: the texts the item shows are taken anew.
    virtual void Retranslate();
    void Paint() override;

    std::unique_ptr<TBitmap> FBitmap;
    int FGrabX = 0;
    int FGrabY = 0;
    bool FDragging = false;
    int FHomeLeft = 0;
    int FHomeTop = 0;

    virtual void DoMouseDown(TGraphicControl *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DoMouseMove(TGraphicControl *Sender, TShiftState Shift, int X, int Y);
    virtual void DoMouseUp(TGraphicControl *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DoDragOver(TGraphicControl *Sender, TGraphicControl *Source, int X, int Y,
                            TDragState State, bool &Accept);
    virtual void DoDragDrop(TGraphicControl *Sender, TGraphicControl *Source, int X, int Y);
    virtual void DoEndDrag(TGraphicControl *Sender, TGraphicControl *Target, int X, int Y);
    // The recall message: back to the home place (and, where there are
    // links, drop them).
    virtual void WMUser(TMessage &Message);

    // Frame k (from 1) of the picture strip.
    TRect FrameRect(int k) const;
    // Copies frame k opaquely over the whole item (nothing without a picture).
    void ShowFrame(int k);
    // The frame last shown so over what Paint drew, 0 when the item shows
    // what Paint drew: a saved bench keeps it to show the same pixels.
    int ShownFrame() const { return FShownFrame; }

protected:
    void WndProc(TMessage &Message) override;

    // A left press the class uses for something else than a move.
    virtual bool LeftPressTaken(int /*X*/, int /*Y*/) { return false; }
    virtual void StartMove() { BringToFront(); }
    // One step of a left-button move; the last one comes with the release.
    virtual void MoveBy(int dx, int dy, bool FinalStep);
    virtual void MoveEnded() {}
    // Any mouse movement over the item, moving or not.
    virtual void Hover(int /*X*/, int /*Y*/) {}
    virtual bool CanStartDrag() const { return true; }
    // The drag ended on the waste bin: the item deletes itself, as the last
    // thing it does.
    virtual void DeleteOnBin(TGraphicControl *Bin);

private:
    const ItemClass &FClass;
    int FShownFrame = 0;
};

} // namespace kalorix
