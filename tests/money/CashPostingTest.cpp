/*
 * Exercises the cash-desk posting, which turns cash documents into double-entry proposal rows in
 * POM_DENIK, together with the journal's F10 post, pull-back and flag repair, and the bank posting
 * that writes into the same table. The fixture seeds a chart of accounts and posting templates.
 * Each test creates cash documents through the CashFixture helpers, calls propose, and then reads
 * the rows back with proposals or checks the run's protocol text. propose commits the test's
 * transaction first, so the posting always sees the documents the test has just inserted. The last
 * pair of tests starts this executable again as a child process that is killed partway through a
 * save or a posting, to check that only whole documents survive.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "CashFixture.h"
#include "books_double/JournalPosting.h"
#include "documents/payments/JournalSource.h"
#include "money/bank/BankBook.h"
#include "platform/db/UpdateSql.h"
#include "money/BankPosting.h"
#include "money/cash/CashPosting.h"
#include "support/OtherWorkstation.h"

namespace {

// Adds to CashFixture the accounts and templates every test here relies on, plus helpers to book
// an invoice's own journal rows, run a proposal against the cash account 211.0001 and list the
// resulting POM_DENIK rows as comparable strings.
class CashPostingTest : public CashFixture {
protected:
    // The base SetUp runs first so that its connection and transaction exist before any of the
    // inserts below use run.
    void SetUp() override {
        CashFixture::SetUp();
        // Every account a template or journal row below refers to is put into OSNOVA; tests that
        // need the bank accounts 221.x add them on their own.
        for (const char* a : {"211.0000", "211.0001", "311.0000", "311.0001", "311.0002", "321.0001", "343.0000",
                              "604.0000", "501.0000"})
            run(QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP) values ('%1', 'účet', 'A')").arg(QLatin1String(a)));
        // PPD: receipt of a tax document with VAT; CS50: half of the amount.
        template_("PPD", {{"CS", "211.0000", "311.0000", 100}, {"Z2", "311.0000", "604.0000", 100},
                          {"D2", "311.0000", "343.0000", 100}, {"Z5", "311.0000", "604.0000", 100},
                          {"D5", "311.0000", "343.0000", 100}});
        // CS50 books only half of the document amount, so a run using it always reports that the
        // cash movement disagrees with the document, e.g. 50,00 against 100,00.
        template_("CS50", {{"CS", "211.0000", "604.0000", 50}});
        // Commits the seed while keeping the transaction usable, so postings and other connections
        // opened later in a test can see the accounts and templates.
        tx->commitRetaining();
    }
    // OSNOVA is cleared before the base teardown, while the connection still exists.
    void TearDown() override {
        run(QStringLiteral("delete from OSNOVA"));
        CashFixture::TearDown();
    }
    // One template row: the item code it applies to (CS, Z2, D2, ZA and so on), the accounts
    // written to UCET_MD and UCET_DAL, and KOEF, the percentage of that item that is booked.
    struct Row {
        const char* code;
        const char* md;
        const char* dal;
        int koef;
    };
    // The header is upserted by ID with TYP_POKLADNA 'T', while the rows are plain inserts
    // numbered through PORADI in the order given, starting at 1.
    void template_(const char* id, std::initializer_list<Row> rows) {
        run(QStringLiteral("update or insert into VZTAH (ID, NAZEV, TYP_POKLADNA) values ('%1', 'x', 'T') "
                           "matching (ID)")
                .arg(QLatin1String(id)));
        // Pre-incremented in the arg call below, so the first row gets PORADI 1.
        int n = 0;
        for (const Row& r : rows)
            run(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) values ('%1', %2, "
                               "'%3', '%4', '%5', %6)")
                    .arg(QLatin1String(id))
                    .arg(++n)
                    .arg(QLatin1String(r.code), QLatin1String(r.md), QLatin1String(r.dal))
                    .arg(r.koef));
    }
    // The invoice's own journal rows: a receivable (311) or payable (321) booking.
    void booked(const char* symbol, const char* md, const char* dal, const char* amount, const char* centre = "001") {
        // The symbol serves as both the journal number and SYMBOL, and the centre fills both STRED
        // and DSTRED. A settlement finds these rows by symbol and spreads its amount over their
        // accounts.
        run(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
                           "values ('2026-03-01', '%1', %2, '%3', '%4', '%1', '%5', '%5')")
                .arg(QLatin1String(symbol), QLatin1String(amount), QLatin1String(md), QLatin1String(dal),
                     QLatin1String(centre)));
    }
    // Proposes the given POKLADNA AICs as user 7 with 211.0001 as the cash account. This account
    // replaces the templates' 211.0000 in the rows that are written, as the expected rows
    // throughout show.
    CashPosting::Run propose(const QList<qint64>& aics) {
        // Without this commit the posting would not see documents the test inserted in the
        // still-open transaction.
        tx->commitRetaining();
        CashPosting posting(firm(), QStringLiteral("7"));
        const CashPosting::Run r = posting.propose(aics, QStringLiteral("211.0001"));
        return r;
    }
    // Lists POM_DENIK as "DSTRED number MD/DAL amount", with the amount to two decimals and a dot,
    // e.g. "001 P-KC-PD0004 211.0001/604.0000 50.00".
    QStringList proposals() {
        QStringList out;
        db::Query q(firm(), *tx);
        // Ordering by AIC gives the rows in the order the posting wrote them, so the expected
        // lists follow document order and template PORADI.
        q.setSql(QStringLiteral("select DSTRED, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA from POM_DENIK order by AIC"));
        q.execute();
        // Trimming removes the padding of fixed-width CHAR columns, which would otherwise make the
        // string comparisons fail.
        while (q.next())
            out << QStringLiteral("%1 %2 %3/%4 %5")
                       .arg(q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed(), q.value(3).trimmed(),
                            q.value(4).toDecimal().toString(2, u'.'));
        return out;
    }
};

// The cases of a run, each document on its own: by template, by symbol, refused.
TEST_F(CashPostingTest, ProposalsByTemplateAndBySymbol) {
    // PFA-00002 is booked 501.0000/321.0001, so a payment by its symbol should land on the payable
    // 321.0001.
    invoice(QStringLiteral("PFA"), QStringLiteral("00002"), QStringLiteral("1210"));
    booked("PFA-00002", "501.0000", "321.0001", "1210");
    invoice(QStringLiteral("VFA"), QStringLiteral("00003"), QStringLiteral("500"));
    // A tax document of 121 = base 100 + VAT 21 under PPD yields CS 121 on the cash account, Z2
    // 100 to revenue and D2 21 to VAT. Z5 and D5 have no amounts here and write no rows.
    const int tax = cash("2026-03-02", "121", "0001", QStringLiteral(", DD, ZAKL22, DPH22, UCTO_PREDKONTACE"),
                         QStringLiteral(", 'T', 100, 21, 'PPD'"));
    // An expense of -1210 in series VD settling PFA-00002 is booked as a positive 1210 on
    // 321.0001/211.0001.
    const int paysInvoice = cash("2026-03-03", "-1210", "0001", QStringLiteral(", SYMBOL"),
                                 QStringLiteral(", 'PFA-00002'"), QStringLiteral("KC"), centre(), QStringLiteral("VD"));
    // VFA-00003 has an invoice but no journal row, so the settlement is refused and named in the
    // protocol.
    const int unbooked = cash("2026-03-04", "500", "0002", QStringLiteral(", SYMBOL"), QStringLiteral(", 'VFA-00003'"));
    // A DD document needs a template; a symbol alone does not get it posted.
    const int ddNoTemplate = cash("2026-03-05", "10", "0003", QStringLiteral(", DD, SYMBOL"),
                                  QStringLiteral(", 'T', 'PFA-00002'"));
    // Half of the receipt is posted and the mismatch is reported, but the row is still proposed.
    const int half = cash("2026-03-06", "100", "0004", QStringLiteral(", UCTO_PREDKONTACE"), QStringLiteral(", 'CS50'"));
    // Bases and tax given in ZAKL_SS2/DAN_SS2 come out through PPD's Z2/D2 rows as 100 and 12,
    // next to the CS row of 112.
    const int second = cash("2026-03-07", "112", "0005", QStringLiteral(", DD, ZAKL_SS2, DAN_SS2, UCTO_PREDKONTACE"),
                            QStringLiteral(", 'T', 100, 12, 'PPD'"));
    // With neither template nor symbol and no DD flag, nothing is proposed.
    const int nothing = cash("2026-03-08", "5", "0006");
    // A template that takes only the VAT bases writes nothing for a receipt without them.
    template_("BASES", {{"Z2", "211.0000", "604.0000", 100}});
    // BASES has no CS row and the receipt has no bases, so no row is written and the cash movement
    // counts as 0,00 against 50,00.
    const int noBases = cash("2026-03-09", "50", "0007", QStringLiteral(", UCTO_PREDKONTACE"), QStringLiteral(", 'BASES'"));
    // All eight documents go in one run; refused ones do not stop the ones after them.
    const CashPosting::Run r = propose({tax, paysInvoice, unbooked, ddNoTemplate, half, second, nothing, noBases});
    // Eight rows come from five documents: three for each PPD document and one each for the
    // payment and the CS50 receipt; the rest write nothing.
    EXPECT_EQ(proposals(), (QStringList{
                               u"001 P-KC-PD0001 211.0001/311.0000 121.00"_qs,
                               u"001 P-KC-PD0001 311.0000/604.0000 100.00"_qs,
                               u"001 P-KC-PD0001 311.0000/343.0000 21.00"_qs,
                               u"001 P-KC-VD0001 321.0001/211.0001 1210.00"_qs,
                               u"001 P-KC-PD0004 211.0001/604.0000 50.00"_qs,
                               u"001 P-KC-PD0005 211.0001/311.0000 112.00"_qs,
                               u"001 P-KC-PD0005 311.0000/604.0000 100.00"_qs,
                               u"001 P-KC-PD0005 311.0000/343.0000 12.00"_qs,
                           }));
    // total counts the documents passed in: eight.
    EXPECT_EQ(r.total, 8);
    // ok is asserted as this sum of per-document counts, 11, which is more than the eight rows
    // written; the summary line below shows it against total.
    EXPECT_EQ(r.ok, 3 + 1 + 1 + 1 + 1 + 3 + 1);
    const QString text = r.protocol.join(u'\n');
    EXPECT_TRUE(text.contains(u"P-KC-PD0002 - doklad VFA-00003 není zaúčtován v deníku"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"P-KC-PD0003 je DD a nemá uvedenou předkontaci"_qs));
    EXPECT_TRUE(text.contains(u"P-KC-PD0006 není DD a nemá uvedenou PŘEDKONTACI ani SYMBOL"_qs));
    // Only half of the receipt reaches the cash account: reported.
    EXPECT_TRUE(text.contains(u"P-KC-PD0004 - pohyb na účtu 211.0001 50,00 nesouhlasí s částkou dokladu 100,00"_qs));
    EXPECT_TRUE(text.contains(u"P-KC-PD0007 - pohyb na účtu 211.0001 0,00 nesouhlasí s částkou dokladu 50,00"_qs));
    // The summary is the second-to-last protocol line, in the form "OK/celkem ok / total".
    EXPECT_EQ(r.protocol.value(r.protocol.size() - 2), u"K účtování připraveno záznamů OK/celkem 11 / 8");

    // A rerun before F10 reports what is proposed already.
    const CashPosting::Run again = propose({tax});
    // A document still in POM_DENIK from an earlier run is reported as already prepared, and no
    // second set of rows is added: the count stays 8.
    EXPECT_TRUE(again.protocol.join(u'\n').contains(u"P-KC-PD0001 je již připraveno k zaúčtování"_qs));
    EXPECT_EQ(proposals().size(), 8);
}

// A document another workstation is proposing right now (its row held) is not proposed a
// second time beside it; once let go, it is.
TEST_F(CashPostingTest, ADocumentAnotherWorkstationHoldsIsNotProposedBesideIt) {
    // CS50 gives one row of 50 once the document can be proposed.
    const int receipt = cash("2026-03-06", "100", "0004", QStringLiteral(", UCTO_PREDKONTACE"), QStringLiteral(", 'CS50'"));
    tx->commitRetaining();
    OtherWorkstation other(dbs().firmParams());
    // The no-op update takes a lock on the receipt's row on a separate connection, the way a
    // workstation in the middle of a proposal would.
    other.hold(QStringLiteral("update POKLADNA set UZAVRENO = UZAVRENO where AIC = %1").arg(receipt));
    // While the row is held, the run writes nothing for it and reports the document as not posted
    // instead of waiting.
    const CashPosting::Run held = propose({receipt});
    EXPECT_TRUE(proposals().isEmpty());
    EXPECT_TRUE(held.protocol.join(u'\n').contains(u"P-KC-PD0004 - nezaúčtováno: "_qs)) << held.protocol.join(u'\n').toStdString();
    // Once the other connection lets go, the same document is proposed normally.
    other.letGo();
    propose({receipt});
    EXPECT_EQ(proposals(), QStringList{u"001 P-KC-PD0004 211.0001/604.0000 50.00"_qs});
}

// A rounding posted by a ZA row keeps its sign against the document: the cash account carries
// the document's own amount, a receipt rounded down lowers the revenue, an expense rounded up
// raises the cost (and one rounded down lowers it).
TEST_F(CashPostingTest, ARoundingKeepsItsSignAgainstTheDocument) {
    // PZA takes base, VAT and rounding all against 211.0000, so every row debits the cash account;
    // the ZA row goes to 648.0000.
    template_("PZA", {{"Z2", "211.0000", "604.0000", 100}, {"D2", "211.0000", "343.0000", 100},
                      {"ZA", "211.0000", "648.0000", 100}});
    // VZA is the expense counterpart: every row credits 211.0000, and the rounding goes to
    // 548.0000.
    template_("VZA", {{"Z2", "501.0000", "211.0000", 100}, {"D2", "343.0000", "211.0000", 100},
                      {"ZA", "548.0000", "211.0000", 100}});
    // Each case adds up to its amount: 82.98 + 17.43 = 100.41, so a receipt of 100 rounds by -0.41
    // and one of 101 by +0.59. The expense cases mirror this, and their rounding row shows the
    // opposite sign.
    const struct {
        const char* what;
        const char* amount;
        const char* base;
        const char* vat;
        const char* rounding;
        const char* series;
        const char* templ;
        const char* roundingRow;
    } cases[] = {
        {"receipt rounded down", "100", "82.98", "17.43", "-0.41", "PD", "PZA", "211.0001/648.0000 -0.41"},
        {"receipt rounded up", "101", "82.98", "17.43", "0.59", "PD", "PZA", "211.0001/648.0000 0.59"},
        {"expense rounded down", "-100", "-82.98", "-17.43", "0.41", "VD", "VZA", "548.0000/211.0001 -0.41"},
        {"expense rounded up", "-101", "-82.98", "-17.43", "-0.59", "VD", "VZA", "548.0000/211.0001 0.59"},
    };
    // Gives each case its own document number, 0001 to 0004.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's rows so that proposals lists only this document's three rows.
        run(QStringLiteral("delete from POM_DENIK"));
        // Pads to four digits, e.g. 1 becomes "0001", to match the journal numbers of the form
        // P-KC-PD0001.
        const QString number = QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0'));
        // Each case sets the DD flag, base, VAT, rounding and template, in its own series.
        const int aic = cash("2026-03-02", QLatin1String(c.amount), number,
                             QStringLiteral(", DD, ZAKL22, DPH22, ZAOKROUHLENI, UCTO_PREDKONTACE"),
                             QStringLiteral(", 'T', %1, %2, %3, '%4'")
                                 .arg(QLatin1String(c.base), QLatin1String(c.vat), QLatin1String(c.rounding),
                                      QLatin1String(c.templ)),
                             QStringLiteral("KC"), centre(), QLatin1String(c.series));
        const CashPosting::Run r = propose({aic});
        const QStringList rows = proposals();
        // Base, VAT and rounding rows only: these templates have no CS row, so the cash account is
        // reached through the rounding.
        ASSERT_EQ(rows.size(), 3) << rows.join(u'\n').toStdString();
        // The rounding row is written last, after Z2 and D2, following the templates' PORADI.
        EXPECT_TRUE(rows[2].endsWith(QLatin1String(c.roundingRow))) << rows[2].toStdString();
        // Debits minus credits on 211.0001 must equal the signed document amount. For example,
        // 82.98 + 17.43 - 0.41 = 100, and for an expense the sum is -100.
        EXPECT_EQ(scalar(QStringLiteral("select sum(iif(UCET_MD = '211.0001', CASTKA, 0)) - sum(iif(UCET_DAL = "
                                        "'211.0001', CASTKA, 0)) from POM_DENIK"))
                      .toDecimal(),
                  dec(c.amount));
        // Because the rows add up to the document, no mismatch is reported.
        EXPECT_FALSE(r.protocol.join(u'\n').contains(u"nesouhlasí"_qs)) << r.protocol.join(u'\n').toStdString();
    }
}

// A settlement goes onto the document's accounts by what is open on each; an expenditure by a
// receipt's template is reported.
TEST_F(CashPostingTest, ASettlementIsSpreadByTheOpenBalances) {
    // VFA-00001 totals 1000, booked in two parts, 600 on 311.0001 and 400 on 311.0002.
    invoice(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral("1000"));
    booked("VFA-00001", "311.0001", "604.0000", "600");
    booked("VFA-00001", "311.0002", "604.0000", "400");
    // An earlier bank payment of 100 credits 311.0001, leaving 500 open there and 400 on 311.0002.
    run(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
                       "values ('2026-03-02', 'B-1', 100, '221.0000', '311.0001', 'VFA-00001', '001', '001')"));
    // 950 against 900 open: the expected rows put the full 400 on 311.0002 and the remaining 550
    // on 311.0001, which also takes the surplus of 50.
    const int receipt = cash("2026-03-05", "950", "0001", QStringLiteral(", SYMBOL"), QStringLiteral(", 'VFA-00001'"));
    // An expense posted by the receipt template CS50 still writes its row, and the protocol names
    // the mismatch.
    const int wrongWay = cash("2026-03-06", "-100", "0001", QStringLiteral(", UCTO_PREDKONTACE"),
                              QStringLiteral(", 'CS50'"), QStringLiteral("KC"), centre(), QStringLiteral("VD"));
    const CashPosting::Run r = propose({receipt, wrongWay});
    // The wrong-way expense shows a positive 50 debited to 211.0001, while its document amount is
    // -100.
    EXPECT_EQ(proposals(), (QStringList{u"001 P-KC-PD0001 211.0001/311.0001 550.00"_qs,
                                        u"001 P-KC-PD0001 211.0001/311.0002 400.00"_qs,
                                        u"001 P-KC-VD0001 211.0001/604.0000 50.00"_qs}));
    // The mismatch text compares the cash movement of 50,00 with the signed document amount of
    // -100,00.
    EXPECT_TRUE(r.protocol.join(u'\n').contains(u"P-KC-VD0001 - pohyb na účtu 211.0001 50,00 nesouhlasí s částkou "
                                                "dokladu -100,00"_qs));
}

// A template's coefficient is taken alike by the posting of a document, of a cash document and
// of a bank line: a whole percent, an exact half to the even neighbour.
TEST_F(CashPostingTest, TheTemplateCoefficientIsRoundedAlikeInEveryPosting) {
    struct Case {
        const char* koef;
        const char* booked;  // of 10 000
    } cases[] = {
        {"99.5", "10000.00"}, {"50.5", "5000.00"}, {"100.5", "10000.00"}, {"49.6", "5000.00"}};
    // Numbers the templates K1 to K4 and the documents 0001 to 0004, one per coefficient.
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("K%1").arg(++n);
        const QString number = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        // This header has no TYP_POKLADNA, so the same template serves an invoice, a cash document
        // and a bank line alike.
        run(QStringLiteral("insert into VZTAH (ID, NAZEV) values ('%1', 'x')").arg(id));
        // VARUCET_MD and VARUCET_DAL are 'F', so both accounts are taken as written in the
        // template.
        run(QStringLiteral(
                "insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, "
                "VARUCET_DAL) values ('%1', 1, 'CS', '211.0000', '604.0000', %2, 'F', 'F')")
                .arg(id, QLatin1String(c.koef)));
        // An invoice of 10000 with this template, posted through JournalPosting below.
        addDocument(QStringLiteral("VFA"), number, QStringLiteral(", CELKEMKC, UCTO_PREDKONTACE"),
                    QStringLiteral(", 10000, '%1'").arg(id));
        // The receipt uses the same number and template as the invoice.
        const int receipt =
            cash("2026-03-05", "10000", number, QStringLiteral(", UCTO_PREDKONTACE"),
                 QStringLiteral(", '%1'").arg(id));
        // The bank line carries the same template and amount, and its ID ends in the same number.
        run(QStringLiteral(
                "insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, PREDKONTACE, ZPRACOVANI, "
                "ZAUCTOVANO, ZAUCTOVANO2, STRED) values ('U1', '9/%1', 'CZK', '2026-03-10', 10000, "
                "'%2', 'OK', 'F', 'F', '001')")
                .arg(number, id));

        DocumentProposal document;
        // buildProposal fills document from the invoice without writing it; exactly one entry is
        // expected from the single CS row.
        ASSERT_TRUE(JournalPosting(firm(), dialogs, QStringLiteral("7"))
                        .buildProposal(*tx, {centre(), QStringLiteral("VFA"), number}, document));
        ASSERT_EQ(document.entries.size(), 1) << c.koef;
        // CashPosting writes P-KC-PD<number> into POM_DENIK.
        propose({receipt});
        BankPosting::Env e;
        e.firm = &firm();
        e.tx = tx.get();
        e.dialogs = &dialogs;
        e.user = QStringLiteral("7");
        e.stred = centre();
        // BankPosting writes B-9/<number> for the single line key given, with 221.0001 as the bank
        // account.
        BankPosting(e).proposeDoubleEntry(
            QList<BankPosting::LineKey>{{u"U1"_qs, u"9/"_qs + number}}, QStringLiteral("221.0001"));
        // Reads a posting's amount back as two-decimal text so that all three paths compare as the
        // same string.
        const auto booked = [this](const QString& journalNumber) {
            return scalar(
                       QStringLiteral("select cast(CASTKA as numeric(18,2)) from POM_DENIK where "
                                      "CISLO_DOKLADU = '%1'")
                           .arg(journalNumber))
                .toDecimal()
                .toString(2, u'.');
        };
        // Worked cases on 10000: 99.5 % rounds to 100 % and books 10000; 50.5 % becomes 50 %,
        // because an exact half goes to the even neighbour; 100.5 % becomes 100 %; 49.6 % becomes
        // 50 %. All three paths must agree on each.
        EXPECT_EQ(document.entries.front().amount.toString(2, u'.'), QLatin1String(c.booked))
            << c.koef;
        EXPECT_EQ(booked(u"P-KC-PD"_qs + number), QLatin1String(c.booked)) << c.koef;
        EXPECT_EQ(booked(u"B-9/"_qs + number), QLatin1String(c.booked)) << c.koef;
    }
}

// Centres that share desk, series and number are posted each under its own centre; F10 closes
// them, the repair follows the journal, and a run killed while writing keeps whole documents.
TEST_F(CashPostingTest, PostedDocumentsAreKeyedByTheirCentre) {
    // A second centre, 002, is added so that two documents can share desk KC, series PD and number
    // 0001.
    run(QStringLiteral("update or insert into STRED (ID, NAZEV) values ('002', 'Druhé') matching (ID)"));
    // here is in the fixture's centre; there is the same number in centre 002.
    const int here = cash("2026-03-02", "100", "0001", QStringLiteral(", UCTO_PREDKONTACE"), QStringLiteral(", 'CS50'"));
    const int there = cash("2026-03-02", "100", "0001", QStringLiteral(", UCTO_PREDKONTACE"),
                           QStringLiteral(", 'CS50'"), QStringLiteral("KC"), QStringLiteral("002"));
    // Only here is proposed before F10.
    propose({here});
    tx->commitRetaining();
    // F10 closes the document in its own unit of work and reports that only half of the
    // receipt reaches the cash account.
    const QStringList posted = JournalPosting(firm(), dialogs, QStringLiteral("7")).post();
    // The F10 check line uses whole amounts (50, 100), not the run protocol's two-decimal format.
    EXPECT_TRUE(posted.join(u'\n').contains(u"Kontrola 001 P-KC-PD0001 - pohyb pokladny 50 nesouhlasí s částkou "
                                            "dokladu 100"_qs))
        << posted.join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select UZAVRENO from POKLADNA where AIC = %1").arg(here)).toString(), u"T");
    // After the post, repairFlags finds nothing left to close and returns 0.
    EXPECT_EQ(CashPosting::repairFlags(firm(), *tx, centre()), 0);
    // Pulled back into the posting window it is open again; posted again, closed.
    tx->commitRetaining();
    JournalPosting back(firm(), dialogs, QStringLiteral("7"));
    // pullBack moves the journal entry back into the posting window and reopens the document,
    // setting UZAVRENO to F.
    ASSERT_TRUE(back.pullBack(QStringLiteral("P-KC-PD0001"), {}, false, centre()));
    EXPECT_EQ(scalar(QStringLiteral("select UZAVRENO from POKLADNA where AIC = %1").arg(here)).toString(), u"F");
    back.post();
    // Concatenates the flag with the DENIK row count: "T1" means closed again with a single
    // journal row, so the second post did not duplicate it.
    EXPECT_EQ(scalar(QStringLiteral("select UZAVRENO || (select count(*) from DENIK) from POKLADNA where AIC = %1")
                         .arg(here))
                  .toString(),
              u"T1");
    // The posted document is refused by number within its own centre, while there, in centre 002
    // with the same number, is still proposed.
    const CashPosting::Run r = propose({here, there});
    EXPECT_TRUE(r.protocol.join(u'\n').contains(u"P-KC-PD0001 je již zaúčtováno"_qs));
    // The only row is centre 002's, which shows that the posted number is matched per centre.
    EXPECT_EQ(proposals(), QStringList{u"002 P-KC-PD0001 211.0001/604.0000 50.00"_qs});

    run(QStringLiteral("delete from POM_DENIK"));
    const int two = cash("2026-03-03", "121", "0002", QStringLiteral(", DD, ZAKL22, DPH22, UCTO_PREDKONTACE"),
                         QStringLiteral(", 'T', 100, 21, 'PPD'"));
    const int three = cash("2026-03-04", "100", "0003", QStringLiteral(", UCTO_PREDKONTACE"), QStringLiteral(", 'CS50'"));
    tx->commitRetaining();
    // failAtRow = 2 makes this run fail while writing its second row in total.
    CashPosting killed(firm(), QStringLiteral("7"));
    killed.failAtRow = 2;
    // three (CS50) writes one row, then two (PPD) fails on its first row, which is the run's
    // second. Only three's row remains, so two is dropped whole rather than left half written.
    const CashPosting::Run k = killed.propose({three, two}, QStringLiteral("211.0001"));
    EXPECT_EQ(proposals(), QStringList{u"001 P-KC-PD0003 211.0001/604.0000 50.00"_qs});
    EXPECT_TRUE(k.protocol.join(u'\n').contains(u"P-KC-PD0002 - nezaúčtováno"_qs));

    // A document an opening internal document books by its symbol counts as posted.
    run(QStringLiteral("delete from POM_DENIK"));
    const int four = cash("2026-03-05", "100", "0004", QStringLiteral(", UCTO_PREDKONTACE"), QStringLiteral(", 'CS50'"));
    // An opening internal document, IN-0001, books P-KC-PD0004 by SYMBOL under its own number.
    run(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
                       "values ('2026-01-01', 'IN-0001', 100, '211.0000', '701.0000', 'P-KC-PD0004', '001', '001')"));
    tx->commitRetaining();
    // That booking by symbol is enough for the run to report the document as already posted and
    // write nothing for it.
    const CashPosting::Run opening = propose({four});
    EXPECT_TRUE(opening.protocol.join(u'\n').contains(u"P-KC-PD0004 je již zaúčtováno"_qs))
        << opening.protocol.join(u'\n').toStdString();
    EXPECT_TRUE(proposals().isEmpty());
}

// The repair of the flags closes exactly the documents a run reports "je již zaúčtováno": in
// the journal under their centre or without a centre, in the single-entry journal, booked by
// an opening internal document; a number another centre posted leaves the document open.
TEST_F(CashPostingTest, TheRepairClosesWhatARunCountsAsPosted) {
    // Each case gives a document number, the journal row that may book it (empty for none) and
    // whether a run should count it as posted.
    const struct {
        const char* number;
        const char* journalRow;  // empty: none
        bool posted;
    } cases[] = {
        {"0001", "insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values "
                 "('P-KC-PD0001', 50, '211.0000', '604.0000', '001', '001')", true},
        {"0002", "insert into JDENIK (CISLO_DOKLADU, STRED) values ('P-KC-PD0002', '001')", true},
        {"0003", "insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values "
                 "('IN-0001', 50, '211.0000', '701.0000', 'P-KC-PD0003', '001', '001')", true},
        {"0004", "insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values "
                 "('P-KC-PD0004', 50, '211.0000', '604.0000', '002', '002')", false},
        {"0005", "", false},
        // Rows without a centre (older data) count in every centre, as payments do.
        {"0006", "insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED) values "
                 "('P-KC-PD0006', 50, '211.0000', '604.0000', '001')", true},
        {"0007", "insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values "
                 "('P-KC-PD0007', 50, '211.0000', '604.0000', '002', '')", true},
    };
    // AICs in case order, so the loop below can pair each one with its case.
    QList<qint64> aics;
    for (const auto& c : cases) {
        aics << cash("2026-03-02", "100", QString::fromLatin1(c.number), QStringLiteral(", UCTO_PREDKONTACE"),
                     QStringLiteral(", 'CS50'"));
        // An empty journalRow inserts nothing, which is the 0005 case.
        if (*c.journalRow) run(QString::fromUtf8(c.journalRow));
    }
    // The protocol is kept so that each case's "already posted" line can be checked against the
    // flag the repair sets.
    const QString protocol = propose(aics).protocol.join(u'\n');
    // Five cases are posted: 0001, 0002, 0003, 0006 and 0007. 0004 is booked only in centre 002,
    // and 0005 has no booking at all.
    EXPECT_EQ(CashPosting::repairFlags(firm(), *tx, centre()), 5);
    for (int i = 0; i < aics.size(); ++i) {
        const QString number = QStringLiteral("P-KC-PD") + QString::fromLatin1(cases[i].number);
        // The run's verdict and the repaired UZAVRENO must agree case by case: T exactly where the
        // protocol says already posted.
        EXPECT_EQ(protocol.contains(number + QStringLiteral(" je již zaúčtováno")), cases[i].posted) << cases[i].number;
        EXPECT_EQ(scalar(QStringLiteral("select UZAVRENO from POKLADNA where AIC = %1").arg(aics[i])).toString(),
                  cases[i].posted ? u"T"_qs : u"F"_qs)
            << cases[i].number;
    }
}

// Taking a posted cash document back into the posting window opens it again only when no
// other journal books it: still in the single-entry journal or booked by an opening internal
// document it stays closed, so it is neither deleted nor posted twice.
TEST_F(CashPostingTest, APullBackReopensOnlyADocumentNoOtherJournalBooks) {
    const struct {
        const char* number;
        const char* otherBooking;  // empty: none
        const char* closed;
    } cases[] = {
        {"0001", "insert into JDENIK (CISLO_DOKLADU, STRED) values ('P-KC-PD0001', '001')", "T"},
        {"0002", "insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values "
                 "('IN-0001', 50, '211.0000', '701.0000', 'P-KC-PD0002', '001', '001')", "T"},
        {"0003", "", "F"},
    };
    for (const auto& c : cases) {
        const QString number = QStringLiteral("P-KC-PD") + QLatin1String(c.number);
        // Each document is closed and has its own DENIK row, the state a posted document is in.
        const int aic = cash("2026-03-02", "100", QString::fromLatin1(c.number));
        // The flag is set directly instead of through a post, so that only pullBack's handling of
        // it is tested.
        run(QStringLiteral("update POKLADNA set UZAVRENO = 'T' where AIC = %1").arg(aic));
        run(QStringLiteral("insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values "
                           "('%1', 100, '211.0000', '604.0000', '001', '001')")
                .arg(number));
        // The second booking, if any, comes from the single-entry journal JDENIK or from an
        // opening internal document booking by symbol.
        if (*c.otherBooking) run(QString::fromLatin1(c.otherBooking));
        tx->commitRetaining();
        // pullBack succeeds in every case; what differs is only whether the document is reopened.
        ASSERT_TRUE(JournalPosting(firm(), dialogs, QStringLiteral("7")).pullBack(number, {}, false, centre()))
            << c.number;
        // The journal row always returns to POM_DENIK with its own accounts and amount.
        EXPECT_EQ(proposals(), QStringList{u"001 "_qs + number + u" 211.0000/604.0000 100.00"_qs});
        // Only 0003, with no other booking, is reopened to F; the others stay T, so they are
        // neither deleted nor proposed a second time.
        EXPECT_EQ(scalar(QStringLiteral("select UZAVRENO from POKLADNA where AIC = %1").arg(aic)).toString(),
                  QLatin1String(c.closed))
            << c.number;
        // Clears the proposal so the next case's proposals check sees only its own row.
        run(QStringLiteral("delete from POM_DENIK"));
    }
}

// Every column of the proposal rows the cash-desk and bank postings write, a missing value
// told from an empty one: texts the source leaves empty stay empty strings, while a missing
// symbol of a cash document or its job stays NULL.
TEST_F(CashPostingTest, CashAndBankProposalRowsCarryEveryColumn) {
    // PFA-00002 booked to 321.0001, so both the cash expense and the second bank line settle onto
    // that account.
    invoice(QStringLiteral("PFA"), QStringLiteral("00002"), QStringLiteral("1210"));
    booked("PFA-00002", "501.0000", "321.0001", "1210");
    // PLATBA is a template for the bank line; its 221.0000 is replaced by the bank account
    // 221.0001.
    template_("PLATBA", {{"CS", "321.0000", "221.0000", 100}});
    // A CS50 receipt with job Z-7 and no symbol: the expected row has an empty POPIS, SYMBOL NULL
    // and ZAKAZKA Z-7.
    const int byTemplate = cash("2026-03-02", "100", "0001", QStringLiteral(", UCTO_PREDKONTACE, ZAKAZKA"),
                                QStringLiteral(", 'CS50', 'Z-7'"));
    // UCEL is only blanks, and the expected POPIS is JMENO, "Dodavatel a.s.".
    const int settles = cash("2026-03-03", "-1210", "0001", QStringLiteral(", SYMBOL, UCEL, JMENO"),
                             QStringLiteral(", 'PFA-00002', '  ', 'Dodavatel a.s.'"), QStringLiteral("KC"), centre(),
                             QStringLiteral("VD"));
    // The placeholders are pasted in raw, so text is passed already quoted and the bare word null
    // inserts SQL NULL.
    const char* bank = "insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, PREDKONTACE, ZPRACOVANI, "
                       "ZAUCTOVANO, ZAUCTOVANO2, STRED, PROTIUCET_NAZEV) values ('U1', '%1', 'CZK', '2026-03-10', "
                       "%2, %3, %4, 'OK', 'F', 'F', %5, %6)";
    // The first bank line has no symbol but does have a template, centre and counter-account name;
    // the name becomes POPIS, and SYMBOL comes out as an empty string, not NULL.
    run(QString::fromLatin1(bank).arg(u"1/0001"_qs, u"-200"_qs, u"null"_qs, u"'PLATBA'"_qs, u"'001'"_qs,
                                      u"'Nájemce'"_qs));
    // The second bank line settles PFA-00002 by symbol and has neither template nor centre; the
    // expected row still carries centre 001.
    run(QString::fromLatin1(bank).arg(u"1/0002"_qs, u"-10"_qs, u"'PFA-00002'"_qs, u"null"_qs, u"null"_qs,
                                      u"null"_qs));
    propose({byTemplate, settles});
    QTemporaryDir dump;
    BankPosting::Env env;
    env.firm = &firm();
    env.tx = tx.get();
    env.dialogs = &dialogs;
    env.user = QStringLiteral("7");
    env.stred = centre();
    env.dumpDir = dump.path();
    // With no list of line keys, both lines inserted above are proposed, as the four expected rows
    // show.
    BankPosting(env).proposeDoubleEntry(std::nullopt, QStringLiteral("221.0001"));

    QStringList rows;
    db::Query q(firm(), *tx);
    q.setSql(QStringLiteral("select ID_UZIVATEL, DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, "
                            "STRED, DSTRED, ZAKAZKA, SYMBOL2 from POM_DENIK order by AIC"));
    q.execute();
    while (q.next()) {
        QStringList values;
        // Writes "<null>" for NULL so that a missing value stays distinguishable from an empty
        // string in the joined row.
        for (int i = 0; i < q.fieldCount(); ++i)
            values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        rows << values.join(u'|');
    }
    // Columns follow the select: user, date, number, text, amount, MD, DAL, symbol, centre,
    // DSTRED, job and SYMBOL2. Bank amounts appear as positive 200 and 10 for the -200 and -10
    // lines.
    EXPECT_EQ(rows, (QStringList{
                        u"7|2.3.2026|P-KC-PD0001||50|211.0001|604.0000|<null>|001|001|Z-7|<null>"_qs,
                        u"7|3.3.2026|P-KC-VD0001|Dodavatel a.s.|1210|321.0001|211.0001|PFA-00002|001|001|<null>|<null>"_qs,
                        u"7|10.3.2026|B-1/0001|Nájemce|200|321.0000|221.0001||001|001|<null>|<null>"_qs,
                        u"7|10.3.2026|B-1/0002||10|321.0001|221.0001|PFA-00002|001|001|<null>|<null>"_qs,
                    }));
}

// Every cash document and bank line is booked as it is when F10 runs, once: one deleted,
// changed or renumbered after it was proposed (by any path) is not booked from its old
// proposal, which is dropped and named; one another user posted meanwhile drops its proposal
// as generated rows. A document now carrying a dropped number is not closed. Proposed again,
// the changed receipt is booked at its present amount.
TEST_F(CashPostingTest, EveryCashAndBankSourceIsBookedAsItIsWhenItPosts) {
    // The bank template POPL credits 221.0000, which therefore has to exist in the chart for this
    // test.
    for (const char* a : {"221.0000", "221.0001"})
        run(QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP) values ('%1', 'účet', 'A')").arg(QLatin1String(a)));
    // PRIJ books each receipt of 700 in one row; POPL books each bank payment of -50 in one row.
    template_("PRIJ", {{"CS", "211.0000", "604.0000", 100}});
    template_("POPL", {{"CS", "501.0000", "221.0000", 100}});
    const auto receipt = [&](const char* number) {
        return cash("2026-03-02", "700", QString::fromLatin1(number), QStringLiteral(", UCTO_PREDKONTACE"),
                    QStringLiteral(", 'PRIJ'"));
    };
    // Receipts 0007 to 0010 and 0012; 0011 is left free for the renumbering case below.
    const QList<qint64> receipts{receipt("0007"), receipt("0008"), receipt("0009"), receipt("0010"),
                                 receipt("0012")};
    // Four bank lines: 1/0001 is left untouched and should be the only bank line that gets posted.
    for (const char* id : {"1/0001", "1/0002", "1/0003", "1/0004"})
        run(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, PREDKONTACE, ZPRACOVANI, "
                           "ZAUCTOVANO, ZAUCTOVANO2, STRED) values ('U1', '%1', 'CZK', '2026-03-10', -50, "
                           "'POPL', 'OK', 'F', 'F', '001')")
                .arg(QLatin1String(id)));
    // All five receipts and, below, all four bank lines are proposed before anything changes.
    propose(receipts);
    QTemporaryDir dump;
    BankPosting::Env bank;
    bank.firm = &firm();
    bank.tx = tx.get();
    bank.dialogs = &dialogs;
    bank.user = QStringLiteral("7");
    bank.stred = centre();
    bank.dumpDir = dump.path();
    BankPosting(bank).proposeDoubleEntry(std::nullopt, QStringLiteral("221.0001"));

    // The cash-document rules used by saveCash and the delete case; their messages are printed if
    // a change fails.
    CashDocumentRules rules(env());
    rules.Bez_hlaseni = true;
    // Saves one changed field through the document window's OK path and returns whether the save
    // went through.
    const auto saveCash = [&](qint64 aic, const char* field, const QString& value) {
        auto row = CashDocumentRules::editDocument(firm(), *tx, aic);
        row->setField(QString::fromLatin1(field), value);
        return rules.bt_okClick(*row);
    };
    // Edits one field of a bank line and saves it through BankBook. saveLine returns a refusal
    // text or nothing, so the negation is true when the line was saved.
    const auto saveBankLine = [&](const char* id, const char* field, const QString& value) {
        db::Dataset row(firm(), *tx);
        row.setSelectSql(QStringLiteral("select * from BANKA where NAS_UCET = 'U1' and ID = :ID"));
        row.setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("BANKA"),
                                                 {QStringLiteral("NAS_UCET"), QStringLiteral("ID")}));
        row.setParam(QStringLiteral("ID"), QString::fromLatin1(id));
        row.open();
        row.edit();
        row.setField(QString::fromLatin1(field), value);
        return !BankBook(firm(), *tx).saveLine(row, {u"001"_qs, QString()});
    };
    struct Case {
        const char* number;
        std::function<bool()> change;  // what the cash or bank book did after the proposal
        const char* named;             // the protocol's line
    };
    // Each case names the proposal to be dropped, the change that makes it stale and the reason
    // the F10 check line must give.
    const Case cases[] = {
        {"P-KC-PD0007", [&] { return rules.deleteDocuments({receipts[0]}); }, "pokladní doklad byl smazán"},
        {"P-KC-PD0008", [&] { return saveCash(receipts[1], "CASTKA", u"500"_qs); },
         "pokladní doklad byl po navržení změněn"},
        {"P-KC-PD0010",
         [&] {
             // Renumbered by a path that moves numbers (two documents swap them).
             run(QStringLiteral("update POKLADNA set CISLO_DOKLADU = iif(CISLO_DOKLADU = '0010', '0011', '0010'), "
                                "CASTKA = iif(CISLO_DOKLADU = '0010', 700, 300) where CISLO_DOKLADU in ('0010', "
                                "'0012')"));
             return true;
         },
         "pokladní doklad byl po navržení změněn"},
        {"B-1/0002", [&] { return BankBook(firm(), *tx).deleteLines({{u"U1"_qs, u"1/0002"_qs}}) == 1; },
         "bankovní položka byla smazána"},
        {"B-1/0003", [&] { return saveBankLine("1/0003", "CASTKA", u"-60"_qs); },
         "bankovní položka byla po navržení změněna"},
        {"B-1/0004", [&] { return saveBankLine("1/0004", "SYMBOL", u"777"_qs); },
         "bankovní položka byla po navržení změněna"},
    };
    // Every change must actually go through; otherwise the proposal would not be stale and the
    // checks below would prove nothing.
    for (const Case& c : cases) ASSERT_TRUE(c.change()) << c.number << rules.messages().join(u'|').toStdString();
    // Another user posted receipt 9 meanwhile.
    run(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values "
                       "('2026-03-02', 'P-KC-PD0009', 700, '211.0001', '604.0000', '001', '001')"));
    tx->commitRetaining();
    JournalPosting journal(firm(), dialogs, QStringLiteral("7"));
    // One F10 over all proposals: the stale ones are dropped and named, and the rest are posted.
    const QStringList protocol = journal.post();
    const std::string all = protocol.join(u'\n').toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const QString n = QString::fromLatin1(c.number);
        // Each stale source gets its own check line, "Kontrola 001 <number> - <reason>".
        EXPECT_TRUE(protocol.contains(u"Kontrola 001 "_qs + n + u" - "_qs + QString::fromUtf8(c.named))) << all;
        // Exactly one "not posted, proposal removed" line per stale source, never a repeated one.
        EXPECT_TRUE(protocol.filter(u"Doklad nebyl zaúčtován 001 "_qs + n + u" - jeho návrh byl odstraněn"_qs)
                        .size() == 1)
            << all;
    }
    // Receipt 9, posted meanwhile by another user, also loses its proposal. This line is matched
    // whole, including its trailing carriage return.
    EXPECT_TRUE(protocol.contains(u"Doklad nebyl zaúčtován 001 P-KC-PD0009 - jeho návrh byl odstraněn\r"_qs)) << all;
    // No line may report the dropped rows as entered by hand.
    EXPECT_TRUE(protocol.filter(u"zadané ručně"_qs).isEmpty()) << all;
    EXPECT_EQ(scalar("select list(CISLO_DOKLADU || ' ' || cast(CASTKA as numeric(18,2)), ', ') from (select "
                     "CISLO_DOKLADU, sum(CASTKA) as CASTKA from DENIK group by 1 order by 1)")
                  .toString(),
              u"B-1/0001 50.00, P-KC-PD0009 700.00"_qs);
    EXPECT_EQ(scalar("select count(*) from POM_DENIK").toInt(), 0);
    // 0007 is deleted, and no remaining document is closed. This includes 0010, which now carries
    // the dropped number but is the former 0012 with an amount of 300.
    EXPECT_EQ(scalar("select list(CISLO_DOKLADU || UZAVRENO, ',') from (select CISLO_DOKLADU, UZAVRENO from "
                     "POKLADNA order by CISLO_DOKLADU)")
                  .toString(),
              u"0008F,0009F,0010F,0011F"_qs);

    // Proposed again, the changed receipt is booked at what it is.
    propose({receipts[1]});
    // The changed receipt 8, proposed again and posted, is booked at its new 500 and closed.
    journal.post();
    EXPECT_EQ(scalar("select sum(CASTKA) from DENIK where CISLO_DOKLADU = 'P-KC-PD0008'").toDecimal(), Decimal(500));
    EXPECT_EQ(scalar("select UZAVRENO from POKLADNA where CISLO_DOKLADU = '0008'").toString(), u"T"_qs);
}

// The key of a cash document or bank line (desk, series, number, centre; ID, account) does not
// change while it is proposed or posted, on every path: the cash document's window, the cash
// book's bulk change of the series, its renumbering and the change of a desk's code, the bank
// line's window. The refusal names why and nothing changes.
TEST_F(CashPostingTest, AProposedOrPostedSourceKeepsItsKey) {
    // Runs once with the sources only proposed (POM_DENIK) and once with them posted (DENIK); the
    // refusal text differs between the two.
    for (const bool posted : {false, true}) {
        SCOPED_TRACE(posted ? "posted" : "proposed");
        for (const char* t : {"POKLADNA", "BANKA", "DENIK", "POM_DENIK"})
            run(QStringLiteral("delete from ") + QLatin1String(t));
        const int aic = cash("2026-03-02", "700", QStringLiteral("0007"));
        run(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, ZPRACOVANI, STRED) values "
                           "('U1', '1/0001', 'CZK', '2026-03-10', -50, 'OK', '001')"));
        // Proposal rows also need ID_UZIVATEL and an AIC from GEN_POMDENIK_AIC, which is why extra
        // columns and values are pasted in only when posted is false.
        for (const char* number : {"P-KC-PD0007", "B-1/0001"})
            run(QStringLiteral("insert into %1 (%2DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) "
                               "values (%3'2026-03-02', '%4', 700, '211.0001', '604.0000', '001', '001')")
                    .arg(posted ? u"DENIK"_qs : u"POM_DENIK"_qs, posted ? QString() : u"ID_UZIVATEL, AIC, "_qs,
                         posted ? QString() : u"'7', gen_id(GEN_POMDENIK_AIC, 1), "_qs, QLatin1String(number)));
        tx->commitRetaining();
        // keyRefusal builds the expected message from the source's label and whether it is posted.
        const QString cashRefusal = JournalSource::keyRefusal(u"Doklad P-KC-PD0007"_qs, posted);
        const QString bankRefusal = JournalSource::keyRefusal(u"Řádek 1/0001"_qs, posted);

        CashDocumentRules rules(env());
        rules.Bez_hlaseni = true;
        // Number, series and centre each belong to a cash document's key, and each is tried on its
        // own.
        const std::pair<const char*, QString> keyChanges[] = {
            {"CISLO_DOKLADU", u"0099"_qs}, {"RADA", u"VD"_qs}, {"STRED", u"002"_qs}};
        for (const auto& [field, value] : keyChanges) {
            SCOPED_TRACE(field);
            auto row = CashDocumentRules::editDocument(firm(), *tx, aic);
            row->setField(QString::fromLatin1(field), value);
            rules.clearMessages();
            // The save must fail and give the refusal; cancel then discards the edit before the
            // next field is tried.
            EXPECT_FALSE(rules.bt_okClick(*row));
            EXPECT_TRUE(rules.messages().contains(cashRefusal)) << rules.messages().join(u'|').toStdString();
            row->cancel();
        }
        // The bulk series change leaves this document out and returns it, hence one entry in the
        // result.
        const QStringList left = book().bulkChange({aic}, {true, u"VD"_qs, false, {}});
        EXPECT_EQ(left.size(), 1);
        // renumber and changeDeskCode both return non-empty messages instead of touching the held
        // document.
        EXPECT_FALSE(book().renumber().isEmpty());
        EXPECT_FALSE(book().changeDeskCode(u"KC"_qs, u"KD"_qs).isEmpty());
        // The document's desk, series, number and centre are unchanged after all these attempts.
        EXPECT_EQ(scalar(QStringLiteral("select ID_POKLADNA || RADA || CISLO_DOKLADU || STRED from POKLADNA")).toString(),
                  u"KCPD0007001"_qs);

        for (const char* field : {"ID", "NAS_UCET"}) {
            SCOPED_TRACE(field);
            db::Dataset row(firm(), *tx);
            row.setSelectSql(QStringLiteral("select * from BANKA where NAS_UCET = 'U1' and ID = '1/0001'"));
            row.setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("BANKA"),
                                                     {QStringLiteral("NAS_UCET"), QStringLiteral("ID")}));
            row.open();
            row.edit();
            // Changes the bank line's ID or its account NAS_UCET, the two key columns.
            row.setField(QString::fromLatin1(field), std::string_view(field) == "ID" ? u"1/0009"_qs : u"U2"_qs);
            // saveLine returns the refusal; value_or turns a missing refusal into an empty string,
            // which fails the comparison.
            EXPECT_EQ(BankBook(firm(), *tx).saveLine(row, {u"001"_qs, QString()}).value_or(QString()), bankRefusal);
            row.cancel();
        }
        // The bank line keeps its account and ID.
        EXPECT_EQ(scalar(QStringLiteral("select NAS_UCET || ID from BANKA")).toString(), u"U11/0001"_qs);
    }
}

// The child: on the firm of VORKA_CASH_KILL_DB saves a receipt settling VFA-00001 and dies
// before its commit, then proposes the documents 1 and 2 and dies after the first row of the
// second. Runs only when the parent test starts it.
TEST(CashKillChild, SaveAndPostAndDie) {
    // The child needs the firm's database path from the parent; without it the test is skipped, so
    // it does nothing in a normal run.
    const QString path = qEnvironmentVariable("VORKA_CASH_KILL_DB");
    // GTEST_SKIP returns from the test body, so nothing below runs.
    if (path.isEmpty()) GTEST_SKIP();
    db::Database conn;
    db::ConnectParams p;
    p.path = path;
    conn.connect(p);
    // The "save" step saves a receipt inside a transaction that is never committed; any other step
    // runs the posting.
    if (qEnvironmentVariable("VORKA_CASH_KILL_STEP") == QLatin1String("save")) {
        db::Transaction tx(conn);
        tx.start();
        CashDocumentRules::Env env;
        env.firm = &conn;
        env.tx = &tx;
        env.stred = QStringLiteral("001");
        CashDocumentRules rules(env);
        rules.Bez_hlaseni = true;
        // A new document number 9 in desk KC, series PD, for centre 001.
        auto row = CashDocumentRules::newDocument(conn, tx, env.stred);
        row->setField(QStringLiteral("CISLO"), 9);
        row->setField(QStringLiteral("ID_POKLADNA"), QStringLiteral("KC"));
        row->setField(QStringLiteral("RADA"), QStringLiteral("PD"));
        // leaveSeries is called after the series is set and before settle, the same order in which
        // the fields are filled.
        rules.leaveSeries(*row);
        rules.settle(*row, QStringLiteral("VFA"), QStringLiteral("00001"));
        // SIGKILL right after a successful save, before any commit. If the save fails, the child
        // exits normally and the parent's CrashExit check fails.
        if (rules.bt_okClick(*row)) ::kill(::getpid(), SIGKILL);
        return;
    }
    // CashPosting here runs on the child's own connection.
    CashPosting posting(conn, QStringLiteral("7"));
    // rowWritten is called with a running row count; row 2 is the first PPD row of document 2,
    // coming after document 1's single CS50 row.
    posting.rowWritten = [](int row) {
        if (row == 2) ::kill(::getpid(), SIGKILL);
    };
    // AICs 1 and 2 are the fixed AICs the parent inserts.
    posting.propose({1, 2}, QStringLiteral("211.0001"));
}

// Each child run is killed mid-work. The database must then show the receipt's save undone and
// only document 1's proposal kept.
TEST_F(CashPostingTest, AKilledSaveOrPostingLeavesWholeDocuments) {
    invoice(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral("1210"));
    // Fixed AICs 1 and 2, so the child can propose them without being told their values.
    run(QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, "
                       "UCTO_PREDKONTACE, UZAVRENO) values (1, 1, 'KC', '001', 'VD', '0001', '2026-03-01', 100, "
                       "'CS50', 'F')"));
    run(QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, DD, "
                       "ZAKL22, DPH22, UCTO_PREDKONTACE, UZAVRENO) values (2, 2, 'KC', '001', 'VD', '0002', "
                       "'2026-03-02', 121, 'T', 100, 21, 'PPD', 'F')"));
    // Committed and disconnected so the child's connection sees the documents and does not run
    // into this process's transaction.
    tx->commit();
    dbs().disconnect();
    for (const char* step : {"save", "post"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORKA_CASH_KILL_DB"), dbs().firmPath());
        env.insert(QStringLiteral("VORKA_CASH_KILL_STEP"), QString::fromLatin1(step));
        child.setProcessEnvironment(env);
        // Starts this same executable with a filter for the child test only, passing the step and
        // database path through the environment.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CashKillChild.SaveAndPostAndDie")});
        // Waits up to 60000 ms for the child.
        ASSERT_TRUE(child.waitForFinished(60000));
        // A CrashExit shows that the child reached its kill point rather than finishing.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << step;
    }
    // A fresh transaction over the system and firm databases, opened to read what the killed
    // children left behind.
    tx = std::make_unique<db::Transaction>(std::vector<db::Database*>{&system(), &firm()});
    tx->start();
    // The uncommitted save left VFA-00001 unpaid and not settled.
    EXPECT_EQ(paid(QStringLiteral("VFA"), QStringLiteral("00001")), u"0.00/F");
    // Still the two documents inserted here, which means the document number 9 from the killed
    // save was never committed.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from POKLADNA")).toInt(), 2);
    // Document 1's single row survives, while document 2, killed after its first row, leaves none.
    EXPECT_EQ(proposals(), QStringList{u"001 P-KC-VD0001 211.0001/604.0000 50.00"_qs});
}

}  // namespace
