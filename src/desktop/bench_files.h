// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bench saved to a file and opened from one: the two commands (Ctrl+S,
// Ctrl+O, and the tool strip's context menu), the file dialogs, and the
// file's writing and reading. A save replaces the file whole or not at all;
// a file that cannot be read, or is not a valid bench, is refused with a
// message and leaves the bench as it was.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QWidget;

namespace kalorix {
class TKalorixForm;
}

namespace kalorix::qt {

class BenchFiles final : public QObject {
public:
    enum class Mode { Save, Open };
    // Asks the user for a file, starting from `suggested`; empty: cancelled.
    using Chooser = std::function<QString(Mode mode, const QString &suggested)>;

    BenchFiles(QWidget *window, TKalorixForm &form);

    QAction *SaveAction() const { return FSave; }
    QAction *OpenAction() const { return FOpen; }

    // The commands: the dialog, then the file.
    void Save();
    void Open();
    // False when it failed; the user was told why.
    bool SaveTo(const QString &path);
    bool OpenFrom(const QString &path);
    // The program's arguments as Qt left them: a file named after the
    // program's own name is opened.
    void OpenArguments(const QStringList &arguments);

    // Where the dialog starts: the file last saved or opened, else the
    // language's default name in the user's documents.
    QString Suggested() const;

    // Test seam: the dialog replaced (empty: the real one again).
    void SetChooser(Chooser chooser) { FChooser = std::move(chooser); }

private:
    QString Choose(Mode mode);
    // A move, drag or pick-up going on is ended first: a bench at rest is
    // what is saved, and a bench being replaced must hold nothing.
    void BringToRest();

    QWidget *FWindow;
    TKalorixForm &FForm;
    QAction *FSave;
    QAction *FOpen;
    Chooser FChooser;
    QString FFolder;
    QString FLastFile;
};

} // namespace kalorix::qt
