// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ruler.h"

#include "platform/i18n.h"

namespace kalorix {

namespace {
const ItemClass RulerClass{"Ruler", 1, Transparency::White, N_("Χάρακας"), N_("Ruler image not loaded"),
                           /*MoveEndsOnAnyButton*/ false, /*SavesHomeOnRightPress*/ true,
                           /*AnswersRecall*/ true, /*AcceptsDrops*/ false, BinRule::Takes, "ruler"};
} // namespace

TRuler::TRuler(TScrollBox *Owner) : BenchItem(Owner, RulerClass) {}

} // namespace kalorix
