/*
 * Tests the document-line dialogs in three steps. First come the kind and number checks of the
 * take-over input dialog, then the bulk-change dialog, whose text fields follow their tick boxes.
 * The last test runs a bulk change on the selected lines of a document stored in the database.
 */
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "../DocumentFixture.h"
#include "core/startup/ProgramState.h"
#include "documents/linedialogs/LineBulkChange.h"
#include "documents/linedialogs/ui/TDinputCisloDokladu.h"
#include "documents/linedialogs/ui/Thz_specifikace.h"
#include "documents/lines/ui/TDSpecifikace.h"

namespace {

// The accepted kinds include the lowercase "dl", while empty text and "A;" are refused; the number
// check accepts six characters and refuses five.
TEST(LineDialogRulesTest, KindAndNumberChecksOfTheTakeOver) {
    for (const char* kind : {"VFA", "dl", "VF", "PRV"})
        EXPECT_TRUE(LineBulkChange::kindAccepted(QString::fromLatin1(kind))) << kind;
    for (const char* kind : {"XYZ", "", "A;"})
        EXPECT_FALSE(LineBulkChange::kindAccepted(QString::fromLatin1(kind))) << kind;
    EXPECT_TRUE(LineBulkChange::numberLengthAccepted(QStringLiteral("200001")));
    EXPECT_FALSE(LineBulkChange::numberLengthAccepted(QStringLiteral("12345")));

    // The recording service keeps each shown message, so the two refusals can be compared in the
    // order they were raised.
    RecordingDialogService dialogs;
    TDinputCisloDokladu d(dialogs);
    // The dialog opens prefilled, and an exit handler returns false when its field fails the
    // check.
    EXPECT_EQ(d.kind(), u"VFA");
    EXPECT_EQ(d.number(), u"200001");
    d.Edit1->setText(QStringLiteral("XYZ"));
    EXPECT_FALSE(d.Edit1Exit());
    d.Edit2->setText(QStringLiteral("123"));
    EXPECT_FALSE(d.Edit2Exit());
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Tento typ dokladu není správný"),
                                            QStringLiteral("Délka čísla dokladu není správná")}));
}

// Each text field is enabled only while its tick box is checked. The test relies on the first
// field starting disabled and the second starting enabled.
TEST(LineDialogRulesTest, BulkDialogGivesOnlyTheTickedColumns) {
    Thz_specifikace d;
    EXPECT_FALSE(d.str[0]->isEnabled());
    EXPECT_TRUE(d.str[1]->isEnabled());
    d.Z[0]->setChecked(true);
    EXPECT_TRUE(d.str[0]->isEnabled());
    d.Z[0]->setChecked(false);
    d.Z[1]->setChecked(true);
    d.str[1]->setText(QStringLiteral("ZAK-7"));
    d.str[2]->setText(QStringLiteral("501"));  // not ticked
    // The first box was ticked and then unticked, so mj stays empty; the third field has text but
    // no tick, so ucetNaklady stays empty as well.
    const LineBulkChange c = d.changes();
    EXPECT_FALSE(c.mj);
    EXPECT_EQ(c.zakazka, QStringLiteral("ZAK-7"));
    EXPECT_FALSE(c.ucetNaklady);
}

class LineBulkChangeTest : public DocumentFixture {};

// Three lines carry MJ 'ks' and job 'OLD', and rows 0 and 2 are selected. Only the first and third
// lines should get the new job and the AKTUALIZUJ mark 'T'; MJ stays 'ks' on all three because its
// column is not ticked.
TEST_F(LineBulkChangeTest, OnlyTheJobOfTheSelectedLinesChanges) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("00001"));
    for (int p : {1, 2, 3})
        addLine(QStringLiteral("VFA"), QStringLiteral("00001"), p, QStringLiteral("1"),
                QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("21"),
                QStringLiteral(", MJ, ZAKAZKA"), QStringLiteral(", 'ks', 'OLD'"));
    Akt_program.sklad = QStringLiteral("0");
    TDSpecifikace window(firm(), *tx, {centre(), QStringLiteral("VFA"), QStringLiteral("00001")},
                         true);
    window.AutomatickyNovy = false;
    QItemSelectionModel* selection = window.DBGrid1->selectionModel();
    selection->clearSelection();
    for (int row : {0, 2})
        selection->select(window.DBGrid1->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The hook stands in for running the dialog: it ticks the job column, types the value, and
    // returns true as if the dialog were accepted.
    window.showDialog = [](QDialog& d) {
        auto& hz = static_cast<Thz_specifikace&>(d);
        hz.Z[1]->setChecked(true);
        hz.str[1]->setText(QStringLiteral("NEW"));
        return true;
    };
    window.mnu_hromadne_zmenyClick();
    tx->commit();  // the document's save writes the held change
    // A new transaction is opened after the commit, so the checks below read the committed rows.
    tx->start();
    EXPECT_EQ(scalar(QStringLiteral("select list(ZAKAZKA, ',') from (select ZAKAZKA from POHYB "
                                    "order by PORADI)"))
                  .toString(),
              u"NEW,OLD,NEW");
    // The changed lines are marked for the stock update.
    EXPECT_EQ(scalar(QStringLiteral("select list(coalesce(AKTUALIZUJ, '-'), ',') from (select "
                                    "AKTUALIZUJ from POHYB order by PORADI)"))
                  .toString(),
              u"T,-,T");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from POHYB where MJ = 'ks'")).toInt(), 3);
}

}  // namespace
