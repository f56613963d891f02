// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program says on its command line (kalorix --help, --version and
// a wrong start), in the user's language. The desktop parses the line; the
// words live here with the program's other texts.

#include <string>

namespace kalorix::CommandLine {

// "kalorix 1.0.0" and the About box's lines, for --version.
std::string VersionText();
// The usage, the one argument and the options, for --help.
std::string HelpText();
// A wrong start, for the standard error: what is wrong and where to look.
std::string UnknownOption(const std::string &option);
std::string TooManyFiles();

} // namespace kalorix::CommandLine
