// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first hint and the bench's list for the page, told at the end of every
// event in which they changed (Kalorix.benchReading).

namespace kalorix {
class TKalorixForm;
}

namespace kalorix::web {

void WatchBenchReading(const TKalorixForm &form);

} // namespace kalorix::web
