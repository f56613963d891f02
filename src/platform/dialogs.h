#pragma once
#include <string>
#include <vector>

namespace kalorix {

// A plain modal message box with an OK button.
void ShowMessage(const std::string &text);

// Test seam: messages are appended here instead of being shown (nullptr: shown).
void RecordMessagesForTesting(std::vector<std::string> *sink);

} // namespace kalorix
