/*
 * Reads and writes the program's own text format of report templates and answers page-setup
 * questions from its "stranka" part. parse checks the header line, splits the rest into the known
 * parts by their "[name]" lines and keeps them in a map, while serialise writes them back in the
 * fixed order of kParts. The page queries all go through setting, which scans the "stranka" part's
 * key=value lines, and fall back to A4, portrait and 12 mm margins where a setting is missing or
 * unreadable.
 */
#include "core/reports/ReportTemplate.h"

#include <QStringDecoder>

namespace {

// The order here is the order serialise writes parts in; the first two entries are not bands,
// which bandNames relies on.
const char* const kParts[] = {"stranka",         "css",          "zahlavi_stranky",
                              "zahlavi_sestavy", "zaznam",       "detail",
                              "pata_zaznamu",    "pata_sestavy", "pata_stranky"};

QStringList allParts() {
    QStringList out;
    for (const char* p : kParts) out << QString::fromLatin1(p);
    return out;
}

}  // namespace

// Skips "stranka" and "css", leaving the seven HTML bands.
QStringList ReportTemplate::bandNames() { return allParts().mid(2); }

ReportTemplate ReportTemplate::parse(const QByteArray& bytes, const QString& name) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // Invalid UTF-8, a NUL byte or any other first line all count as a foreign format; the NUL
    // test catches binary content that still decodes as UTF-8.
    const bool ours = !utf8.hasError() && !bytes.contains('\0') &&
                      text.section(QLatin1Char('\n'), 0, 0).trimmed() == header();
    if (!ours)
        throw Error(QStringLiteral("Tisková sestava %1 je ve starém nebo neznámém formátu, "
                                   "program ji neumí použít. Smažte ji a založte novou.")
                        .arg(name));
    ReportTemplate t;
    const QStringList known = allParts();
    QString current;
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeFirst();
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        // Only a known name opens a part; a bracketed line with any other name stays in the
        // current body as text.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')) &&
            known.contains(trimmed.mid(1, trimmed.size() - 2))) {
            current = trimmed.mid(1, trimmed.size() - 2);
            // Creates the part even when nothing follows, so an empty "[css]" is kept and written
            // back by serialise.
            t.parts_[current];
            continue;
        }
        // Lines before the first known part header are dropped.
        if (current.isEmpty()) continue;
        QString& part = t.parts_[current];
        part += line + QLatin1Char('\n');
    }
    // Trailing newlines are stripped from each part, so a round trip through serialise, which adds
    // one back, does not grow the part.
    for (QString& part : t.parts_)
        while (part.endsWith(QLatin1Char('\n'))) part.chop(1);
    // A template needs something to print in zaznam or zahlavi_sestavy; whitespace alone does not
    // count.
    if (t.part(QStringLiteral("zaznam")).trimmed().isEmpty() &&
        t.part(QStringLiteral("zahlavi_sestavy")).trimmed().isEmpty())
        throw Error(QStringLiteral("Tisková sestava %1 nemá žádnou část k tisku.").arg(name));
    return t;
}

QByteArray ReportTemplate::serialise() const {
    QString out = header() + QLatin1Char('\n');
    for (const QString& p : allParts()) {
        // Parts stored under names outside kParts are never written.
        if (!parts_.contains(p)) continue;
        out += QLatin1Char('[') + p + QStringLiteral("]\n");
        const QString body = parts_.value(p);
        if (!body.isEmpty()) out += body + QLatin1Char('\n');
    }
    return out.toUtf8();
}

QString ReportTemplate::setting(const QString& key) const {
    for (const QString& line : part(QStringLiteral("stranka")).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first matching line wins and eq > 0 ignores a line that begins with '='; keys match
        // without regard to case, so "Papir = A5" answers "A5" for "papir".
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

QString ReportTemplate::paper() const {
    const QString p = setting(QStringLiteral("papir"));
    return p.isEmpty() ? QStringLiteral("A4") : p;
}

bool ReportTemplate::landscape() const {
    return setting(QStringLiteral("orientace"))
               .compare(QLatin1String("na sirku"), Qt::CaseInsensitive) == 0;
}

bool ReportTemplate::landscapeWhenWide() const {
    return setting(QStringLiteral("orientace"))
               .compare(QLatin1String("podle sloupcu"), Qt::CaseInsensitive) == 0;
}

bool ReportTemplate::landscapeFor(double contentWidthMm) const {
    if (landscape()) return true;
    if (!landscapeWhenWide()) return false;
    // Example: A4 with default margins leaves 210 - 12 - 12 = 186 mm, so 200 mm of content turns
    // the page to landscape and 180 mm does not.
    const double room =
        paperWidthMm() - margin(QStringLiteral("levy")) - margin(QStringLiteral("pravy"));
    return contentWidthMm > room;
}

double ReportTemplate::paperWidthMm() const {
    const QString p = paper();
    if (p.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0) return 148;
    if (p.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0) return 297;
    if (p.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) return 215.9;
    // Any other or missing paper name is taken as A4's 210 mm.
    return 210;
}

double ReportTemplate::margin(const QString& side) const {
    bool ok = false;
    const double v = setting(QStringLiteral("okraj_") + side).toDouble(&ok);
    // A missing, unreadable or negative margin is 12 mm.
    return ok && v >= 0 ? v : 12.0;
}
