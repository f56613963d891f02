// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the bench to a file and opening one in the desktop program: Ctrl+S
// and Ctrl+O through the real window with the file dialog replaced by a
// choice of the test's own, the strip's menu of the two commands, the file
// named on the command line, and what a failed save or a refused file does.

#include "app/bench_document.h"
#include "desktop/bench_files.h"
#include "platform/i18n.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "support/bench_fixture.h"
#include "support/gestures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace kalorix;
using namespace kalorix::test;
using Mode = kalorix::qt::BenchFiles::Mode;

namespace {

// The stopwatch's start/stop button.
const QPoint WatchButton(19, 31);

// A bench in the middle of an experiment: a copper rod standing in a paper
// and heated by a lit burner, a glass rod lifted off with its mark made, a
// running stopwatch, a ruler and a label.
void SetUpExperiment(BenchFixture &f)
{
    auto *paper = f.Add<TPaper>(100, 20);
    auto *copper = f.Add<TCopper>(10, 10);
    auto *glass = f.Add<TGlass>(40, 10);
    auto *burner = f.Add<TBunsen>(300, 150);
    auto *watch = f.Add<TSmallClock>(420, 10);
    f.Add<TRuler>(20, 250);
    f.Add<TZincLabel>(300, 20);
    Dock(f, copper, paper, 1);
    Dock(f, glass, paper, 3);
    Attach(f, burner, copper);
    FlipSwitch(f, burner);
    f.Click(Qt::LeftButton, f.At(watch, WatchButton));
    f.Advance(4000);
    Lift(f, glass);
    f.Advance(650);
    BenchFixture::Settle();
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What the user sees and what the bench would save, to tell whether
// anything changed.
struct Snapshot {
    std::string Saved;
    QImage Shown;
    static Snapshot Of(BenchFixture &f)
    {
        return {SaveBench(*f.Box()), f.ShownBench()};
    }
};

void Key(BenchFixture &f, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(f.Window(), k, m);
}

// Runs `inside` once a menu that waits for the user (QMenu::exec) is open,
// and gives back what it found.
void WhenMenuOpens(std::function<void(QMenu *)> inside)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, inside] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            poll->stop();
            poll->deleteLater();
            inside(menu);
        }
    });
    poll->start();
}

QStringList Texts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text() + QLatin1Char('\t') + a->shortcut().toString(QKeySequence::PortableText);
    return texts;
}

} // namespace

class FilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    struct Chosen {
        Mode Asked;
        QString Suggested;
    };
    QList<Chosen> Asked;

    // The dialog gives back `path`, noting what it was asked.
    void Choose(BenchFixture &f, const QString &path)
    {
        f.Win().Files().SetChooser([this, path](Mode mode, const QString &suggested) {
            Asked.append({mode, suggested});
            return path;
        });
    }

    QString InDir(const QString &name) const { return QDir(Dir.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(Dir.isValid());
    }

    void init()
    {
        Asked.clear();
        SetLanguage("el");
    }

    void cleanupTestCase() { SetLanguage("el"); }

    // Ctrl+S, then Ctrl+O in a new window: the same bench, to the pixel and
    // to its document; the file holds exactly that document. The dialog
    // offers the language's own name first, then the file last used.
    void saveThenOpen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("defaultName");
        QTest::newRow("Greek") << "el" << QStringLiteral("πάγκος.kalorix");
        QTest::newRow("English") << "en" << QStringLiteral("bench.kalorix");
    }
    void saveThenOpen()
    {
        QFETCH(QString, language);
        QFETCH(QString, defaultName);
        SetLanguage(language.toStdString());
        const QString path = InDir(language + QStringLiteral("-lesson.kalorix"));
        Snapshot before;
        {
            BenchFixture f;
            SetUpExperiment(f);
            before = Snapshot::Of(f);
            QVERIFY2(before.Saved.find("\"lit\":true") != std::string::npos, "the burner is not lit");
            Choose(f, path);
            Key(f, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(f.Messages.isEmpty());
            QCOMPARE(Asked.size(), 1);
            QCOMPARE(Asked[0].Asked, Mode::Save);
            const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            const QString home = QDir::homePath();
            const QString folder = QFileInfo(Asked[0].Suggested).absolutePath();
            QVERIFY2(folder == documents || folder == home, qPrintable(Asked[0].Suggested));
            QCOMPARE(QFileInfo(Asked[0].Suggested).fileName(), defaultName);
            QCOMPARE(Contents(path), QByteArray::fromStdString(before.Saved));
            // Saved again: the dialog starts at the file just saved.
            Key(f, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(Asked.size(), 2);
            QCOMPARE(Asked[1].Suggested, QFileInfo(path).absoluteFilePath());
            f.Form().CleanSBClick();
        }
        BenchFixture f;
        Choose(f, path);
        Key(f, Qt::Key_O, Qt::ControlModifier);
        BenchFixture::Settle();
        QVERIFY2(f.Messages.isEmpty(), qPrintable(f.Messages.join('\n')));
        QCOMPARE(Asked.last().Asked, Mode::Open);
        QCOMPARE(SaveBench(*f.Box()), before.Saved);
        QVERIFY(f.ShownBench() == before.Shown);
        // The burner burns on, with its sound, and the rod goes on heating.
        QVERIFY(Sound::Playing());
        f.Advance(2000);
        QVERIFY(SaveBench(*f.Box()) != before.Saved);
        f.Form().CleanSBClick();
    }

    // A name typed without the extension gets it.
    void saveAddsExtension()
    {
        BenchFixture f;
        f.Add<TRuler>(30, 30);
        Choose(f, InDir(QStringLiteral("ruler")));
        Key(f, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(f.Messages.isEmpty());
        QCOMPARE(Contents(InDir(QStringLiteral("ruler.kalorix"))), QByteArray::fromStdString(SaveBench(*f.Box())));
        QVERIFY(!QFileInfo::exists(InDir(QStringLiteral("ruler"))));
    }

    // A file that cannot be read or is no bench of this program: its name
    // and why, and the bench stays exactly as it was.
    void refusedFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents"); // none: no such file
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << "notes.kalorix" << QByteArray("Σημειώσεις του μαθήματος") << false
                                  << QStringLiteral("Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON (λάθος στο byte 1).");
        QTest::newRow("foreign JSON") << "data.kalorix" << QByteArray(R"({"format":"other","version":1})") << false
                                      << QStringLiteral("Το αρχείο δεν είναι πάγκος αυτού του προγράμματος.");
        QTest::newRow("newer version")
            << "future.kalorix" << QByteArray(R"({"format":"kalorix-bench","version":3,"sound":false,"items":[]})")
            << false
            << QStringLiteral("Ο πάγκος φτιάχτηκε από νεότερη έκδοση του προγράμματος (μορφή 3· αυτή διαβάζει έως τη μορφή 2).");
        QTest::newRow("cut short") << "cut.kalorix" << QByteArray(R"({"format":"kalorix-bench","version":1,"sound":fa)")
                                   << false
                                   << QStringLiteral("Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON (λάθος στο byte 49).");
        // A name of 3.9 MB: the message names it cut short, at once.
        QTest::newRow("a huge field")
            << "field.kalorix"
            << (QByteArray("{\"format\":\"kalorix-bench\",\"version\":1,\"") + QByteArray(3900000, 'k')
                + "\":1,\"sound\":false,\"items\":[]}")
            << false << (QStringLiteral("Περιττό πεδίο «") + QString(32, QLatin1Char('k')) + QStringLiteral("…»."));
        // A document is all of its bytes: a NUL ends nothing.
        QTest::newRow("a NUL and junk after")
            << "nul.kalorix"
            << (QByteArray(R"({"format":"kalorix-bench","version":1,"sound":false,"items":[]})") + QByteArray(1, '\0') + "junk")
            << false << QStringLiteral("Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON (λάθος στο byte 64).");
        QTest::newRow("a key twice")
            << "twice.kalorix" << QByteArray(R"({"format":"kalorix-bench","version":2,"version":1,"sound":false,"items":[]})")
            << false << QStringLiteral("Το αρχείο δεν είναι πάγκος: το πεδίο «version» υπάρχει δύο φορές στο ίδιο αντικείμενο.");
        // Read only as far as the reader needs to refuse it for its size.
        QTest::newRow("too large") << "huge.kalorix" << QByteArray(5 << 20, ' ') << false
                                   << QStringLiteral("Το αρχείο είναι πολύ μεγάλο για πάγκο: πάνω από 4 MiB.");
        QTest::newRow("missing") << "gone.kalorix" << QByteArray() << false
                                 << QStringLiteral("Ο πάγκος δεν άνοιξε: No such file or directory");
        QTest::newRow("a folder") << "folder.kalorix" << QByteArray() << true
                                  << QStringLiteral("Ο πάγκος δεν άνοιξε: file to open is a directory");
    }
    void refusedFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(bool, folder);
        QFETCH(QString, message);
        const QString path = InDir(QStringLiteral("refused-") + name);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        else if (!contents.isEmpty())
            Write(path, contents);
        BenchFixture f;
        SetUpExperiment(f);
        const Snapshot before = Snapshot::Of(f);
        Choose(f, path);
        Key(f, Qt::Key_O, Qt::ControlModifier);
        BenchFixture::Settle();
        QCOMPARE(f.Messages, QStringList{QFileInfo(path).fileName() + QLatin1Char('\n') + message});
        QCOMPARE(SaveBench(*f.Box()), before.Saved);
        QVERIFY(f.ShownBench() == before.Shown);
        QVERIFY(Sound::Playing());
        f.Form().CleanSBClick();
    }

    // A save that cannot be made says so with the system's reason, and
    // leaves what was there: no half-written file over an older bench, no
    // file where there was none.
    void failedSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("older"); // a bench saved there before
        QTest::addColumn<qint64>("sizeLimit"); // the most the process may write to a file; 0: no limit
        QTest::addColumn<QString>("reason");
        // The disk full half way (the file-size limit's error is the same
        // short write); the old bench is far shorter than the new one.
        QTest::newRow("full half way over an older bench") << "lesson.kalorix" << true << qint64(2048)
                                                           << QStringLiteral("File too large");
        QTest::newRow("no such folder") << "missing/lesson.kalorix" << false << qint64(0)
                                        << QStringLiteral("No such file or directory");
        QTest::newRow("a file where the folder should be") << "plain/lesson.kalorix" << false << qint64(0)
                                                           << QStringLiteral("Not a directory");
    }
    void failedSave()
    {
        QFETCH(QString, name);
        QFETCH(bool, older);
        QFETCH(qint64, sizeLimit);
        QFETCH(QString, reason);
        static int round = 0;
        const QString dir = InDir(QStringLiteral("failed-%1").arg(++round));
        QVERIFY(QDir().mkpath(dir));
        Write(QDir(dir).filePath(QStringLiteral("plain")), "a file, not a folder");
        const QString path = QDir(dir).filePath(name);
        QByteArray old;
        {
            BenchFixture f;
            if (older) {
                f.Add<TRuler>(30, 30);
                Choose(f, path);
                Key(f, Qt::Key_S, Qt::ControlModifier);
                old = Contents(path);
                QCOMPARE(old, QByteArray::fromStdString(SaveBench(*f.Box())));
                QVERIFY(old.size() < sizeLimit);
            }
        }
        const QStringList filesBefore = QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        BenchFixture f;
        SetUpExperiment(f);
        const Snapshot before = Snapshot::Of(f);
        QVERIFY(qint64(before.Saved.size()) > sizeLimit);
        Choose(f, path);
        rlimit was{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &was), 0);
        if (sizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN); // a short write, not the end of the program
            rlimit limit = was;
            limit.rlim_cur = rlim_t(sizeLimit);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        Key(f, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &was), 0);
        QCOMPARE(f.Messages, QStringList{QStringLiteral("Ο πάγκος δεν αποθηκεύτηκε: ") + reason});
        QCOMPARE(Contents(path), old);
        QCOMPARE(QFileInfo::exists(path), older);
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), filesBefore);
        // Nothing on the bench changed.
        QCOMPARE(SaveBench(*f.Box()), before.Saved);
        QVERIFY(f.ShownBench() == before.Shown);
        f.Form().CleanSBClick();
    }

    // A failed save's text in English.
    void failedSaveInEnglish()
    {
        SetLanguage("en");
        BenchFixture f;
        Choose(f, InDir(QStringLiteral("nowhere/bench.kalorix")));
        Key(f, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.Messages, QStringList{QStringLiteral("The bench was not saved: No such file or directory")});
    }

    // Cancelled dialogs change nothing and say nothing.
    void cancelled()
    {
        BenchFixture f;
        SetUpExperiment(f);
        const Snapshot before = Snapshot::Of(f);
        const QStringList files = QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        Choose(f, QString());
        Key(f, Qt::Key_S, Qt::ControlModifier);
        Key(f, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Asked.size(), 2);
        QCOMPARE(Asked[0].Asked, Mode::Save);
        QCOMPARE(Asked[1].Asked, Mode::Open);
        QVERIFY(f.Messages.isEmpty());
        QCOMPARE(SaveBench(*f.Box()), before.Saved);
        QVERIFY(f.ShownBench() == before.Shown);
        QCOMPARE(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
        f.Form().CleanSBClick();
    }

    // An item picked up by the keys is put back before the bench is saved:
    // the file holds the bench at rest, the item where it lay.
    void savedAtRest()
    {
        BenchFixture f;
        auto *ruler = f.Add<TRuler>(40, 60);
        f.View()->setFocus();
        f.Box()->Keyboard().SetFocus(ruler);
        Key(f, Qt::Key_Menu);
        QVERIFY(f.Box()->Keyboard().PickedUp());
        Key(f, Qt::Key_Tab); // over the bin
        const QString path = InDir(QStringLiteral("at-rest.kalorix"));
        Choose(f, path);
        Key(f, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!f.Box()->Keyboard().PickedUp());
        QVERIFY(f.Holds(ruler));
        QCOMPARE(Place(ruler), QPoint(40, 60));
        // Nothing changed after the file was written: it holds the bench at
        // rest, the bin's lid shut again.
        QCOMPARE(Contents(path), QByteArray::fromStdString(SaveBench(*f.Box())));
        QVERIFY(Contents(path).contains(R"({"class":"bin","left":440,"top":223,"home":[0,0],"shown":1})"));
    }

    // The program's arguments: a bench named after the program's own name
    // is shown from the start; a bad one gives its message and the empty
    // bench; none, the empty bench.
    void commandLine_data()
    {
        QTest::addColumn<QString>("argument"); // "saved": the bench saved here; empty: none
        QTest::addColumn<QString>("message");
        QTest::newRow("a bench") << "saved" << QString();
        QTest::newRow("no argument") << QString() << QString();
        QTest::newRow("not a bench")
            << "bad.kalorix"
            << QStringLiteral("bad.kalorix\nΤο αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON (λάθος στο byte 1).");
        QTest::newRow("no such file") << "absent.kalorix"
                                      << QStringLiteral("absent.kalorix\nΟ πάγκος δεν άνοιξε: No such file or directory");
    }
    void commandLine()
    {
        QFETCH(QString, argument);
        QFETCH(QString, message);
        const QString saved = InDir(QStringLiteral("class.kalorix"));
        Write(InDir(QStringLiteral("bad.kalorix")), "<html></html>");
        std::string expected;
        QImage shown;
        {
            BenchFixture f;
            SetUpExperiment(f);
            if (argument == QLatin1String("saved")) {
                QVERIFY(f.Win().Files().SaveTo(saved));
                expected = SaveBench(*f.Box());
                shown = f.ShownBench();
            }
            f.Form().CleanSBClick();
        }
        BenchFixture f;
        const std::string empty = SaveBench(*f.Box());
        const QImage emptyShown = f.ShownBench();
        QStringList arguments{QStringLiteral("kalorix")};
        if (argument == QLatin1String("saved"))
            arguments << saved;
        else if (!argument.isEmpty())
            arguments << InDir(argument);
        f.Win().Files().OpenArguments(arguments);
        BenchFixture::Settle();
        QCOMPARE(f.Messages, message.isEmpty() ? QStringList() : QStringList{message});
        if (expected.empty()) {
            QCOMPARE(SaveBench(*f.Box()), empty);
            QVERIFY(f.ShownBench() == emptyShown);
        } else {
            QCOMPARE(SaveBench(*f.Box()), expected);
            QVERIFY(f.ShownBench() == shown);
        }
        f.Form().CleanSBClick();
    }

    // The commands for the mouse: the strip's right button, anywhere on it,
    // buttons included, opens a menu of the two with their keys and the picture, in the
    // user's language; its "Open" asks for a file. The bench's own right
    // button stays the bench's.
    void stripMenu_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("entries");
        const QStringList greek{QStringLiteral("Αποθήκευση πάγκου…\tCtrl+S"), QStringLiteral("Άνοιγμα πάγκου…\tCtrl+O"),
                                QStringLiteral("Εικόνα πάγκου…\t")};
        const QStringList english{QStringLiteral("Save bench…\tCtrl+S"), QStringLiteral("Open bench…\tCtrl+O"),
                                  QStringLiteral("Bench picture…\t")};
        QTest::newRow("Greek, below the buttons") << "el" << "free" << greek;
        QTest::newRow("Greek, on the broom") << "el" << "CleanSB" << greek;
        QTest::newRow("English, on the apparatus button") << "en" << "SubstancesSB" << english;
    }
    void stripMenu()
    {
        QFETCH(QString, language);
        QFETCH(QString, where);
        QFETCH(QStringList, entries);
        SetLanguage(language.toStdString());
        BenchFixture f;
        const int components = int(f.Box()->Components().size());
        Choose(f, QString());
        const QPoint at = where == QLatin1String("free") ? QPoint(18, 200)
                                                          : f.Win().Button(where.toStdString())->geometry().center();
        QStringList shown;
        WhenMenuOpens([&](QMenu *menu) {
            shown = Texts(menu);
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().value(1)).center());
        });
        f.Click(Qt::RightButton, at);
        BenchFixture::Settle();
        // The window's own commands follow (test_window.cpp).
        QCOMPARE(shown.mid(0, entries.size()), entries);
        QCOMPARE(Asked.size(), 1);
        QCOMPARE(Asked[0].Asked, Mode::Open);
        // Neither button ran.
        QCOMPARE(int(f.Box()->Components().size()), components);
        QVERIFY(!f.Win().Menu()->isVisible());
    }

    void noFileMenuOnTheBench()
    {
        BenchFixture f;
        auto *ruler = f.Add<TRuler>(60, 60);
        bool opened = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget *menu = QApplication::activePopupWidget()) {
                opened = true;
                menu->close();
            }
        });
        watch.start(5);
        f.Click(Qt::RightButton, f.AtBench(300, 100)); // the bare bench
        f.Click(Qt::RightButton, f.At(ruler, 10, 5));
        QTest::qWait(30);
        QVERIFY(!opened);
    }

    // The same menu by the keys: F10 anywhere, the Menu key or Shift+F10 on
    // a button of the strip; it opens on its first command, so that Enter
    // saves.
    void fileMenuByKeys_data()
    {
        QTest::addColumn<QString>("focus"); // "bench", or the strip's button
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F10 on the bench") << "bench" << int(Qt::Key_F10) << int(Qt::NoModifier);
        QTest::newRow("F10 on the broom") << "CleanSB" << int(Qt::Key_F10) << int(Qt::NoModifier);
        QTest::newRow("Menu key on the broom") << "CleanSB" << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10 on the apparatus button") << "SubstancesSB" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void fileMenuByKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        BenchFixture f;
        f.Add<TRuler>(30, 30);
        const QString path = InDir(QStringLiteral("by-keys.kalorix"));
        QFile::remove(path);
        Choose(f, path);
        if (focus == QLatin1String("bench"))
            f.View()->setFocus(Qt::TabFocusReason);
        else
            f.Win().Button(focus.toStdString())->setFocus(Qt::TabFocusReason);
        QString active;
        WhenMenuOpens([&](QMenu *menu) {
            active = menu->activeAction() ? menu->activeAction()->text() : QString();
            QTest::keyClick(menu, Qt::Key_Return);
        });
        Key(f, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        BenchFixture::Settle();
        QCOMPARE(active, QStringLiteral("Αποθήκευση πάγκου…"));
        QCOMPARE(Contents(path), QByteArray::fromStdString(SaveBench(*f.Box())));
        QVERIFY(!f.Box()->Keyboard().PickedUp());
    }
};

QTEST_MAIN(FilesTest)
#include "test_files.moc"
