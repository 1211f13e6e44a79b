/*
 * Tests the bank statement reader Tobj_bank_vypisy on four formats: GPC, KB BEST, ČSOB text and
 * Fio CSV. Each test loads bytes with readfile, readBytes or readBytesUTF8, calls one
 * decode_vypis_* method and then reads vypis_ok(), the headers (hlavicky/hlavicka), the items
 * (polozky) and the protocol lines. Statements are either real files from shared test data or
 * records built field by field with the bankfixtures helpers. The tests check parsed fields,
 * reconciliation of header against items, and that malformed input is named in the protocol and
 * refused. A fuzz test mutates real files and requires that any statement accepted also balances.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "core/text/Strings.h"
#include "money/BankFixtures.h"
#include "money/statements/Tobj_bank_vypisy.h"
#include "platform/textcodec/TextCodec.h"
#include "support/XmlSchemaCheck.h"

namespace {

using namespace bankfixtures;

// Resolves a file under the shared test data's bank-statements directory.
QString statement(const QString& name) {
    return SharedTestData(QStringLiteral("bank-statements/") + name);
}

// Dereferences the parse result directly, so it is only ever called with well-formed literals.
Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

// The whole protocol as one string, attached to failing expectations.
std::string dump(const Tobj_bank_vypisy& r) { return r.protokol().join(u'\n').toStdString(); }

// Substring match on any protocol line, so a case can name just the distinctive part of a message.
bool mentions(const Tobj_bank_vypisy& r, const QString& text) {
    for (const QString& line : r.protokol())
        if (line.contains(text)) return true;
    return false;
}


// Joins the records with CRLF and encodes them as Windows-1250 before reading, like a file from
// disk. The bank code defaults to 2010.
Tobj_bank_vypisy decodeGpc(const QStringList& lines, const QString& bank = QStringLiteral("2010")) {
    Tobj_bank_vypisy r;
    EXPECT_TRUE(r.readBytes(TextCodec::encode(lines.join(QStringLiteral("\r\n")), CodePage::Windows1250),
                            CodePage::Windows1250));
    r.decode_vypis_GPC(bank, false);
    return r;
}

TEST(BankStatementReader, ReadsTheRealGpcStatementsExactly) {
    struct Case {
        const char* file;
        const char* bank;
        bool ok;
        int items;
        const char* credit;
        const char* debit;
        // Null when the statement must agree; otherwise a fragment of the line the protocol must
        // contain.
        const char* mismatch;  // the protocol line naming what does not agree
    };
    const Case cases[] = {
        {"gpc/csob_pybankreader_2014-09.gpc", "0300", true, 6, "2034.14", "-4.43", nullptr},
        {"gpc/fio_apidoc_example2.gpc", "2010", true, 1, "0.02", "0", nullptr},
        {"gpc/jakubzapletal_positive.gpc", "2010", true, 2, "400", "-600", nullptr},
        // Reversals: "5" takes a credit back (negative, credit turnover), "4" a debit (positive,
        // debit turnover); the balances are negative.
        {"gpc/jakubzapletal_negative_reversals.gpc", "2010", true, 2, "-400", "600", nullptr},
        // Its header states a debit turnover of 27 205,80 for one debit of 1 234,56.
        {"gpc/fio_k3a_ago_2018-09.gpc", "2010", false, 1, "0", "-1234.56",
         "Nesouhlasí obraty DT v HL x POL"},
        // The bank's example marks its debit turnover with "-" as the debit side; read so, its
        // header agrees with its items.
        {"gpc/fio_apidoc_example1.gpc", "2010", true, 3, "1.01", "-1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Tobj_bank_vypisy r;
        ASSERT_TRUE(r.readfile(statement(QString::fromLatin1(c.file))));
        r.decode_vypis_GPC(QString::fromLatin1(c.bank), false);
        EXPECT_EQ(r.vypis_ok(), c.ok) << dump(r);
        ASSERT_EQ(int(r.polozky().size()), c.items);
        ASSERT_EQ(r.hlavicky().size(), 1u);
        // pol_obrat_cr and pol_obrat_dt are the turnovers summed from the items; a debit total is
        // negative, as in -4.43.
        EXPECT_EQ(r.hlavicka().pol_obrat_cr, dec(c.credit));
        EXPECT_EQ(r.hlavicka().pol_obrat_dt, dec(c.debit));
        // An agreeing statement ends its protocol with the OK line of the header-versus-items
        // check.
        if (c.mismatch) EXPECT_TRUE(mentions(r, QString::fromUtf8(c.mismatch))) << dump(r);
        else EXPECT_EQ(r.protokol().last(), QStringLiteral("kontrola HL x POL je OK"));
    }

    Tobj_bank_vypisy csob;
    ASSERT_TRUE(csob.readfile(statement(QStringLiteral("gpc/csob_pybankreader_2014-09.gpc"))));
    csob.decode_vypis_GPC(QStringLiteral("0300"), false);
    const auto& h = csob.hlavicka();
    EXPECT_EQ(h.nasucet_k, QStringLiteral("263847748/0300"));
    EXPECT_EQ(h.nazev, QStringLiteral("KRISTIN OLSON LITERA"));
    EXPECT_EQ(h.datum_od, QDate(2014, 8, 31));
    EXPECT_EQ(h.datum_do, QDate(2014, 9, 30));
    EXPECT_EQ(h.stav_1, dec("2886.83"));
    EXPECT_EQ(h.stav_k, dec("4916.54"));
    const auto& first = csob.polozky().front();
    EXPECT_EQ(first.castka, dec("34.11"));
    EXPECT_EQ(first.datum, QDate(2014, 9, 26));
    EXPECT_EQ(first.protiucet_k, QStringLiteral("5081107266/5500"));
    EXPECT_EQ(first.ss, QStringLiteral("4109388409"));
    EXPECT_EQ(first.id_internetbanking, QStringLiteral("1000000000058"));
    // A constant symbol of all zeros is read as empty.
    EXPECT_EQ(first.ks, QString());  // "0000"
    EXPECT_EQ(csob.polozky()[1].castka, dec("-1.99"));

    // Windows-1250 names read as Czech.
    Tobj_bank_vypisy fio;
    ASSERT_TRUE(fio.readfile(statement(QStringLiteral("gpc/fio_apidoc_example1.gpc"))));
    // The Fio entry point takes no bank code; the names below show the Windows-1250 bytes decoded
    // as Czech letters.
    fio.decode_vypis_FIO_GPC();
    EXPECT_EQ(fio.hlavicka().nazev, QStringLiteral("Novák, Jan"));
    EXPECT_EQ(fio.polozky()[0].protinazev, QStringLiteral("Novák, Pavel"));
    EXPECT_EQ(fio.polozky()[0].mena, QStringLiteral("CZK"));
    EXPECT_EQ(fio.polozky()[2].protinazev, QStringLiteral("Připsaný úrok"));
}

// gpc074 takes old balance, new balance, debit and credit turnover in hellers, so the first header
// is 1 000,00 to 2 710,00 with credit 1 710,00 = 1 210,00 + 500,00. The second header goes 2
// 710,00 to 2 210,00 with one debit of 500,00, which is item code '1'.
TEST(BankStatementReader, GpcFieldsAndSeveralStatements) {
    // 074 with old 1 000,00, new 2 710,00; items 1 210,00 (VS 12) and 500,00 (VS 99).
    auto r = decodeGpc({gpc074(100000, 271000, 0, 171000),
                        gpc075(121000, '2', "0000000012", "0000000000001", "0000", "0203", "050124"),
                        gpc075(50000, '2', "0000000099", "0000000000002", "0308", "0978", "290224"),
                        gpc074(271000, 221000, 50000, 0), gpc075(50000, '1', "0000000099", "0000000000003"),
                        QStringLiteral("076 anything")});
    EXPECT_TRUE(r.vypis_ok()) << dump(r);
    // The protocol's amounts are money as the user reads it.
    for (const char* line : {"Ve výši 1 000,00 Kč", "Ve výši 2 710,00 Kč", "Obraty CR 1 710,00 Kč",
                             "Počáteční stav  = 1 000,00", "Obrat CR = 1 710,00 (2)",
                             "relativní výsledek dle hlavičky výpisu (věta 074) 1 710,00"})
        EXPECT_TRUE(r.protokol().contains(QString::fromUtf8(line))) << line << '\n' << dump(r);
    ASSERT_EQ(r.polozky().size(), 3u);
    const auto& p = r.polozky()[0];
    EXPECT_EQ(p.castka, dec("1210"));
    EXPECT_EQ(p.vs, QStringLiteral("12"));
    EXPECT_EQ(p.ks, QString());
    EXPECT_EQ(p.mena, QStringLiteral("CZK"));
    // The item date field "050124" is read day, month, year: 5 January 2024. "290224" further down
    // is a valid leap day.
    EXPECT_EQ(p.datum, QDate(2024, 1, 5));
    EXPECT_EQ(p.nasucet_k, QStringLiteral("2400222222/2010"));
    EXPECT_EQ(p.protiucet_k, QStringLiteral("2900233333/2010"));
    EXPECT_EQ(p.id_internetbanking, QStringLiteral("1"));
    EXPECT_EQ(r.polozky()[1].mena, QString());
    EXPECT_EQ(r.polozky()[1].ks, QStringLiteral("0308"));
    EXPECT_EQ(r.polozky()[1].datum, QDate(2024, 2, 29));
    EXPECT_EQ(r.polozky()[2].castka, dec("-500"));
    // The third item belongs to the second statement, header index 1, counted from zero.
    EXPECT_EQ(r.polozky()[2].hlavicka, 1);

    // A debit turnover marked "-" as the debit side (Fio) agrees with the items so.
    auto marked = decodeGpc({gpc074(19500, 19501, -100, 101), gpc075(101, '2'),
                             gpc075(100, '1', "0000000012", "0000000000002")});
    EXPECT_TRUE(marked.vypis_ok()) << dump(marked);
    EXPECT_EQ(*marked.hlavicka().hl_obrat_dt, dec("-1"));
    // The protocol's relative result is the one of that reading: 195.00 -> 195.01.
    EXPECT_TRUE(marked.protokol().contains(
        QStringLiteral("relativní výsledek dle hlavičky výpisu (věta 074) 0,01")))
        << dump(marked);

    // The second statement's header disagrees with its item: the file is refused though the
    // first agrees.
    auto wrong = decodeGpc({gpc074(100000, 271000, 0, 171000), gpc075(121000, '2'),
                            gpc075(50000, '2', "99", "0000000000002"), gpc074(271000, 221000, 50001, 0),
                            gpc075(50000, '1', "0000000099", "0000000000003")});
    EXPECT_FALSE(wrong.vypis_ok());
    EXPECT_TRUE(mentions(wrong, QStringLiteral("Nesouhlasí obraty DT"))) << dump(wrong);
}

TEST(BankStatementReader, MalformedGpcRecordsAreNamedAndRefused) {
    const QString good074 = gpc074(0, 121000, 0, 121000);
    const QString good075 = gpc075(121000, '2');
    struct Case {
        const char* name;
        QStringList lines;
        const char* message;
    };
    QString nonDigit = good075;
    // QString indexes are zero-based while the messages count from one, so index 54 is position
    // 55, inside 49-60.
    nonDigit[54] = u'x';
    QString badDate = good075;
    // Indexes 122-127 are positions 123-128, and 31 February does not exist.
    badDate.replace(122, 6, QStringLiteral("310224"));
    QString badBalance = good074;
    // Index 50 is position 51, inside the old balance field 46-60.
    badBalance[50] = u'?';
    QString otherAccount = good075;
    // Index 18 is position 19, the last of the item's own-account field 4-19.
    otherAccount[18] = u'3';
    const Case cases[] = {
        {"short item", {good074, good075.left(100)}, "krátká věta 075"},
        {"short header", {good074.left(90)}, "krátká věta 074"},
        {"amount not a number", {good074, nonDigit}, "pozice 49-60: částka není číslo"},
        {"date that does not exist", {good074, badDate}, "pozice 123-128: neplatné datum položky"},
        {"balance not a number", {badBalance}, "pozice 46-60: neplatný starý zůstatek"},
        {"item before its header", {good075, good074}, "věta 075 před větou 074"},
        {"no bank identification", {good074, gpc075(121000, '2', "12", "0000000000000")},
         "neplatná identifikace banky"},
        {"no header at all", {QStringLiteral("hello")}, "Soubor neobsahuje větu 074"},
        {"amount beyond one cent of the header",
         {gpc074(0, 121001, 0, 121001), good075},
         "Nesouhlasí obraty CR v HL x POL"},
        {"item of another own account", {good074, otherAccount}, "pozice 4-19: účet položky nesouhlasí"},
        // A debit turnover marked "-" that is neither the items' debits nor their reversal.
        {"marked debit turnover matching no reading",
         {gpc074(19500, 19501, -150, 101), gpc075(101, '2'), gpc075(100, '1', "0000000012", "0000000000002")},
         "Nesouhlasí obraty DT v HL x POL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = decodeGpc(c.lines);
        EXPECT_FALSE(r.vypis_ok());
        EXPECT_TRUE(mentions(r, QString::fromUtf8(c.message))) << dump(r);
    }
}

// KB BEST records laid out field by field.
QString kbHeader51(int items, qint64 opening, qint64 closing, qint64 debit, qint64 credit,
                   char debitSign = '+') {
    auto sign = [](qint64 v) { return QString(v < 0 ? u'-' : u'+'); };
    return Record(120)
        .put(1, "51")
        .put(3, "0000001234567890")
        .put(38, digits(items, 5))
        .put(43, digits(qAbs(opening), 15)).put(58, sign(opening))
        .put(59, digits(qAbs(closing), 15)).put(74, sign(closing))
        .put(75, digits(debit, 15)).put(90, QString(QChar::fromLatin1(debitSign)))
        .put(91, digits(credit, 15)).put(106, sign(credit))
        .text();
}

// Builds a 409-character item record: the code at position 47 and the unsigned amount in hellers
// at 51-65.
QString kbItem52(int seq, char code, qint64 hellers, const char* vs = "0000001234") {
    return Record(409)
        .put(1, "52")
        .put(3, digits(seq, 5))
        .put(24, "0000000019283746")
        .put(40, "0000800")
        .put(47, QString(QChar::fromLatin1(code)))
        .put(51, digits(hellers, 15))
        .put(118, vs)
        .put(138, "0000000000")
        .put(148, "0000000055")
        .put(176, "20240315")
        .put(210, "  Platba faktury  ")
        .put(240, "Dodavatel a.s.")
        .put(270, "text 3")
        .put(375, "text 6")
        .text();
}

// Same encoding path as decodeGpc, but decoded as KB BEST.
Tobj_bank_vypisy decodeKb(const QStringList& lines) {
    Tobj_bank_vypisy r;
    EXPECT_TRUE(r.readBytes(TextCodec::encode(lines.join(QStringLiteral("\r\n")), CodePage::Windows1250),
                            CodePage::Windows1250));
    r.decode_vypis_KB_BEST();
    return r;
}

TEST(BankStatementReader, KbBestStatements) {
    const QString ho = QStringLiteral("HO");
    const QString to = QStringLiteral("TO");
    // Opening 1 000 + credit 1 200 - debit 500 = closing 1 700. Item code '1' reads +1 200 and
    // code '0' reads -500; the 53 note record is accepted between items.
    auto r = decodeKb({ho, kbHeader51(2, 100000, 170000, 50000, 120000), kbItem52(1, '1', 120000),
                       kbItem52(2, '0', 50000), QStringLiteral("53 poznámka"), to});
    EXPECT_TRUE(r.vypis_ok()) << dump(r);
    EXPECT_EQ(r.protokol().last(), QStringLiteral("kontrola 51 x 52 je OK"));
    ASSERT_EQ(r.polozky().size(), 2u);
    const auto& p = r.polozky()[0];
    EXPECT_EQ(p.castka, dec("1200"));
    EXPECT_EQ(p.nasucet_k, QStringLiteral("1234567890/0100"));
    EXPECT_EQ(p.protiucet_k, QStringLiteral("19283746/0800"));
    EXPECT_EQ(p.vs, QStringLiteral("1234"));
    EXPECT_EQ(p.ks, QString());
    EXPECT_EQ(p.ss, QStringLiteral("55"));
    EXPECT_EQ(p.datum, QDate(2024, 3, 15));
    // The internet-banking ID is built by the reader from the item's fields, not read from one
    // column.
    EXPECT_EQ(p.id_internetbanking, QStringLiteral("20240315.1.1"));
    EXPECT_EQ(p.popis[0], QStringLiteral("Platba faktury"));
    EXPECT_EQ(p.popis[5], QStringLiteral("text 6"));
    EXPECT_EQ(r.polozky()[1].castka, dec("-500"));

    // A "-" debit sign gives a positive stated debit turnover: a reversal of a debit.
    auto reversal = decodeKb({ho, kbHeader51(1, 100000, 150000, 50000, 0, '-'), kbItem52(1, '2', 50000), to});
    EXPECT_TRUE(reversal.vypis_ok()) << dump(reversal);
    EXPECT_EQ(*reversal.hlavicka().hl_obrat_dt, dec("500"));

    // The trailer's balance test closes with the stated debit turnover: a debit the header
    // does not state is named as a turnover mismatch only.
    auto unstated = decodeKb({ho, kbHeader51(2, 100000, 220000, 0, 120000), kbItem52(1, '1', 120000),
                              kbItem52(2, '0', 50000), to});
    EXPECT_FALSE(unstated.vypis_ok());
    EXPECT_TRUE(mentions(unstated, QStringLiteral("Nesouhlasí obraty DT v 51 x 52"))) << dump(unstated);
    EXPECT_FALSE(mentions(unstated, QStringLiteral("Stav_1+CR-DT<>Stav_k"))) << dump(unstated);

    // Amounts beyond 32 bits of hellers are read exactly.
    auto large = decodeKb({ho, kbHeader51(1, 0, 9876543210123, 0, 9876543210123),
                           kbItem52(1, '1', 9876543210123), to});
    EXPECT_TRUE(large.vypis_ok()) << dump(large);
    EXPECT_EQ(large.polozky()[0].castka, dec("98765432101.23"));

    struct Case {
        const char* name;
        QStringList lines;
        const char* message;
    };
    QString badAmount = kbItem52(1, '1', 120000);
    // Index 60 is position 61, inside the amount field 51-65.
    badAmount[60] = u'O';
    const Case cases[] = {
        {"count", {ho, kbHeader51(3, 0, 120000, 0, 120000), kbItem52(1, '1', 120000), to},
         "Nesouhlasí počet vět v 51 x 52"},
        {"no trailer", {ho, kbHeader51(1, 0, 120000, 0, 120000), kbItem52(1, '1', 120000)},
         "Soubor neobsahuje větu TO"},
        {"letter in an amount", {ho, kbHeader51(1, 0, 120000, 0, 120000), badAmount, to},
         "pozice 51-65: částka není číslo"},
        {"balance", {ho, kbHeader51(1, 0, 120001, 0, 120000), kbItem52(1, '1', 120000), to},
         "Nesouhlasí obraty Stav_1+CR-DT<>Stav_k"},
        {"item before the file header", {kbItem52(1, '1', 120000), to}, "věta 52 bez věty HO"},
        {"record before a consistent statement",
         {kbItem52(9, '1', 5000), ho, kbHeader51(1, 0, 120000, 0, 120000), kbItem52(1, '1', 120000), to},
         "věta 52 bez věty HO"},
        {"short item", {ho, kbHeader51(1, 0, 120000, 0, 120000), kbItem52(1, '1', 120000).left(150), to},
         "krátká věta 52"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bad = decodeKb(c.lines);
        EXPECT_FALSE(bad.vypis_ok());
        EXPECT_TRUE(mentions(bad, QString::fromUtf8(c.message))) << dump(bad);
    }
}

// A posting code the reader does not know keeps its amount positive and out of every turnover;
// the statement is read, the protocol names the code.
TEST(BankStatementReader, UnknownPostingCodeIsCountedNowhere) {
    // The real ČSOB statement with one more item under a new code: its header still agrees.
    QFile file(statement(QStringLiteral("gpc/csob_pybankreader_2014-09.gpc")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = TextCodec::decode(file.readAll(), CodePage::Windows1250)
                            .split(QRegularExpression(QStringLiteral("\r?\n")));
    int at = 0;
    while (at < lines.size() && !lines[at].startsWith(u"075")) ++at;
    ASSERT_LT(at, lines.size());
    QString extra = lines[at];
    // Index 60 is position 61, the posting code; positions 36-48 are overwritten with a distinct
    // 13-digit value.
    extra[60] = u'9';
    extra.replace(35, 13, QStringLiteral("9999999999999"));
    lines.insert(at + 1, extra);
    auto real = decodeGpc(lines, QStringLiteral("0300"));
    EXPECT_TRUE(real.vypis_ok()) << dump(real);
    ASSERT_EQ(real.polozky().size(), 7u);
    // The copy, inserted at index 1, keeps the original's 34.11 unsigned; credit totals and item
    // counts stay those of the original six items.
    EXPECT_EQ(real.polozky()[1].castka, dec("34.11"));
    EXPECT_FALSE(real.polozky()[1].counted);
    EXPECT_EQ(real.hlavicka().pol_obrat_cr, dec("2034.14"));
    EXPECT_EQ(real.hlavicka().pol_pocet_cr + real.hlavicka().pol_pocet_dt, 6);
    EXPECT_TRUE(mentions(real, QStringLiteral("neznámý kód účtování \"9\""))) << dump(real);

    // KB BEST: the record counts as a record, its amount in no turnover.
    auto kb = decodeKb({QStringLiteral("HO"), kbHeader51(2, 100000, 220000, 0, 120000),
                        kbItem52(1, '1', 120000), kbItem52(2, '7', 30000), QStringLiteral("TO")});
    EXPECT_TRUE(kb.vypis_ok()) << dump(kb);
    ASSERT_EQ(kb.polozky().size(), 2u);
    EXPECT_EQ(kb.polozky()[1].castka, dec("300"));
    EXPECT_FALSE(kb.polozky()[1].counted);
    EXPECT_TRUE(kb.polozky()[0].counted);
    EXPECT_EQ(kb.hlavicka().pol_obrat_cr, dec("1200"));
    EXPECT_EQ(kb.hlavicka().pol_pocet_dt, 0);
}

// A ČSOB text statement laid out line by line as the bank prints it.
QStringList csobStatement(const QStringList& items, const char* credit = "1 210,00",
                          const char* debit = "500,00", const char* closing = "1 710,00") {
    QStringList l;
    l << QStringLiteral("                    VÝPIS Z ÚČTU") << QString()
      << QStringLiteral("Číslo účtu: 123456789/0300")
      << QStringLiteral("IBAN: CZ6503000000000123456789      BIC: CEKOCZPP    Rok/č. výpisu:     2024/3")
      << QStringLiteral("Název účtu: Firma s.r.o. Za období od: 1.3.2024 do: 31.3.2024")
      << QString() << QString() << QString() << QString()
      << QStringLiteral("Počáteční zůstatek: 1 000,00")
      << QStringLiteral("Konečný zůstatek: ") + QString::fromUtf8(closing) << QString() << QString()
      << QStringLiteral("Datum   Název protiúčtu")
      << QStringLiteral("----------------------------------------------------------------------------------------------------");
    l << items;
    l << QStringLiteral("       ")
      << QStringLiteral("Počet kreditních položek:    1 Kreditní obrat: ") + QString::fromUtf8(credit)
      << QStringLiteral("Počet debetních položek:    1 Debetní obrat: ") + QString::fromUtf8(debit);
    return l;
}

// One item block: a line with date, name, ID and amount at fixed columns; a line with counter
// account, variable symbol and constant symbol; text lines indented 8 spaces; and a dashed closing
// line.
QStringList csobItem(const char* date, const char* name, const char* id, const char* amount,
                     const char* vs, const QStringList& texts) {
    QStringList l;
    l << Record(99).put(2, date).put(9, name).put(61, id).put(80, amount).text();
    l << Record(82).put(9, "19-2000145399/0800").put(52, vs).put(67, "0308").put(72, "").text();
    for (const QString& t : texts) l << QStringLiteral("        ") + t;
    l << QStringLiteral("        --------------------------------------------------");
    return l;
}

// ČSOB text is read as Latin-2, with lines joined by LF only.
Tobj_bank_vypisy decodeCsob(const QStringList& lines) {
    Tobj_bank_vypisy r;
    EXPECT_TRUE(r.readBytes(TextCodec::encode(lines.join(u'\n'), CodePage::Latin2), CodePage::Latin2));
    r.decode_vypis_CSOB_TXT();
    return r;
}

TEST(BankStatementReader, CsobTextStatements) {
    const QStringList credit =
        csobItem("05.03.", "Odběratel a.s.", "ABC123", "1 210,00", "12", {QStringLiteral("Úhrada faktury")});
    const QStringList debit = csobItem("06.03.", "Dodavatel", "ABC124", "-500,00", "99", {});
    auto r = decodeCsob(csobStatement(credit + debit));
    EXPECT_TRUE(r.vypis_ok()) << dump(r);
    const auto& h = r.hlavicka();
    EXPECT_EQ(h.nasucet_k, QStringLiteral("123456789/0300"));
    EXPECT_EQ(h.iban, QStringLiteral("CZ6503000000000123456789"));
    EXPECT_EQ(h.bic, QStringLiteral("CEKOCZPP"));
    EXPECT_EQ(h.nazev, QStringLiteral("Firma s.r.o."));
    EXPECT_EQ(h.datum_od, QDate(2024, 3, 1));
    EXPECT_EQ(h.datum_do, QDate(2024, 3, 31));
    EXPECT_EQ(h.stav_k, dec("1710"));
    ASSERT_EQ(r.polozky().size(), 2u);
    const auto& p = r.polozky()[0];
    EXPECT_EQ(p.datum, QDate(2024, 3, 5));
    EXPECT_EQ(p.castka, dec("1210"));
    EXPECT_EQ(p.protinazev, QStringLiteral("Odběratel a.s."));
    EXPECT_EQ(p.id_internetbanking, QStringLiteral("ABC123"));
    EXPECT_EQ(p.vs, QStringLiteral("12"));
    EXPECT_EQ(p.ks, QStringLiteral("0308"));
    EXPECT_EQ(p.popis[0], QStringLiteral("Úhrada faktury"));
    EXPECT_EQ(r.polozky()[1].castka, dec("-500"));

    // Eight text lines: the seventh and eighth join the sixth, nothing is lost.
    QStringList eight;
    for (int i = 1; i <= 8; ++i) eight << QStringLiteral("řádek %1").arg(i);
    auto longText = decodeCsob(csobStatement(
        csobItem("05.03.", "Odběratel a.s.", "ABC123", "1 210,00", "12", eight) + debit));
    EXPECT_TRUE(longText.vypis_ok()) << dump(longText);
    EXPECT_EQ(longText.polozky()[0].popis[5], QStringLiteral("řádek 6 řádek 7 řádek 8"));

    // A block that reaches the end of the file without its closing line.
    QStringList open = csobStatement(credit + debit).mid(0, 15) + credit.mid(0, 3);
    auto unterminated = decodeCsob(open);
    EXPECT_FALSE(unterminated.vypis_ok());
    EXPECT_TRUE(mentions(unterminated, QStringLiteral("není uzavřen"))) << dump(unterminated);

    auto wrongTotal = decodeCsob(csobStatement(credit + debit, "1 210,01"));
    EXPECT_FALSE(wrongTotal.vypis_ok());
    EXPECT_TRUE(mentions(wrongTotal, QStringLiteral("Nesouhlasí obraty CR v HL x POL")));

    auto badAmount = decodeCsob(csobStatement(
        csobItem("05.03.", "Odběratel a.s.", "ABC123", "1 2x0,00", "12", {}) + debit));
    EXPECT_FALSE(badAmount.vypis_ok());
    EXPECT_TRUE(mentions(badAmount, QStringLiteral("pozice 80-99: částka není číslo"))) << dump(badAmount);

    // Only the first 8 lines, which stop before the balances.
    auto shortFile = decodeCsob(csobStatement({}).mid(0, 8));
    EXPECT_FALSE(shortFile.vypis_ok());
    EXPECT_TRUE(mentions(shortFile, QStringLiteral("Soubor má jen")));
}

TEST(BankStatementReader, FioCsvStatements) {
    Tobj_bank_vypisy r;
    // Decoding before any file is read leaves a GPC protocol; the CSV decode below must start a
    // fresh one, which the next check asserts.
    r.decode_vypis_FIO_GPC();  // an earlier protocol does not stay
    ASSERT_TRUE(r.readfileUTF8(statement(QStringLiteral("fio-csv/fio_apidoc_example.csv"))));
    r.decode_vypis_FIO_CSV();
    EXPECT_FALSE(mentions(r, QStringLiteral("Soubor neobsahuje větu 074")));
    // 12 894,79 + 0,07 - 49,00 + 0,07 = 12 845,93
    EXPECT_TRUE(r.vypis_ok()) << dump(r);
    const auto& h = r.hlavicka();
    EXPECT_EQ(h.nasucet_k, QStringLiteral("2200018111"));
    EXPECT_EQ(h.stav_1, dec("12894.79"));
    EXPECT_EQ(h.stav_k, dec("12845.93"));
    EXPECT_EQ(h.datum_od, QDate(2012, 7, 25));
    ASSERT_EQ(r.polozky().size(), 3u);
    const auto& p = r.polozky()[1];
    EXPECT_EQ(p.id_internetbanking, QStringLiteral("1252273009"));
    EXPECT_EQ(p.castka, dec("-49"));
    EXPECT_EQ(p.protiucet_k, QStringLiteral("1231231231/2010"));
    EXPECT_EQ(p.ks, QStringLiteral("0558"));
    EXPECT_EQ(p.nasucet_k, QStringLiteral("2200018111/2010"));
    // An item with no counter account still yields "/0000".
    EXPECT_EQ(r.polozky()[0].protiucet_k, QStringLiteral("/0000"));

    // Without items the balances alone decide; a short file says what it lacks.
    QStringList lines = r.radky().mid(0, 13);
    lines[6] = QStringLiteral("closingBalance;12 894,79");
    Tobj_bank_vypisy none;
    none.readBytesUTF8(lines.join(u'\n').toUtf8());
    none.decode_vypis_FIO_CSV();
    EXPECT_TRUE(none.vypis_ok()) << dump(none);
    Tobj_bank_vypisy shortFile;
    shortFile.readBytesUTF8(r.radky().mid(0, 5).join(u'\n').toUtf8());
    shortFile.decode_vypis_FIO_CSV();
    EXPECT_FALSE(shortFile.vypis_ok());
    EXPECT_TRUE(mentions(shortFile, QStringLiteral("Soubor má jen 5 řádků")));
    lines << QStringLiteral("1;31.02.2012;1,00;CZK;;;;;;;;;;;");
    Tobj_bank_vypisy badDate;
    badDate.readBytesUTF8(lines.join(u'\n').toUtf8());
    badDate.decode_vypis_FIO_CSV();
    EXPECT_FALSE(badDate.vypis_ok());
    EXPECT_TRUE(mentions(badDate, QStringLiteral("Chyba na řádku 14: neplatné datum položky")));
}

TEST(BankStatementReader, RefusesOversizedInputAndConvertsInternalAccountOrder) {
    Tobj_bank_vypisy r;
    // One byte over kMaxFileSize is refused at read time and named in the protocol.
    EXPECT_FALSE(r.readBytes(QByteArray(Tobj_bank_vypisy::kMaxFileSize + 1, '0'), CodePage::Windows1250));
    EXPECT_TRUE(mentions(r, QStringLiteral("příliš velký")));
    // Leading zeros do not change the conversion. A 17-digit input is returned unchanged and
    // logged as invalid.
    EXPECT_EQ(r.V2N(QStringLiteral("0000002400222222")), r.V2N(QStringLiteral("2400222222")));
    EXPECT_EQ(r.V2N(QStringLiteral("12345678901234567")), QStringLiteral("12345678901234567"));
    EXPECT_TRUE(mentions(r, QStringLiteral("Nesprávné vstupní zadání pro Vnitřní->Normální")));
}

// Cut, flip, splice and recode the statements: nothing crashes, and a statement passes only
// when its balances agree with its items.
TEST(BankStatementReader, MutatedStatementsNeverPassInconsistent) {
    QList<QByteArray> seeds;
    for (const char* f : {"gpc/csob_pybankreader_2014-09.gpc", "gpc/jakubzapletal_positive.gpc",
                          "gpc/jakubzapletal_negative_reversals.gpc", "fio-csv/fio_apidoc_example.csv"}) {
        QFile file(statement(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        seeds << file.readAll();
    }
    // A fixed seed makes every run produce the same 400 mutations, so a failure can be replayed by
    // its round number.
    QRandomGenerator rng(20240131);
    for (int round = 0; round < 400; ++round) {
        QByteArray b = seeds[rng.bounded(int(seeds.size()))];
        switch (rng.bounded(4)) {
        // Truncates to any length from 0 up to the full size.
        case 0: b.truncate(rng.bounded(int(b.size()) + 1)); break;
        case 1:
            for (int k = 0; k < 3; ++k) b[rng.bounded(int(b.size()))] = char(rng.bounded(256));
            break;
        case 2: {
            const QByteArray other = seeds[rng.bounded(int(seeds.size()))];
            // Splices a random prefix of one seed onto a random suffix of another, possibly the
            // same one.
            b = b.left(rng.bounded(int(b.size()))) + other.mid(rng.bounded(int(other.size())));
            break;
        }
        default: b[rng.bounded(int(b.size()))] = char('0' + rng.bounded(10)); break;
        }
        // Every mutant goes through all four decoders, whatever format its seed had; GPC uses the
        // Fio entry point.
        for (int format = 0; format < 4; ++format) {
            Tobj_bank_vypisy r;
            if (format == 3) r.readBytesUTF8(b);
            else r.readBytes(b, format == 2 ? CodePage::Latin2 : CodePage::Windows1250);
            switch (format) {
            case 0: r.decode_vypis_FIO_GPC(); break;
            case 1: r.decode_vypis_KB_BEST(); break;
            case 2: r.decode_vypis_CSOB_TXT(); break;
            default: r.decode_vypis_FIO_CSV(); break;
            }
            // Refusing a mutant is always allowed. An accepted one must have each header's opening
            // balance plus its counted items equal its closing balance, since uncounted items
            // (unknown codes) are outside every turnover.
            if (!r.vypis_ok()) continue;
            for (std::size_t k = 0; k < r.hlavicky().size(); ++k) {
                const auto& h = r.hlavicky()[k];
                Decimal sum;
                for (const auto& p : r.polozky())
                    if (p.hlavicka == int(k) && p.counted) sum += p.castka;
                EXPECT_EQ(h.stav_1 + sum, h.stav_k) << round << " " << format << "\n" << dump(r);
            }
        }
    }
}

}  // namespace

namespace {

// The fuzz seeds are statements each format reads through (or refuses where the seed says so).
TEST(BankStatementReader, FuzzSeedsAreValidStatements) {
    // Reads a file from the fuzz corpus in the source tree; a missing file fails the test and
    // yields empty bytes.
    auto seed = [](const char* path) {
        QFile f(QStringLiteral(VORKA_SOURCE_DIR "/fuzz/corpus/") + QString::fromLatin1(path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
        return f.readAll();
    };
    Tobj_bank_vypisy gpc, kb, csob, fio;
    gpc.readBytes(seed("fuzz_bank_gpc/two_credits.gpc"), CodePage::Windows1250);
    gpc.decode_vypis_FIO_GPC();
    kb.readBytes(seed("fuzz_bank_kb_best/statement.txt"), CodePage::Windows1250);
    kb.decode_vypis_KB_BEST();
    csob.readBytes(seed("fuzz_bank_csob_txt/statement.txt"), CodePage::Latin2);
    csob.decode_vypis_CSOB_TXT();
    fio.readBytesUTF8(seed("fuzz_bank_fio_csv/statement.csv"));
    fio.decode_vypis_FIO_CSV();
    // Each corpus seed must be accepted by its own format with exactly two items.
    for (const Tobj_bank_vypisy* r : {&gpc, &kb, &csob, &fio}) {
        EXPECT_TRUE(r->vypis_ok()) << dump(*r);
        EXPECT_EQ(r->polozky().size(), 2u);
    }
    // A counter-party name containing the CSV field separator is read as one whole field.
    EXPECT_EQ(fio.polozky()[0].protinazev, QStringLiteral("Odběratel; a.s."));
}

}  // namespace
