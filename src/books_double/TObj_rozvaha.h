#pragma once

#include "books_double/StatementBuilder.h"

// The balance sheet ("Rozvaha"): ROZVAHA from matrice_ucto/rozvaha_plna.csv; an account adds
// its balance (turned for liabilities, TYP 'P') to its row's gross amount, or to the
// correction when it is a correction account (KOREKCE 'T'); net = gross + correction.
class TObj_rozvaha : public StatementBuilder {
public:
    using StatementBuilder::StatementBuilder;

protected:
    QString table() const override { return QStringLiteral("ROZVAHA"); }
    QString templateFile() const override { return QStringLiteral("rozvaha_plna.csv"); }
    QString workbookName() const override { return QStringLiteral("rozvaha"); }
    QString formulaName() const override { return QStringLiteral("ROZVAHA"); }
    QString writeName() const override { return QStringLiteral("ROZVAHY"); }
    QString rowColumn() const override;
    Decimal value(const QString& typ, Decimal obratMd, Decimal obratDal, Decimal balance) const override;
    bool isCorrection(const QString& korekce) const override { return korekce == QLatin1String("T"); }
    void round(Line& line) const override;
    QStringList headers() const override;
    QString insertSql() const override;
    void writeRow(TXLS_rq& xls, const db::Query& q) const override;
    int formulaColumn() const override { return 9; }
    // AKTIVA CELKEM and PASIVA CELKEM (net) that differ: by how much, and why.
    QString totalsFault(const QList<Line>& lines, Decimal openResult) const override;
};
