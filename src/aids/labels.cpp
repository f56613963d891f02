#include "labels.h"

namespace kalorix {

namespace {

constexpr ItemClass LabelItem(const char *resource, const char *message)
{
    return ItemClass{resource, 1, Transparency::Opaque, nullptr, message,
                     /*MoveEndsOnAnyButton*/ false, /*SavesHomeOnRightPress*/ false,
                     /*AnswersRecall*/ false, /*AcceptsDrops*/ false, BinRule::Takes, "label"};
}

const ItemClass Rows[] = {
    LabelItem("CopperLabel", "CopperLabel image not loaded"),
    LabelItem("IronLabel", "IronLabel image not loaded"),
    LabelItem("GlassLabel", "GlassLabel image not loaded"),
    LabelItem("AluminiumLabel", "AluminiumLabel image not loaded"),
    LabelItem("CarbonLabel", "CarbonLabel image not loaded"),
    LabelItem("ZincLabel", "ZincLabel image not loaded"),
};

} // namespace

TMaterialLabel::TMaterialLabel(TScrollBox *Owner, LabelKind kind)
    : BenchItem(Owner, Rows[static_cast<int>(kind)]), FKind(kind)
{
}

} // namespace kalorix
