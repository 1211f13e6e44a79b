/*
 * Reads and writes a grid's column layout in one IniFile section as numbered F<n> keys plus a
 * Pocet count, and parses the catalogue's semicolon-separated default. LoadGridLayout keeps only
 * entries with a field and a numeric width of zero or more, so a loaded layout holds shown columns
 * only. SaveGridLayout rewrites the whole section, numbering columns from 1.
 */
#include "shell/list/GridLayout.h"

#include <QRegularExpression>

#include <algorithm>

#include "core/files/IniFile.h"

namespace {
// key("F%1W", 3) gives "F3W".
QString key(const char* pattern, int n) { return QString::fromLatin1(pattern).arg(n); }

// The highest n of the section's F<n>N keys.
int lastEntry(const IniFile& ini, const QString& section) {
    // The match ignores case, so "f12n" counts as 12; keys such as F2W or Pocet do not match.
    static const QRegularExpression name(QStringLiteral("^F(\\d+)N$"),
                                         QRegularExpression::CaseInsensitiveOption);
    int last = 0;
    for (const QString& k : ini.keys(section)) {
        const QRegularExpressionMatch m = name.match(k);
        if (m.hasMatch()) last = std::max(last, m.captured(1).toInt());
    }
    return last;
}
}  // namespace

GridLayout GridLayout::LoadGridLayout(const IniFile& ini, const QString& section) {
    GridLayout out;
    const QString s = section.trimmed();
    // Only the entries present are read: a damaged Pocet cannot drive the loop.
    const int count = std::min(ini.readInteger(s, QStringLiteral("Pocet"), 20), lastEntry(ini, s));
    for (int n = 1; n <= count; ++n) {
        Column c;
        c.field = ini.readString(s, key("F%1N", n), {}).trimmed();
        bool numeric = true;
        const QString width = ini.readString(s, key("F%1W", n), QStringLiteral("0"));
        c.width = width.toInt(&numeric);
        // A missing width reads as "0", which is numeric and not negative, so such an entry is
        // kept with width 0.
        if (c.field.isEmpty() || !numeric || c.width < 0) continue;
        // The mask keeps the alignment within 0..127, both on load and on save.
        c.alignment = ini.readInteger(s, key("F%1A", n), 0) & 0x7F;
        out.columns << c;
    }
    return out;
}

void GridLayout::SaveGridLayout(IniFile& ini, const QString& section) const {
    const QString s = section.trimmed();
    ini.eraseSection(s);  // no entries of an earlier, longer layout stay behind
    for (int i = 0; i < columns.size(); ++i) {
        const int n = i + 1;
        ini.writeString(s, key("F%1N", n), columns[i].field);
        ini.writeInteger(s, key("F%1W", n), columns[i].width);
        ini.writeInteger(s, key("F%1A", n), columns[i].alignment & 0x7F);
        // The display name is written as the field name itself.
        ini.writeString(s, key("F%1D", n), columns[i].field);
    }
    ini.writeInteger(s, QStringLiteral("Pocet"), int(columns.size()));
}

QString GridLayout::GridLayoutFields(const IniFile& ini, const QString& section) {
    return LoadGridLayout(ini, section).fields().join(u',');
}

QStringList GridLayout::fields() const {
    QStringList out;
    for (const Column& c : columns) out << c.field;
    return out;
}

GridLayout GridLayout::fromDefault(const QString& text) {
    GridLayout out;
    const QStringList parts = text.split(u';');
    // "2;KOD/80;NAZEV/200" gives two columns; a count above the items present is cut to them, and
    // a non-numeric or negative count gives no columns.
    const int count = std::min(parts.value(0).trimmed().toInt(), int(parts.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        const QString item = parts[i].trimmed();
        if (item.isEmpty()) continue;
        Column c;
        c.field = item.section(u'/', 0, 0).trimmed();
        // An item without "/" gets width 0.
        c.width = item.section(u'/', 1, 1).toInt();
        if (!c.field.isEmpty()) out.columns << c;
    }
    return out;
}
