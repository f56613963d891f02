// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n.h"

#include "i18n_catalogues.h"

#include <cstdlib>
#include <deque>
#include <map>

namespace kalorix {

namespace {

using Texts = std::map<std::string, const char *, std::less<>>;

// Holds every catalogue and the choice among them. Current points into ByCode, whose nodes stay
// put when other languages are added; null means the texts as written. Owned is a deque because
// adding to its end does not move the strings whose characters the maps point to.
struct Catalogues {
    std::map<std::string, Texts> ByCode;
    std::deque<std::string> Owned; // the strings of test catalogues
    const Texts *Current = nullptr;
    std::string Code = "el";

    Catalogues()
    {
        for (std::size_t i = 0; i < ShippedCatalogueCount; ++i) {
            Texts &t = ByCode[ShippedCatalogues[i].Code];
            for (std::size_t k = 0; k < ShippedCatalogues[i].Count; ++k)
                t.emplace(ShippedCatalogues[i].Texts[k].Key, ShippedCatalogues[i].Texts[k].Value);
        }
    }
};

Catalogues &All()
{
    static Catalogues c;
    return c;
}

const char *Lookup(const std::string &key, const char *text)
{
    const Texts *t = All().Current;
    if (!t)
        return text;
    const auto found = t->find(key);
    // An empty translation counts as a missing one.
    return found == t->end() || !*found->second ? text : found->second;
}

// "en_GB.UTF-8@euro" and "en-GB" are both en_GB.
std::string Normalise(std::string name)
{
    const auto cut = name.find_first_of(".@");
    if (cut != std::string::npos)
        name.resize(cut);
    for (char &c : name)
        if (c == '-')
            c = '_';
    return name;
}

bool Has(const std::string &code)
{
    // Greek needs no catalogue, so it is always available.
    return code == "el" || All().ByCode.count(code);
}

} // namespace

const char *Tr(const char *text)
{
    return Lookup(text, text);
}

const char *Tr(const char *context, const char *text)
{
    // The key joins context and text, but the fallback is the bare text, so the context is never
    // shown.
    return Lookup(std::string(context) + '\x04' + text, text);
}

std::vector<std::string> Languages()
{
    std::vector<std::string> codes{"el"};
    for (const auto &[code, texts] : All().ByCode)
        codes.push_back(code);
    return codes;
}

std::string Say(const char *text, std::initializer_list<std::string> args)
{
    std::string out = Tr(text);
    int n = 1;
    // Marks are numbered by argument, not by place: "%2 of %1" with "a" and "b" gives "b of a". An
    // argument whose mark the translation lacks is dropped.
    for (const std::string &arg : args) {
        const std::string mark = "%" + std::to_string(n++);
        if (const auto at = out.find(mark); at != std::string::npos)
            out.replace(at, mark.size(), arg);
    }
    return out;
}

std::string LanguageName(const std::string &code)
{
    // Tr reads only the current language, so it is switched for the one lookup and put back. The
    // name is copied before that. Greek and unknown codes have no catalogue and give the name
    // written here.
    const std::string was = Language();
    SetLanguage(code);
    // TRANSLATORS: the name of your language, in your language.
    const std::string name = Tr("language", "Ελληνικά");
    SetLanguage(was);
    return name;
}

std::string ChooseLanguage(const std::vector<std::string> &preferred)
{
    // Each preference is tried in full before the next one. With pt_BR as the only Portuguese
    // catalogue, "pt-PT" becomes pt_PT, then pt, then matches pt_BR by its main part.
    for (const std::string &p : preferred) {
        const std::string name = Normalise(p);
        if (name.empty())
            continue;
        if (Has(name))
            return name;
        const std::string main = name.substr(0, name.find('_'));
        if (Has(main))
            return main;
        // A catalogue for one country serves the language's other ones.
        for (const auto &[code, texts] : All().ByCode)
            if (code.substr(0, code.find('_')) == main)
                return code;
    }
    return "el";
}

std::vector<std::string> EnvironmentLanguages()
{
    std::vector<std::string> names;
    if (const char *list = std::getenv("LANGUAGE")) {
        std::string s(list);
        // Empty entries are skipped: "en::fr" gives en and fr. Without a further colon, the end of
        // the string closes the last entry, and the next start lies past the size and ends the
        // loop.
        for (std::size_t from = 0; from <= s.size();) {
            const std::size_t to = std::min(s.find(':', from), s.size());
            if (to > from)
                names.push_back(s.substr(from, to - from));
            from = to + 1;
        }
    }
    // A variable set to an empty string is passed over as if unset.
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char *v = std::getenv(var); v && *v) {
            names.emplace_back(v);
            break; // the first one set is the locale; the rest do not count
        }
    return names;
}

std::string SetLanguage(const std::string &code)
{
    Catalogues &c = All();
    const auto found = c.ByCode.find(code);
    c.Current = found == c.ByCode.end() ? nullptr : &found->second;
    // Code follows Current, so an unknown code is reported as "el" and not as it was asked for.
    c.Code = c.Current ? code : "el";
    return c.Code;
}

std::string Language()
{
    return All().Code;
}

void AddCatalogueForTesting(const std::string &code, std::vector<std::pair<std::string, std::string>> texts)
{
    Catalogues &c = All();
    Texts &t = c.ByCode[code];
    // Emptied in place, so if this language is current, Current stays valid and the new texts show
    // at once. The old strings stay in Owned, and pointers already given out by Tr remain good.
    t.clear();
    for (auto &[key, value] : texts) {
        const std::string &k = c.Owned.emplace_back(std::move(key));
        t.emplace(k, c.Owned.emplace_back(std::move(value)).c_str());
    }
}

} // namespace kalorix
