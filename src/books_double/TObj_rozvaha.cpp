/*
 * Supplies StatementBuilder with the balance sheet's own parts: the row column of each form type,
 * the account sign, the rounding, the ROZVAHA insert and the workbook columns. It also checks that
 * total assets equal total liabilities once the rows are stored. The builder calls these methods
 * while it fills, stores and reads back the rows.
 */
#include "books_double/TObj_rozvaha.h"

#include <optional>

#include "books_double/LedgerRules.h"
#include "core/workbooks/TXLS_rq.h"
#include "platform/db/Query.h"

QString TObj_rozvaha::rowColumn() const {
    // "ZK" and "MI" have their own row columns; any other form type uses the one for "PL".
    if (formType() == QLatin1String("ZK")) return QStringLiteral("ROZ_ZK_RAD");
    if (formType() == QLatin1String("MI")) return QStringLiteral("ROZ_MI_RAD");
    return QStringLiteral("ROZ_PL_RAD");
}

Decimal TObj_rozvaha::value(const QString& typ, Decimal, Decimal, Decimal balance) const {
    // Accounts of type "P" are turned around so that a DAL balance shows as a positive liability;
    // every other type keeps the MD-positive balance.
    return typ == QLatin1String("P") ? -balance : balance;
}

void TObj_rozvaha::round(Line& line) const {
    // The rounded columns still add up: the correction is what the rounded net leaves.
    const Decimal brutto = thousands(line.brutto);
    // Rounding each column separately could break the sum. Brutto 1,400 and korekce 1,400 would
    // each round to 1, but the net 2,800 rounds to 3, so korekce becomes 2.
    const Decimal netto = thousands(line.brutto + line.korekce);
    line.brutto = brutto;
    line.korekce = netto - brutto;
}

QStringList TObj_rozvaha::headers() const {
    return {QStringLiteral("Označení"),           QStringLiteral("Text"),
            QStringLiteral("číslo řádku"),        QStringLiteral("Běžné obd\nbrutto"),
            QStringLiteral("Běžné obd\nkorekce"), QStringLiteral("Běžné obd\nnetto"),
            QStringLiteral("Minulé obd \nbrutto"), QString(),
            QStringLiteral("výpočet")};
}

QString TObj_rozvaha::insertSql() const {
    return QStringLiteral(
        "insert into ROZVAHA (TYP, OZNACENI, TEXT, RADEK, VYPOCET, BEZNE_BRUTTO, BEZNE_KOREKCE, "
        "BEZNE_NETTO, PROTOKOL) values (:TYP, :OZNACENI, :TEXT, :RADEK, :VYPOCET, :BRUTTO, "
        ":KOREKCE, :NETTO, :PROTOKOL)");
}

void TObj_rozvaha::writeRow(TXLS_rq& xls, const db::Query& q) const {
    xls.SetNumber(4, q.value(QStringLiteral("BEZNE_BRUTTO")).toDecimal());
    xls.SetNumber(5, q.value(QStringLiteral("BEZNE_KOREKCE")).toDecimal());
    xls.SetNumber(6, q.value(QStringLiteral("BEZNE_NETTO")).toDecimal());
    // The insert does not set MINULE_NETTO, so that column is written only when the stored row
    // holds a value.
    if (!q.isNull(q.fieldIndex(QStringLiteral("MINULE_NETTO"))))
        xls.SetNumber(7, q.value(QStringLiteral("MINULE_NETTO")).toDecimal());
}

QString TObj_rozvaha::totalsFault(const QList<Line>& lines, Decimal openResult) const {
    const auto total = [&](const QString& text) -> std::optional<Decimal> {
        for (const Line& l : lines)
            if (l.row.text.trimmed().compare(text, Qt::CaseInsensitive) == 0)
                return l.brutto + l.korekce;
        return std::nullopt;
    };
    const auto assets = total(QStringLiteral("AKTIVA CELKEM"));
    const auto liabilities = total(QStringLiteral("PASIVA CELKEM"));
    if (!assets || !liabilities || *assets == *liabilities) return {};
    const Decimal difference = *assets - *liabilities;
    const QString head =
        QStringLiteral("Rozvaha nesouhlasí: AKTIVA CELKEM %1, PASIVA CELKEM %2, rozdíl %3.\n")
            .arg(LedgerRules::amountText(*assets), LedgerRules::amountText(*liabilities),
                 LedgerRules::amountText(difference));
    // A profit of 50 not yet moved to 710.0000 leaves assets 50 above liabilities with openResult
    // 50, so this message names the closing as the cause. A zero openResult never takes this
    // branch.
    if (openResult != Decimal() && difference == openResult)
        return head + QStringLiteral(
                          "Rozdíl je výsledek hospodaření běžného období, který se do pasiv "
                          "dostane až Finanční uzávěrkou (na účet 710.0000). Proveďte Finanční "
                          "uzávěrku a rozvahu vytvořte znovu.");
    return head + QStringLiteral(
                      "Některé rozvahové účty osnovy nemají řádek rozvahy nebo jsou na nesprávném "
                      "řádku (účty řádků ukazuje protokol v sešitu rozvahy), případně chybí "
                      "Finanční uzávěrka.");
}
