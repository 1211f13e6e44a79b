/*
 * Tests ModuleOpening's static tables and helpers. These are the module list and document items,
 * the per-kind price levels written into LineParams, a partner's price level applied over them,
 * and year clamping for a firm or year change. The price-level test writes the global module
 * settings and calls ResetModuleSettings before and after.
 */
#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/startup/ProgramState.h"
#include "shell/mainwindow/MainMenu.h"
#include "shell/mainwindow/ModuleOpening.h"

namespace {
// True when some menu item carries this action id.
bool inMenu(const char* action) {
    for (const MainMenuItem& i : MainMenu::items())
        if (i.actionText() == QLatin1String(action)) return true;
    return false;
}
}  // namespace

TEST(ModuleOpeningTest, EveryModuleOpensACatalogueViewFromAMenuHandler) {
    DataViewCatalogue catalogue;
    for (const ModuleOpening::Module& m : ModuleOpening::modules()) {
        // Every module must be reachable from the menu. Its view is either in the catalogue or
        // built by its own window: EXPECT_NE on the two bools requires exactly one of them.
        EXPECT_TRUE(inMenu(m.action)) << m.action;
        // A view is the catalogue's or one its window builds itself, never both.
        EXPECT_NE(catalogue.contains(QString::fromLatin1(m.view)),
                  ModuleOpening::buildsOwnView(QString::fromLatin1(m.view)))
            << m.view;
        // freeOnClose is set exactly for Recreated modules, with ADR and CEN excepted.
        EXPECT_EQ(m.freeOnClose, m.rule == ModuleOpening::Rule::Recreated &&
                                     QByteArray(m.view) != "ADR" && QByteArray(m.view) != "CEN")
            << m.action;
    }
    for (const auto& d : ModuleOpening::documentItems()) {
        EXPECT_TRUE(catalogue.contains(QString::fromLatin1(d.kind))) << d.kind;
        EXPECT_TRUE(inMenu(d.action)) << d.action;
        EXPECT_TRUE(ModuleOpening::isDocumentKind(QString::fromLatin1(d.kind)));
    }
    EXPECT_FALSE(ModuleOpening::isDocumentKind(QStringLiteral("XYZ")));
    EXPECT_FALSE(ModuleOpening::isDocumentKind(QStringLiteral("vfa")));  // exact compare
}

// prepareLineParams overwrites priceLevel from the settings of the kind's module, clears prefix
// and sets koeficient to "1". chbEan is 1 for every kind here except MAL, which takes Typ_vkladani
// (2). VOB and OBJ keep the 9 set before the call, so these kinds leave the price level alone.
TEST(ModuleOpeningTest, DocumentListsSetThePriceLevelOfTheirKind) {
    ResetModuleSettings();
    Odbyt_params.Cena_VFA = 1;
    Odbyt_params.Cena_PHO = 2;
    Odbyt_params.Cena_PFA = 3;
    Sklad_params.Cena_PRP = 4;
    Malo_params.Cena_pismeno = 5;
    Malo_params.Typ_vkladani = 2;
    const struct {
        const char* kind;
        int level;
        int ean;
    } cases[] = {{"VFA", 1, 1}, {"PRO", 1, 1}, {"DL", 1, 1},  {"PHO", 2, 1},
                 {"PFA", 3, 1}, {"PS", 3, 1},  {"DPF", 3, 1}, {"PRP", 4, 1},
                 {"PRV", 4, 1}, {"MAL", 5, 2}, {"VOB", 9, 1}, {"OBJ", 9, 1}};
    for (const auto& c : cases) {
        ModuleOpening::LineParams p;
        p.priceLevel = 9;
        p.prefix = QStringLiteral("X");
        p.chbEan = 0;
        p.koeficient = QStringLiteral("2");
        EXPECT_TRUE(ModuleOpening::prepareLineParams(QString::fromLatin1(c.kind), p));
        EXPECT_EQ(p.priceLevel, c.level) << c.kind;
        EXPECT_EQ(p.chbEan, c.ean) << c.kind;
        EXPECT_TRUE(p.prefix.isEmpty());
        EXPECT_EQ(p.koeficient, QStringLiteral("1"));
    }
    ModuleOpening::LineParams untouched;
    untouched.priceLevel = 7;
    // An unknown kind returns false and leaves the params as they were.
    EXPECT_FALSE(ModuleOpening::prepareLineParams(QStringLiteral("XYZ"), untouched));
    EXPECT_EQ(untouched.priceLevel, 7);
    ResetModuleSettings();
}

// Known level names set psPismeno and take the partner's coefficient: PC_B gives 1, SKLAD 8, and
// "PC_H " 7, so the name is trimmed. An empty coefficient becomes "1,00". An unknown name keeps
// psPismeno 5 but still takes "0,80". An empty name falls back to priceLevel, 3 here, and ignores
// the coefficient. The prefix "Y " is stored trimmed.
TEST(ModuleOpeningTest, PartnerPriceLevelOrTheKindsDefault) {
    const struct {
        const char* level;
        const char* coefficient;
        int psPismeno;
        const char* koeficient;
    } cases[] = {{"PC_B", "0,90", 1, "0,90"}, {"SKLAD", "1,20", 8, "1,20"},
                 {"PC_H ", "", 7, "1,00"},    {"PC_X", "0,80", 5, "0,80"},  // unknown: kept
                 {"", "0,50", 3, "1,00"}};
    for (const auto& c : cases) {
        ModuleOpening::LineParams p;
        p.priceLevel = 3;
        p.psPismeno = 5;
        ModuleOpening::takePartnerLevel(p, QString::fromLatin1(c.level),
                                        QString::fromLatin1(c.coefficient), QStringLiteral("Y "));
        EXPECT_EQ(p.psPismeno, c.psPismeno) << c.level;
        EXPECT_EQ(p.koeficient, QString::fromLatin1(c.koeficient)) << c.level;
        EXPECT_EQ(p.prefix, QStringLiteral("Y"));
    }
}

TEST(ModuleOpeningTest, YearOfAFirmChangeAndTheOfferedYears) {
    // yearInRange clamps the year into [min, max], and a missing bound does not limit it: 2026 in
    // 2020–2024 gives 2024. yearChoice gives the range offered: both bounds when known, year to
    // year with none, and min to year with only a minimum.
    EXPECT_EQ(ModuleOpening::yearInRange(2026, 2020, 2024), 2024);
    EXPECT_EQ(ModuleOpening::yearInRange(2019, 2020, 2024), 2020);
    EXPECT_EQ(ModuleOpening::yearInRange(2022, 2020, 2024), 2022);
    EXPECT_EQ(ModuleOpening::yearInRange(2030, std::nullopt, std::nullopt), 2030);
    EXPECT_EQ(ModuleOpening::yearChoice(2026, 2020, 2024), std::make_pair(2020, 2024));
    EXPECT_EQ(ModuleOpening::yearChoice(2026, std::nullopt, std::nullopt),
              std::make_pair(2026, 2026));
    EXPECT_EQ(ModuleOpening::yearChoice(2026, 2021, std::nullopt), std::make_pair(2021, 2026));
}
