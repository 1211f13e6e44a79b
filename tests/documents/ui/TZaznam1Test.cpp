/*
 * Tests TZaznam1, the document header edit window, working over a db::Dataset opened on one
 * DOKLADY row in edit state within the fixture's shared transaction. open() builds the dataset,
 * with update SQL keyed by centre, kind, number and year, and a new window over it. edit() queues
 * the test body to run inside the window's modal loop and returns editRow's result, rejecting the
 * window if the body left it open. Static hooks such as TZaznam1::linesWindow and
 * TDSpecifikace::lineParams are replaced in single tests and reset at their end. A final group
 * checks the amount-correction dialog TDZmenyCastek on its own.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "../DocumentFixture.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/dialogs/ui/TDVolba.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "documents/PresetTextFiles.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LineEditorLogic.h"
#include "documents/lines/LinesWindowRules.h"
#include "documents/lines/ui/TDSpecifikace.h"
#include "documents/ui/TDZmenyCastek.h"
#include "documents/ui/TZaznam1.h"
#include "platform/db/Dataset.h"
#include "platform/db/UpdateSql.h"
#include "shell/list/ListModel.h"
#include "shell/list/ui/TDataPohled0.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "support/RecordingMainWindowLink.h"

namespace {

// Fixture for the header window: one document row open for editing and one window over it, both
// replaced by each call to open().
class TZaznam1Test : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // The program directory is a temporary folder, so the preset text files saved under
        // "data/DEMO/2026" are found there.
        Akt_program.exedir = programDir.path() + u'/';
        Akt_program.firma = "DEMO";
        Akt_program.rok = "2026";
        Akt_program.stred = centre();
        // Partner P01 in Brno is used by the tests that fill a header from its partner.
        run("insert into ADRESAR (ID, STRED, NAZEV, MESTO) values ('P01', '001', 'Odběratel', "
            "'Brno')");
    }
    // The window over the header in edit state.
    TZaznam1& open(const QString& kind, const QString& number) {
        // The dataset and window held before are replaced, so each open() starts from the row as
        // it is now stored.
        header = std::make_unique<db::Dataset>(firm(), *tx);
        header->setUpdateSql(db::UpdateSql::forTable(
            firm(), "DOKLADY", {"STRED", "DOKLAD_TYP", "CISLO_DOKLADU", "ROK"}));
        header->setSelectSql("select * from DOKLADY where DOKLAD_TYP = :K and CISLO_DOKLADU = :C");
        header->setParam("K", kind);
        header->setParam("C", number);
        header->open();
        header->edit();
        window = std::make_unique<TZaznam1>(
            DocumentHeaderLogic::Env{&firm(), &system(), tx.get(), &rates, centre(), "DEMO",
                                     "Novák", Decimal::fromRaw(500'000)});
        return *window;
    }
    // Shows the window, runs `inside` while it is open, and gives whether it was saved.
    bool edit(const std::function<void(TZaznam1&)>& inside) {
        // The body runs once the modal loop of editRow is running. Rejecting a window the body
        // left open makes editRow return even if the body never closed it.
        QTimer::singleShot(0, [&] {
            inside(*window);
            if (window->isVisible()) window->reject();
        });
        // Returns true only when the window was closed by a successful save.
        return window->editRow(*header);
    }

    QTemporaryDir programDir;
    std::unique_ptr<db::Dataset> header;
    std::unique_ptr<TZaznam1> window;
};

// "Uložit" closes the window with OK only when the header was written.
TEST_F(TZaznam1Test, SaveClosesOnlyAfterASuccessfulPost) {
    addDocument("VFA", "00001");
    open("VFA", "00001");
    bool stayedOpen = false;
    EXPECT_FALSE(edit([&](TZaznam1& w) {
        // Another workstation holds the row: the post fails.
        tx->commitRetaining();
        db::Transaction other(firm());
        other.start();
        db::Query hold(firm(), other);
        // Holds every DOKLADY row in another transaction until the rollback below, so the header's
        // post cannot write.
        hold.setSql("update DOKLADY set POZNAMKA = 'jinde'");
        hold.execute();
        w.edit("TYP_DOKLADU")->setText("ABC");
        w.okButton()->click();
        stayedOpen = w.isVisible();
        // Rolling back frees the row; the window is closed afterward by edit().
        other.rollback();
    }));
    EXPECT_TRUE(stayedOpen);
    // The failed post must be reported to the user.
    EXPECT_FALSE(dialogs.texts().isEmpty());

    open("VFA", "00001");
    EXPECT_TRUE(edit([&](TZaznam1& w) {
        EXPECT_EQ(w.windowTitle(), "Záznam databáze Vydané faktury");
        w.edit("TYP_DOKLADU")->setText("ABC");
        w.okButton()->click();
    }));
    EXPECT_EQ(scalar("select TYP_DOKLADU from DOKLADY").trimmed(), "ABC");
    // EURO_KURS is not typed by the test, yet the saved header holds 1.
    EXPECT_EQ(scalar("select EURO_KURS from DOKLADY").toDecimal(), Decimal(1));
}

TEST_F(TZaznam1Test, NewHeaderTakesPresetFilesAndPartnerOnLeavingTheId) {
    const QString folder = QDir(programDir.path()).filePath("data/DEMO/2026");
    // The "before" and "after" preset files for VFA in centre 001, saved into the program folder
    // set up in SetUp.
    PresetTextFiles(folder, "VFA", "001").save(PresetTextFiles::Before, true, "Fakturujeme Vám");
    PresetTextFiles(folder, "VFA", "001").save(PresetTextFiles::After, false, "Splatnost 14 dní");
    // A shared text for series VFA in centre '*'; the after-list counts it next to the file's own
    // entry.
    run("insert into TEXTY (STRED, ID, POPIS, RADY, POZNAMKA) values ('*', '1', 'Záruka', "
        "'VFA', 'Záruka 24 měsíců')");
    addDocument("VFA", "00001");
    open("VFA", "00001").logic().setNew(true);  // as the list makes a new document
    EXPECT_TRUE(edit([&](TZaznam1& w) {
        EXPECT_EQ(w.memo("TEXT_PRED")->toPlainText(), "Fakturujeme Vám");
        EXPECT_EQ(w.memo("POZNAMKA")->toPlainText(), "Splatnost 14 dní");
        // Two entries are offered after the text and one before it.
        ASSERT_EQ(w.presetsAfter()->count(), 2);
        EXPECT_EQ(w.presetsBefore()->count(), 1);
        // Choosing after-entry 1 appends its text to POZNAMKA on a new line.
        w.presetChosen(false, 1);
        EXPECT_EQ(w.memo("POZNAMKA")->toPlainText(), "Splatnost 14 dní\nZáruka 24 měsíců");
        w.edit("FIRMA_ID")->setText("P01");
        // Leaving the partner ID field fills the partner's data; the name shows at once, and the
        // city is saved with the header.
        w.DBEdit3Exit();
        EXPECT_EQ(w.edit("NAZEV")->text(), "Odběratel");
        w.okButton()->click();
    }));
    EXPECT_EQ(scalar("select MESTO from DOKLADY").trimmed(), "Brno");
    EXPECT_EQ(scalar("select POZNAMKA from DOKLADY").toString(),
              "Splatnost 14 dní\nZáruka 24 měsíců");

    // A header with a partner never loads the files again.
    run("update DOKLADY set TEXT_PRED = 'Vlastní'");
    open("VFA", "00001");
    edit([&](TZaznam1& w) { EXPECT_EQ(w.memo("TEXT_PRED")->toPlainText(), "Vlastní"); });
}

// A document opened again keeps its own texts whether it has a partner or not: the preset
// files never replace them, nor fill a text its user left empty.
TEST_F(TZaznam1Test, AnExistingDocumentWithoutPartnerKeepsItsOwnTexts) {
    const QString folder = QDir(programDir.path()).filePath("data/DEMO/2026");
    PresetTextFiles(folder, "VFA", "001").save(PresetTextFiles::Before, true, "Fakturujeme Vám");
    PresetTextFiles(folder, "VFA", "001").save(PresetTextFiles::After, true, "Splatnost 14 dní");
    addDocument("VFA", "00001", ", POZNAMKA", ", 'Dohodnuto osobně'");
    open("VFA", "00001");
    EXPECT_TRUE(edit([&](TZaznam1& w) {
        EXPECT_EQ(w.memo("POZNAMKA")->toPlainText(), "Dohodnuto osobně");
        EXPECT_EQ(w.memo("TEXT_PRED")->toPlainText(), "");
        w.okButton()->click();
    }));
    EXPECT_EQ(scalar("select POZNAMKA from DOKLADY").toString(), "Dohodnuto osobně");
    EXPECT_TRUE(scalar("select TEXT_PRED from DOKLADY").toString().isEmpty());
}

// Looking through the pages of a document opened again is no change: the window closes
// without asking to drop changes (a page brought up moves among its parent's children).
TEST_F(TZaznam1Test, LookingThroughThePagesIsNoChange) {
    // Every page has text of its own, so bringing a page up must not count as a change.
    addDocument("VFA", "00001", ", TEXT_PRED, POZNAMKA, INTERNI_POZNAMKA",
                ", 'Úvod', 'Závěr', 'Interní'");
    open("VFA", "00001");
    edit([&](TZaznam1& w) {
        for (int page = 0; page < w.pages()->count(); ++page) {
            w.pages()->setCurrentIndex(page);
            // Events are processed so a page brought up has settled before hasChanges is asked.
            QApplication::processEvents();
            EXPECT_FALSE(w.hasChanges()) << page;
        }
    });
}

// The document's amounts show with two decimals (and the finer digits a base keeps); a
// percentage and the exchange rate show as they stand; showing them changes nothing stored.
TEST_F(TZaznam1Test, AmountsShowWithTwoDecimals) {
    addDocument("VFA", "00001",
                ", ZAKL0, ZAKL22, DPH22, CELKEM_DPH, ZAOKROUHLENI, CELKEMKC, DOKLAD_ZBOZI, "
                "MARZE_PROC_ZBOZI, EURO_KURS",
                ", 0, 82.6446, 17.3554, 17.3554, -0.5, 100, 1234567.5, 12.5, 25.125");
    open("VFA", "00001");
    EXPECT_TRUE(edit([&](TZaznam1& w) {
        // For example, 100 shows as "100,00", 82.6446 keeps its four digits, 1234567.5 gets space
        // grouping and two decimals, and the unset ZAKL5 shows empty.
        const std::pair<const char*, const char*> shown[] = {
            {"CELKEMKC", "100,00"},         {"ZAKL0", "0,00"},
            {"ZAKL22", "82,6446"},          {"DPH22", "17,3554"},
            {"ZAOKROUHLENI", "-0,50"},      {"DOKLAD_ZBOZI", "1 234 567,50"},
            {"MARZE_PROC_ZBOZI", "12,5"},   {"EURO_KURS", "25,125"},
            {"ZAKL5", ""}};
        for (const auto& [field, text] : shown)
            EXPECT_EQ(w.edit(QString::fromLatin1(field))->text(), QString::fromUtf8(text))
                << field;
        // Only showing the values must not mark the header as changed.
        EXPECT_FALSE(w.hasChanges());
        w.okButton()->click();
    }));
    EXPECT_EQ(scalar("select CELKEMKC from DOKLADY").toDecimal(), Decimal(100));
    EXPECT_EQ(scalar("select ZAKL22 from DOKLADY").toDecimal(), *Decimal::parse(u"82,6446"));
    EXPECT_EQ(scalar("select EURO_KURS from DOKLADY").toDecimal(), *Decimal::parse(u"25,125"));
}

// F2 on the posting template offers every template in the order of their IDs, whatever the
// document's series.
TEST_F(TZaznam1Test, F2OnTheTemplateOffersEveryTemplateInIdOrder) {
    // Three templates with different series flags; every one of them must be offered for both an
    // invoice and an OBJ document.
    run("insert into VZTAH (ID, NAZEV, TYP_VFA, TYP_PFA) values ('PRIJ', 'přijaté', 'F', 'T')");
    run("insert into VZTAH (ID, NAZEV, TYP_VFA) values ('VYD', 'vydané', 'T')");
    run("insert into VZTAH (ID, NAZEV) values ('BEZ', 'bez řad')");
    addDocument("VFA", "00001");
    addDocument("OBJ", "00002");
    tx->commitRetaining();  // the pick list reads in a transaction of its own
    DataViewCatalogue catalogue;
    catalogue.InitDataViews(centre(), "0");
    TSyI counters{dialogs};
    counters.SetDatabase(firm());
    ModuleOpener opener(
        catalogue,
        [&] {
            ListWindowEnv e;
            e.firm = &firm();
            e.system = &system();
            e.tx = tx.get();
            e.counters = &counters;
            e.costCentre = centre();
            return e;
        },
        nullptr);
    // Constructing the opener makes it the program's opener, which the header window uses to show
    // the pick list.
    ASSERT_EQ(ModuleOpener::program(), &opener);
    QStringList offered;
    // Records the IDs the pick list offers, then picks its last row with Enter, so the template
    // field must end up holding the last offered ID.
    opener.beforePickShown = [&](TDataPohled0& pick) {
        QTimer::singleShot(0, &pick, [&] {
            const ListModel& m = pick.logic().model();
            for (int r = 0; r < m.rowCount(); ++r) offered << m.value(r, "ID").trimmed();
            pick.setCurrentRow(m.rowCount() - 1);
            pick.Enter_pressed();
        });
    };
    struct Case {
        const char* kind;
        const char* number;
        QStringList offered;
    };
    // Both kinds expect the same list in ID order, whatever their series flags.
    const Case cases[] = {{"VFA", "00001", {"BEZ", "PRIJ", "VYD"}}, {"OBJ", "00002", {"BEZ", "PRIJ", "VYD"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        offered.clear();
        open(c.kind, c.number);
        edit([&](TZaznam1& w) {
            w.pages()->setCurrentIndex(2);  // "Dodatky"
            QTest::keyRelease(w.edit("UCTO_PREDKONTACE"), Qt::Key_F2);
            EXPECT_EQ(w.edit("UCTO_PREDKONTACE")->text(), c.offered.last());
        });
        EXPECT_EQ(offered, c.offered);
    }
}

// F2 on "Vystavil" offers the users standing on the one who is logged in, not on the issuer.
TEST_F(TZaznam1Test, F2OnTheIssuerStandsOnTheLoggedInUser) {
    TestDatabases::exec(system(), {"insert into UZIVATEL (ID, JMENO) values ('T1', 'Novák')",
                                   "insert into UZIVATEL (ID, JMENO) values ('T2', 'Svoboda')"});
    addDocument("VFA", "00001", ", VYSTAVIL", ", 'Svoboda'");
    // A data module connected to the system database is made global for the user list and removed
    // again after the edit.
    TDM1 dm;
    dm.Database_system.connect(dbs().systemParams());
    DM1 = &dm;
    open("VFA", "00001");  // logged in as Novák
    QString preselected;
    edit([&](TZaznam1& w) {
        w.pages()->setCurrentIndex(2);  // "Dodatky"
        QTimer::singleShot(0, [&] {
            // The user list is the modal TDVolba shown by F2. Its current item is recorded and the
            // list is rejected, so the field stays as it was.
            auto* pick = qobject_cast<TDVolba*>(QApplication::activeModalWidget());
            ASSERT_TRUE(pick);
            if (pick->ListBox1->currentItem()) preselected = pick->ListBox1->currentItem()->text();
            pick->reject();
        });
        QTest::keyRelease(w.edit("VYSTAVIL"), Qt::Key_F2);
    });
    DM1 = nullptr;
    TestDatabases::exec(system(), {"delete from UZIVATEL where ID in ('T1', 'T2')"});
    // The preselected entry is the logged-in user's, as the item text shows it (with a trailing
    // space), not the issuer stored on the document.
    EXPECT_EQ(preselected, "Novák ");
}

// With logging on, the lines and summary write their steps into the main window's log.
TEST_F(TZaznam1Test, LinesAndSummaryLogTheirSteps) {
    addDocument("VFA", "00001");
    // A no-op lines window lets BSpecifikaceClick run through without opening any lines window.
    TZaznam1::linesWindow() = [](TZaznam1&, bool) {};
    open("VFA", "00001");
    // Returning no totals means the correction dialog changes nothing.
    window->askChanges = [](const DocumentTotals&, const DocumentTotals&, bool) {
        return std::optional<DocumentTotals>();
    };
    // Captures what is written to the main window's log while logging is switched on around the
    // click.
    RecordingMainWindowLink link;
    Provadet_log = true;
    edit([&](TZaznam1& w) { w.BSpecifikaceClick(); });
    Provadet_log = false;
    TZaznam1::linesWindow() = nullptr;
    QStringList steps;
    // Only the header window's own steps are compared; other components' log lines are ignored.
    for (const QString& line : link.log)
        if (line.startsWith(u"TZaznam1.")) steps << line;
    EXPECT_EQ(steps, (QStringList{"TZaznam1.BSpecifikaceClick START",
                                  "TZaznam1.BSpecifikaceClick POINT2",
                                  "TZaznam1.BSpecifikaceClick POINT3",
                                  "TZaznam1.BSpecifikaceClick POINT4",
                                  "TZaznam1.BSpecifikaceClick POINT5"}));
}

TEST_F(TZaznam1Test, RecountOffersTheAmountsOfTheLines) {
    // The stored total is 0 while the line holds 3 pieces at 100 with 363 including 21% VAT, so a
    // recount has amounts to offer.
    addDocument("VFA", "00001", ", SAZBY_DPH, CELKEM_BEZ_DPH", ", '0;12;21', 0");
    addLine("VFA", "00001", 1, "3", "100", "363", "21");
    open("VFA", "00001");
    bool locked = false;
    // Stands in for the correction dialog: it records whether the total is locked, checks the
    // stored total is 0, and returns the computed totals with a rounding of 0.5, giving 363.5 to
    // pay.
    window->askChanges = [&](const DocumentTotals& stored, const DocumentTotals& computed,
                             bool lock) -> std::optional<DocumentTotals> {
        locked = lock;
        EXPECT_EQ(stored.celkemKc, Decimal(0));
        DocumentTotals edited = computed;
        edited.zaokrouhleni = *Decimal::parse(u"0,5");
        edited.celkemKc = *Decimal::parse(u"363,5");
        return edited;
    };
    EXPECT_TRUE(edit([&](TZaznam1& w) {
        w.PrepocetExecute();
        // The accepted total shows with two decimals.
        EXPECT_EQ(w.edit("CELKEMKC")->text(), "363,50");
        w.okButton()->click();
    }));
    EXPECT_TRUE(locked);  // ordinary VAT: the amount to pay is not typed
    EXPECT_EQ(scalar("select CELKEMKC from DOKLADY").toDecimal(), *Decimal::parse(u"363,5"));
    // The line's base of 3 × 100 = 300 is stored in ZAKL22.
    EXPECT_EQ(scalar("select ZAKL22 from DOKLADY").toDecimal(), Decimal(300));

    // A closed document is not recounted.
    run("update DOKLADY set UZAVRENO = 'T', TYP_DPH = '92e'");
    open("VFA", "00001");
    bool asked = false;
    window->askChanges = [&](const DocumentTotals&, const DocumentTotals&, bool) {
        asked = true;
        return std::optional<DocumentTotals>();
    };
    edit([&](TZaznam1& w) {
        // On a closed document the recount button is disabled, and neither the recount nor the
        // lines button reaches askChanges.
        EXPECT_FALSE(w.findChild<QPushButton*>("BT_prepocet")->isEnabled());
        w.PrepocetExecute();
        w.BSpecifikaceClick();
    });
    EXPECT_FALSE(asked);
}

// An invoice for a partner with price level B and coefficient 0.9: the lines window opens
// with the partner's level, and a line filled from the price list is priced from PC_B × 0.9.
// A partner without a level gives the kind's default level at 1,00.
TEST_F(TZaznam1Test, LinesTakeThePartnersPriceLevel) {
    run("delete from CENIK where ID = 'LVL'");
    // Item LVL has prices at three levels (120, 100 and 80), so the level and coefficient used
    // decide the price.
    run("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, SAZBA_DPH, MJ, PC_A, PC_B, "
        "PC_C) values ('LVL', '001', '0', 'Kabel', 'Z', 22, 'm', 120, 100, 80)");
    run("insert into ADRESAR (ID, STRED, NAZEV, CENOVA_HLADINA, KOEFICIENT_CENOVE_HLADINY, "
        "PREFIX_DODAVATELE) values ('P02', '001', 'Velkoodběr', 'PC_B', 0.9, 'X')");
    addDocument("VFA", "00001", ", FIRMA_ID, SAZBY_DPH", ", 'P02', '0;12;21'");
    addDocument("VFA", "00002", ", FIRMA_ID, SAZBY_DPH", ", 'P01', '0;12;21'");
    // A reference to the static line parameters the lines window reads; it is reset before the
    // test and again at its end.
    ModuleOpening::LineParams& params = TDSpecifikace::lineParams();
    params = {};
    params.priceLevel = 2;  // the kind's default: PC_C
    ModuleOpening::LineParams seen;
    Decimal price;
    // Stands in for the lines window: it keeps the parameters the header passed, creates a new
    // line for LVL and, when the lookup by ID succeeds, keeps the base price it filled in.
    TZaznam1::linesWindow() = [&](TZaznam1&, bool) {
        seen = TDSpecifikace::lineParams();
        LinesWindowRules lines(firm(), *tx, {centre(), "VFA", "00001"}, "0", dialogs);
        CenikLookup lookup(firm(), *tx, centre(), "0");
        auto line = lines.newLine(1);
        line->setField("ID_CENIK", "LVL");
        LineEditorLogic editor(*line, TDSpecifikace::lineParams(), lookup, dialogs,
                               {"VFA", true, "0;12;21", "21", 0, false, false, {}});
        editor.show();
        if (editor.lookupById()) price = line->field("ZAKL_CENA").toDecimal();
    };
    open("VFA", "00001");
    window->askChanges = [](const DocumentTotals&, const DocumentTotals&, bool) {
        return std::optional<DocumentTotals>();
    };
    edit([&](TZaznam1& w) { w.BSpecifikaceClick(); });
    // Partner P02 has level PC_B: letter index 1, coefficient "0,90" and its prefix. The price is
    // PC_B 100 × 0.9 = 90.
    EXPECT_EQ(seen.psPismeno, 1);
    EXPECT_EQ(seen.koeficient, "0,90");
    EXPECT_EQ(seen.prefix, "X");
    EXPECT_EQ(price, *Decimal::parse(u"90"));
    EXPECT_TRUE(params.prefix.isEmpty());  // the prefix lasts for the lines window only

    open("VFA", "00002");
    window->askChanges = [](const DocumentTotals&, const DocumentTotals&, bool) {
        return std::optional<DocumentTotals>();
    };
    edit([&](TZaznam1& w) { w.BSpecifikaceClick(); });
    // P01 has no level, so the kind's default level 2 applies with coefficient "1,00", and the
    // price is PC_C's 80.
    EXPECT_EQ(seen.psPismeno, 2);
    EXPECT_EQ(seen.koeficient, "1,00");
    EXPECT_EQ(price, *Decimal::parse(u"80"));
    TZaznam1::linesWindow() = nullptr;
    params = {};
}

// The correction dialog writes nothing while a field is not a number.
TEST(TDZmenyCastek, ConfirmsOnlyNumbers) {
    RecordingDialogService dialogs;
    // The computed totals are built from nine values and show 300 without VAT and 363 in total
    // before any typing.
    const DocumentTotals computed = TotalsFromValues({0, 0, 300, 0, 63, 300, 63, 363, 0});
    TDZmenyCastek d(DocumentTotals{}, computed, dialogs);
    // With the total locked, its field is read-only and follows the other fields instead of taking
    // typed input.
    d.ZamknoutCelkem = true;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(d.newValue(AmountChanges::CKc)->isReadOnly());
        QLineEdit* z0 = d.newValue(AmountChanges::Z0);
        z0->selectAll();
        // Typing 100 into Z0 raises the total without VAT from 300 to 400 and the locked total
        // from 363 to 463.
        QTest::keyClicks(z0, "100");
        EXPECT_EQ(d.newValue(AmountChanges::CBez)->text(), "400");
        EXPECT_EQ(d.newValue(AmountChanges::CKc)->text(), "463");
        QLineEdit* zaok = d.newValue(AmountChanges::Zaok);
        zaok->selectAll();
        QTest::keyClicks(zaok, "x");
        d.okButton()->click();
        // "x" in the rounding field is not a number, so OK must leave the dialog open.
        EXPECT_TRUE(d.isVisible());
        zaok->selectAll();
        QTest::keyClicks(zaok, "0");
        d.okButton()->click();
    });
    const auto result = d.ask();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->zakl0, Decimal(100));
    EXPECT_EQ(result->celkemKc, Decimal(463));
    // Exactly one message was recorded: the one from the OK that was refused.
    EXPECT_EQ(dialogs.texts().size(), 1);
}

}  // namespace

namespace {

TEST_F(TZaznam1Test, IdFieldsTakeCapitalsOnly) {
    addDocument("VFA", "00001");
    open("VFA", "00001");
    edit([&](TZaznam1& w) {
        QLineEdit* id = w.edit("FIRMA_ID");
        id->setFocus();
        QTest::keyClicks(id, "ab c'1");
        // Lower-case letters become capitals, the space becomes an underscore and the apostrophe
        // is dropped: "ab c'1" gives "AB_C1".
        EXPECT_EQ(id->text(), "AB_C1");
    });
}

}  // namespace
