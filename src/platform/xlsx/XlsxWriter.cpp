#include "platform/xlsx/XlsxWriter.h"

#include <xlsxwriter.h>

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName) {
    book_ = workbook_new(path.toLocal8Bit().constData());
    if (!book_) return;
    // Sheet names are at most 31 characters and exclude a few punctuation marks.
    QString name = sheetName.left(31);
    for (QChar bad : QStringLiteral("[]:*?/\\")) name.replace(bad, u'_');
    sheet_ = workbook_add_worksheet(book_, name.toUtf8().constData());
    textFormat_ = workbook_add_format(book_);
    format_set_num_format(textFormat_, "@");
    wrapFormat_ = workbook_add_format(book_);
    format_set_text_wrap(wrapFormat_);
    format_set_align(wrapFormat_, LXW_ALIGN_VERTICAL_BOTTOM);
}

XlsxWriter::~XlsxWriter() {
    if (book_) close();
}

void XlsxWriter::text(int row, int column, const QString& value, Cell kind) {
    if (!sheet_) return;
    lxw_format* format =
        kind == Cell::Text ? textFormat_ : (kind == Cell::Wrapped ? wrapFormat_ : nullptr);
    worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(),
                           format);
}

void XlsxWriter::number(int row, int column, double value) {
    if (sheet_) worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, nullptr);
}

void XlsxWriter::rowHeight(int row, double points) {
    if (sheet_) worksheet_set_row(sheet_, lxw_row_t(row), points, nullptr);
}

bool XlsxWriter::close() {
    if (!book_) return false;
    const lxw_error error = workbook_close(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    return error == LXW_NO_ERROR;
}
