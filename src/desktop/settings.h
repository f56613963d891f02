// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the desktop program keeps between runs on this computer: the zoom
// and the language, nothing else (a bench is kept only in a file the user
// saves). Qt's QSettings, in the user's configuration folder.

#include <QString>
#include <memory>
#include <string>
#include <vector>

class QSettings;

namespace kalorix::qt {

class DesktopSettings final {
public:
    // The user's settings of the program.
    DesktopSettings();
    // Test seam: a settings file of the test's own.
    explicit DesktopSettings(const QString &file);
    ~DesktopSettings();

    // 0 when never chosen.
    int Zoom() const;
    void SetZoom(int zoom);
    // A language's code ("el", "en"); empty when never chosen.
    QString Language() const;
    void SetLanguage(const QString &code);

private:
    std::unique_ptr<QSettings> FStore;
};

// The language to start in: the one last chosen, where the program has it;
// else the first of the user's preferred languages the program has.
std::string StartLanguage(const DesktopSettings &settings, const std::vector<std::string> &preferred);

} // namespace kalorix::qt
