/*
 * Finds and posts the next number of a numbered series. Each NumberedTable names a table's series
 * columns, number column, minimum digits and column width; lastNumberSql lists a series highest
 * first through its series key, NextNumberInSeries takes the first whole number and NextNumber
 * adds one. InsertUnderNextNumber posts under that number and, while the database reports it
 * taken, moves on to the following one.
 */
#include "documents/DocumentNumbering.h"

#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace {

bool isWholeNumber(const QString& text) {
    // At most 18 ASCII digits, so toLongLong cannot overflow; QChar::isDigit also accepts
    // non-ASCII digits, hence the second test.
    if (text.isEmpty() || text.size() > 18) return false;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

QString checked(const NumberedTable& table, const QString& number) {
    // A number longer than the column is refused with NumberSeriesFull rather than written cut.
    if (number.size() > table.width)
        throw NumberSeriesFull(QString::fromLatin1(table.table), number, table.width);
    return number;
}

}  // namespace

QString NumberedTable::seriesKey() const {
    QString key;
    for (const char* column : seriesColumns)
        key += QString::fromLatin1(column) + QStringLiteral(" || '|' || ");
    // For documents the key reads STRED || '|' || TRIM(DOKLAD_TYP) || '|' || ROK || '|' ||
    // LPAD(TRIM(CISLO_DOKLADU), 10, '0'), so whole numbers of one series sort in numeric order.
    return key + QStringLiteral("LPAD(TRIM(%1), 10, '0')").arg(QLatin1String(numberColumn));
}

QString NumberedTable::lastNumberSql() const {
    return QStringLiteral("select %1 from %2 where %3 starting with :SERIES order by %3 desc")
        .arg(QLatin1String(numberColumn), QLatin1String(table), seriesKey());
}

const NumberedTable& NumberedTable::documents() {
    static const NumberedTable t{"DOKLADY", "CISLO_DOKLADU", {"STRED", "TRIM(DOKLAD_TYP)", "ROK"},
                                 5, 10};
    return t;
}

const NumberedTable& NumberedTable::cashDocuments() {
    static const NumberedTable t{"POKLADNA", "CISLO_DOKLADU", {"STRED", "ID_POKLADNA", "RADA"},
                                 4, 7};
    return t;
}

const NumberedTable& NumberedTable::retailClosings() {
    static const NumberedTable t{"MAL_UZAVER", "CISLO_DOKLADU", {"STRED"}, 6, 10};
    return t;
}

NumberSeriesFull::NumberSeriesFull(const QString& table, const QString& number, int width)
    : db::Error(QStringLiteral("Číselná řada v %1 je vyčerpána: další číslo %2 je delší než %3 "
                               "znaků.")
                    .arg(table, number)
                    .arg(width)) {}

QString NextNumber(const QString& lastNumber, int minDigits) {
    // With minDigits 5: empty gives "00001", "00042" gives "00043", and a text that is no whole
    // number, such as "A-12", counts as 0 and gives "00001".
    const QString last =
        lastNumber.trimmed().isEmpty() ? QStringLiteral("0") : lastNumber.trimmed();
    const qint64 value = isWholeNumber(last) ? last.toLongLong() : 0;
    return PadLeftChar(QString::number(value + 1), std::max<int>(int(last.size()), minDigits),
                       u'0');
}

QString NextDocumentNumber(const QString& lastNumber) {
    return NextNumber(lastNumber, NumberedTable::documents().minDigits);
}

QString NextNumberInSeries(db::Database& firm, db::Transaction& tx, const NumberedTable& table,
                           const QStringList& series) {
    db::Query q(firm, tx);
    q.setSql(table.lastNumberSql());
    // The final '|' keeps kind PR from matching the rows of kind PRO.
    q.setParam(QStringLiteral("SERIES"), series.join(u'|') + u'|');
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
    return checked(table, NextNumber(last, table.minDigits));
}

namespace {

QStringList documentSeries(const QString& kind, const QString& centre, int year) {
    // The values in the order of the documents' series columns: centre as given, kind without
    // padding, year as decimal text.
    return {centre, KindCode(kind), QString::number(year)};
}

}  // namespace

QString DalsiCisloDokladu(db::Database& firm, db::Transaction& tx, const QString& kind,
                          const QString& centre, int year) {
    return NextNumberInSeries(firm, tx, NumberedTable::documents(),
                              documentSeries(kind, centre, year));
}

NumberTaken::NumberTaken(const QString& number)
    : db::Error(QStringLiteral("Číslo %1 je již použito.").arg(number)) {}

bool IsNumberTaken(const db::Error& e) {
    return dynamic_cast<const NumberTaken*>(&e) || e.isUniqueViolation() || e.isUpdateConflict();
}

QString InsertUnderNextNumber(db::Database& firm, db::Transaction& tx, const NumberedTable& table,
                              const QStringList& series,
                              const std::function<void(const QString& number)>& insert,
                              const QString& first) {
    // A given `first` is checked only against the column width; otherwise the series is read.
    QString number = first.isEmpty() ? NextNumberInSeries(firm, tx, table, series)
                                     : checked(table, first);
    constexpr int kTries = 100;
    for (int attempt = 1;; ++attempt) {
        try {
            insert(number);
            return number;
        } catch (const db::Error& e) {
            // Only a taken number moves on; any other error, or the hundredth failure, is rethrown
            // as it came.
            if (!IsNumberTaken(e) || attempt == kTries) throw;
        }
        // Each retry takes the number after the one that failed rather than reading the series
        // again ("00042" taken -> "00043"); checked throws once the series runs past the column.
        number = checked(table, NextNumber(number, table.minDigits));
    }
}

QString InsertUnderNextNumber(db::Database& firm, db::Transaction& tx, const QString& kind,
                              const QString& centre, int year,
                              const std::function<void(const QString& number)>& insert,
                              const QString& first) {
    return InsertUnderNextNumber(firm, tx, NumberedTable::documents(),
                                 documentSeries(kind, centre, year), insert, first);
}
