/*
 * Puts together the title and the lines of the About box at each call, passing the texts through
 * Tr and Say for the language, while the version and the source address are macros fixed when the
 * program is built.
 */
#include "app/about.h"

#ifndef KALORIX_VERSION
#error "KALORIX_VERSION comes from CMakeLists.txt's project(VERSION)"
#endif
#ifndef KALORIX_SOURCE_URL
#define KALORIX_SOURCE_URL ""
#endif

namespace kalorix::About {

const char *Version() { return KALORIX_VERSION; }

std::string Title() { return Tr("Σχετικά με τη «Θερμική αγωγιμότητα»"); }

std::string Text()
{
    // Say puts the version where %1 stands, so a translation may move it within the sentence.
    std::string text = Say(N_("Θερμική αγωγιμότητα, έκδοση %1"), {Version()});
    text += '\n';
    text += Tr("Copyright © οι δημιουργοί του kalorix");
    text += '\n';
    text += Tr("Ελεύθερο λογισμικό υπό την GNU General Public License, έκδοση 3 ή νεότερη "
               "(GPL-3.0-or-later), χωρίς καμία εγγύηση.");
    text += '\n';
    // Without a published address the source travels with every release.
    std::string url = KALORIX_SOURCE_URL;
    if (url.empty())
        text += Say(N_("Πηγαίος κώδικας: kalorix-%1.tar.gz, μαζί με κάθε έκδοση."), {Version()});
    else
        text += Say(N_("Πηγαίος κώδικας: %1"), {url});
    return text;
}

} // namespace kalorix::About
