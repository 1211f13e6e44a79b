#include <gtest/gtest.h>

#include "books_double/Tdm_vysledovkarozvaha.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "support/TestDatabases.h"

namespace {

// The data module of the statements over a logged-in main data module: each work table is
// read and written through its dataset on the main transaction, new rows numbered by the
// generator, and the work query sees them.
TEST(StatementDataModuleTest, TheWorkTablesAreReachedOnTheMainTransaction) {
    TestDatabases dbs;
    TDM1 dm;
    dm.Database_system.connect(dbs.systemParams());
    dm.startSystemTransaction();
    dm.Database_firma.connect(dbs.firmParams());
    dm.restartTransaction();
    Tdm_vysledovkarozvaha module(&dm);
    for (const auto& [name, table] : {std::pair{"Q_VYSLEDOVKA", "VYSLEDOVKA"}, std::pair{"q_rozvaha", "ROZVAHA"}}) {
        db::Dataset& ds = module.dataset(QString::fromLatin1(name));
        EXPECT_EQ(&ds, &module.dataset(QString::fromLatin1(name)));  // built once
        ds.open();
        for (int radek : {2, 1}) {
            ds.append();
            ds.setField(QStringLiteral("TYP"), QStringLiteral("PL"));
            ds.setField(QStringLiteral("RADEK"), radek);
            ds.setField(QStringLiteral("TEXT"), QStringLiteral("Řádek"));
            ds.post();
        }
        dm.commitRetaining();
        db::Query& work = module.work();
        work.close();
        work.setSql(QStringLiteral("select count(distinct AIC), min(RADEK), max(RADEK) from %1 where TYP = 'PL'")
                        .arg(QString::fromLatin1(table)));
        work.execute();
        ASSERT_TRUE(work.next());
        EXPECT_EQ(work.value(0).toInt(), 2) << table;
        EXPECT_EQ(work.value(1).toInt(), 1) << table;
        EXPECT_EQ(work.value(2).toInt(), 2) << table;
        work.close();
        // The dataset reads the rows in the statement's order.
        ds.close();
        ds.open();
        EXPECT_EQ(ds.field(QStringLiteral("RADEK")).toInt(), 1) << table;
    }
    EXPECT_THROW(module.dataset(QStringLiteral("q_neni")), db::Error);
}

}  // namespace
