#include <gtest/gtest.h>

#include <functional>

#include "ExchangeFixture.h"
#include "documents/DocumentCopy.h"
#include "documents/derive/DerivedDocument.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/textcodec/TextCodec.h"

namespace {

// However VFA-00009 arrives in the firm, its paid state is what the payments naming it here
// give: a bank line of 500 on 10.3.2026, never the 1 210 paid on 1.2.2026 that the firm it
// came from (or the document it was made from) wrote into it.
class ArrivedPaymentStateTest : public ExchangeFixture {
protected:
    // Empties the tables here too, so rows from the last case do not reach later tests.
    void TearDown() override {
        clear();
        ExchangeFixture::TearDown();
    }
    void clear() {
        for (const char* table :
             {"POKLADNA", "BANKA", "DENIK", "ARCHIV_UHRAD", "POHYB", "DOKLADY"})
            run(QStringLiteral("delete from ") + QLatin1String(table));
    }
    // A header fully paid with 1210 on 1.2.2026, plus one line of net 1000 and gross 1210 at 21.
    void paidDocument(const QString& kind, const QString& number) {
        addDocument(kind, number,
                    ", CELKEMKC, UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO, SAZBY_DPH",
                    ", 1210, 1210, '2026-02-01', 'T', '0;12;21'");
        addLine(kind, number, 1, "1", "1000", "1210", "21", ", CENA_CELKEM", ", 1000");
    }
    // The only real payment: 500 in centre 001 on 10.3.2026 naming VFA-00009.
    void payment() {
        run("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values "
            "('123', '1/0001', 'CZK', '2026-03-10', 500, 'VFA-00009', '001')");
    }
    // The paid document's XML record, then the firm without it (and with the payment).
    QString exported() {
        // The document is committed before export so the export can read it. It is then deleted
        // with its lines, so the import brings it back from the file alone, next to the new
        // payment.
        paidDocument("VFA", "00009");
        commit();
        const QString path = exportFile({{centre(), "VFA", "00009"}});
        run("delete from POHYB");
        run("delete from DOKLADY");
        payment();
        commit();
        return path;
    }
    // Joins the lines with CRLF, ends with a CRLF, encodes the text as Windows-1250 and writes it
    // under the given name.
    QString csv(const QString& name, const QStringList& lines) {
        return writeBytes(TextCodec::encode(lines.join("\r\n") + "\r\n", CodePage::Windows1250),
                          name);
    }
    // The fields are positional; the date, year, user and timestamp match those the copy case
    // passes to afterCopy.
    DerivedDocument::Env deriveEnv() {
        return {&firm(),           &dialogs, centre(), QStringLiteral("0"), 2026, QDate(2026, 3, 9),
                14,                QStringLiteral("Novák"),
                QDateTime(QDate(2026, 3, 9), QTime(10, 0)), {}};
    }
    // Joins amount, date as d.M.yyyy and trimmed flag with "|". The expected value is
    // "500|10.3.2026|F"; "missing" means the document did not arrive.
    QString state() {
        db::Query q(firm(), *tx);
        q.setSql("select UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO from DOKLADY where "
                 "STRED = '001' and DOKLAD_TYP = 'VFA' and CISLO_DOKLADU = '00009'");
        q.execute();
        if (!q.next()) return QStringLiteral("missing");
        return q.value(0).toDecimal().toString() + u'|' +
               q.value(1).toDate().toString(QStringLiteral("d.M.yyyy")) + u'|' +
               q.value(2).trimmed();
    }
};

TEST_F(ArrivedPaymentStateTest, EveryArrivalTakesThePaidStateFromThePayments) {
    struct Case {
        const char* name;
        std::function<void()> arrive;
    };
    const Case cases[] = {
        {"XML import I",
         [&] {
             const QString path = exported();
             EXPECT_TRUE(importFile(path, "I").ok);
         }},
        {"XML import R over the document",
         [&] {
             const QString path = exported();
             // An existing VFA-00009 so that mode R has a document to replace.
             addDocument("VFA", "00009", ", CELKEMKC", ", 1210");
             commit();
             EXPECT_TRUE(importFile(path, "R").ok);
         }},
        {"CSV import",
         [&] {
             payment();
             commit();
             // The CSV header row claims the payment of 1.2.2026; the line row hangs on it through
             // the {G}1 id.
             TObj_Doklad doklad(firm(), dialogs);
             EXPECT_TRUE(doklad.ImportCSV(
                 csv("doklady.csv",
                     {"_CSV9_ID_MASTER;_CSV9_ID;STRED;DOKLAD_TYP;CISLO_DOKLADU;ROK;CELKEMKC;"
                      "UHRAZENO_KC;UHRADA_DATUM;KOMPLETNE_UHRAZENO",
                      ";{G}1;001;VFA;00009;2026;1210;1210;1.2.2026;T"}),
                 csv("doklady_specifikace.csv",
                     {"_CSV9_ID_MASTER;_CSV9_ID;PORADI;TEXT;CENA_S_DPH", "{G}1;{G}2;1;zboží;1210"})));
         }},
        {"copy",
         [&] {
             paidDocument("VFA", "00001");
             addDocument("VFA", "00009");  // the list's copy of the row, before its lines
             payment();
             commit();
             DocumentCopy copy(firm(), *tx, dialogs, rates, centre());
             copy.copyDocument("VFA", "00001", "00009");
             copy.afterCopy("VFA", "00009",
                            {QDate(2026, 3, 9), 14, QStringLiteral("Novák"),
                             QDateTime(QDate(2026, 3, 9), QTime(10, 0)), 2026,
                             QStringLiteral("0")});
         }},
        {"derived from a proforma",
         [&] {
             paidDocument("PRO", "00001");
             // With VFA-00008 present, the derived invoice must come out as 00009, as the return
             // value checks.
             addDocument("VFA", "00008");  // the derived invoice takes the next number
             payment();
             commit();
             EXPECT_EQ(DerivedDocument(deriveEnv(), *tx).VytvorNavaznyDoklad("VFA", "PRO", "00001",
                                                                             QString()),
                       "00009");
         }},
        {"merged from another computer",
         [&] {
             paidDocument("VFA", "00009");  // as the transfer wizard writes the branch's row
             payment();
             commit();
             // Recomputes paid states for the whole centre after the row was written directly.
             DocumentPaymentState::updateCentre(firm(), *tx, centre());
         }},
    };
    // Each case starts on empty committed tables. The case may leave a transaction open, which is
    // committed before state() reads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        commit();
        c.arrive();
        if (tx->isActive()) commit();
        EXPECT_EQ(state(), "500|10.3.2026|F");
    }
}

}  // namespace
