// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both programs say of themselves in their About box: the name, the
// version, the licence and where the source is, in the user's language.

#include "platform/i18n.h"

#include <string>

namespace kalorix::About {

constexpr const char *Command = N_("Σχετικά…");

// The version set once, in CMakeLists.txt's project(); "1.0.0".
const char *Version();
// The box's title: "Σχετικά με τη «Θερμική αγωγιμότητα»".
std::string Title();
// Its text, lines separated by '\n': the program and its version, the
// copyright, the licence, where the source is.
std::string Text();

} // namespace kalorix::About
