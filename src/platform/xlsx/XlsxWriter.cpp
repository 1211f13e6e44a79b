/*
 * Builds a new workbook cell by cell through libxlsxwriter. The constructor opens it under a
 * temporary name beside the target and adds the first sheet. addSheet and selectSheet choose the
 * sheet that write calls go to. Each write passes libxlsxwriter's result to check(), which keeps
 * only the first error, and formats are made once for each distinct Format and then reused.
 * close() writes the file and renames it to the target only when no error was recorded; the
 * destructor removes any temporary file that close() did not keep.
 */
#include "platform/xlsx/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

#include <xlsxwriter.h>

#include "platform/xlsx/XlsxPackage.h"

namespace {

lxw_datetime toLxw(const QDate& date, const QTime& time) {
    lxw_datetime dt{};
    dt.year = date.year();
    dt.month = date.month();
    dt.day = date.day();
    dt.hour = time.hour();
    dt.min = time.minute();
    // Milliseconds become a fraction of a second: 12:30:05.250 gives sec 5.25.
    dt.sec = time.second() + time.msec() / 1000.0;
    return dt;
}

// A text as the sheet keeps it (control characters in the sheet's own escape), in UTF-8.
QByteArray sheetText(const QString& text) { return XlsxPackage::escapedText(text).toUtf8(); }

}  // namespace

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName)
    : XlsxWriter(path, sheetName, Options{}) {}

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName, Options options) {
    lxw_workbook_options lxwOptions{};
    // In constant memory mode libxlsxwriter writes each row as it goes, using files in tmpdir, so
    // rows must be written in order.
    lxwOptions.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    // ZIP64 lets the package grow past the classic zip size limits.
    lxwOptions.use_zip64 = LXW_TRUE;
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxwOptions.tmpdir = const_cast<char*>(tmp.constData());
    path_ = path;
    // The workbook is written under a name of its own beside the file and takes the file's
    // name only when whole.
    partial_ = path + QStringLiteral(".%1.zapis").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    // The workbook is created under the temporary name; close() renames it to the target.
    book_ = workbook_new_opt(QFile::encodeName(partial_).constData(), &lxwOptions);
    if (!book_) {
        error_ = QStringLiteral("Sešit nelze vytvořit: ") + path;
        // With no workbook every later call returns early, and clearing partial_ stops the
        // destructor from removing a file this object never made.
        partial_.clear();
        return;
    }
    textFormat_ = workbook_add_format(book_);
    // The "@" text format keeps Excel from reading written strings as numbers or dates.
    format_set_num_format(textFormat_, "@");
    wrapFormat_ = workbook_add_format(book_);
    format_set_text_wrap(wrapFormat_);
    format_set_align(wrapFormat_, LXW_ALIGN_VERTICAL_BOTTOM);
    // Also makes the first sheet the current one.
    addSheet(sheetName);
}

XlsxWriter::~XlsxWriter() {
    // A workbook left without close() (an export that failed on the way) is not saved.
    if (book_) workbook_close(book_);
    if (!partial_.isEmpty()) QFile::remove(partial_);
}

void XlsxWriter::check(int error, const char* what) {
    // Keeps only the first error, so later failures do not replace the reason.
    if (error != LXW_NO_ERROR && error_.isEmpty())
        error_ = QString::fromUtf8(what) + QStringLiteral(": ") +
                 QString::fromUtf8(lxw_strerror(lxw_error(error)));
}

QString XlsxWriter::sheetNameFor(const QString& name) {
    // Keeps at most 31 characters and replaces the characters Excel refuses in sheet names: "a/b"
    // becomes "a_b".
    QString result = name.left(31);
    for (QChar bad : QStringLiteral("[]:*?/\\")) result.replace(bad, u'_');
    for (QChar& c : result)
        if (c.unicode() < 0x20 || XlsxPackage::forbiddenInXml(c)) c = u'_';
    // A leading or trailing apostrophe becomes "_" as well, and an empty result gets a default
    // name.
    if (result.startsWith(u'\'')) result[0] = u'_';
    if (result.endsWith(u'\'')) result[result.size() - 1] = u'_';
    if (result.isEmpty()) result = QStringLiteral("List1");
    return result;
}

int XlsxWriter::addSheet(const QString& name) {
    if (!book_) return -1;
    QString unique = sheetNameFor(name);
    // Names are compared without regard to case. A clash adds " (2)", " (3)" and so on, cutting
    // the base so the whole stays within 31 characters: a 31-character name keeps its first 27 and
    // adds " (2)".
    for (int n = 2; sheetNames_.contains(unique, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = sheetNameFor(name).left(31 - suffix.size()) + suffix;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book_, unique.toUtf8().constData());
    if (!sheet) {
        // A null sheet is recorded as an allocation failure.
        check(LXW_ERROR_MEMORY_MALLOC_FAILED, "Nový list");
        return -1;
    }
    sheets_.push_back(sheet);
    sheetNames_.push_back(unique);
    // The new sheet becomes the current and active one, and its index is returned.
    selectSheet(int(sheets_.size()) - 1);
    return current_;
}

void XlsxWriter::selectSheet(int index) {
    // An index out of range is ignored and the current sheet stays.
    if (index < 0 || index >= sheets_.size()) return;
    current_ = index;
    sheet_ = sheets_[index];
    worksheet_activate(sheet_);
}

lxw_format* XlsxWriter::format(const Format& wanted) {
    if (!book_) return nullptr;
    // Searched linearly by equality; each distinct Format makes one lxw_format, which the workbook
    // owns.
    for (const auto& [known, made] : formats_)
        if (known == wanted) return made;
    lxw_format* made = workbook_add_format(book_);
    if (!wanted.numberFormat.isEmpty())
        format_set_num_format(made, wanted.numberFormat.toUtf8().constData());
    if (wanted.bold) format_set_bold(made);
    if (wanted.wrap) format_set_text_wrap(made);
    if (wanted.alignBottom) format_set_align(made, LXW_ALIGN_VERTICAL_BOTTOM);
    // fill is used as the background colour value; a negative value means no fill.
    if (wanted.fill >= 0) {
        format_set_pattern(made, LXW_PATTERN_SOLID);
        format_set_bg_color(made, lxw_color_t(wanted.fill));
    }
    switch (wanted.align) {
        case Align::Left: format_set_align(made, LXW_ALIGN_LEFT); break;
        case Align::Right: format_set_align(made, LXW_ALIGN_RIGHT); break;
        case Align::Center: format_set_align(made, LXW_ALIGN_CENTER); break;
        case Align::General: break;
    }
    formats_.push_back({wanted, made});
    return made;
}

void XlsxWriter::text(int row, int column, const QString& value, Cell kind) {
    if (!sheet_) return;
    lxw_format* f =
        kind == Cell::Text ? textFormat_ : (kind == Cell::Wrapped ? wrapFormat_ : nullptr);
    check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column),
                                 sheetText(value).constData(), f),
          "Zápis textu");
}

void XlsxWriter::text(int row, int column, const QString& value, const Format& f) {
    if (!sheet_) return;
    check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column),
                                 sheetText(value).constData(), format(f)),
          "Zápis textu");
}

void XlsxWriter::number(int row, int column, double value) {
    if (!sheet_) return;
    check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, nullptr),
          "Zápis čísla");
}

void XlsxWriter::number(int row, int column, double value, const Format& f) {
    if (!sheet_) return;
    check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, format(f)),
          "Zápis čísla");
}

void XlsxWriter::date(int row, int column, const QDate& value) { date(row, column, value, Format{}); }

void XlsxWriter::dateTime(int row, int column, const QDateTime& value) {
    dateTime(row, column, value, Format{});
}

void XlsxWriter::date(int row, int column, const QDate& value, Format f) {
    if (!sheet_ || !value.isValid()) return;
    // A date with no format of its own gets d.m.yyyy; without one it would show as a serial
    // number.
    if (f.numberFormat.isEmpty()) f.numberFormat = QStringLiteral("d.m.yyyy");
    lxw_datetime dt = toLxw(value, QTime(0, 0));
    check(worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &dt, format(f)),
          "Zápis data");
}

void XlsxWriter::dateTime(int row, int column, const QDateTime& value, Format f) {
    if (!sheet_ || !value.isValid()) return;
    if (f.numberFormat.isEmpty()) f.numberFormat = QStringLiteral("d.m.yyyy h:mm:ss");
    lxw_datetime dt = toLxw(value.date(), value.time());
    check(worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &dt, format(f)),
          "Zápis data");
}

void XlsxWriter::link(int row, int column, const QString& url, const QString& text) {
    if (!sheet_) return;
    const QByteArray shown = sheetText(text);
    // An empty text passes null, so the cell shows the URL itself.
    check(worksheet_write_url_opt(sheet_, lxw_row_t(row), lxw_col_t(column),
                                  url.toUtf8().constData(), nullptr,
                                  text.isEmpty() ? nullptr : shown.constData(), nullptr),
          "Zápis odkazu");
}

void XlsxWriter::comment(int row, int column, const QString& text, int widthPx, int heightPx) {
    if (!sheet_ || text.isEmpty()) return;
    lxw_comment_options options{};
    // Sizes are clamped to 0..65535 to fit the 16-bit option fields.
    options.width = uint16_t(qBound(0, widthPx, 65535));
    options.height = uint16_t(qBound(0, heightPx, 65535));
    check(worksheet_write_comment_opt(sheet_, lxw_row_t(row), lxw_col_t(column),
                                      sheetText(text).constData(), &options),
          "Zápis komentáře");
}

void XlsxWriter::defineName(const QString& name, const QString& formula) {
    if (!book_) return;
    check(workbook_define_name(book_, name.toUtf8().constData(), formula.toUtf8().constData()),
          "Pojmenování oblasti");
}

void XlsxWriter::rowHeight(int row, double points) {
    if (!sheet_) return;
    check(worksheet_set_row(sheet_, lxw_row_t(row), points, nullptr), "Výška řádku");
}

void XlsxWriter::columnWidth(int first, int last, double width) {
    if (!sheet_) return;
    check(worksheet_set_column(sheet_, lxw_col_t(first), lxw_col_t(last), width, nullptr),
          "Šířka sloupce");
}

bool XlsxWriter::close() {
    if (!book_) return false;
    check(workbook_close(book_), "Uložení sešitu");
    // The handle is no longer usable after workbook_close, so it is cleared with the sheets; a
    // second close() returns false.
    book_ = nullptr;
    sheet_ = nullptr;
    sheets_.clear();
    // Renames only when no error was recorded; otherwise the temporary file is removed below and
    // the target stays as it was.
    if (error_.isEmpty()) {
        std::error_code renamed;
        std::filesystem::rename(QFile::encodeName(partial_).toStdString(),
                                QFile::encodeName(path_).toStdString(), renamed);
        if (renamed)
            error_ = QStringLiteral("Sešit nelze uložit jako %1: %2").arg(path_, QString::fromStdString(renamed.message()));
        else
            partial_.clear();
    }
    if (!partial_.isEmpty()) QFile::remove(partial_);
    partial_.clear();
    return error_.isEmpty();
}
