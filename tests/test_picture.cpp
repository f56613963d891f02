// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// «Εικόνα πάγκου…» and the first hint in the real window: the PNG written is
// the bench as the window shows it, scrolled-away items included, and the
// same image is on the clipboard; a save that fails says so and leaves no
// file. The hint lies over the empty bench beside the apparatus button,
// goes with the first item and comes back with the broom, and is the
// bench's description for a screen reader, never part of its pixels.

#include "aids/smallclock.h"
#include "app/bench_document.h"
#include "app/bench_picture.h"
#include "app/first_hint.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "desktop/first_hint_label.h"
#include "desktop/form_window.h"
#include "desktop/picture_command.h"
#include "desktop/workbench_view.h"
#include "platform/scrollbox.h"
#include "support/bench_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// Pixels of `shown` (a view of the bench scrolled to `scroll`) that differ
// from the picture's, whose top-left is the bench's origin.
int Differ(const QImage &picture, const QImage &shown, QPoint scroll)
{
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QPoint at(x + scroll.x(), y + scroll.y());
            if (!picture.rect().contains(at) || picture.pixel(at) != shown.pixel(x, y))
                ++n;
        }
    return n;
}

int Dark(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

} // namespace

class PictureTest : public QObject {
    Q_OBJECT

private slots:
    void savedPictureIsTheBenchShown()
    {
        BenchFixture f;
        f.Add<TPaper>(1, 1);
        f.Add<TCopper>(60, 120);
        f.Add<TSmallClock>(700, 450); // beyond the view: 740 x 490 with it
        BenchFixture::Settle();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.png"));
        QString suggested;
        f.Win().Picture().SetChooser([&](const QString &s) {
            suggested = s;
            return path;
        });
        QApplication::clipboard()->clear();
        f.Win().Picture().Action()->trigger();
        QVERIFY(suggested.endsWith(QStringLiteral("/πάγκος.png")));
        QCOMPARE(QImageReader(path).format(), QByteArray("png"));
        const QImage saved(path);
        // The paper from (1, 1) to the stopwatch's bottom-right, 8 px more
        // to the right and below, the origin's white on the left and top.
        QCOMPARE(saved.size(), QSize(748, 498));
        QVERIFY(!saved.hasAlphaChannel());
        // What the view shows where it is scrolled, pixel for pixel.
        QCOMPARE(Differ(saved, f.ShownBench(), QPoint(0, 0)), 0);
        QScrollBar *h = f.View()->horizontalScrollBar(), *v = f.View()->verticalScrollBar();
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        const QPoint scroll = f.View()->ScrollOffset();
        QVERIFY(scroll.x() > 150 && scroll.y() > 100);
        QCOMPARE(Differ(saved, f.ShownBench(), scroll), 0);
        // The same picture where Ctrl+V finds it.
        QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 saved.convertToFormat(QImage::Format_RGB32));
    }

    void failedSaveSaysSoAndWritesNothing()
    {
        BenchFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("no such folder/report.png"));
        f.Win().Picture().SetChooser([&](const QString &) { return path; });
        f.Win().Picture().Action()->trigger();
        QCOMPARE(f.Messages.size(), 1);
        QVERIFY2(f.Messages[0].startsWith(QStringLiteral("Η εικόνα του πάγκου δεν αποθηκεύτηκε: ")),
                 qPrintable(f.Messages[0]));
        QVERIFY(!QFile::exists(path));
        // Named in the language of the moment.
        SetLanguage("en");
        f.Form().Retranslate();
        QCOMPARE(f.Win().Picture().Action()->text(), QStringLiteral("Bench picture…"));
        SetLanguage("el");
        f.Form().Retranslate();
        QCOMPARE(f.Win().Picture().Action()->text(), QStringLiteral("Εικόνα πάγκου…"));
        // Cancelled: nothing said, nothing written.
        f.Win().Picture().SetChooser([](const QString &) { return QString(); });
        f.Win().Picture().Action()->trigger();
        QCOMPARE(f.Messages.size(), 1);
    }

    void firstHintOverTheEmptyBench()
    {
        BenchFixture f;
        BenchFixture::Settle();
        qt::FirstHintLabel *hint = f.Win().Hint();
        QVERIFY(hint->isVisible());
        QVERIFY(hint->text().endsWith(QString::fromUtf8(FirstHint::Text)));
        // Beside the apparatus button, level with it, inside the bench.
        const QRect button = f.Win().Button("SubstancesSB")->geometry();
        const QRect at(hint->mapTo(&f.Win(), QPoint(0, 0)), hint->size());
        QVERIFY(at.left() > button.right() && at.left() < button.right() + 20);
        QVERIFY(at.top() >= button.top() && at.bottom() <= button.bottom());
        QVERIFY(at.right() < f.View()->geometry().right());
        // Shown in the window, not in the bench's pixels nor its picture.
        const QImage window = f.Grab();
        QVERIFY(Dark(window.copy(at)) > 100);
        QCOMPARE(Dark(f.ShownBench().copy(at.translated(-f.View()->geometry().topLeft()))), 0);
        QCOMPARE(Dark(qt::ToQImage(BenchPicture::Make(*f.Box(), 1))), Dark(f.ShownBench()));
        // The bench's description for a screen reader.
        QAccessibleInterface *bench = QAccessible::queryAccessibleInterface(f.View());
        QCOMPARE(bench->text(QAccessible::Description), QString::fromUtf8(FirstHint::Text));

        f.ChooseFromMenu("CMRuler");
        BenchFixture::Settle();
        QVERIFY(!hint->isVisible());
        QCOMPARE(bench->text(QAccessible::Description), QString());
        QCOMPARE(Dark(f.Grab().copy(at.adjusted(40, 0, 0, 0))), 0); // right of the ruler

        f.Click(Qt::LeftButton, f.Win().Button("CleanSB")->geometry().center());
        BenchFixture::Settle();
        QVERIFY(hint->isVisible());
        QCOMPARE(f.Grab().copy(at), window.copy(at));
        QCOMPARE(bench->text(QAccessible::Description), QString::fromUtf8(FirstHint::Text));
    }

    // The desktop's list for a screen reader, for the bench the page's test
    // reads through Chromium's tree (tests/web/picture.test.js): the same
    // names and states, in the same order, as tests/e2e/atspi_bench.py
    // reads them through AT-SPI.
    void benchListForTheSameDocument()
    {
        BenchFixture f;
        std::string temps;
        for (int i = 0; i < 170; ++i)
            temps += std::string(i ? "," : "") + "\"4003a000000000000000\"";
        const std::string doc = R"({"format":"kalorix-bench","version":1,"sound":false,"items":[
{"class":"paper","left":1,"top":5,"home":[1,5],"bars":[0,0,0,0,0,0]},
{"class":"rod","left":25,"top":1,"home":[0,0],"material":"copper","temps":[)" + temps + R"(],"reach":0,"front":0,"heated":false,"tick":null,"paper":0,"slot":1,"burner":null},
{"class":"bin","left":440,"top":223,"home":[0,0],"shown":0}
]})";
        QVERIFY(LoadBench(*f.Box(), doc));
        BenchFixture::Settle();
        QAccessibleInterface *bench = QAccessible::queryAccessibleInterface(f.View());
        QStringList names;
        for (int i = 0; i < bench->childCount() - 1; ++i) // the last is the status
            names << bench->child(i)->text(QAccessible::Name);
        QCOMPARE(names, QStringList({QStringLiteral("Έλασμα χαλκού, στη σχισμή 1 του χαρτιού"),
                                     QStringLiteral("Θερμοσκοπικό χαρτί, σχισμή 1: Έλασμα χαλκού"),
                                     QStringLiteral("Κάδος απορριμάτων")}));
    }
};

QTEST_MAIN(PictureTest)
#include "test_picture.moc"
