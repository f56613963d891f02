// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The see-through ruler: a scale from 0 to 15, ten pixels to a unit, laid
// over the paper to read the height of a front bar.

#include "bench/bench_item.h"

namespace kalorix {

class TRuler final : public BenchItem {
public:
    explicit TRuler(TScrollBox *Owner);
};

} // namespace kalorix
