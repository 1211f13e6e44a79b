// The generator of a large firm for the benchmarks: the firm database built from the
// project's own sql/firma.met, then filled by set-based statements with 20,000 price-list
// items, 2,000 partners, 100,000 documents and 1,000,000 document lines with Czech texts
// and dates of two years; a chart of 500 accounts and a journal of 1,000,000 rows (documents,
// bank payments, opening rows against 701, internal transfers) over the same two years. The file is kept between runs (VORKA_BENCH_FIRM names it;
// default /tmp/vorka-bench/firma-large-<hash of firma.met>-g<generator version>.fdb) and rebuilt
// only when it is missing; every benchmark program works on a copy of its own.
#pragma once

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/db/Transaction.h"

namespace largefirm {

constexpr int kItems = 20'000;
constexpr int kPartners = 2'000;
constexpr int kDocuments = 100'000;
constexpr int kLinesPerDocument = 10;
constexpr int kLines = kDocuments * kLinesPerDocument;
constexpr int kAccounts = 500;
constexpr int kJournalRows = 1'000'000;
// Part of the cached file's name: raised whenever the generated data change.
constexpr int kGeneratorVersion = 8;  // 4: chart of accounts and journal
                                      // 5: single-entry payments, journal of 100,000 rows
                                      // 6: VAT numbers, 92e, 12 % and 0 % lines, header VAT
                                      // 7: cash desks and 100,000 cash documents
                                      // 8: desk codes stored as typed ("KC", not "KC ")
constexpr int kCashDocuments = 100'000;

inline void exec(db::Database& d, const QString& sql) {
    db::Transaction tx(d);
    db::Query q(d, tx);
    q.setParamCheck(false);
    q.setSql(sql);
    q.execute();
    q.close();
    tx.commit();
}

// The first value of the statement's first row (null when there is no row).
inline db::Value scalar(db::Database& d, const QString& sql) {
    db::Transaction tx(d);
    db::Query q(d, tx);
    q.setSql(sql);
    q.execute();
    return q.next() ? q.value(0) : db::Value();
}

inline void runScript(db::Database& d, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw db::Error(QStringLiteral("Chybí skript ") + path);
    for (const auto& s : db::ScriptSplitter::split(QString::fromUtf8(f.readAll())))
        if (!s.text.trimmed().isEmpty()) exec(d, s.text);
}

// A text chosen from the words by a number: decode(expr, 0, 'w0', 1, 'w1', ...), so every
// text comes from the statement itself, with no look-up per row.
inline QString pick(const QString& expr, const QStringList& words) {
    QString out = QStringLiteral("decode(mod(") + expr + QStringLiteral(", %1)").arg(words.size());
    for (int i = 0; i < words.size(); ++i) out += QStringLiteral(", %1, '%2'").arg(i).arg(words[i]);
    return out + QLatin1Char(')');
}

inline QStringList words(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* w : list) out << QString::fromUtf8(w);
    return out;
}

inline const QStringList& nouns() {
    static const QStringList w =
        words({"šroub",   "matice",    "podložka", "hmoždinka", "vrták",  "kladivo", "pilka",
               "kleště",  "šroubovák", "lepidlo",  "barva",     "štětec", "žárovka", "kabel",
               "vypínač", "zásuvka",   "trubka",   "koleno",    "ventil", "těsnění"});
    return w;
}
inline const QStringList& adjectives() {
    static const QStringList w =
        words({"ocelový",       "pozinkovaný", "nerezový",  "mosazný",    "plastový",
               "bílý",          "černý",       "červený",   "malý",       "velký",
               "profesionální", "zahradní",    "kuchyňský", "koupelnový", "venkovní",
               "vnitřní",       "univerzální", "zesílený",  "lehký",      "těžký"});
    return w;
}
inline const QStringList& firms() {
    static const QStringList w = words(
        {"Stavebniny Novák",      "Železářství Dvořák", "Elektro Svoboda",   "Instalatérství Černý",
         "Truhlářství Procházka", "Kovovýroba Kučera",  "Malířství Veselý",  "Zahradnictví Horák",
         "Autoservis Němec",      "Pekařství Marek",    "Tiskárna Pokorný",  "Řeznictví Pospíšil",
         "Obchod Hájek",          "Stavby Jelínek",     "Sklenářství Král",  "Pokrývačství Růžička",
         "Čalounictví Beneš",     "Zámečnictví Fiala",  "Projekce Sedláček", "Doprava Doležal"});
    return w;
}
inline const QStringList& towns() {
    static const QStringList w = words({"Praha",
                                        "Brno",
                                        "Ostrava",
                                        "Plzeň",
                                        "Liberec",
                                        "Olomouc",
                                        "České Budějovice",
                                        "Hradec Králové",
                                        "Ústí nad Labem",
                                        "Pardubice",
                                        "Zlín",
                                        "Havířov",
                                        "Kladno",
                                        "Most",
                                        "Opava",
                                        "Frýdek-Místek",
                                        "Karviná",
                                        "Jihlava",
                                        "Teplice",
                                        "Děčín"});
    return w;
}
inline const QStringList& streets() {
    static const QStringList w = words(
        {"Masarykova", "Husova",    "Palackého",  "Nádražní", "Školní",   "Komenského", "Jiráskova",
         "Tyršova",    "Smetanova", "Havlíčkova", "Žižkova",  "Riegrova", "Dvořákova",  "Nerudova",
         "Sokolská",   "Zahradní",  "Polní",      "Lesní",    "Krátká",   "Dlouhá"});
    return w;
}

inline void step(const char* what, db::Database& d, const QString& sql) {
    QElapsedTimer t;
    t.start();
    exec(d, sql);
    std::fprintf(stderr, "  %s: %.1f s\n", what, double(t.elapsed()) / 1000.0);
}

// The partner texts of partner number p (an SQL expression), the same in ADRESAR and DOKLADY.
inline QString partnerName(const QString& p) {
    return pick(p, firms()) + QStringLiteral(" || ' s.r.o. ' || ") + p;
}
inline QString partnerTown(const QString& p) { return pick(p + QStringLiteral(" / 20"), towns()); }
inline QString partnerStreet(const QString& p) {
    return pick(p + QStringLiteral(" * 3"), streets()) + QStringLiteral(" || ' ' || (mod(") + p +
           QStringLiteral(", 150) + 1)");
}

// The synthetic accounts of the chart: ten analytic accounts each (".0000" to ".0009").
inline const QStringList& synthetics() {
    static const QStringList w = words(
        {"012", "013", "021", "022", "042", "082", "112", "131", "132", "211", "213", "221",
         "261", "311", "314", "315", "321", "324", "331", "336", "341", "342", "343", "345",
         "378", "381", "395", "411", "428", "431", "501", "502", "504", "511", "512", "518",
         "521", "524", "527", "538", "549", "551", "562", "568", "602", "604", "644", "662",
         "701", "710"});
    return w;
}

// The account number k (0..kAccounts-1) as an SQL expression.
inline QString account(const QString& k) {
    return pick(QStringLiteral("(") + k + QStringLiteral(") / 10"), synthetics()) +
           QStringLiteral(" || '.' || lpad(mod(") + k + QStringLiteral(", 10), 4, '0')");
}

// The chart and the journal. Every fifth row books a document of DOKLADY with an even number
// (its "<kind>-<number>"), so half of the documents count as posted; the others are payments,
// transfers and opening rows between the 500 accounts, 701 on either side included.
inline void fillLedger(db::Database& d) {
    step("chart of accounts", d,
         QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP, POC_MD, POC_DAL) "
                        "select %1, 'Účet ' || I, decode(mod(I / 10, 4), 0, 'A', 1, 'P', 2, 'N', "
                        "'V'), case when mod(I, 7) = 0 then 1000 + I else 0 end, "
                        "case when mod(I, 7) = 3 then 1000 + I else 0 end "
                        "from BENCH_N where I < %2")
             .arg(account(QStringLiteral("I")))
             .arg(kAccounts));
    const QString n = QStringLiteral("(a.I * 1000 + b.I)");
    step("journal", d,
         QStringLiteral(
             "insert into DENIK (DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, "
             "STRED, ZAKAZKA, DSTRED) "
             "select dateadd((%1 * 730) / %2 day to date '2025-01-01'), "
             "case mod(%1, 5) when 0 then %3 || '-' || lpad(mod(%1 / 5 * 2, %7), 8, '0') "
             "when 1 then 'B-' || %1 when 2 then 'INT-' || %1 when 3 then 'P-01-PP' || %1 "
             "else 'IND-' || %1 end, 'Zaúčtování ' || %1, 100 + mod(%1 * 37, 100000) / 100.0, "
             "%4, %5, 'VFA-' || lpad(mod(%1, 100000), 8, '0'), "
             "decode(mod(%1, 3), 0, '002', '001'), decode(mod(%1, 11), 0, 'Z1', null), '001' "
             "from BENCH_N a cross join BENCH_N b where a.I < %6")
             .arg(n)
             .arg(kJournalRows)
             .arg(pick(QStringLiteral("mod(%1 / 5 * 2, %2)").arg(n).arg(kDocuments),
                       words({"VFA", "PFA", "DL", "PS", "PHO", "NAB", "OBJ", "PRO", "ZAK", "MAL"})),
                  account(QStringLiteral("mod(%1 * 7, %2)").arg(n).arg(kAccounts)),
                  account(QStringLiteral("mod(%1 * 13 + 1, %2)").arg(n).arg(kAccounts)))
             .arg(kJournalRows / 1000)
             .arg(kDocuments));
}

// Cash desks KC and EUR of centre 001 with 100,000 cash documents over the two years:
// receipts (PD) and expenditures (VD) in turn, every third settling an issued invoice (SYMBOL),
// the others tax documents by the template PPD; every second one is posted (its journal row
// "P-<desk>-<series><number>" under centre 001) and closed.
inline void fillCash(db::Database& d) {
    exec(d, QStringLiteral("insert into POKLADNY (ID_POKLADNA, STRED, MENA, POCATECNI_STAV, UZAVRENO) values "
                           "('KC', '001', 'CZK', 1000, 'F')"));
    exec(d, QStringLiteral("insert into POKLADNY (ID_POKLADNA, STRED, MENA, POCATECNI_STAV, UZAVRENO) values "
                           "('EUR', '001', 'EUR', 0, 'F')"));
    exec(d, QStringLiteral("insert into VZTAH (ID, NAZEV, TYP_POKLADNA) values ('PPD', 'Příjem', 'T')"));
    exec(d, QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) values "
                           "('PPD', 1, 'CS', '211.0000', '311.0000', 100)"));
    exec(d, QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) values "
                           "('PPD', 2, 'Z2', '311.0000', '604.0000', 100)"));
    exec(d, QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) values "
                           "('PPD', 3, 'D2', '311.0000', '343.0000', 100)"));
    const QString n = QStringLiteral("(a.I * 1000 + b.I)");
    const QString amount = QStringLiteral("(iif(mod(%1, 2) = 0, 1, -1) * (100 + mod(%1 * 37, 5000)))").arg(n);
    step("cash documents", d,
         QStringLiteral(
             "insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, MENA, "
             "UCEL, JMENO, UCTO_PREDKONTACE, SYMBOL, DD, ZAKL22, DPH22, UZAVRENO, GUID) "
             "select %1 + 1, %1 + 1, trim(iif(mod(%1, 4) < 3, 'KC', 'EUR')), '001', iif(mod(%1, 2) = 0, 'PD', 'VD'), "
             "lpad(%1 + 1, 7, '0'), dateadd((%1 * 730) / %3 day to date '2025-01-01'), %2, 'CZK', "
             "'Pokladna ' || %1, %4, iif(mod(%1, 3) = 0, null, 'PPD'), "
             "iif(mod(%1, 3) = 0, 'VFA-' || lpad(mod(%1 * 10, %5), 8, '0'), null), iif(mod(%1, 3) = 0, 'F', 'T'), "
             "iif(mod(%1, 3) = 0, 0, round(%2 / 1.21, 2)), iif(mod(%1, 3) = 0, 0, %2 - round(%2 / 1.21, 2)), "
             "iif(mod(%1, 2) = 0, 'T', 'F'), '{' || uuid_to_char(gen_uuid()) || '}' "
             "from BENCH_N a cross join BENCH_N b where a.I < %6")
             .arg(n, amount)
             .arg(kCashDocuments)
             .arg(partnerName(n))
             .arg(kDocuments)
             .arg(kCashDocuments / 1000));
    exec(d, QStringLiteral("alter sequence GEN_POKLADNA_AIC restart with %1").arg(kCashDocuments + 1));
    step("cash journal rows", d,
         QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, "
                        "DSTRED) select DATUM, 'P-' || ID_POKLADNA || '-' || RADA || CISLO_DOKLADU, UCEL, "
                        "abs(CASTKA), iif(CASTKA > 0, '211.0001', '311.0000'), iif(CASTKA > 0, '311.0000', "
                        "'211.0001'), SYMBOL, STRED, STRED from POKLADNA where UZAVRENO = 'T'"));
}

inline void fill(db::Database& d) {
    step("numbers", d, QStringLiteral("create table BENCH_N (I integer not null primary key)"));
    exec(d, QStringLiteral(
                "execute block as declare i integer = 0; begin "
                "while (i < 1000) do begin insert into BENCH_N values (:i); i = i + 1; end end"));
    const QString n = QStringLiteral("(a.I * 1000 + b.I)");
    step(
        "price list", d,
        QStringLiteral(
            "insert into CENIK (ID, STRED, ID_SKLAD, EAN, NAZEV, MJ, TYP_POLOZKY, SAZBA_DPH, PC_A, "
            "PC_B, SKLADEM, SKLADOVA_CENA, AKTIVNI, POSLEDNI_PRIJEM) "
            "select 'ZB' || lpad(%1, 5, '0'), '001', '0', '859' || lpad(%1, 10, '0'), "
            "%2 || ' ' || %3 || ' ' || (mod(b.I, 50) + 1) || ' mm', "
            "decode(mod(b.I, 4), 0, 'ks', 1, 'bal', 2, 'm', 'kg'), 'Z', 21, "
            "10 + mod(a.I * 37 + b.I * 13, 4990) + 0.5, 9 + mod(a.I * 37 + b.I * 13, 4990), "
            "mod(b.I * 7, 500), 7 + mod(a.I * 37 + b.I * 13, 4990), 'T', "
            "dateadd(mod(b.I, 700) day to date '2025-01-01') "
            "from BENCH_N a cross join BENCH_N b where a.I < %4")
            .arg(n, pick(QStringLiteral("b.I"), adjectives()),
                 pick(QStringLiteral("a.I + b.I / 20"), nouns()))
            .arg(kItems / 1000));
    step("partners", d,
         QStringLiteral(
             "insert into ADRESAR (ID, STRED, NAZEV, ULICE, MESTO, ICO) "
             "select 'P' || lpad(%1, 5, '0'), '001', %2, %3, %4, lpad(10000000 + %1, 8, '0') "
             "from BENCH_N a cross join BENCH_N b where a.I < %5")
             .arg(n, partnerName(n), partnerStreet(n), partnerTown(n))
             .arg(kPartners / 1000));
    // Documents: ten kinds, numbered through, over 2025 and 2026. Each delivery note is made
    // from the invoice two numbers before it (DOKLAD = "VFA-" + its number).
    const QString p = QStringLiteral("mod(%1 * 7, %2)").arg(n).arg(kPartners);
    const QString net = QStringLiteral("(1000 + mod(%1 * 31, 90000))").arg(n);
    step("documents", d,
         QStringLiteral(
             "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, SPLATNOST, "
             "FIRMA_ID, NAZEV, ULICE, MESTO, ICO, POPIS, CELKEM_BEZ_DPH, CELKEMKC, UHRAZENO_KC, "
             "UZAVRENO, ID_SKLAD, SAZBY_DPH, VS, DOKLAD, DIC, TYP_DPH, ZAKL22, DPH22, ZAKL5, DPH5, "
             "ZAKL0) "
             "select '001', %1, lpad(%2, 8, '0'), 2025 + %2 / %9, "
             "dateadd((%2 * 730) / %3 day to date '2025-01-01'), "
             "dateadd((%2 * 730) / %3 + 14 day to date '2025-01-01'), "
             "'P' || lpad(%4, 5, '0'), %5, %6, %7, lpad(10000000 + %4, 8, '0'), "
             "'Dodávka materiálu ' || %7, %8, %8 * 1.21, "
             "case when mod(%2, 3) = 0 then 0 else %8 * 1.21 end, 'T', '0', '-', lpad(%2, 10, "
             "'0'), "
             "case when mod(%2, 10) = 2 then 'VFA-' || lpad(%2 - 2, 8, '0') end, "
             "'CZ' || lpad(10000000 + %4, 8, '0'), case when mod(%2, 50) = 0 then '92e' end, "
             "948, 199.08, 342, 41.04, 415 "
             "from BENCH_N a cross join BENCH_N b where a.I < %10")
             .arg(pick(n,
                       words({"VFA", "PFA", "DL", "PS", "PHO", "NAB", "OBJ", "PRO", "ZAK", "MAL"})),
                  n)
             .arg(kDocuments)
             .arg(p, partnerName(p), partnerStreet(p), partnerTown(p), net)
             .arg(kDocuments / 2)
             .arg(kDocuments / 1000));
    // Lines: ten per document, each naming a price-list item (a delivery note the items of its
    // invoice); eight goods lines and two of transport, services, fees or other, with stock
    // prices; lines of the stock kinds (DL, PS, PHO, MAL) move stock (SKLAD 'T'), the others
    // do not. Eight lines at 21 %, the ninth at 12 %, the tenth at 0 %; documents carry the
    // partner's VAT number, every fiftieth is reverse charge (92e).
    const QString c = QStringLiteral("cast(d.CISLO_DOKLADU as integer)");
    step("document lines", d,
         QStringLiteral(
             "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_FIRMA, "
             "TYP_POLOZKY, "
             "TEXT, ID_CENIK, MJ, KS, JEDN_CENA, ZAKL_CENA, CENA_CELKEM, CENA_S_DPH, SAZBA_DPH, "
             "SKLAD, "
             "PRIJEM, ID_SKLAD, JEDN_CENA_SKLAD) "
             "select d.STRED, d.DOKLAD_TYP, d.CISLO_DOKLADU, l.I + 1, d.DATUM_DPH, d.FIRMA_ID, "
             "case when l.I < 8 then 'Z' else decode(mod(%3 + l.I, 5), 0, 'D', 1, 'S', 2, 'R', "
             "3, 'O', 'Z') end, "
             "%1 || ' ' || %2 || ' ' || (l.I * 5 + 6) || ' mm', "
             "'ZB' || lpad(mod((%3 - iif(d.DOKLAD_TYP = 'DL', 2, 0)) * 13 + l.I * 101, %4), 5, "
             "'0'), 'ks', "
             "l.I + 1, 10 + l.I * 3.5, 10 + l.I * 3.5, (l.I + 1) * (10 + l.I * 3.5), "
             "(l.I + 1) * (10 + l.I * 3.5) * decode(l.I, 8, 1.12, 9, 1, 1.21), "
             "decode(l.I, 8, 12, 9, 0, 21), "
             "case when d.DOKLAD_TYP in ('DL', 'PS', 'PHO', 'MAL') then 'T' else 'F' end, "
             "case when d.DOKLAD_TYP in ('PFA', 'PS') then 'T' else 'F' end, '0', 8 + l.I * 2.8 "
             "from DOKLADY d cross join BENCH_N l where l.I < %5")
             .arg(pick(QStringLiteral("l.I * 3 + ") + c, adjectives()),
                  pick(QStringLiteral("l.I * 7 + ") + c + QStringLiteral(" / 20"), nouns()), c)
             .arg(kItems)
             .arg(kLinesPerDocument));
    fillLedger(d);
    // The single-entry books: every issued and received invoice and cash sale paid once by a
    // bank row of 60 %, every second one again by the rest a month later, every seventh with
    // a payment of an earlier year in the archive; rows without a document up to 100,000.
    exec(d, QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('BANKA', 'Banka', 'B')"));
    exec(d, QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_PSLUZBY, KOEF_VMAT) values "
                           "('TRZBY', 'Tržby', 'F', 100, 100)"));
    const auto payments = [&](const char* what, const QString& share, int days, const QString& which) {
        const QString gross = QStringLiteral("round(d.CELKEMKC * %1, 2)").arg(share);
        const QString base = QStringLiteral("round(%1 / 1.21, 2)").arg(gross);
        step(what, d,
             QStringLiteral(
                 "insert into JDENIK (DATUM, CISLO_DOKLADU, SYMBOL, POHYB, KONTO, STRED, DD, PP, "
                 "PRIJEM, VYDEJ, B_PRIJEM, B_VYDEJ, PZ22, PDPH22, VZ22, VDPH22, PSLUZBY, VMAT) "
                 "select dateadd(%2 day to d.DATUM_DPH), 'B-' || d.CISLO_DOKLADU, d.DOKLAD_TYP || "
                 "'-' || d.CISLO_DOKLADU, 'BANKA', 'TRZBY', d.STRED, 'F', 'F', "
                 "iif(d.DOKLAD_TYP = 'PFA', 0, %1), iif(d.DOKLAD_TYP = 'PFA', %1, 0), "
                 "iif(d.DOKLAD_TYP = 'PFA', 0, %1), iif(d.DOKLAD_TYP = 'PFA', %1, 0), "
                 "iif(d.DOKLAD_TYP = 'PFA', 0, %3), iif(d.DOKLAD_TYP = 'PFA', 0, %1 - %3), "
                 "iif(d.DOKLAD_TYP = 'PFA', %3, 0), iif(d.DOKLAD_TYP = 'PFA', %1 - %3, 0), "
                 "iif(d.DOKLAD_TYP = 'PFA', 0, %3), iif(d.DOKLAD_TYP = 'PFA', %3, 0) "
                 "from DOKLADY d where d.DOKLAD_TYP in ('VFA', 'PFA', 'PHO')%4")
                 .arg(gross)
                 .arg(days)
                 .arg(base, which));
    };
    payments("first payments", QStringLiteral("0.6"), 20, QString());
    payments("second payments", QStringLiteral("0.4"), 50,
             QStringLiteral(" and mod(cast(d.CISLO_DOKLADU as integer) / 10, 2) = 0"));
    step("archived payments", d,
         QStringLiteral(
             "insert into ARCHIV_UHRAD (AIC, DATUM, CISLO_DOKLADU, KC, ZAKL0, SYMBOL, STRED) "
             "select row_number() over (order by d.CISLO_DOKLADU), date '2024-12-31', 'A-' || "
             "d.CISLO_DOKLADU, 100, 100, d.DOKLAD_TYP || '-' || d.CISLO_DOKLADU, d.STRED from "
             "DOKLADY d where d.DOKLAD_TYP in ('VFA', 'PFA', 'PHO') and "
             "mod(cast(d.CISLO_DOKLADU as integer), 7) = 0"));
    const qint64 rows = scalar(d, QStringLiteral("select count(*) from JDENIK")).toInt();
    step("other journal rows", d,
         QStringLiteral(
             "insert into JDENIK (DATUM, CISLO_DOKLADU, POHYB, KONTO, STRED, DD, PP, PRIJEM, VYDEJ, "
             "B_PRIJEM, PZ0, PSLUZBY) select dateadd(mod(%1, 730) day to date '2025-01-01'), "
             "'R-' || %1, 'BANKA', 'TRZBY', '001', 'F', 'F', 10 + mod(%1, 500), 0, "
             "10 + mod(%1, 500), 10 + mod(%1, 500), 10 + mod(%1, 500) from BENCH_N a cross join "
             "BENCH_N b where %1 < %2")
             .arg(QStringLiteral("(a.I * 1000 + b.I)"))
             .arg(100000 - rows));
    fillCash(d);
    exec(d, QStringLiteral("drop table BENCH_N"));
}

// The bank book: every issued invoice paid by five lines naming it by its VS without leading
// zeros, every received invoice (given an account and bank code) by five lines with its VS,
// account and bank; every hundredth line names a VS nobody has, and every thousandth issued
// invoice shares its VS with the one ten numbers before (neither is found by it): 100,000
// lines. Added to the benchmark's copy of the firm by the bank benchmarks (bankDatabase).
inline void fillBank(db::Database& d) {
    step("received invoices' accounts", d,
         QStringLiteral("update DOKLADY set UCET = '19-' || lpad(mod(cast(CISLO_DOKLADU as integer), 997), 10, '0'), "
                        "BANKA = '0100' where DOKLAD_TYP = 'PFA'"));
    step("shared symbols", d,
         QStringLiteral("update DOKLADY set VS = lpad(cast(CISLO_DOKLADU as integer) - 10, 10, '0') "
                        "where DOKLAD_TYP = 'VFA' and mod(cast(CISLO_DOKLADU as integer), 1000) = 0"));
    const QString c = QStringLiteral("cast(d.CISLO_DOKLADU as integer)");
    step("bank lines", d,
         QStringLiteral(
             "insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, VS, PROTIUCET, PROTIBANKA, "
             "PROTIUCET_NAZEV, ZAUCTOVANO, ZAUCTOVANO2, ID_HOMEBANKING, STRED) "
             "select '2400222222/2010', 'L' || lpad(%1, 8, '0') || '-' || l.I, 'CZK', "
             "dateadd(l.I * 3 day to d.DATUM_DPH), "
             "iif(d.DOKLAD_TYP = 'PFA', -1, 1) * round(d.CELKEMKC / 5, 2), "
             "iif(mod(%1 + l.I, 100) = 0, '9' || %1 || l.I, cast(%1 as varchar(12))), "
             "iif(d.DOKLAD_TYP = 'PFA', d.UCET, '2900233333'), iif(d.DOKLAD_TYP = 'PFA', "
             "d.BANKA, '0800'), d.NAZEV, 'F', 'F', 'H' || lpad(%1, 8, '0') || l.I, '001' "
             "from DOKLADY d cross join (select 0 I from RDB$DATABASE union all select 1 from RDB$DATABASE union all select 2 from RDB$DATABASE union all select 3 from RDB$DATABASE union all select 4 from RDB$DATABASE) l where d.DOKLAD_TYP in ('VFA', 'PFA')")
             .arg(c));
}

// The vehicle log: 20 cars (BEN0000 .. BEN0019) with 2,500 trips each, 50,000 trips over
// the 365 days of 2025 (about 137 a day, several per car and day), each with its weekday as
// the program writes it, every tenth without its mark as older versions left them, with
// chained odometer readings and no sum rows. Added to the benchmark's copy of
// the firm by the vehicle benchmarks (tripsDatabase).
inline void fillTrips(db::Database& d) {
    step("cars", d,
         QStringLiteral("insert into AUTA (SPZ, POPIS) with recursive C (I) as (select 0 from "
                        "RDB$DATABASE union all select I + 1 from C where I < 19) "
                        "select 'BEN' || lpad(I, 4, '0'), 'Auto ' || I from C"));
    const QString n = QStringLiteral("(B.J * 1000 + A.I)");
    const QString k = QStringLiteral("(%1 / 20)").arg(n);  // the trip's number within its car
    step("trips", d,
         QStringLiteral(
             "insert into JIZDY (AUTO_SPZ, DATUM, DOV, PORADI, ID, POPIS, UCEL, KM, KMS, CAS, "
             "POC_STAV, KONC_STAV, SOUCTOVY_RADEK) "
             "with recursive A (I) as (select 0 from RDB$DATABASE union all select I + 1 from A "
             "where I < 999), B (J) as (select 0 from RDB$DATABASE union all select J + 1 from B "
             "where J < 49) "
             "select 'BEN' || lpad(mod(%1, 20), 4, '0'), dateadd(%2 * 365 / 2500 day to date "
             "'2025-01-01'), decode(extract(weekday from dateadd(%2 * 365 / 2500 day to date "
             "'2025-01-01')), 1, 'Po', 2, 'Út', 3, 'St', 4, 'Čt', 5, 'Pá', 6, 'So', 0, 'Ne'), "
             "1 + mod(%2, 7), 'R' || mod(%1, 50), 'Cesta ' || mod(%1, 50), "
             "'Obchodní jednání', 20 + mod(%1 * 7, 380), mod(%1, 3), 30 + mod(%1, 200), "
             "%2 * 400, %2 * 400 + 20 + mod(%1 * 7, 380) + mod(%1, 3), "
             "iif(mod(%1, 10) = 0, null, 'F') from A cross join B")
             .arg(n, k));
}

// Faults for the line checks, on a copy of the firm (the benchmarks that write use their
// own): 1,000 lines without a document header, 1,000 lines of items missing from the price
// list, and every twentieth goods line with a wrong type.
inline void seedStockFaults(db::Database& d) {
    step("wrong types", d,
         QStringLiteral("update POHYB set TYP_POLOZKY = 'O' where TYP_POLOZKY = 'Z' and "
                        "mod(cast(CISLO_DOKLADU as integer) + PORADI, 20) = 0"));
    step("headless lines", d,
         QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                        "TYP_POLOZKY, ID_CENIK, KS, SKLAD, PRIJEM, ID_SKLAD) select first 1000 "
                        "'001', 'DL', 'X' || d.CISLO_DOKLADU, 1, date '2025-06-01', 'Z', "
                        "'ZB00001', 1, 'F', 'F', '0' from DOKLADY d"));
    step("lines of missing items", d,
         QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                        "TYP_POLOZKY, ID_CENIK, KS, SKLAD, PRIJEM, ID_SKLAD) select first 1000 "
                        "d.STRED, d.DOKLAD_TYP, d.CISLO_DOKLADU, 100, date '2025-06-01', 'Z', "
                        "'CHYBI' || d.CISLO_DOKLADU, 1, 'F', 'F', '0' from DOKLADY d where "
                        "d.DOKLAD_TYP = 'VFA'"));
}

// The generated firm, kept between runs: its default file carries a hash of firma.met, so a
// changed script builds a new firm. No benchmark writes into it; each works on its own copy.
inline QString basePath() {
    const QByteArray env = qgetenv("VORKA_BENCH_FIRM");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QFile script(QStringLiteral(VORKA_SQL_DIR) + QStringLiteral("/firma.met"));
    script.open(QIODevice::ReadOnly);
    const QByteArray hash =
        QCryptographicHash::hash(script.readAll(), QCryptographicHash::Sha1).toHex().left(10);
    return QStringLiteral("/tmp/vorka-bench/firma-large-%1-g%2.fdb")
        .arg(QString::fromLatin1(hash))
        .arg(kGeneratorVersion);
}

// With forced writes every page written waits for the disk, which on a busy machine hides the
// work being measured: the copies write asynchronously (gfix, installed with the engine).
inline void writeAsynchronously(const QString& path) {
    const int rc = QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                              QStringLiteral("-write"), QStringLiteral("async"), path});
    if (rc != 0) std::fprintf(stderr, "gfix -write async failed (%d): the copy keeps forced writes\n", rc);
}

// The copy's pages written to the disk now: left to the kernel, some 800 MB of them would be
// written back half a minute later, in the middle of whichever benchmark runs then.
inline void flushToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) std::fprintf(stderr, "Cannot flush %s to the disk\n", qPrintable(path));
    if (fd >= 0) ::close(fd);
}

// Generates the firm at basePath() when it is missing.
inline void ensureBase() {
    const QString path = basePath();
    if (QFileInfo::exists(path)) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A process of its own builds into its own file, so two benchmarks started together do not
    // build into one file; the first rename wins and the other uses it.
    const QString partial = path + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid());
    QFile::remove(partial);
    db::ConnectParams building;
    building.path = partial;
    QElapsedTimer timer;
    timer.start();
    {
        db::Database b;
        b.create(building);
        b.disconnect();
        writeAsynchronously(partial);
        b.connect(building);
        runScript(b, QStringLiteral(VORKA_SQL_DIR) + QStringLiteral("/firma.met"));
        fill(b);
        b.disconnect();
    }
    if (!QFile::rename(partial, path)) QFile::remove(partial);
    std::fprintf(stderr, "Large firm generated in %.1f s: %s\n", double(timer.elapsed()) / 1000.0,
                 qPrintable(path));
}

// The copies of processes that no longer run (a benchmark killed before it could remove its own).
inline void removeStaleCopies(const QDir& dir) {
    const QStringList copies = dir.entryList({QStringLiteral("run-*.fdb")}, QDir::Files);
    for (const QString& name : copies) {
        const QString pid = name.mid(4, name.size() - 8);
        if (!QFileInfo::exists(QStringLiteral("/proc/") + pid)) QFile::remove(dir.filePath(name));
    }
}

// This process's copy of the firm: removed when the process ends.
struct PrivateCopy {
    db::Database database;
    QString path;
    ~PrivateCopy() {
        if (database.isConnected()) database.disconnect();
        if (!path.isEmpty()) QFile::remove(path);
    }
};

// The large firm as generated, in a copy of this benchmark's own: whatever another benchmark
// (or an earlier run of this one) wrote, each starts from the same data.
inline db::Database& database() {
    static PrivateCopy copy;
    if (copy.database.isConnected()) return copy.database;
    ensureBase();
    const QDir dir = QFileInfo(basePath()).absoluteDir();
    removeStaleCopies(dir);
    copy.path = dir.filePath(QStringLiteral("run-%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(copy.path);
    if (!QFile::copy(basePath(), copy.path)) {
        std::fprintf(stderr, "Cannot copy the large firm to %s\n", qPrintable(copy.path));
        std::abort();
    }
    QFile(copy.path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeAsynchronously(copy.path);
    flushToDisk(copy.path);
    db::ConnectParams p;
    p.path = copy.path;
    copy.database.connect(p);
    return copy.database;
}

// The large firm with `table` filled by `fill` on first use (while the table is empty).
inline db::Database& filledOnFirstUse(const char* table, void (*fill)(db::Database&)) {
    db::Database& d = database();
    const QString count = QStringLiteral("select count(*) from ") + QString::fromLatin1(table);
    if (scalar(d, count).toInt() == 0) fill(d);
    return d;
}

// The large firm with its bank book filled (fillBank) on first use.
inline db::Database& bankDatabase() { return filledOnFirstUse("BANKA", fillBank); }

// The large firm with its vehicle log filled (fillTrips) on first use.
inline db::Database& tripsDatabase() { return filledOnFirstUse("JIZDY", fillTrips); }

}  // namespace largefirm
