/*
 * Builds the control statement's name for a cash document in C++, and the matching existence test
 * in SQL, both from the trimmed centre, desk, series and number.
 */
#include "documents/payments/ReportedCashDocument.h"

QString ReportedCashDocument::id(const QString& stred, const QString& desk, const QString& series,
                                 const QString& number) {
    return QStringLiteral("P-") + stred.trimmed() + u'-' + desk.trimmed() + u'-' +
           series.trimmed() + u'-' + number.trimmed();
}

QString ReportedCashDocument::reportedSql(const QString& alias) {
    const auto part = [&](const char* column) {
        // Null columns become empty text, as trimmed empty arguments do in id().
        return QStringLiteral("coalesce(trim(%1.%2), '')").arg(alias, QLatin1String(column));
    };
    return QStringLiteral(
               "exists (select 1 from KONTROLNI_HLASENI_DET kh where kh.ID_DOKLADU_INTERNI = "
               "'P-' || %1 || '-' || %2 || '-' || %3 || '-' || %4)")
        .arg(part("STRED"), part("ID_POKLADNA"), part("RADA"), part("CISLO_DOKLADU"));
}
