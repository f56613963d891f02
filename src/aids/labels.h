// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Yellow name tags for the rods, one kind per material; the kinds differ only
// by their picture.

#include "bench/bench_item.h"

namespace kalorix {

enum class LabelKind { Copper, Iron, Glass, Aluminium, Carbon, Zinc };

class TMaterialLabel : public BenchItem {
public:
    TMaterialLabel(TScrollBox *Owner, LabelKind kind);
    LabelKind Kind() const { return FKind; }
    // The tag is drawn again from its own picture, in the new language's word.
    void Retranslate() override;

private:
    void WriteWord();

    LabelKind FKind;
};

class TCopperLabel final : public TMaterialLabel {
public:
    explicit TCopperLabel(TScrollBox *Owner) : TMaterialLabel(Owner, LabelKind::Copper) {}
};
class TIronLabel final : public TMaterialLabel {
public:
    explicit TIronLabel(TScrollBox *Owner) : TMaterialLabel(Owner, LabelKind::Iron) {}
};
class TGlassLabel final : public TMaterialLabel {
public:
    explicit TGlassLabel(TScrollBox *Owner) : TMaterialLabel(Owner, LabelKind::Glass) {}
};
class TAluminiumLabel final : public TMaterialLabel {
public:
    explicit TAluminiumLabel(TScrollBox *Owner) : TMaterialLabel(Owner, LabelKind::Aluminium) {}
};
class TCarbonLabel final : public TMaterialLabel {
public:
    explicit TCarbonLabel(TScrollBox *Owner) : TMaterialLabel(Owner, LabelKind::Carbon) {}
};
class TZincLabel final : public TMaterialLabel {
public:
    explicit TZincLabel(TScrollBox *Owner) : TMaterialLabel(Owner, LabelKind::Zinc) {}
};

} // namespace kalorix
