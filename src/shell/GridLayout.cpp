/*
 * Stores a grid's columns (field, width, alignment) as numbered keys of an INI section and reads
 * them back, and builds a column list from a default text. Columns are numbered from 1 under
 * F<n>N, F<n>W and F<n>A, with their count under its own key.
 */
#include "shell/GridLayout.h"

#include "core/files/IniFile.h"

namespace {
QString key(const char* pattern, int n) { return QString::fromLatin1(pattern).arg(n); }
}  // namespace

GridLayout GridLayout::read(const IniFile& ini, const QString& section) {
    GridLayout out;
    const QString s = section.trimmed();
    // A section without the count key is read as 20 columns.
    const int count = ini.readInteger(s, QStringLiteral("Pocet"), 20);
    for (int n = 1; n <= count; ++n) {
        Column c;
        c.field = ini.readString(s, key("F%1N", n), {}).trimmed();
        c.width = ini.readInteger(s, key("F%1W", n), 0);
        // A column without a field or with a negative width is dropped, and later columns move up
        // one place.
        if (c.field.isEmpty() || c.width < 0) continue;
        // Only the low seven bits are kept, so 0x85 reads as 5.
        c.alignment = ini.readInteger(s, key("F%1A", n), 0) & 0x7F;
        out.columns << c;
    }
    return out;
}

void GridLayout::write(IniFile& ini, const QString& section) const {
    const QString s = section.trimmed();
    for (int i = 0; i < columns.size(); ++i) {
        const int n = i + 1;
        ini.writeString(s, key("F%1N", n), columns[i].field);
        ini.writeInteger(s, key("F%1W", n), columns[i].width);
        ini.writeInteger(s, key("F%1A", n), columns[i].alignment & 0x7F);
        ini.writeString(s, key("F%1D", n), columns[i].field);
    }
    // Keys above the new count are left in place; read stops at the count and never sees them.
    ini.writeInteger(s, QStringLiteral("Pocet"), int(columns.size()));
}

QStringList GridLayout::fields() const {
    QStringList out;
    for (const Column& c : columns) out << c.field;
    return out;
}

GridLayout GridLayout::fromDefault(const QString& text) {
    GridLayout out;
    const QStringList parts = text.split(u';');
    // Whatever comes before the first ';' is skipped: "x;Name/40;Qty" gives Name at width 40 and
    // Qty at width 0.
    for (int i = 1; i < parts.size(); ++i) {
        const QString item = parts[i].trimmed();
        if (item.isEmpty()) continue;
        Column c;
        c.field = item.section(u'/', 0, 0).trimmed();
        c.width = item.section(u'/', 1, 1).toInt();
        if (!c.field.isEmpty()) out.columns << c;
    }
    return out;
}
