// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_command.h"

#include "app/bench_picture.h"
#include "app/kalorixform.h"
#include "platform/backend.h"
#include "platform/dialogs.h"
#include "platform/scrollbox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>

namespace kalorix::qt {

namespace {

// Looks the text up at each call, so the result follows the language in force at that moment.
QString Text(const char *text)
{
    return QString::fromUtf8(Tr(text));
}

QString AskUser(QWidget *parent, const QString &suggested)
{
    // A command label ending in an ellipsis (U+2026) loses that one character to serve as the
    // dialog's title.
    QString title = Text(BenchPicture::Command);
    if (title.endsWith(QChar(0x2026)))
        title.chop(1);
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PNG (*.png)"));
    // A name typed without a suffix gets one: "bench" comes back as "bench.png".
    dialog.setDefaultSuffix(QStringLiteral("png"));
    const QFileInfo start(suggested);
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// The QImage constructor only wraps the pixels it is given, so copy() is what lets the result
// outlive the picture. Rows are taken as packed, 4 bytes a pixel: a width of 10 gives a stride of
// 40.
QImage ToQImage(const TImage &picture)
{
    return QImage(reinterpret_cast<const uchar *>(picture.Bits()), picture.Width(), picture.Height(),
                  picture.Width() * 4, QImage::Format_RGB32)
        .copy();
}

PictureCommand::PictureCommand(QWidget *window, TKalorixForm &form) : QObject(window), FWindow(window), FForm(form)
{
    FAction = new QAction(Text(BenchPicture::Command), this);
    FAction->setObjectName(QStringLiteral("BenchPicture"));
    connect(FAction, &QAction::triggered, this, [this] { Run(); });
    // Named in the language of the moment, which may change while it runs.
    FListener = AddScopeListener([this] { FAction->setText(Text(BenchPicture::Command)); });
}

// The listener captures this, so it must be gone before the object is.
PictureCommand::~PictureCommand()
{
    RemoveScopeListener(FListener);
}

QImage PictureCommand::Picture() const
{
    // With no scroll box the image is null, which makes Run() stop before it touches the clipboard
    // or asks for a file.
    if (!FForm.ScrollBox)
        return {};
    TEventScope scope;
    return ToQImage(BenchPicture::Make(*FForm.ScrollBox, FZoom ? FZoom() : 1));
}

// The clipboard is filled before the question, so cancelling the dialog still leaves the picture
// there to paste.
void PictureCommand::Run()
{
    const QImage picture = Picture();
    if (picture.isNull())
        return;
    // Where the system lets a program: on Wayland only while the window is
    // active, which it is as its command runs.
    if (QClipboard *clip = QApplication::clipboard())
        clip->setImage(picture);
    // The last file saved comes first; otherwise the default name in the pictures folder, then
    // documents, then home, passing over folders that don't exist.
    QString suggested = FLastFile;
    if (suggested.isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        suggested = QDir(folder).filePath(Text(BenchPicture::FileName));
    }
    const QString path = FChooser ? FChooser(suggested) : AskUser(FWindow, suggested);
    if (path.isEmpty())
        return;
    SaveTo(path);
}

// Makes the picture anew rather than taking the one from Run(). QSaveFile replaces the target only
// on commit(), so a failed write leaves an existing file as it was.
bool PictureCommand::SaveTo(const QString &path)
{
    const QImage picture = Picture();
    QSaveFile file(path);
    QString why;
    if (!file.open(QIODevice::WriteOnly)) {
        why = file.errorString();
    } else {
        QImageWriter writer(&file, "png");
        if (!writer.write(picture)) {
            why = writer.errorString();
            file.cancelWriting();
        } else if (!file.commit()) {
            why = file.errorString();
        }
    }
    if (!why.isEmpty()) {
        ShowMessage(std::string(Tr(BenchPicture::NotSaved)) + why.toStdString());
        return false;
    }
    // Remembered only after a successful commit, so a path that failed is not suggested next time.
    FLastFile = path;
    return true;
}

} // namespace kalorix::qt
