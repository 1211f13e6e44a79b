/*
 * Exercises BatchMove, which copies rows chosen by a select from a source firm database into the
 * target database it was built on. It reaches the source through connection parameters and matches
 * rows on semicolon-separated key fields, with a mode deciding what happens to keys the target
 * already has. Each test calls begin() to start a run and then one or more Prenos2 calls, whose
 * Result counts added, replaced, skipped and refused rows. complete(), memo() and finalMessage()
 * then report on the run as a whole. The fixture helpers seed and read the ADRESAR, DOKLADY and
 * POHYB rows of centre TST in either database through short transactions of their own.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/transfer/BatchMove.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabases.h"

namespace {

// Two real firm databases: last year's office (source) and this one (target).
class BatchMoveTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so both folders exist before firm() is taken from
    // them and before move is built on target.
    TestDatabases sourceFolder, targetFolder;
    db::Database& source = sourceFolder.firm();
    db::Database& target = targetFolder.firm();
    // One BatchMove serves each whole test; begin() starts a fresh run, as the abort test shows
    // when finalMessage returns to doneText after it.
    BatchMove move{target};

    // Prenos2 is given these parameters, not the source Database object, so it opens the source
    // through its own connection.
    db::ConnectParams sourceParams() const { return sourceFolder.firmParams(); }

    // ID -> NAZEV of the test centre's partners.
    std::map<QString, QString> partners(db::Database& database) {
        // A read-only report transaction; keying the map by trimmed ID makes comparisons ignore
        // column padding and keeps them in ID order.
        db::Transaction read(database, db::TxKind::Report);
        db::Query q(database, read);
        q.setSql("SELECT ID, NAZEV FROM ADRESAR WHERE STRED = 'TST' ORDER BY ID");
        q.execute();
        std::map<QString, QString> rows;
        while (q.next()) rows[q.value(0).trimmed()] = q.value(1).trimmed();
        return rows;
    }
    static void addPartner(db::Database& database, const QString& id, const QString& name) {
        // Each partner is committed in its own unit of work, so it is in place before any copy or
        // read that follows.
        db::UnitOfWork work(database);
        db::Query q(database, work.tx());
        q.setSql("INSERT INTO ADRESAR (ID, STRED, NAZEV) VALUES (:ID, 'TST', :NAZEV)");
        q.setParams({{"ID", id}, {"NAZEV", name}});
        q.execute();
        work.commit();
    }
    // Document 00001 of kind VFA in centre TST with `lines` lines named `text`.
    static void addDocument(db::Database& database, const QString& name, int lines,
                            const QString& text) {
        db::UnitOfWork work(database);
        db::Query q(database, work.tx());
        // The header and its lines share the key triple TST, VFA, 00001, which is what
        // documentDetail and documentKeys match on.
        q.setSql("INSERT INTO DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, NAZEV) "
                 "VALUES ('TST', 'VFA', '00001', 2026, :NAZEV)");
        q.setParam("NAZEV", name);
        q.execute();
        db::Query line(database, work.tx());
        line.setSql("INSERT INTO POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, TEXT) "
                    "VALUES ('TST', 'VFA', '00001', :PORADI, :TEXT)");
        // PORADI runs from 1 to lines, so a three-line document gets PORADI 1, 2 and 3, all
        // carrying the same text.
        for (int i = 1; i <= lines; ++i) {
            line.setParams({{"PORADI", i}, {"TEXT", text}});
            line.execute();
        }
        work.commit();
    }
    QString documentName() {
        db::Transaction read(target, db::TxKind::Report);
        db::Query q(target, read);
        q.setSql("SELECT NAZEV FROM DOKLADY WHERE STRED = 'TST'");
        q.execute();
        // Returns an empty QString when the target holds no TST document.
        return q.next() ? q.value(0).trimmed() : QString();
    }
    QStringList lineTexts() {
        db::Transaction read(target, db::TxKind::Report);
        db::Query q(target, read);
        // Sorting by PORADI lets expected lists be compared in line order.
        q.setSql("SELECT TEXT FROM POHYB WHERE STRED = 'TST' ORDER BY PORADI");
        q.execute();
        QStringList texts;
        while (q.next()) texts << q.value(0).trimmed();
        return texts;
    }

    // SELECT * so that every ADRESAR column is copied; the STRED filter limits the copy to the
    // test centre.
    static constexpr const char* partnersSql =
        "SELECT * FROM ADRESAR WHERE STRED = 'TST' ORDER BY ID";
    // Given as the detail statement for document headers: the replace test expects the replaced
    // header's old POHYB lines gone, and the refusal test expects them kept when the header is
    // refused.
    static constexpr const char* documentDetail =
        "Delete  from POHYB Where (DOKLAD_TYP= :DOKLAD_TYP) and (STRED = :STRED) and "
        "(CISLO_DOKLADU = :CISLO_DOKLADU)";
    // Key fields are separated by semicolons; line rows add PORADI to this triple.
    static constexpr const char* documentKeys = "STRED;DOKLAD_TYP;CISLO_DOKLADU";
};

// Source holds four partners (one key with an apostrophe), the target two of them with old
// names and one of its own.
TEST_F(BatchMoveTest, ModesDecideSkipReplaceAndAppend) {
    // One entry per mode: the expected counts, the target's expected contents afterwards and
    // whether the run stays complete.
    struct Case {
        int mode;
        int added, replaced, skipped, refused;
        std::map<QString, QString> expected;
        bool complete;
    };
    // The target keeps its own names for P1 and P'2 and gains P3 and P4; mode 0 skips the existing
    // keys, while mode 4 refuses them.
    const std::map<QString, QString> kept{{"P'2", "old"}, {"P1", "old"}, {"P3", "new"},
                                          {"P4", "new"}, {"P9", "own"}};
    // Existing keys take the source names, and P9, which the source lacks, remains.
    const std::map<QString, QString> replaced{{"P'2", "new"}, {"P1", "new"}, {"P3", "new"},
                                              {"P4", "new"}, {"P9", "own"}};
    // Mode 3 runs the before-delete first, so P9 vanishes and all four source rows arrive as
    // additions.
    const std::map<QString, QString> emptied{{"P'2", "new"}, {"P1", "new"}, {"P3", "new"},
                                             {"P4", "new"}};
    // In every case the counts add up to the four source rows; for example mode 0 gives 2 added
    // (P3, P4) plus 2 skipped (P1, P'2).
    const Case cases[] = {
        {0, 2, 0, 2, 0, kept, true},
        {1, 2, 2, 0, 0, replaced, true},
        {2, 2, 2, 0, 0, replaced, true},
        {3, 4, 0, 0, 0, emptied, true},
        {4, 2, 0, 0, 2, kept, false},  // appended rows hit the key: refused, listed
    };
    // The source rows are written once; only the target is reset for each case.
    for (const char* id : {"P1", "P'2", "P3", "P4"}) addPartner(source, id, "new");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Restores the same three target partners before each mode, so no case sees another's
        // results.
        TestDatabases::exec(target, {"DELETE FROM ADRESAR WHERE STRED = 'TST'"});
        addPartner(target, "P1", "old");
        addPartner(target, "P'2", "old");
        addPartner(target, "P9", "own");
        QStringList states;
        // Collects the state lines, which start with NE or ANO and list the key as field=value
        // pairs, each followed by a space.
        move.setStateListener([&](const QString& s, int) { states << s; });
        // begin() for each case, so that complete() and finalMessage() reflect only this mode's
        // run.
        move.begin();
        // There is no detail statement here; the before-delete is passed in every case, but only
        // mode 3's expected contents show it ran.
        const auto r = move.Prenos2(sourceParams(), partnersSql, {}, "ID;STRED",
                                    "DELETE FROM ADRESAR WHERE STRED = 'TST'", c.mode, "ADRESAR");
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.added, c.added);
        EXPECT_EQ(r.replaced, c.replaced);
        EXPECT_EQ(r.skipped, c.skipped);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(partners(target), c.expected);
        // Only mode 4, which has refused rows, leaves the run incomplete.
        EXPECT_EQ(move.complete(), c.complete);
        EXPECT_EQ(move.finalMessage(),
                  c.complete ? BatchMove::doneText() : BatchMove::incompleteText());
        if (c.mode == 0) {
            EXPECT_TRUE(states.contains("NE  ID=P1 STRED=TST "));
        }
        if (c.mode == 1) {
            // The apostrophe in P'2 must survive into the state text and the stored key unchanged.
            EXPECT_TRUE(states.contains("ANO ID=P'2 STRED=TST "));
        }
    }
}

TEST_F(BatchMoveTest, ReplacedDocumentLosesOldLinesBeforeNewLinesArrive) {
    addDocument(source, "new", 1, "new line");
    addDocument(target, "old", 3, "old line");
    move.begin();
    // Mode 2 on the header replaces the target's TST/VFA/00001 document, and documentDetail
    // removes its three old lines before any line is copied.
    const auto header =
        move.Prenos2(sourceParams(), "SELECT * FROM DOKLADY WHERE STRED = 'TST'", documentDetail,
                     documentKeys, {}, 2, "DOKLADY");
    EXPECT_EQ(header.replaced, 1);
    EXPECT_EQ(documentName(), "new");
    // No lines exist between the two calls: the old ones are gone and the new one arrives only
    // with the second copy.
    EXPECT_TRUE(lineTexts().isEmpty());
    // Line rows are keyed by the document triple plus PORADI; with none left in the target, the
    // single source line counts as added.
    const auto lines = move.Prenos2(sourceParams(), "SELECT * FROM POHYB WHERE STRED = 'TST'", {},
                                    "STRED;DOKLAD_TYP;CISLO_DOKLADU;PORADI", {}, 2, "POHYB");
    EXPECT_EQ(lines.added, 1);
    EXPECT_EQ(lineTexts(), QStringList{"new line"});
    // Two Prenos2 calls in one run, with nothing refused, leave the run done.
    EXPECT_EQ(move.finalMessage(), BatchMove::doneText());
}

// Modes 1 and 2 used to delete and commit before the copy: a refused row lost the old one.
TEST_F(BatchMoveTest, RefusedRowKeepsTheTargetsRowAndLines) {
    addDocument(source, "ZAKAZ", 1, "new line");
    addDocument(target, "old", 3, "old line");
    // The check constraint makes the target refuse the source header named ZAKAZ, so every mode
    // meets one refused row.
    TestDatabases::exec(target, {"ALTER TABLE DOKLADY ADD CONSTRAINT CHK_BATCHMOVE_TEST "
                                 "CHECK (NAZEV IS DISTINCT FROM 'ZAKAZ')"});
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        move.begin();
        const auto r = move.Prenos2(sourceParams(), "SELECT * FROM DOKLADY WHERE STRED = 'TST'",
                                    documentDetail, documentKeys, "DELETE FROM POHYB WHERE 1 = 0",
                                    mode, "DOKLADY");
        // A refused row does not fail the call: ok stays true, refused counts the row and memo
        // carries the message.
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.refused, 1);
        // The old header and all three of its lines survive in modes 1, 2 and 3 alike.
        EXPECT_EQ(documentName(), "old");
        EXPECT_EQ(lineTexts(), QStringList({"old line", "old line", "old line"}));
        EXPECT_TRUE(move.memo().contains(
            "Tento záznam se nepodařilo zazálohovat díky indexovým nesrovnalostem"));
        EXPECT_EQ(move.finalMessage(), BatchMove::incompleteText());
    }
}

TEST_F(BatchMoveTest, AbortStopsEveryImportAndTakesTheTableBack) {
    for (const char* id : {"P1", "P2", "P3"}) addPartner(source, id, "new");
    addPartner(target, "P9", "own");
    move.begin();
    // Calling abortAll() on the very first state report stops the copy partway through the table.
    move.setStateListener([&](const QString&, int) { move.abortAll(); });
    const auto first = move.Prenos2(sourceParams(), partnersSql, {}, "ID;STRED",
                                    "DELETE FROM ADRESAR WHERE STRED = 'TST'", 3, "ADRESAR");
    EXPECT_TRUE(first.aborted);
    // An aborted call is never reported as ok.
    EXPECT_FALSE(first.ok);
    const std::map<QString, QString> before{{"P9", "own"}};
    EXPECT_EQ(partners(target), before);  // the "before" delete is taken back too
    move.setStateListener({});
    // After abortAll, this later call in the same run is aborted too and copies nothing, even in
    // mode 4 with no before-delete.
    const auto second =
        move.Prenos2(sourceParams(), partnersSql, {}, "ID;STRED", {}, 4, "ADRESAR");
    EXPECT_TRUE(second.aborted);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(partners(target), before);
    // The memo records the incomplete text once the run has been aborted.
    EXPECT_TRUE(move.memo().contains(BatchMove::incompleteText()));
    EXPECT_EQ(move.finalMessage(), BatchMove::incompleteText());
    move.begin();  // a new run starts clean
    EXPECT_EQ(move.finalMessage(), BatchMove::doneText());
}

TEST_F(BatchMoveTest, WrongArgumentsCopyNothing) {
    addPartner(source, "P1", "new");
    // These are the same parameters pointed at a database file that does not exist, to produce the
    // connection error.
    db::ConnectParams missing = sourceParams();
    missing.path = sourceFolder.dataDir() + "/NONE-2025.gdb";
    struct Case {
        db::ConnectParams from;
        QString keys, before, table;
        int mode;
        QString error;
    };
    // Each case breaks one argument: no key fields, mode 3 with no before-delete, a missing source
    // file, a table name with extra SQL attached, and a key field the table lacks.
    const Case cases[] = {
        {sourceParams(), "", "", "ADRESAR", 2,
         "Nebyl zadán parametr KEYFIELDS a nejsou ani definovány primární indexy Query1 - konec"},
        {sourceParams(), "ID;STRED", "", "ADRESAR", 3,
         "TTestBatchMove.Prenos2: Nelze vymazat zdrojovou tabulku, jelikož nejsou známy "
         "parametry (SQL_BEFORE)"},
        {missing, "ID;STRED", "", "ADRESAR", 2,
         "Nepodařilo se připojit databázi... IBDATABASE1 " + missing.path},
        {sourceParams(), "ID;STRED", "", "ADRESAR; DROP TABLE X", 2,
         "Tabulka ADRESAR; DROP TABLE X v cílové databázi neexistuje"},
        {sourceParams(), "ID;NOPE", "", "ADRESAR", 2, "Tabulka ADRESAR nemá klíčové pole NOPE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        move.begin();
        const auto r = move.Prenos2(c.from, partnersSql, {}, c.keys, c.before, c.mode, c.table);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        // A failed call copies nothing, so the target stays without TST partners.
        EXPECT_TRUE(partners(target).empty());
        // Any failed call marks the run incomplete.
        EXPECT_EQ(move.finalMessage(), BatchMove::incompleteText());
    }
}

}  // namespace

namespace {

// Columns are compared before rows move: a narrower target column refuses the whole table,
// naming it, rather than cutting texts or rounding amounts.
TEST_F(BatchMoveTest, NarrowerTargetColumnRefusesTheTable) {
    // Column type in the source, column type in the target, and whether the table must be refused.
    struct Case {
        const char *sourceType, *targetType;
        bool refused;
    };
    // Refusal comes from fewer characters, fewer decimals or fewer integer digits: NUMERIC(18,2)
    // to NUMERIC(9,2) drops from 16 integer digits to 7, even though 12.5 would fit.
    const Case cases[] = {
        {"VARCHAR(20)", "VARCHAR(10)", true},
        {"VARCHAR(10)", "VARCHAR(20)", false},
        {"NUMERIC(18,4)", "NUMERIC(18,2)", true},   // 12.5 kept, 7.2525 would be rounded
        {"NUMERIC(18,2)", "NUMERIC(9,2)", true},
        {"NUMERIC(9,2)", "NUMERIC(18,4)", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sourceType) + " -> " + c.targetType);
        // Each case needs its own table name, BM_SHAPE1 to BM_SHAPE5, because every case creates
        // its table in both databases.
        const QString table = QStringLiteral("BM_SHAPE%1").arg(++n);
        const QString create = "CREATE TABLE " + table + " (ID INTEGER NOT NULL PRIMARY KEY, V %1)";
        TestDatabases::exec(source, {create.arg(c.sourceType),
                                     "INSERT INTO " + table + " VALUES (1, 12.5)"});
        TestDatabases::exec(target, {create.arg(c.targetType)});
        move.begin();
        // Mode 2 keyed on ID; a refused table copies no row at all, so added stays 0.
        const auto r = move.Prenos2(sourceParams(), "SELECT * FROM " + table, {}, "ID", {}, 2, table);
        EXPECT_EQ(r.ok, !c.refused);
        EXPECT_EQ(r.added, c.refused ? 0 : 1);
        if (c.refused) {
            EXPECT_EQ(r.error, table + ": pole V je v cílové databázi užší než ve zdroji, "
                                       "nic se nekopíruje");
        }
    }
}

}  // namespace
