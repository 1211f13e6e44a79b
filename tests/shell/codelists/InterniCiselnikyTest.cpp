/*
 * Tests the rules for internal code lists and the grid model built on them, run against a test
 * system database. It covers copying a group under a new id, stopping a copy at the first PORADI
 * already taken, and saving grid edits so that another connection sees them. It also covers what
 * happens when an edit is made on a stale grid after another user has changed the same rows. The
 * fixture seeds groups T_A (PORADI 1 to 3) and T_B (PORADI 3 only). It builds the rules on one
 * transaction and a recording dialog service, so the tests can check shown messages as text.
 */
#include <QAbstractItemModelTester>

#include <functional>

#include <gtest/gtest.h>

#include "core/catalogue/EditLock.h"
#include "platform/db/Transaction.h"
#include "shell/codelists/CiselnikRadkyModel.h"
#include "shell/codelists/InterniCiselniky.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

// Formats each row as ID/PORADI/HODNOTA, so one list comparison checks both the order of the rows
// and their contents.
QStringList describe(const QList<InterniCiselniky::Row>& rows) {
    QStringList out;
    for (const auto& r : rows)
        out << QStringLiteral("%1/%2/%3").arg(r.id).arg(r.poradi).arg(r.hodnota);
    return out;
}

class InterniCiselnikyTest : public ::testing::Test {
protected:
    // T_B's only row sits at PORADI 3, so copying T_A onto T_B clashes at its third row. The first
    // T_A row also fills TYP, HODNOTA2 and HODNOTA3, so the tests can check that these are carried
    // over.
    void SetUp() override {
        TestDatabases::exec(
            dbs_.system(),
            {
                QStringLiteral("insert into CISELNIK (ID, PORADI, HODNOTA, TYP, HODNOTA2, "
                               "HODNOTA3) values ('T_A', 1, 'jedna', 'X', 'h2', 'h3')"),
                QStringLiteral(
                    "insert into CISELNIK (ID, PORADI, HODNOTA) values ('T_A', 2, 'dva')"),
                QStringLiteral(
                    "insert into CISELNIK (ID, PORADI, HODNOTA) values ('T_A', 3, 'tři')"),
                QStringLiteral(
                    "insert into CISELNIK (ID, PORADI, HODNOTA) values ('T_B', 3, 'obsazeno')"),
            });
    }
    TestDatabases dbs_;
    // Members are initialised in declaration order, so dbs_ must come before main_ and rules_,
    // which both use dbs_.system().
    db::Transaction main_{dbs_.system()};
    RecordingDialogService dialogs_;
    InterniCiselniky rules_{dbs_.system(), main_, dialogs_};
};

TEST_F(InterniCiselnikyTest, CopyOfKodBankyGivesTheSameRows) {
    EXPECT_EQ(InterniCiselniky::NavrhNovehoId(QStringLiteral("KOD_BANKY")),
              QStringLiteral("KOD_BANKY1"));
    const auto source = rules_.Radky(QStringLiteral("KOD_BANKY"));
    ASSERT_FALSE(source.isEmpty());
    // The return value is the number of rows copied, so it must equal the size of the source
    // group.
    EXPECT_EQ(rules_.KopieSkupiny(QStringLiteral("KOD_BANKY"), QStringLiteral("KOD_BANKY1")),
              source.size());
    auto copy = rules_.Radky(QStringLiteral("KOD_BANKY1"));
    ASSERT_EQ(copy.size(), source.size());
    // The rows are compared by index, so the copy must also keep the source order.
    for (int i = 0; i < copy.size(); ++i) {
        EXPECT_EQ(copy[i].poradi, source[i].poradi);
        EXPECT_EQ(copy[i].hodnota, source[i].hodnota);
        EXPECT_EQ(copy[i].hodnota2, source[i].hodnota2);
        EXPECT_EQ(copy[i].typ, source[i].typ);
    }
    EXPECT_TRUE(rules_.Skupiny().contains(QStringLiteral("KOD_BANKY1")));
    EXPECT_TRUE(dialogs_.texts().isEmpty());
}

TEST_F(InterniCiselnikyTest, CopyOntoAClashingGroupStopsAtTheFirstClash) {
    // 2 counts the rows for PORADI 1 and 2, which are copied before PORADI 3 clashes with T_B's
    // existing row.
    EXPECT_EQ(rules_.KopieSkupiny(QStringLiteral("T_A"), QStringLiteral("T_B")), 2);
    EXPECT_EQ(dialogs_.texts(), QStringList{QStringLiteral("NOT possible...")});
    EXPECT_EQ(describe(rules_.Radky(QStringLiteral("T_B"))),
              (QStringList{QStringLiteral("T_B/1/jedna"), QStringLiteral("T_B/2/dva"),
                           QStringLiteral("T_B/3/obsazeno")}));
    // The copied first row carries TYP and HODNOTA3 as well, not only the columns that describe()
    // shows.
    const auto first = rules_.Radky(QStringLiteral("T_B")).first();
    EXPECT_EQ(first.typ, QStringLiteral("X"));
    EXPECT_EQ(first.hodnota3, QStringLiteral("h3"));
}

TEST_F(InterniCiselnikyTest, GridEditsAreSavedByTheOldKeyAndCommitted) {
    CiselnikRadkyModel model(rules_, dialogs_);
    // Fatal mode aborts the test as soon as the model breaks a model/view consistency rule during
    // the edits below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSkupina(QStringLiteral("T_A"));
    ASSERT_EQ(model.rowCount(), 3);

    // The apostrophe in the value must be stored verbatim, as the final read from the other
    // connection confirms.
    EXPECT_TRUE(model.setData(model.index(1, CiselnikRadkyModel::Hodnota), QStringLiteral("DVA'")));
    // This changes the key of row 1 from PORADI 2 to 20, so the save must find the stored row by
    // its old PORADI.
    EXPECT_TRUE(model.setData(model.index(1, CiselnikRadkyModel::Poradi), 20));
    // Moving row 3 onto PORADI 1 clashes: refused, shown, unchanged.
    EXPECT_FALSE(model.setData(model.index(2, CiselnikRadkyModel::Poradi), 1));
    EXPECT_EQ(dialogs_.shown().size(), 1);
    EXPECT_EQ(model.data(model.index(2, CiselnikRadkyModel::Poradi)).toInt(), 3);

    ASSERT_TRUE(model.appendRow());
    // 21 is one past the 20 set above.
    EXPECT_EQ(model.row(3).poradi, 21);
    // This removes the row with PORADI 1 ('jedna').
    ASSERT_TRUE(model.removeRowAt(0));

    // A new attachment sees it all: every change was committed.
    db::Database other;
    other.connect(dbs_.systemParams());
    // A separate connection with its own transaction only sees the changes if they were committed.
    db::Transaction tx(other, db::TxKind::ReadList);
    InterniCiselniky fresh(other, tx, dialogs_);
    EXPECT_EQ(describe(fresh.Radky(QStringLiteral("T_A"))),
              (QStringList{QStringLiteral("T_A/3/tři"), QStringLiteral("T_A/20/DVA'"),
                           QStringLiteral("T_A/21/")}));
}

TEST_F(InterniCiselnikyTest, AnEditKeepsAnotherUsersChangeOrIsRefusedWithTheReason) {
    // Each case is one race: Anna's action runs first, then Beda edits a cell of a grid loaded
    // before that action.
    struct Case {
        const char* name;
        std::function<void(CiselnikRadkyModel&)> anna;  // done first
        int row, column;                                  // Beda's edit, then
        bool saved;
        QString refusal;
        QString stored;  // the row afterwards: HODNOTA|HODNOTA2, or "-" when gone
    };
    // Builds Anna's action as a lambda that captures row, column and value by value, so it stays
    // valid inside the cases array.
    const auto set = [](int row, int column, const char* value) {
        return [=](CiselnikRadkyModel& m) {
            EXPECT_TRUE(m.setData(m.index(row, column), QString::fromUtf8(value)));
        };
    };
    // The three cases touch different rows (PORADI 1, 2 and 3), so changes left by an earlier case
    // do not affect a later one.
    const Case cases[] = {
        {"another column of the row", set(0, CiselnikRadkyModel::Hodnota, "JEDNA"), 0,
         CiselnikRadkyModel::Hodnota2, true, {}, QStringLiteral("JEDNA|beda")},
        {"the same column", set(1, CiselnikRadkyModel::Hodnota, "DVA"), 1,
         CiselnikRadkyModel::Hodnota, false, EditLock::changedMeanwhileText(),
         QStringLiteral("DVA|")},
        {"the row removed", [](CiselnikRadkyModel& m) { EXPECT_TRUE(m.removeRowAt(2)); }, 2,
         CiselnikRadkyModel::Hodnota, false, EditLock::removedMeanwhileText(),
         QStringLiteral("-")},
    };
    db::Database other;
    other.connect(dbs_.systemParams());
    db::Transaction otherMain(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both grids are loaded at the start of each case, so Beda's grid holds the rows as they
        // were before Anna acts.
        CiselnikRadkyModel anna(rules_, dialogs_);
        anna.setSkupina(QStringLiteral("T_A"));
        RecordingDialogService bedaDialogs;
        InterniCiselniky bedaRules(other, otherMain, bedaDialogs);
        CiselnikRadkyModel beda(bedaRules, bedaDialogs);
        beda.setSkupina(QStringLiteral("T_A"));
        // The row is captured before Anna acts, to check later that a refused edit leaves Beda's
        // grid unchanged.
        const InterniCiselniky::Row before = beda.row(c.row);
        c.anna(anna);
        EXPECT_EQ(beda.setData(beda.index(c.row, c.column), QStringLiteral("beda")), c.saved);
        EXPECT_EQ(bedaDialogs.texts(), c.saved ? QStringList() : QStringList{c.refusal});
        // A refused edit leaves the grid as it was.
        if (!c.saved) EXPECT_EQ(beda.data(beda.index(c.row, c.column)).toString(),
                                c.column == CiselnikRadkyModel::Hodnota ? before.hodnota
                                                                        : before.hodnota2);
        // A new transaction on Beda's connection reads what was actually stored after both edits.
        db::Transaction tx(other, db::TxKind::ReadList);
        InterniCiselniky fresh(other, tx, bedaDialogs);
        QString stored = QStringLiteral("-");
        for (const auto& r : fresh.Radky(QStringLiteral("T_A")))
            if (r.poradi == before.poradi) stored = r.hodnota + u'|' + r.hodnota2;
        EXPECT_EQ(stored, c.stored);
    }
}

}  // namespace
