/*
 * Tests DataViewCatalogue, which hands out named view records (Tdatapohled) that carry each view's
 * tables, field lists, statements and bound parameters. The fixture sends a view's statement to
 * the firm or the system database, as the view asks, binds the view's parameters and returns the
 * rows of a select as pipe-joined cells. InitDataViews must run first: it sets the cost centre and
 * warehouse the statements bind, and before it the cost centre is empty. The tests check every
 * view against the real schema, the binding of the cost centre, a scoped delete and the fixed
 * fields of each record. They also check that a copied record keeps its old parameters until
 * FollowCostCentre refreshes it.
 */
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/SharedDatabasesTest.h"

namespace {

class DataViewCatalogueTest : public SharedDatabasesTest {
protected:
    // jeFirma decides which of the two shared databases holds the view's tables; both run and the
    // schema checks go through this, so a statement never runs against the wrong one.
    static db::Database& dbOf(const Tdatapohled& v) {
        return v.jeFirma() ? dbs().firm() : dbs().system();
    }
    // Test rows are always inserted into the firm database. The databases come from
    // SharedDatabasesTest, so each test that inserts rows deletes them again at its end.
    static void firmExec(std::initializer_list<QString> statements) {
        TestDatabases::exec(dbs().firm(), statements);
    }

    // Runs a text of the view with its parameters bound; the rows of a select as "A|B".
    static QStringList run(const Tdatapohled& v, const QString& sql, const QString& fields = {}) {
        // One transaction per call, committed only after all rows have been read.
        db::Database& db = dbOf(v);
        db::Transaction tx(db);
        db::Query q(db, tx);
        q.setSql(sql);
        // Binding comes after setSql and before execute, because the texts carry parameters such
        // as the cost centre rather than literal values.
        v.bindTo(q);
        q.execute();
        QStringList rows;
        // Non-select statements such as the deletes return an empty list. With an empty fields
        // list, each selected row still adds one empty string.
        if (q.isSelect())
            while (q.next()) {
                QStringList cells;
                for (const QString& f : fields.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    cells << q.value(f).trimmed();
                // Cells are trimmed first, so padded CHAR values such as STRED compare as plain
                // text, e.g. "A1|001".
                rows << cells.join(QLatin1Char('|'));
            }
        tx.commit();
        return rows;
    }

    // gtest builds a new fixture for each test, so a test that never calls InitDataViews sees the
    // catalogue as it is before any login.
    DataViewCatalogue catalogue_;
};

// The catalogue must hold exactly 50 names.
TEST_F(DataViewCatalogueTest, EveryTextRunsOnItsDatabaseAndNamesRealColumns) {
    catalogue_.InitDataViews(QStringLiteral("001"), QStringLiteral("0"));
    ASSERT_EQ(catalogue_.names().size(), 33 + 17);
    for (const QString& name : catalogue_.names()) {
        SCOPED_TRACE(name.toStdString());
        const Tdatapohled& v = catalogue_.Datapohled(name);
        db::Database& db = dbOf(v);
        ASSERT_TRUE(db.tableExists(v.Tabulka));
        const QStringList columns = db.columns(v.Tabulka);
        // Splits on either ';' or ',' and upper-cases, so a list such as "Datum;Datum" becomes
        // DATUM, DATUM and is compared with the table's column names.
        auto fields = [](const QString& list) {
            QStringList out;
            for (const QString& f :
                 list.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
                out << f.toUpper();
            return out;
        };
        for (const QString& f : fields(v.Klicova_pole) + fields(v.Pole_ID) + fields(v.Sloupce))
            if (f != QLatin1String("*")) {
                EXPECT_TRUE(columns.contains(f)) << f.toStdString();
            }
        // A view with detail rows names their table, which carries the view's key fields.
        EXPECT_EQ(v.maDetail(), !v.Tabulka_detail.isEmpty());
        if (!v.Tabulka_detail.isEmpty()) {
            const QStringList detail = db.columns(v.Tabulka_detail);
            for (const QString& f : fields(v.Klicova_pole))
                EXPECT_TRUE(detail.contains(f))
                    << v.Tabulka_detail.toStdString() << "." << f.toStdString();
        }
        // Every statement prepares and runs (the tables are empty).
        for (const QString& sql : {v.SQL_select, v.SQL_detail, v.SQL_delete, v.SQL_delete_detail})
            if (!sql.isEmpty()) {
                // The tables are empty at this point, so this only proves that each text prepares
                // and binds on its own database; the rows themselves are not checked.
                EXPECT_NO_THROW(run(v, sql)) << sql.toStdString();
            }
        // A record's Zaznam must equal the name it is looked up by.
        EXPECT_EQ(v.Zaznam, name);
    }
}

TEST_F(DataViewCatalogueTest, CostCentreAndWarehouseSelectTheRows) {
    // 'X''Y' is SQL's escaped quote, so D4 is stored with the cost centre X'Y. P2 differs from P1
    // only in warehouse, and P3 only in cost centre.
    firmExec({QStringLiteral("insert into ADRESAR (ID, STRED) values ('B2', '001')"),
              QStringLiteral("insert into ADRESAR (ID, STRED) values ('A1', '001')"),
              QStringLiteral("insert into ADRESAR (ID, STRED) values ('C3', '002')"),
              QStringLiteral("insert into ADRESAR (ID, STRED) values ('D4', 'X''Y')"),
              QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD) values ('P1', '001', '0')"),
              QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD) values ('P2', '001', '1')"),
              QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD) values ('P3', '002', '0')")});
    // Before the first login: the empty cost centre, no rows.
    const Tdatapohled& adr = catalogue_.Datapohled(QStringLiteral("ADR"));
    // The catalogue has not been initialised yet, so the bound cost centre is empty and matches
    // none of the rows.
    EXPECT_TRUE(run(adr, adr.SQL_select, QStringLiteral("ID")).isEmpty());

    catalogue_.InitDataViews(QStringLiteral("001"), QStringLiteral("0"));
    const Tdatapohled& adr1 = catalogue_.Datapohled(QStringLiteral("ADR"));
    // A1 comes before B2 even though B2 was inserted first, so the view's select sorts the rows.
    // C3 is left out because of its cost centre.
    EXPECT_EQ(run(adr1, adr1.SQL_select, QStringLiteral("ID,STRED")),
              (QStringList{QStringLiteral("A1|001"), QStringLiteral("B2|001")}));
    const Tdatapohled& cen = catalogue_.Datapohled(QStringLiteral("CEN"));
    // Only P1 matches both cost centre 001 and warehouse "0".
    EXPECT_EQ(run(cen, cen.SQL_select, QStringLiteral("ID")), QStringList{QStringLiteral("P1")});

    // A cost centre is a bound value, never part of the text.
    catalogue_.InitDataViews(QStringLiteral("X'Y"), QStringLiteral("0"));
    const Tdatapohled& adrQuote = catalogue_.Datapohled(QStringLiteral("ADR"));
    // The text does not contain the quoted value, yet D4 is still found, so the value reaches the
    // database only as a parameter.
    EXPECT_FALSE(adrQuote.SQL_select.contains(QLatin1String("X'Y")));
    EXPECT_EQ(run(adrQuote, adrQuote.SQL_select, QStringLiteral("ID")),
              QStringList{QStringLiteral("D4")});
    // Cleanup for the shared firm database.
    firmExec({QStringLiteral("delete from ADRESAR"), QStringLiteral("delete from CENIK")});
}

TEST_F(DataViewCatalogueTest, WipeOfInternalDocumentsRemovesOnlyItsKindAndCostCentre) {
    // Rows vary in one attribute each: kind INT against IND, and cost centre 001 against 002. The
    // detail rows repeat the header keys.
    firmExec({
        QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU) values "
                       "('001', 'INT', '1')"),
        QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU) values "
                       "('001', 'IND', '1')"),
        QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU) values "
                       "('002', 'INT', '1')"),
        QStringLiteral("insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                       "PORADI) values ('001', 'INT', '1', 1)"),
        QStringLiteral("insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                       "PORADI) values ('001', 'IND', '1', 1)"),
    });
    catalogue_.InitDataViews(QStringLiteral("001"), QStringLiteral("0"));
    const Tdatapohled& v = catalogue_.Datapohled(QStringLiteral("INT"));
    // Both deletes run in the catalogue's own order, header first, then detail.
    run(v, v.SQL_delete);
    run(v, v.SQL_delete_detail);
    // Only the 001/INT header is gone; the other kind and the other cost centre survive.
    EXPECT_EQ(run(v, QStringLiteral("select * from INTERNI_DOKLADY order by STRED, DOKLAD_TYP"),
                  QStringLiteral("STRED,DOKLAD_TYP")),
              (QStringList{QStringLiteral("001|IND"), QStringLiteral("002|INT")}));
    // The detail row of the deleted INT header is gone, and only the IND detail row is left.
    EXPECT_EQ(run(v, QStringLiteral("select * from INTERNI_DOKLADY_DETAIL"),
                  QStringLiteral("DOKLAD_TYP")),
              QStringList{QStringLiteral("IND")});
    firmExec({QStringLiteral("delete from INTERNI_DOKLADY"),
              QStringLiteral("delete from INTERNI_DOKLADY_DETAIL")});
}

// No InitDataViews call here: codes, modes and layouts are fixed when the catalogue is built, not
// at login.
TEST_F(DataViewCatalogueTest, RecordsCarryTheirCodesModesAndLayouts) {
    struct Case {
        const char* name;
        const char* code;  // what a list window uses as its code
        const char* disabled;
        int mode;
    };
    // MAJETEK has an empty Kod, as checked below, yet kodPohledu gives MAJET, so kodPohledu does
    // not just return Kod.
    const Case cases[] = {{"MAJETEK", "MAJET", "OKHJZ", 0},         {"BANKA", "BANVYP", "K", 0},
                          {"Dokl_zauc", "Dokl_zauc", "DKOKHJZ", 2}, {"VFA", "VFA", "", 0},
                          {"POHYB", "POHYB", "ZTSDOK", 0},          {"UZIV", "UZIV", "", 0}};
    for (const Case& c : cases) {
        const Tdatapohled& v = catalogue_.Datapohled(QString::fromUtf8(c.name));
        EXPECT_EQ(v.kodPohledu(), QString::fromUtf8(c.code)) << c.name;
        EXPECT_EQ(v.Zakazane_akce, QString::fromUtf8(c.disabled)) << c.name;
        EXPECT_EQ(v.Rezim, c.mode) << c.name;
    }
    EXPECT_TRUE(catalogue_.Datapohled(QStringLiteral("MAJETEK")).Kod.isEmpty());
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("POKLADNY")).Priznak1, 0);
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("ADR")).Priznak1, 1);
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("ZAKU")).Na_konec, 1);
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("POKL")).Trideni_default,
              QStringLiteral("Datum;Datum"));
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("PRIKAZ")).Ma_detail, 1);
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("IND")).Ma_detail, 0);
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("FIR")).Databaze, QStringLiteral("S"));
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("PHO")).Titulek,
              QStringLiteral("Prodej za hotové"));
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("PS")).Podminka, QStringLiteral("typ_ps='T'"));
    // The two views must share the same default layout value.
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("DOKLADY")).Rozlozeni_default,
              catalogue_.Datapohled(QStringLiteral("OBC")).Rozlozeni_default);
    EXPECT_EQ(catalogue_.vzor().Pole_pozice, QStringLiteral("CISLO_DOKLADU"));
    // An unknown name throws std::out_of_range; it does not return an empty record.
    EXPECT_THROW(catalogue_.Datapohled(QStringLiteral("NONE")), std::out_of_range);
}

// The record is copied by value, as a window would hold it, and then changed locally.
TEST_F(DataViewCatalogueTest, WindowCopyKeepsItsViewUntilToldToFollow) {
    catalogue_.InitDataViews(QStringLiteral("001"), QStringLiteral("0"));
    Tdatapohled copy = catalogue_.Datapohled(QStringLiteral("CEN"));
    const int seen = catalogue_.generation();
    copy.OrderBy = QStringLiteral("NAZEV");
    copy.Rezim = 1;
    catalogue_.InitDataViews(QStringLiteral("002"), QStringLiteral("0"));
    EXPECT_EQ(copy.Parametry.value(QStringLiteral("STRED")), QStringLiteral("001"));
    // generation() changes on every InitDataViews call, which lets a holder of a copy see that its
    // parameters are stale.
    EXPECT_NE(catalogue_.generation(), seen);

    // FollowCostCentre rewrites only the bound parameters: the window's own OrderBy and Rezim
    // survive.
    ASSERT_TRUE(catalogue_.FollowCostCentre(copy));
    EXPECT_EQ(copy.Parametry.value(QStringLiteral("STRED")), QStringLiteral("002"));
    EXPECT_EQ(copy.OrderBy, QStringLiteral("NAZEV"));
    EXPECT_EQ(copy.Rezim, 1);

    Tdatapohled own;
    // A default-constructed record does not belong to the catalogue, so there is nothing to follow
    // and the call returns false.
    EXPECT_FALSE(catalogue_.FollowCostCentre(own));
}

}  // namespace
