// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "app/about.h"

namespace kalorix::CommandLine {

std::string VersionText()
{
    // The first line as GNU programs give it, for scripts and bug reports.
    return std::string("kalorix ") + About::Version() + '\n' + About::Text() + '\n';
}

// Each line is translated on its own and the line ends are added here, so a translation holds
// none. The blanks that line up the columns are inside the translated texts and must be kept
// there.
std::string HelpText()
{
    std::string text = Tr("Χρήση: kalorix [ΑΡΧΕΙΟ]");
    text += '\n';
    text += Tr("Προσομοίωση του σχολικού πειράματος θερμικής αγωγιμότητας");
    text += "\n\n";
    text += Tr("  ΑΡΧΕΙΟ       ένας πάγκος (.kalorix) που ανοίγει με το πρόγραμμα");
    text += '\n';
    text += Tr("  -h, --help   δείχνει αυτή τη βοήθεια");
    text += '\n';
    text += Tr("  --version    δείχνει την έκδοση και την άδεια");
    text += '\n';
    return text;
}

// Ends its own line, so the two errors below add only the line end between their message and this
// one.
static std::string SeeHelp() { return std::string(Tr("Δείτε: kalorix --help")) + '\n'; }

std::string UnknownOption(const std::string &option)
{
    // The option goes in at %1, so a translation can put it where its word order needs it.
    return Say(N_("kalorix: άγνωστη επιλογή «%1»"), {option}) + '\n' + SeeHelp();
}

std::string TooManyFiles()
{
    return std::string(Tr("kalorix: ένα μόνο αρχείο ανοίγει κάθε φορά")) + '\n' + SeeHelp();
}

} // namespace kalorix::CommandLine
