// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// «Εικόνα πάγκου…» on the desktop: the core's picture of the bench encoded
// as PNG by Qt, saved where the save dialog says (whole or not at all) and
// put on the clipboard, so that Ctrl+V puts it into a word processor.

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace kalorix {
class TImage;
class TKalorixForm;
}

namespace kalorix::qt {

// The core's picture as Qt's image, every pixel as it is (no alpha channel:
// all are opaque), which Qt's PNG encoder writes unchanged.
QImage ToQImage(const TImage &picture);

class PictureCommand final : public QObject {
public:
    // Asks for the file to write, starting from the suggested one; empty: cancelled.
    using Chooser = std::function<QString(const QString &suggested)>;

    PictureCommand(QWidget *window, TKalorixForm &form);
    ~PictureCommand() override;

    QAction *Action() const { return FAction; }

    // The picture as the core makes it, at the zoom the window shows.
    QImage Picture() const;
    // The command: the picture onto the clipboard, then the dialog and the file.
    void Run();
    // False when it failed; the user was told why.
    bool SaveTo(const QString &path);

    // The zoom on the screen (1 until the window has one).
    void SetZoom(std::function<int()> zoom) { FZoom = std::move(zoom); }
    // Test seam: the dialog replaced (empty: the real one again).
    void SetChooser(Chooser chooser) { FChooser = std::move(chooser); }

private:
    QWidget *FWindow;
    TKalorixForm &FForm;
    QAction *FAction;
    std::function<int()> FZoom;
    Chooser FChooser;
    QString FLastFile;
    int FListener = 0;
};

} // namespace kalorix::qt
