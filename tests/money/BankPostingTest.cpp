#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "books_double/JournalPosting.h"
#include "books_single/SingleEntryFixture.h"
#include "documents/payments/DocumentPaymentState.h"
#include "money/BankPosting.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/OtherWorkstation.h"

namespace {

// A firm's bank book (own account U1, centre 001) over the single-entry fixture's movement
// and entry types, with the journals and proposals empty.
class BankPostingTest : public SingleEntryFixture {
protected:
    void SetUp() override {
        SingleEntryFixture::SetUp();
        for (const char* t : {"DENIK", "POM_DENIK", "DVZTAH", "VZTAH"}) run(QStringLiteral("delete from ") + QLatin1String(t));
        tx->commitRetaining();
    }
    // A line: ID, amount, SYMBOL, PREDKONTACE, ZPRACOVANI, ZAUCTOVANO, ZAUCTOVANO2.
    void line(const char* id, const char* castka, const char* symbol, const char* predkontace = "",
              const char* zpracovani = "OK", const char* flag = "F", const char* flag2 = "F") {
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral(
            "insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, PREDKONTACE, ZPRACOVANI, ZAUCTOVANO, "
            "ZAUCTOVANO2, STRED, PROTIUCET_NAZEV) values ('U1', :ID, 'CZK', '2026-03-10', :C, :S, :P, :Z, :F, :F2, "
            "'001', 'Protistrana')"));
        const auto opt = [](const char* v) { return *v ? db::Value(QString::fromUtf8(v)) : db::Value(); };
        q.setParams({{QStringLiteral("ID"), QString::fromUtf8(id)},
                     {QStringLiteral("C"), *Decimal::parse(QString::fromLatin1(castka))},
                     {QStringLiteral("S"), opt(symbol)},
                     {QStringLiteral("P"), opt(predkontace)},
                     {QStringLiteral("Z"), QString::fromUtf8(zpracovani)},
                     {QStringLiteral("F"), QString::fromUtf8(flag)},
                     {QStringLiteral("F2"), QString::fromUtf8(flag2)}});
        q.execute();
    }
    void denik(const char* cislo, const char* md, const char* dal, const char* castka, const char* symbol) {
        run(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
                           "values ('2026-03-05', '%1', %2, '%3', '%4', '%5', '001', '001')")
                .arg(QString::fromUtf8(cislo), QString::fromLatin1(castka), QString::fromLatin1(md),
                     QString::fromLatin1(dal), QString::fromUtf8(symbol)));
    }
    BankPosting posting() {
        BankPosting::Env e;
        e.firm = &firm();
        e.tx = tx.get();
        e.dialogs = &dialogs;
        e.user = QStringLiteral("7");
        e.stred = centre();
        e.dumpDir = dump_.path();
        return BankPosting(e);
    }
    QStringList proposals() {
        return column(QStringLiteral("select CISLO_DOKLADU || ' ' || UCET_MD || '/' || UCET_DAL || ' ' || "
                                   "cast(CASTKA as numeric(18,2)) || ' ' || coalesce(SYMBOL, '') || ' ' || "
                                   "ID_UZIVATEL || ' ' || DSTRED from POM_DENIK order by CISLO_DOKLADU, AIC"));
    }

    QTemporaryDir dump_;
};

TEST_F(BankPostingTest, DoubleEntryProposalsFollowTheSymbolsBalanceOrTheTemplateAndNothingIsProposedTwice) {
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00012"), QStringLiteral("0"), QStringLiteral("1000"),
               QStringLiteral("210"));
    denik("VFA-00012", "311.0000", "602.0000", "1000", "VFA-00012");
    denik("VFA-00012", "311.0000", "343.0021", "210", "VFA-00012");
    // A received invoice owed on two payable accounts, 400 and 100 open.
    denik("PFA-00007", "501.0000", "321.0001", "400", "PFA-00007");
    denik("PFA-00007", "501.0000", "321.0002", "100", "PFA-00007");
    run(QStringLiteral("insert into VZTAH (ID, NAZEV) values ('PLATBA', 'Platba')"));
    run(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) values "
                       "('PLATBA', 1, 'CS', '321.0000', '221.0000', 100)"));
    run(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) values "
                       "('PLATBA', 2, 'Z0', '518.0000', '221.0000', 100)"));
    line("1/0001", "1210", "VFA-00012");
    line("1/0002", "-500", "", "PLATBA");
    line("1/0003", "300", "VFA-00012");
    denik("B-1/0003", "221.0001", "311.0000", "300", "VFA-00012");
    line("1/0004", "50", "VFA-00012", "", "NEID");
    line("1/0005", "99", "VFA-00099");
    line("1/0006", "10", "");
    line("1/0007", "-500", "PFA-00007", "PLATBA");  // the symbol wins over the template
    line("1/0008", "-20", "", "NEZNAMA");
    // A template of VAT bases alone writes nothing for a bank line: not counted as posted.
    run(QStringLiteral("insert into VZTAH (ID, NAZEV) values ('ZAKLAD', 'Jen základ')"));
    run(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) values "
                       "('ZAKLAD', 1, 'Z0', '518.0000', '221.0000', 100)"));
    line("1/0009", "-30", "", "ZAKLAD");

    const BankPosting::Result r = posting().proposeDoubleEntry(std::nullopt, QStringLiteral("221.0001"));
    EXPECT_EQ(proposals(), (QStringList{u"B-1/0001 221.0001/311.0000 1210.00 VFA-00012 7 001"_qs,
                                        u"B-1/0002 321.0000/221.0001 500.00  7 001"_qs,
                                        u"B-1/0007 321.0001/221.0001 400.00 PFA-00007 7 001"_qs,
                                        u"B-1/0007 321.0002/221.0001 100.00 PFA-00007 7 001"_qs}));
    EXPECT_EQ(r.tried, 8);
    EXPECT_EQ(r.rows, 4);
    const QString text = r.protocol.join(u'\n');
    for (const QString& expected :
         {u"B-1/0003 je již zaúčtováno"_qs, u"B-1/0005 symbol VFA-00099 nemá v deníku předpis"_qs,
          u"B-1/0006 nemá uvedenou PŘEDKONTACI ani SYMBOL"_qs,
          u"B-1/0008 předkontace uvedena u záznamu ( NEZNAMA )nebyla nalezena"_qs,
          u"K přenosu do DENIKu připraveno  záznamů OK/celkem 5 / 8"_qs})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(u"1/0004"_qs));
    QFile file(QDir(dump_.path()).filePath(QStringLiteral("banka.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).startsWith(u"Automatizované zaúčtování banky\r\n"_qs));
    // Proposed lines wait for the posting window; the one in the journal is marked.
    EXPECT_EQ(column(QStringLiteral("select ID from BANKA where ZAUCTOVANO2 = 'T' order by ID")),
              QStringList{u"1/0003"_qs});

    // A second run before the proposals reach the journal proposes nothing again.
    const BankPosting::Result again = posting().proposeDoubleEntry(std::nullopt, QStringLiteral("221.0001"));
    EXPECT_EQ(again.rows, 0);
    EXPECT_EQ(proposals().size(), 4);
    EXPECT_TRUE(again.protocol.join(u'\n').contains(u"B-1/0001 je již připraveno k zaúčtování"_qs));

    // The posting window moves them into DENIK: the invoice is paid, the next run says so.
    run(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, "
                       "DSTRED) select DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED "
                       "from POM_DENIK"));
    run(QStringLiteral("delete from POM_DENIK"));
    DocumentPaymentState(firm(), *tx, DocumentPaymentState::Books::DoubleEntry)
        .update(centre(), QStringLiteral("VFA"), QStringLiteral("00012"));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("00012")).kompletne, u"F");  // 1210 + 300 > 1210
    // A scope: a flagged line still in the journal is left alone, one whose journal rows
    // are gone is unflagged and proposed again, an unflagged posted one is found posted.
    run(QStringLiteral("update BANKA set ZAUCTOVANO2 = 'F'"));
    run(QStringLiteral("update BANKA set ZAUCTOVANO2 = 'T' where ID in ('1/0002', '1/0007')"));
    run(QStringLiteral("delete from DENIK where CISLO_DOKLADU = 'B-1/0002'"));
    const BankPosting::Result third = posting().proposeDoubleEntry(
        QList<BankPosting::LineKey>{{u"U1"_qs, u"1/0001"_qs}, {u"U1"_qs, u"1/0002"_qs}, {u"U1"_qs, u"1/0007"_qs}},
        QStringLiteral("221.0001"));
    EXPECT_EQ(third.tried, 2);
    EXPECT_TRUE(third.protocol.join(u'\n').contains(u"B-1/0001 je již zaúčtováno"_qs));
    EXPECT_EQ(proposals(), QStringList{u"B-1/0002 321.0000/221.0001 500.00  7 001"_qs});
    // The flags of the scope's lines follow the journal; a line outside it (1/0003, in the
    // journal and unflagged) is left to the whole book's run, so a run over marked lines costs
    // what it marks, not the book's size.
    EXPECT_EQ(column(QStringLiteral("select ID from BANKA where ZAUCTOVANO2 = 'T' order by ID")),
              (QStringList{u"1/0001"_qs, u"1/0007"_qs}));
    posting().proposeDoubleEntry(std::nullopt, QStringLiteral("221.0001"));
    EXPECT_EQ(column(QStringLiteral("select ID from BANKA where ZAUCTOVANO2 = 'T' order by ID")),
              (QStringList{u"1/0001"_qs, u"1/0003"_qs, u"1/0007"_qs}));
}

// F10 of the posting window flags a bank line it moves into the journal at once, before any
// bank run or flag repair; taking the line back out of the journal clears the flag again.
TEST_F(BankPostingTest, ALineMovedIntoTheJournalIsFlaggedAtOnceAndUnflaggedWhenTakenBack) {
    for (const char* a : {"518.0000", "221.0001"})
        run(QStringLiteral("update or insert into OSNOVA (ID, NAZEV, TYP) values ('%1', 'účet', 'A') matching (ID)")
                .arg(QLatin1String(a)));
    run(QStringLiteral("insert into VZTAH (ID, NAZEV) values ('POPLATEK', 'Poplatek')"));
    run(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) values "
                       "('POPLATEK', 1, 'CS', '518.0000', '221.0000', 100)"));
    line("1/0001", "-50", "", "POPLATEK");
    line("1/0002", "-60", "", "POPLATEK");
    posting().proposeDoubleEntry(std::nullopt, QStringLiteral("221.0001"));
    tx->commitRetaining();
    JournalPosting journal(firm(), dialogs, QStringLiteral("7"));
    const QStringList protocol = journal.post();
    EXPECT_FALSE(protocol.join(u'\n').contains(u"nebyl zaúčtován"_qs)) << protocol.join(u'\n').toStdString();
    tx->commitRetaining();
    EXPECT_EQ(column(QStringLiteral("select ID || ZAUCTOVANO2 from BANKA order by ID")),
              (QStringList{u"1/0001T"_qs, u"1/0002T"_qs}));
    ASSERT_TRUE(journal.pullBack(QStringLiteral("B-1/0002"), {}, false));
    tx->commitRetaining();
    EXPECT_EQ(column(QStringLiteral("select ID || ZAUCTOVANO2 from BANKA order by ID")),
              (QStringList{u"1/0001T"_qs, u"1/0002F"_qs}));
    run(QStringLiteral("delete from OSNOVA where ID in ('518.0000', '221.0001')"));
}

// Marked lines are read by their keys batch by batch (two batches here, the second short, and a
// key named twice), and their balances by their symbols the same way: each line is proposed
// once against its own symbol's open rows, also where the journal keeps the symbol with
// trailing spaces or owes it on two accounts.
TEST_F(BankPostingTest, MarkedLinesAreProposedOnceEachAgainstTheirOwnSymbolsBalance) {
    QList<BankPosting::LineKey> scope;
    QStringList expected;
    for (int i = 1; i <= 30; ++i) {
        const QByteArray id = QStringLiteral("2/%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8();
        const QByteArray symbol = QStringLiteral("VFA-%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray amount = QByteArray::number(i * 10);
        if (i == 5) {
            denik("VFA-" + symbol, "311.0000", "602.0000", "20", symbol);
            denik("VFA-" + symbol, "311.0001", "343.0021", "30", symbol);
        } else {
            denik("VFA-" + symbol, "311.0000", "602.0000", amount, i == 7 ? symbol + "   " : symbol);
        }
        line(id, amount, symbol);
        scope.append({u"U1"_qs, QString::fromUtf8(id)});
        if (i == 5) {
            expected << u"B-2/0005 221.0001/311.0000 20.00 VFA-00005 7 001"_qs
                     << u"B-2/0005 221.0001/311.0001 30.00 VFA-00005 7 001"_qs;
        } else {
            expected << QStringLiteral("B-%1 221.0001/311.0000 %2.00 %3 7 001")
                            .arg(QString::fromUtf8(id), QString::fromLatin1(amount), QString::fromUtf8(symbol));
        }
    }
    scope.append({u"U1"_qs, u"2/0003"_qs});
    const BankPosting::Result r = posting().proposeDoubleEntry(scope, QStringLiteral("221.0001"));
    EXPECT_EQ(r.tried, 30);
    EXPECT_EQ(r.rows, 31);
    EXPECT_EQ(proposals(), expected);
}

// Proposals already waiting count per centre (the line's own, else the current one), and an
// opening document naming a line by its symbol counts as posted; a symbol naming a line in any
// other document does not.
TEST_F(BankPostingTest, LinesWaitingInTheirCentreOrPaidByAnOpeningDocumentAreNotProposed) {
    run(QStringLiteral("insert into VZTAH (ID, NAZEV) values ('PLATBA', 'Platba')"));
    run(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) values "
                       "('PLATBA', 1, 'CS', '321.0000', '221.0000', 100)"));
    for (const char* id : {"3/0001", "3/0002", "3/0003", "3/0004", "3/0005", "3/0006"}) line(id, "-100", "", "PLATBA");
    run(QStringLiteral("update BANKA set STRED = '002' where ID in ('3/0001', '3/0003')"));
    run(QStringLiteral("update BANKA set STRED = null where ID = '3/0004'"));
    const auto waiting = [&](const char* dstred, const char* cislo) {
        run(QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, DSTRED) "
                           "values ('8', '%1', 100, '321.0000', '221.0001', '%2')")
                .arg(QLatin1String(cislo), QLatin1String(dstred)));
    };
    waiting("002", "B-3/0001");
    waiting("002", "B-3/0002");  // the line is of centre 001
    waiting("001", "B-3/0004");  // the line has no centre: the current one
    denik("IN-0001", "221.0001", "701.0000", "100", "B-3/0005");
    denik("ID-0007", "221.0001", "602.0000", "100", "B-3/0006");

    const BankPosting::Result r = posting().proposeDoubleEntry(
        QList<BankPosting::LineKey>{{u"U1"_qs, u"3/0001"_qs}, {u"U1"_qs, u"3/0002"_qs}, {u"U1"_qs, u"3/0003"_qs},
                                    {u"U1"_qs, u"3/0004"_qs}, {u"U1"_qs, u"3/0005"_qs}, {u"U1"_qs, u"3/0006"_qs}},
        QStringLiteral("221.0001"));
    EXPECT_EQ(column(QStringLiteral("select CISLO_DOKLADU || ' ' || DSTRED from POM_DENIK where ID_UZIVATEL = '7' "
                                  "order by CISLO_DOKLADU")),
              (QStringList{u"B-3/0002 001"_qs, u"B-3/0003 002"_qs, u"B-3/0006 001"_qs}));
    const QString text = r.protocol.join(u'\n');
    for (const QString& expected :
         {u"B-3/0001 je již připraveno k zaúčtování"_qs, u"B-3/0004 je již připraveno k zaúčtování"_qs,
          u"B-3/0005 je již zaúčtováno"_qs})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

TEST_F(BankPostingTest, SingleEntryPostsALineByItsEntryTypeOrDocumentAndLeavesAFaultyLineUnposted) {
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00021"), QStringLiteral("0"), QStringLiteral("1000"),
               QStringLiteral("210"));
    addDocument(QStringLiteral("VFA"), QStringLiteral("00022"), QStringLiteral(", CELKEMKC, UCTO_PREDKONTACE"),
                QStringLiteral(", 100, '   '"));
    line("S1", "1210", "VFA-00021");
    line("S2", "500", "", "TRZBY");
    line("S3", "-40", "", "NEZNAME");
    line("S4", "99", "VFA-00099");
    line("S5", "100", "VFA-00022");
    line("S6", "70", "", "TRZBY", "OK", "T");  // marked, but its journal row is gone
    line("S7", "80", "", "TRZBY", "NEID");
    line("S8", "90", "", "TRZBY", "OK", "T");
    // An entry type and a symbol: the row keeps the symbol, so the invoice stays paid.
    addInvoice(QStringLiteral("VFA"), QStringLiteral("00023"), QStringLiteral("0"), QStringLiteral("250"),
               QStringLiteral("52.5"));
    line("S9", "302.5", "VFA-00023", "TRZBY");
    addRow(QStringLiteral("2026-03-10"), QString(), QStringLiteral("90"), QStringLiteral("0"));
    run(QStringLiteral("update JDENIK set CISLO_DOKLADU = 'B-S8'"));
    tx->commitRetaining();

    int steps = 0;
    const BankPosting::Result r = posting().postSingleEntry(QStringLiteral("BANKA"), std::nullopt, [&] { ++steps; });
    EXPECT_EQ(r.tried, 7);
    EXPECT_EQ(steps, 7);
    EXPECT_EQ(r.posted, 4);
    EXPECT_EQ(column(QStringLiteral("select CISLO_DOKLADU || ' ' || KONTO || ' ' || coalesce(SYMBOL, '') || ' ' || "
                                  "cast(PRIJEM as numeric(18,2)) || ' ' || POHYB || ' ' || coalesce(POPIS, '') from JDENIK "
                                  "order by CISLO_DOKLADU")),
              (QStringList{u"B-S1 TRZBY VFA-00021 1210.00 BANKA Odběratel"_qs, u"B-S2 TRZBY  500.00 BANKA Tržby"_qs,
                           u"B-S6 TRZBY  70.00 BANKA Tržby"_qs, u"B-S8 TRZBY  90.00 BANKA"_qs,
                           u"B-S9 TRZBY VFA-00023 302.50 BANKA Tržby"_qs}));
    EXPECT_EQ(column(QStringLiteral("select ID from BANKA where ZAUCTOVANO = 'T' order by ID")),
              (QStringList{u"S1"_qs, u"S2"_qs, u"S6"_qs, u"S8"_qs, u"S9"_qs}));
    const QString text = r.protocol.join(u'\n');
    for (const QString& expected :
         {u"DOKLAD : 10.3.2026 B-S1"_qs, u"POPIS u PŘEDKONTACE nedokladové Tržby"_qs,
          u"Předkontace uvedená v záznamu není v JKONTO uvedena - NEZNAME"_qs,
          u"Doklad nebyl nalezen v databázi dokladů - 001-VFA-00099"_qs, u"Doklad nemá uvedenu předkontaci"_qs,
          u"Konec zpracování"_qs})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(text.count(u"Chyba při pokusu uzavřít a zaúčtovat řádek.."_qs), 3);
    // Where the missing entry types are set up, said once.
    EXPECT_EQ(r.protocol.count(BankPosting::entryTypesHint()), 1);
    EXPECT_TRUE(QFile::exists(QDir(dump_.path()).filePath(QStringLiteral("Zauctovani Banka - JDENIK.txt"))));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("00021")).kompletne, u"T");
    DocumentPaymentState(firm(), *tx, DocumentPaymentState::Books::SingleEntry).update(centre(), QStringLiteral("VFA"));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("00023")).kompletne, u"T");

    const BankPosting::Result again = posting().postSingleEntry(QStringLiteral("BANKA"));
    EXPECT_EQ(again.tried, 3);
    EXPECT_EQ(again.posted, 0);
    EXPECT_EQ(column(QStringLiteral("select count(*) from JDENIK")), QStringList{u"5"_qs});
}

// A line with a fault is still tried: it is posted when its row passes the row's own checks
// (here the blank template of its document names a blank entry type the firm keeps), with the
// fault in the protocol; a faulty line whose row fails them stays unposted.
TEST_F(BankPostingTest, SingleEntryPostsAFaultyLineWhoseRowPassesItsChecks) {
    run(QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_PSLUZBY) values ('', 'Bez typu', 'F', 100)"));
    addDocument(QStringLiteral("VFA"), QStringLiteral("00022"), QStringLiteral(", CELKEMKC, UCTO_PREDKONTACE"),
                QStringLiteral(", 100, '   '"));
    line("S1", "100", "VFA-00022");
    line("S2", "-40", "", "NEZNAME");
    tx->commitRetaining();

    const BankPosting::Result r = posting().postSingleEntry(QStringLiteral("BANKA"));
    EXPECT_EQ(r.tried, 2);
    EXPECT_EQ(r.posted, 1);
    EXPECT_EQ(column(QStringLiteral("select CISLO_DOKLADU || ' ' || coalesce(SYMBOL, '') || ' ' || "
                                  "cast(PRIJEM as numeric(18,2)) || ' ' || cast(PSLUZBY as numeric(18,2)) from JDENIK")),
              QStringList{u"B-S1 VFA-00022 100.00 100.00"_qs});
    EXPECT_EQ(column(QStringLiteral("select ID from BANKA where ZAUCTOVANO = 'T'")), QStringList{u"S1"_qs});
    const QString text = r.protocol.join(u'\n');
    EXPECT_TRUE(text.contains(u"Doklad nemá uvedenu předkontaci"_qs)) << text.toStdString();
    EXPECT_EQ(text.count(u"Chyba při pokusu uzavřít a zaúčtovat řádek.."_qs), 1) << text.toStdString();
}

// Two workstations run the same single-entry posting over the same lines at once: the second
// posts the lines while the first is between two of them, and the first, going on, finds them
// booked. A line the other one holds (its unit not yet committed) is left for a later run.
TEST_F(BankPostingTest, TwoWorkstationsPostingTheSameLinesPostEachOnce) {
    for (const char* id : {"S1", "S2", "S3", "S4"}) line(id, "100", "", "TRZBY");
    tx->commitRetaining();
    db::Database otherDb;
    otherDb.connect(dbs().firmParams());
    db::Transaction otherTx(otherDb);
    otherTx.start();
    BankPosting::Env e;
    e.firm = &otherDb;
    e.tx = &otherTx;
    e.dialogs = &dialogs;
    e.user = QStringLiteral("8");
    e.stred = centre();
    BankPosting other(e);
    OtherWorkstation holder(dbs().firmParams());
    int steps = 0;
    const BankPosting::Result r = posting().postSingleEntry(QStringLiteral("BANKA"), std::nullopt, [&] {
        if (++steps != 1) return;
        const QList<BankPosting::LineKey> scope{{QStringLiteral("U1"), QStringLiteral("S2")},
                                                {QStringLiteral("U1"), QStringLiteral("S3")}};
        EXPECT_EQ(other.postSingleEntry(QStringLiteral("BANKA"), scope).posted, 2);
        holder.hold(QStringLiteral("update BANKA set ZAUCTOVANO = ZAUCTOVANO where ID = 'S4'"));
    });
    EXPECT_EQ(r.posted, 1);
    const QString text = r.protocol.join(u'\n');
    for (const QString& expected : {u"B-S2 je již zaúčtováno"_qs, u"B-S3 je již zaúčtováno"_qs})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    holder.letGo();
    EXPECT_EQ(posting().postSingleEntry(QStringLiteral("BANKA")).posted, 1);
    EXPECT_EQ(column(QStringLiteral("select CISLO_DOKLADU || ' ' || count(*) from JDENIK group by CISLO_DOKLADU")),
              (QStringList{u"B-S1 1"_qs, u"B-S2 1"_qs, u"B-S3 1"_qs, u"B-S4 1"_qs}));
    EXPECT_EQ(column(QStringLiteral("select ID || ZAUCTOVANO from BANKA order by ID")),
              (QStringList{u"S1T"_qs, u"S2T"_qs, u"S3T"_qs, u"S4T"_qs}));
    otherTx.commit();
}

// A VAT payer's cash withdrawal and a transfer to another own account, moved to a transit
// entry type with no symbol, land in the journal outside the tax base (no base, VAT or
// category), crossed into the transit columns, and the lines are marked posted - by every
// path that makes a journal row from a bank line, and the rows pass the row's own check.
TEST_F(BankPostingTest, EveryPathPostsATransitLineOutsideTheTaxBase) {
    run(QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_PSLUZBY, KOEF_VMAT) values "
                       "('PRUB', 'Výběr hotovosti', 'T', 100, 100)"));
    const QList<std::pair<QString, QString>> keys{{QStringLiteral("U1"), QStringLiteral("S1")},
                                                  {QStringLiteral("U1"), QStringLiteral("S2")}};
    // The row window's "&Banka": a new row takes the line the pick gives and is saved.
    const auto rowWindow = [&] {
        JournalRowRules window = rules();
        window.Bez_hlaseni = true;
        const std::unique_ptr<db::Dataset> journal = JournalRowRules::journal(firm(), *tx);
        db::Query picked(firm(), *tx);
        picked.setSql(QStringLiteral("select ID, DATUM, CASTKA, PREDKONTACE, POPIS1 from BANKA order by ID"));
        picked.execute();
        int saved = 0;
        while (picked.next()) {
            journal->append();
            journal->setField(QStringLiteral("CISLO_DOKLADU"), u"B-"_qs + picked.value(0).trimmed());
            journal->setField(QStringLiteral("POHYB"), QStringLiteral("BANKA"));
            journal->setField(QStringLiteral("STRED"), centre());
            window.fillFromBankLine(*journal, {picked.value(1).toDate(), picked.value(2).toDecimal(), QString(),
                                               picked.value(3).trimmed(), picked.value(4).trimmed()});
            if (window.bt_okClick(*journal)) ++saved;
        }
        return saved;
    };
    const struct {
        const char* path;
        std::function<int()> run;
        bool flagsLines;
    } paths[] = {
        {"posting", [&] { return posting().postSingleEntry(QStringLiteral("BANKA")).posted; }, true},
        {"transfer", [&] { return posting().PrenosDoJDENIK(keys, QStringLiteral("BANKA")).preneseno; }, true},
        {"&Banka", rowWindow, false},
    };
    for (const auto& p : paths) {
        run(QStringLiteral("delete from JDENIK"));
        run(QStringLiteral("delete from BANKA"));
        line("S1", "-5000", "", "PRUB");
        line("S2", "2000", "", "PRUB");
        tx->commitRetaining();
        EXPECT_EQ(p.run(), 2) << p.path;
        EXPECT_EQ(column(QStringLiteral(
                      "select CISLO_DOKLADU || ' ' || KONTO || ' ' || PP || ' ' || cast(PRIJEM as integer) || '/' || "
                      "cast(VYDEJ as integer) || ' outside ' || cast(coalesce(POSOBNI, 0) + coalesce(VOSOBNI, 0) as "
                      "integer) || ' taxed ' || cast(coalesce(PZ0, 0) + coalesce(PZ5, 0) + coalesce(PZ22, 0) + "
                      "coalesce(PDPH5, 0) + coalesce(PDPH22, 0) + coalesce(VZ0, 0) + coalesce(VZ5, 0) + coalesce(VZ22, "
                      "0) + coalesce(VDPH5, 0) + coalesce(VDPH22, 0) + coalesce(PSLUZBY, 0) + coalesce(VMAT, 0) as "
                      "integer) || ' transit ' || cast(coalesce(PP_PRIJEM, 0) as integer) || '/' || "
                      "cast(coalesce(PP_VYDEJ, 0) as integer) from JDENIK order by CISLO_DOKLADU")),
                  (QStringList{u"B-S1 PRUB T 0/5000 outside 5000 taxed 0 transit 5000/0"_qs,
                               u"B-S2 PRUB T 2000/0 outside 2000 taxed 0 transit 0/2000"_qs}))
            << p.path;
        if (p.flagsLines)
            EXPECT_EQ(column(QStringLiteral("select ID || ZAUCTOVANO from BANKA order by ID")),
                      (QStringList{u"S1T"_qs, u"S2T"_qs}))
                << p.path;
        JournalRowRules check = rules();
        check.Bez_hlaseni = true;
        for (const QString& aic : column(QStringLiteral("select AIC from JDENIK")))
            EXPECT_TRUE(check.checkRow(*JournalRowRules::editRow(firm(), *tx, aic.toLongLong()))) << p.path;
    }
}

// The list's lines only, in the list's order: a line outside the scope stays unposted, a flagged
// line whose journal row is gone is posted again, one whose row stands is left.
TEST_F(BankPostingTest, SingleEntryOverAScopePostsItsLinesInItsOrder) {
    line("S1", "100", "", "TRZBY");
    line("S2", "200", "", "TRZBY", "OK", "T");
    line("S3", "300", "", "TRZBY", "OK", "T");
    line("S4", "400", "", "TRZBY");
    addRow(QStringLiteral("2026-03-10"), QString(), QStringLiteral("300"), QStringLiteral("0"));
    run(QStringLiteral("update JDENIK set CISLO_DOKLADU = 'B-S3'"));
    tx->commitRetaining();
    const QList<BankPosting::LineKey> scope{{QStringLiteral("U1"), QStringLiteral("S2")},
                                            {QStringLiteral("U1"), QStringLiteral("S1")},
                                            {QStringLiteral("U1"), QStringLiteral("S3")}};
    const BankPosting::Result r = posting().postSingleEntry(QStringLiteral("BANKA"), scope);
    EXPECT_EQ(r.tried, 2);
    EXPECT_EQ(r.posted, 2);
    EXPECT_EQ(column(QStringLiteral("select CISLO_DOKLADU from JDENIK order by AIC")),
              (QStringList{u"B-S3"_qs, u"B-S2"_qs, u"B-S1"_qs}));
    EXPECT_EQ(column(QStringLiteral("select ID || ZAUCTOVANO from BANKA order by ID")),
              (QStringList{u"S1T"_qs, u"S2T"_qs, u"S3T"_qs, u"S4F"_qs}));
}

}  // namespace
