/*
 * Builds the report definitions the program ships, writes them to and reads them from CSV, and
 * replaces or renumbers them in SESTAVY. forCatalogue() collects rows for each distinct view code
 * of the catalogue, sorted, plus the document, journal, cash-book, payment-order, VAT and
 * stocktaking prints, then numbers them with numberAuthorIds(). toCsv() writes them in fields()
 * order. readCsv() parses such a file through AuthorCsv, and import() swaps the author rows for
 * the file's in one unit of work. numberDatabase() and readDatabase() work inside the caller's
 * transaction and leave the commit to it.
 */
#include "core/reports/AuthorDefinitions.h"

#include <QHash>
#include <QStringList>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/CsvOfView.h"
#include "core/reports/AuthorCsv.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

// This order is the CSV's column order: toCsv() writes values in it, and read() requires each of
// these names in the header.
QStringList AuthorDefinitions::fields() {
    return QStringLiteral(
               "ID_DATABAZE;NAZEV;SQL1;NAZEV_PTS;PORADI;SESTAVA;DETAIL;SQL2;AKTIVNI;"
               "AUTORSKA;AUTOR_ID")
        .split(QLatin1Char(';'));
}

namespace {

// The heading of a document's print form by its kind.
QString documentTitle(const QString& kind) {
    static const QHash<QString, QString> titles = {
        {QStringLiteral("VFA"), QStringLiteral("Faktura - daňový doklad")},
        {QStringLiteral("PFA"), QStringLiteral("Přijatá faktura")},
        {QStringLiteral("PRO"), QStringLiteral("Zálohová faktura")},
        {QStringLiteral("DVF"), QStringLiteral("Opravný daňový doklad")},
        {QStringLiteral("DPF"), QStringLiteral("Přijatý opravný daňový doklad")},
        {QStringLiteral("PHO"), QStringLiteral("Prodejka - daňový doklad")},
        {QStringLiteral("MAL"), QStringLiteral("Účtenka")},
        {QStringLiteral("NAB"), QStringLiteral("Nabídka")},
        {QStringLiteral("OBV"), QStringLiteral("Objednávka")},
        {QStringLiteral("VOB"), QStringLiteral("Objednávka")},
        {QStringLiteral("OBC"), QStringLiteral("Přijatá objednávka")},
        {QStringLiteral("OBJ"), QStringLiteral("Přijatá objednávka")},
        {QStringLiteral("ZAK"), QStringLiteral("Zakázkový list")},
        {QStringLiteral("DL"), QStringLiteral("Dodací list")},
        {QStringLiteral("PS"), QStringLiteral("Příjemka na sklad")},
        {QStringLiteral("PRP"), QStringLiteral("Převodka - příjem")},
        {QStringLiteral("PRV"), QStringLiteral("Převodka - výdej")},
    };
    // A kind missing from the table gets the generic heading "Doklad".
    return titles.value(kind, QStringLiteral("Doklad"));
}

// The print form of a document with its lines (DOKLAD.PTS).
AuthorDefinitions::Row documentForm(const QString& kind) {
    AuthorDefinitions::Row form;
    form.idDatabaze = kind;
    form.nazev = documentTitle(kind);
    form.nazevPts = QStringLiteral("DOKLAD");
    form.poradi = 0;
    form.sestava = QStringLiteral("F");
    form.detail = QStringLiteral("T");
    // OZNACENI_DOKLADU is the reference the customer copies into the VAT control statement
    // ("VFA-00012"). VS_DOKLADU is the variable symbol to pay with: on a document the firm
    // issues without one, its number, by which the bank lines find it.
    static const QStringList issued = {QStringLiteral("VFA"), QStringLiteral("DVF"),
                                       QStringLiteral("PRO"), QStringLiteral("PHO")};
    // For issued kinds a null or blank VS falls back to the document number, e.g. VS '' and
    // CISLO_DOKLADU '15' give VS_DOKLADU '15'; other kinds keep VS as stored.
    const QString vs = issued.contains(kind)
                           ? QStringLiteral("coalesce(nullif(trim(VS), ''), trim(CISLO_DOKLADU))")
                           : QStringLiteral("VS");
    form.sql1 = QStringLiteral(
                    "select DOKLADY.*, trim(DOKLAD_TYP) || '-' || trim(CISLO_DOKLADU) as "
                    "OZNACENI_DOKLADU, ") +
                vs +
                QStringLiteral(
                    " as VS_DOKLADU from DOKLADY where STRED = :STRED and DOKLAD_TYP = "
                    ":DOKLAD_TYP and CISLO_DOKLADU = :CISLO_DOKLADU");
    // sql1 gives the one header row and sql2 its POHYB lines, both keyed by the same three
    // parameters.
    form.sql2 = QStringLiteral(
        "select * from POHYB where STRED = :STRED and DOKLAD_TYP = :DOKLAD_TYP and "
        "CISLO_DOKLADU = :CISLO_DOKLADU order by PORADI + 0");
    return form;
}

// The print form of a payment order with its items (PRIKAZ.PTS); the window gives the
// total in words as report variable 25 and the currency as 18.
AuthorDefinitions::Row paymentOrderForm() {
    AuthorDefinitions::Row form;
    form.idDatabaze = QStringLiteral("PRIKAZ");
    form.nazev = QStringLiteral("Příkaz k úhradě");
    form.nazevPts = QStringLiteral("PRIKAZ");
    form.poradi = 0;
    form.sestava = QStringLiteral("F");
    form.detail = QStringLiteral("T");
    form.sql1 = QStringLiteral("select * from PRIKAZ where STRED = :STRED and CISLO = :CISLO");
    form.sql2 = QStringLiteral("select * from DPRIKAZ where STRED = :STRED and CISLO = :CISLO order by PORADI");
    return form;
}

// The prints of the single-entry journal and of the cash book, run by their own codes over
// the rows the window prepares (an empty SQL1: the caller's select).
QVector<AuthorDefinitions::Row> journalPrints(const QString& view) {
    struct Print {
        const char* code;
        const char* title;
        bool report;
    };
    static const Print journal[] = {
        {"JDENIK_F1", "Obraty typu pohybu", true},
        {"JDENIK_F2", "Obraty konta", true},
        {"JDENIK_F3", "Finanční uzávěrka", false},
        {"JDENIK_F4", "Sumace sloupců deníku", false},
        {"JDENIK_P", "Příjmový pokladní doklad", false},
        {"JDENIK_V", "Výdajový pokladní doklad", false},
    };
    static const Print konto[] = {{"JKONTO_F1", "Celkové obraty všech kont", true}};
    QVector<AuthorDefinitions::Row> rows;
    const auto add = [&](const Print& p) {
        AuthorDefinitions::Row r;
        r.idDatabaze = QString::fromLatin1(p.code);
        r.nazev = QString::fromUtf8(p.title);
        r.nazevPts = r.idDatabaze;
        r.poradi = 1;
        r.sestava = p.report ? QStringLiteral("T") : QStringLiteral("F");
        r.detail = QStringLiteral("F");
        rows << r;
    };
    // Views other than JDENIK, JKONTO and POKL get no rows here, so forCatalogue() can call this
    // for every code.
    if (view == QLatin1String("JDENIK"))
        for (const Print& p : journal) add(p);
    if (view == QLatin1String("JKONTO"))
        for (const Print& p : konto) add(p);
    // The cash book: the vouchers of the current document and the running balance of its desk.
    static const Print cash[] = {{"POKLADNA_P", "Příjmový pokladní doklad", false},
                                 {"POKLADNA_V", "Výdajový pokladní doklad", false},
                                 {"POKLADNA_F1", "Pokladní kniha - koncový stav", true}};
    if (view == QLatin1String("POKL")) {
        for (const Print& p : cash) add(p);
        // rows.back() is POKLADNA_F1, the last entry of cash, so only the balance print gets its
        // own select; the two vouchers keep an empty SQL1.
        rows.back().sql1 = QStringLiteral(
            "select * from POKLADNA where STRED = :STRED and ID_POKLADNA = :ID_POKLADNA order by "
            "DATUM, CISLO, AIC");
        // The same book among the cash book's own reports ("&Sestavy").
        AuthorDefinitions::Row book = rows.back();
        // The copy keeps POKLADNA_F1's form and select but is filed under the view code itself
        // with PORADI 2.
        book.idDatabaze = view;
        book.nazev = QStringLiteral("Pokladní kniha zvolené pokladny");
        book.poradi = 2;
        rows << book;
    }
    return rows;
}

// The prints of "Výběr z DENIKu pro tisk" over the user's work rows in DENIK_TISK (an empty
// SQL1: the caller's rows in print order); the grouped ones read the groups with their sums
// and each group's rows in print order.
QVector<AuthorDefinitions::Row> journalAccountPrints() {
    // Columns 1 to 6 are GROUP_SYMBOL, the two sums, ZUSTATEK, RADKU and PRVNI, so "order by 6"
    // lists the groups by their lowest AIC. coalesce keeps a missing side from voiding ZUSTATEK,
    // e.g. MD 100 and DAL null give 100.
    const QString groups = QStringLiteral(
        "select GROUP_SYMBOL, sum(CASTKA_MD) as CASTKA_MD, sum(CASTKA_DAL) as CASTKA_DAL, "
        "sum(coalesce(CASTKA_MD, 0) - coalesce(CASTKA_DAL, 0)) as ZUSTATEK, count(*) as RADKU, "
        "min(AIC) as PRVNI from DENIK_TISK where ID_UZIVATEL = :ID_UZIVATEL group by GROUP_SYMBOL "
        "order by 6");
    // Takes one group's symbol through :GROUP_SYMBOL and lists its rows in AIC order.
    const QString groupRows = QStringLiteral(
        "select * from DENIK_TISK where ID_UZIVATEL = :ID_UZIVATEL and GROUP_SYMBOL = "
        ":GROUP_SYMBOL order by AIC");
    struct Print {
        const char* code;
        const char* title;
        bool grouped, detail;
    };
    static const Print prints[] = {
        {"DENIK2T", "Deník - pohyby účtu", false, false},
        {"DENIK2TG", "Deník - pohyby účtu ve skupinách", true, true},
        {"DENIKS", "Saldokonto", true, false},
        {"DENIKSD", "Saldokonto s detailními pohyby", true, true},
    };
    QVector<AuthorDefinitions::Row> rows;
    for (const Print& p : prints) {
        AuthorDefinitions::Row r;
        r.idDatabaze = QString::fromLatin1(p.code);
        r.nazev = QString::fromUtf8(p.title);
        r.nazevPts = r.idDatabaze;
        r.poradi = 1;
        r.sestava = QStringLiteral("T");
        r.detail = p.detail ? QStringLiteral("T") : QStringLiteral("F");
        // DENIK2T keeps an empty SQL1 and so runs over the caller's rows; DENIKS gets the groups
        // but no SQL2.
        if (p.grouped) r.sql1 = groups;
        if (p.detail) r.sql2 = groupRows;
        rows << r;
    }
    return rows;
}

}  // namespace

QVector<AuthorDefinitions::Row> AuthorDefinitions::forCatalogue(
    const DataViewCatalogue& catalogue) {
    QStringList codes;
    // Several names may share one code and names without a code are skipped, so each code gets its
    // rows once.
    for (const QString& name : catalogue.names()) {
        const QString code = catalogue.Datapohled(name).kodPohledu();
        if (!code.isEmpty() && !codes.contains(code)) codes << code;
    }
    // Sorting fixes the rows' order, which numberAuthorIds() turns into AUTOR_ID numbers; codes
    // sharing their first three characters then stand together.
    codes.sort();
    QVector<Row> rows;
    for (const QString& code : codes) {
        Row list;
        list.idDatabaze = code;
        list.nazev = QStringLiteral("Tisk seznamu");
        list.nazevPts = QStringLiteral("SEZNAM");
        list.poradi = 1;
        list.sestava = QStringLiteral("T");
        list.detail = QStringLiteral("F");
        rows << list;
        // The record print is the list row with only its title, form and SESTAVA changed, so it
        // keeps the code, PORADI 1 and DETAIL F.
        Row one = list;
        one.nazev = QStringLiteral("Tisk záznamu");
        one.nazevPts = QStringLiteral("ZAZNAM");
        one.sestava = QStringLiteral("F");
        rows << one;
        // Per code the rows follow a fixed order: list, record, document form, journal or cash
        // prints, then the view's own extras. A row added earlier shifts every later AUTOR_ID of
        // that prefix.
        if (DataViewCatalogue::documentKinds().contains(code)) rows << documentForm(code);
        rows << journalPrints(code);
        if (code == QLatin1String("PRIKAZ")) rows << paymentOrderForm();
        if (code == QLatin1String("DENIK")) rows << journalAccountPrints();
        if (code == QLatin1String("DPH")) {
            // The VAT report's summary: the return's figures in the report variables 49-67
            // (set by the window) over the rows of the current row's period.
            Row summary = list;
            summary.nazev = QStringLiteral("Výkaz DPH - souhrn");
            summary.nazevPts = QStringLiteral("DPH_SOUHRN");
            summary.sql1 = QStringLiteral(
                "select * from VYKAZ_DPH where OBDOBI = :OBDOBI order by STRED, DOKLADOVA_RADA, "
                "TYP_DPH");
            summary.poradi = 2;
            rows << summary;
        }
        // FILTRY and SEST each print their own table with its SQL, at PORADI 2 after the list and
        // record prints.
        if (code == QLatin1String("FILTRY") || code == QLatin1String("SEST")) {
            Row own = list;
            const bool filters = code == QLatin1String("FILTRY");
            own.nazev = filters ? QStringLiteral("Filtry s jejich SQL")
                                : QStringLiteral("Sestavy s jejich SQL");
            own.nazevPts = filters ? QStringLiteral("FILTRY") : QStringLiteral("SESTAVY");
            own.sql1 = filters
                           ? QStringLiteral("select * from FILTRY order by ID_DATABAZE, PORADI")
                           : QStringLiteral("select * from SESTAVY order by ID_DATABAZE, PORADI");
            own.poradi = 2;
            rows << own;
        }
    }
    // The stocktaking's print ("Vytisknout sestavu"), run over the rows its window chose.
    Row inventory;
    // Added after every catalogue code; its prefix is "Inv", so it is numbered Inv001 unless the
    // rows just before it share that prefix.
    inventory.idDatabaze = QStringLiteral("Inventura");
    inventory.nazev = QStringLiteral("Inventura");
    inventory.nazevPts = QStringLiteral("INVENTURA");
    inventory.poradi = 1;
    inventory.sestava = QStringLiteral("T");
    inventory.detail = QStringLiteral("F");
    rows << inventory;
    // Numbering must come last, because it depends on the final order of all rows.
    numberAuthorIds(rows);
    return rows;
}

void AuthorDefinitions::numberAuthorIds(QVector<Row>& rows) {
    QString previous;
    int counter = 0;
    for (Row& r : rows) {
        const QString prefix = r.idDatabaze.left(3);
        // The counter continues only while the prefix equals the previous row's; any change
        // restarts it at 1, so the rows of one prefix must stand together to get distinct numbers.
        counter = prefix == previous ? counter + 1 : 1;
        previous = prefix;
        // The number is padded to three digits: DOKLADY's rows give DOK001, DOK002, and a
        // two-character code stays short, e.g. DL gives DL001. Counts above 999 get four digits.
        r.autorId = prefix + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
    }
}

QByteArray AuthorDefinitions::toCsv(const QVector<Row>& rows) {
    // The header line comes first so that read() can find the columns by name.
    QStringList lines{CsvOfView::formatLine(fields(), u';')};
    for (const Row& r : rows)
        lines << CsvOfView::formatLine(
            {r.idDatabaze, r.nazev, r.sql1, r.nazevPts, QString::number(r.poradi), r.sestava,
             r.detail, r.sql2, r.aktivni, r.autorska, r.autorId},
            u';');
    return CsvOfView::encodeLines(lines);
}

std::optional<QVector<AuthorDefinitions::Row>> AuthorDefinitions::readCsv(const QString& fileName,
                                                                          QString& error) {
    QVector<Row> rows;
    const bool read = AuthorCsv::read(
        fileName, fields(), error, [&rows](const AuthorCsv::Line& get, QString& why) {
            Row r;
            r.idDatabaze = get.value("ID_DATABAZE");
            r.nazev = get.value("NAZEV");
            r.sql1 = get.value("SQL1");
            r.nazevPts = get.value("NAZEV_PTS");
            // An empty PORADI counts as 0; a text that is not a number refuses the whole file,
            // with the message in `why`.
            const std::optional<double> poradi = get.number("PORADI", true, why);
            if (!poradi) return false;
            r.poradi = *poradi;
            r.sestava = get.value("SESTAVA");
            r.detail = get.value("DETAIL");
            r.sql2 = get.value("SQL2");
            r.aktivni = get.value("AKTIVNI");
            r.autorska = get.value("AUTORSKA");
            r.autorId = get.value("AUTOR_ID");
            rows << r;
            return true;
        });
    // The first refused row discards all rows read so far, so no partly read file is returned.
    if (!read) return std::nullopt;
    return rows;
}

bool AuthorDefinitions::import(const QString& fileName, db::Database& system,
                               DialogService& dialogs) {
    QString error;
    const std::optional<QVector<Row>> rows = readCsv(fileName, error);
    if (!rows) {
        dialogs.error(error);
        return false;
    }
    // The whole file is parsed before the database is touched, so a bad file leaves SESTAVY as it
    // was.
    const bool written = AuthorCsv::writeInOneUnit(
        system, dialogs,
        QStringLiteral("Import autorských definic se nezdařil, nic nebylo změněno:\n"),
        [&](db::Transaction& tx) {
            db::Query del(system, tx);
            // Only rows with AUTORSKA 'T' are removed; the file's rows are inserted with their own
            // AUTORSKA, so a row marked otherwise in the file survives a later import.
            del.setSql(QStringLiteral("delete from SESTAVY where AUTORSKA = 'T'"));
            del.execute();
            db::Query max(system, tx);
            // The highest AIC is taken after the delete, so new keys continue after the highest
            // kept row, e.g. kept AICs up to 40 give 41, 42 and on; an empty table starts at 1.
            max.setSql(QStringLiteral("select coalesce(max(AIC), 0) from SESTAVY"));
            max.execute();
            std::int64_t aic = max.next() ? max.value(0).toInt() : 0;
            max.close();
            db::Query ins(system, tx);
            ins.setSql(QStringLiteral(
                "insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, SQL1, NAZEV_PTS, PORADI, SESTAVA, "
                "DETAIL, SQL2, AKTIVNI, AUTORSKA, AUTOR_ID) values (:AIC, :ID_DATABAZE, :NAZEV, "
                ":SQL1, :NAZEV_PTS, :PORADI, :SESTAVA, :DETAIL, :SQL2, :AKTIVNI, :AUTORSKA, "
                ":AUTOR_ID)"));
            // Rows go in file order, so their AICs follow the CSV's order.
            for (const Row& r : *rows) {
                ins.setParams({{QStringLiteral("AIC"), ++aic},
                               {QStringLiteral("ID_DATABAZE"), r.idDatabaze},
                               {QStringLiteral("NAZEV"), r.nazev},
                               {QStringLiteral("SQL1"), r.sql1},
                               {QStringLiteral("NAZEV_PTS"), r.nazevPts},
                               {QStringLiteral("PORADI"), r.poradi},
                               {QStringLiteral("SESTAVA"), r.sestava},
                               {QStringLiteral("DETAIL"), r.detail},
                               {QStringLiteral("SQL2"), r.sql2},
                               {QStringLiteral("AKTIVNI"), r.aktivni},
                               {QStringLiteral("AUTORSKA"), r.autorska},
                               {QStringLiteral("AUTOR_ID"), r.autorId}});
                ins.execute();
            }
        });
    // The message is shown only after a commit; a failure was already reported by
    // writeInOneUnit().
    if (!written) return false;
    dialogs.information(QStringLiteral("Databáze byla naimportována..."));
    return true;
}

int AuthorDefinitions::numberDatabase(db::Database& system, db::Transaction& tx) {
    db::Query rows(system, tx);
    // Every row is read, author or not, sorted so that rows of one code stand together as
    // numberAuthorIds() needs.
    rows.setSql(QStringLiteral("select AIC, ID_DATABAZE from SESTAVY order by ID_DATABAZE, AIC"));
    rows.execute();
    QVector<int> aics;
    QVector<Row> numbered;
    while (rows.next()) {
        // aics and numbered are parallel: index i of one matches index i of the other, and each
        // Row carries only the code that numbering needs.
        aics << int(rows.value(0).toInt());
        Row r;
        // Trimmed so that trailing blanks do not enter the three-character prefix, e.g. 'DL '
        // gives DL001 and not a prefix with a blank.
        r.idDatabaze = rows.value(1).trimmed();
        numbered << r;
    }
    rows.close();
    numberAuthorIds(numbered);
    db::Query update(system, tx);
    update.setSql(QStringLiteral("update SESTAVY set AUTOR_ID = :ID, AUTORSKA = 'T', AKTIVNI = 'T' "
                                 "where AIC = :AIC"));
    for (int i = 0; i < aics.size(); ++i) {
        update.setParams({{QStringLiteral("ID"), numbered[i].autorId},
                          {QStringLiteral("AIC"), aics[i]}});
        update.execute();
    }
    return int(aics.size());
}

QVector<AuthorDefinitions::Row> AuthorDefinitions::readDatabase(db::Database& system,
                                                               db::Transaction& tx) {
    db::Query q(system, tx);
    q.setSql(QStringLiteral("select ID_DATABAZE, NAZEV, SQL1, NAZEV_PTS, PORADI, SESTAVA, DETAIL, "
                            "SQL2, AKTIVNI, AUTORSKA, AUTOR_ID from SESTAVY where AUTORSKA = 'T' "
                            "order by ID_DATABAZE, AUTOR_ID"));
    q.execute();
    QVector<Row> rows;
    while (q.next()) {
        Row r;
        r.idDatabaze = q.value(0).trimmed();
        r.nazev = q.value(1).trimmed();
        // SQL1 and SQL2 are kept as stored; the other text columns are trimmed.
        r.sql1 = q.value(2).toString();
        r.nazevPts = q.value(3).trimmed();
        // PORADI is read through its text with a comma taken as the decimal point, so '2,5' gives
        // 2.5; NULL or a text that does not parse gives 0.
        r.poradi = q.isNull(4) ? 0 : q.value(4).toString().replace(u',', u'.').toDouble();
        r.sestava = q.value(5).trimmed();
        r.detail = q.value(6).trimmed();
        r.sql2 = q.value(7).toString();
        r.aktivni = q.value(8).trimmed();
        r.autorska = q.value(9).trimmed();
        r.autorId = q.value(10).trimmed();
        rows << r;
    }
    return rows;
}
