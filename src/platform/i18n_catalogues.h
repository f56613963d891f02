// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogues the build compiled from po/*.po (po/make_catalogues.py).

#include <cstddef>

namespace kalorix {

struct TCatalogueText {
    const char *Key;   // the text as written, "context\x04text" with a context
    const char *Value; // its translation
};

struct TShippedCatalogue {
    const char *Code;
    const TCatalogueText *Texts;
    std::size_t Count;
};

extern const TShippedCatalogue ShippedCatalogues[];
extern const std::size_t ShippedCatalogueCount;

} // namespace kalorix
