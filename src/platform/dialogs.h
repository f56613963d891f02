// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <string>

namespace kalorix {

// A plain modal message box with an OK button.
void ShowMessage(const std::string &text);

// Test seam: messages go here instead of being shown (empty: shown).
void RecordMessagesForTesting(std::function<void(const std::string &)> sink);

} // namespace kalorix
