#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes a workbook as an .xlsx file (libxlsxwriter): several sheets, cell formats, comments,
// defined names, links and column widths. Rows and columns count from 0. The file is written
// by close(). In constant-memory mode each sheet must be written row by row, top to bottom
// (a row once left is flushed to a temporary file), so a huge export keeps one row in memory.
// Every write is checked: the first failure is kept in error() and makes close() false.
// The workbook is written under a temporary name beside the file and renamed to it by a
// close() that succeeds; a failed close or a writer destroyed without close() leaves the
// file as it was.
class XlsxWriter {
public:
    enum class Cell {
        Plain,
        Text,     // kept as text (the "@" number format)
        Wrapped,  // wrapped and aligned to the bottom
    };
    enum class Align { General, Left, Right, Center };

    // A cell format; equal formats share one entry of the workbook.
    struct Format {
        QString numberFormat;  // Excel's number format ("@", "0.00", "d.m.yyyy"), empty: general
        bool bold = false;
        bool wrap = false;
        bool alignBottom = false;
        Align align = Align::General;
        int fill = -1;  // solid background as 0xRRGGBB; -1: none
        friend bool operator==(const Format&, const Format&) = default;
    };

    struct Options {
        bool constantMemory = false;
    };

    // Opens the workbook with its first sheet.
    XlsxWriter(const QString& path, const QString& sheetName);
    XlsxWriter(const QString& path, const QString& sheetName, Options options);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    bool isOpen() const { return sheet_ != nullptr; }
    // The first failure, empty when every call so far succeeded.
    const QString& error() const { return error_; }

    // Adds a sheet (name cut to 31 characters, the marks Excel refuses and control characters
    // replaced by "_"; a name already taken gets " (2)", ...) and makes it current; its index.
    int addSheet(const QString& name);
    void selectSheet(int index);
    int sheetCount() const { return int(sheets_.size()); }
    int currentSheet() const { return current_; }
    static QString sheetNameFor(const QString& name);

    // The workbook's entry for the format (made on first use).
    lxw_format* format(const Format& format);

    void text(int row, int column, const QString& value, Cell kind = Cell::Plain);
    void text(int row, int column, const QString& value, const Format& format);
    void number(int row, int column, double value);
    void number(int row, int column, double value, const Format& format);
    // A date cell; the format's number format defaults to "d.m.yyyy".
    void date(int row, int column, const QDate& value);
    void date(int row, int column, const QDate& value, Format format);
    void dateTime(int row, int column, const QDateTime& value);
    void dateTime(int row, int column, const QDateTime& value, Format format);
    void link(int row, int column, const QString& url, const QString& text = {});
    // A cell comment of the given size in pixels (0: the default size).
    void comment(int row, int column, const QString& text, int widthPx = 0, int heightPx = 0);
    // A workbook-wide name for a formula or range ("=Sheet1!$A$1:$B$5").
    void defineName(const QString& name, const QString& formula);
    void rowHeight(int row, double points);
    // Width in characters of the columns first..last.
    void columnWidth(int first, int last, double width);
    // Writes the file; false when it (or any write before) failed, the file then as it was.
    bool close();

private:
    void check(int error, const char* what);

    QString path_;
    QString partial_;  // the temporary name written until close()
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    QVector<lxw_worksheet*> sheets_;
    QVector<QString> sheetNames_;
    int current_ = -1;
    lxw_format* textFormat_ = nullptr;
    lxw_format* wrapFormat_ = nullptr;
    QVector<QPair<Format, lxw_format*>> formats_;
    QString error_;
};
