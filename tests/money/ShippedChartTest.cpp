#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CashFixture.h"
#include "books_double/FinancialClosing.h"
#include "books_double/JournalPosting.h"
#include "books_double/StatementTemplate.h"
#include "books_double/TObj_rozvaha.h"
#include "books_double/TObj_vysledovka.h"
#include "books_double/Tobj_osnova.h"
#include "books_double/Tobj_predkontace.h"
#include "books_double/TrialBalance.h"
#include "money/BankPosting.h"
#include "money/cash/CashPosting.h"
#include "platform/textcodec/TextCodec.h"

namespace {

const QString kAuthor = QStringLiteral(VORKA_SOURCE_DIR "/data/vstupni_importy_ucto");
const QString kForms = QStringLiteral(VORKA_SOURCE_DIR "/data/matrice_ucto");
const QString kUser = QStringLiteral("7");

// A new double-entry firm started from the shipped chart of accounts and posting templates,
// imported as the program imports them, keeping a year of books: every posted series, cash
// and bank, and the statements of the year from the shipped forms.
class ShippedChartTest : public CashFixture {
protected:
    void SetUp() override {
        CashFixture::SetUp();
        for (const char* t : {"OSNOVA", "DOKLADY_K_UCTOVANI", "VYSLEDOVKA", "ROZVAHA", "ZAMEK"})
            run(QStringLiteral("delete from ") + QLatin1String(t));
        tx->commitRetaining();
    }
    void TearDown() override {
        run(QStringLiteral("delete from OSNOVA"));
        CashFixture::TearDown();
    }
    // An invoice-like document of centre 001 posted by `predkontace`: bases and taxes at the
    // reduced (5) and basic (22) rate, rounded to whole crowns as the document rounds.
    void document(const char* kind, const char* number, const char* date, const char* predkontace,
                  const char* zakl5, const char* dph5, const char* zakl22, const char* dph22) {
        const Decimal subtotal = dec(zakl5) + dec(dph5) + dec(zakl22) + dec(dph22);
        const Decimal total = subtotal.rounded(0);
        run(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, NAZEV, "
                           "UCTO_PREDKONTACE, ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, CELKEM_BEZ_DPH, CELKEM_DPH, "
                           "ZAOKROUHLENI, CELKEMKC, ZAUCTOVANO2) values ('001', '%1', '%2', 2026, '%3', "
                           "'Odběratel', '%4', 0, %5, %6, %7, %8, %9, %10, %11, %12, 'F')")
                .arg(QLatin1String(kind), QLatin1String(number), QLatin1String(date),
                     QLatin1String(predkontace), QLatin1String(zakl5), QLatin1String(zakl22),
                     QLatin1String(dph5), QLatin1String(dph22))
                .arg((dec(zakl5) + dec(zakl22)).toString(4, u'.'), (dec(dph5) + dec(dph22)).toString(4, u'.'),
                     (total - subtotal).toString(4, u'.'), total.toString(4, u'.')));
        keys_.append({centre(), QString::fromLatin1(kind), QString::fromLatin1(number)});
    }
    void bankLine(const char* id, const char* castka, const char* symbol, const char* predkontace) {
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral(
            "insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, PREDKONTACE, ZPRACOVANI, ZAUCTOVANO, "
            "ZAUCTOVANO2, STRED, PROTIUCET_NAZEV) values ('U1', :ID, 'CZK', '2026-09-10', :C, :S, :P, 'OK', "
            "'F', 'F', '001', 'Protistrana')"));
        const auto opt = [](const char* v) { return *v ? db::Value(QString::fromUtf8(v)) : db::Value(); };
        q.setParams({{QStringLiteral("ID"), QString::fromUtf8(id)},
                     {QStringLiteral("C"), dec(castka)},
                     {QStringLiteral("S"), opt(symbol)},
                     {QStringLiteral("P"), opt(predkontace)}});
        q.execute();
    }
    // The shipped chart and posting templates, imported as the program imports them.
    void importShipped() {
        tx->commitRetaining();
        ASSERT_GT(Tobj_osnova(firm(), dialogs).ImportCSV(QDir(kAuthor).filePath(QStringLiteral("Osnova2019_B.csv"))), 0);
        ASSERT_GT(Tobj_predkontace(firm(), dialogs)
                      .ImportCSV(QDir(kAuthor).filePath(QStringLiteral("predkontace.csv")),
                                 QDir(kAuthor).filePath(QStringLiteral("predkontace_detail.csv"))),
                  0);
        ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }
    // A line of an issued invoice: without and with VAT at `rate`, its revenue account.
    void invoiceLine(const char* number, int poradi, const char* bez, const char* s, const char* rate,
                     const char* vynosy = "") {
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, CENA_CELKEM, "
                                "CENA_S_DPH, SAZBA_DPH, UCET_VYNOSY) values ('001', 'VFA', :C, :P, :B, :S, :R, :V)"));
        q.setParams({{QStringLiteral("C"), QString::fromLatin1(number)},
                     {QStringLiteral("P"), poradi},
                     {QStringLiteral("B"), dec(bez)},
                     {QStringLiteral("S"), dec(s)},
                     {QStringLiteral("R"), dec(rate)},
                     {QStringLiteral("V"), *vynosy ? db::Value(QString::fromLatin1(vynosy)) : db::Value()}});
        q.execute();
    }
    // The bank's identified lines proposed and posted to 221.
    void postBank() {
        BankPosting::Env e;
        e.firm = &firm();
        e.tx = tx.get();
        e.dialogs = &dialogs;
        e.user = kUser;
        e.stred = centre();
        e.dumpDir = dump_.path();
        const BankPosting::Result run = BankPosting(e).proposeDoubleEntry(std::nullopt, QStringLiteral("221.0000"));
        EXPECT_GT(run.tried, 0) << run.protocol.join(u'\n').toStdString();
        const QString protocol = post();
        EXPECT_FALSE(protocol.contains(QStringLiteral("nebyl zaúčtován"))) << protocol.toStdString();
    }
    // The documents written since the last call proposed and posted.
    void postDocuments() {
        tx->commitRetaining();
        JournalPosting posting(firm(), dialogs, kUser);
        ASSERT_EQ(posting.propose(keys_), keys_.size());
        keys_.clear();
        const QString protocol = post();
        EXPECT_FALSE(protocol.contains(QStringLiteral("s upozorněním"))) << protocol.toStdString();
        EXPECT_FALSE(protocol.contains(QStringLiteral("nebyl zaúčtován"))) << protocol.toStdString();
    }
    // Debit minus credit of the account's journal rows.
    Decimal balance(const char* account) {
        tx->commitRetaining();
        return scalar(QStringLiteral("select coalesce(sum(iif(UCET_MD = '%1', CASTKA, 0)) - "
                                     "sum(iif(UCET_DAL = '%1', CASTKA, 0)), 0) from DENIK")
                          .arg(QLatin1String(account)))
            .toDecimal();
    }
    // Posts the user's proposals; the protocol.
    QString post() {
        tx->commitRetaining();
        return JournalPosting(firm(), dialogs, kUser).post().join(u'\n');
    }
    QString statementRow(const char* table, const char* column, int radek) {
        tx->commitRetaining();
        return scalar(QStringLiteral("select %1 from %2 where TYP = 'PL' and RADEK = %3")
                          .arg(QLatin1String(column), QLatin1String(table))
                          .arg(radek))
            .toDecimal()
            .toString(2, u'.');
    }

    QList<PostingDocumentKey> keys_;
    QTemporaryDir dump_;
};

TEST_F(ShippedChartTest, TheChartCoversEveryClassAndItsStatementRowsAreLeaves) {
    tx->commitRetaining();
    const int added = Tobj_osnova(firm(), dialogs).ImportCSV(QDir(kAuthor).filePath(QStringLiteral("Osnova2019_B.csv")));
    ASSERT_GT(added, 0) << dialogs.texts().join(u'\n').toStdString();
    tx->commitRetaining();
    // The advances for stock (group 15) and their corrections sit on the balance sheet's row
    // of advances for stock.
    int advancesForStock = 0;
    {
        QFile f(QDir(kForms).filePath(QStringLiteral("rozvaha_plna.csv")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& line : TextCodec::decode(f.readAll(), CodePage::Windows1250).split(QStringLiteral("\r\n")))
            if (const auto r = StatementTemplate::parseLine(line); r && r->text == u"Poskytnuté zálohy na zásoby")
                advancesForStock = r->radek;
    }
    ASSERT_GT(advancesForStock, 0);
    EXPECT_EQ(scalar(QStringLiteral("select list(ID || '/' || ROZ_PL_RAD || '/' || KOREKCE, ' ') from (select * "
                                    "from OSNOVA where ID starting with '15' or ID starting with '197' or ID "
                                    "starting with '198' or ID starting with '199' order by ID)"))
                  .toString(),
              QStringLiteral("151.0000/%1/F 152.0000/%1/F 153.0000/%1/F 197.0000/%1/T 198.0000/%1/T 199.0000/%1/T")
                  .arg(advancesForStock));
    // Synthetic accounts only, three-digit classes 0-7, each typed by its class.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from OSNOVA")).toInt(), added);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from OSNOVA where ID not like '___.0000'")).toInt(), 0);
    const struct {
        const char* first;
        const char* types;
    } classes[] = {{"0", "A"}, {"1", "A"}, {"2", "AP"}, {"3", "AP"}, {"4", "P"},
                   {"5", "N"}, {"6", "V"}, {"7", "Z"}};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.first);
        EXPECT_GT(scalar(QStringLiteral("select count(*) from OSNOVA where ID starting with '%1'")
                             .arg(QLatin1String(c.first)))
                      .toInt(),
                  0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from OSNOVA where ID starting with '%1' and "
                                        "position(TYP in '%2') = 0")
                             .arg(QLatin1String(c.first), QLatin1String(c.types)))
                      .toInt(),
                  0);
    }
    // Every balance-sheet account has its row of the balance sheet, every cost and revenue its
    // row of the income statement, and only the closing accounts 701 and 702 have neither.
    EXPECT_EQ(scalar(QStringLiteral("select list(ID) from OSNOVA where TYP in ('A', 'P') and "
                                    "coalesce(ROZ_PL_RAD, 0) = 0")),
              db::Value());
    EXPECT_EQ(scalar(QStringLiteral("select list(ID) from OSNOVA where TYP in ('N', 'V') and "
                                    "(coalesce(VYS_PL_RAD, 0) = 0 or coalesce(ROZ_PL_RAD, 0) <> 0)")),
              db::Value());
    EXPECT_EQ(scalar(QStringLiteral("select list(ID) from OSNOVA where ID starting with '0' and "
                                    "substring(ID from 2 for 1) in ('7', '8', '9') and ID <> '098.0000' "
                                    "and KOREKCE <> 'T'")),
              db::Value());
    // Each row an account names is a row the forms fill, not one of their sums.
    for (const auto& [form, column] : {std::pair{"rozvaha_plna.csv", "ROZ_PL_RAD"},
                                       std::pair{"vysledovka_plna.csv", "VYS_PL_RAD"}}) {
        SCOPED_TRACE(form);
        QFile f(QDir(kForms).filePath(QString::fromLatin1(form)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QSet<int> leaves;
        for (const QString& line : TextCodec::decode(f.readAll(), CodePage::Windows1250).split(QStringLiteral("\r\n"))) {
            if (const auto r = StatementTemplate::parseLine(line); r && r->vypocet.isEmpty()) leaves.insert(r->radek);
        }
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral("select ID, %1 from OSNOVA where coalesce(%1, 0) <> 0").arg(QLatin1String(column)));
        q.execute();
        while (q.next()) EXPECT_TRUE(leaves.contains(q.value(1).toInt())) << q.value(0).trimmed().toStdString();
    }
}

TEST_F(ShippedChartTest, AYearOfEverySeriesPostsCleanlyAndTheStatementsBalance) {
    importShipped();
    // The opening balances typed into the chart.
    run(QStringLiteral("update OSNOVA set POC_MD = 100000 where ID = '221.0000'"));
    run(QStringLiteral("update OSNOVA set POC_DAL = 100000 where ID = '411.0000'"));
    // Every template is offered for a series it posts.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from VZTAH where 'T' not in (TYP_VFA, TYP_PFA, TYP_DVF, "
                                    "TYP_DPF, TYP_PRO, TYP_PHO, TYP_BANKA, TYP_POKLADNA)"))
                  .toInt(),
              0);

    // Goods rounded down, a service rounded up, their credit notes, received goods, material
    // and a service rounded up, an advance proforma and a cash sale.
    document("VFA", "00001", "2026-02-03", "VFZ", "0", "0", "960.38", "201.68");   // 1162.06 -> 1162
    document("VFA", "00002", "2026-03-04", "VFS", "0", "0", "1239.50", "260.30");  // 1499.80 -> 1500
    document("VFA", "00003", "2026-04-05", "VFS", "1000", "120", "2000", "420");
    document("DVF", "00001", "2026-05-06", "VFZ", "0", "0", "-100", "-21");
    document("PFA", "00001", "2026-02-10", "PFZ", "0", "0", "5000", "1050");
    document("PFA", "00002", "2026-06-11", "PFS", "0", "0", "330.25", "69.35");    // 399.60 -> 400
    document("PFA", "00003", "2026-07-12", "PFM", "400", "48", "0", "0");
    document("DPF", "00001", "2026-08-13", "PFS", "0", "0", "-200", "-42");
    document("PRO", "00001", "2026-09-14", "ZFV", "0", "0", "1000", "210");
    document("PHO", "00001", "2026-10-15", "PHS", "0", "0", "500", "105");
    tx->commitRetaining();
    JournalPosting posting(firm(), dialogs, kUser);
    ASSERT_EQ(posting.propose(keys_), keys_.size());
    const QString documents = post();
    EXPECT_FALSE(documents.contains(QStringLiteral("s upozorněním"))) << documents.toStdString();
    EXPECT_FALSE(documents.contains(QStringLiteral("nebyl zaúčtován"))) << documents.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DOKLADY where ZAUCTOVANO2 <> 'T'")).toInt(), 0);

    // A cash receipt rounded up and a cash expense, by their templates; the goods invoice
    // paid into the bank by its symbol and the bank's fee by its template.
    const int receipt = cash("2026-11-02", "121", "0001", QStringLiteral(", DD, ZAKL22, DPH22, ZAOKROUHLENI, UCTO_PREDKONTACE"),
                             QStringLiteral(", 'T', 99.60, 20.92, 0.48, 'PPS'"));
    const int expense = cash("2026-11-03", "-242", "0001", QStringLiteral(", DD, ZAKL22, DPH22, UCTO_PREDKONTACE"),
                             QStringLiteral(", 'T', 200, 42, 'PVS'"), QStringLiteral("KC"), centre(),
                             QStringLiteral("VD"));
    tx->commitRetaining();
    const CashPosting::Run cashRun = CashPosting(firm(), kUser).propose({receipt, expense}, QStringLiteral("211.0000"));
    EXPECT_EQ(cashRun.total, 2);
    bankLine("1/0001", "1162", "VFA-00001", "");
    bankLine("1/0002", "-50", "", "BPO");
    BankPosting::Env e;
    e.firm = &firm();
    e.tx = tx.get();
    e.dialogs = &dialogs;
    e.user = kUser;
    e.stred = centre();
    e.dumpDir = dump_.path();
    const BankPosting::Result bankRun = BankPosting(e).proposeDoubleEntry(std::nullopt, QStringLiteral("221.0000"));
    EXPECT_EQ(bankRun.tried, 2) << bankRun.protocol.join(u'\n').toStdString();
    const QString cashAndBank = post();
    EXPECT_FALSE(cashAndBank.contains(QStringLiteral("s upozorněním"))) << cashAndBank.toStdString();
    EXPECT_FALSE(cashAndBank.contains(QStringLiteral("nebyl zaúčtován"))) << cashAndBank.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from POM_DENIK")).toInt(), 0);

    // Goods and services apart, the roundings on their own accounts (a rounding down is a
    // negative amount on the same account), the receivables the invoices less the payment.
    const struct {
        const char* account;
        const char* balance;
    } balances[] = {
        {"604.0000", "-860.38"},   // 960.38 - 100
        {"602.0000", "-4839.10"},  // 1239.50 + 3000 + 500 + 99.60
        {"648.0000", "-0.62"},     // -0.06 + 0.20 + 0.48
        {"548.0000", "0.40"},
        {"504.0000", "5000"},
        {"501.0000", "400"},
        {"518.0000", "330.25"},    // 330.25 - 200 + 200
        {"568.0000", "50"},
        {"311.0000", "6129"},      // 1162 + 1500 + 3540 - 121 + 1210 - 1162
        {"321.0000", "-6656"},     // 6050 + 400 + 448 - 242
        {"211.0000", "484"},       // 605 + 121 - 242
        {"221.0000", "1112"},      // 1162 - 50
        {"324.0000", "-1210"},
    };
    for (const auto& b : balances) {
        SCOPED_TRACE(b.account);
        EXPECT_EQ(balance(b.account), dec(b.balance));
    }
    EXPECT_EQ(balance("311.0000"),
              scalar(QStringLiteral("select sum(CELKEMKC) from DOKLADY where DOKLAD_TYP in ('VFA', 'DVF', 'PRO')"))
                      .toDecimal() -
                  dec("1162"));

    // The trial balance balances and shows goods and services on their lines.
    TrialBalanceOptions year;
    year.from = QDate(2026, 1, 1);
    year.to = QDate(2026, 12, 31);
    const TrialBalanceResult tb = TrialBalance(firm()).Obratova_predvaha(year, QStringLiteral("F"), dump_.path());
    ASSERT_TRUE(tb.ok) << tb.error.toStdString();
    EXPECT_EQ(tb.totals.balance(), Decimal());
    EXPECT_EQ(tb.totals.obratMd, tb.totals.obratDal);
    const auto line = [&](const QString& account) {
        for (const TrialBalanceLine& l : tb.lines)
            if (l.account == account) return l.t.balance();
        return Decimal::fromInt(-1);
    };
    EXPECT_EQ(line(QStringLiteral("604.0000")), dec("-860.38"));
    EXPECT_EQ(line(QStringLiteral("602.0000")), dec("-4839.10"));

    // The closing and the statements from the shipped forms: assets equal liabilities with
    // the year's result, which both statements show.
    ClosingOptions o;
    o.from = year.from;
    o.to = year.to;
    const ClosingResult closing = FinancialClosing(firm(), QStringLiteral("F")).Financni_uzaverka(o, dump_.path());
    ASSERT_TRUE(closing.ok) << closing.error.toStdString();
    EXPECT_EQ(closing.result, dec("-80.55"));
    const QString out = dump_.filePath(QStringLiteral("vykazy"));
    TObj_vysledovka vysledovka(firm(), dialogs, kUser, kForms, out);
    ASSERT_TRUE(vysledovka.Zpracovat(false)) << vysledovka.messages.join(u'\n').toStdString();
    EXPECT_TRUE(vysledovka.messages.isEmpty()) << vysledovka.messages.join(u'\n').toStdString();
    TObj_rozvaha rozvaha(firm(), dialogs, kUser, kForms, out);
    ASSERT_TRUE(rozvaha.Zpracovat(false)) << rozvaha.messages.join(u'\n').toStdString();
    EXPECT_TRUE(rozvaha.messages.isEmpty()) << rozvaha.messages.join(u'\n').toStdString();
    const QString result = closing.result.toString(2, u'.');
    EXPECT_EQ(statementRow("VYSLEDOVKA", "BEZNE_OBDOBI", 55), result);
    EXPECT_EQ(statementRow("ROZVAHA", "BEZNE_NETTO", 97), result);
    EXPECT_EQ(statementRow("ROZVAHA", "BEZNE_NETTO", 1), statementRow("ROZVAHA", "BEZNE_NETTO", 78));
    EXPECT_EQ(statementRow("VYSLEDOVKA", "BEZNE_OBDOBI", 1), "4839.10");
    EXPECT_EQ(statementRow("VYSLEDOVKA", "BEZNE_OBDOBI", 2), "860.38");
}

// An advance as the shipped templates book it: the proforma asks for it (ZFV, 311/324), the
// bank pays it, the tax document for the received payment (DDZ) moves its VAT from 324 to 343,
// and the final invoice deducts it on a line whose revenue account is 324. The customer owes
// only the rest, no advance is left and the sale's VAT is in 343 once.
TEST_F(ShippedChartTest, AnAdvanceIsBookedOnceAndTheFinalInvoiceDeductsIt) {
    importShipped();
    EXPECT_EQ(scalar(QStringLiteral("select list(ID, ' ') from (select ID from VZTAH where TYP_PRO = 'T' order by ID)"))
                  .toString(),
              QStringLiteral("DDZ ZFV"));
    document("PRO", "00001", "2026-03-02", "ZFV", "0", "0", "1000", "210");
    postDocuments();
    bankLine("1/0001", "1210", "PRO-00001", "");
    postBank();
    document("PRO", "00002", "2026-03-10", "DDZ", "0", "0", "1000", "210");
    run(QStringLiteral("update DOKLADY set DANOVY_DOKLAD = 'T' where CISLO_DOKLADU = '00002'"));
    // The sale of 3 000 + 630 less the advance of 1 000 + 210.
    document("VFA", "00001", "2026-04-01", "VFS", "0", "0", "2000", "420");
    invoiceLine("00001", 1, "3000", "3630", "21");
    invoiceLine("00001", 2, "-1000", "-1210", "21", "324");
    postDocuments();

    const struct {
        const char* account;
        const char* balance;
    } balances[] = {
        {"311.0000", "2420"},   // the rest of 3 630
        {"324.0000", "0"},
        {"343.0000", "-630"},   // 210 at the payment, 420 with the invoice
        {"602.0000", "-3000"},
        {"221.0000", "1210"},
    };
    for (const auto& b : balances) {
        SCOPED_TRACE(b.account);
        EXPECT_EQ(balance(b.account), dec(b.balance));
    }
}

}  // namespace
