/*
 * Declares the income-statement variant of StatementBuilder as a set of constants and hooks the
 * builder calls. The constants are table, template, workbook and formula names, and no account
 * counts as a correction.
 */
#pragma once

#include "books_double/StatementBuilder.h"

// The income statement ("Výsledovka"): VYSLEDOVKA from matrice_ucto/vysledovka_plna.csv; an
// account adds OBRAT_MD - OBRAT_DAL (turned for revenues, TYP 'V') to its row.
class TObj_vysledovka : public StatementBuilder {
public:
    using StatementBuilder::StatementBuilder;

protected:
    QString table() const override { return QStringLiteral("VYSLEDOVKA"); }
    QString templateFile() const override { return QStringLiteral("vysledovka_plna.csv"); }
    QString workbookName() const override { return QStringLiteral("vysledovka"); }
    QString formulaName() const override { return QStringLiteral("VYSLEDOVKY"); }
    QString writeName() const override { return QStringLiteral("VYSLEDOVKA"); }
    QString rowColumn() const override;
    Decimal value(const QString& typ, Decimal obratMd, Decimal obratDal, Decimal balance) const override;
    // No income-statement account is a correction, so every amount goes to the gross (brutto)
    // amount.
    bool isCorrection(const QString&) const override { return false; }
    void round(Line& line) const override;
    QStringList headers() const override;
    QString insertSql() const override;
    void writeRow(TXLS_rq& xls, const db::Query& q) const override;
    // Columns count from 1 as in writeRow (4 = Běžné obd, 5 = Minulé obd), so 7 is the "výpočet"
    // heading.
    int formulaColumn() const override { return 7; }
};
