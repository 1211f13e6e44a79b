/*
 * Builds the statement of the query window from its memo lines and writes its result out as a
 * tab-separated text file, clipboard text or a workbook. Each export goes through walk, which
 * opens a read-only Report transaction, runs the select with the stored parameters, fills the
 * field names and the memo flags, and hands the header and then each row to a sink. The sink turns
 * them into the format. Helper functions give the export folder, check file names, and build the
 * progress line and the time estimate.
 */
#include "shell/sqlconsole/LookDbExport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

#include "core/dbhelpers/DB_Support.h"
#include "core/files/FilesUtils.h"
#include "core/startup/ProgramState.h"
#include "core/workbooks/TXLS_rq.h"
#include "core/workbooks/WorkbookRowWriter.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

LookDbExport::LookDbExport(db::Database& database, const QString& select,
                           const QHash<QString, db::Value>& params)
    : database_(database), select_(select), params_(params) {}

// Blank lines are dropped but the last line is always kept, so leading blanks do not hide SELECT.
// Example: {"", " select * from X", "", "order by A"} keeps " select * from X" and "order by A",
// and the trimmed upper-cased first line starts with SELECT. An empty list leaves no first line
// and gives the error.
QString LookDbExport::buildSelect(const QStringList& source, const std::optional<QString>& order,
                                  QString* error) {
    QStringList lines;
    for (int i = 0; i < source.size(); ++i)
        if (!source[i].trimmed().isEmpty() || i == source.size() - 1) lines << source[i];
    const QString first = lines.isEmpty() ? QString() : lines.first().trimmed().toUpper();
    if (!first.startsWith(QLatin1String("SELECT"))) {
        if (error) *error = QStringLiteral("Špatné klíčové slovo #1 SELECT");
        return {};
    }
    // The match is case-sensitive and on the untrimmed line. Order "B" gives "order by B". An
    // empty order leaves an empty line in the join. With no order the lines stay as typed.
    if (order) {
        for (QString& line : lines)
            if (line.startsWith(QLatin1String("order by ")))
                line = order->isEmpty() ? QString() : QStringLiteral("order by ") + *order;
    }
    return lines.join(u'\n');
}

// An empty basedir gives the relative folder "Export DLookDB". ForceFolder runs on every call, so
// the folder is made again if it has been removed since.
QString LookDbExport::exportFolder() {
    QString base = Akt_program.basedir;
    if (!base.isEmpty() && !base.endsWith(u'/')) base += u'/';
    const QString folder = base + QStringLiteral("Export DLookDB");
    ForceFolder(folder);
    return folder;
}

// Rejects blank names, "." and "..", a leading '-', any '/', '\\' or ':', and control characters,
// so the name cannot leave the export folder.
bool LookDbExport::isPlainFileName(const QString& name) {
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.startsWith(u'-'))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control) return false;
    return true;
}

QString LookDbExport::encodeBase64(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// Projects the rest linearly from the pace so far. Example: 12 s elapsed with 400 of 1000 rows
// done gives 12*1000/400 - 12 = 18 s. With nothing done yet the rest is 0.
LookDbExport::Estimate LookDbExport::estimate(qint64 elapsedSeconds, qint64 done, qint64 total) {
    if (done <= 0) return {elapsedSeconds, 0};
    const double rest = double(elapsedSeconds) * double(total) / double(done) - double(elapsedSeconds);
    return {elapsedSeconds, qint64(std::llround(rest))};
}

// With total 0 the percent is 100. The minutes and seconds are not zero-padded, so a rest of 65 s
// prints as "1:5".
QString LookDbExport::progressText(qint64 done, qint64 total, const Estimate* estimate) {
    const double percent = total > 0 ? 100.0 * double(done) / double(total) : 100.0;
    QString text = QStringLiteral("Počet / celkem = %1/%2 (%3 %)")
                       .arg(done)
                       .arg(total)
                       .arg(QString::number(percent, 'f', 2));
    if (estimate)
        text += QStringLiteral(" elapsed %1 s. estimated finish in %2:%3")
                    .arg(estimate->elapsed)
                    .arg(estimate->rest / 60)
                    .arg(estimate->rest % 60);
    return text;
}

QString LookDbExport::clipboardEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"': out += QLatin1String("&#34"); break;
            case '\n': out += QLatin1String("&#10"); break;
            case '\f': out += QLatin1String("&#12"); break;
            case '\r': out += QLatin1String("&#13"); break;
            case '\t': out += QLatin1String("&#09"); break;
            default: out += c;
        }
    }
    return out;
}

qint64 LookDbExport::count() {
    db::Transaction tx(database_, db::TxKind::Report);
    SqlParamValues params;
    for (auto it = params_.constBegin(); it != params_.constEnd(); ++it) params.insert(it.key(), it.value());
    return SelectRecordCount(database_, tx, select_, params);
}

// The sink is called once with row -1 after names and memo are filled, which is when the header is
// written, and then with 0, 1, … for each fetched row. The total for progress is counted in the
// same transaction only when a progress callback is given; otherwise it stays 0.
template <typename RowSink>
qint64 LookDbExport::walk(const RowSink& sink, const Progress& progress, QStringList* names,
                          QVector<bool>* memo) {
    db::Transaction tx(database_, db::TxKind::Report);
    SqlParamValues params;
    for (auto it = params_.constBegin(); it != params_.constEnd(); ++it) params.insert(it.key(), it.value());
    const qint64 total = progress ? SelectRecordCount(database_, tx, select_, params) : 0;
    db::Query q(database_, tx);
    q.setSql(select_);
    for (auto it = params_.constBegin(); it != params_.constEnd(); ++it) q.setParam(it.key(), it.value());
    q.execute();
    names->clear();
    memo->clear();
    for (const db::FieldInfo& f : q.fields()) {
        *names << f.name;
        *memo << f.isBlob();
    }
    sink(-1, q);
    qint64 done = 0;
    while (q.next()) {
        sink(done, q);
        ++done;
        if (progress) progress(done, total);
    }
    return done;
}

qint64 LookDbExport::toText(const QString& path, const Progress& progress) {
    // Written beside and put in place only when whole: a failed read leaves no partial file.
    QSaveFile file(path);
    // QSaveFile writes to a separate file and renames it only on commit, so an old export stays
    // until the new one is whole.
    if (IsFileInUse(path) || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw std::runtime_error(("Soubor nelze zapsat (je otevřený jiným programem?): " + path).toStdString());
    QStringList names;
    QVector<bool> memo;
    QString block;
    db::Value field;
    bool failed = false;
    // A short write only sets failed. The check comes after the walk, when commit is skipped and
    // the error is thrown.
    auto flush = [&] {
        const QByteArray bytes = block.toUtf8();
        if (file.write(bytes) != bytes.size()) failed = true;
        block.clear();
    };
    const qint64 rows = walk(
        [&](qint64 row, const db::Query& q) {
            if (row < 0) {
                for (const QString& n : names) block += n + u'\t';
                block += QLatin1String("\r\n");
                return;
            }
            // Each field read over the last one's value and appended where it stands.
            for (int i = 0; i < q.fieldCount(); ++i) {
                q.readInto(i, field);
                block += memo[i] ? encodeBase64(field.toString()) : field.toString();
                block += u'\t';
            }
            block += QLatin1String("\r\n");
            // Rows are flushed to the file in blocks of kBlockRows. With 1000 rows the writes come
            // after rows 400 and 800, and the final flush writes the last 200. The header goes out
            // with the first block.
            if ((row + 1) % kBlockRows == 0) flush();
        },
        progress, &names, &memo);
    flush();
    if (failed || !file.commit())
        throw std::runtime_error(("Soubor nelze zapsat: " + path).toStdString());
    return rows;
}

QString LookDbExport::toClipboardText(const Progress& progress) {
    QStringList names;
    QVector<bool> memo;
    QString text;
    walk(
        [&](qint64 row, const db::Query& q) {
            if (row < 0) {
                for (const QString& n : names) text += clipboardEscape(n) + u'\t';
            } else {
                for (int i = 0; i < q.fieldCount(); ++i) text += clipboardEscape(q.value(i).toString()) + u'\t';
            }
            text += QLatin1String("\r\n");
        },
        progress, &names, &memo);
    return text;
}

QString LookDbExport::toWorkbook(const QString& path, const Progress& progress) {
    // The workbook takes its name only when whole: a failed read leaves the old file.
    const QString final = TXLS_rq::XlsxName(path);
    writeWorkbook(final, progress);
    return final;
}

void LookDbExport::writeWorkbook(const QString& path, const Progress& progress) {
    WorkbookRowWriter writer(path, QStringLiteral("export1"));
    QStringList names;
    QVector<bool> memo;
    QVector<db::Value> values;
    walk(
        [&](qint64 row, const db::Query& q) {
            if (row < 0) {
                writer.header(names);
                return;
            }
            values.resize(q.fieldCount());
            for (int i = 0; i < q.fieldCount(); ++i) {
                const db::Value v = q.value(i);
                // A null memo value stays null in the workbook; any other memo value is written as
                // the Base64 of its UTF-8 text.
                values[i] = memo[i] && !v.isNull() ? db::Value(encodeBase64(v.toString())) : v;
            }
            writer.row(values);
        },
        progress, &names, &memo);
    if (!writer.close())
        throw std::runtime_error(("Sešit nelze zapsat: " + writer.fileName() + ": " + writer.error()).toStdString());
}
