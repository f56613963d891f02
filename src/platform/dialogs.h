#pragma once
#include <QString>
#include <QStringList>

namespace kalorix {

// A plain modal message box with an OK button.
void ShowMessage(const QString &text);

// Test seam: messages are appended here instead of being shown (nullptr: shown).
void RecordMessagesForTesting(QStringList *sink);

} // namespace kalorix
