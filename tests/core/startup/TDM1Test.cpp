/*
 * Tests TDM1 against the test databases. TDM1 holds the system and firm connections, the shared
 * transaction IBTransaction1, and named datasets with their update objects. The fixture connects
 * the system database and starts the system transaction. loginFirm connects the firm database and
 * restarts the transaction; only after that do the firm datasets become available. The tests check
 * that every defined dataset and update object fits the real tables, that edits go through the
 * update statements, that generator keys are drawn at append or at post, and that a commit lets
 * another connection's insert show.
 */
#include <gtest/gtest.h>

#include "core/startup/TDM1.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "support/TestDatabases.h"

namespace {

class TDM1Test : public ::testing::Test {
protected:
    // Each test starts with only the system database connected and the transaction running.
    void SetUp() override {
        dm.Database_system.connect(dbs.systemParams());
        dm.startSystemTransaction();
    }
    void loginFirm() {
        dm.Database_firma.connect(dbs.firmParams());
        // restartTransaction follows the firm connection; the firm datasets answer isAvailable
        // only after this call.
        dm.restartTransaction();
    }
    // Runs a one-value query in the shared transaction and returns its first column, or -1 when no
    // row comes back.
    std::int64_t count(db::Database& database, const QString& sql) {
        db::Query q(database, dm.IBTransaction1);
        q.setSql(sql);
        q.execute();
        return q.next() ? q.value(0).toInt() : -1;
    }
    void exec(db::Database& database, const QString& sql) {
        db::Query q(database, dm.IBTransaction1);
        q.setSql(sql);
        q.execute();
    }

    TestDatabases dbs;
    TDM1 dm;
};

TEST_F(TDM1Test, EveryDatasetAndUpdateObjectFitsTheRealStructures) {
    loginFirm();
    QStringList failures;
    for (const TDM1::DatasetDef& def : TDM1::datasetDefs()) {
        try {
            // A missing table is recorded rather than thrown, so one run lists every dataset that
            // does not fit.
            if (!dm.isAvailable(def.name)) {
                failures << def.name + QStringLiteral(": table missing");
                continue;
            }
            db::Dataset& ds = dm.dataset(def.name);
            ds.open();
            ds.close();
        } catch (const db::Error& e) {
            failures << def.name + QStringLiteral(": ") + e.message();
        }
    }
    // The update object is only fetched; a db::Error means its statements do not fit the tables.
    for (const TDM1::UpdateDef& def : TDM1::updateDefs()) {
        try {
            dm.updateObject(def.name);
        } catch (const db::Error& e) {
            failures << def.name + QStringLiteral(": ") + e.message();
        }
    }
    // All failures are printed together, one per line.
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

TEST_F(TDM1Test, FirmDatasetsWaitForTheFirmLogin) {
    // q_firmy works at once on the system database. q_doklady needs the firm login, and asking for
    // it, or for an unknown name, throws db::Error.
    EXPECT_TRUE(dm.isAvailable(QStringLiteral("q_firmy")));
    EXPECT_FALSE(dm.isAvailable(QStringLiteral("q_doklady")));
    EXPECT_THROW(dm.dataset(QStringLiteral("q_doklady")), db::Error);
    EXPECT_THROW(dm.dataset(QStringLiteral("q_neni")), db::Error);
    loginFirm();
    // The upper-case name is found too, so names match in any case.
    EXPECT_TRUE(dm.isAvailable(QStringLiteral("Q_DOKLADY")));
    EXPECT_NO_THROW(dm.dataset(QStringLiteral("q_doklady")).open());
}

TEST_F(TDM1Test, PostsModifiesAndDeletesThroughTheUpdateStatements) {
    // q_psc works on the system database, so no firm login is needed.
    db::Dataset& psc = dm.dataset(QStringLiteral("q_psc"));
    psc.open();
    psc.append();
    psc.setField(QStringLiteral("ID"), 990001);
    psc.setField(QStringLiteral("MESTO"), QStringLiteral("Žďár nad Sázavou"));
    psc.setField(QStringLiteral("PSC"), QStringLiteral("591 01"));
    psc.post();
    // commitRetaining commits while the same transaction goes on, so the count query sees the
    // posted row and the dataset stays usable for the edit below.
    dm.commitRetaining();
    EXPECT_EQ(count(dm.Database_system, QStringLiteral("select count(*) from PSC where ID = 990001 "
                                                       "and MESTO = 'Žďár nad Sázavou'")),
              1);

    psc.edit();
    psc.setField(QStringLiteral("MESTO"), QStringLiteral("Žďár"));
    psc.post();
    EXPECT_EQ(psc.field(QStringLiteral("MESTO")).toString(), QStringLiteral("Žďár"));
    // A change made straight in the table, outside the dataset, must appear after refresh reads
    // the row again.
    exec(dm.Database_system, QStringLiteral("update PSC set UTO = 'X' where ID = 990001"));
    psc.refresh();
    EXPECT_EQ(psc.field(QStringLiteral("UTO")).toString(), QStringLiteral("X"));

    // The row is deleted through the dataset; after the commit the count is 0.
    psc.remove();
    dm.commitRetaining();
    EXPECT_EQ(
        count(dm.Database_system, QStringLiteral("select count(*) from PSC where ID = 990001")), 0);
}

TEST_F(TDM1Test, GeneratorKeysOnAppendOrOnPost) {
    loginFirm();
    // A high key already present: the next key comes from the generator, not from MAX + 1.
    exec(dm.Database_firma,
         QStringLiteral("insert into DENIK (AIC, POPIS) values (500000, 'old')"));

    // q_pokladna draws its AIC key as soon as a row is appended; cancel drops the row again.
    db::Dataset& pokladna = dm.dataset(QStringLiteral("q_pokladna"));
    pokladna.open();
    pokladna.append();
    const db::Value drawn = pokladna.field(QStringLiteral("AIC"));
    EXPECT_FALSE(drawn.isNull()) << "drawn when the row is appended";
    pokladna.cancel();

    db::Dataset& denik = dm.dataset(QStringLiteral("q_denik"));
    denik.open();
    denik.append();
    // q_denik leaves AIC null until post. The key drawn then is below 500000 although that row
    // exists, so it comes from the generator.
    EXPECT_TRUE(denik.field(QStringLiteral("AIC")).isNull()) << "drawn only when posted";
    denik.setField(QStringLiteral("POPIS"), QStringLiteral("nový"));
    denik.post();
    const std::int64_t first = denik.field(QStringLiteral("AIC")).toInt();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 500000);
    denik.append();
    denik.setField(QStringLiteral("POPIS"), QStringLiteral("další"));
    denik.post();
    // A second post draws a larger key.
    EXPECT_GT(denik.field(QStringLiteral("AIC")).toInt(), first);

    // Each of these datasets also draws AIC on append.
    for (const char* name : {"q_jdenik", "q_pom_denik", "q_stavy_skladu", "q_statistika_doklady"}) {
        db::Dataset& ds = dm.dataset(QString::fromLatin1(name));
        ds.open();
        ds.append();
        EXPECT_FALSE(ds.field(QStringLiteral("AIC")).isNull()) << name;
        ds.cancel();
    }
}

TEST_F(TDM1Test, OrderDeleteRemovesAllLinesOrOne) {
    loginFirm();
    for (int order : {1, 2})
        for (int line : {1, 2, 3})
            exec(dm.Database_firma,
                 QStringLiteral("insert into DPRIKAZ (CISLO, STRED, PORADI) values (%1, '000', %2)")
                     .arg(order)
                     .arg(line));
    // Runs an update object's delete statement directly. OLD_PORADI is set only when the statement
    // has that parameter, because the delete of the whole order does not.
    const auto removeBy = [&](const QString& update, int order, int line) {
        db::Query q(dm.Database_firma, dm.IBTransaction1);
        q.setSql(dm.updateObject(update).deleteSql);
        q.setParam(QStringLiteral("OLD_CISLO"), order);
        q.setParam(QStringLiteral("OLD_STRED"), QStringLiteral("000"));
        if (q.hasParam(QStringLiteral("OLD_PORADI")))
            q.setParam(QStringLiteral("OLD_PORADI"), line);
        q.execute();
    };
    // ibu_dprikaz deletes one line, so order 1 keeps 2 of its 3 lines.
    removeBy(QStringLiteral("ibu_dprikaz"), 1, 2);
    EXPECT_EQ(
        count(dm.Database_firma, QStringLiteral("select count(*) from DPRIKAZ where CISLO = 1")),
        2);
    // ibu_dprikaz_alone deletes by order and STRED only, so the line argument 0 is not used and
    // all three lines of order 2 go.
    removeBy(QStringLiteral("ibu_dprikaz_alone"), 2, 0);
    EXPECT_EQ(
        count(dm.Database_firma, QStringLiteral("select count(*) from DPRIKAZ where CISLO = 2")),
        0);
}

TEST_F(TDM1Test, AnotherUsersChangeShowsAtTheNextRead) {
    db::Dataset& firmy = dm.dataset(QStringLiteral("q_firmy"));
    // Closes and reopens the dataset before counting, so each call is a fresh read.
    const auto rows = [&] {
        int n = 0;
        firmy.close();
        for (firmy.open(); !firmy.eof(); firmy.next()) ++n;
        return n;
    };
    const int before = rows();
    // The commit comes before the other connection's insert; the next read in the shared
    // transaction must then include the new row.
    dm.commitRetaining();

    // A second connection with its own transaction stands for another user.
    db::Database other;
    other.connect(dbs.systemParams());
    {
        db::Transaction tx(other);
        db::Query q(other, tx);
        q.setSql(QStringLiteral("insert into FIRMY (ID, NAZEV) values ('JINA', 'Jiná firma')"));
        q.execute();
        tx.commit();
    }
    EXPECT_EQ(rows(), before + 1);
}

}  // namespace
