/*
 * Supplies the income-statement hooks that StatementBuilder calls. It picks the row-number column
 * by form type and turns an account's turnover into a row amount. It also rounds the gross to
 * thousands, names the sheet's columns, and stores and writes each VYSLEDOVKA row's current and
 * previous period.
 */
#include "books_double/TObj_vysledovka.h"

#include "core/workbooks/TXLS_rq.h"
#include "platform/db/Query.h"

QString TObj_vysledovka::rowColumn() const {
    // Any other form type, including an unknown one, falls through to VYS_PL_RAD.
    if (formType() == QLatin1String("ZK")) return QStringLiteral("VYS_ZK_RAD");
    if (formType() == QLatin1String("UCPL")) return QStringLiteral("VYSUCE_PL_RAD");
    if (formType() == QLatin1String("UCZK")) return QStringLiteral("VYSUCE_ZK_RAD");
    return QStringLiteral("VYS_PL_RAD");
}

// The balance is ignored and only turnover counts: MD 100 and DAL 250 give -150, and for a revenue
// row (TYP "V") they give 150.
Decimal TObj_vysledovka::value(const QString& typ, Decimal obratMd, Decimal obratDal, Decimal) const {
    const Decimal v = obratMd - obratDal;
    return typ == QLatin1String("V") ? -v : v;
}

void TObj_vysledovka::round(Line& line) const { line.brutto = thousands(line.brutto); }

QStringList TObj_vysledovka::headers() const {
    return {QStringLiteral("Označení"), QStringLiteral("Text"), QStringLiteral("číslo řádku"),
            QStringLiteral("Běžné obd"), QStringLiteral("Minulé obd"), QString(),
            QStringLiteral("výpočet")};
}

QString TObj_vysledovka::insertSql() const {
    // The gross amount is bound as :BRUTTO but stored in BEZNE_OBDOBI; MINULE_OBDOBI is not part
    // of the insert.
    return QStringLiteral(
        "insert into VYSLEDOVKA (TYP, OZNACENI, TEXT, RADEK, VYPOCET, BEZNE_OBDOBI, PROTOKOL) "
        "values (:TYP, :OZNACENI, :TEXT, :RADEK, :VYPOCET, :BRUTTO, :PROTOKOL)");
}

void TObj_vysledovka::writeRow(TXLS_rq& xls, const db::Query& q) const {
    xls.SetNumber(4, q.value(QStringLiteral("BEZNE_OBDOBI")).toDecimal());
    // Column 4 is always set, but column 5 is set only when MINULE_OBDOBI is not null.
    if (!q.isNull(q.fieldIndex(QStringLiteral("MINULE_OBDOBI"))))
        xls.SetNumber(5, q.value(QStringLiteral("MINULE_OBDOBI")).toDecimal());
}
