// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include "backend.h"

namespace kalorix {

namespace {
std::function<void(const std::string &)> &Sink()
{
    // Local to the function, so it is built on first use. An empty std::function tests false,
    // which is how ShowMessage knows to go to the backend.
    static std::function<void(const std::string &)> sink;
    return sink;
}
} // namespace

void ShowMessage(const std::string &text)
{
    if (Sink()) {
        Sink()(text);
        return;
    }
    Backend().ShowMessage(text);
}

void RecordMessagesForTesting(std::function<void(const std::string &)> sink)
{
    Sink() = std::move(sink);
}

} // namespace kalorix
