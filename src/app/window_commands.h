// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of the window's own commands, the same in both programs: the
// whole-number zoom and full screen.

#include "platform/i18n.h"

namespace kalorix::WindowCommand {

constexpr const char *ZoomIn = N_("Μεγαλύτερο");
constexpr const char *ZoomOut = N_("Μικρότερο");
constexpr const char *FullScreen = N_("Πλήρης οθόνη");

} // namespace kalorix::WindowCommand
