// Feeds any text, line by line, to the small readers of stored values: decimal numbers,
// sort presets (and the ORDER BY built from them over a table's columns), the catalogue's
// default grid layouts.
#include "FuzzSupport.h"
#include "platform/decimal/Decimal.h"
#include "shell/list/GridLayout.h"
#include "shell/list/SortPreset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QStringList columns = {QStringLiteral("ID"), QStringLiteral("NAZEV"),
                                        QStringLiteral("DATUM"), QStringLiteral("Cena")};
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    for (const QString& line : text.split(u'\n')) {
        if (const auto d = Decimal::parse(line)) (void)d->toString();
        const SortPreset preset = SortPreset::parse(line);
        if (const auto order = SortPreset::orderBy(preset.fields, columns)) {
            // Only quoted column names, commas, blanks and directions reach the SQL.
            QString rest = *order;
            for (const QString& c : columns) rest.remove(u'"' + c + u'"');
            rest.remove(QStringLiteral("DESC")).remove(QStringLiteral("ASC"));
            for (const QChar ch : rest)
                if (ch != u',' && ch != u' ') __builtin_trap();
        }
        (void)GridLayout::fromDefault(line).fields();
    }
    return 0;
}
