/*
 * Tests three things: the code-list object tobj_ciselnik against the shared system database, the
 * ORDER BY builder of SortPreset, and the end of the Tdm_ciselnik data module. Before each
 * CiselnikTest, the rows whose ID starts with T_ are deleted and ciselnik_ is bound to the system
 * database, so rows a test creates never carry over while shared rows such as MJ stay. Writes are
 * checked through RDB$RECORD_VERSION, read in a separate transaction. An unchanged version shows
 * that Nastav wrote nothing.
 */
#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/list/SortPreset.h"
#include "shell/codelists/Tdm_ciselnik.h"
#include "shell/codelists/tobj_ciselnik.h"
#include "support/SharedDatabasesTest.h"

namespace {

class CiselnikTest : public SharedDatabasesTest {
protected:
    void SetUp() override {
        // Only IDs starting with T_ are removed, which leaves the shared groups such as MJ that
        // the reading test relies on.
        TestDatabases::exec(dbs().system(),
                            {QStringLiteral("delete from CISELNIK where ID starting 'T_'")});
        ciselnik_.NastavDatabazi(dbs().system());
    }
    // RDB$RECORD_VERSION: the transaction that wrote the row's current version.
    static std::int64_t version(const QString& id, int poradi) {
        // A new transaction for each call, so a reading taken before a Nastav is not reused for
        // the reading after it.
        db::Transaction tx(dbs().system(), db::TxKind::ReadList);
        db::Query q(dbs().system(), tx);
        q.setSql(QStringLiteral(
            "select RDB$RECORD_VERSION from CISELNIK where ID = :ID and PORADI = :P"));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("P"), poradi);
        q.execute();
        // -1 marks a row that is not there.
        return q.next() ? q.value(0).toInt() : -1;
    }

    tobj_ciselnik ciselnik_;
};

TEST_F(CiselnikTest, ReadsWhatIsStoredAndEmptyForAMissingRow) {
    EXPECT_EQ(ciselnik_.Hodnota(QStringLiteral("MJ"), 2), QStringLiteral("kg"));
    EXPECT_TRUE(ciselnik_.Existuje(QStringLiteral("MJ"), 1));
    // A missing group or a missing order number gives an empty QString and false from Existuje,
    // not an error.
    EXPECT_EQ(ciselnik_.Hodnota(QStringLiteral("T_NONE"), 1), QString());
    EXPECT_FALSE(ciselnik_.Existuje(QStringLiteral("T_NONE"), 1));
    EXPECT_FALSE(ciselnik_.Existuje(QStringLiteral("MJ"), 999));
}

TEST_F(CiselnikTest, NastavAddsChangesAndLeavesEqualValuesUnwritten) {
    const QString g = QStringLiteral("T_TRIDENI");
    // Nastav returns true when it wrote; here the row is new, so it is added. The apostrophe in
    // the name and the semicolon in the value must come back unchanged.
    EXPECT_TRUE(
        ciselnik_.Nastav(g, 1, QStringLiteral("D'Artagnan"), QStringLiteral("Název;NAZEV")));
    EXPECT_EQ(ciselnik_.Hodnota(g, 1), QStringLiteral("Název;NAZEV"));

    const std::int64_t before = version(g, 1);
    // The same name and value again: Nastav returns false and the record version below stays the
    // same, so no update reached the row.
    EXPECT_FALSE(
        ciselnik_.Nastav(g, 1, QStringLiteral("D'Artagnan"), QStringLiteral("Název;NAZEV")));
    EXPECT_EQ(version(g, 1), before);

    // A different name with the same value still counts as a change and gives the row a new record
    // version.
    EXPECT_TRUE(ciselnik_.Nastav(g, 1, QStringLiteral("x"), QStringLiteral("Název;NAZEV")));
    EXPECT_NE(version(g, 1), before);

    // Committed at once: another object sees it.
    tobj_ciselnik other;
    other.NastavDatabazi(dbs().system());
    EXPECT_EQ(other.Hodnota(g, 1), QStringLiteral("Název;NAZEV"));
}

TEST_F(CiselnikTest, PridejOfAnExistingRowFails) {
    // Pridej only inserts. MJ with order 1 already exists, so the database's error comes out as
    // db::Error instead of turning into an update.
    EXPECT_THROW(ciselnik_.Pridej(QStringLiteral("MJ"), 1, QString(), QStringLiteral("x")),
                 db::Error);
}

TEST(SortPresetTest, OnlyColumnsOfTheTableReachTheOrderBy) {
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("NAZEV"),
                              QStringLiteral("DATUM")};
    struct Case {
        const char* fields;
        const char* orderBy;  // nullptr: refused
    };
    // Names match the columns in any case and come back in capitals and double quotes; ASC is
    // dropped and DESC kept. A semicolon, a subquery, an unknown column, a number, an empty text
    // or a trailing comma refuse the whole text.
    const Case cases[] = {
        {"nazev", "\"NAZEV\""},
        {"DATUM desc, ID", "\"DATUM\" DESC, \"ID\""},
        {" Datum ASC ", "\"DATUM\""},
        {"NAZEV; drop table X", nullptr},
        {"NAZEV, (select 1 from RDB$DATABASE)", nullptr},
        {"CENA", nullptr},
        {"1", nullptr},
        {"", nullptr},
        {"NAZEV,", nullptr},
    };
    for (const Case& c : cases) {
        const auto got = SortPreset::orderBy(QString::fromUtf8(c.fields), columns);
        if (c.orderBy)
            EXPECT_EQ(got.value_or(QStringLiteral("<refused>")), QString::fromUtf8(c.orderBy))
                << c.fields;
        else
            EXPECT_FALSE(got.has_value()) << c.fields;
    }
    // parse splits at the semicolon: the text before it is the label and the rest is the field
    // text.
    const SortPreset p = SortPreset::parse(QStringLiteral("Datum;Datum desc"));
    EXPECT_EQ(p.label, QStringLiteral("Datum"));
    EXPECT_EQ(p.fields, QStringLiteral("Datum desc"));
    // groupOf puts TRIDENI_ before the given name.
    EXPECT_EQ(SortPreset::groupOf(QStringLiteral("POKL")), QStringLiteral("TRIDENI_POKL"));
}

}  // namespace

// A commit that fails when the code lists' data module ends (a lost connection, a database
// restored under it) must not end the program.
TEST(TdmCiselnikTest, AFailingCommitAtTheEndDoesNotThrow) {
    // Own databases rather than the shared ones, because the commit trigger added below would make
    // every later commit on this database fail.
    TestDatabases own;
    db::Database attachment;
    attachment.connect(own.systemParams());
    {
        Tdm_ciselnik module;
        module.bind(attachment);
        Tdm_ciselnik::Row row;
        EXPECT_TRUE(module.read(QStringLiteral("MJ"), 2, row));
        // The trigger is created only after the read, so the read still succeeds and only the
        // module's commit when the scope closes meets the exception.
        TestDatabases::exec(own.system(), {QStringLiteral("create exception E_KONEC 'konec'"),
                                           QStringLiteral("create trigger T_KONEC on transaction commit "
                                                          "as begin exception E_KONEC; end")});
    }
    // Reached only if closing the scope threw nothing.
    SUCCEED();
}
