// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bench kept as a file: its name, its type and the words for saving and
// opening it, the same for the desktop program and the page. What the file
// holds is the bench's document (bench_document.h).

#include "platform/i18n.h"

#include <string>

namespace kalorix::BenchFile {

constexpr const char *Suffix = "kalorix"; // the file name's extension, without its dot
constexpr const char *MimeType = "application/x-kalorix-bench";

constexpr const char *SaveCommand = N_("Αποθήκευση πάγκου…");
constexpr const char *OpenCommand = N_("Άνοιγμα πάγκου…");
// The file type's name in file dialogs and file managers.
constexpr const char *TypeName = N_("Πάγκος θερμικής αγωγιμότητας");
// Followed by the reason the system gave.
constexpr const char *NotSaved = N_("Ο πάγκος δεν αποθηκεύτηκε: ");
constexpr const char *NotOpened = N_("Ο πάγκος δεν άνοιξε: ");

// The name offered for a bench not saved before, in the user's language.
inline std::string DefaultName()
{
    // TRANSLATORS: a file name: one word for "bench", then ".kalorix" unchanged.
    return Tr("πάγκος.kalorix");
}

} // namespace kalorix::BenchFile
