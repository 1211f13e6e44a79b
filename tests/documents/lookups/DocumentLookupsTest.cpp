/*
 * Checks DocumentLookups and two neighbouring classes on rows written straight into the fixture's
 * open transaction. Payment lookups run one at a time through NajdiDokladKUhrade and as a batch
 * through NajdiDokladyKUhrade. The batch must give each payment the same reference, status and
 * centre as the single call. Other cases cover PocetPohybuPolozky, SeznamZboziDokladu and
 * ZrusAktualizujPohyb on POHYB lines, DoplnRokDokladu on DOKLADY years, DocumentLineRoutines
 * listing and deleting a document's lines, and Tobj_sn pairing serial-number sales with purchases.
 * Each case writes its rows with the helpers below, calls the routine and reads back its output or
 * the table.
 */
#include <gtest/gtest.h>

#include "support/RecordingMainWindowLink.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentFixture.h"
#include "documents/lookups/DocumentLookups.h"
#include "documents/routines/DocumentLineRoutines.h"
#include "documents/serial/Tobj_sn.h"

namespace {

// Lookups are built afresh for each call over the fixture's firm database, transaction and centre.
// The helpers build SQL text with arg(), so any value they splice in unquoted must already be an
// SQL literal.
class DocumentLookupsTest : public DocumentFixture {
protected:
    DocumentLookups lookups() { return DocumentLookups(firm(), *tx, centre()); }
    // Every header gets centre 001, year 2026 and UCTO_PREDKONTACE PK1. Account and bank go in
    // unquoted, so a caller passes "'123-456'" for a value, and the default "null" leaves the
    // column empty.
    void header(const QString& kind, const QString& number, const QString& vs,
                const QString& date = QStringLiteral("2026-03-05"),
                const QString& account = QStringLiteral("null"),
                const QString& bank = QStringLiteral("null")) {
        run(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                           "DATUM_DPH, VS, UCET, BANKA, UCTO_PREDKONTACE) values ('001', '%1', "
                           "'%2', 2026, '%3', '%4', %5, %6, 'PK1')")
                .arg(kind, number, date, vs, account, bank));
    }
    // A goods or other line of an item.
    void itemLine(const QString& kind, const QString& number, int poradi, const QString& item,
                  const QString& type = QStringLiteral("Z"),
                  const QString& changed = QStringLiteral("null")) {
        // The last two arguments of addLine are the extra column list and its values, each opening
        // with a comma. AKTUALIZUJ is spliced in unquoted, so the default stays SQL null and a set
        // flag must be passed as "'T'".
        addLine(kind, number, poradi, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                QStringLiteral("21"), QStringLiteral(", ID_CENIK, TYP_POLOZKY, AKTUALIZUJ"),
                QStringLiteral(", '%1', '%2', %3").arg(item, type, changed));
    }
    // Found starts with an empty centre and the status "old", so a case can tell whether the
    // lookup overwrote the status or cleared it. The default date of 10 March lies after the
    // headers' default tax date of 5 March.
    DocumentLookups::Found find(Decimal amount, const QString& vs,
                                const QDate& date = QDate(2026, 3, 10), const QString& account = {},
                                const QString& bank = {}) {
        DocumentLookups::Found found{QString(), QStringLiteral("old"), {}, {}};
        // Payment is filled as date, account, bank, amount and symbol; its last member is left
        // default.
        lookups().NajdiDokladKUhrade({date, account, bank, amount, vs, {}}, found);
        return found;
    }
};

// With a positive amount, the symbol may name either a document's number or its VS. A kind that
// yields two candidates is passed over for the next kind.
TEST_F(DocumentLookupsTest, PaymentFindsTheOneDocumentOfTheFirstMatchingKind) {
    header(QStringLiteral("VFA"), QStringLiteral("00012"), QStringLiteral("777"));
    header(QStringLiteral("PRO"), QStringLiteral("00003"), QStringLiteral("00012"));
    // By number, VFA first; the centre comes back.
    auto f = find(Decimal(100), QStringLiteral("00012"));
    EXPECT_EQ(f.status, u"OK");
    EXPECT_EQ(f.reference, u"VFA-00012");
    // PK1 is the UCTO_PREDKONTACE that header() writes, and 001 is its STRED.
    EXPECT_EQ(f.postingTemplate, u"PK1");
    EXPECT_EQ(f.centre, u"001");
    // By VS; a payment dated before the document finds nothing and clears the status.
    EXPECT_EQ(find(Decimal(100), QStringLiteral("777")).reference, u"VFA-00012");
    // A payment on 1 March falls before the header's tax date of 5 March.
    f = find(Decimal(100), QStringLiteral("777"), QDate(2026, 3, 1));
    EXPECT_TRUE(f.status.isEmpty());
    EXPECT_TRUE(f.reference.isEmpty());
    // Two VFA with one VS: no VFA; the PRO with that VS wins.
    header(QStringLiteral("VFA"), QStringLiteral("00013"), QStringLiteral("00012"));
    // The symbol 00012 now hits VFA-00012 by its number and VFA-00013 by its VS, which makes two
    // candidates of one kind.
    EXPECT_EQ(find(Decimal(100), QStringLiteral("00012")).reference, u"PRO-00003");
}

// A negative amount looks among received invoices. Besides the VS, the account and bank must equal
// the header's, and the payment may come before the tax date only within the reach named in the
// case's title.
TEST_F(DocumentLookupsTest, OutgoingPaymentNeedsVsAccountBankAndThirtyDays) {
    header(QStringLiteral("PFA"), QStringLiteral("00001"), QStringLiteral("555"),
           QStringLiteral("2026-04-05"), QStringLiteral("'123-456'"), QStringLiteral("'0100'"));
    const QDate paid(2026, 3, 10);  // 26 days before the document
    EXPECT_EQ(find(Decimal(-50), QStringLiteral("555"), paid, QStringLiteral("123-456"),
                   QStringLiteral("0100"))
                  .reference,
              u"PFA-00001");
    // Same account but bank 0300 instead of 0100, so there is no match.
    EXPECT_TRUE(find(Decimal(-50), QStringLiteral("555"), paid, QStringLiteral("123-456"),
                     QStringLiteral("0300"))
                    .reference.isEmpty());
    // 1 March is 35 days before the tax date of 5 April, which is past thirty.
    EXPECT_TRUE(find(Decimal(-50), QStringLiteral("555"), QDate(2026, 3, 1),
                     QStringLiteral("123-456"), QStringLiteral("0100"))
                    .reference.isEmpty());
    // Symbols are bound: a quote in them is just text.
    EXPECT_TRUE(find(Decimal(-50), QStringLiteral("x' or '1'='1"), paid).reference.isEmpty());
}

// Every case goes through both the batch and the single call. The single call must give the
// expected reference, and the batch must match it in reference, status and centre. Leading zeros
// are dropped on both sides of the comparison: 12 and 000012 both meet the number 00012, and 088
// meets the VS 0088. A symbol that is empty or only zeros matches nothing.
TEST_F(DocumentLookupsTest, SymbolsAreComparedWithoutLeadingZerosAndTheBatchGivesTheSameVerdict) {
    header(QStringLiteral("VFA"), QStringLiteral("00012"), QStringLiteral("2026012"));
    // VFA-00020 and VFA-00021 both have VS 555 once the zeros are dropped, so the symbol 555 falls
    // through to PRO-00007.
    header(QStringLiteral("VFA"), QStringLiteral("00020"), QStringLiteral("0555"));
    header(QStringLiteral("VFA"), QStringLiteral("00021"), QStringLiteral("555"));
    header(QStringLiteral("PRO"), QStringLiteral("00007"), QStringLiteral("555"));
    // A credit note with account and bank. The symbol 31 reaches it through VS 00031 only when the
    // payment carries the same account and bank.
    header(QStringLiteral("DPF"), QStringLiteral("00004"), QStringLiteral("00031"),
           QStringLiteral("2026-03-05"), QStringLiteral("'19-2000145399'"), QStringLiteral("'0800'"));
    // Tax date of 20 March, ten days after the payments' date of 10 March. It is matched only with
    // account 19-2000145399 and bank 0800.
    header(QStringLiteral("PFA"), QStringLiteral("00009"), QStringLiteral("0088"),
           QStringLiteral("2026-03-20"), QStringLiteral("'19-2000145399'"), QStringLiteral("'0800'"));
    // A PFA with an empty VS; the no-VS and zeros-only cases must not match it.
    header(QStringLiteral("PFA"), QStringLiteral("00010"), QStringLiteral(""));
    // header() always writes centre 001, so the centre 002 document is inserted by hand. The limit
    // 002 finds it and the limit 001 does not.
    run(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, VS) "
                       "values ('002', 'VFA', '00044', 2026, '2026-03-01', '44')"));
    const QDate day(2026, 3, 10);
    const QString acc = QStringLiteral("19-2000145399"), bank = QStringLiteral("0800");
    // name labels a failing case. expected is the reference, left empty where nothing may match.
    struct Case {
        const char* name;
        DocumentLookups::Payment payment;
        const char* centre;  // search limit
        const char* expected;
    } cases[] = {
        {"VS without the number's zeros", {day, {}, {}, Decimal(1210), "12"}, "", "VFA-00012"},
        {"VS with more zeros than the number", {day, {}, {}, Decimal(1210), "000012"}, "", "VFA-00012"},
        {"VS of the document", {day, {}, {}, Decimal(5), "2026012"}, "", "VFA-00012"},
        {"two VFA by VS, the proforma next", {day, {}, {}, Decimal(5), "555"}, "", "PRO-00007"},
        {"credit note of a received invoice", {day, acc, bank, Decimal(5), "31"}, "", "DPF-00004"},
        {"credit note without its account", {day, {}, {}, Decimal(5), "31"}, "", ""},
        {"received invoice, zeros on both sides", {day, acc, bank, Decimal(-5), "088"}, "", "PFA-00009"},
        {"received invoice, other bank", {day, acc, "0100", Decimal(-5), "88"}, "", ""},
        {"no VS finds nothing", {day, {}, {}, Decimal(-5), ""}, "", ""},
        {"zeros only find nothing", {day, {}, {}, Decimal(-5), "000"}, "", ""},
        {"other centre's document", {day, {}, {}, Decimal(5), "44"}, "002", "VFA-00044"},
        {"limited to this centre", {day, {}, {}, Decimal(5), "44"}, "001", ""},
        {"paid before the invoice", {QDate(2026, 3, 1), {}, {}, Decimal(5), "12"}, "", ""},
    };
    // Inputs go in case order, so batch[i] answers cases[i]. Each Found starts with the case's
    // centre, just as the single call's does.
    std::vector<DocumentLookups::Payment> payments;
    std::vector<DocumentLookups::Found> batch;
    for (const Case& c : cases) {
        payments.push_back(c.payment);
        batch.push_back({QString::fromLatin1(c.centre), {}, {}, {}});
    }
    lookups().NajdiDokladyKUhrade(payments, batch);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        DocumentLookups::Found single{QString::fromLatin1(c.centre), {}, {}, {}};
        lookups().NajdiDokladKUhrade(c.payment, single);
        EXPECT_EQ(single.reference, QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(batch[i].reference, single.reference) << c.name;
        EXPECT_EQ(batch[i].status, single.status) << c.name;
        EXPECT_EQ(batch[i].centre, single.centre) << c.name;
    }
}

// One batch finds a VFA by its number at index 0 and by its VS at index 151. The document must
// come back at both places and not count as two candidates. Index 152, which carries account and
// bank, must still find the PFA whose VS is 81.
TEST_F(DocumentLookupsTest, TheBatchCountsADocumentOnceWhenBothColumnsMatchInDifferentChunks) {
    // The invoice's number is named by the first payment, its VS by one read in a later chunk.
    header(QStringLiteral("VFA"), QStringLiteral("00081"), QStringLiteral("202604074"));
    header(QStringLiteral("PFA"), QStringLiteral("00017"), QStringLiteral("81"),
           QStringLiteral("2026-03-05"), QStringLiteral("'19-2000145399'"), QStringLiteral("'0800'"));
    std::vector<DocumentLookups::Payment> payments;
    payments.push_back({QDate(2026, 3, 10), {}, {}, Decimal(1210), QStringLiteral("81")});
    // 150 fillers with symbols 900000 to 900149 match no document and push the VS payment to index
    // 151.
    for (int i = 0; i < 150; ++i)
        payments.push_back({QDate(2026, 3, 10), {}, {}, Decimal(5), QString::number(900000 + i)});
    payments.push_back({QDate(2026, 3, 10), {}, {}, Decimal(3558), QStringLiteral("202604074")});
    payments.push_back({QDate(2026, 3, 10), QStringLiteral("19-2000145399"), QStringLiteral("0800"),
                        Decimal(-300), QStringLiteral("81")});
    // One Found per payment, each starting with an empty centre.
    std::vector<DocumentLookups::Found> batch(payments.size(), {QString(), {}, {}, {}});
    lookups().NajdiDokladyKUhrade(payments, batch);
    const std::pair<std::size_t, const char*> named[] = {
        {0, "VFA-00081"}, {151, "VFA-00081"}, {152, "PFA-00017"}, {7, ""}};
    for (const auto& [at, expected] : named) {
        DocumentLookups::Found single{QString(), {}, {}, {}};
        lookups().NajdiDokladKUhrade(payments[at], single);
        EXPECT_EQ(single.reference, QString::fromLatin1(expected)) << at;
        EXPECT_EQ(batch[at].reference, single.reference) << at;
        EXPECT_EQ(batch[at].status, single.status) << at;
    }
}

// For item A, lines on the NAB and OBC documents give a count of 0, and one more line on a VFA
// makes it 1. The S-type line of S1 sits on that same VFA.
TEST_F(DocumentLookupsTest, ItemMovementsAndGoodsOfAnEdit) {
    itemLine(QStringLiteral("NAB"), QStringLiteral("00001"), 1, QStringLiteral("A"));
    itemLine(QStringLiteral("OBC"), QStringLiteral("00001"), 1, QStringLiteral("A"));
    EXPECT_EQ(lookups().PocetPohybuPolozky(QStringLiteral("A")), 0);
    itemLine(QStringLiteral("VFA"), QStringLiteral("00001"), 1, QStringLiteral("A"));
    itemLine(QStringLiteral("VFA"), QStringLiteral("00001"), 2, QStringLiteral("S1"),
             QStringLiteral("S"));
    EXPECT_EQ(lookups().PocetPohybuPolozky(QStringLiteral("A")), 1);

    // Before the edit X, Y; after it X unchanged, Y gone, Z new and marked.
    itemLine(QStringLiteral("DL"), QStringLiteral("00001"), 1, QStringLiteral("X"));
    itemLine(QStringLiteral("DL"), QStringLiteral("00001"), 2, QStringLiteral("Z"),
             QStringLiteral("Z"), QStringLiteral("'T'"));
    QStringList items{QStringLiteral("X"), QStringLiteral("Y")};
    // With false, the list X, Y becomes Y, Z: X, which is on the document and unmarked, drops out;
    // Y stays; the marked Z is added.
    lookups().SeznamZboziDokladu(items, false, QStringLiteral("DL"), QStringLiteral("00001"));
    EXPECT_EQ(items, (QStringList{QStringLiteral("Y"), QStringLiteral("Z")}));
    // With true, the list Y, Z becomes X, Z: the document's X comes in, and Y, which is not on the
    // document, leaves.
    lookups().SeznamZboziDokladu(items, true, QStringLiteral("DL"), QStringLiteral("00001"));
    EXPECT_EQ(items, (QStringList{QStringLiteral("X"), QStringLiteral("Z")}));
    // Afterwards no POHYB row keeps AKTUALIZUJ = 'T'.
    lookups().ZrusAktualizujPohyb(QStringLiteral("DL"), QStringLiteral("00001"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from POHYB where AKTUALIZUJ = 'T'")).toInt(),
              0);
}

// DoplnRokDokladu writes ROK from the year of DATUM_DPH, reports each document it sets as
// kind-number and returns the count. With false, only the header whose ROK is 0 gets a year (2025,
// from 31 December 2025) and 2020 stays. With true, every header is rewritten, so 2020 becomes
// 2026.
TEST_F(DocumentLookupsTest, YearComesFromTheTaxDate) {
    run(
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH) "
                       "values ('001', 'VFA', '1', 0, '2025-12-31')"));
    run(
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH) "
                       "values ('002', 'VFA', '2', 2020, '2026-01-02')"));
    run(
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK) "
                       "values ('001', 'PFA', '3', 2024)"));
    // Collects the status texts the routine reports.
    RecordingMainWindowLink window;
    EXPECT_EQ(DocumentLookups::DoplnRokDokladu(firm(), *tx, false), 1);
    EXPECT_EQ(window.statuses, QStringList{QStringLiteral("VFA-1")});
    EXPECT_EQ(scalar(QStringLiteral("select ROK from DOKLADY where CISLO_DOKLADU = '1'")).toInt(),
              2025);
    EXPECT_EQ(scalar(QStringLiteral("select ROK from DOKLADY where CISLO_DOKLADU = '2'")).toInt(),
              2020);
    // All of them, in the order of their tax dates; no tax date is no year.
    window.statuses.clear();
    EXPECT_EQ(DocumentLookups::DoplnRokDokladu(firm(), *tx, true), 3);
    EXPECT_EQ(window.statuses, (QStringList{QStringLiteral("PFA-3"), QStringLiteral("VFA-1"),
                                            QStringLiteral("VFA-2")}));
    EXPECT_EQ(scalar(QStringLiteral("select ROK from DOKLADY where CISLO_DOKLADU = '2'")).toInt(),
              2026);
    // PFA-3 has no tax date: it is listed first, and its 2024 is overwritten with 0.
    EXPECT_EQ(scalar(QStringLiteral("select ROK from DOKLADY where CISLO_DOKLADU = '3'")).toInt(),
              0);
}

// DocumentLineRoutines works on centre 001.
TEST_F(DocumentLookupsTest, ItemsOfADocumentAndDeletingItsLines) {
    for (int i = 0; i < 4; ++i)
        itemLine(QStringLiteral("VFA"), QStringLiteral("00001"), i + 1, QString(QChar(u"ABAC"[i])));
    DocumentLineRoutines routines(firm(), *tx, centre(), QStringLiteral("001"));
    QStringList items{QStringLiteral("B")};
    RecordingMainWindowLink window;
    Provadet_log = true;
    // SeznamPolozekDokladu appends the document's items after the given B without repeating B or
    // the second A, giving B, A, C. With Provadet_log set, it also writes one line to the window
    // log; the flag is cleared right after the call.
    routines.SeznamPolozekDokladu(QStringLiteral("VFA"), QStringLiteral("00001"), items);
    Provadet_log = false;
    EXPECT_EQ(items, (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(window.log, QStringList{QStringLiteral("TEST Zobrazspecifikaci 1")});
    const QStringList deleted =
        routines.SmazRadkyDokladu(QStringLiteral("VFA"), QStringLiteral("00001"));
    // Three entries come back for four lines over the three distinct items, and POHYB is left
    // empty. A second call finds no lines and returns an empty list.
    EXPECT_EQ(deleted.size(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from POHYB")).toInt(), 0);
    EXPECT_TRUE(
        routines.SmazRadkyDokladu(QStringLiteral("VFA"), QStringLiteral("00001")).isEmpty());
}

// Writes lines of item SN carrying DATUM, PRIJEM (T or F), SKLAD and VROBNI_CISLA, which is a
// semicolon list of serial numbers.
class SerialNumbersTest : public DocumentLookupsTest {
protected:
    void stockLine(const QString& kind, const QString& number, const QString& date, bool in,
                   const QString& serials, const QString& sklad = QStringLiteral("T")) {
        // A static counter shared by every call in the process, so each line gets a fresh order
        // number across all cases.
        static int poradi = 0;
        addLine(kind, number, ++poradi, QStringLiteral("1"), QStringLiteral("1"),
                QStringLiteral("1"), QStringLiteral("21"),
                QStringLiteral(", ID_CENIK, DATUM, PRIJEM, SKLAD, VROBNI_CISLA"),
                QStringLiteral(", 'SN', '%1', '%2', '%3', '%4'")
                    .arg(date, in ? QStringLiteral("T") : QStringLiteral("F"), sklad, serials));
    }
};

// Purchase PS-1 of A1 and A2 on 1 March, then sale VFA-1 of A1 on 5 March.
TEST_F(SerialNumbersTest, SalesMatchTheLatestOpenPurchase) {
    stockLine(QStringLiteral("PS"), QStringLiteral("1"), QStringLiteral("2026-03-01"), true,
              QStringLiteral("A1;A2"));
    stockLine(QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("2026-03-05"), false,
              QStringLiteral("A1"));
    // An outgoing NAB line from warehouse F that carries A2; A2 is still listed in stock below.
    stockLine(QStringLiteral("NAB"), QStringLiteral("1"), QStringLiteral("2026-03-06"), false,
              QStringLiteral("A2"), QStringLiteral("F"));
    Tobj_sn sn(firm(), *tx);
    // The in-stock entry gives serial, purchase date and pieces, separated by three blanks.
    EXPECT_EQ(sn.SeznamSNSkladem(centre(), QStringLiteral("SN")),
              QStringList{QStringLiteral("A2   1.3.2026   1")});
    ASSERT_EQ(sn.rows().size(), 2);
    // rows()[0] is closed by the 5 March sale and has no pieces left.
    EXPECT_EQ(sn.rows()[0].datProdej, QDate(2026, 3, 5));
    EXPECT_EQ(sn.rows()[0].stavKs, 0);

    // Bought back and sold again: the second sale closes the second purchase.
    stockLine(QStringLiteral("PS"), QStringLiteral("2"), QStringLiteral("2026-04-01"), true,
              QStringLiteral("A1"));
    stockLine(QStringLiteral("VFA"), QStringLiteral("2"), QStringLiteral("2026-04-05"), false,
              QStringLiteral("A1"));
    // A new Tobj_sn reads the rows again through NactiSN.
    Tobj_sn again(firm(), *tx);
    again.NactiSN(centre(), QStringLiteral("SN"));
    ASSERT_EQ(again.rows().size(), 3);
    // Each A1 row must show exactly one sale: the April sale pairs with the April purchase, not
    // with the one already closed in March.
    for (const Tobj_sn::Row& row : again.rows()) {
        if (row.sn == u"A1") {
            EXPECT_EQ(row.pocetProdej, 1) << row.datNakup.toString().toStdString();
        }
    }
}

// serialNumbers splits on semicolons, trims blanks and stops at the first empty field, so ";A2"
// yields nothing and "A1;;A3;" yields only A1.
TEST_F(SerialNumbersTest, ReadingStopsAtAnEmptyFieldAndUnknownSalesGoNegative) {
    for (const auto& [text, numbers] : {std::pair{"A1;;A3;", QStringList{"A1"}},
                                        std::pair{"A1; A2 ;A3;", QStringList{"A1", "A2", "A3"}},
                                        std::pair{";A2", QStringList{}},
                                        std::pair{"A1", QStringList{"A1"}}})
        EXPECT_EQ(Tobj_sn::serialNumbers(QString::fromLatin1(text)), numbers) << text;
    // Q9 is sold without any purchase.
    stockLine(QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("2026-03-05"), false,
              QStringLiteral("Q9"));
    Tobj_sn sn(firm(), *tx);
    // ZobrazObratySN shows its text through the fixture's dialogs, and the row for Q9 ends at -1
    // pieces.
    sn.ZobrazObratySN(centre(), QStringLiteral("SN"), dialogs);
    ASSERT_EQ(sn.rows().size(), 1);
    EXPECT_EQ(sn.rows()[0].stavKs, -1);
    EXPECT_TRUE(dialogs.texts().value(0).startsWith(u"Obraty SN pro 001 SN\n\nQ9"));
}

}  // namespace
