/*
 * Converts work durations between "h:mm" text and minutes, prices them against an hourly rate, and
 * looks up jobs and rates in the caller's transaction, jobs limited to the cost centre given at
 * construction.
 */
#include "vehicle/WorkReports.h"

#include "platform/db/Query.h"

WorkReports::WorkReports(db::Database& database, db::Transaction& tx, QString centre)
    : db_(database), tx_(tx), centre_(std::move(centre)) {}

QString WorkReports::closedJobMessage() {
    return QStringLiteral("Zakázka uzavřena - na tuto zakázku nelze vykazovat další práce.");
}

std::optional<int> WorkReports::minutesOf(const QString& text) {
    // Only the first colon splits, so "1:2:3" fails because "2:3" is no number.
    const int colon = int(text.indexOf(u':'));
    if (colon < 0) return std::nullopt;
    bool okH = false, okM = false;
    const int h = text.left(colon).trimmed().toInt(&okH);
    const int m = text.mid(colon + 1).trimmed().toInt(&okM);
    if (!okH || !okM) return std::nullopt;
    // Minutes are not limited to 0..59: "1:75" gives 135.
    return h * 60 + m;
}

QString WorkReports::durationText(int minutes) {
    // Minutes are not zero-padded; minutesOf reads the text back.
    return QString::number(minutes / 60) + u':' + QString::number(minutes % 60);
}

Decimal WorkReports::price(Decimal rate, int minutes) {
    // Exact millionths divided once: no rounding before the whole crowns.
    const std::int64_t raw = (rate * Decimal(minutes)).raw();
    const std::int64_t unit = 60 * Decimal::kOne;
    const std::int64_t q = raw / unit, r = raw % unit;
    // Halves round away from zero: rate 250 for 45 minutes is 11250/60 = 187 rest 30, and 2×30 ≥
    // 60 gives 188; the negative total gives -188.
    const std::int64_t crowns = 2 * (r < 0 ? -r : r) >= unit ? q + (raw < 0 ? -1 : 1) : q;
    return Decimal::fromInt(crowns);
}

std::optional<WorkReports::Job> WorkReports::job(const QString& code) {
    db::Query q(db_, tx_);
    // Among rows with the same code and centre the lowest AIC wins.
    q.setSql(QStringLiteral("select first 1 ID_KLI, UZAVRENO from ZAKP where ID_ZAKP = :Z and STRED = :S "
                            "order by AIC"));
    q.setParams({{QStringLiteral("Z"), code.trimmed()}, {QStringLiteral("S"), centre_}});
    q.execute();
    if (!q.next()) return std::nullopt;
    // Closed only when UZAVRENO reads exactly "T" after trimming.
    return Job{q.value(0).trimmed(), q.value(1).trimmed() == u"T"};
}

bool WorkReports::jobCodeTaken(const QString& code, int exceptAic) {
    db::Query q(db_, tx_);
    // Counts other rows only; for a new job pass an AIC that no row has.
    q.setSql(QStringLiteral("select count(*) from ZAKP where ID_ZAKP = :Z and STRED = :S and AIC <> :A"));
    q.setParams({{QStringLiteral("Z"), code.trimmed()}, {QStringLiteral("S"), centre_},
                 {QStringLiteral("A"), exceptAic}});
    q.execute();
    return q.next() && q.value(0).toInt() > 0;
}

std::optional<WorkReports::Rate> WorkReports::rate(const QString& code) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select first 1 POPIS, POPIS2, HODNOTA, MIN_DELKA, PRIRUSTEK from HOD_SAZ "
                            "where ID_SAZ = :Z order by AIC"));
    q.setParam(QStringLiteral("Z"), code.trimmed());
    q.execute();
    if (!q.next()) return std::nullopt;
    return Rate{q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).toDecimal(),
                int(q.value(3).toInt()), int(q.value(4).toInt())};
}
