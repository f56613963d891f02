// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "labels.h"

#include "platform/i18n.h"
#include "tag_letters.h"

namespace kalorix {

namespace {

constexpr ItemClass LabelItem(const char *resource, const char *message)
{
    return ItemClass{resource, 1, Transparency::Opaque, nullptr, message,
                     /*MoveEndsOnAnyButton*/ false, /*SavesHomeOnRightPress*/ false,
                     /*AnswersRecall*/ false, /*AcceptsDrops*/ false, BinRule::Takes, "label"};
}

const ItemClass Rows[] = {
    LabelItem("CopperLabel", N_("CopperLabel image not loaded")),
    LabelItem("IronLabel", N_("IronLabel image not loaded")),
    LabelItem("GlassLabel", N_("GlassLabel image not loaded")),
    LabelItem("AluminiumLabel", N_("AluminiumLabel image not loaded")),
    LabelItem("CarbonLabel", N_("CarbonLabel image not loaded")),
    LabelItem("ZincLabel", N_("ZincLabel image not loaded")),
};

// The word each Greek tag shows, as its picture has it.
const char *const TagWords[] = {"χαλκός", "σίδηρος", "γυαλί", "αργίλιο", "γραφίτη", "ψευδάρ."};

// The word on the tag in the current language (xgettext finds the texts
// here, with the context that keeps them apart from the menu's names).
const char *TagWord(LabelKind kind)
{
    switch (kind) {
    case LabelKind::Copper: return Tr("tag", "χαλκός");
    case LabelKind::Iron: return Tr("tag", "σίδηρος");
    case LabelKind::Glass: return Tr("tag", "γυαλί");
    case LabelKind::Aluminium: return Tr("tag", "αργίλιο");
    case LabelKind::Carbon: return Tr("tag", "γραφίτη");
    case LabelKind::Zinc: return Tr("tag", "ψευδάρ.");
    }
    return "";
}

} // namespace

TMaterialLabel::TMaterialLabel(TScrollBox *Owner, LabelKind kind)
    : BenchItem(Owner, Rows[static_cast<int>(kind)]), FKind(kind)
{
    WriteWord();
}

void TMaterialLabel::Retranslate()
{
    BenchItem::Retranslate();
    // A label whose picture never loaded keeps its plain rectangle.
    if (!FBitmap || !FBitmap->LoadFromResourceName(Class().Resource))
        return;
    WriteWord();
    Invalidate();
}

void TMaterialLabel::WriteWord()
{
    // Another language's word replaces the Greek one on the yellow field,
    // centred as the Greek words are. A word the tag's letters cannot write,
    // or too long for the tag, leaves the Greek tag as it is.
    const std::string word = TagWord(FKind);
    if (!FBitmap || word == TagWords[static_cast<int>(FKind)])
        return;
    const int width = TagWordWidth(word);
    const int w = FBitmap->Width(), h = FBitmap->Height();
    if (width < 0 || width > w - 4 || h < 17)
        return;
    TCanvas &c = FBitmap->Canvas();
    c.Pen.Color = clYellow;
    c.Brush.Color = clYellow;
    c.Rectangle(1, 1, w - 1, h - 1);
    c.Pen.Color = clBlack;
    DrawTagWord(c, (w - width) / 2, 9, word);
}

} // namespace kalorix
