/*
 * Maintenance routines for the single-entry journal JDENIK, all run on the firm database within
 * the shared transaction tx_. They renumber a year's rows, find the first row failing the code and
 * amount checks, compare what each payment symbol paid with its DOKLADY documents, mark transit
 * rows, copy document names into row texts, add missing entry types and apply bulk changes.
 * Routines that write run their work inside db::Savepoint::commitWhole under a named savepoint.
 * Checks return report lines for the caller to show; warnings go through the dialogs of the rules'
 * environment when Bez_hlaseni is off.
 */
#include "books_single/JournalFunctions.h"

#include "books_single/JournalRowRules.h"
#include "books_single/SingleEntryCodes.h"
#include "books_single/SingleEntryPayments.h"
#include "core/startup/StatusScope.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QMap>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Threshold for differences: it is added to the user's tolerance and decides whether each part is
// marked OK or CHYBA.
const Decimal kCent = Decimal::fromRaw(10'000);

// Amount text for the report lines, with the comma passed as the decimal separator.
QString general(Decimal d) { return d.toString(-1, u','); }

}  // namespace

// The order matches the one renumberLines numbers by, so once renumbered, rows read with this
// select come in CISLO order; :OD and :DO are left for the caller to bind.
QString JournalFunctions::yearSelect() {
    return QStringLiteral("Select * from jdenik where datum>=:OD and datum<=:DO order by "
                          "datum,prijem,CISLO_DOKLADU,AIC");
}

// Numbers the year's rows 1, 2, 3... in the journal's reading order and writes CISLO only where it
// differs, a null CISLO included. Rows numbered 1, 3, 4 become 1, 2, 3 and the call returns 2, the
// count of rows it changed.
qint64 JournalFunctions::renumberLines(int year) {
    tx_.ensureStarted();
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "merge into JDENIK j using (select AIC, row_number() over (order by DATUM, PRIJEM, "
        "CISLO_DOKLADU, AIC) as N from JDENIK where DATUM >= :OD and DATUM <= :DO) s on j.AIC = "
        "s.AIC when matched and j.CISLO is distinct from s.N then update set j.CISLO = s.N"));
    q.setParams({{QStringLiteral("OD"), QDate(year, 1, 1)}, {QStringLiteral("DO"), QDate(year, 12, 31)}});
    q.execute();
    return q.rowsAffected();
}

QString JournalFunctions::checkExplanation() {
    return QStringLiteral(
        "JDENIK - Kontrola správnosti zaúčtování řádku\n1. jestli existuje jkonto, jestli existuje "
        "jpohyb\n2. jestli je dph rozúčtováno v pořádku podle celkové částky jednoho řádku "
        "peněžního deníku\n3. jestli je konto rozúčtováno v pořádku..., tj. jestli částky bez DPH "
        "jsou v jednotlivých pohybech\n\nKontrola probíhá automaticky od 1. řádku do konce. Na "
        "nesprávně zaúčtovaných řádcích se zastaví a čeká na opravu.\nPoté je potřeba kontrolu "
        "znovu spustit!");
}

// Each AIC is reread, so a row deleted since the list was made is skipped. Both code lookups run
// so each missing code gets its own warning; the expense check runs only after the income check
// passes. Returns the first failing AIC, or nullopt when every row passes or the list is empty.
std::optional<qint64> JournalFunctions::firstFailingRow(JournalRowRules& rules,
                                                        const QList<qint64>& rows) {
    SingleEntryCodes codes(firm_, tx_);
    db::Dataset row(firm_, tx_);
    row.setSelectSql(QStringLiteral("select * from JDENIK where AIC = :AIC"));
    for (qint64 aic : rows) {
        row.close();
        row.setParam(QStringLiteral("AIC"), aic);
        row.open();
        if (row.eof()) continue;
        rules.clearMessages();
        bool ok = true;
        if (!codes.movementType(row.field(QStringLiteral("POHYB")).trimmed())) {
            ok = false;
            if (!rules.Bez_hlaseni && rules.env().dialogs)
                rules.env().dialogs->warning(QStringLiteral("TYP pohybu neexistuje..."));
        }
        if (!codes.entryType(row.field(QStringLiteral("KONTO")).trimmed())) {
            ok = false;
            if (!rules.Bez_hlaseni && rules.env().dialogs)
                rules.env().dialogs->warning(QStringLiteral("KONTO neexistuje..."));
        }
        if (rules.KontrolaPrijmu(row)) {
            if (!rules.KontrolaVydeje(row)) ok = false;
        } else {
            ok = false;
        }
        if (!ok) return aic;
    }
    return std::nullopt;
}

// Accepts a dot or a comma as decimal mark, so 0.5 and 0,5 read alike; whatever Decimal::parse
// gives for other text is returned unchanged.
std::optional<Decimal> JournalFunctions::parseTolerance(QString text) {
    text.replace(u'.', u',');
    return Decimal::parse(text.trimmed());
}

namespace {

// What a symbol's rows and archived payments paid, by part (journal incomes less expenses).
struct PaidParts {
    // z0, z5 and z22 come from the PZ/VZ columns and archived ZAKL; d5 and d22 from PDPH/VDPH and
    // archived DPH.
    Decimal z0, z5, z22, d5, d22;
    PaidParts& operator+=(const PaidParts& o) {
        z0 += o.z0;
        z5 += o.z5;
        z22 += o.z22;
        d5 += o.d5;
        d22 += o.d22;
        return *this;
    }
};

// The paid parts of every symbol of the journal by the centre of its rows ("" for rows
// without one), in one statement.
QMap<QString, QMap<QString, PaidParts>> paidBySymbolAndCentre(db::Database& firm,
                                                              db::Transaction& tx) {
    // Journal rows count incomes less expenses with nulls as zero; archived payments add in only
    // for symbols the journal holds. A null centre becomes an empty key. Keys are trimmed and
    // accumulated with +=, so rows whose keys differ only by padding are summed.
    db::Query paid(firm, tx);
    paid.setSql(QStringLiteral(
        "select SYMBOL, coalesce(STRED, ''), sum(Z0), sum(Z5), sum(Z22), sum(D5), sum(D22) from "
        "(select SYMBOL, STRED, coalesce(PZ0, 0) - coalesce(VZ0, 0) as Z0, coalesce(PZ5, 0) - "
        "coalesce(VZ5, 0) as Z5, coalesce(PZ22, 0) - coalesce(VZ22, 0) as Z22, coalesce(PDPH5, 0) "
        "- coalesce(VDPH5, 0) as D5, coalesce(PDPH22, 0) - coalesce(VDPH22, 0) as D22 from JDENIK "
        "where SYMBOL is not null union all select a.SYMBOL, a.STRED, coalesce(a.ZAKL0, 0), "
        "coalesce(a.ZAKL5, 0), coalesce(a.ZAKL22, 0), coalesce(a.DPH5, 0), coalesce(a.DPH22, 0) "
        "from ARCHIV_UHRAD a where exists (select 1 from JDENIK j where j.SYMBOL = a.SYMBOL)) "
        "group by 1, 2"));
    paid.execute();
    QMap<QString, QMap<QString, PaidParts>> out;
    while (paid.next())
        out[paid.value(0).trimmed()][paid.value(1).trimmed()] +=
            PaidParts{paid.value(2).toDecimal(), paid.value(3).toDecimal(), paid.value(4).toDecimal(),
                      paid.value(5).toDecimal(), paid.value(6).toDecimal()};
    return out;
}

// One DOKLADY row: its centre and its ZAKL5, ZAKL22, DPH5 and DPH22 amounts. Base 0 has no column
// and takes what the paid total leaves.
struct CheckedDocument {
    QString stred;
    Decimal z5, z22, d5, d22;
};

// The lines of a document whose payments do not match it; none when they do.
QStringList mismatchLines(const QString& name, const CheckedDocument& doc, const PaidParts& p,
                          Decimal tolerance) {
    // The paid total spread over the document: VAT first, then the bases; the rest is base 0.
    Decimal rest = p.z0 + p.z5 + p.z22 + p.d5 + p.d22;
    // Gives each part at most what is left of the paid total. Example: a document with d22 21 and
    // z22 100, paid 60 all as base 0. p22 takes 21, pz22 takes 39 and rest ends at 0, so expected
    // is 39 against paid bases of 60, and VAT 21 against 0. The difference is 21 + 21 = 42. A
    // negative total goes wholly to p22 when d22 is not below it.
    const auto take = [&rest](Decimal part) {
        const Decimal t = part < rest ? part : rest;
        rest -= t;
        return t;
    };
    const Decimal p22 = take(doc.d22), p5 = take(doc.d5), pz22 = take(doc.z22), pz5 = take(doc.z5);
    const Decimal expected = pz22 + pz5 + rest;
    const Decimal paidBases = p.z0 + p.z5 + p.z22;
    const Decimal difference = (expected - paidBases).abs() + (p5 - p.d5).abs() + (p22 - p.d22).abs();
    // The difference must stay strictly below tolerance plus kCent for the document to pass; a
    // passing document adds no lines.
    if (difference < tolerance + kCent) return {};
    // Each part line compares the spread value with what was paid and is marked by its own
    // difference against kCent. The block ends with a blank line that separates documents.
    const auto mark = [](bool ok) { return ok ? QStringLiteral("OK    ") : QStringLiteral("CHYBA "); };
    return {QStringLiteral("Nesprávně zaúčtovaný doklad ") + name,
            QStringLiteral("      TYP    : DOKLAD -> DENÍK"),
            mark((expected - paidBases).abs() <= kCent) + QStringLiteral("Zákl0+Zakl5+Zakl22+zaokr  : ") +
                general(expected) + QStringLiteral(" -> ") + general(paidBases),
            mark((p5 - p.d5).abs() < kCent) + QStringLiteral("DPH5   : ") + general(p5) +
                QStringLiteral(" -> ") + general(p.d5),
            mark((p22 - p.d22).abs() < kCent) + QStringLiteral("DPH19  : ") + general(p22) +
                QStringLiteral(" -> ") + general(p.d22),
            QStringLiteral("Diference    : ") + difference.toString(2, u','),
            QString()};
}

}  // namespace

// For each symbol in the paid map, the kind and number it splits into select its DOKLADY rows, one
// per centre; a symbol without any gets a not-found line. Each document is checked through
// mismatchLines, then each centre that paid but has no document is reported. The closing timestamp
// comes from now, so the caller fixes it.
QStringList JournalFunctions::documentCheck(Decimal tolerance, const QDateTime& now) {
    const QString dashes = QStringLiteral("------------------------------------------------------");
    QStringList lines{dashes, QStringLiteral("JDENIK - Kontrola návaznosti zaúčtovaných částek"),
                      QStringLiteral("Zákl.DPH/DPH v ARCHIVu + JDENIK-u x Doklady"), QString()};
    // The check's texts leave the status line when it ends.
    const StatusScope status(QStringLiteral("Kontrola správnosti zaúčtování dokladu - START"));
    // Each document of a symbol counts what was paid within its own centre and by rows
    // without a centre; documents of the same kind and number in other centres are others'.
    const QMap<QString, QMap<QString, PaidParts>> paid = paidBySymbolAndCentre(firm_, tx_);
    db::Query doc(firm_, tx_);
    doc.setSql(QStringLiteral("select STRED, ZAKL5, ZAKL22, DPH5, DPH22 from DOKLADY where "
                              "DOKLAD_TYP = :KIND and CISLO_DOKLADU = :NUMBER order by STRED"));
    for (auto it = paid.cbegin(); it != paid.cend(); ++it) {
        const QString kind = SingleEntryPayments::kindOf(it.key());
        const QString number = SingleEntryPayments::numberOf(it.key());
        const QString name = kind + u'-' + number;
        // Paid amounts of PFA and DVF symbols are compared with their sign turned over.
        const Decimal sign = (kind == QLatin1String("PFA") || kind == QLatin1String("DVF"))
                                 ? Decimal(-1)
                                 : Decimal(1);
        // The one query is rebound for each symbol and closed after reading, so the next execute
        // starts fresh.
        doc.setParams({{QStringLiteral("KIND"), kind}, {QStringLiteral("NUMBER"), number}});
        doc.execute();
        QList<CheckedDocument> documents;
        while (doc.next())
            documents.append({doc.value(0).trimmed(), doc.value(1).toDecimal(), doc.value(2).toDecimal(),
                              doc.value(3).toDecimal(), doc.value(4).toDecimal()});
        doc.close();
        if (documents.isEmpty()) {
            lines << QStringLiteral("Tento doklad nebyl v DOKLADY nalezen ") + name << QString();
            continue;
        }
        const QMap<QString, PaidParts>& byCentre = it.value();
        for (const CheckedDocument& d : documents) {
            status.show(QStringLiteral("Prověřuju zaúčtování dokladu ") + name);
            PaidParts p = byCentre.value(d.stred);
            // For a document without a centre both lookups hit the same bucket, so it is added
            // only once; centreless rows therefore count toward every centred document of the
            // number.
            if (!d.stred.isEmpty()) p += byCentre.value(QString());
            p = {p.z0 * sign, p.z5 * sign, p.z22 * sign, p.d5 * sign, p.d22 * sign};
            // Where several centres keep the number, the line says which one is wrong.
            lines << mismatchLines(documents.size() > 1 ? name + QStringLiteral(" (středisko ") +
                                                              d.stred + u')'
                                                        : name,
                                   d, p, tolerance);
        }
        // Rows of a centre that has no such document pay nothing that exists.
        for (auto c = byCentre.cbegin(); c != byCentre.cend(); ++c) {
            const bool documented = std::any_of(documents.cbegin(), documents.cend(),
                                                [&](const CheckedDocument& d) { return d.stred == c.key(); });
            // The empty key is skipped here, because its rows were already added to each centred
            // document above.
            if (!c.key().isEmpty() && !documented)
                lines << QStringLiteral("Tento doklad nebyl v DOKLADY nalezen ") + name +
                             QStringLiteral(" (středisko ") + c.key() + u')'
                      << QString();
        }
    }
    lines << QStringLiteral("Kontrola dokladů je ukončena.")
          << QStringLiteral("Datum a čas : ") + now.toString(QStringLiteral("d.M.yyyy H:mm:ss"))
          << dashes << QString();
    return lines;
}

// Marks with PP = 'T' every journal row, of any year, whose entry type has PP = 'T'. Then, for the
// year's marked rows only, it copies VYDEJ into PP_PRIJEM and PRIJEM into PP_VYDEJ. The marking
// must run first because the swap selects by it; rows are never unmarked here.
void JournalFunctions::transitCheck(int year) {
    db::Savepoint::commitWhole(firm_, tx_, QStringLiteral("JDENIK_TRANSIT"), [&] {
        db::Query mark(firm_, tx_);
        mark.setSql(QStringLiteral("update JDENIK set PP = 'T' where KONTO in (select ID from "
                                   "JKONTO where PP = 'T')"));
        mark.execute();
        db::Query cross(firm_, tx_);
        cross.setSql(QStringLiteral("update JDENIK set PP_PRIJEM = VYDEJ, PP_VYDEJ = PRIJEM where "
                                    "DATUM >= :OD and DATUM <= :DO and PP = 'T'"));
        cross.setParams({{QStringLiteral("OD"), QDate(year, 1, 1)},
                         {QStringLiteral("DO"), QDate(year, 12, 31)}});
        cross.execute();
        return true;
    });
}

QStringList JournalFunctions::textsFromDocuments(const QList<qint64>& rows) {
    QStringList lines;
    db::Savepoint::commitWhole(firm_, tx_, QStringLiteral("JDENIK_TEXTS"), [&] {
        lines = textsFromDocumentsWork(rows);
        return true;
    });
    return lines;
}

// Considers only rows of movement P that have a symbol. A row with a centre takes the document of
// that centre; a row without one takes the first document in centre order. POPIS gets the
// document's NAZEV even when the templates differ, and a mismatch only adds a report line. Rows or
// documents not found are skipped without a line.
QStringList JournalFunctions::textsFromDocumentsWork(const QList<qint64>& rows) {
    QStringList lines;
    db::Query row(firm_, tx_);
    row.setSql(QStringLiteral("select DATUM, SYMBOL, KONTO, coalesce(STRED, '') from JDENIK where "
                              "AIC = :AIC and POHYB = 'P' and SYMBOL <> ''"));
    // The document of the row's centre; a row without a centre takes the first one found.
    const QString docSelect = QStringLiteral("select first 1 NAZEV, UCTO_PREDKONTACE from DOKLADY "
                                             "where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :NUMBER");
    db::Query inCentre(firm_, tx_), anyCentre(firm_, tx_);
    inCentre.setSql(docSelect + QStringLiteral(" and STRED = :STRED"));
    anyCentre.setSql(docSelect + QStringLiteral(" order by STRED"));
    db::Query update(firm_, tx_);
    update.setSql(QStringLiteral("update JDENIK set POPIS = :POPIS where AIC = :AIC"));
    for (qint64 aic : rows) {
        row.setParam(QStringLiteral("AIC"), aic);
        row.execute();
        // The row query is closed on both paths before the next AIC rebinds it.
        if (!row.next()) {
            row.close();
            continue;
        }
        const db::Value datum = row.value(0);
        const QString symbol = row.value(1).trimmed(), konto = row.value(2).trimmed(),
                      stred = row.value(3).trimmed();
        row.close();
        db::Query& doc = stred.isEmpty() ? anyCentre : inCentre;
        doc.setParams({{QStringLiteral("KIND"), SingleEntryPayments::kindOf(symbol)},
                       {QStringLiteral("NUMBER"), SingleEntryPayments::numberOf(symbol)}});
        if (!stred.isEmpty()) doc.setParam(QStringLiteral("STRED"), stred);
        doc.execute();
        if (!doc.next()) {
            doc.close();
            continue;
        }
        const db::Value nazev = doc.value(0);
        const QString template_ = doc.value(1).trimmed();
        doc.close();
        update.setParams({{QStringLiteral("POPIS"), nazev}, {QStringLiteral("AIC"), aic}});
        update.execute();
        if (template_ != konto)
            lines << QStringLiteral("nesouhlasí předkontace ") + datum.toString() + u' ' + symbol +
                         QStringLiteral("  u dokladu: ") + template_ + QStringLiteral("  v jdenik ") +
                         konto;
    }
    return lines;
}

QStringList JournalFunctions::entryTypesFromJournal(const QList<qint64>& rows) {
    QStringList added;
    db::Savepoint::commitWhole(firm_, tx_, QStringLiteral("JKONTO_FROM_JDENIK"), [&] {
        added = entryTypesFromJournalWork(rows);
        return true;
    });
    return added;
}

// Collects the distinct KONTO values of the rows, with nulls as empty, and sorts them. It inserts
// into JKONTO, with just the ID, only those SingleEntryCodes does not know, and returns the
// inserted IDs in that sorted order.
QStringList JournalFunctions::entryTypesFromJournalWork(const QList<qint64>& rows) {
    QStringList konta;
    {
        db::Query q(firm_, tx_);
        q.setSql(QStringLiteral("select coalesce(KONTO, '') from JDENIK where AIC = :AIC"));
        for (qint64 aic : rows) {
            q.setParam(QStringLiteral("AIC"), aic);
            q.execute();
            if (q.next()) {
                const QString k = q.value(0).trimmed();
                if (!konta.contains(k)) konta << k;
            }
            q.close();
        }
    }
    konta.sort();
    QStringList added;
    SingleEntryCodes codes(firm_, tx_);
    db::Query insert(firm_, tx_);
    insert.setSql(QStringLiteral("insert into JKONTO (ID) values (:ID)"));
    for (const QString& k : konta) {
        if (codes.entryType(k)) continue;
        insert.setParam(QStringLiteral("ID"), k);
        insert.execute();
        added << k;
    }
    return added;
}

// Records how many messages there were, then runs checkRow with Bez_hlaseni forced true so it
// shows nothing itself; the rollback restores the caller's value when the block ends. Only the
// messages the check added are joined into one warning that names the row's date, document number
// and symbol. The warning shows only when the restored Bez_hlaseni is false and dialogs are set.
bool JournalFunctions::passesItsCheck(JournalRowRules& rules, const db::Dataset& row) {
    // The check's own messages are gathered into one that names the row.
    const qsizetype known = rules.messages().size();
    bool ok = false;
    {
        const QScopedValueRollback<bool> quiet(rules.Bez_hlaseni, true);
        ok = rules.checkRow(row);
    }
    if (ok) return true;
    const QStringList reasons = rules.messages().mid(known);
    const QString message =
        QStringLiteral("Hromadnou změnu nelze provést, nic nebylo změněno.\nŘádek ze dne %1, doklad "
                       "%2, symbol %3 by po změně nebyl správně zaúčtován:\n\n")
            .arg(row.field(QStringLiteral("DATUM")).toDate().toString(QStringLiteral("d.M.yyyy")),
                 row.field(QStringLiteral("CISLO_DOKLADU")).trimmed(),
                 row.field(QStringLiteral("SYMBOL")).trimmed()) +
        reasons.join(QStringLiteral("\n\n"));
    if (!rules.Bez_hlaseni && rules.env().dialogs) rules.env().dialogs->warning(message);
    return false;
}

// Applies the set fields of c to each row that still exists and posts it. The first row whose
// derived values or check fail makes the work return false, which ends the loop. A changed
// document number then refreshes the payment sources of the posted rows that have a symbol.
bool JournalFunctions::bulkChange(JournalRowRules& rules, const QList<qint64>& rows,
                                  const BulkChange& c) {
    if (!c.any()) return true;
    // An unknown code is refused before anything is written.
    if (!rules.knownCodes(c.pohyb, c.konto)) return false;
    return db::Savepoint::commitWhole(firm_, tx_, QStringLiteral("JDENIK_BULK"), [&] {
        QList<std::pair<QString, QString>> sources;
        for (qint64 aic : rows) {
            const auto row = JournalRowRules::editRow(firm_, tx_, aic);
            if (!row) continue;
            // A code changes only where the row had another one.
            const auto changes = [&](const char* column, const std::optional<QString>& value) {
                return value && row->field(QLatin1String(column)).trimmed() != *value;
            };
            // Both change flags are taken before any set, because after set the field equals the
            // new value and would never count as changed.
            const bool pohybChanged = changes("POHYB", c.pohyb);
            const bool kontoChanged = changes("KONTO", c.konto);
            const auto set = [&](const char* column, const std::optional<QString>& value) {
                if (value) row->setField(QLatin1String(column), *value);
            };
            set("POHYB", c.pohyb);
            set("KONTO", c.konto);
            set("POPIS", c.popis);
            set("CISLO_DOKLADU", c.cisloDokladu);
            if (c.dd) row->setField(QStringLiteral("DD"), *c.dd ? QStringLiteral("T") : QStringLiteral("F"));
            // A changed code brings what it determines with it, as the row's own save does;
            // the split of a row whose codes stay is the user's and stays.
            if ((pohybChanged || kontoChanged) && !rules.deriveFromCodes(*row, kontoChanged))
                return false;
            // A new entry type splits the row anew: nothing is written that the row's own
            // save would refuse. Texts, numbers, the flag and the channel columns are not what
            // the check guards, so an old row failing it takes them.
            if (kontoChanged && !passesItsCheck(rules, *row)) return false;
            row->post();
            const QString symbol = row->field(QStringLiteral("SYMBOL")).trimmed();
            if (!symbol.isEmpty())
                sources.append({row->field(QStringLiteral("STRED")).trimmed(), symbol});
        }
        // A row's number decides whether a bank line still counts beside it ("B-" + ID).
        if (c.cisloDokladu && !sources.isEmpty())
            DocumentPaymentState(firm_, tx_, DocumentPaymentState::Books::SingleEntry)
                .updateSources(sources);
        return true;
    });
}
