#include <csignal>
#include <random>
#include <unistd.h>

#include "LedgerFixture.h"
#include "books_double/JournalPosting.h"
#include "books_double/PostingSelection.h"
#include "core/catalogue/TZamek.h"
#include "core/login/SazbyDPH.h"
#include "documents/DocumentKinds.h"

namespace {

const QString kAnna = QStringLiteral("ANNA");
const QString kPetr = QStringLiteral("PETR");

class JournalPostingTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        for (const char* a : {"311.0000", "343.0000", "602.0000", "604.0000", "504.0000",
                              "321.0000", "221.0000", "518.0000"})
            addAccount(QString::fromLatin1(a), QStringLiteral("účet"));
    }
    struct Doc {
        QString number;
        const char* zakl22 = "1000";
        const char* dph22 = "210";
        const char* celkem = "1210";
        QString predkontace = QStringLiteral("VFA");
        QString stred = QStringLiteral("001");
        QString kind = QStringLiteral("VFA");
        const char* datumDph = "2026-03-05";
        const char* sazby = nullptr;  // SAZBY_DPH, the document's own rate list
    };
    static void addDocument(const Doc& d, const QString& user = kAnna) {
        exec(QStringLiteral(
                 "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, NAZEV, "
                 "UCTO_PREDKONTACE, ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, CELKEM_BEZ_DPH, CELKEM_DPH, "
                 "ZAOKROUHLENI, CELKEMKC, ZAUCTOVANO2, SAZBY_DPH) values (:S, :T, :C, 2026, :DD, "
                 "'Novák', :P, 0, 0, :Z, 0, :D, :Z, :D, 0, :K, 'F', :SD)"),
             {{QStringLiteral("S"), d.stred},
              {QStringLiteral("DD"),
               QDate::fromString(QString::fromLatin1(d.datumDph), Qt::ISODate)},
              {QStringLiteral("SD"),
               d.sazby ? db::Value(QString::fromLatin1(d.sazby)) : db::Value()},
              {QStringLiteral("T"), d.kind},
              {QStringLiteral("C"), d.number},
              {QStringLiteral("P"),
               d.predkontace.isEmpty() ? db::Value() : db::Value(d.predkontace)},
              {QStringLiteral("Z"), dec(d.zakl22)},
              {QStringLiteral("D"), dec(d.dph22)},
              {QStringLiteral("K"), dec(d.celkem)}});
        exec(QStringLiteral("insert into DOKLADY_K_UCTOVANI (ID_UZIVATEL, STRED, DOKLAD_TYP, CISLO_DOKLADU) "
                            "values (:U, :S, :T, :C)"),
             {{QStringLiteral("U"), user}, {QStringLiteral("S"), d.stred}, {QStringLiteral("T"), d.kind},
              {QStringLiteral("C"), d.number}});
    }
    static void addLine(const QString& number, int poradi, const char* bez, const char* s,
                        const char* rate, const QString& naklady = {}, const QString& vynosy = {}) {
        exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, CENA_CELKEM, "
                            "CENA_S_DPH, SAZBA_DPH, UCET_NAKLADY, UCET_VYNOSY) values ('001', 'VFA', :C, "
                            ":P, :B, :S, :R, :N, :V)"),
             {{QStringLiteral("C"), number},
              {QStringLiteral("P"), poradi},
              {QStringLiteral("B"), dec(bez)},
              {QStringLiteral("S"), dec(s)},
              {QStringLiteral("R"), rate ? db::Value(dec(rate)) : db::Value()},
              {QStringLiteral("N"), naklady.isEmpty() ? db::Value() : db::Value(naklady)},
              {QStringLiteral("V"), vynosy.isEmpty() ? db::Value() : db::Value(vynosy)}});
    }
    struct TRow {
        const char* code;
        const char* md;
        const char* dal;
        const char* koef = "100";
        bool perLine = false;
    };
    static void setTemplate(const QString& id, const QList<TRow>& rows) {
        exec(QStringLiteral("delete from DVZTAH where ID = :ID"), {{QStringLiteral("ID"), id}});
        exec(QStringLiteral("delete from VZTAH where ID = :ID"), {{QStringLiteral("ID"), id}});
        exec(QStringLiteral("insert into VZTAH (ID, NAZEV) values (:ID, 'šablona')"), {{QStringLiteral("ID"), id}});
        int poradi = 0;
        for (const TRow& r : rows)
            exec(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, "
                                "VARUCET_DAL) values (:ID, :P, :C, :MD, :DAL, :K, :V, 'F')"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("P"), ++poradi},
                  {QStringLiteral("C"), QString::fromLatin1(r.code)},
                  {QStringLiteral("MD"), QString::fromLatin1(r.md)},
                  {QStringLiteral("DAL"), QString::fromLatin1(r.dal)},
                  {QStringLiteral("K"), dec(r.koef)},
                  {QStringLiteral("V"), r.perLine ? QStringLiteral("T") : QStringLiteral("F")}});
    }
    static void standardTemplate() {
        setTemplate(QStringLiteral("VFA"), {{"Z2", "311.0000", "602.0000"}, {"D2", "311.0000", "343.0000"}});
    }
    static QList<PostingDocumentKey> keys(const QStringList& numbers) {
        QList<PostingDocumentKey> out;
        for (const QString& n : numbers) out.append({QStringLiteral("001"), QStringLiteral("VFA"), n});
        return out;
    }
    static QString proposals(const QString& user = kAnna) {
        return text(QStringLiteral("select DSTRED, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA from POM_DENIK "
                                   "where ID_UZIVATEL = '%1' order by AIC").arg(user));
    }
    static QString journal() {
        return text(QStringLiteral("select DSTRED, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, SYMBOL, POPIS "
                                   "from DENIK order by CISLO_DOKLADU, AIC"));
    }
    static QString marks() {
        return text(QStringLiteral("select CISLO_DOKLADU, ZAUCTOVANO2 from DOKLADY order by CISLO_DOKLADU"));
    }
    // A proposal row of ANNA typed by hand (no document's proposal behind it).
    static void typeRow(const QString& number, const char* amount, const QString& symbol = {}) {
        db::UnitOfWork unit(firm());
        db::Query insert(firm(), unit.tx());
        JournalPosting::PridejRadek(insert, kAnna,
                                    {QDate(2026, 3, 5), number, QStringLiteral("ruční"), dec(amount),
                                     QStringLiteral("311.0000"), QStringLiteral("602.0000"),
                                     symbol.isEmpty() ? number : symbol, QStringLiteral("001"),
                                     QStringLiteral("001"), QString()});
        insert.close();
        unit.commit();
    }
    JournalPosting anna{firm(), dialogs, kAnna};
};

TEST_F(JournalPostingTest, ProposesPostsPullsBackAndPostsAgain) {
    standardTemplate();
    addDocument({QStringLiteral("1")});
    EXPECT_EQ(anna.propose(keys({QStringLiteral("1")})), 1);
    EXPECT_EQ(proposals(), "001|VFA-1|311.0000|602.0000|1000;001|VFA-1|311.0000|343.0000|210");
    EXPECT_EQ(text(QStringLiteral("select count(*) from DOKLADY_K_UCTOVANI")), "0");
    Decimal md, dal;
    anna.totals(md, dal);
    EXPECT_EQ(md, dec("1210"));
    EXPECT_EQ(dal, dec("1210"));

    EXPECT_EQ(anna.post(), (QStringList{"Automatické zaúčtování dokladů", "", "", "-KONEC-"}));
    EXPECT_EQ(journal(), "001|VFA-1|311.0000|602.0000|1000|VFA-1|Novák;001|VFA-1|311.0000|343.0000|210|VFA-1|Novák");
    EXPECT_EQ(proposals(), "");
    EXPECT_EQ(marks(), "1|T");
    expectLedgerSound();
    const QString posted = journal();

    // Picked again (a stale list): the journal holds it, nothing is proposed.
    EXPECT_EQ(anna.propose(keys({QStringLiteral("1")})), 0);
    EXPECT_EQ(proposals(), "");

    // Pulled back: proposals as before, the document unposted; posted again: the same journal.
    EXPECT_TRUE(anna.pullBack(QStringLiteral("VFA-1"), {}, false));
    EXPECT_EQ(proposals(), "001|VFA-1|311.0000|602.0000|1000;001|VFA-1|311.0000|343.0000|210");
    EXPECT_EQ(journal(), "");
    EXPECT_EQ(marks(), "1|F");
    // With proposals present a second pull-back is refused.
    EXPECT_FALSE(anna.pullBack(QStringLiteral("VFA-1"), {}, false));
    EXPECT_TRUE(dialogs.texts().last().startsWith("Nelze vyeditovat doklad"));
    anna.post();
    EXPECT_EQ(journal(), posted);
    EXPECT_EQ(marks(), "1|T");
    expectLedgerSound();
}

// A picked document the user proposes already, or the journal holds (posted by another user
// after the selection), is not proposed again: the protocol names it and its pick row goes, so
// it is not offered run after run. The others are proposed as usual.
TEST_F(JournalPostingTest, APickedDocumentProposedOrPostedAlreadyIsNamedAndLeavesThePickList) {
    standardTemplate();
    for (const char* n : {"1", "2", "3"}) addDocument({QString::fromLatin1(n)});
    JournalPosting petr(firm(), dialogs, kPetr);
    exec(QStringLiteral("insert into DOKLADY_K_UCTOVANI (ID_UZIVATEL, STRED, DOKLAD_TYP, CISLO_DOKLADU) "
                        "values ('PETR', '001', 'VFA', '1')"));
    petr.propose(keys({"1"}));
    petr.post();
    anna.propose(keys({"2"}));
    // A new selection lists 2 again (only the journal is consulted).
    exec(QStringLiteral("insert into DOKLADY_K_UCTOVANI (ID_UZIVATEL, STRED, DOKLAD_TYP, CISLO_DOKLADU) "
                        "values ('ANNA', '001', 'VFA', '2')"));
    const QString before = proposals();
    QStringList protocol;
    EXPECT_EQ(anna.propose(keys({"1", "2", "3"}), &protocol), 1);
    EXPECT_EQ(protocol, (QStringList{"Doklad nebyl navržen 001 VFA-1 - už je v deníku",
                                     "Doklad nebyl navržen 001 VFA-2 - už je mezi návrhy"}));
    EXPECT_EQ(text(QStringLiteral("select count(*) from DOKLADY_K_UCTOVANI where ID_UZIVATEL = 'ANNA'")),
              "0");
    EXPECT_EQ(proposals(), before + ";001|VFA-3|311.0000|602.0000|1000;001|VFA-3|311.0000|343.0000|210");
}

TEST_F(JournalPostingTest, TemplatesMakeTheProposals) {
    struct Case {
        const char* what;
        QList<TRow> rows;
        const char* expected;
    };
    const Case cases[] = {
        {"same pair summed", {{"Z2", "311.0000", "602.0000"}, {"D2", "311.0000", "602.0000"}},
         "311.0000|602.0000|1210"},
        {"cancelling amounts give no row", {{"Z2", "311.0000", "602.0000"}, {"CB", "311.0000", "602.0000", "-100"}, {"D2", "311.0000", "343.0000"}},
         "311.0000|343.0000|210"},
        {"CS at 100 %", {{"CS", "311.0000", "602.0000"}}, "311.0000|602.0000|1210"},
        {"CS at 50 %", {{"CS", "311.0000", "602.0000", "50"}}, "311.0000|602.0000|605"},
        {"KOEF 50.5 taken as 50", {{"CS", "311.0000", "602.0000", "50.5"}}, "311.0000|602.0000|605"},
        {"unknown code adds nothing", {{"XX", "311.0000", "602.0000"}, {"D2", "311.0000", "343.0000"}},
         "311.0000|343.0000|210"},
        {"accounts typed short are normalised", {{"CS", "311", "602"}}, "311.0000|602.0000|1210"},
        {"no lines with accounts: the target on the row", {{"CS", "311.0000", "602.0000", "100", true}},
         "311.0000|602.0000|1210"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString number = QString::number(++n);
        setTemplate(QStringLiteral("T") + number, c.rows);
        Doc d{number};
        d.predkontace = QStringLiteral("T") + number;
        addDocument(d);
        EXPECT_EQ(anna.propose(keys({number})), 1) << c.what;
        EXPECT_EQ(text(QStringLiteral("select UCET_MD, UCET_DAL, CASTKA from POM_DENIK where CISLO_DOKLADU = 'VFA-%1' order by AIC").arg(number)),
                  QString::fromUtf8(c.expected)) << c.what;
    }
}

TEST_F(JournalPostingTest, WithoutATemplateThePlaceholderRowWaitsForAccounts) {
    Doc d{QStringLiteral("1")};
    d.predkontace = QStringLiteral("NENI");
    addDocument(d);
    anna.propose(keys({QStringLiteral("1")}));
    EXPECT_EQ(proposals(), "001|VFA-1|000.0000|000.0000|1210");
    const QStringList protocol = anna.post();
    EXPECT_TRUE(protocol.contains("chyba v syntaktice zaúčtování"));
    EXPECT_TRUE(protocol.contains("Doklad nebyl zaúčtován 001 VFA-1\r"));
    EXPECT_FALSE(protocol.contains("nesouhlasí MD a DAL"));
    EXPECT_EQ(journal(), "");
    EXPECT_EQ(proposals(), "001|VFA-1|000.0000|000.0000|1210");
    EXPECT_EQ(marks(), "1|F");
}

TEST_F(JournalPostingTest, LinesBookOnTheirOwnAccountsAndTheRestOnTheRow) {
    setTemplate(QStringLiteral("VFA"), {{"Z2", "311.0000", "602.0000", "100", true},
                                        {"D2", "311.0000", "343.0000"}});
    addDocument({QStringLiteral("1")});
    addLine(QStringLiteral("1"), 1, "600", "726", "21", {}, QStringLiteral("604"));
    addLine(QStringLiteral("1"), 2, "100", "121", "21");  // no account: left to the remainder
    addLine(QStringLiteral("1"), 3, "300", "363", "15", {}, QStringLiteral("604.0000"));  // unknown rate
    anna.propose(keys({QStringLiteral("1")}));
    EXPECT_EQ(proposals(), "001|VFA-1|311.0000|604.0000|600;001|VFA-1|311.0000|602.0000|400;"
                           "001|VFA-1|311.0000|343.0000|210");
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().value(0).contains("neznámá sazbe DPH 15"));
    anna.post();
    EXPECT_EQ(proposals(), "");
    expectLedgerSound();
}

// A document's lines are classed by its own rates (its list, else those of its tax point
// date), whatever rates another document opened or printed left in the session.
TEST_F(JournalPostingTest, LinesAreClassedByTheirDocumentsOwnRates) {
    const auto kept = std::tuple(Akt_sazba1_s, Akt_sazba2_s, Akt_sazba3_s);
    std::tie(Akt_sazba1_s, Akt_sazba2_s, Akt_sazba3_s) = std::tuple(u"15"_qs, u"21"_qs, u"10"_qs);
    setTemplate(QStringLiteral("VFA"),
                {{"CB", "311.0000", "602.0000", "100", true}, {"CD", "311.0000", "343.0000"}});
    struct Line {
        const char *bez, *s, *rate;
    };
    struct Case {
        const char* what;
        Doc doc;
        QList<Line> lines;
        const char* expected;
    };
    const auto doc = [](const char* number, const char* bez, const char* dph, const char* date,
                        const char* list = nullptr) {
        Doc d{QString::fromLatin1(number), bez, dph};
        d.datumDph = date;
        d.sazby = list;
        return d;
    };
    const Case cases[] = {
        {"2026: the reduced rate is 12 %",
         doc("1", "1500", "225", "2026-03-05"),
         {{"1000", "1120", "12"}, {"500", "605", "21"}},
         "311.0000|604.0000|1500;311.0000|343.0000|225"},
        {"2023: 15 % and the second reduced 10 %",
         doc("2", "1200", "170", "2023-12-15"),
         {{"1000", "1150", "15"}, {"200", "220", "10"}},
         "311.0000|604.0000|1200;311.0000|343.0000|170"},
        {"the document's own list 0;5;19",
         doc("3", "200", "24", "2026-03-05", "0;5;19"),
         {{"100", "119", "19"}, {"100", "105", "5"}},
         "311.0000|604.0000|200;311.0000|343.0000|24"},
    };
    for (const Case& c : cases) {
        addDocument(c.doc);
        int poradi = 0;
        for (const Line& l : c.lines)
            addLine(c.doc.number, ++poradi, l.bez, l.s, l.rate, {}, QStringLiteral("604"));
        EXPECT_EQ(anna.propose(keys({c.doc.number})), 1) << c.what;
        EXPECT_EQ(text(QStringLiteral("select UCET_MD, UCET_DAL, CASTKA from POM_DENIK where "
                                      "CISLO_DOKLADU = 'VFA-%1' order by AIC")
                           .arg(c.doc.number)),
                  QString::fromLatin1(c.expected))
            << c.what;
    }
    EXPECT_EQ(dialogs.texts(), QStringList());
    std::tie(Akt_sazba1_s, Akt_sazba2_s, Akt_sazba3_s) = kept;
}

TEST_F(JournalPostingTest, ChecksDecideWhatIsPosted) {
    standardTemplate();
    // 1: clean. 2: balanced but 0.01 off the invoice's total. 3: a row without its debit
    // account. 4: an account missing from the chart. Every row carries both sides, so a
    // proposal that passes the account checks always balances.
    for (const char* n : {"1", "2", "3", "4"}) addDocument({QString::fromLatin1(n)});
    exec(QStringLiteral("update DOKLADY set CELKEMKC = 1210.01 where CISLO_DOKLADU = '2'"));
    anna.propose(keys({"1", "2", "3", "4"}));
    exec(QStringLiteral("update POM_DENIK set UCET_MD = null where CISLO_DOKLADU = 'VFA-3' and UCET_DAL = '343.0000'"));
    exec(QStringLiteral("update POM_DENIK set UCET_DAL = '609.0000' where CISLO_DOKLADU = 'VFA-4' and UCET_DAL = '602.0000'"));
    const QStringList protocol = anna.post();
    EXPECT_EQ(protocol, (QStringList{"Automatické zaúčtování dokladů", "",
                                     "Kontrola 001 VFA-2 - nesouhlasí částka_s_DPH 1210,01 proti obrat_MD proti obrat_DAL 1210",
                                     "Doklad zaúčtován s upozorněním 001 VFA-2\r",
                                     "chyba v syntaktice zaúčtování", "Doklad nebyl zaúčtován 001 VFA-3\r",
                                     "Účet 609.0000 není v účetní osnově", "Doklad nebyl zaúčtován 001 VFA-4\r",
                                     "", "-KONEC-"}));
    EXPECT_EQ(text(QStringLiteral("select distinct CISLO_DOKLADU from DENIK order by 1")), "VFA-1;VFA-2");
    EXPECT_EQ(text(QStringLiteral("select distinct CISLO_DOKLADU from POM_DENIK order by 1")), "VFA-3;VFA-4");
    EXPECT_EQ(marks(), "1|T;2|T;3|F;4|F");
    expectLedgerSound();
}

TEST_F(JournalPostingTest, AFailureInTheMiddlePostsNothing) {
    standardTemplate();
    for (const char* n : {"1", "2", "3"}) addDocument({QString::fromLatin1(n)});
    anna.propose(keys({"1", "2", "3"}));
    const QString before = proposals();
    anna.failAfter = 2;
    const QStringList protocol = anna.post();
    EXPECT_TRUE(protocol.contains("Zaúčtování nebylo provedeno, deník ani návrhy se nezměnily:"));
    EXPECT_EQ(journal(), "");
    EXPECT_EQ(proposals(), before);
    EXPECT_EQ(marks(), "1|F;2|F;3|F");
    anna.failAfter = 0;
    anna.post();
    EXPECT_EQ(proposals(), "");
    EXPECT_EQ(marks(), "1|T;2|T;3|T");
    expectLedgerSound();
}

TEST_F(JournalPostingTest, AtMostFiftyDocumentsInOneStep) {
    standardTemplate();
    QStringList numbers;
    for (int i = 1; i <= 51; ++i) {
        numbers << QString::number(i);
        addDocument({numbers.last()});
    }
    EXPECT_EQ(anna.propose(keys(numbers.mid(0, 50))), 50);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    anna.deleteAll();
    EXPECT_EQ(anna.propose(keys(numbers)), 50);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts().first(),
              "Zvolili jste k účtování 51 dokladů\rBude provedeno zaúčtování maximálně  50 dokladů "
              "v jednom kroku.\rPoté můžete zvolit další hrst dokladů.. :)");
    EXPECT_EQ(text(QStringLiteral("select count(distinct CISLO_DOKLADU) from POM_DENIK")), "50");
}

TEST_F(JournalPostingTest, TwoUsersKeepTheirProposalsAndADocumentIsPostedOnce) {
    standardTemplate();
    addDocument({QStringLiteral("1")});
    addDocument({QStringLiteral("2")});
    exec(QStringLiteral("insert into DOKLADY_K_UCTOVANI (ID_UZIVATEL, STRED, DOKLAD_TYP, CISLO_DOKLADU) values ('PETR', '001', 'VFA', '1')"));
    JournalPosting petr(firm(), dialogs, kPetr);
    anna.propose(keys({"1", "2"}));
    petr.propose(keys({"1"}));
    EXPECT_EQ(proposals(kPetr), "001|VFA-1|311.0000|602.0000|1000;001|VFA-1|311.0000|343.0000|210");
    anna.post();
    EXPECT_EQ(proposals(kPetr), "001|VFA-1|311.0000|602.0000|1000;001|VFA-1|311.0000|343.0000|210");
    // Anna posted it first: Petr's proposal can never move, so his F10 names it and drops it.
    const QStringList protocol = petr.post();
    EXPECT_TRUE(protocol.contains("Kontrola 001 VFA-1 - doklad už je v deníku"));
    EXPECT_TRUE(protocol.contains("Doklad nebyl zaúčtován 001 VFA-1 - jeho návrh byl odstraněn\r"))
        << protocol.join(u'\n').toStdString();
    EXPECT_EQ(proposals(kPetr), "");
    EXPECT_EQ(text(QStringLiteral("select count(*) from DENIK where CISLO_DOKLADU = 'VFA-1'")), "2");
    expectLedgerSound();
}

// A bank line's, a cash document's, an internal document's or an invoice's number already in
// the journal is never posted twice. Rows typed by hand for it may be the user's only copy:
// they stay among the proposals, named, and the journal keeps the one posting.
TEST_F(JournalPostingTest, RowsTypedForANumberAlreadyInTheJournalStayProposed) {
    for (const char* number : {"B-7/0001", "P-KC-PD0001", "INT-0001", "VFA-1"}) {
        SCOPED_TRACE(number);
        const QString n = QString::fromLatin1(number);
        addRow({QDate(2026, 3, 5), n, QStringLiteral("221.0000"), QStringLiteral("311.0000"), "100"});
        typeRow(n, "100");
        const QStringList protocol = anna.post();
        EXPECT_TRUE(protocol.contains(QStringLiteral("Kontrola 001 %1 - doklad už je v deníku").arg(n)))
            << protocol.join(u'\n').toStdString();
        EXPECT_TRUE(protocol.contains(
            QStringLiteral("Doklad nebyl zaúčtován 001 %1 - řádky zadané ručně nebo vrácené z deníku "
                           "zůstávají v návrzích (změňte jim číslo dokladu, nebo doklad nejdřív "
                           "vyeditujte z deníku)\r").arg(n)))
            << protocol.join(u'\n').toStdString();
        EXPECT_EQ(text(QStringLiteral("select count(*) from DENIK where CISLO_DOKLADU = '%1'").arg(n)), "1");
        EXPECT_EQ(text(QStringLiteral("select POPIS, CASTKA from POM_DENIK where CISLO_DOKLADU = '%1'").arg(n)),
                  "ruční|100");
        anna.deleteAll();
    }
}

// A document taken back from the journal by a symbol comes back whole, whatever symbols its
// other rows carry (an internal document's lines, a cash document settling two invoices), so
// posting it again books every row once (the cash document is there: rows of a cash number
// without its document wait).
TEST_F(JournalPostingTest, ADocumentTakenBackByOneSymbolComesBackWholeAndPostsOnce) {
    const QDate day(2026, 3, 5);
    const QString s311 = QStringLiteral("311.0000"), s602 = QStringLiteral("602.0000"),
                  s211 = QStringLiteral("211.0000");
    struct Case {
        const char* symbol;  // taken back by
        const char* named;   // the documents the warning names
    };
    // INT-00001 books two invoices' symbols; P-KC-PD0001 settles VFA-1 and VFA-2.
    addRow({day, QStringLiteral("INT-00001"), s311, s602, "100", QStringLiteral("001"), {}, QStringLiteral("S1")});
    addRow({day, QStringLiteral("INT-00001"), s311, s602, "40", QStringLiteral("001"), {}, QStringLiteral("S2")});
    addRow({day, QStringLiteral("P-KC-PD0001"), s211, s311, "70", QStringLiteral("001"), {}, QStringLiteral("VFA-1")});
    addRow({day, QStringLiteral("P-KC-PD0001"), s211, s311, "30", QStringLiteral("001"), {}, QStringLiteral("VFA-2")});
    addRow({day, QStringLiteral("VFA-1"), s311, s602, "70", QStringLiteral("001"), {}, QStringLiteral("VFA-1")});
    addAccount(s211, QStringLiteral("pokladna"));
    addDocument({QStringLiteral("1"), "70", "0", "70"});
    exec(QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, "
                        "CASTKA, UZAVRENO) values (1, 1, 'KC', '001', 'PD', '0001', '2026-03-05', 100, 'T')"));
    const QString before = journal();
    const Case cases[] = {{"S2", "001 INT-00001"}, {"VFA-2", "001 P-KC-PD0001"},
                          {"VFA-1", "001 P-KC-PD0001, 001 VFA-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        ASSERT_TRUE(anna.pullBack({}, QString::fromLatin1(c.symbol), false));
        EXPECT_TRUE(dialogs.texts().last().endsWith(
            QStringLiteral("\rDo editace se přesunou celé doklady: ") + QString::fromLatin1(c.named)))
            << dialogs.texts().last().toStdString();
        for (const QString& n : QString::fromLatin1(c.named).split(QStringLiteral(", ")))
            EXPECT_EQ(text(QStringLiteral("select count(*) from DENIK where CISLO_DOKLADU = '%1'")
                               .arg(n.section(u' ', 1))),
                      "0");
        anna.post();
        EXPECT_EQ(proposals(), "");
        EXPECT_EQ(journal(), before);
    }
    expectLedgerSound();
}

// Another workstation deletes invoice 1 after Anna proposed it: her F10 books no journal rows
// without a document (the next invoice given that number would inherit them) and drops the
// generated proposal, named. Rows of her own stay: typed for an invoice number that has no
// document they wait, refused; typed for an internal document they are booked as before.
TEST_F(JournalPostingTest, AnInvoiceDeletedAfterItWasProposedIsNotBooked) {
    standardTemplate();
    for (const char* n : {"1", "2"}) addDocument({QString::fromLatin1(n)});
    anna.propose(keys({"1", "2"}));
    typeRow(QStringLiteral("VFA-9"), "50");
    typeRow(QStringLiteral("INT-00005"), "60");
    {
        db::Database second;
        second.connect(dbs().firmParams());
        db::UnitOfWork unit(second);
        db::Query q(second, unit.tx());
        q.setSql(QStringLiteral("delete from DOKLADY where STRED = '001' and DOKLAD_TYP = 'VFA' and "
                                "CISLO_DOKLADU = '1'"));
        q.execute();
        unit.commit();
    }
    const QStringList protocol = anna.post();
    EXPECT_TRUE(protocol.contains("Kontrola 001 VFA-1 - doklad byl smazán")) << protocol.join(u'\n').toStdString();
    EXPECT_TRUE(protocol.contains("Doklad nebyl zaúčtován 001 VFA-1 - jeho návrh byl odstraněn\r"));
    EXPECT_TRUE(protocol.contains("Kontrola VFA-9 - doklad nebyl nalezen"));
    EXPECT_TRUE(protocol.contains("Doklad nebyl zaúčtován 001 VFA-9\r"));
    EXPECT_EQ(text(QStringLiteral("select distinct CISLO_DOKLADU from DENIK order by 1")), "INT-00005;VFA-2");
    EXPECT_EQ(proposals(), "001|VFA-9|311.0000|602.0000|50");
    // The next invoice 1 is proposed and posted as its own.
    addDocument({QStringLiteral("1"), "500", "105", "605"});
    EXPECT_EQ(anna.propose(keys({"1"})), 1);
    anna.post();
    EXPECT_EQ(text(QStringLiteral("select sum(CASTKA) from DENIK where CISLO_DOKLADU = 'VFA-1'")), "605");
    expectLedgerSound();
}

// A document saved with another total after it was proposed is not booked from the old
// proposal: F10 proposes it again from the document as it is and names it; the next F10 books
// that. A save that changes nothing the proposal takes (a payment) leaves it as it was,
// corrections the user made included.
TEST_F(JournalPostingTest, ADocumentChangedAfterItWasProposedIsProposedAgain) {
    standardTemplate();
    addDocument({QStringLiteral("1")});
    Doc paid{QStringLiteral("2")};
    paid.predkontace = QStringLiteral("NENI");  // no template: the user types the accounts
    addDocument(paid);
    anna.propose(keys({"1", "2"}));
    exec(QStringLiteral("update POM_DENIK set UCET_MD = '311.0000', UCET_DAL = '602.0000' where "
                        "CISLO_DOKLADU = 'VFA-2'"));
    exec(QStringLiteral("update DOKLADY set ZAKL22 = 821.90, DPH22 = 172.60, CELKEM_BEZ_DPH = 821.90, "
                        "CELKEM_DPH = 172.60, CELKEMKC = 994.50 where CISLO_DOKLADU = '1'"));
    exec(QStringLiteral("update DOKLADY set UHRAZENO_KC = 1210 where CISLO_DOKLADU = '2'"));
    const QStringList protocol = anna.post();
    EXPECT_TRUE(protocol.contains("Kontrola 001 VFA-1 - doklad byl po navržení změněn"))
        << protocol.join(u'\n').toStdString();
    EXPECT_TRUE(protocol.contains("Doklad nebyl zaúčtován 001 VFA-1 - jeho návrh byl sestaven znovu "
                                  "podle dokladu, zkontrolujte jej a zaúčtujte znovu\r"));
    EXPECT_EQ(text(QStringLiteral("select CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA from DENIK order by AIC")),
              "VFA-2|311.0000|602.0000|1210");
    EXPECT_EQ(proposals(), "001|VFA-1|311.0000|602.0000|821,9;001|VFA-1|311.0000|343.0000|172,6");
    EXPECT_EQ(marks(), "1|F;2|T");
    EXPECT_EQ(anna.post(), (QStringList{"Automatické zaúčtování dokladů", "", "", "-KONEC-"}));
    EXPECT_EQ(text(QStringLiteral("select sum(CASTKA) from DENIK where CISLO_DOKLADU = 'VFA-1'")), "994,5");
    EXPECT_EQ(marks(), "1|T;2|T");
    expectLedgerSound();
}

// A document is booked whole or stays proposed: a generated row moved under another centre
// by any path leaves the rest proposed, named, and the moved row waits where no such document
// is. The row window's change of "a jeho STRED" moves the whole document, as the user's own rows.
TEST_F(JournalPostingTest, ADocumentIsBookedWholeOrStaysProposed) {
    standardTemplate();
    addDocument({QStringLiteral("1")});
    ASSERT_EQ(anna.propose(keys({"1"})), 1);
    exec(QStringLiteral("update POM_DENIK set DSTRED = '002' where UCET_DAL = '343.0000'"));
    QStringList protocol = anna.post();
    EXPECT_TRUE(protocol.contains("Kontrola 001 VFA-1 - v návrhu dokladu chybí jeho řádky (přesunuté pod "
                                  "jiné středisko nebo číslo, nebo smazané)"))
        << protocol.join(u'\n').toStdString();
    EXPECT_TRUE(protocol.contains("Kontrola 002 VFA-1 - doklad tohoto čísla je ve středisku 001, řádky "
                                  "čekají v návrzích"))
        << protocol.join(u'\n').toStdString();
    EXPECT_EQ(journal(), "");
    EXPECT_EQ(marks(), "1|F");
    EXPECT_EQ(proposals(), "001|VFA-1|311.0000|602.0000|1000;002|VFA-1|311.0000|343.0000|210");

    anna.deleteAll();
    ASSERT_EQ(anna.propose(keys({"1"})), 1);
    {
        // The window stores the edited row, then its header change takes the others along.
        db::UnitOfWork unit(firm());
        db::Query q(firm(), unit.tx());
        q.setSql(QStringLiteral("update POM_DENIK set DSTRED = '002' where UCET_DAL = '343.0000'"));
        q.execute();
        anna.Zmena_hlavicky_dokladu(unit.tx(), QStringLiteral("001"), QStringLiteral("VFA-1"),
                                    QStringLiteral("VFA-1"), QStringLiteral("001"), QDate(2026, 3, 5),
                                    QStringLiteral("002"));
        unit.commit();
    }
    EXPECT_EQ(text(QStringLiteral("select DSTRED, count(*), count(PUVOD) from POM_DENIK group by 1")), "002|2|0");
    protocol = anna.post();
    EXPECT_TRUE(protocol.contains("Doklad nebyl zaúčtován 002 VFA-1\r")) << protocol.join(u'\n').toStdString();
    EXPECT_EQ(journal(), "");
    EXPECT_EQ(marks(), "1|F");
    expectLedgerSound();
}

// A proposal rebuilt because its template changed after proposing says so, not that the
// document changed; a document saved with other amounts is named as changed.
TEST_F(JournalPostingTest, ARebuiltProposalNamesWhatChanged) {
    standardTemplate();
    for (const char* n : {"1", "2"}) addDocument({QString::fromLatin1(n)});
    anna.propose(keys({"1", "2"}));
    setTemplate(QStringLiteral("VFA"), {{"Z2", "311.0000", "604.0000"}, {"D2", "311.0000", "343.0000"}});
    exec(QStringLiteral("update DOKLADY set ZAKL22 = 500, DPH22 = 105, CELKEM_BEZ_DPH = 500, CELKEM_DPH = 105, "
                        "CELKEMKC = 605 where CISLO_DOKLADU = '2'"));
    const QStringList protocol = anna.post();
    const std::string all = protocol.join(u'\n').toStdString();
    EXPECT_TRUE(protocol.contains("Kontrola 001 VFA-1 - doklad se nezměnil, po navržení se změnila jeho "
                                  "předkontace nebo sazby DPH"))
        << all;
    EXPECT_TRUE(protocol.contains("Doklad nebyl zaúčtován 001 VFA-1 - jeho návrh byl sestaven znovu podle "
                                  "předkontace a sazeb DPH, zkontrolujte jej a zaúčtujte znovu\r"))
        << all;
    EXPECT_FALSE(protocol.contains("Kontrola 001 VFA-1 - doklad byl po navržení změněn")) << all;
    EXPECT_TRUE(protocol.contains("Kontrola 001 VFA-2 - doklad byl po navržení změněn")) << all;
    EXPECT_EQ(journal(), "");
    EXPECT_EQ(proposals(), "001|VFA-1|311.0000|604.0000|1000;001|VFA-1|311.0000|343.0000|210;"
                           "001|VFA-2|311.0000|604.0000|500;001|VFA-2|311.0000|343.0000|105");
}

// A document the user has open in his own window is named as his, not as another user's; open
// under his name on another workstation it is named so.
TEST_F(JournalPostingTest, ADocumentOpenInTheUsersOwnWindowIsNamedAsHis) {
    exec(QStringLiteral("delete from ZAMEK"));
    standardTemplate();
    for (const char* n : {"1", "2", "3"}) addDocument({QString::fromLatin1(n)});
    anna.propose(keys({"2"}));
    TZamek windows;
    windows.SetDatabase(firm());
    const auto open = [&](const char* n, const QString& holder) {
        return windows.TakeLock(DocumentLockKey(QStringLiteral("001"), QStringLiteral("VFA"),
                                                QString::fromLatin1(n)),
                                holder, 60);
    };
    ASSERT_TRUE(open("1", TZamek::holderOf(kAnna)));
    ASSERT_TRUE(open("2", TZamek::holderOf(kAnna)));
    ASSERT_TRUE(open("3", kAnna + QStringLiteral(" PC9")));
    QStringList protocol;
    EXPECT_EQ(anna.propose(keys({"1", "3"}), &protocol), 0);
    ASSERT_EQ(protocol.size(), 2);
    EXPECT_EQ(protocol[0], "Doklad nebyl navržen 001 VFA-1 - je otevřen ve vašem okně (uložte jej nebo zavřete)");
    EXPECT_TRUE(protocol[1].startsWith(
        u"Doklad nebyl navržen 001 VFA-3 - je otevřen pod vaším jménem na jiné stanici (Uživatel ANNA PC9 "_qs))
        << protocol[1].toStdString();
    EXPECT_TRUE(anna.post().contains("Doklad 001 VFA-2 je otevřen ve vašem okně (uložte jej nebo "
                                     "zavřete) - zůstává v návrzích k dalšímu zaúčtování"));
    windows.ReleaseAll();
}

// A proposal typed by hand without "a jeho STRED" is posted under the document's centre, so
// the next selection knows the document as posted and does not offer it again.
TEST_F(JournalPostingTest, AHandTypedProposalTakesTheDocumentsCentre) {
    for (const auto& [number, stred] : {std::pair{"1", "001"}, std::pair{"2", "003"},
                                        std::pair{"3", "001"}, std::pair{"3", "003"}}) {
        Doc d{QString::fromLatin1(number)};
        d.stred = QString::fromLatin1(stred);
        addDocument(d);
    }
    exec(QStringLiteral("delete from DOKLADY_K_UCTOVANI"));
    const struct {
        const char* number;
        const char* stred;
        const char* dstred;
    } cases[] = {
        {"VFA-1", "001", "001"},  // the row's own centre has the document
        {"VFA-2", "002", "003"},  // the one centre that has it
        {"VFA-3", "002", ""},     // two centres have it, neither the row's: refused, kept
    };
    db::UnitOfWork unit(firm());
    db::Query insert(firm(), unit.tx());
    for (const auto& c : cases) {
        ProposalRow row{QDate(2026, 3, 5), QString::fromLatin1(c.number), QStringLiteral("ruční"),
                        dec("1210"), QStringLiteral("311.0000"), QStringLiteral("602.0000"),
                        QString::fromLatin1(c.number), QString::fromLatin1(c.stred), QString(), QString()};
        JournalPosting::PridejRadek(insert, kAnna, row);
    }
    insert.close();
    unit.commit();
    const QStringList protocol = anna.post();
    EXPECT_TRUE(protocol.contains(QStringLiteral(
        "Kontrola VFA-3 - doklad tohoto čísla mají střediska 001, 003: doplňte řádkům \"a jeho STRED\"")))
        << protocol.join(u'\n').toStdString();
    EXPECT_EQ(text(QStringLiteral("select count(*) from DENIK where CISLO_DOKLADU = 'VFA-3'")), "0");
    for (const auto& c : cases)
        EXPECT_EQ(text(QStringLiteral("select coalesce(DSTRED, '') from DENIK where CISLO_DOKLADU = '%1' "
                                      "union all select coalesce(DSTRED, '') from POM_DENIK where "
                                      "CISLO_DOKLADU = '%1'").arg(QString::fromLatin1(c.number))),
                  QString::fromLatin1(c.dstred))
            << c.number;
    PostingSelection selection(firm(), dialogs);
    EXPECT_EQ(selection.select(kAnna, QDate(2026, 1, 1), QDate(2026, 12, 31), {QStringLiteral("VFA")}), 2);
    EXPECT_EQ(text(QStringLiteral("select STRED, CISLO_DOKLADU from DOKLADY_K_UCTOVANI order by STRED")),
              "001|3;003|3");
}

// Another workstation holds document 2 (its user posts or edits it): the run posts the
// others and leaves 2 proposed, named, for the next F10, which posts it.
TEST_F(JournalPostingTest, ADocumentHeldElsewhereStaysProposedAndTheOthersArePosted) {
    standardTemplate();
    for (const char* n : {"1", "2", "3"}) addDocument({QString::fromLatin1(n)});
    anna.propose(keys({"1", "2", "3"}));
    {
        db::Database second;
        second.connect(dbs().firmParams());
        db::Transaction holder(second);
        db::Query hold(second, holder);
        hold.setSql(QStringLiteral("update DOKLADY set NAZEV = NAZEV where CISLO_DOKLADU = '2'"));
        hold.execute();
        const QStringList protocol = anna.post();
        EXPECT_TRUE(protocol.contains(
            "Doklad 001 VFA-2 zpracovává jiný uživatel - zůstává v návrzích k dalšímu zaúčtování"))
            << protocol.join(u'\n').toStdString();
        EXPECT_EQ(marks(), "1|T;2|F;3|T");
        EXPECT_EQ(text(QStringLiteral("select distinct CISLO_DOKLADU from POM_DENIK")), "VFA-2");
        holder.rollback();
    }
    anna.post();
    EXPECT_EQ(marks(), "1|T;2|T;3|T");
    EXPECT_EQ(proposals(), "");
    expectLedgerSound();
}

// A document another workstation has open for editing (its edit lock) is neither proposed nor
// moved into the journal: named, it stays in the pick list or among the proposals until the
// edit ends, and the others go on.
TEST_F(JournalPostingTest, ADocumentOpenElsewhereIsNeitherProposedNorPosted) {
    exec(QStringLiteral("delete from ZAMEK"));
    standardTemplate();
    for (const char* n : {"1", "2", "3"}) addDocument({QString::fromLatin1(n)});
    db::Database second;
    second.connect(dbs().firmParams());
    TZamek petr;
    petr.SetDatabase(second);
    const auto lockOf = [](const char* n) {
        return DocumentLockKey(QStringLiteral("001"), QStringLiteral("VFA"), QString::fromLatin1(n));
    };
    ASSERT_TRUE(petr.TakeLock(lockOf("1"), QStringLiteral("PETR PC2"), 60));
    QStringList protocol;
    EXPECT_EQ(anna.propose(keys({"1", "2", "3"}), &protocol), 2);
    ASSERT_EQ(protocol.size(), 1);
    EXPECT_TRUE(protocol[0].startsWith(
        u"Doklad nebyl navržen 001 VFA-1 - je otevřen jiným uživatelem (Uživatel PETR PC2 platnost do : "_qs))
        << protocol[0].toStdString();
    EXPECT_EQ(text(QStringLiteral("select CISLO_DOKLADU from DOKLADY_K_UCTOVANI where ID_UZIVATEL = 'ANNA'")), "1");

    // 2 is opened after it was proposed: F10 posts 3 and leaves 2 proposed.
    ASSERT_TRUE(petr.TakeLock(lockOf("2"), QStringLiteral("PETR PC2"), 60));
    const QString posted = anna.post().join(u'\n');
    EXPECT_TRUE(posted.contains(u"Doklad 001 VFA-2 je otevřen jiným uživatelem (Uživatel PETR PC2"_qs))
        << posted.toStdString();
    EXPECT_TRUE(posted.contains(u" - zůstává v návrzích k dalšímu zaúčtování"_qs)) << posted.toStdString();
    EXPECT_EQ(marks(), "1|F;2|F;3|T");
    EXPECT_EQ(text(QStringLiteral("select distinct CISLO_DOKLADU from POM_DENIK")), "VFA-2");

    // Closed on the other workstation: both go into the journal.
    petr.ReleaseAll();
    EXPECT_EQ(anna.propose(keys({"1"})), 1);
    anna.post();
    EXPECT_EQ(marks(), "1|T;2|T;3|T");
    EXPECT_EQ(proposals(), "");
    expectLedgerSound();
}

TEST_F(JournalPostingTest, PullBackByPrefixTakesOnlyThatStatement) {
    addRow({QDate(2026, 3, 5), QStringLiteral("B-12/1"), QStringLiteral("221.0000"), QStringLiteral("311.0000"), "100"});
    addRow({QDate(2026, 3, 5), QStringLiteral("B-12/2"), QStringLiteral("221.0000"), QStringLiteral("311.0000"), "50"});
    addRow({QDate(2026, 3, 5), QStringLiteral("B-120/1"), QStringLiteral("221.0000"), QStringLiteral("311.0000"), "70"});
    EXPECT_TRUE(anna.pullBack(QStringLiteral("B-12/"), {}, true));
    EXPECT_EQ(text(QStringLiteral("select CISLO_DOKLADU, CASTKA from POM_DENIK order by AIC")), "B-12/1|100;B-12/2|50");
    EXPECT_EQ(text(QStringLiteral("select CISLO_DOKLADU from DENIK")), "B-120/1");
    // Bank rows post without a source document.
    EXPECT_EQ(anna.post(), (QStringList{"Automatické zaúčtování dokladů", "", "", "-KONEC-"}));
    EXPECT_EQ(text(QStringLiteral("select count(*) from DENIK")), "3");
    expectLedgerSound();
}

// The child: posts ANNA's proposals on the firm and is killed while the second document moves
// into the journal, before anything is committed. Runs only when the parent test starts it.
TEST(JournalPostingKillChild, PostAndDie) {
    const QString path = qEnvironmentVariable("VORKA_POSTING_KILL_DB");
    if (path.isEmpty()) GTEST_SKIP();
    db::Database conn;
    connectChild(conn, path);
    RecordingDialogService dialogs;
    JournalPosting posting(conn, dialogs, kAnna);
    int documents = 0;
    posting.status = [&](const QString&) {
        if (++documents == 2) ::kill(::getpid(), SIGKILL);
    };
    posting.post();
}

TEST_F(JournalPostingTest, AKilledPostingChangesNothing) {
    standardTemplate();
    for (const char* n : {"1", "2", "3"}) addDocument({QString::fromLatin1(n)});
    anna.propose(keys({"1", "2", "3"}));
    const QString before = journal() + u'#' + proposals() + u'#' + marks();
    ASSERT_NO_FATAL_FAILURE(runKilledChild(QStringLiteral("VORKA_POSTING_KILL_DB"),
                                           QStringLiteral("JournalPostingKillChild.PostAndDie")));
    EXPECT_EQ(journal() + u'#' + proposals() + u'#' + marks(), before);
    // Posted again (the connection is a new one), all three go in.
    JournalPosting again(firm(), dialogs, kAnna);
    again.post();
    EXPECT_EQ(marks(), "1|T;2|T;3|T");
    expectLedgerSound();
}

// Random documents and templates: proposed, posted, pulled back and posted again, the ledger
// stays sound and the journal comes back the same.
TEST_F(JournalPostingTest, RandomDocumentsPostPullBackAndPostSoundly) {
    std::mt19937 random(20261213);
    const char* accounts[] = {"311.0000", "343.0000", "602.0000", "604.0000"};
    const char* codes[] = {"Z2", "D2", "CS", "CB", "CD", "ZA"};
    QStringList numbers;
    for (int i = 1; i <= 12; ++i) {
        QList<TRow> rows;
        const int count = 1 + int(random() % 3);
        for (int r = 0; r < count; ++r)
            rows.append({codes[random() % 6], accounts[random() % 4], accounts[random() % 4],
                         random() % 2 ? "100" : "50", random() % 4 == 0});
        const QString id = QStringLiteral("R%1").arg(i);
        setTemplate(id, rows);
        const QString base = QString::number(100 + random() % 9000);
        const QString tax = QString::number(random() % 500);
        const QByteArray z = base.toLatin1(), t = tax.toLatin1(),
                         c = QString::number(base.toInt() + tax.toInt()).toLatin1();
        Doc d{QString::number(i), z.constData(), t.constData(), c.constData(), id};
        addDocument(d);
        if (random() % 2) addLine(d.number, 1, z.constData(), c.constData(), "21", {}, QStringLiteral("604"));
        numbers << d.number;
    }
    anna.propose(keys(numbers));
    anna.post();
    expectLedgerSound();
    const QString posted = journal(), left = proposals();
    const QStringList postedNumbers = text(QStringLiteral("select distinct CISLO_DOKLADU from DENIK")).split(u';', Qt::SkipEmptyParts);
    anna.deleteAll();
    for (const QString& n : postedNumbers) {
        EXPECT_TRUE(anna.pullBack(n, {}, false));
        anna.post();
    }
    expectLedgerSound();
    EXPECT_EQ(journal(), posted);
    EXPECT_EQ(text(QStringLiteral("select count(*) from DOKLADY where ZAUCTOVANO2 = 'T'")),
              QString::number(postedNumbers.size()));
    (void)left;
}

}  // namespace
