// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program in each of its languages, read off the real window: the title,
// the strip's hints, the menu's captions, the items' hints, the words on the
// labels (from their pixels), the messages; a text a language lacks stays
// Greek; a switch of language with items already on the bench; and the
// language the desktop's locale asks for.

#include "aids/labels.h"
#include "aids/ruler.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/bitmap.h"
#include "platform/i18n.h"
#include "support/bench_fixture.h"
#include "support/tag_reader.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <cstdlib>
#include <map>
#include <memory>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// What a user reads, by language: the window's title, then every caption and
// hint by the name of its menu command, button or item.
struct Texts {
    const char *Title;
    std::map<std::string, const char *> Captions; // menu command -> caption
    std::map<std::string, const char *> Hints;    // button or item -> hint
    std::map<std::string, const char *> Tags;     // label command -> word on the tag
};

const Texts Greek{
    "Θερμική αγωγιμότητα",
    {{"CMPaper", "Θερμοσκοπικό χαρτί"}, {"CMBunsen", "Λύχνος"}, {"CMClock", "Χρονόμετρο"},
     {"CMRuler", "Χάρακας"}, {"N2", "Ετικέτες"}, {"AluminiumLab", "\"Αργίλιο\""},
     {"IronLab", "\"Σίδηρος\""}, {"CopperLab", "\"Χαλκός\""}, {"ZincLab", "\"Ψευδάργυρος\""},
     {"GlassLab", "\"Γυαλί\""}, {"CarbonLab", "\"Γραφίτης\""}, {"CMAluminium", "'Ελασμα αργιλίου"},
     {"CMIron", "Έλασμα σιδήρου"}, {"CMCopper", "Έλασμα χαλκού"}, {"CMGlass", "Γυάλινη ράβδος"},
     {"CMZinc", "Έλασμα ψευδαργύρου"}, {"CMCarbon", "Ράβδος γραφίτη"}},
    {{"CleanSB", "Καθάρισμα εργαστηρίου"}, {"SubstancesSB", "Υλικά εργαστηρίου"},
     {"bin", "Κάδος απορριμάτων"}, {"CMPaper", "Θερμοσκοπικό χαρτί"}, {"CMRuler", "Χάρακας"},
     {"CMAluminium", "Αργίλιο"}, {"CMIron", "Σίδηρος"}, {"CMCopper", "Χαλκός"},
     {"CMGlass", "Γυαλί"}, {"CMZinc", "Ψευδάργυρος"}, {"CMCarbon", "Γραφίτης"}},
    {{"AluminiumLab", "αργίλιο"}, {"IronLab", "σίδηρος"}, {"CopperLab", "χαλκός"},
     {"ZincLab", "ψευδάρ."}, {"GlassLab", "γυαλί"}, {"CarbonLab", "γραφίτη"}},
};

const Texts English{
    "Thermal conductivity",
    {{"CMPaper", "Thermoscopic paper"}, {"CMBunsen", "Bunsen burner"}, {"CMClock", "Stopwatch"},
     {"CMRuler", "Ruler"}, {"N2", "Labels"}, {"AluminiumLab", "\"Aluminium\""},
     {"IronLab", "\"Iron\""}, {"CopperLab", "\"Copper\""}, {"ZincLab", "\"Zinc\""},
     {"GlassLab", "\"Glass\""}, {"CarbonLab", "\"Graphite\""}, {"CMAluminium", "Aluminium strip"},
     {"CMIron", "Iron strip"}, {"CMCopper", "Copper strip"}, {"CMGlass", "Glass rod"},
     {"CMZinc", "Zinc strip"}, {"CMCarbon", "Graphite rod"}},
    {{"CleanSB", "Clear the workbench"}, {"SubstancesSB", "Laboratory apparatus"},
     {"bin", "Waste bin"}, {"CMPaper", "Thermoscopic paper"}, {"CMRuler", "Ruler"},
     {"CMAluminium", "Aluminium"}, {"CMIron", "Iron"}, {"CMCopper", "Copper"},
     {"CMGlass", "Glass"}, {"CMZinc", "Zinc"}, {"CMCarbon", "Graphite"}},
    {{"AluminiumLab", "aluminium"}, {"IronLab", "iron"}, {"CopperLab", "copper"},
     {"ZincLab", "zinc"}, {"GlassLab", "glass"}, {"CarbonLab", "graphite"}},
};

const Texts &TextsOf(const QString &language)
{
    return language == QLatin1String("en") ? English : Greek;
}

QString U(const char *s)
{
    return QString::fromUtf8(s);
}

// The environment of one case, put back afterwards.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::string> &set)
    {
        for (const char *v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char *was = std::getenv(v))
                FWas[v] = was;
            unsetenv(v);
        }
        for (const auto &[k, v] : set)
            setenv(k.c_str(), v.c_str(), 1);
    }
    ~Environment()
    {
        for (const char *v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            unsetenv(v);
            if (FWas.count(v))
                setenv(v, FWas[v].c_str(), 1);
        }
    }

private:
    std::map<std::string, std::string> FWas;
};

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BenchFixture> fx;

    void Start(const QString &language)
    {
        QCOMPARE(QString::fromStdString(SetLanguage(language.toStdString())), language);
        fx = std::make_unique<BenchFixture>();
    }

    void AddLanguageRows()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Greek") << QStringLiteral("el");
        QTest::newRow("English") << QStringLiteral("en");
    }

private slots:
    void cleanup()
    {
        QToolTip::hideText();
        fx.reset();
        TBitmap::SetUnavailableForTesting({});
        SetLanguage("el");
    }

    void windowAndMenu_data() { AddLanguageRows(); }

    // The title, the strip's hints and every caption of the menu and its
    // submenu, as the window shows them.
    void windowAndMenu()
    {
        QFETCH(QString, language);
        Start(language);
        const Texts &t = TextsOf(language);
        QCOMPARE(fx->Win().windowTitle(), U(t.Title));
        for (const char *b : {"CleanSB", "SubstancesSB"})
            QCOMPARE(fx->Win().Button(b)->toolTip(), U(t.Hints.at(b)));
        for (const auto &[name, caption] : t.Captions)
            QCOMPARE(fx->Action(name.c_str())->text(), U(caption));
        // The menu's width follows its longest caption: nothing is cut.
        QMenu *menu = fx->Win().Menu();
        const QFontMetrics metrics(menu->font());
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                QVERIFY2(menu->actionGeometry(a).width() > metrics.horizontalAdvance(a->text()), qPrintable(a->text()));
    }

    void itemHints_data() { AddLanguageRows(); }

    // The hint that shows when the pointer rests on an item.
    void itemHints()
    {
        QFETCH(QString, language);
        Start(language);
        const Texts &t = TextsOf(language);
        QCOMPARE(fx->HintAt(fx->Bin(), QPoint(50, 60)), U(t.Hints.at("bin")));
        for (const char *command : {"CMPaper", "CMRuler", "CMAluminium", "CMIron", "CMCopper", "CMGlass", "CMZinc", "CMCarbon"}) {
            fx->Action(command)->trigger();
            const TGraphicControl *item = fx->Box()->Components().back();
            QCOMPARE(fx->HintAt(item, QPoint(5, 20)), U(t.Hints.at(command)));
            fx->Form().CleanSBClick();
        }
    }

    void tagWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("command");
        for (const char *lang : {"el", "en"})
            for (const auto &[command, word] : TextsOf(QLatin1String(lang)).Tags)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(lang), QString::fromStdString(command))))
                    << QString::fromLatin1(lang) << QString::fromStdString(command);
    }

    // The word a pupil reads on each tag made from the menu, whole, in the
    // tag's own letters, centred with the yellow field's margin around it.
    void tagWords()
    {
        QFETCH(QString, language);
        QFETCH(QString, command);
        Start(language);
        fx->Action(command.toLatin1().constData())->trigger();
        const QImage tag = fx->ShownBench().copy(1, 1, 43, 25);
        QCOMPARE(ReadTag(tag, language != QLatin1String("el")), U(TextsOf(language).Tags.at(command.toStdString())));
        // A yellow column each side of the word inside the frame.
        for (int y = 1; y < 24; ++y)
            for (int x : {1, 2, 40, 41})
                QCOMPARE(tag.pixel(x, y) | 0xFF000000u, 0xFFFFFF00u);
    }

    void switchWithItemsOnTheBench_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("Greek to English") << QStringLiteral("el") << QStringLiteral("en");
        QTest::newRow("English to Greek") << QStringLiteral("en") << QStringLiteral("el");
    }

    // The language switched while items lie on the bench: the strip's hints,
    // the menu, the items' hints and the words on the labels already there
    // change at once; switched back, each tag is again the picture a tag
    // made in that language has, pixel for pixel, and nothing has moved.
    void switchWithItemsOnTheBench()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        Start(from);
        std::map<std::string, BenchItem *> hinted{{"bin", fx->Bin()}, {"CMPaper", fx->Add<TPaper>(1, 1)}};
        const std::pair<const char *, BenchItem *> rods[] = {
            {"CMAluminium", fx->Add<TAluminium>(300, 1)}, {"CMIron", fx->Add<TIron>(315, 1)},
            {"CMCopper", fx->Add<TCopper>(330, 1)}, {"CMGlass", fx->Add<TGlass>(345, 1)},
            {"CMZinc", fx->Add<TZinc>(360, 1)}, {"CMCarbon", fx->Add<TCarbon>(375, 1)}};
        hinted.insert(std::begin(rods), std::end(rods));
        const std::pair<const char *, TMaterialLabel *> labels[] = {
            {"AluminiumLab", fx->Add<TAluminiumLabel>(1, 180)}, {"IronLab", fx->Add<TIronLabel>(49, 180)},
            {"CopperLab", fx->Add<TCopperLabel>(97, 180)}, {"ZincLab", fx->Add<TZincLabel>(145, 180)},
            {"GlassLab", fx->Add<TGlassLabel>(193, 180)}, {"CarbonLab", fx->Add<TCarbonLabel>(241, 180)}};
        fx->Settle();
        std::map<std::string, TImage> before;
        for (const auto &[command, label] : labels)
            before[command] = label->FBitmap->Image();
        const std::vector<TRect> places = [&] {
            std::vector<TRect> r;
            for (TGraphicControl *c : fx->Box()->Components())
                r.push_back(c->BoundsRect());
            return r;
        }();

        for (const QString &language : {to, from}) {
            const Texts &t = TextsOf(language);
            QCOMPARE(QString::fromStdString(SetLanguage(language.toStdString())), language);
            fx->Form().Retranslate();
            fx->Settle();
            for (const auto &[name, caption] : t.Captions)
                QCOMPARE(QString::fromStdString(fx->Form().MenuItem(name)->Caption), U(caption));
            QCOMPARE(QString::fromStdString(fx->Form().CleanSB().Hint), U(t.Hints.at("CleanSB")));
            QCOMPARE(QString::fromStdString(fx->Form().SubstancesSB().Hint), U(t.Hints.at("SubstancesSB")));
            for (const auto &[name, item] : hinted)
                QCOMPARE(fx->HintAt(item, QPoint(5, 20)), U(t.Hints.at(name)));
            const QImage bench = fx->ShownBench();
            for (const auto &[command, label] : labels) {
                QCOMPARE(ReadTag(bench.copy(label->Left(), label->Top(), 43, 25), language != QLatin1String("el")),
                         U(t.Tags.at(command)));
            }
        }
        for (const auto &[command, label] : labels)
            QVERIFY2(label->FBitmap->Image() == before[command], command);
        std::vector<TRect> after;
        for (TGraphicControl *c : fx->Box()->Components())
            after.push_back(c->BoundsRect());
        QVERIFY(after == places);
        if (from == QLatin1String("el")) {
            TBitmap own;
            QVERIFY(own.LoadFromResourceName("CopperLabel"));
            QVERIFY(labels[2].second->FBitmap->Image() == own.Image());
        }
    }

    void messagesStayAsTheyAre_data() { AddLanguageRows(); }

    // The failure messages are the program's English ones in every language
    // (as the Greek program shows them).
    void messagesStayAsTheyAre()
    {
        QFETCH(QString, language);
        Start(language);
        TBitmap::SetUnavailableForTesting({"PAPER4"});
        fx->Action("CMPaper")->trigger();
        QCOMPARE(fx->Messages, QStringList{QStringLiteral("Paper image not loaded")});
    }

    // A language whose catalogue lacks texts: those stay Greek, the others
    // are translated.
    void missingTextStaysGreek()
    {
        AddCatalogueForTesting("xx", {{"Θερμική αγωγιμότητα", "Title xx"},
                                      {"Λύχνος", "Burner xx"},
                                      {"Χαλκός", "Copper xx"},
                                      {"Ψευδάργυρος", ""}, // left empty by its translator
                                      {std::string("tag\x04σίδηρος"), "iron"}});
        Start(QStringLiteral("xx"));
        QCOMPARE(fx->Win().windowTitle(), QStringLiteral("Title xx"));
        QCOMPARE(fx->Action("CMBunsen")->text(), QStringLiteral("Burner xx"));
        QCOMPARE(fx->Action("CopperLab")->text(), QStringLiteral("\"Copper xx\""));
        QCOMPARE(fx->Action("ZincLab")->text(), U("\"Ψευδάργυρος\""));
        QCOMPARE(fx->Action("CMPaper")->text(), U("Θερμοσκοπικό χαρτί"));
        QCOMPARE(fx->Win().Button("CleanSB")->toolTip(), U("Καθάρισμα εργαστηρίου"));
        QCOMPARE(fx->HintAt(fx->Bin(), QPoint(50, 60)), U("Κάδος απορριμάτων"));
        fx->Action("CMCopper")->trigger();
        QCOMPARE(fx->HintAt(fx->Box()->Components().back(), QPoint(5, 20)), QStringLiteral("Copper xx"));
        // One tag translated, the others Greek pictures as they are.
        fx->Form().CleanSBClick();
        fx->Action("IronLab")->trigger();
        QCOMPARE(ReadTag(fx->ShownBench().copy(1, 1, 43, 25), true), QStringLiteral("iron"));
        fx->Form().CleanSBClick();
        fx->Action("GlassLab")->trigger();
        QCOMPARE(ReadTag(fx->ShownBench().copy(1, 1, 43, 25)), U("γυαλί"));
        TBitmap own;
        QVERIFY(own.LoadFromResourceName("GlassLabel"));
        QVERIFY(fx->Items<TMaterialLabel>().front()->FBitmap->Image() == own.Image());
    }

    // A tag word the tag's letters cannot write, or too long for the tag,
    // keeps the Greek tag rather than showing a cut or garbled word.
    void tagWordThatCannotShowKeepsGreek_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("too long") << QStringLiteral("aluminiumaluminium");
        QTest::newRow("capital letters") << QStringLiteral("Kupfer");
    }

    void tagWordThatCannotShowKeepsGreek()
    {
        QFETCH(QString, word);
        AddCatalogueForTesting("xx", {{std::string("tag\x04χαλκός"), word.toStdString()}});
        Start(QStringLiteral("xx"));
        fx->Action("CopperLab")->trigger();
        QCOMPARE(ReadTag(fx->ShownBench().copy(1, 1, 43, 25)), U("χαλκός"));
    }

    void fromTheLocale_data()
    {
        // LANGUAGE, LC_ALL, LC_MESSAGES, LANG ("" for unset)
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("messages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("nothing set") << "" << "" << "" << "" << "el";
        QTest::newRow("C locale") << "" << "" << "" << "C" << "el";
        QTest::newRow("English locale") << "" << "" << "" << "en_GB.UTF-8" << "en";
        QTest::newRow("Greek locale") << "" << "" << "" << "el_GR.UTF-8" << "el";
        QTest::newRow("US English, with modifier") << "" << "" << "" << "en_US.UTF-8@euro" << "en";
        QTest::newRow("a language the program lacks") << "" << "" << "" << "fr_FR.UTF-8" << "el";
        QTest::newRow("LC_ALL over LANG") << "" << "en_US.UTF-8" << "" << "el_GR.UTF-8" << "en";
        QTest::newRow("LC_MESSAGES over LANG") << "" << "" << "el_GR.UTF-8" << "en_US.UTF-8" << "el";
        QTest::newRow("LC_ALL over LC_MESSAGES") << "" << "el_GR.UTF-8" << "en_US.UTF-8" << "" << "el";
        QTest::newRow("LANGUAGE first") << "en" << "el_GR.UTF-8" << "" << "" << "en";
        QTest::newRow("LANGUAGE's list in order") << "fr:de:en:el" << "" << "" << "el_GR.UTF-8" << "en";
        QTest::newRow("LANGUAGE with nothing known") << "fr:de" << "" << "" << "en_US.UTF-8" << "en";
    }

    void fromTheLocale()
    {
        QFETCH(QString, language);
        QFETCH(QString, all);
        QFETCH(QString, messages);
        QFETCH(QString, lang);
        QFETCH(QString, chosen);
        std::map<std::string, std::string> set;
        const std::pair<const char *, QString> vars[] = {
            {"LANGUAGE", language}, {"LC_ALL", all}, {"LC_MESSAGES", messages}, {"LANG", lang}};
        for (const auto &[name, value] : vars)
            if (!value.isEmpty())
                set[name] = value.toStdString();
        Environment env(set);
        QCOMPARE(QString::fromStdString(ChooseLanguage(EnvironmentLanguages())), chosen);
    }

    void languageNames()
    {
        QCOMPARE(QString::fromStdString(LanguageName("el")), U("Ελληνικά"));
        QCOMPARE(QString::fromStdString(LanguageName("en")), QStringLiteral("English"));
        QVERIFY(Languages().size() >= 2);
        QCOMPARE(QString::fromStdString(Languages().front()), QStringLiteral("el"));
    }
};

QTEST_MAIN(TestLanguages)
#include "test_languages.moc"
