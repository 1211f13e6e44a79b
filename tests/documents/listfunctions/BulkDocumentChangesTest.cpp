/*
 * Tests the bulk change of document headers, in three layers. First come the pure rules that turn
 * the dialog's ticked boxes and inputs into column changes. Next, the THZ_doklady dialog is tested
 * on its own: F2 handling, date checks on OK and input lengths. Last comes the whole path from the
 * list menu action, through the replaceable dialog hook, into DOKLADY and POHYB. The fixture seeds
 * one VFA document with one line and saves the TDP_doklady2 hooks and the dialog hook, so tests
 * can replace them and TearDown puts them back; confirmed decides what the window's code
 * confirmation answers.
 */
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "../DocumentFixture.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/listfunctions/BulkDocumentChanges.h"
#include "documents/listfunctions/DocumentListFunctions.h"
#include "documents/listfunctions/ui/DocumentListMenu.h"
#include "documents/listfunctions/ui/THZ_doklady.h"
#include "platform/ui/DateEdit.h"
#include "support/RecordingDialogService.h"

namespace {

// The asserts show that a box with unusable input adds nothing, that texts come out with
// UCTO_PREDKONTACE before ZAKAZKA, and that the pre-account code is upper-cased, so "pk1" is
// written as "PK1".
TEST(BulkDocumentChangesRulesTest, WhatIsWrittenFollowsTheBoxAndItsInput) {
    BulkDocumentChanges::Inputs in;
    in.z4 = true;  // empty transport: nothing
    in.z7 = true;  // empty job: cleared
    in.z2 = true;
    in.ucet = QStringLiteral("123");  // no bank code: nothing
    in.z1 = true;
    in.predkontace = QStringLiteral("pk1");
    in.z6 = true;
    in.splatnost = QStringLiteral(" 1.  .2026");  // unfinished date
    const auto c = BulkDocumentChanges::changesOf(in);
    ASSERT_EQ(c.texts.size(), 2);
    EXPECT_EQ(c.texts[0],
              std::make_pair(QStringLiteral("UCTO_PREDKONTACE"), QStringLiteral("PK1")));
    EXPECT_EQ(c.texts[1], std::make_pair(QStringLiteral("ZAKAZKA"), QString()));
    EXPECT_FALSE(c.splatnost);
    // completeDate takes a single-digit day and month, so "5.3.2026" gives 5 March 2026, and
    // withoutLeadingZeros turns "000123" into "123".
    EXPECT_EQ(BulkDocumentChanges::completeDate(QStringLiteral("5.3.2026")), QDate(2026, 3, 5));
    EXPECT_EQ(BulkDocumentChanges::withoutLeadingZeros(QStringLiteral("000123")), u"123");
}

class BulkDocumentChangesTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from SYSTEMINFO_F")});
        counters.SetDatabase(firm());
        catalogue.InitDataViews(centre(), QStringLiteral("0"));
        Obj_dph().SetDatabase(firm(), *rateTx);
        Akt_program.rok = QStringLiteral("2026");
        // Both hooks are saved before Register and the tests replace them, so TearDown can restore
        // them and no replacement leaks into the next test.
        saved = TDP_doklady2::hooks();
        savedShow = DocumentListMenu::showBulkDialog();
        DocumentListMenu::Register();
        // The seeded document carries VS '000123', job 'Z1', transport 'Pošta', firm 'P7' and its
        // own rate set, which the tests below read back or contrast with.
        addDocument(QStringLiteral("VFA"), QStringLiteral("00001"),
                    QStringLiteral(", VS, ZAKAZKA, DOPRAVA, FIRMA_ID, SAZBY_DPH"),
                    QStringLiteral(", '000123', 'Z1', 'Pošta', 'P7', '0;12;21'"));
        addLine(QStringLiteral("VFA"), QStringLiteral("00001"), 1, QStringLiteral("1"),
                QStringLiteral("100"), QStringLiteral("121"), QStringLiteral("21"));
    }
    void TearDown() override {
        TDP_doklady2::hooks() = saved;
        DocumentListMenu::showBulkDialog() = savedShow;
        Obj_dph().forget();
        DocumentFixture::TearDown();
    }
    std::unique_ptr<DocumentListWindow> window() {
        // Committing first lets the list window see the seeded rows; row 0 is the only document,
        // so the action works on it.
        tx->commitRetaining();
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &system();
        e.tx = tx.get();
        e.counters = &counters;
        e.costCentre = centre();
        // The code typed for confirmation is ignored: the answer is just confirmed, which each
        // test sets to let the tax-date change through or refuse it.
        e.confirmCode = [this](const QString&) { return confirmed; };
        auto w =
            std::make_unique<DocumentListWindow>(e, catalogue.Datapohled(QStringLiteral("VFA")));
        w->show();
        w->setCurrentRow(0);
        return w;
    }
    QString header(const char* column) {
        // Commits first so the read sees what the menu action wrote; it is used only while one
        // document exists.
        tx->commitRetaining();
        return scalar(QStringLiteral("select %1 from DOKLADY").arg(QLatin1String(column)))
            .toString();
    }

    TSyI counters{dialogs};
    DataViewCatalogue catalogue;
    TDP_doklady2::Hooks saved;
    std::function<bool(THZ_doklady&)> savedShow;
    bool confirmed = false;
};

// F2 in a text input picks into it; in a date input it opens the calendar.
TEST(THZ_dokladyTest, F2PicksIntoTextInputsAndOpensTheCalendarOfDates) {
    const auto savedPick = THZ_doklady::pick();
    QStringList asked;
    // Records which input asked for a pick and answers with a fixed text, so the test can check
    // both the text and that the date input never asked.
    THZ_doklady::pick() = [&](const QString& name, const QString&) {
        asked << name;
        return QStringLiteral("Hotově");
    };
    THZ_doklady dialog;
    dialog.show();
    dialog.box(3)->setChecked(true);
    dialog.box(6)->setChecked(true);
    QTest::keyClick(dialog.input(QStringLiteral("str3")), Qt::Key_F2);
    EXPECT_EQ(dialog.input(QStringLiteral("str3"))->text(), u"Hotově");
    auto* due = qobject_cast<DateEdit*>(dialog.input(QStringLiteral("dateedit6")));
    ASSERT_NE(due, nullptr);
    QTest::keyClick(due, Qt::Key_F2);
    // F2 in the date input opened its calendar without calling pick, so only str3 is recorded.
    EXPECT_EQ(asked, QStringList{QStringLiteral("str3")});
    ASSERT_NE(due->calendar(), nullptr);
    EXPECT_TRUE(due->calendar()->isVisible());
    due->calendar()->close();
    // Restores the static pick so later tests get the real one.
    THZ_doklady::pick() = savedPick;
}

// A ticked date is taken as the date edits take it; one that is no date is named on OK and
// the dialog stays open, rather than the change being left out without a word.
TEST(THZ_dokladyTest, OkTakesATypedDateAndNamesOneThatIsNone) {
    RecordingDialogService dialogs;
    THZ_doklady dialog;
    dialog.show();
    dialog.box(6)->setChecked(true);
    // 31 February does not exist, so accept shows the message and leaves the dialog open.
    dialog.input(QStringLiteral("dateedit6"))->setText(QStringLiteral("31.02.2026"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral(
                  "\"31.02.2026\" v poli \"Změna Datum splatnosti\" není platné datum.")});
    // The two-digit year "26" is completed to 2026, so the due date becomes 31 March 2026.
    dialog.input(QStringLiteral("dateedit6"))->setText(QStringLiteral("31.3.26"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(BulkDocumentChanges::changesOf(dialog.inputs()).splatnost, QDate(2026, 3, 31));
}

// No input takes more than its column holds: the database would refuse the whole change.
TEST_F(BulkDocumentChangesTest, EachTextInputFitsItsColumn) {
    THZ_doklady dialog;
    const struct {
        const char* input;
        const char* column;
    } cases[] = {{"Str2a", "UCET"},          {"Str2b", "BANKA"},    {"str3", "ZPUSOB_PLATBY"},
                 {"str4", "DOPRAVA"},        {"str5", "VYSTAVIL"},  {"str7", "ZAKAZKA"},
                 {"str9", "POPIS"},          {"Str1", "UCTO_PREDKONTACE"}};
    // For each input, preparing a select of its column yields that column's declared character
    // length, which the input's maxLength must not exceed.
    for (const auto& c : cases) {
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral("select %1 from DOKLADY").arg(QLatin1String(c.column)));
        q.prepare();
        ASSERT_NE(dialog.input(QString::fromLatin1(c.input)), nullptr) << c.input;
        EXPECT_LE(dialog.input(QString::fromLatin1(c.input))->maxLength(), q.field(0).charLength)
            << c.input << " " << c.column;
    }
}

// confirmed stays false, so the tax-date change is refused while the other ticked changes are
// still written in the same action.
TEST_F(BulkDocumentChangesTest, CancelledCodeSkipsTheTaxDateButNotTheOtherChanges) {
    DocumentListMenu::showBulkDialog() = [](THZ_doklady& d) {
        d.box(7)->setChecked(true);  // job cleared
        d.box(4)->setChecked(true);  // transport left alone (empty)
        d.box(11)->setChecked(true);
        d.box(10)->setChecked(true);
        d.input(QStringLiteral("DateEdit10"))->setText(QStringLiteral("1.2.2026"));
        return true;
    };
    auto w = window();
    // Triggering the list menu action runs the replaced dialog hook, and returning true lets the
    // changes be applied.
    w->findChild<QAction*>(QStringLiteral("HromadnZmnyvdokladech1"))->trigger();
    EXPECT_TRUE(header("ZAKAZKA").isEmpty());
    EXPECT_EQ(header("DOPRAVA"), u"Pošta");
    // VS reads back without its leading zeros, "000123" becoming "123".
    EXPECT_EQ(header("VS"), u"123");
    // DATUM_DPH keeps the value it had before, since the confirmation was refused.
    EXPECT_EQ(header("DATUM_DPH"), u"5.3.2026");
}

// With confirmation given, the tax date reaches the header, the header year and the document's
// line, whose firm column receives the document's FIRMA_ID 'P7'.
TEST_F(BulkDocumentChangesTest, ConfirmedTaxDateReachesTheLines) {
    confirmed = true;
    DocumentListMenu::showBulkDialog() = [](THZ_doklady& d) {
        d.box(10)->setChecked(true);
        EXPECT_TRUE(d.input(QStringLiteral("DateEdit10"))->isEnabled());
        d.input(QStringLiteral("DateEdit10"))->setText(QStringLiteral("1.2.26"));
        return true;
    };
    auto w = window();
    w->findChild<QAction*>(QStringLiteral("HromadnZmnyvdokladech1"))->trigger();
    EXPECT_EQ(header("DATUM_DPH"), u"1.2.2026");
    EXPECT_EQ(header("ROK"), u"2026");
    EXPECT_EQ(scalar(QStringLiteral("select DATUM from POHYB")).toString(), u"1.2.2026");
    EXPECT_EQ(scalar(QStringLiteral("select ID_FIRMA from POHYB")).toString(), u"P7");
}

// bulkChange works on both documents as one change: the second fails on rates, so neither document
// keeps the transport text or the tax date.
TEST_F(BulkDocumentChangesTest, TaxDateFailingOnTheSecondDocumentChangesNothing) {
    // The second document has no rate set of its own and no rates are known for the date.
    addDocument(QStringLiteral("VFA"), QStringLiteral("00002"), QStringLiteral(", FIRMA_ID"),
                QStringLiteral(", 'P8'"));
    addLine(QStringLiteral("VFA"), QStringLiteral("00002"), 1, QStringLiteral("1"),
            QStringLiteral("100"), QStringLiteral("121"), QStringLiteral("21"));
    tx->commitRetaining();
    BulkDocumentChanges::Changes changes;
    changes.duzp = QDate(2000, 1, 1);
    changes.texts.push_back({QStringLiteral("DOPRAVA"), QStringLiteral("Kurýr")});
    DocumentListFunctions functions(
        {&firm(), &dialogs, &rates, centre(), QStringLiteral("0"), 2026, QDate(2026, 3, 5), 14, {}, {}, {},
         {}, {}});
    // The call returns false and shows the missing-rate message as the last dialog text.
    EXPECT_FALSE(functions.bulkChange({{centre(), QStringLiteral("VFA"), QStringLiteral("00001")},
                                       {centre(), QStringLiteral("VFA"), QStringLiteral("00002")}},
                                      changes));
    EXPECT_EQ(dialogs.texts().last(), Tobj_dph::MissingRate::text());
    // Commits so the counts see the state left after the failed call.
    tx->commitRetaining();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DOKLADY where DATUM_DPH = '2026-03-05' "
                                    "and DOPRAVA is distinct from 'Kurýr'"))
                  .toInt(),
              2);
    // Both lines still have no DATUM, so the first document's lines were not changed either.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from POHYB where DATUM is null")).toInt(), 2);
}

}  // namespace
