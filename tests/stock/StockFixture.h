/*
 * Gives the stock tests a firm database they fill by hand. Before each test POHYB, DOKLADY and
 * CENIK are emptied. addItem and addLine then write cards and stock lines, each through exec as
 * its own committed transaction. card, lines and snapshot read results back through rows as text
 * with columns joined by '|', so one EXPECT_EQ checks a whole row. The PrintTo overloads make
 * gtest print QString and Decimal values readably when a comparison fails.
 */
#pragma once

#include <QDate>
#include <QStringList>

#include <ostream>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/SharedDatabasesTest.h"

// Readable failure output for the texts and numbers these tests compare.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
// Uses toString, the same text rows() gives Decimal columns, so a failure shows values as the
// tests write them.
inline void PrintTo(const Decimal& value, std::ostream* os) {
    *os << value.toString().toStdString();
}

// A firm database with a price list and stock lines written directly, for the stock engines.
// Cost centre "S1", warehouse "1".
class StockFixture : public SharedDatabasesTest {
protected:
    static inline const QString kStred = QStringLiteral("S1");
    static inline const QString kSklad = QStringLiteral("1");

    // Only these three tables are cleared; tests that read others, such as SKLAD2 or ADRESAR,
    // delete their rows themselves.
    void SetUp() override {
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
                     QStringLiteral("delete from CENIK")});
    }

    // Runs one parameterised statement in its own transaction and commits before returning, so the
    // engine under test and the read transactions in rows() see the row.
    static void exec(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> p) {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(sql);
        q.setParams(p);
        q.execute();
        q.close();
        tx.commit();
    }

    // qty and price must be decimal text such as "10" or "100", since the parse result is
    // dereferenced without a check. The tests pass typ "S" or "R" for other kinds, and another
    // stred for a card outside the fixture's centre.
    static void addItem(const QString& id, const char* qty, const char* price,
                        const QString& typ = QStringLiteral("Z"), const QString& stred = kStred) {
        exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV, "
                            "POCATECNI_CENA) values (:ID, :S, :K, :T, :Q, :P)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("S"), stred},
              {QStringLiteral("K"), kSklad},
              {QStringLiteral("T"), typ},
              {QStringLiteral("Q"), *Decimal::parse(QString::fromLatin1(qty))},
              {QStringLiteral("P"), *Decimal::parse(QString::fromLatin1(price))}});
    }

    // Tests brace-initialise it in field order, e.g. {"PS", "0001", 1, QDate(2026, 3, 2), "T",
    // "10", "120", "A"}: type, number, position, date, PRIJEM, quantity and unit price as decimal
    // text, item ID.
    struct Line {
        QString typ, cislo;
        int poradi = 1;
        QDate datum;
        QString prijem;
        QString ks, price;
        QString id;
        QString link = {};  // the line's link (DOBROPIS_DOKLAD), when it has one
    };
    // Every line gets SKLAD 'T', CENA_CELKEM and ZAKL_CENA 0 and SAZBA_DPH 21; the stock columns
    // that lines() reads are not written here. An empty link goes in as a null value, not an empty
    // string.
    static void addLine(const Line& l) {
        exec(QStringLiteral(
                 "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_CENIK, "
                 "ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA, CENA_CELKEM, ZAKL_CENA, SAZBA_DPH, "
                 "DOBROPIS_DOKLAD) values (:S, :T, :C, :N, :D, :ID, :K, 'T', :PR, :KS, :J, 0, 0, "
                 "21, :L)"),
             {{QStringLiteral("S"), kStred},
              {QStringLiteral("T"), l.typ},
              {QStringLiteral("C"), l.cislo},
              {QStringLiteral("N"), l.poradi},
              {QStringLiteral("D"), l.datum},
              {QStringLiteral("ID"), l.id},
              {QStringLiteral("K"), kSklad},
              {QStringLiteral("PR"), l.prijem},
              {QStringLiteral("KS"), *Decimal::parse(l.ks)},
              {QStringLiteral("J"), *Decimal::parse(l.price)},
              {QStringLiteral("L"), l.link.isEmpty() ? db::Value() : db::Value(l.link)}});
    }

    // "SKLADEM|SKLADOVA_CENA" of the item.
    static QString card(const QString& id) {
        // The fixture's own centre first, when another centre has the item too.
        return rows(QStringLiteral("select SKLADEM, SKLADOVA_CENA from CENIK where ID = :ID "
                                   "order by STRED"),
                    id)
            .value(0);
    }
    // "label|JEDN_CENA_SKLAD|SKLADOVA_CENA1|SKLADOVA_CENA_CELKEM|KONC_KS" of its lines.
    static QStringList lines(const QString& id) {
        // The label joins the trimmed type, number and position, so type "PS", number "0001",
        // position 1 reads "PS-0001/1"; lines come in date order, then by document.
        return rows(QStringLiteral(
                        "select trim(DOKLAD_TYP) || '-' || CISLO_DOKLADU || '/' || PORADI, "
                        "JEDN_CENA_SKLAD, SKLADOVA_CENA1, SKLADOVA_CENA_CELKEM, KONC_KS from POHYB "
                        "where ID_CENIK = :ID order by DATUM, DOKLAD_TYP, CISLO_DOKLADU, PORADI"),
                    id);
    }
    // Every stock column of the firm, to show that something changed nothing.
    static QStringList snapshot() {
        // CENIK rows come first, then POHYB rows, in one list; neither query has an :ID, so no ID
        // is bound.
        return rows(QStringLiteral("select ID, STRED, SKLADEM, SKLADOVA_CENA, LETOSNI_POHYBY, "
                                   "INVENTURA_DIFERENCE from CENIK order by STRED, ID"),
                    {}) +
               rows(
                   QStringLiteral("select STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, KS, "
                                  "JEDN_CENA_SKLAD, SKLADOVA_CENA1, SKLADOVA_CENA_CELKEM, KONC_KS, "
                                  "TYP_POLOZKY from POHYB order by 1, 2, 3, 4"),
                   {});
    }
    // Binds id only when the SQL has an :ID placeholder, which is why callers without one pass {}.
    // The tests expect a null column to come out as an empty field, as in "S|0|0||".
    static QStringList rows(const QString& sql, const QString& id) {
        db::Transaction tx(firm(), db::TxKind::ReadList);
        db::Query q(firm(), tx);
        q.setSql(sql);
        if (q.hasParam(QStringLiteral("ID"))) q.setParam(QStringLiteral("ID"), id);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const db::Value v = q.value(i);
                row << (v.holds<Decimal>() ? v.toDecimal().toString() : v.trimmed());
            }
            out << row.join(u'|');
        }
        return out;
    }
};
