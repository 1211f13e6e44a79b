/*
 * Writes a table into one worksheet one row at a time, keeping a running row index and the longest
 * text length seen in each column. header(), row() and textRow() each fill the current row and
 * advance the index by one, and setKinds() decides which columns row() writes as memos. close()
 * must come last: it sets each measured column's width and then saves the file. Any later close()
 * or error() call reports that stored outcome.
 */
#include "core/workbooks/WorkbookRowWriter.h"

#include "core/workbooks/TXLS_rq.h"
#include "platform/db/Query.h"
#include "platform/xlsx/XlsxWriter.h"

namespace {

XlsxWriter::Format textFormat() {
    XlsxWriter::Format f;
    f.numberFormat = QStringLiteral("@");
    f.align = XlsxWriter::Align::Left;
    return f;
}

XlsxWriter::Format memoFormat() {
    XlsxWriter::Format f;
    f.align = XlsxWriter::Align::Left;
    f.wrap = true;
    f.alignBottom = true;
    return f;
}

XlsxWriter::Format rightFormat(const QString& numberFormat = {}) {
    XlsxWriter::Format f;
    f.align = XlsxWriter::Align::Right;
    f.numberFormat = numberFormat;
    return f;
}

}  // namespace

WorkbookRowWriter::WorkbookRowWriter(const QString& fileName, const QString& sheetName)
    : fileName_(TXLS_rq::XlsxName(fileName)),
      writer_(std::make_unique<XlsxWriter>(fileName_, sheetName, XlsxWriter::Options{true})) {}

// A writer left without close() (an export that failed on the way) saves nothing.
WorkbookRowWriter::~WorkbookRowWriter() = default;

WorkbookRowWriter::Kind WorkbookRowWriter::kindOf(const db::FieldInfo& field) {
    if (field.isBlob()) return Kind::Memo;
    if (field.isText()) return Kind::Text;
    return Kind::Text;  // refined by the value's own type as rows come
}

// A column not seen before is added with width 0. Lengths are capped at 200 characters before
// close() scales them.
void WorkbookRowWriter::measure(int column, const QString& text) {
    if (widths_.size() <= column) widths_.resize(column + 1);
    const int length = int(qMin<qsizetype>(text.size(), 200));
    if (length > widths_[column]) widths_[column] = length;
}

void WorkbookRowWriter::header(const QStringList& names) {
    for (int c = 0; c < names.size(); ++c) {
        writer_->text(row_, c, names[c]);
        measure(c, names[c]);
    }
    ++row_;
}

// Kinds only choose text or memo formatting for text values; numbers and dates are chosen by the
// value's own type. Columns past the end of kinds_ count as Text, and a null value leaves its cell
// empty and unmeasured.
void WorkbookRowWriter::row(const QVector<db::Value>& values) {
    static const XlsxWriter::Format text = textFormat();
    static const XlsxWriter::Format memo = memoFormat();
    static const XlsxWriter::Format right = rightFormat();
    for (int c = 0; c < values.size(); ++c) {
        const db::Value& v = values[c];
        const Kind kind = c < kinds_.size() ? kinds_[c] : Kind::Text;
        if (v.isNull()) continue;
        if (v.holds<Decimal>() || v.holds<std::int64_t>() || v.holds<double>()) {
            writer_->number(row_, c, v.toDouble(), right);
            measure(c, v.toString());
        } else if (v.holds<QDate>()) {
            writer_->date(row_, c, v.toDate(), rightFormat(QStringLiteral("d.m.yyyy")));
            // Dates are measured by a fixed ten-character placeholder rather than by their own
            // text.
            measure(c, QStringLiteral("00.00.0000"));
        } else if (v.holds<QDateTime>()) {
            writer_->dateTime(row_, c, v.toDateTime(), rightFormat(QStringLiteral("d.m.yyyy h:mm:ss")));
            measure(c, QStringLiteral("00.00.0000 00:00:00"));
        } else {
            const QString s = v.toString();
            writer_->text(row_, c, s, kind == Kind::Memo ? memo : text);
            measure(c, s);
        }
    }
    // When any column is a memo, every data row gets the same fixed height.
    if (kinds_.contains(Kind::Memo)) writer_->rowHeight(row_, 12.75);
    ++row_;
}

void WorkbookRowWriter::textRow(const QStringList& texts) {
    static const XlsxWriter::Format text = textFormat();
    for (int c = 0; c < texts.size(); ++c) {
        if (texts[c].isEmpty()) continue;
        writer_->text(row_, c, texts[c], text);
        measure(c, texts[c]);
    }
    ++row_;
}

bool WorkbookRowWriter::close() {
    if (closed_) return closeError_.isEmpty();
    for (int c = 0; c < widths_.size(); ++c)
        writer_->columnWidth(c, c, qBound(4.0, widths_[c] * 1.1 + 2, 80.0));
    const bool ok = writer_->close();
    closeError_ = ok ? QString() : writer_->error();
    closed_ = true;
    return ok;
}

QString WorkbookRowWriter::error() const { return closed_ ? closeError_ : writer_->error(); }
