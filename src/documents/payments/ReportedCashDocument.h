#pragma once

#include <QString>

// How the VAT control statement names a cash document it reported (KONTROLNI_HLASENI_DET.
// ID_DOKLADU_INTERNI): "P-" + centre + "-" + desk + "-" + series + "-" + number. The statement
// writes the name; what must know whether a cash document was reported looks for it there.
struct ReportedCashDocument {
    static QString id(const QString& stred, const QString& desk, const QString& series,
                      const QString& number);
    // SQL condition: the POKLADNA row of `alias` is among the rows of a control statement.
    static QString reportedSql(const QString& alias);
};
