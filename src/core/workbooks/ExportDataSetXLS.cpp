/*
 * Writes either the rows of `marked` or the whole dataset into a workbook through
 * WorkbookRowWriter, one row at a time. A filter built from the ";"-list picks the columns, and
 * their upper-cased names become the header row. Values then go to writer.row in the same column
 * order. The StatusScope shows the start text, and the end text only after a successful close; a
 * failed close shows an error and returns "".
 */
#include "core/workbooks/ExportDataSetXLS.h"

#include <QStringList>

#include "core/startup/StatusScope.h"
#include "core/workbooks/WorkbookRowWriter.h"
#include "platform/db/Dataset.h"
#include "platform/db/MemTable.h"
#include "platform/dialogs/DialogService.h"

QString ExportDataSetXLS(db::Dataset& dataset, const QString& fieldList, const QString& sheetName,
                         const db::MemTable* marked, const QString& fileName,
                         DialogService& dialogs) {
    StatusScope status(QStringLiteral("Aktualizace XLS spuštěna... "));
    // SkipEmptyParts turns "" or ";;" into an empty list, which exports every field.
    const QStringList listed = fieldList.split(u';', Qt::SkipEmptyParts);
    auto wanted = [&listed](const QString& field) {
        // Items are trimmed and compared without case, so "a; Nazev" matches the fields "A" and
        // "NAZEV".
        for (const QString& item : listed)
            if (item.trimmed().compare(field, Qt::CaseInsensitive) == 0) return true;
        // Reached when no item matched: with a non-empty list the field is left out.
        return listed.isEmpty();
    };

    WorkbookRowWriter writer(fileName, sheetName);
    QStringList names;
    QVector<WorkbookRowWriter::Kind> kinds;
    QVector<db::Value> values;
    // A marked table with zero rows falls back to exporting the dataset. No column kinds are
    // passed on this path.
    if (marked && marked->rowCount() > 0) {
        QVector<int> columns;
        // `columns` holds the table's column indices in their order, so each row's values line up
        // with `names`.
        for (int c = 0; c < marked->columnCount(); ++c)
            if (wanted(marked->columns()[c])) {
                columns << c;
                names << marked->columns()[c].toUpper();
            }
        writer.header(names);
        for (int r = 0; r < marked->rowCount(); ++r) {
            values.clear();
            for (int c : columns) values << marked->value(r, c);
            writer.row(values);
        }
    } else {
        // Closing and reopening reruns the query, so the export starts from the first row whatever
        // the dataset's position was.
        dataset.close();
        dataset.open();
        QVector<int> columns;
        const std::vector<db::FieldInfo> fields = dataset.fieldInfos();
        for (int c = 0; c < int(fields.size()); ++c)
            if (wanted(fields[size_t(c)].name)) {
                columns << c;
                names << fields[size_t(c)].name.toUpper();
                // Kinds are gathered in the same order as the names, one for each exported column.
                kinds << WorkbookRowWriter::kindOf(fields[size_t(c)]);
            }
        writer.header(names);
        writer.setKinds(kinds);
        for (; !dataset.eof(); dataset.next()) {
            // The value vector is reused and cleared for every row, so only one row is held at a
            // time.
            values.clear();
            for (int c : columns) values << dataset.field(c);
            writer.row(values);
        }
    }
    // On failure the status line keeps the start text, and "" tells the caller nothing was
    // written.
    if (!writer.close()) {
        dialogs.error(QStringLiteral("Sešit nelze zapsat do souboru ") + writer.fileName() +
                      QStringLiteral(": ") + writer.error());
        return {};
    }
    status.closeWith(QStringLiteral("Aktualizace XLS ukončena... "));
    return writer.fileName();
}
