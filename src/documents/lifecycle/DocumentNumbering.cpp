/*
 * Derives document numbers and shifts line positions, all through bound queries in the caller's
 * transaction. DalsiCisloDokladu reads the highest number of a kind, cost centre and year, and
 * nextOf adds one to it. VolneCisloDokladu then steps past every number that exists finds for the
 * kind and cost centre in any year. PosunPoradiRadku first reads the affected positions, then
 * moves them one at a time.
 */
#include "documents/lifecycle/DocumentNumbering.h"

#include "core/text/Strings.h"
#include "platform/db/Query.h"

QString DocumentNumbering::nextOf(const QString& number) {
    // The width is that of the given text but never below five. For example "00042" gives 43
    // padded to "00043", and "123" gives 124 padded to five, "00124".
    const int width = std::max(5, int(number.size()));
    return PadLeftChar(QString::number(TextToIntDef(number, 0) + 1), width, u'0');
}

QString DocumentNumbering::DalsiCisloDokladu(db::Database& firm, db::Transaction& tx,
                                             const QString& kind, const QString& stred, int year) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral(
        "select first 1 CISLO_DOKLADU from DOKLADY where DOKLAD_TYP = :KIND and STRED = :STRED "
        "and ROK = :ROK order by CISLO_DOKLADU desc"));
    q.setParams({{QStringLiteral("KIND"), kind}, {QStringLiteral("STRED"), stred},
                 {QStringLiteral("ROK"), year}});
    q.execute();
    // An empty series reads as "0", so nextOf returns "00001". Trimming keeps padding out of the
    // width.
    const QString last = q.next() ? q.value(0).trimmed() : QStringLiteral("0");
    q.close();
    return nextOf(last);
}

// There is no year in the filter, so a document of any year with this number counts as existing.
bool DocumentNumbering::exists(db::Database& firm, db::Transaction& tx, const QString& kind,
                               const QString& stred, const QString& number) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select 1 from DOKLADY where DOKLAD_TYP = :KIND and STRED = :STRED "
                            "and CISLO_DOKLADU = :CISLO"));
    q.setParams({{QStringLiteral("KIND"), kind}, {QStringLiteral("STRED"), stred},
                 {QStringLiteral("CISLO"), number}});
    q.execute();
    const bool found = q.next();
    q.close();
    return found;
}

QString DocumentNumbering::VolneCisloDokladu(db::Database& firm, db::Transaction& tx,
                                             const QString& kind, const QString& stred, int year) {
    QString number = DalsiCisloDokladu(firm, tx, kind, stred, year);
    while (exists(firm, tx, kind, stred, number)) number = nextOf(number);
    return number;
}

void DocumentNumbering::PosunPoradiRadku(db::Database& firm, db::Transaction& tx,
                                         const QString& kind, const QString& number,
                                         const QString& stred, int poradi) {
    db::Query lines(firm, tx);
    lines.setSql(QStringLiteral(
        "select PORADI from POHYB where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO and "
        "STRED = :STRED and PORADI >= :PORADI order by PORADI desc"));
    lines.setParams({{QStringLiteral("KIND"), kind}, {QStringLiteral("CISLO"), number},
                     {QStringLiteral("STRED"), stred}, {QStringLiteral("PORADI"), poradi}});
    lines.execute();
    // All positions are read before any update, so the update never changes rows the select is
    // still returning.
    QList<std::int64_t> positions;
    while (lines.next()) positions << lines.value(0).toInt();
    db::Query move(firm, tx);
    move.setSql(QStringLiteral(
        "update POHYB set PORADI = PORADI + 1, AKTUALIZUJ = 'T' where DOKLAD_TYP = :KIND and "
        "CISLO_DOKLADU = :CISLO and STRED = :STRED and PORADI = :PORADI"));
    // Highest first: the line at p moves to p+1 only after the old p+1 has moved on, so no two
    // lines share a position even for a moment. Each moved line is also set to AKTUALIZUJ 'T'.
    for (std::int64_t p : positions) {
        move.setParams({{QStringLiteral("KIND"), kind}, {QStringLiteral("CISLO"), number},
                        {QStringLiteral("STRED"), stred}, {QStringLiteral("PORADI"), p}});
        move.execute();
    }
}
