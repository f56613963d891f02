// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop window in front of a class: the whole-number zoom, full
// screen, the language switched in place, the About box, and the zoom and
// language kept for the next start, on a 1920 x 1080 screen of Qt's
// offscreen platform.

#include "aids/ruler.h"
#include "app/about.h"
#include "app/zoom.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "desktop/bench_files.h"
#include "desktop/picture_command.h"
#include "desktop/settings.h"
#include "platform/i18n.h"
#include "support/bench_fixture.h"
#include "support/screen.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kalorix;
using namespace kalorix::test;

namespace {

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Right of the strip at 1x; everything is `zoom` times as far at a zoom.
constexpr int Strip = 36;

// A rod's heat as it stands: how far it has warmed, its front, and every
// row's temperature.
struct Heat {
    int Reach, Front;
    std::vector<Extended> Temps;
    bool operator==(const Heat &) const = default;
};

Heat HeatOf(const TRod *rod)
{
    Heat h{rod->FReach, rod->FFront, {}};
    for (int i = 1; i <= TRod::Rows; ++i)
        h.Temps.push_back(rod->Temp(i));
    return h;
}

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QString SettingsFile() const { return FDir.filePath(QStringLiteral("kalorix.ini")); }

private slots:
    void init()
    {
        QFile::remove(SettingsFile());
        SetLanguage("el");
    }

    void theScreenIsTheOneAsked()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1920, 1080));
    }

    void zoomsAScreenAllows_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("most");
        // The window (576 x 343) fits whole up to floor(min(w / 576, h / 343));
        // beyond it as long as the menu (400 x 300) fits.
        QTest::newRow("smaller than the window") << QSize(500, 300) << 1;
        QTest::newRow("800 x 600") << QSize(800, 600) << 2;
        QTest::newRow("1366 x 768") << QSize(1366, 768) << 2;
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 3;
        QTest::newRow("2560 x 1440") << QSize(2560, 1440) << 4;
        QTest::newRow("3840 x 2160") << QSize(3840, 2160) << 7;
        QTest::newRow("a wall of screens") << QSize(15360, 8640) << 12;
    }
    void zoomsAScreenAllows()
    {
        QFETCH(QSize, screen);
        QFETCH(int, most);
        QCOMPARE(Zoom::Biggest(screen.width(), screen.height()), most);
        QCOMPARE(Zoom::Allowed(most + 1, screen.width(), screen.height()), most);
        QCOMPARE(Zoom::Allowed(0, screen.width(), screen.height()), 1);
    }

    // At every zoom the screen allows, the window shows exactly what it
    // shows at 1x with each pixel a square of zoom x zoom: every line as
    // thick as every other, no pixel smoothed; the window grows with it.
    void everyZoomIsTheSameWindowScaled()
    {
        BenchFixture f;
        f.Add<TPaper>(20, 10);
        f.Add<TCopper>(300, 10);
        f.Add<TRuler>(340, 10);
        BenchFixture::Settle();
        // All of it in view: the scroll bars are the desktop's own, not zoomed.
        QVERIFY2(f.Box()->ItemsRight() <= 576 - Strip && f.Box()->ItemsBottom() <= 343,
                 qPrintable(QStringLiteral("%1 %2").arg(f.Box()->ItemsRight()).arg(f.Box()->ItemsBottom())));
        const QImage one = f.Grab();
        QCOMPARE(one.size(), QSize(576, 343));
        QCOMPARE(f.Win().MostZoom(), 3);
        for (int zoom = 2; zoom <= 3; ++zoom) {
            f.Win().SetZoom(zoom);
            BenchFixture::Settle();
            QCOMPARE(f.Win().Zoom(), zoom);
            QCOMPARE(f.Win().size(), QSize(576 * zoom, 343 * zoom));
            const QImage shown = f.Grab();
            const QImage expected = one.scaled(one.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            QVERIFY2(shown == expected, qPrintable(QStringLiteral("at %1x: ").arg(zoom) + Differences(shown, expected)));
        }
        // No further than the screen allows; the commands say so.
        f.Win().SetZoom(4);
        QCOMPARE(f.Win().Zoom(), 3);
        QVERIFY(!f.Win().WindowCommand("ZoomIn")->isEnabled());
        QVERIFY(f.Win().WindowCommand("ZoomOut")->isEnabled());
        f.Win().SetZoom(1);
        BenchFixture::Settle();
        QCOMPARE(f.Win().size(), QSize(576, 343));
        QVERIFY(f.Grab() == one);
        QVERIFY(!f.Win().WindowCommand("ZoomOut")->isEnabled());
    }

    void pointerLandsOnThePixelUnderIt_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("dx"); // screen pixels from the paper's top-left pixel's corner
        QTest::addColumn<int>("dy");
        QTest::addColumn<bool>("onPaper");
        for (int zoom : {2, 3}) {
            const QByteArray z = QByteArray::number(zoom) + "x: ";
            QTest::newRow(z + "top-left corner") << zoom << 0 << 0 << true;
            QTest::newRow(z + "same pixel, its far corner") << zoom << zoom - 1 << zoom - 1 << true;
            QTest::newRow(z + "one screen pixel left") << zoom << -1 << 0 << false;
            QTest::newRow(z + "one screen pixel above") << zoom << 0 << -1 << false;
        }
    }
    // A press on a screen pixel goes to the program's pixel it is part of:
    // the paper's first pixel is all its zoom x zoom screen pixels, and the
    // screen pixel next to them is the bench's.
    void pointerLandsOnThePixelUnderIt()
    {
        QFETCH(int, zoom);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(bool, onPaper);
        BenchFixture f;
        auto *paper = f.Add<TPaper>(100, 60);
        f.Win().SetZoom(zoom);
        BenchFixture::Settle();
        const QPoint at((Strip + 100) * zoom + dx, 60 * zoom + dy);
        // A left drag of 10 program pixels moves a paper by 10.
        f.Drag(Qt::LeftButton, at, at + QPoint(10 * zoom, 10 * zoom));
        BenchFixture::Settle();
        QCOMPARE(paper->Left(), onPaper ? 110 : 100);
        QCOMPARE(paper->Top(), onPaper ? 70 : 60);
    }

    // Ctrl++ and Ctrl+- (and Ctrl+= where + is shifted) change the zoom by
    // one, from 1 to what the screen allows and back.
    void zoomByKeys()
    {
        BenchFixture f;
        const auto key = [&](Qt::Key k) { QTest::keyClick(f.Window(), k, Qt::ControlModifier); };
        key(Qt::Key_Plus);
        QCOMPARE(f.Win().Zoom(), 2);
        key(Qt::Key_Equal);
        QCOMPARE(f.Win().Zoom(), 3);
        key(Qt::Key_Plus);
        QCOMPARE(f.Win().Zoom(), 3);
        key(Qt::Key_Minus);
        QCOMPARE(f.Win().Zoom(), 2);
        key(Qt::Key_Minus);
        key(Qt::Key_Minus);
        QCOMPARE(f.Win().Zoom(), 1);
        QCOMPARE(f.Win().size(), QSize(576, 343));
    }

    // The zoom chosen is the one the next start begins with; the first
    // start is at 1x, and a zoom the screen cannot take is brought to the
    // biggest it can.
    void zoomKeptForTheNextStart()
    {
        {
            qt::DesktopSettings settings(SettingsFile());
            BenchFixture f(&settings);
            QCOMPARE(f.Win().Zoom(), 1);
            QCOMPARE(f.Win().size(), QSize(576, 343));
            f.Win().WindowCommand("ZoomIn")->trigger();
            f.Win().WindowCommand("ZoomIn")->trigger();
            QCOMPARE(f.Win().Zoom(), 3);
        }
        {
            qt::DesktopSettings settings(SettingsFile());
            QCOMPARE(settings.Zoom(), 3);
            BenchFixture f(&settings);
            QCOMPARE(f.Win().Zoom(), 3);
            QCOMPARE(f.Win().size(), QSize(1728, 1029));
            QCOMPARE(f.Win().View()->size(), QSize(1728 - 3 * Strip, 1029));
            // The bin of the fresh bench is in the corner the user sees.
            const TRect bin = f.Bin()->BoundsRect();
            QCOMPARE(bin.Right, 576 - Strip);
            QCOMPARE(bin.Bottom, 343);
        }
        {
            qt::DesktopSettings settings(SettingsFile());
            settings.SetZoom(9);
            BenchFixture f(&settings);
            QCOMPARE(f.Win().Zoom(), 3);
        }
    }

    // Full screen by F11 and back from the strip's menu; the zoom stays,
    // and the window is again as big as its zoom makes it.
    void fullScreenAndBack()
    {
        BenchFixture f;
        f.Win().SetZoom(2);
        QAction *full = f.Win().WindowCommand("FullScreen");
        QVERIFY(f.Win().FileMenu()->actions().contains(full));
        QTest::keyClick(f.Window(), Qt::Key_F11);
        QTRY_VERIFY(f.Win().isFullScreen());
        QCOMPARE(f.Win().size(), QSize(1920, 1080));
        QVERIFY(full->isChecked());
        QCOMPARE(f.Win().Zoom(), 2);
        full->trigger();
        QTRY_VERIFY(!f.Win().isFullScreen());
        QVERIFY(!full->isChecked());
        QTRY_COMPARE(f.Win().size(), QSize(576 * 2, 343 * 2));
        // Zoomed out while on the whole screen, it comes back at the new zoom.
        QTest::keyClick(f.Window(), Qt::Key_F11);
        QTRY_VERIFY(f.Win().isFullScreen());
        QTest::keyClick(f.Window(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(f.Win().Zoom(), 1);
        QCOMPARE(f.Win().size(), QSize(1920, 1080));
        QTest::keyClick(f.Window(), Qt::Key_F11);
        QTRY_VERIFY(!f.Win().isFullScreen());
        QTRY_COMPARE(f.Win().size(), QSize(576, 343));
    }

    // The language switched from the strip's menu while a rod heats: the
    // window's words change, the rod heats on exactly as it would have, and
    // the next start is in the language chosen.
    void languageSwitchedWhileHeating()
    {
        // The run without a switch, to hold the other against.
        std::vector<Heat> heats;
        {
            BenchFixture f;
            TRod *rod = f.Add<TCopper>(300, 20);
            rod->SetHeated(true);
            f.Advance(3000);
            heats.push_back(HeatOf(rod));
            f.Advance(3000);
            heats.push_back(HeatOf(rod));
        }
        QCOMPARE(heats[0].Reach, 30);
        QCOMPARE(heats[1].Reach, 60);

        {
            qt::DesktopSettings settings(SettingsFile());
            BenchFixture f(&settings);
            auto *paper = f.Add<TPaper>(60, 40);
            TRod *rod = f.Add<TCopper>(300, 20);
            rod->SetHeated(true);
            f.Advance(3000);
            QVERIFY(HeatOf(rod) == heats[0]);
            QAction *english = f.Win().WindowCommand("Language-en");
            QVERIFY(f.Win().FileMenu()->actions().contains(english));
            QCOMPARE(english->text(), QStringLiteral("English"));
            QVERIFY(f.Win().WindowCommand("Language-el")->isChecked());
            english->trigger();
            QCOMPARE(QString::fromStdString(Language()), QStringLiteral("en"));
            QVERIFY(english->isChecked());
            QCOMPARE(f.Win().windowTitle(), QStringLiteral("Thermal conductivity"));
            QCOMPARE(f.Win().Button("SubstancesSB")->toolTip(), QStringLiteral("Laboratory apparatus"));
            QCOMPARE(f.Action("CMPaper")->text(), QStringLiteral("Thermoscopic paper"));
            QCOMPARE(f.Win().Files().SaveAction()->text(), QStringLiteral("Save bench…"));
            QCOMPARE(f.Win().WindowCommand("About")->text(), QStringLiteral("About…"));
            QCOMPARE(f.Win().WindowCommand("FullScreen")->text(), QStringLiteral("Full screen"));
            QCOMPARE(f.HintAt(paper, QPoint(20, 20)), QStringLiteral("Thermoscopic paper"));
            // The bench is the one it was.
            QVERIFY(f.Holds(paper) && f.Holds(rod));
            QCOMPARE(int(f.Box()->Components().size()), 3);
            QCOMPARE(paper->Left(), 60);
            QCOMPARE(rod->Left(), 300);
            QVERIFY(HeatOf(rod) == heats[0]);
            QVERIFY(rod->FTimer);
            f.Advance(3000);
            QVERIFY(HeatOf(rod) == heats[1]);
        }
        qt::DesktopSettings settings(SettingsFile());
        QCOMPARE(settings.Language(), QStringLiteral("en"));
        QCOMPARE(qt::StartLanguage(settings, {"el_GR.UTF-8"}), std::string("en"));
    }

    void startLanguage_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("start");
        QTest::newRow("never chosen: the locale's") << QString() << "en_GB.UTF-8" << "en";
        QTest::newRow("never chosen, a locale the program lacks") << QString() << "fr_FR.UTF-8" << "el";
        QTest::newRow("chosen Greek under an English locale") << "el" << "en_GB.UTF-8" << "el";
        QTest::newRow("chosen English under a Greek locale") << "en" << "el_GR.UTF-8" << "en";
        QTest::newRow("a language no longer there: the locale's") << "xx" << "en_US.UTF-8" << "en";
    }
    // The locale decides only until a language is chosen.
    void startLanguage()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, locale);
        QFETCH(QString, start);
        qt::DesktopSettings settings(SettingsFile());
        if (!chosen.isEmpty())
            settings.SetLanguage(chosen);
        QCOMPARE(QString::fromStdString(qt::StartLanguage(settings, {locale.toStdString()})), start);
    }

    // «Εικόνα πάγκου…» takes the zoom on screen: at 3x each of the
    // program's pixels is a 3 x 3 square of the 1x picture.
    void pictureAtTheZoomOnScreen()
    {
        BenchFixture f;
        f.Add<TPaper>(20, 10);
        f.Add<TCopper>(300, 10);
        BenchFixture::Settle();
        QTemporaryDir dir;
        auto take = [&](const QString &name) {
            const QString path = dir.filePath(name);
            f.Win().Picture().SetChooser([&](const QString &) { return path; });
            f.Win().Picture().Action()->trigger();
            return QImage(path).convertToFormat(QImage::Format_RGB32);
        };
        const QImage one = take(QStringLiteral("one.png"));
        QVERIFY(!one.isNull());
        f.Win().SetZoom(3);
        BenchFixture::Settle();
        const QImage three = take(QStringLiteral("three.png"));
        QCOMPARE(three.size(), one.size() * 3);
        QVERIFY(three == one.scaled(one.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }

    void aboutBox_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("Greek") << "el" << U("Σχετικά με τη «Θερμική αγωγιμότητα»");
        QTest::newRow("English") << "en" << U("About “Thermal conductivity”");
    }
    // «Σχετικά…» stands after the save, open and picture commands in the
    // strip's menu, reached by the keys (F10, Down three times, Return), and shows the
    // program's name, version and licence; Return closes it.
    void aboutBox()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        SetLanguage(language.toStdString());
        BenchFixture f;
        const QList<QAction *> entries = f.Win().FileMenu()->actions();
        QCOMPARE(entries.value(0), f.Win().Files().SaveAction());
        QCOMPARE(entries.value(1), f.Win().Files().OpenAction());
        QCOMPARE(entries.value(2), f.Win().Picture().Action());
        QCOMPARE(entries.value(3), f.Win().WindowCommand("About"));
        QString shownTitle, shownText;
        bool closed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                for (int down = 0; down < 3; ++down)
                    QTest::keyClick(popup, Qt::Key_Down);
                // Later, so that this watch sees the box the command opens.
                QTimer::singleShot(0, popup, [popup] { QTest::keyClick(popup, Qt::Key_Return); });
                return;
            }
            auto *box = f.Win().findChild<QMessageBox *>(QStringLiteral("About"));
            if (box && box->isVisible()) {
                shownTitle = box->windowTitle();
                shownText = box->text();
                QTest::keyClick(box, Qt::Key_Return);
                closed = true;
                watch.stop();
            }
        });
        watch.start(10);
        QTest::keyClick(f.Window(), Qt::Key_F10);
        QTRY_VERIFY(closed);
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownText, QString::fromStdString(About::Text()));
        QVERIFY(shownText.contains(QString::fromLatin1(About::Version())));
        QVERIFY(shownText.contains(QStringLiteral("GPL")));
    }
};

int main(int argc, char *argv[])
{
    // Qt's offscreen platform with one 1920 x 1080 screen, a projector's.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "projector", "x": 0, "y": 0, "width": 1920, "height": 1080,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    QApplication app(argc, argv);
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window.moc"
