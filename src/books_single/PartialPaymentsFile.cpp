/*
 * Builds the partial-payments file in two steps. build() lists the partly paid documents (total
 * differs from paid, paid not zero) by centre and "type-number" symbol. For each document it runs
 * the archive query, then the journal query, and turns every result row into a ";"-joined line
 * with a running number in front; write() encodes the lines and saves them through QSaveFile. The
 * two queries share the ofCentre filter and are re-bound per document, so one prepared statement
 * each serves the whole loop.
 */
#include "books_single/PartialPaymentsFile.h"

#include <QSaveFile>

#include "platform/db/Query.h"
#include "platform/textcodec/TextCodec.h"

QString PartialPaymentsFile::header() {
    return QStringLiteral("AIC;DATUM;CISLO_DOKLADU;KC;ZAKL0;ZAKL5;ZAKL22;DPH5;DPH22;SYMBOL;STRED;SYMBOL2");
}

namespace {

// A null value gives an empty field, not "0"; negate flips the sign before formatting.
QString amount(const db::Value& v, bool negate) {
    if (v.isNull()) return {};
    const Decimal d = v.toDecimal();
    return (negate ? -d : d).toString(-1, u',');
}

QString date(const db::Value& v) {
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// Fields are joined without quoting, so a ";", CR or LF inside one would shift or split the
// columns of the line.
bool writable(const QStringList& fields) {
    for (const QString& f : fields)
        if (f.contains(u';') || f.contains(u'\n') || f.contains(u'\r')) return false;
    return true;
}

}  // namespace

PartialPaymentsFile::Lines PartialPaymentsFile::build() {
    Lines out;
    out.lines << header();
    // Each partly paid document by its centre: the payments that count toward it are those
    // of its centre (or of none), so documents of two centres sharing a number keep their own.
    QList<std::pair<QString, QString>> documents;
    {
        db::Query q(firm_, tx_);
        q.setSql(QStringLiteral("select STRED, DOKLAD_TYP || '-' || CISLO_DOKLADU from DOKLADY "
                                "where CELKEMKC <> UHRAZENO_KC and UHRAZENO_KC <> 0 order by "
                                "TYP_DOKLADU, CISLO_DOKLADU, STRED"));
        q.execute();
        while (q.next()) documents.append({q.value(0).trimmed(), q.value(1).trimmed()});
    }
    // A payment with a null or blank STRED counts toward the document of every centre that shares
    // its symbol.
    const QString ofCentre = QStringLiteral(" where SYMBOL = :SYMBOL and (STRED = :STRED or "
                                            "coalesce(STRED, '') = '') order by DATUM, AIC");
    db::Query archive(firm_, tx_);
    archive.setSql(QStringLiteral("select DATUM, CISLO_DOKLADU, KC, ZAKL0, ZAKL5, ZAKL22, DPH5, "
                                  "DPH22, SYMBOL, STRED, SYMBOL2 from ARCHIV_UHRAD") +
                   ofCentre);
    db::Query journal(firm_, tx_);
    journal.setSql(QStringLiteral(
        "select DATUM, CISLO_DOKLADU, PRIJEM, PZ0, PZ5, PZ22, PDPH5, PDPH22, SYMBOL, STRED, "
        "SYMBOL2, VYDEJ, VZ0, VZ5, VZ22, VDPH5, VDPH22 from JDENIK") + ofCentre);
    int number = 1;
    // The number grows only when a line is written, so refused rows leave no gap; the refused
    // entry is field 8 (symbol) and field 1 (voucher), read before the number is prepended.
    const auto add = [&](QStringList fields) {
        if (!writable(fields)) {
            out.refused << fields.value(8) + u' ' + fields.value(1);
            return;
        }
        fields.prepend(QString::number(number++));
        out.lines << fields.join(u';');
    };
    for (const auto& [stred, symbol] : documents) {
        archive.setParams({{QStringLiteral("SYMBOL"), symbol}, {QStringLiteral("STRED"), stred}});
        archive.execute();
        while (archive.next()) {
            QStringList f{date(archive.value(0)), archive.value(1).trimmed()};
            for (int i = 2; i <= 7; ++i) f << amount(archive.value(i), false);
            for (int i = 8; i <= 10; ++i) f << archive.value(i).trimmed();
            add(f);
        }
        journal.setParams({{QStringLiteral("SYMBOL"), symbol}, {QStringLiteral("STRED"), stred}});
        journal.execute();
        while (journal.next()) {
            // An expense row is one whose VYDEJ is not zero. It reads columns i+9, so i=2 gives
            // VYDEJ at 11 and i=7 gives VDPH22 at 16, and it negates them. A row with VYDEJ zero
            // takes the income columns.
            const bool expense = !journal.value(11).toDecimal().isZero();
            QStringList f{date(journal.value(0)), journal.value(1).trimmed()};
            for (int i = 2; i <= 7; ++i) f << amount(journal.value(expense ? i + 9 : i), expense);
            for (int i = 8; i <= 10; ++i) f << journal.value(i).trimmed();
            add(f);
        }
    }
    return out;
}

bool PartialPaymentsFile::write(const QString& path, const QStringList& lines, QString* error) {
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString& line : lines) bytes += TextCodec::encode(line, CodePage::Windows1250) + "\r\n";
    // A short write counts as failure. On failure commit() is never reached, so an existing file
    // at the path stays as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}
