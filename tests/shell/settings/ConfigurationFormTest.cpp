/*
 * Tests ConfigurationForm. load() copies the global module settings into named control states,
 * check() validates those states, and store() writes them back to the globals, to the ini file
 * and, when given a TSyI, to the period keys. SetUp points the program at the test databases,
 * resets and rereads the module part of the ini file, and binds the TSyI store to the firm
 * database. TearDown resets the settings and Akt_program so later tests start from defaults.
 * shown() and pick() read and set a drop-down through its index into items.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "core/dbhelpers/TSyI.h"
#include "core/files/IniFile.h"
#include "core/startup/IniSettings.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "shell/settings/ConfigurationForm.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

class ConfigurationFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbs.pointProgramHere();
        ResetModuleSettings();
        ReadIni(IniPart::Modules);
        store.SetDatabase(dbs.firm());
    }
    void TearDown() override {
        ResetModuleSettings();
        Akt_program = {};
    }
    // The text a drop-down shows.
    QString shown(const ConfigurationForm& f, const char* name) {
        const auto& st = f.state(QString::fromLatin1(name));
        return st.index >= 0 ? st.items.value(st.index) : QStringLiteral("<none>");
    }
    void pick(ConfigurationForm& f, const char* name, const QString& text) {
        auto& st = f.state(QString::fromLatin1(name));
        // indexOf gives -1 for text that is not offered, and the ASSERT then stops the calling
        // test.
        st.index = int(st.items.indexOf(text));
        ASSERT_GE(st.index, 0) << name << " " << text.toStdString();
    }

    TestDatabases dbs;
    RecordingDialogService dialogs;
    TSyI store{dialogs};
};

TEST_F(ConfigurationFormTest, StoredValuesShowInTheirControlsAndComeBackUnchanged) {
    Odbyt_params.Sazba_DPH_VFA = QStringLiteral("21");
    Odbyt_params.Sazba_DPH_PFA.clear();
    // Raw 500000 is shown as "0,5" in odb_cb1 below, so one unit is 1000000 raw.
    Odbyt_zaokrouhleni = Decimal::fromRaw(500000);
    Sklad_params.Zaokrouhleni_svazani = Decimal(1);
    Velikost_pisma = 11;  // not among the sizes offered
    RefreshDatapohled = 30;
    Odbyt_params.Cena_VFA = 8;
    Malo_params.Cena_pismeno = 12;  // no such price level
    Sklad_params.Pouzivat_UKOD1 = false;

    ConfigurationForm f;
    f.load();
    EXPECT_EQ(shown(f, "dph_vfa"), QStringLiteral("21"));
    // An empty VAT rate selects the first item, index 0, rather than nothing.
    EXPECT_EQ(f.state(QStringLiteral("dph_pfa")).index, 0);
    EXPECT_EQ(shown(f, "odb_cb1"), QStringLiteral("0,5"));
    EXPECT_EQ(f.state(QStringLiteral("e_zaokrouhleni_svazani")).text, QStringLiteral("1.00"));
    // 11 is shown although it is not among the offered sizes.
    EXPECT_EQ(shown(f, "CB_velikost_pisma"), QStringLiteral("11"));
    EXPECT_EQ(f.state(QStringLiteral("CB_velikost_pisma")).items.size(), 7);
    EXPECT_EQ(shown(f, "cb_refreshdatapohled"), QStringLiteral("30"));
    // Cena_VFA 8 shows as SKLAD. The price level 12 has no item and leaves MAL_CB2 at -1, yet
    // store() below writes 12 back unchanged.
    EXPECT_EQ(shown(f, "vfa_pismeno"), QStringLiteral("SKLAD"));
    EXPECT_EQ(f.state(QStringLiteral("MAL_CB2")).index, -1);
    EXPECT_EQ(f.state(QStringLiteral("MAL_6")).text, Akt_program.basedir + QStringLiteral("mprodej.for"));
    EXPECT_FALSE(f.state(QStringLiteral("sklad_ukod1")).checked);

    // With nullptr for the TSyI, no periods are stored; store() still has to succeed without a
    // dialog.
    ASSERT_TRUE(f.store(dialogs, nullptr));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // Rereading the ini file into reset globals shows the values went through the file, not just
    // through the globals.
    ResetModuleSettings();
    ReadIni(IniPart::Modules);
    EXPECT_EQ(Odbyt_params.Sazba_DPH_VFA, QStringLiteral("21"));
    EXPECT_EQ(Odbyt_params.Sazba_DPH_PFA, QString());
    EXPECT_EQ(Odbyt_zaokrouhleni, Decimal::fromRaw(500000));
    EXPECT_EQ(Sklad_params.Zaokrouhleni_svazani, Decimal(1));
    EXPECT_EQ(Velikost_pisma, 11);
    EXPECT_EQ(RefreshDatapohled, 30);
    EXPECT_EQ(Odbyt_params.Cena_VFA, 8);
    EXPECT_EQ(Malo_params.Cena_pismeno, 12);
    EXPECT_EQ(Malo_params.filename_for, Akt_program.basedir + QStringLiteral("mprodej.for"));
    EXPECT_FALSE(Sklad_params.Pouzivat_UKOD1);
}

TEST_F(ConfigurationFormTest, ANewUsersChoicesReachEveryKeyOfTheFileAndThePeriods) {
    ConfigurationForm f;
    f.load();
    // loadPeriods fills both periods from the accounting year 2025, January to December.
    f.loadPeriods(store, QStringLiteral("2025"));
    EXPECT_EQ(f.period1, QStringLiteral("2025 01"));
    EXPECT_EQ(f.period2, QStringLiteral("2025 12"));
    pick(f, "CB_velikost_pisma", QStringLiteral("12"));
    f.state(QStringLiteral("odb_splatnost")).text = QStringLiteral("30");
    pick(f, "dph_vfa", QStringLiteral("21"));
    pick(f, "odb_cb1", QStringLiteral("1"));
    f.state(QStringLiteral("e_zaokrouhleni_svazani")).text = QStringLiteral("0.50");
    f.state(QStringLiteral("chb_svazat_F")).checked = true;
    f.state(QStringLiteral("MAL_5")).text = QStringLiteral("  #j #c");
    f.period1 = QStringLiteral("2026 01");
    f.period2.clear();  // an empty period keeps its key
    // This stored 2026 12 outlives store() because period2 was left empty.
    store.SetValue(ConfigurationForm::period2Key(), QStringLiteral("2026 12"));

    ASSERT_TRUE(f.store(dialogs, &store));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(Velikost_pisma, 12);
    EXPECT_EQ(Odbyt_params.Obvykla_splatnost, 30);
    EXPECT_EQ(store.GetValue(ConfigurationForm::period1Key()), QStringLiteral("2026 01"));
    EXPECT_EQ(store.GetValue(ConfigurationForm::period2Key()), QStringLiteral("2026 12"));

    // Each section must hold exactly these key counts, e.g. 8 in Odbyt, so every setting on the
    // form reaches its own key.
    const IniFile ini(IniFilePath());
    const struct {
        const char* section;
        int keys;
    } sections[] = {{"Maloobchod", 10}, {"Odbyt", 8}, {"Sklad", 11}, {"Obecne", 5}, {"Ucto2", 2}};
    for (const auto& s : sections)
        EXPECT_EQ(ini.keys(QString::fromLatin1(s.section)).size(), s.keys) << s.section;
    EXPECT_EQ(ini.readString(QStringLiteral("Odbyt"), QStringLiteral("Obvyklá_splatnost"), {}),
              QStringLiteral("30"));
    // The 0.50 typed into the form is written as "0,5": the file uses a decimal comma.
    EXPECT_EQ(ini.readString(QStringLiteral("Sklad"), QStringLiteral("Zaokrouhleni_svazani"), {}),
              QStringLiteral("0,5"));
    // The leading spaces of MAL_5 are kept as typed.
    EXPECT_EQ(ini.readString(QStringLiteral("Maloobchod"), QStringLiteral("specline2"), {}),
              QStringLiteral("  #j #c"));
    ResetModuleSettings();
    ReadIni(IniPart::Modules);
    // odb_cb1 picked as "1" comes back as Odbyt_zaokrouhleni 1 once the file is reread.
    EXPECT_EQ(Odbyt_zaokrouhleni, Decimal(1));
    EXPECT_TRUE(Sklad_params.Svazat_F);
    EXPECT_EQ(Odbyt_params.Sazba_DPH_VFA, QStringLiteral("21"));
}

// Periods not set show the accounting year; OK keeps them unset (the range follows the open
// year), a stored period shows as stored, and a changed one is stored.
TEST_F(ConfigurationFormTest, PeriodsNotSetFollowTheAccountingYear) {
    // Removes both period keys so the form has to fall back on the accounting year.
    for (const QString& key : {ConfigurationForm::period1Key(), ConfigurationForm::period2Key()})
        store.DeleteKey(key);
    ConfigurationForm f;
    f.load();
    f.loadPeriods(store, QStringLiteral("2026"));
    EXPECT_EQ(f.period1, QStringLiteral("2026 01"));
    EXPECT_EQ(f.period2, QStringLiteral("2026 12"));
    ASSERT_TRUE(f.store(dialogs, &store));
    for (const QString& key : {ConfigurationForm::period1Key(), ConfigurationForm::period2Key()})
        EXPECT_EQ(store.GetValue(key, QStringLiteral("-")), QStringLiteral("-")) << key.toStdString();

    store.SetValue(ConfigurationForm::period1Key(), QStringLiteral("2026 01"));
    // Only period1 is stored, so period2 follows the new year 2027 while period1 keeps 2026 01.
    f.loadPeriods(store, QStringLiteral("2027"));
    EXPECT_EQ(f.period1, QStringLiteral("2026 01"));
    EXPECT_EQ(f.period2, QStringLiteral("2027 12"));
    f.period2 = QStringLiteral("2027 06");
    ASSERT_TRUE(f.store(dialogs, &store));
    EXPECT_EQ(store.GetValue(ConfigurationForm::period1Key()), QStringLiteral("2026 01"));
    EXPECT_EQ(store.GetValue(ConfigurationForm::period2Key()), QStringLiteral("2027 06"));
}

TEST_F(ConfigurationFormTest, AFieldThatCannotBeStoredChangesNothing) {
    const struct {
        const char* control;  // "Obdobi1": the first period
        QString input;
    } cases[] = {
        {"odb_splatnost", QStringLiteral("abc")},
        {"odb_splatnost", QStringLiteral("12,5")},
        {"e_zaokrouhleni_svazani", QStringLiteral("x")},
        {"MAL_2", QStringLiteral("LPT1:\nrm")},
        {"MAL_7", QStringLiteral("\u4e2d")},  // not in Windows-1250
        {"Obdobi1", QStringLiteral("2026-01")},
        {"Obdobi1", QStringLiteral("2026 13")},
    };
    // Each case starts from no ini file, a stored period1 of 2025 01 and default settings, so any
    // write by a failing store would show.
    for (const auto& c : cases) {
        dialogs.clear();
        QFile::remove(IniFilePath());
        store.SetValue(ConfigurationForm::period1Key(), QStringLiteral("2025 01"));
        ResetModuleSettings();
        ConfigurationForm f;
        f.load();
        f.loadPeriods(store, QStringLiteral("2026"));
        // The font size changed to 16 must not reach Velikost_pisma, which stays at its default
        // 10: one bad field blocks every write.
        pick(f, "CB_velikost_pisma", QStringLiteral("16"));  // an earlier field, changed
        if (QLatin1String(c.control) == QLatin1String("Obdobi1"))
            f.period1 = c.input;
        else
            f.state(QString::fromLatin1(c.control)).text = c.input;
        // check() reports exactly one problem, named after the bad control; for the period the
        // name is "Obdobi1".
        ASSERT_EQ(f.check().size(), 1u) << c.control;
        EXPECT_EQ(f.check().front().control, QString::fromLatin1(c.control));

        // A failed store() shows one dialog, writes no ini file and keeps the stored period.
        EXPECT_FALSE(f.store(dialogs, &store)) << c.control;
        EXPECT_EQ(dialogs.texts().size(), 1) << c.control;
        EXPECT_EQ(Velikost_pisma, 10) << c.control;
        EXPECT_FALSE(QFile::exists(IniFilePath())) << c.control;
        EXPECT_EQ(store.GetValue(ConfigurationForm::period1Key()), QStringLiteral("2025 01"));
    }
}

}  // namespace
