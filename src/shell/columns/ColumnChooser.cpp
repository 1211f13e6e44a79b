/*
 * Builds the editable column list for a grid. fill puts the grid's current columns first, in their
 * order and with their widths, then each remaining result field with an offered width, skipping
 * HESLO and names already listed regardless of case. ID, STRED and the key fields are mandatory:
 * always shown and never hideable. toggleShown, resetWidth, cycleAlignment and move edit the rows,
 * and layout and presetText return only the shown ones.
 */
#include "shell/columns/ColumnChooser.h"

#include <algorithm>
#include <ibase.h>

#include "platform/db/Query.h"
#include "shell/list/ListQueryBuilder.h"

namespace {

bool isSecret(const QString& field) { return field.compare(u"HESLO", Qt::CaseInsensitive) == 0; }

int displayWidthOf(const db::FieldInfo& f) {
    // The low bit of an ibase sqltype is the nullable flag; masking it off leaves the base type.
    switch (f.type & ~1u) {
        case SQL_TEXT:
        case SQL_VARYING:
            return f.charLength;
        case SQL_SHORT:
            return 6;
        case SQL_LONG:
            // A scaled integer gets one character more than a plain one.
            return f.scale ? 12 : 11;
        case SQL_INT64:
            return 20;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return 15;
        case SQL_TYPE_DATE:
            return 10;
        case SQL_TIMESTAMP:
            return 19;
        default:
            return 10;
    }
}

}  // namespace

ColumnChooser::ColumnChooser(const QString& keyFields)
    : mandatory_(ListQueryBuilder::splitFields(QStringLiteral("ID;STRED;") + keyFields)) {}

ColumnChooser::Field ColumnChooser::fieldOf(const db::FieldInfo& info, const QString& sample) {
    const unsigned type = info.type & ~1u;
    // Text and blob fields are left-aligned; every other type is right-aligned.
    const bool text = type == SQL_TEXT || type == SQL_VARYING || type == SQL_BLOB;
    return {info.name, displayWidthOf(info), !text, sample};
}

// Nine per character, kept within 40..250: 3 characters give 40 (27 raised), 10 give 90, 40 give
// 250 (360 capped).
int ColumnChooser::offeredWidth(int displayWidth) { return std::clamp(displayWidth * 9, 40, 250); }

QString ColumnChooser::alignmentText(int alignment) {
    switch (alignment) {
        case Right:
            return QStringLiteral("Vpravo");
        case Centre:
            return QStringLiteral("Střed");
        default:
            return QStringLiteral("Vlevo");
    }
}

bool ColumnChooser::isMandatory(const QString& field) const {
    for (const QString& m : mandatory_)
        if (m.compare(field.trimmed(), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void ColumnChooser::fill(const GridLayout& grid, const QList<Field>& fields) {
    rows_.clear();
    auto listed = [this](const QString& name) {
        return std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) {
            return r.field.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    auto fieldNamed = [&](const QString& name) -> const Field* {
        for (const Field& f : fields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
        return nullptr;
    };
    for (const GridLayout::Column& c : grid.columns) {
        // Columns with no field, with HESLO, or with a field already listed are skipped; a column
        // whose field is missing from the result keeps its width, with display width 10 and no
        // sample.
        if (c.field.isEmpty() || isSecret(c.field) || listed(c.field)) continue;
        const Field* f = fieldNamed(c.field);
        rows_ << Row{
            isMandatory(c.field),     true, c.field, c.width, c.alignment, f ? f->displayWidth : 10,
            f ? f->sample : QString()};
    }
    for (const Field& f : fields) {
        if (f.name.isEmpty() || isSecret(f.name) || listed(f.name)) continue;
        const bool must = isMandatory(f.name);
        // A field not already in the grid starts shown only when it is mandatory.
        rows_ << Row{must,
                     must,
                     f.name,
                     offeredWidth(f.displayWidth),
                     f.rightAligned ? Right : Left,
                     f.displayWidth,
                     f.sample};
    }
}

void ColumnChooser::toggleShown(int row) {
    if (row < 0 || row >= rows_.size() || rows_[row].mandatory) return;
    rows_[row].shown = !rows_[row].shown;
}

void ColumnChooser::resetWidth(int row) {
    if (row >= 0 && row < rows_.size()) rows_[row].width = offeredWidth(rows_[row].displayWidth);
}

void ColumnChooser::cycleAlignment(int row) {
    if (row < 0 || row >= rows_.size()) return;
    int& a = rows_[row].alignment;
    // Cycles Left, Centre, Right and back to Left; any other value becomes Left.
    a = a == Left ? Centre : a == Centre ? Right : Left;
}

int ColumnChooser::move(int row, int by) {
    if (row < 0 || row >= rows_.size()) return row;
    // The target is clamped to the list: with 5 rows, move(4, +1) stays at 4 and move(0, -3) stays
    // at 0.
    const int to = std::clamp(row + by, 0, int(rows_.size()) - 1);
    rows_.move(row, to);
    return to;
}

GridLayout ColumnChooser::layout() const {
    GridLayout out;
    for (const Row& r : rows_)
        if (r.shown) out.columns << GridLayout::Column{r.field, r.width, r.alignment};
    return out;
}

QString ColumnChooser::presetText() const {
    const GridLayout l = layout();
    // Two shown columns ID/60 and NAZEV/120 give "2;ID/60;NAZEV/120;".
    QString text = QString::number(l.columns.size()) + u';';
    for (const GridLayout::Column& c : l.columns)
        text += c.field + u'/' + QString::number(c.width) + u';';
    return text;
}
