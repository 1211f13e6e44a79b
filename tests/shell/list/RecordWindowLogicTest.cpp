/*
 * Tests RecordWindowLogic against a temporary database and an ini file. SetUp builds table R with
 * one seeded row and a trigger that adds one to WRITES.N on every insert or update of R, so
 * writes() can count how often a save reached the table. The save tests drive a db::Dataset
 * through save() and finish() and read the texts collected by RecordingDialogService. The profile
 * test writes a firm ini section and checks that profileProps and parseProp turn its entries into
 * object, property and value triples.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/files/IniFile.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "shell/list/RecordWindowLogic.h"
#include "support/RecordingDialogService.h"
#include "support/TempDb.h"

namespace {

class RecordWindowLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trigger is created before the seeded row, so N is already 1 when SetUp ends; tests
        // therefore compare with a count taken before the save, not with zero.
        t.exec(
            {"create table R (ID varchar(8) not null primary key, CISLO varchar(8) not null, "
             "NAZEV varchar(20))",
             "create table WRITES (N integer)", "insert into WRITES values (0)",
             "create trigger R_W for R after insert or update as begin "
             "update WRITES set N = N + 1; end",
             "insert into R values ('A', '1', 'first')"});
    }
    // Reads the counter through its own transaction and query; WRITES holds exactly one row, so
    // next() is called once without checking its result.
    int writes() {
        db::Transaction tx(t.db);
        db::Query q(t.db, tx);
        q.setSql(QStringLiteral("select N from WRITES"));
        q.execute();
        q.next();
        return int(q.value(0).toInt());
    }
    TempDb t;
    RecordingDialogService dialogs;
};

TEST_F(RecordWindowLogicTest, EverySaveErrorIsExplainedAndTheRowStaysInEdit) {
    db::Transaction tx(t.db);
    db::Dataset ds(t.db, tx);
    ds.setUpdateSql(db::UpdateSql::forTable(t.db, QStringLiteral("R"), {QStringLiteral("ID")}));
    ds.setSelectSql(QStringLiteral("select * from R"));
    ds.open();
    const struct {
        const char* id;
        const char* cislo;
        const char* message;
    } cases[] = {
        {"A", "2", "Pole pro KEY(ID) je již použito - prosím opravte"},
        {nullptr, "2", "Pole \"ID\" nesmí být prázdné"},
        {"B", nullptr, "Pole \"Číslo\" nesmí být prázdné"},
    };
    // The three cases are a duplicate of the seeded key 'A', a NULL ID and a NULL CISLO, and each
    // must be refused with exactly one Czech message.
    for (const auto& c : cases) {
        dialogs.clear();
        ds.append();
        // A null pointer in the case becomes an empty db::Value, which is a NULL that the not null
        // column refuses.
        ds.setField(QStringLiteral("ID"), c.id ? db::Value(c.id) : db::Value());
        ds.setField(QStringLiteral("CISLO"), c.cislo ? db::Value(c.cislo) : db::Value());
        ds.setField(QStringLiteral("NAZEV"), db::Value("typed"));
        EXPECT_FALSE(RecordWindowLogic::save(ds, dialogs));
        ASSERT_EQ(dialogs.shown().size(), 1);
        // Said in Czech alone: the database's own text means nothing to the user here.
        EXPECT_EQ(dialogs.texts().front(), QString::fromUtf8(c.message));
        // The refused row stays in Insert with the typed NAZEV kept, so the user can correct it
        // instead of typing it again.
        EXPECT_EQ(ds.state(), db::DatasetState::Insert);
        EXPECT_EQ(ds.field(QStringLiteral("NAZEV")).toString(), QStringLiteral("typed"));
        // finish() on the refused row returns the dataset to Browse, which lets the next case
        // append a fresh row.
        RecordWindowLogic::finish(ds);  // Esc
        EXPECT_EQ(ds.state(), db::DatasetState::Browse);
    }
}

TEST_F(RecordWindowLogicTest, ASuccessfulSaveWritesTheRowOnce) {
    db::Transaction tx(t.db);
    db::Dataset ds(t.db, tx);
    ds.setUpdateSql(db::UpdateSql::forTable(t.db, QStringLiteral("R"), {QStringLiteral("ID")}));
    ds.setSelectSql(QStringLiteral("select * from R"));
    ds.open();
    ds.edit();
    ds.setField(QStringLiteral("NAZEV"), db::Value("changed"));
    // The count is taken after the edit but before the save, and the single update fires the
    // trigger once, so the expected count is before + 1.
    const int before = writes();
    EXPECT_TRUE(RecordWindowLogic::save(ds, dialogs));
    RecordWindowLogic::finish(ds);
    // Committed before counting, so writes() reads the saved update from its own transaction.
    tx.commit();
    EXPECT_EQ(writes(), before + 1);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(RecordWindowProfileTest, FirmProfileEntries) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_firma_DEMO.ini"));
    {
        IniFile ini(path);
        ini.writeInteger(QStringLiteral("Zaznam_adresar"), QStringLiteral("Počet"), 3);
        ini.writeString(QStringLiteral("Zaznam_adresar"), QStringLiteral("Prop1"),
                        QStringLiteral("Label5 caption \"Kód zákazníka\""));
        ini.writeString(QStringLiteral("Zaznam_adresar"), QStringLiteral("Prop2"), QString());
        ini.writeString(QStringLiteral("Zaznam_adresar"), QStringLiteral("Prop3"),
                        QStringLiteral("Label7 visible 0"));
        ini.save();
    }
    IniFile ini(path);
    const QList<RecordWindowLogic::ProfileProp> props =
        RecordWindowLogic::profileProps(ini, QStringLiteral("Zaznam_adresar"));
    // Počet says 3, but the empty Prop2 yields nothing, so 2 props remain; Prop1's quoted value
    // comes back without its quotes.
    ASSERT_EQ(props.size(), 2);
    EXPECT_EQ(props[0],
              (RecordWindowLogic::ProfileProp{QStringLiteral("Label5"), QStringLiteral("caption"),
                                              QStringLiteral("Kód zákazníka")}));
    EXPECT_EQ(props[1],
              (RecordWindowLogic::ProfileProp{QStringLiteral("Label7"), QStringLiteral("visible"),
                                              QStringLiteral("0")}));
    EXPECT_FALSE(RecordWindowLogic::parseProp(QString()).has_value());
}

}  // namespace
