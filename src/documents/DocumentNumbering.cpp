#include "documents/DocumentNumbering.h"

#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace {

// The series key in numeric order of its numbers; the same expression is indexed
// (IDX_DOKLADY_RADA_CISLO in firma.met), so it must stay written exactly alike.
const char* const kSeriesKey =
    "STRED || '|' || TRIM(DOKLAD_TYP) || '|' || ROK || '|' || LPAD(TRIM(CISLO_DOKLADU), 10, '0')";

bool isWholeNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 18) return false;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

}  // namespace

QString NextDocumentNumber(const QString& lastNumber) {
    const QString last =
        lastNumber.trimmed().isEmpty() ? QStringLiteral("0") : lastNumber.trimmed();
    const qint64 value = isWholeNumber(last) ? last.toLongLong() : 0;
    return PadLeftChar(QString::number(value + 1), std::max<int>(int(last.size()), 5), u'0');
}

QString DalsiCisloDokladu(db::Database& firm, db::Transaction& tx, const QString& kind,
                          const QString& centre, int year) {
    const QString key = QString::fromLatin1(kSeriesKey);
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select CISLO_DOKLADU from DOKLADY where %1 starting with :SERIES "
                            "order by %1 desc")
                 .arg(key));
    q.setParam(QStringLiteral("SERIES"),
               QStringLiteral("%1|%2|%3|").arg(centre, KindCode(kind)).arg(year));
    q.execute();
    // Numbers with letters sort above the digits; the first whole number is the highest.
    QString last;
    while (q.next()) {
        const QString number = q.value(0).trimmed();
        if (isWholeNumber(number)) {
            last = number;
            break;
        }
    }
    q.close();
    return NextDocumentNumber(last);
}

bool IsNumberTaken(const db::Error& e) { return e.isUniqueViolation() || e.isUpdateConflict(); }

QString InsertUnderNextNumber(db::Database& firm, db::Transaction& tx, const QString& kind,
                              const QString& centre, int year,
                              const std::function<void(const QString& number)>& insert,
                              const QString& first) {
    QString number = first.isEmpty() ? DalsiCisloDokladu(firm, tx, kind, centre, year) : first;
    constexpr int kTries = 100;
    for (int attempt = 1;; ++attempt) {
        try {
            insert(number);
            return number;
        } catch (const db::Error& e) {
            if (!IsNumberTaken(e) || attempt == kTries) throw;
        }
        number = NextDocumentNumber(number);
    }
}
