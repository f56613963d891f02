// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's texts in the user's language. The program is written in
// Greek (its few failure messages in English, as the Greek program shows
// them); each further language is a gettext catalogue, po/LANG.po, compiled
// into the program at build time. A text a catalogue lacks stays as written.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kalorix {

// Marks a text for translation where it is stored, not shown (xgettext's
// keyword N_); Tr translates it where it is shown.
#define N_(text) text

// The text in the current language; the text itself where that language
// has no translation for it. The result lives as long as the program.
const char *Tr(const char *text);
// The same for a text with a context (gettext's msgctxt), for a word that
// must be translated apart from the same word elsewhere.
const char *Tr(const char *context, const char *text);

// The text in the current language with %1, %2 ... filled in, in order;
// a translation may put them in another order.
std::string Say(const char *text, std::initializer_list<std::string> args = {});

// "el" and the code of every catalogue the program carries ("en", "pt_BR").
std::vector<std::string> Languages();
// The language's own name, as its catalogue gives it.
std::string LanguageName(const std::string &code);
// The first of the user's preferred languages (locale names or browser tags:
// "en_GB.UTF-8", "en-GB", "en") that the program has, exactly or by its
// main part; "el" when none.
std::string ChooseLanguage(const std::vector<std::string> &preferred);
// The desktop's preferences, in the order gettext takes them: the list in
// LANGUAGE, then LC_ALL, LC_MESSAGES and LANG.
std::vector<std::string> EnvironmentLanguages();
// Switches the language for texts asked for from now on; an unknown code
// switches to Greek. Returns the language now in use.
std::string SetLanguage(const std::string &code);
std::string Language();

// Test seam: a catalogue as a translator's file would give it, some texts
// perhaps missing; keys are "context\x04text" for texts with a context.
void AddCatalogueForTesting(const std::string &code,
                            std::vector<std::pair<std::string, std::string>> texts);

} // namespace kalorix
