// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include "platform/i18n.h"

#include <QSettings>
#include <algorithm>

namespace kalorix::qt {

namespace {
// The part before the slash is the INI section, so both values sit under [window]; renaming a key
// orphans what users have already stored.
const QString ZoomKey = QStringLiteral("window/zoom");
const QString LanguageKey = QStringLiteral("window/language");
} // namespace

DesktopSettings::DesktopSettings()
    : FStore(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kalorix"),
                                         QStringLiteral("kalorix")))
{
}

DesktopSettings::DesktopSettings(const QString &file) : FStore(std::make_unique<QSettings>(file, QSettings::IniFormat))
{
}

// Defined here, where QSettings is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
DesktopSettings::~DesktopSettings() = default;

int DesktopSettings::Zoom() const
{
    bool ok = false;
    const int zoom = FStore->value(ZoomKey).toInt(&ok);
    // A missing or non-numeric entry leaves ok false; a stored "-2" converts but fails the range
    // test. Both give 0, the same as never chosen.
    return ok && zoom > 0 ? zoom : 0;
}

void DesktopSettings::SetZoom(int zoom)
{
    FStore->setValue(ZoomKey, zoom);
    // Writes to the file now instead of leaving it to QSettings' own later moment.
    FStore->sync();
}

QString DesktopSettings::Language() const
{
    return FStore->value(LanguageKey).toString();
}

void DesktopSettings::SetLanguage(const QString &code)
{
    FStore->setValue(LanguageKey, code);
    FStore->sync();
}

std::string StartLanguage(const DesktopSettings &settings, const std::vector<std::string> &preferred)
{
    const std::string chosen = settings.Language().toStdString();
    const std::vector<std::string> known = Languages();
    // A stored code that Languages() does not list is passed over but stays in the settings.
    if (std::find(known.begin(), known.end(), chosen) != known.end())
        return chosen;
    return ChooseLanguage(preferred);
}

} // namespace kalorix::qt
