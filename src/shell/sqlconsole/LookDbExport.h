#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/db/Value.h"

namespace db {
class Database;
}

// The rules of the query window "Prohlížení databází SQL" (TDLookDB): the statement it opens
// and its three exports. Every export reads the select again from its first row through a
// cursor of its own in a read-only snapshot, one row at a time, so the rows are never all
// held in memory and the count matches the rows written.
//
// Export text: a header line of the field names and one line per row, each value followed
// by a tab, lines ending CR LF. The text file and the workbook carry memo columns in Base64;
// the clipboard text escapes quotes and control characters ("&#34", "&#10", "&#12", "&#13",
// "&#09").
class LookDbExport {
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    LookDbExport(db::Database& database, const QString& select,
                 const QHash<QString, db::Value>& params = {});

    // The select of the memo lines: empty lines dropped (the last kept), the first line must
    // start with SELECT (any case, after blanks); lines starting "order by " get the chosen
    // order (or go when it is empty) when `order` is given. Empty with the message
    // "Špatné klíčové slovo #1 SELECT" in `error` otherwise.
    static QString buildSelect(const QStringList& lines, const std::optional<QString>& order,
                               QString* error);

    // <base folder>Export DLookDB, made when missing.
    static QString exportFolder();
    // A bare file name (no folder, no "..", no control characters) for the export folder.
    static bool isPlainFileName(const QString& name);
    static QString encodeBase64(const QString& text);

    // The progress line of the exports: "Počet / celkem = <done>/<total> (<percent> %)"; the
    // text file and the workbook add the whole seconds elapsed and the estimated rest,
    // reckoned at every block of 400 rows ("elapsed 12 s. estimated finish in 1:5").
    struct Estimate {
        qint64 elapsed = 0;  // seconds
        qint64 rest = 0;     // seconds
    };
    static constexpr int kBlockRows = 400;
    static Estimate estimate(qint64 elapsedSeconds, qint64 done, qint64 total);
    static QString progressText(qint64 done, qint64 total, const Estimate* estimate = nullptr);
    static QString clipboardEscape(const QString& text);

    qint64 count();
    // Writes the text file anew (never appends), in place only when whole; throws
    // std::runtime_error when it cannot.
    qint64 toText(const QString& path, const Progress& progress = {});
    QString toClipboardText(const Progress& progress = {});
    // Writes a new workbook ("export1.xls" becomes "export1.xlsx"), in place only when whole;
    // the file name used. Throws std::runtime_error when it cannot be written.
    QString toWorkbook(const QString& path, const Progress& progress = {});

private:
    void writeWorkbook(const QString& path, const Progress& progress);
    template <typename RowSink>
    qint64 walk(const RowSink& sink, const Progress& progress, QStringList* names,
                QVector<bool>* memo);

    db::Database& database_;
    QString select_;
    QHash<QString, db::Value> params_;
};
