// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text for the page's script, which reads it with JSON.parse.

#include <cstdio>
#include <string>

namespace kalorix::web {

inline std::string JsonString(const std::string &s)
{
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch; // UTF-8 passes as it is
        }
    }
    return out + '"';
}

} // namespace kalorix::web
