#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/decimal/Decimal.h"

// One row of a statement's template (matrice_ucto/*.csv).
struct StatementRow {
    QString oznaceni;  // part1 + " " + part2 + " " + part3, an empty part three blanks
    QString text;
    int radek = 0;
    QString vypocet;  // empty for a row filled from accounts
};

// The row templates of the income statement and the balance sheet, and their formulas.
//
// A line is split at ";" with '"' as the quote character (a ";" inside quotes does not split,
// a quoted field loses its quotes): mark parts 1-3, text, row number, formula, and optional
// terms to subtract (the formula becomes "<6>;-;<7>"). A formula is terms separated by ";"
// ending at the first empty term: a row number, a range "a..b" (the rows numbered a to b),
// or "-" after which the terms are subtracted.
//
// The formulas are evaluated in the order of their dependencies, so a row that uses other
// formula rows gets their final values whatever the depth; rows whose formulas refer to each
// other in a circle are reported and get 0.
class StatementTemplate {
public:
    static QStringList splitLine(const QString& line);
    // The row of a line; nothing for an empty line or one without a row number.
    static std::optional<StatementRow> parseLine(const QString& line);
    static QList<StatementRow> parse(const QStringList& lines);

    struct Term {
        int from = 0, to = 0;  // one row: from == to
        bool minus = false;
        QString bad;  // a term that is no number
    };
    static QList<Term> terms(const QString& formula);

    // The value of every formula row computed from the values of the others (rows without a
    // formula keep theirs). `problem` receives the messages: "row" for an undefined term
    // (its text), "cycle" for the rows of a circle (their numbers).
    using Values = QMap<int, Decimal>;
    static void evaluate(const QList<StatementRow>& rows, Values& values,
                         const std::function<void(const QString& kind, const QString& what)>& problem);
};
