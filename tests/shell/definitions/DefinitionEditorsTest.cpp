/*
 * Tests the editors of filter and report definitions, TDP_filtry2 and TDP_sestavy2 with their
 * record dialogs, on the system database of ListWindowFixture. SetUp empties FILTRY and SESTAVY
 * and adds one author report with AIC 1. The list's buttons block while their record dialog is
 * open, so each test queues its dialog steps with a zero-delay timer before pressing the button,
 * and the steps run inside that dialog. one() commits the fixture's transaction retaining, then
 * reads in a new transaction, so it sees what the editors wrote.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/reports/AuthorDefinitions.h"
#include "core/startup/ProgramState.h"
#include "core/dbhelpers/TSyI.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListWindowFixture.h"
#include "shell/definitions/ui/TDP_filtry2.h"
#include "shell/definitions/ui/TDP_sestavy2.h"
#include "shell/definitions/ui/TZaznam_filtry.h"
#include "shell/definitions/ui/TZaznam_sestavy.h"
#include "support/RecordingDialogService.h"

namespace {

class DefinitionEditorsTest : public ListWindowFixture {
protected:
    void SetUp() override {
        TestDatabases::exec(
            system(),
            {"delete from FILTRY", "delete from SESTAVY",
             "insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, NAZEV_PTS, SQL1, SESTAVA, AKTIVNI, "
             "AUTORSKA, AUTOR_ID, PORADI) "
             "values (1, 'ADR', 'Tisk seznamu', 'SEZNAM', '', 'T', 'T', 'T', 'ADR001', 1)"});
        // The rows are inserted before the fixture's own SetUp runs.
        ListWindowFixture::SetUp();
    }
    static void show(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QString one(const QString& sql) {
        // commitRetaining makes the fixture transaction's writes visible to the new transaction
        // below.
        tx_->commitRetaining();
        db::Transaction tx(system(), db::TxKind::Report);
        tx.start();
        db::Query q(system(), tx);
        q.setSql(sql);
        q.execute();
        return q.next() ? q.value(0).trimmed() : QStringLiteral("<none>");
    }
};

TEST_F(DefinitionEditorsTest, OnlyTheSupervisorSavesFilters) {
    // env(false) gives a user without supervisor rights: bt_dalsiClick warns and opens no record.
    TDP_filtry2 user(env(false), catalogue_.Datapohled("FILTRY"));
    show(user);
    user.bt_dalsiClick();
    EXPECT_EQ(dialogs_.shown().last().type, DialogType::Warning);
    EXPECT_FALSE(user.record()->isVisible());

    TDP_filtry2 w(env(true), catalogue_.Datapohled("FILTRY"));
    show(w);
    // Queued before bt_dalsiClick and run inside the record dialog it opens; bt_okClick saves and
    // closes it.
    QTimer::singleShot(0, w.record(), [&] {
        TZaznam_filtry& r = *w.record();
        r.Cislo->setText("7");
        r.IdDatabaze->setText("ADR");
        r.Nazev->setText(u"Jen Praha"_qs);
        r.SqlDotaz->setPlainText("select * from ADRESAR where MESTO = 'Praha'");
        r.Aktivni->setChecked(true);
        r.bt_okClick();
    });
    w.bt_dalsiClick();
    // The saved filter is active, bound to ADR, and has INTERNI F.
    EXPECT_EQ(one("select NAZEV || '|' || AKTIVNI || '|' || ID_DATABAZE || '|' || INTERNI from "
                  "FILTRY where CISLO = 7"),
              u"Jen Praha|T|ADR|F"_qs);
    EXPECT_EQ(w.logic().model().rowCount(), 1);
}

TEST_F(DefinitionEditorsTest, AuthorDefinitionsKeepAllButOrderAndActiveAndCopiesAreOwn) {
    TDP_sestavy2 w(env(true), catalogue_.Datapohled("SEST"));
    show(w);
    // Row 0 is the author report inserted in SetUp.
    w.setCurrentRow(0);
    QTimer::singleShot(0, w.record(), [&] {
        TZaznam_sestavy& r = *w.record();
        EXPECT_TRUE(r.Nazev->isReadOnly());
        EXPECT_TRUE(r.Sql1->isReadOnly());
        EXPECT_FALSE(r.Poradi->isReadOnly());
        EXPECT_TRUE(r.Aktivni->isEnabled());
        r.Poradi->setText("5");
        r.bt_okClick();
    });
    w.bt_opravaClick();
    // The edit still warns that author definitions cannot be changed, but the new order 5 is
    // saved.
    EXPECT_TRUE(dialogs_.texts().contains(u"Toto je autorská definice - nelze ji opravovat !"_qs));
    EXPECT_EQ(one("select cast(PORADI as integer) from SESTAVY where AIC = 1"), "5");

    // A copy: the next AIC, the user's own and fully editable.
    dialogs_.answer(DialogButton::Yes);
    w.BT_kopieClick();
    // A null AUTOR_ID reads as -, so the copy carries no author marks.
    EXPECT_EQ(one("select AUTORSKA || '|' || coalesce(AUTOR_ID, '-') from SESTAVY where AIC = 2"),
              "F|-");
    // New after the author's row: every field writable again.
    QTimer::singleShot(0, w.record(), [&] {
        EXPECT_FALSE(w.record()->Nazev->isReadOnly());
        w.record()->bt_zrusitClick();
    });
    w.bt_dalsiClick();
}

// "Pořadí" is a number read as typed elsewhere: a decimal comma is a fraction and an empty
// field no order at all, in filters and report definitions alike.
TEST_F(DefinitionEditorsTest, OrderTakesADecimalCommaAndEmptyIsNone) {
    TDP_filtry2 filters(env(true), catalogue_.Datapohled("FILTRY"));
    show(filters);
    const struct {
        const char* cislo;
        const char* poradi;
        const char* stored;
    } cases[] = {{"8", "2,5", "2,5"}, {"9", "", ""}, {"10", " 1 000,25 ", "1000,25"}};
    for (const auto& c : cases) {
        QTimer::singleShot(0, filters.record(), [&] {
            TZaznam_filtry& r = *filters.record();
            r.Cislo->setText(c.cislo);
            r.Poradi->setText(c.poradi);
            r.IdDatabaze->setText("ADR");
            r.Nazev->setText("Filtr");
            r.bt_okClick();
            // If OK left the dialog open, it is cancelled so that bt_dalsiClick returns and the
            // loop goes on.
            if (r.isVisible()) r.bt_zrusitClick();
        });
        filters.bt_dalsiClick();
        EXPECT_EQ(one(QStringLiteral("select PORADI from FILTRY where CISLO = ") + c.cislo),
                  c.stored)
            << c.poradi;
    }

    TDP_sestavy2 reports(env(true), catalogue_.Datapohled("SEST"));
    show(reports);
    reports.setCurrentRow(0);
    QTimer::singleShot(0, reports.record(), [&] {
        reports.record()->Poradi->setText("1,5");
        reports.record()->bt_okClick();
    });
    reports.bt_opravaClick();
    EXPECT_EQ(one("select PORADI from SESTAVY where AIC = 1"), "1,5");
}

// The author's installation ([Obecne] Autor=1) numbers every definition as the author's and
// exports the author definitions; elsewhere the first refuses and the second does nothing.
// OK after an edit writes the list's statement to DUMP/sql.txt.
TEST_F(DefinitionEditorsTest, AuthorFunctionsOnlyInTheAuthorsInstallation) {
    TestDatabases::exec(
        system(),
        {"insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, NAZEV_PTS, SQL1, SESTAVA, AKTIVNI, "
         "AUTORSKA, PORADI) values (2, 'ADR', 'Můj', 'MUJ', '', 'F', 'F', 'F', 2)",
         "insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, NAZEV_PTS, SQL1, SESTAVA, AKTIVNI, "
         "AUTORSKA, PORADI) values (3, 'DOKLADY', 'Doklady', 'DOK', '', 'T', 'T', 'F', 1)"});
    QTemporaryDir base;
    // Puts back the program state and clears Autor when the test ends, even when an assertion ends
    // it early.
    struct Restore {
        takt_program state = Akt_program;
        ~Restore() {
            Akt_program = state;
            Autor = false;
        }
    } restore;
    // The base folder and its DUMP folder are temporary, so the export and the statement dump land
    // where the test can read them.
    Akt_program.basedir = base.path() + u'/';
    Akt_program.dumpdir = base.filePath("DUMP");
    QDir().mkpath(Akt_program.dumpdir);
    const QString csv = base.filePath("Importy dat/sest.csv");

    Autor = false;
    {
        TDP_sestavy2 w(env(true), catalogue_.Datapohled("SEST"));
        show(w);
        // The action is disabled, and calling its handler directly still only shows the refusal.
        EXPECT_FALSE(w.findChild<QAction*>("VytvoitAUTORID1")->isEnabled());
        w.VytvoitAUTORID1Click();
        EXPECT_EQ(dialogs_.texts().last(),
                  u"Na tomto PC nelze danou funkci zvolit. Navíc je určena POUZE pro autora !"_qs);
        // Outside the author's installation the export writes no file and leaves AUTORSKA
        // unchanged.
        w.N3Click();
        EXPECT_FALSE(QFile::exists(csv));
        EXPECT_EQ(one("select AUTORSKA from SESTAVY where AIC = 2"), "F");
    }

    Autor = true;
    TDP_sestavy2 a(env(true), catalogue_.Datapohled("SEST"));
    show(a);
    EXPECT_TRUE(a.findChild<QAction*>("N3")->isEnabled());
    a.VytvoitAUTORID1Click();
    // Each definition gets the first three letters of ID_DATABAZE and a three-digit count, and is
    // marked author and active: AIC 2 becomes ADR002 and AIC 3 becomes DOK001.
    EXPECT_EQ(one("select list(AUTOR_ID || AUTORSKA || AKTIVNI, ',') from (select AUTOR_ID, "
                  "AUTORSKA, AKTIVNI from SESTAVY order by AIC)"),
              "ADR001TT,ADR002TT,DOK001TT");
    // A user's own definition made after the numbering is neither exported nor listed by the
    // export, which shows the author definitions it writes.
    TestDatabases::exec(system(), {"insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, NAZEV_PTS, SQL1, "
                                   "SESTAVA, AKTIVNI, AUTORSKA, PORADI) values (4, 'ADR', "
                                   "'Vlastní', 'VL', '', 'T', 'T', 'F', 3)"});
    EXPECT_EQ(one("select count(*) from SESTAVY"), "4");
    // Reloaded so the list holds all 4 definitions before the export.
    a.Nacti_data();
    ASSERT_EQ(a.logic().model().rowCount(), 4);
    a.N3Click();
    EXPECT_EQ(dialogs_.texts().last(), u"Vyexportováno do [EXE]\\Importy dat\\sest.csv"_qs);
    // After the export the list holds only the 3 author definitions, so AIC 4 is gone from it.
    ASSERT_EQ(a.logic().model().rowCount(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(a.logic().model().value(r, "AUTORSKA").trimmed(), "T");
    QString error;
    const auto exported = AuthorDefinitions::readCsv(csv, error);
    ASSERT_TRUE(exported) << error.toStdString();
    ASSERT_EQ(exported->size(), 3);
    EXPECT_EQ(exported->at(1).nazev, u"Můj"_qs);
    EXPECT_EQ(exported->at(2).autorId, "DOK001");

    // Even the author changes only the order and AKTIVNI of an author definition; a new one
    // gets the author's marks. OK writes the list's statement.
    const auto marksWritable = [&] {
        return a.record()->Autorska->isEnabled() && !a.record()->AutorId->isReadOnly();
    };
    // Row 1 is the author definition AIC 2, where only the order and AKTIVNI may change.
    a.setCurrentRow(1);
    bool onAuthorRow = true;
    QTimer::singleShot(0, a.record(), [&] {
        onAuthorRow = marksWritable();
        EXPECT_TRUE(a.record()->Nazev->isReadOnly());
        EXPECT_FALSE(a.record()->Poradi->isReadOnly());
        a.record()->bt_okClick();
    });
    a.bt_opravaClick();
    EXPECT_FALSE(onAuthorRow);
    bool onNewRow = false;
    QTimer::singleShot(0, a.record(), [&] {
        onNewRow = marksWritable();
        a.record()->bt_zrusitClick();
    });
    a.bt_dalsiClick();
    EXPECT_TRUE(onNewRow);
    // The earlier OK wrote the list's statement, which names SESTAVY, into DUMP/sql.txt.
    QFile dump(base.filePath("DUMP/sql.txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(dump.readAll()).contains("sestavy", Qt::CaseInsensitive));
}

}  // namespace
