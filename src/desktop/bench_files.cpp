// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_files.h"

#include "app/bench_document.h"
#include "app/bench_file.h"
#include "app/kalorixform.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"
#include "workbench_view.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <algorithm>

namespace kalorix::qt {

namespace {

QString Text(const char *text)
{
    return QString::fromUtf8(Tr(text));
}

// A dialog's title is its command without the ellipsis.
QString Title(const char *command)
{
    QString title = Text(command);
    if (title.endsWith(QChar(0x2026)))
        title.chop(1);
    return title;
}

QString AskUser(QWidget *parent, BenchFiles::Mode mode, const QString &suggested)
{
    const bool save = mode == BenchFiles::Mode::Save;
    QFileDialog dialog(parent, Title(save ? BenchFile::SaveCommand : BenchFile::OpenCommand));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("%1 (*.%2)").arg(Text(BenchFile::TypeName), QLatin1String(BenchFile::Suffix)));
    dialog.setDefaultSuffix(QLatin1String(BenchFile::Suffix));
    const QFileInfo start(suggested);
    dialog.setDirectory(start.absolutePath());
    if (save || start.isFile())
        dialog.selectFile(start.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

BenchFiles::BenchFiles(QWidget *window, TKalorixForm &form) : QObject(window), FWindow(window), FForm(form)
{
    FSave = new QAction(Text(BenchFile::SaveCommand), this);
    FSave->setObjectName(QStringLiteral("SaveBench"));
    FSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(FSave, &QAction::triggered, this, [this] { Save(); });
    FOpen = new QAction(Text(BenchFile::OpenCommand), this);
    FOpen->setObjectName(QStringLiteral("OpenBench"));
    FOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(FOpen, &QAction::triggered, this, [this] { Open(); });

    // Not the folder the program runs in, which its desktop entry makes the
    // one of its sound.
    FFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (FFolder.isEmpty() || !QFileInfo(FFolder).isDir())
        FFolder = QDir::homePath();
}

QString BenchFiles::Suggested() const
{
    if (!FLastFile.isEmpty())
        return FLastFile;
    return QDir(FFolder).filePath(QString::fromStdString(BenchFile::DefaultName()));
}

QString BenchFiles::Choose(Mode mode)
{
    return FChooser ? FChooser(mode, Suggested()) : AskUser(FWindow, mode, Suggested());
}

void BenchFiles::BringToRest()
{
    TScrollBox *box = FForm.ScrollBox;
    if (!box)
        return;
    if (box->Keyboard().PickedUp())
        box->KeyDown(TKey::Escape, {}); // put back, as its Escape would
    box->CancelDrag();
}

void BenchFiles::Save()
{
    if (!FForm.ScrollBox)
        return;
    BringToRest();
    QString path = Choose(Mode::Save);
    if (path.isEmpty())
        return;
    // A name typed without the extension gets it, unless that very file
    // exists (the user chose it).
    const QFileInfo chosen(path);
    if (chosen.suffix().isEmpty() && !chosen.exists())
        path += QLatin1Char('.') + QLatin1String(BenchFile::Suffix);
    SaveTo(path);
}

void BenchFiles::Open()
{
    if (!FForm.ScrollBox)
        return;
    BringToRest();
    const QString path = Choose(Mode::Open);
    if (!path.isEmpty())
        OpenFrom(path);
}

bool BenchFiles::SaveTo(const QString &path)
{
    if (!FForm.ScrollBox)
        return false;
    BringToRest();
    const std::string text = SaveBench(*FForm.ScrollBox);
    // Written beside the old file and renamed over it once whole: a full
    // disk or a crash half way leaves the old file as it was. Unbuffered:
    // Qt 6.4's QSaveFile forgets a write that fails only when its buffer is
    // flushed at commit, and then puts the cut file in the old one's place.
    QSaveFile file(path);
    bool whole = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const qint64 size = static_cast<qint64>(text.size());
    for (qint64 at = 0; whole && at < size;) {
        // A short write is asked again, so that the system says why.
        const qint64 n = file.write(text.data() + at, size - at);
        whole = n > 0;
        at += std::max<qint64>(n, 0);
    }
    QString failed;
    if (!whole) {
        failed = file.errorString(); // before the cancel puts its own words there
        file.cancelWriting();
    } else if (!file.commit()) {
        failed = file.errorString();
    }
    if (!failed.isNull()) {
        ShowMessage(Tr(BenchFile::NotSaved) + failed.toStdString());
        return false;
    }
    FLastFile = QFileInfo(path).absoluteFilePath();
    FFolder = QFileInfo(path).absolutePath();
    return true;
}

bool BenchFiles::OpenFrom(const QString &path)
{
    if (!FForm.ScrollBox)
        return false;
    const QFileInfo info(path);
    // The file's name first: the message may come at start-up, for a file
    // named on the command line, or long after the dialog.
    const auto refuse = [&](const std::string &why) {
        ShowMessage(info.fileName().toStdString() + "\n" + why);
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(Tr(BenchFile::NotOpened) + file.errorString().toStdString());
    // One byte past the largest bench is enough for the reader to refuse a
    // larger file, which is not read whole.
    const QByteArray bytes = file.read(static_cast<qint64>(BenchFormat::MaxBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(Tr(BenchFile::NotOpened) + file.errorString().toStdString());
    // LoadBench in its two steps, so that nothing on the bench (not even a
    // drag going on) is touched for a refused file.
    TBenchDocument doc;
    const TLoadResult read = ReadBench(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), doc);
    if (!read)
        return refuse(read.Message);
    BringToRest();
    BuildBench(*FForm.ScrollBox, doc);
    // The bench as saved, seen from its corner.
    // (The view is found by its Qt base: it declares no meta-object of its
    // own, which Qt 6.8's findChild insists on.)
    for (auto *area : FWindow->findChildren<QAbstractScrollArea *>())
        if (auto *view = dynamic_cast<WorkbenchView *>(area)) {
            view->horizontalScrollBar()->setValue(0);
            view->verticalScrollBar()->setValue(0);
        }
    FLastFile = info.absoluteFilePath();
    FFolder = info.absolutePath();
    return true;
}

void BenchFiles::OpenArguments(const QStringList &arguments)
{
    if (arguments.size() > 1)
        OpenFrom(arguments.at(1));
}

} // namespace kalorix::qt
