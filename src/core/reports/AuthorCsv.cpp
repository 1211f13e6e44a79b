/*
 * Reads semicolon-separated files by column name and runs a database write as one unit. read()
 * decodes the file, maps each trimmed, upper-cased header name to its position and checks the
 * required columns. It then hands each non-blank row to the caller as a Line, whose value() and
 * number() look columns up through that map. writeInOneUnit() wraps the caller's write in one
 * transaction.
 */
#include "core/reports/AuthorCsv.h"

#include <QFile>

#include "core/dbhelpers/CsvOfView.h"
#include "core/files/FilesUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

// A Line only refers to the caller's row, map and file name, so it must not outlive the take call
// it was made for.
AuthorCsv::Line::Line(const QStringList& values, const QHash<QString, int>& at, int number,
                      const QString& fileName)
    : values_(values), at_(at), number_(number), fileName_(fileName) {}

QString AuthorCsv::Line::value(const char* column) const {
    // Names are matched as given, so callers pass them upper-case; an index past the row's end
    // gives an empty value.
    return values_.value(at_.value(QString::fromLatin1(column)));
}

std::optional<double> AuthorCsv::Line::number(const char* column, bool emptyIsZero,
                                              QString& error) const {
    const QString text = value(column);
    if (emptyIsZero && text.isEmpty()) return 0.0;
    bool ok = false;
    // A decimal comma becomes a point first, so "1,5" and "1.5" both give 1.5.
    const double n = QString(text).replace(u',', u'.').toDouble(&ok);
    if (ok) return n;
    error = QStringLiteral("Řádek %1 souboru %2: %3 není číslo.")
                .arg(number_)
                .arg(fileName_, QString::fromLatin1(column));
    return std::nullopt;
}

bool AuthorCsv::read(const QString& fileName, const QStringList& fields, QString& error,
                     const TakeLine& take) {
    const std::optional<QByteArray> bytes = ReadFileLimited(fileName, error);
    if (!bytes) return false;
    const QStringList lines = CsvOfView::decodeLines(*bytes);
    if (lines.isEmpty()) {
        error = QStringLiteral("Soubor %1 je prázdný.").arg(fileName);
        return false;
    }
    QHash<QString, int> at;
    const QStringList header = CsvOfView::splitLine(lines.front(), u';');
    for (int i = 0; i < header.size(); ++i) at.insert(header[i].trimmed().toUpper(), i);
    for (const QString& name : fields)
        if (!at.contains(name)) {
            error = QStringLiteral("V souboru %1 chybí sloupec %2.").arg(fileName, name);
            return false;
        }
    // n + 1 is the file's own line number: the first data line is 2, and skipped blank lines still
    // count.
    for (int n = 1; n < lines.size(); ++n) {
        if (lines[n].trimmed().isEmpty()) continue;
        const QStringList values = CsvOfView::splitLine(lines[n], u';');
        // Only short rows are refused; values beyond the header's columns are accepted and never
        // read.
        if (values.size() < header.size()) {
            error = QStringLiteral("Řádek %1 souboru %2 je neúplný.").arg(n + 1).arg(fileName);
            return false;
        }
        if (!take(Line(values, at, n + 1, fileName), error)) return false;
    }
    return true;
}

bool AuthorCsv::writeInOneUnit(db::Database& system, DialogService& dialogs,
                               const QString& failure,
                               const std::function<void(db::Transaction&)>& write) {
    // Only db::Error is caught here; any other exception leaves the unit and reaches the caller.
    try {
        db::UnitOfWork work(system);
        write(work.tx());
        work.commit();
        return true;
    } catch (const db::Error& e) {
        // The unit is taken back as it goes out of scope, before the message.
        dialogs.error(failure + e.message());
        return false;
    }
}
