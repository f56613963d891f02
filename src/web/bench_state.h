// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A description of the bench for the page's tests to find the items by.

#include <string>

namespace kalorix {
class TScrollBox;
}

namespace kalorix::web {

// The items, bottom first, with their places and states, as JSON.
std::string DescribeBench(const TScrollBox &box);

} // namespace kalorix::web
