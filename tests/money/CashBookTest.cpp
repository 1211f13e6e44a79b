#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "CashFixture.h"
#include "documents/payments/DocumentPaymentState.h"
#include "documents/payments/ReportedCashDocument.h"
#include "platform/db/Error.h"

namespace {

class CashBookTest : public CashFixture {
protected:
    QStringList rows(const QString& sql) {
        QStringList out;
        db::Query q(firm(), *tx);
        q.setSql(sql);
        q.execute();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i) cells << q.value(i).trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
    // Every document's KONCOVY_STAV is the opening plus the amounts up to it in date order.
    void expectRunningBalance(const QString& desk, const QString& stred, Decimal opening) {
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral("select CASTKA, KONCOVY_STAV, AIC from POKLADNA where STRED = :S and "
                                "ID_POKLADNA = :D order by DATUM, CISLO, AIC"));
        q.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("D"), desk}});
        q.execute();
        Decimal balance = opening;
        while (q.next()) {
            balance += q.value(0).toDecimal();
            EXPECT_EQ(q.value(1).toDecimal(), balance) << "AIC " << q.value(2).toInt();
        }
    }
};

// The balance runs in date order, record number and key breaking ties, over this centre's
// desk only; the other centre's desk of the same code keeps its own opening.
TEST_F(CashBookTest, ClosingBalanceRunsInDateOrderOverThisCentresDesk) {
    const int late = cash("2026-03-01", "-200", "0002");
    const int early = cash("2026-02-01", "500", "0001");
    const int other = cash("2026-01-01", "40", "0001", {}, {}, QStringLiteral("KC"), QStringLiteral("002"));
    const int otherDesk = cash("2026-01-01", "9", "0001", {}, {}, QStringLiteral("EUR"));
    EXPECT_EQ(book().closingBalance(QStringLiteral("KC")), dec("1300"));
    EXPECT_EQ(rows(QStringLiteral("select AIC, cast(KONCOVY_STAV as integer) from POKLADNA order by AIC")),
              (QStringList{QStringLiteral("%1|1300").arg(late), QStringLiteral("%1|1500").arg(early),
                           QStringLiteral("%1|").arg(other), QStringLiteral("%1|").arg(otherDesk)}));
    EXPECT_EQ(CashBook::closingText(QStringLiteral("KC"), dec("1300")), u"Koncový stav pokladny KC je 1 300,00");
    EXPECT_EQ(book(QStringLiteral("002")).closingBalance(QStringLiteral("KC")), dec("117"));
    // A desk without a POKLADNY row opens at 0; one that only another centre has opens at its
    // opening balance.
    EXPECT_EQ(book().closingBalance(QStringLiteral("EUR")), dec("9"));
    EXPECT_FALSE(book().desk(QStringLiteral("EUR")).found);
    run(QStringLiteral("insert into POKLADNY (ID_POKLADNA, STRED, MENA, POCATECNI_STAV) values ('EUR', '002', 'EUR', 50)"));
    EXPECT_EQ(book().closingBalance(QStringLiteral("EUR")), dec("59"));
    const CashBook::Desk elsewhere = book().desk(QStringLiteral("EUR"));
    EXPECT_FALSE(elsewhere.found);
    EXPECT_EQ(elsewhere.currency, u"EUR");
    EXPECT_TRUE(book().desk(QStringLiteral("KC")).found);
}

// The statement of February: January's receipt is a turnover before the period and part of
// the opening at 01.02.; amounts as money, 14 wide.
TEST_F(CashBookTest, StatementSplitsTurnoversBeforeAndInThePeriod) {
    cash("2026-01-20", "300", "0001");
    cash("2026-02-03", "1210", "0002", QStringLiteral(", SYMBOL, UCEL, JMENO, ADRESA"),
         QStringLiteral(", 'VFA-00001', 'úhrada faktury VFA-00001', 'Odběratel', 'Brno'"));
    cash("2026-02-10", "-300.5", "0001", QStringLiteral(", UCEL"), QStringLiteral(", 'nákup'"),
         QStringLiteral("KC"), centre(), QStringLiteral("VD"));
    cash("2026-03-01", "99", "0003");
    CashBook::Statement s;
    s.desk = QStringLiteral("KC");
    s.from = QDate(2026, 2, 1);
    s.to = QDate(2026, 2, 28);
    s.firm = QStringLiteral("Firma s.r.o.");
    s.year = QStringLiteral("2026");
    s.now = QDateTime(QDate(2026, 3, 2), QTime(8, 30));
    const QStringList lines = book().statement(s);
    const QStringList expected = {
        u"Stav a obraty pokladny KC"_qs,
        QString(),
        u"Firma     : Firma s.r.o."_qs,
        u"Období    : 01.02.2026 - 28.02.2026"_qs,
        u"Třídění   : RADA,CISLO_DOKLADU"_qs,
        QString(),
        u"Počáteční stav k 01.01.2026         1 000,00 CZK"_qs,
        u"Obraty před obdobím  CR(+)            300,00 CZK"_qs,
        u"Obraty před obdobím  DT(-)              0,00 CZK"_qs,
        u"Počáteční stav k 01.02.2026         1 300,00 CZK"_qs,
        QString(),
        u"Číslo          Datum         Částka POPIS"_qs,
        QString(87, u'-'),
        u"PD-0002   03.02.2026       1 210,00 VFA-00001 úhrada faktury VFA-00001 Odběratel Brno"_qs,
        u"VD-0001   10.02.2026        -300,50 nákup  "_qs,
        QString(87, u'-'),
        u"Obraty v období  CR(+)              1 210,00 CZK"_qs,
        u"Obraty v období  DT(-)               -300,50 CZK"_qs,
        QString(),
        u"Koncový stav pokladny               2 209,50 CZK"_qs,
        QString(),
        u"Vytvořeno : 02.03.2026 08:30:00"_qs,
    };
    EXPECT_EQ(lines.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    // A sort that names no column is refused before anything runs.
    s.sort = QStringLiteral("DATUM; delete from POKLADNA");
    EXPECT_THROW(book().statement(s), db::Error);
    s.sort = QStringLiteral("DATUM desc");
    EXPECT_EQ(book().statement(s).value(13).left(7), u"VD-0001");
    // The period stands as the user typed it.
    s.fromText = QStringLiteral("1.2.2026");
    s.toText = QStringLiteral("28.2.2026");
    const QStringList typed = book().statement(s);
    EXPECT_EQ(typed.value(3), u"Období    : 1.2.2026 - 28.2.2026");
    EXPECT_EQ(typed.value(9).toStdString(), "Počáteční stav k 1.2.2026           1 300,00 CZK");
}

// Renumbering: one sequence over all desks, series and centres in date order; a posted,
// closed or reported document whose number would change refuses it, naming the document.
TEST_F(CashBookTest, RenumberingFollowsTheDatesAndKeepsPostedNumbers) {
    const int second = cash("2026-01-02", "1", "0007");
    const int first = cash("2026-01-01", "1", "0001", {}, {}, QStringLiteral("KC"), centre(), QStringLiteral("VD"));
    const int third = cash("2026-01-03", "1", "0002", {}, {}, QStringLiteral("KC"), QStringLiteral("002"));
    // Posted in either book, or booked by an opening internal document, the number stays.
    for (const char* booking :
         {"insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, DSTRED) "
          "values ('2026-01-02', 'P-KC-PD0007', 1, '211.0000', '311.0000', '001')",
          "insert into JDENIK (CISLO_DOKLADU, STRED) values ('P-KC-PD0007', '001')",
          "insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, DSTRED) "
          "values ('2026-01-01', 'IN-0001', 1, '211.0000', '701.0000', 'P-KC-PD0007', '001')"}) {
        run(QString::fromLatin1(booking));
        EXPECT_EQ(book().renumber(), QStringList{u"PD-0007 (pokladna KC, středisko 001)"_qs}) << booking;
        EXPECT_EQ(rows(QStringLiteral("select CISLO_DOKLADU from POKLADNA where AIC = %1").arg(second)),
                  QStringList{u"0007"_qs});
        run(QStringLiteral("delete from DENIK"));
        run(QStringLiteral("delete from JDENIK"));
    }
    // A control statement that reported the document keeps its number too.
    run(QStringLiteral("insert into KONTROLNI_HLASENI_DET (ID_KONTROLNIHLASENI, ODDIL, "
                       "ID_DOKLADU_INTERNI) values ('2026-01', 'A5', '%1')")
            .arg(ReportedCashDocument::id(centre(), QStringLiteral("KC"), QStringLiteral("PD"),
                                          QStringLiteral("0007"))));
    EXPECT_EQ(book().renumber(), QStringList{u"PD-0007 (pokladna KC, středisko 001)"_qs});
    run(QStringLiteral("delete from KONTROLNI_HLASENI_DET"));
    EXPECT_TRUE(book().renumber().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select AIC, CISLO, RADA, CISLO_DOKLADU from POKLADNA order by CISLO")),
              (QStringList{QStringLiteral("%1|1|VD|0001").arg(first), QStringLiteral("%1|2|PD|0002").arg(second),
                           QStringLiteral("%1|3|PD|0003").arg(third)}));
}

TEST_F(CashBookTest, ControlSumsBulkChangesAndGuids) {
    const int a = cash("2026-01-01", "100.5", "0001");
    const int b = cash("2026-01-02", "-40", "0002");
    const int c = cash("2026-01-03", "0", "0003");
    const int closed = cash("2026-01-04", "10", "0004");
    run(QStringLiteral("update POKLADNA set UZAVRENO = 'T' where AIC = %1").arg(closed));
    EXPECT_EQ(book().controlSums({a, b, c}),
              u"Kontrolní součty \n\nCREDIT (+) obraty [pocet] = 100,50  [1]\nDEBET (-) obraty [pocet] = "
              "-40,00  [2]\n\nSoučet [pocet] = 60,50  [3]"_qs);

    CashBook::BulkChange change;
    change.series = true;
    change.seriesText = QStringLiteral("PDX");
    change.postingTemplate = true;
    change.templateText = QStringLiteral("ppd");
    run(QStringLiteral("update POKLADNA set UZAVRENO = null where AIC = %1").arg(a));
    EXPECT_EQ(book().bulkChange({a, closed}, change), QStringList{u"PD-0004"_qs});
    EXPECT_EQ(rows(QStringLiteral("select AIC, RADA, UCTO_PREDKONTACE from POKLADNA where AIC in (%1, %2) "
                                  "order by AIC")
                       .arg(a)
                       .arg(closed)),
              (QStringList{QStringLiteral("%1|PDX|PPD").arg(a), QStringLiteral("%1|PD|").arg(closed)}));
    // A change that would give two documents one number changes none.
    change.postingTemplate = false;
    change.seriesText = QStringLiteral("ZZ");
    run(QStringLiteral("update POKLADNA set CISLO_DOKLADU = '0001' where AIC = %1").arg(c));
    run(QStringLiteral("update POKLADNA set RADA = 'VD' where AIC = %1").arg(c));
    EXPECT_THROW(book().bulkChange({a, c}, change), db::Error);
    EXPECT_EQ(rows(QStringLiteral("select RADA from POKLADNA where AIC = %1").arg(a)), QStringList{u"PDX"_qs});

    EXPECT_EQ(book().markGuids(), 4);
    EXPECT_EQ(book().markGuids(), 0);
    const QString guid = rows(QStringLiteral("select GUID from POKLADNA where AIC = %1").arg(a)).value(0);
    EXPECT_EQ(guid.size(), 38);
    EXPECT_EQ(guid, guid.toUpper());
    EXPECT_TRUE(guid.startsWith(u'{') && guid.endsWith(u'}'));
    EXPECT_TRUE(book().foreignDesks().isEmpty());
    const int foreign = cash("2026-01-05", "1", "0001", {}, {}, QStringLiteral("EUR"));
    EXPECT_EQ(book().foreignDesks(), QList<qint64>{foreign});
}

// The code of a desk changes with its documents, unless it is taken in any centre or its
// documents are posted.
TEST_F(CashBookTest, DeskCodeChangeRefusesTakenCodesAndPostedDocuments) {
    run(QStringLiteral("insert into POKLADNY (ID_POKLADNA, STRED, POCATECNI_STAV) values ('EUR', '002', 0)"));
    cash("2026-01-01", "1", "0001");
    cash("2026-01-01", "1", "0001", {}, {}, QStringLiteral("KC"), QStringLiteral("002"));
    // A taken code is refused whatever its case, the desk's own code too.
    for (const char* taken : {"eur", "KC"})
        EXPECT_EQ(book().changeDeskCode(QStringLiteral("KC"), QString::fromLatin1(taken)),
                  u"Toto ID již v databázi existovalo - změna nemohla být provedena !"_qs)
            << taken;
    run(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, DSTRED) "
                       "values ('2026-01-02', 'P-KC-PD0001', 1, '211.0000', '311.0000', '001')"));
    EXPECT_TRUE(book().changeDeskCode(QStringLiteral("KC"), QStringLiteral("HL")).endsWith(u"PD-0001"));
    run(QStringLiteral("update DENIK set DSTRED = '002'"));
    // Posted under the other centre: this centre's documents move, the other centre's stay.
    EXPECT_EQ(book().changeDeskCode(QStringLiteral("KC"), QStringLiteral("HL")), QString());
    EXPECT_EQ(rows(QStringLiteral("select STRED, ID_POKLADNA from POKLADNA order by STRED")),
              (QStringList{u"001|HL"_qs, u"002|KC"_qs}));
    EXPECT_EQ(rows(QStringLiteral("select STRED, ID_POKLADNA from POKLADNY where STRED = '001'")),
              QStringList{u"001|HL"_qs});
}

// The first cash book of a firm database renumbers the keys 1, 2, 3 ... in their order and
// sets the generator after them; later showings leave them.
TEST_F(CashBookTest, KeysAreRepairedOncePerFirmDatabase) {
    const int first = cash("2026-01-02", "1", "0001");
    const int second = cash("2026-01-01", "2", "0002");
    run(QStringLiteral("delete from SYSTEMINFO_F where lower(ID) = 'pokladna_aic'"));
    tx->commitRetaining();
    ASSERT_LT(first, second);
    EXPECT_TRUE(book().repairKeysOnce(dialogs));
    EXPECT_EQ(rows(QStringLiteral("select AIC, cast(CASTKA as integer) from POKLADNA order by AIC")),
              (QStringList{u"1|1"_qs, u"2|2"_qs}));
    EXPECT_EQ(rows(QStringLiteral("select gen_id(GEN_POKLADNA_AIC, 0) from RDB$DATABASE")), QStringList{u"8"_qs});
    EXPECT_EQ(dialogs.texts(), QStringList{u"Hotovo Oprava AIC pole POKLADNA 8"_qs});
    // The key is stored as written, in capitals, where other programs of the firm look for it.
    EXPECT_EQ(rows(QStringLiteral("select ID, \"VALUE\" from SYSTEMINFO_F where lower(ID) = 'pokladna_aic'")),
              QStringList{u"POKLADNA_AIC|1"_qs});
    cash("2026-01-03", "3", "0003");
    EXPECT_FALSE(book().repairKeysOnce(dialogs));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from POKLADNA where AIC > 2")), QStringList{u"1"_qs});
}

// A firm whose key was stored in capitals, or lower-cased by an earlier version of the
// program, is not renumbered again.
TEST_F(CashBookTest, KeysMarkedRepairedInEitherFormStay) {
    cash("2026-01-02", "1", "0001");
    for (const char* id : {"POKLADNA_AIC", "pokladna_aic"}) {
        run(QStringLiteral("delete from SYSTEMINFO_F where lower(ID) = 'pokladna_aic'"));
        run(QStringLiteral("insert into SYSTEMINFO_F (ID, \"VALUE\") values ('%1', '1')").arg(QLatin1String(id)));
        tx->commitRetaining();
        EXPECT_FALSE(book().repairKeysOnce(dialogs)) << id;
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// Random saves, edits and deletes through the rules keep the balance invariant and leave
// the invoices in the state a recompute gives.
TEST_F(CashBookTest, RandomEditsKeepTheBalanceAndThePaymentStates) {
    for (int i = 1; i <= 4; ++i)
        invoice(QStringLiteral("VFA"), QStringLiteral("0000%1").arg(i), QStringLiteral("%1").arg(i * 100));
    CashDocumentRules rules(env());
    rules.Bez_hlaseni = true;
    QRandomGenerator random(20261213);
    QList<qint64> keys;
    for (int step = 0; step < 60; ++step) {
        const int action = keys.isEmpty() ? 0 : random.bounded(3);
        if (action == 2) {
            ASSERT_TRUE(rules.deleteDocuments({keys.takeAt(random.bounded(int(keys.size())))}));
            continue;
        }
        std::unique_ptr<db::Dataset> row;
        if (action == 0) {
            row = CashDocumentRules::newDocument(firm(), *tx, centre());
            row->setField(QStringLiteral("CISLO"), step);
            row->setField(QStringLiteral("ID_POKLADNA"), QStringLiteral("KC"));
            row->setField(QStringLiteral("RADA"), random.bounded(2) ? QStringLiteral("PD") : QStringLiteral("VD"));
            rules.leaveSeries(*row);
        } else {
            row = CashDocumentRules::editDocument(firm(), *tx, keys[random.bounded(int(keys.size()))]);
        }
        row->setField(QStringLiteral("DATUM"), QDate(2026, 1, 1).addDays(random.bounded(60)));
        row->setField(QStringLiteral("CASTKA"), Decimal(random.bounded(-500, 500)));
        if (random.bounded(2))
            rules.settle(*row, QStringLiteral("VFA"), QStringLiteral("0000%1").arg(1 + random.bounded(4)));
        ASSERT_TRUE(rules.bt_okClick(*row)) << rules.messages().join(u'|').toStdString();
        if (action == 0) keys << row->field(QStringLiteral("AIC")).toInt();
    }
    const Decimal closing = book().closingBalance(QStringLiteral("KC"));
    expectRunningBalance(QStringLiteral("KC"), centre(), dec("1000"));
    EXPECT_EQ(closing, dec("1000") + scalar(QStringLiteral("select coalesce(sum(CASTKA), 0) from POKLADNA")).toDecimal());
    // Any period: closing = opening + CR + DT.
    CashBook::Statement s{QStringLiteral("KC"), QDate(2026, 1, 15), QDate(2026, 2, 10), {}, {}, {}, {}};
    const QStringList lines = book().statement(s);
    const auto amountAt = [&](int i) { return *Decimal::parse(lines[i].mid(30, 14).trimmed().remove(u'.')); };
    const int n = int(lines.size());
    EXPECT_EQ(amountAt(n - 3), amountAt(9) + amountAt(n - 6) + amountAt(n - 5));

    const QStringList before = rows(QStringLiteral("select CISLO_DOKLADU, UHRAZENO_KC, KOMPLETNE_UHRAZENO, "
                                                   "UHRADA_DATUM from DOKLADY order by CISLO_DOKLADU"));
    DocumentPaymentState(firm(), *tx, DocumentPaymentState::Books::DoubleEntry).update(centre(), QStringLiteral("VFA"));
    EXPECT_EQ(rows(QStringLiteral("select CISLO_DOKLADU, UHRAZENO_KC, KOMPLETNE_UHRAZENO, UHRADA_DATUM "
                                  "from DOKLADY order by CISLO_DOKLADU")),
              before);
}

}  // namespace
