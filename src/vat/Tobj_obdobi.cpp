/*
 * Turns the two "year month" range values into the months and quarters offered for VAT statements,
 * and parses a picked item into its first and last day. Both constructors go through read(), which
 * puts month 1 or 12 of the accounting year in place of a blank value, and falls back to the whole
 * accounting year with error_ set when a value is not two whole numbers. The list builders and
 * yearOutside then work on y1_, m1_, y2_ and m2_. parse is static and needs no range.
 */
#include "vat/Tobj_obdobi.h"

#include <QRegularExpression>

#include "core/dbhelpers/TSyI.h"

namespace {

// "2015 01" as year and month; nullopt unless exactly two whole numbers split by blanks.
std::optional<std::pair<int, int>> yearMonth(const QString& text) {
    const QStringList parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2) return std::nullopt;
    bool ok1 = false, ok2 = false;
    const int y = parts[0].toInt(&ok1), m = parts[1].toInt(&ok2);
    if (!ok1 || !ok2) return std::nullopt;
    return std::pair{y, m};
}

// Months above 12 give 0 and months below 1 give 1. Otherwise month 7 gives 6 / 3 + 1 = 3.
int quarterOf(int month) {
    if (month > 12) return 0;
    if (month < 1) return 1;
    return (month - 1) / 3 + 1;
}

}  // namespace

Tobj_obdobi::Tobj_obdobi(const QString& first, const QString& last) {
    read(first, last, QString::number(QDate::currentDate().year()));
}

Tobj_obdobi::Tobj_obdobi(TSyI& settings, const QString& year) {
    QString first = settings.GetValue(QStringLiteral("obdobi.rm1"));
    QString last = settings.GetValue(QStringLiteral("obdobi.rm2"));
    if (first == TSyI::NotAvailable) first.clear();
    if (last == TSyI::NotAvailable) last.clear();
    read(first, last, year);
}

void Tobj_obdobi::read(const QString& first, const QString& last, const QString& year) {
    first_ = first.trimmed().isEmpty() ? year + QStringLiteral(" 1") : first;
    last_ = last.trimmed().isEmpty() ? year + QStringLiteral(" 12") : last;
    const auto a = yearMonth(first_), b = yearMonth(last_);
    if (a && b) {
        std::tie(y1_, m1_) = *a;
        std::tie(y2_, m2_) = *b;
        return;
    }
    // A malformed range offers the accounting year and says which value is wrong.
    error_ = QStringLiteral("Nastavení %1 = \"%2\" není rok a měsíc oddělené mezerou (např. 2026 1); "
                            "nabízí se účetní rok %3.")
                 .arg(a ? QStringLiteral("obdobi.rm2") : QStringLiteral("obdobi.rm1"),
                      a ? last_ : first_, year);
    // When both values are malformed, only obdobi.rm1 is named. The range then becomes months 1 to
    // 12 of `year`.
    y1_ = y2_ = year.toInt();
    m1_ = 1;
    m2_ = 12;
}

QString Tobj_obdobi::yearOutside(const QString& year) const {
    const int y = year.toInt();
    // Months are counted as year * 12 + month, so this is an overlap test. For example, range 2025
    // 7 – 2026 6 and year 2026 give 24307 <= 24324 and 24318 >= 24313, so the result is empty.
    if (y1_ * 12 + m1_ <= y * 12 + 12 && y2_ * 12 + m2_ >= y * 12 + 1) return {};
    return QStringLiteral("Nastavené období výkazů DPH %1 – %2 nezahrnuje účetní rok %3; "
                          "nabízejí se jen měsíce a čtvrtletí tohoto rozmezí. Rozmezí se mění v "
                          "Konfiguraci programu (Období 1 a Období 2).")
        .arg(first_.trimmed(), last_.trimmed(), year);
}

void Tobj_obdobi::SeznamMesicu(QStringList& list) const {
    int y = y1_, m = m1_;
    // The first month is listed even when the end lies before it. The value m + 100 * y orders
    // months across years: 2025 12 is 202512, which comes before 2026 1 at 202601.
    do {
        list << QStringLiteral("M %1-%2").arg(y).arg(m, 2, 10, QChar(u'0'));
        if (++m > 12) {
            m = 1;
            ++y;
        }
    } while (m + 100 * y <= m2_ + 100 * y2_);
}

void Tobj_obdobi::SeznamCtvrtleti(QStringList& list) const {
    // Range 2025 11 – 2026 2 gives quarters 4 and 1, listed as Q 2025-Q4 and Q 2026-Q1.
    int y = y1_, q = quarterOf(m1_);
    const int endQ = quarterOf(m2_);
    do {
        list << QStringLiteral("Q %1-Q%2").arg(y).arg(q);
        if (++q > 4) {
            q = 1;
            ++y;
        }
    } while (q + 100 * y <= endQ + 100 * y2_);
}

QStringList Tobj_obdobi::items() const {
    QStringList list;
    SeznamMesicu(list);
    SeznamCtvrtleti(list);
    return list;
}

std::optional<Tobj_obdobi::Period> Tobj_obdobi::parse(const QString& item) {
    static const QRegularExpression re(QStringLiteral("^([MQ]) (\\d{4})-(Q?)(\\d{1,2})$"));
    const auto m = re.match(item.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    Period p;
    p.item = item.trimmed();
    p.text = p.item.mid(2);
    p.quarter = m.captured(1) == u"Q";
    // The prefix and the Q before the number must agree, so "M 2026-Q1" and "Q 2026-1" give
    // nullopt.
    if (p.quarter != (m.captured(3) == u"Q")) return std::nullopt;
    p.year = m.captured(2).toInt();
    p.number = m.captured(4).toInt();
    const int firstMonth = p.quarter ? (p.number - 1) * 3 + 1 : p.number;
    const int months = p.quarter ? 3 : 1;
    // The number is checked before any QDate is built. For example, "Q 2026-Q2" gives first month
    // 4 and a last day in month 6.
    if (p.number < 1 || p.number > (p.quarter ? 4 : 12)) return std::nullopt;
    p.from = QDate(p.year, firstMonth, 1);
    p.to = p.from.addMonths(months).addDays(-1);
    return p;
}
