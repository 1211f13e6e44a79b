#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

#include "platform/db/Value.h"

class XlsxWriter;
namespace db {
struct FieldInfo;
}

// Streams the rows of a table into one sheet of a new .xlsx workbook, row after row, with
// one row in memory (the writer's constant-memory mode): a header row of names, then values
// by their kind: texts as string cells (left, text format), exact and other numbers as
// number cells (right), dates as date cells, long texts (memo columns) wrapped. Column
// widths follow the longest text written, capped.
class WorkbookRowWriter {
public:
    enum class Kind { Text, Number, Date, DateTime, Memo };

    // ".xls" names are written as ".xlsx"; fileName() gives the name used.
    WorkbookRowWriter(const QString& fileName, const QString& sheetName);
    ~WorkbookRowWriter();
    WorkbookRowWriter(const WorkbookRowWriter&) = delete;
    WorkbookRowWriter& operator=(const WorkbookRowWriter&) = delete;

    const QString& fileName() const { return fileName_; }
    static Kind kindOf(const db::FieldInfo& field);

    void header(const QStringList& names);
    void setKinds(const QVector<Kind>& kinds) { kinds_ = kinds; }
    // One row of values in the column order of the header.
    void row(const QVector<db::Value>& values);
    // One row of texts, each a string cell.
    void textRow(const QStringList& texts);
    int rowsWritten() const { return row_; }
    // Writes the file; false with error() when it (or any cell before) failed.
    bool close();
    QString error() const;

private:
    void measure(int column, const QString& text);

    QString fileName_;
    std::unique_ptr<XlsxWriter> writer_;
    QVector<Kind> kinds_;
    QVector<int> widths_;
    int row_ = 0;
    bool closed_ = false;
    QString closeError_;
};
