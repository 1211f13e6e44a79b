/*
 * Expands the "ß" macros of report and filter SQL into bound parameters. request first scans the
 * lines for caption lines, which it blanks, and for input macros, which switch on inputs of the
 * parameter dialog; expand then asks the dialog when any input is on and passes each line through
 * a Binder. The Binder walks the text character by character, turning each macro outside a literal
 * into a cast parameter and splitting literals that contain macros, and appends every value to the
 * same ExpandedSql, so parameter numbers run on across lines. summaryOf finally describes the
 * chosen inputs in one line.
 */
#include "core/reports/SqlMacros.h"

#include <QSet>

#include <algorithm>
#include <array>

#include "core/reports/ParameterDialog.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Which dialog input a macro asks for; None marks the fixed macros whose value comes from
// MacroContext.
enum class Input { None, Period, Date, Firm, Check1, Check2, Check3, Text1, Text2 };

// Macros are matched against the table in its order by prefix, so the first name that the text
// after "ß" starts with wins.
struct MacroDef {
    const char* name;  // after the "ß"
    Input input;
};

// Longer names first where one could begin another.
const std::array<MacroDef, 12> kMacros = {{
    {"VOBD1", Input::Period},
    {"VOBD2", Input::Period},
    {"VDAT1", Input::Date},
    {"VSTR1", Input::Text1},
    {"VSTR2", Input::Text2},
    {"VFIR1", Input::Firm},
    {"VCHB1", Input::Check1},
    {"VCHB2", Input::Check2},
    {"VCHB3", Input::Check3},
    {"STR", Input::None},
    {"SKL", Input::None},
    {"TOD", Input::None},
}};

QString macro(const MacroDef& m) { return SqlMacros::sharpS() + QString::fromLatin1(m.name); }

// Maps an input to the request flag that enables it; for None it hands back a reset static, so
// writing through it changes no request field.
bool& enabledFlag(ParameterRequest& r, Input input) {
    static bool none = false;
    switch (input) {
        case Input::Period:
            return r.period;
        case Input::Date:
            return r.date;
        case Input::Firm:
            return r.firm;
        case Input::Check1:
            return r.check[0];
        case Input::Check2:
            return r.check[1];
        case Input::Check3:
            return r.check[2];
        case Input::Text1:
            return r.text1;
        case Input::Text2:
            return r.text2;
        case Input::None:
            break;
    }
    none = false;
    return none;
}

// A caption line "ßßOBD1 Období dokladů": the caption it sets.
void applyCaption(ParameterRequest& r, const QString& line) {
    // The caption is everything after the first blank; a line with no blank sets an empty caption.
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString text = blank < 0 ? QString() : line.mid(blank + 1);
    // head skips both leading "ß", so "ßßOBD1 Období" matches "OBD1"; the two text inputs are
    // matched under the names "VSTR1" and "VSTR2".
    const QString head = line.mid(2);
    auto is = [&](const char* name) { return head.startsWith(QLatin1String(name)); };
    if (is("OBD1"))
        r.periodLabel = text;
    else if (is("DAT1"))
        r.dateLabel = text;
    else if (is("FIR1"))
        r.firmLabel = text;
    else if (is("CHB1"))
        r.checkLabel[0] = text;
    else if (is("CHB2"))
        r.checkLabel[1] = text;
    else if (is("CHB3"))
        r.checkLabel[2] = text;
    else if (is("VSTR1"))
        r.text1Label = text;
    else if (is("VSTR2"))
        r.text2Label = text;
}

QString valueOf(const MacroDef& m, const MacroContext& c, const ParameterValues& v) {
    const QString name = QString::fromLatin1(m.name);
    if (name == QLatin1String("STR")) return c.costCentre;
    if (name == QLatin1String("SKL")) return c.warehouse;
    if (name == QLatin1String("TOD")) return c.today.toString(QStringLiteral("d.M.yyyy"));
    if (name == QLatin1String("VOBD1")) return v.from;
    if (name == QLatin1String("VOBD2")) return v.to;
    if (name == QLatin1String("VDAT1")) return v.date;
    if (name == QLatin1String("VFIR1")) return v.firm;
    if (name == QLatin1String("VSTR1")) return v.text1;
    if (name == QLatin1String("VSTR2")) return v.text2;
    // Only the check boxes reach this point: the last digit picks the box, "VCHB2" reads check[1],
    // and the value is "T" or "F".
    const int box = name.right(1).toInt() - 1;
    return v.check[box] ? QStringLiteral("T") : QStringLiteral("F");
}

// The macros that stand for a date: the period, the date input and today.
bool isDate(const MacroDef& m) {
    const QString name = QString::fromLatin1(m.name);
    return name == u"VOBD1" || name == u"VOBD2" || name == u"VDAT1" || name == u"TOD";
}

// The longest text a parameter takes (Firebird's VARCHAR of four-byte characters).
constexpr qsizetype kLongestText = 8191;

// The macro that begins at position i of the text, if any.
const MacroDef* macroAt(const QString& text, qsizetype i) {
    // Returns the first table entry whose name follows the "ß" at i; nullptr when i does not hold
    // "ß" or no name matches.
    if (text.at(i) != SqlMacros::sharpS()) return nullptr;
    for (const MacroDef& m : kMacros)
        if (text.mid(i + 1).startsWith(QLatin1String(m.name))) return &m;
    return nullptr;
}

class Binder {
public:
    Binder(const MacroContext& c, const ParameterValues& v, ExpandedSql& out)
        : context_(c), values_(v), out_(out) {}

    // The macro as a bound parameter cast to its kind, so that the statement prepares
    // whatever stands around it: a date where the macro stands for a whole value, otherwise
    // the text as the dialog shows it, typed as text of its length.
    QString param(const MacroDef& m, bool wholeValue) {
        // Parameters are numbered by how many the statement already holds, so every occurrence
        // gets its own name, even of the same macro: two uses of ßTOD become MAKRO_1 and MAKRO_2.
        const QString name = QStringLiteral("MAKRO_%1").arg(out_.params.size() + 1);
        const QString text = valueOf(m, context_, values_);
        if (wholeValue && isDate(m)) {
            // The database reads the date as it read the pasted literal ("1.1.2026").
            const QString date = text.trimmed();
            // A blank date binds NULL rather than an empty text the database would have to read as
            // a date.
            out_.params.insert(name, date.isEmpty() ? db::Value() : db::Value(date));
            return QStringLiteral("cast(:%1 as date)").arg(name);
        }
        out_.params.insert(name, text);
        // The cast length is the value's length held between 1 and kLongestText: "ABC" gives
        // varchar(3) and an empty value varchar(1).
        const qsizetype length = std::clamp<qsizetype>(text.size(), 1, kLongestText);
        return QStringLiteral("cast(:%1 as varchar(%2))").arg(name).arg(length);
    }

    // Rewrites one line: macros outside literals become parameters, a literal holding
    // macros is split around them. Double-quoted names and other text stay as written.
    QString line(const QString& text) {
        QString out;
        qsizetype i = 0;
        const qsizetype n = text.size();
        while (i < n) {
            const QChar c = text.at(i);
            // A quoted literal is collected up to its closing quote; doubled quotes inside stay
            // doubled in the body, so they are written back unchanged.
            if (c == QLatin1Char('\'')) {
                qsizetype j = i + 1;
                QString body;
                while (j < n) {
                    if (text.at(j) == QLatin1Char('\'')) {
                        if (j + 1 < n && text.at(j + 1) == QLatin1Char('\'')) {
                            body += QStringLiteral("''");
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    body += text.at(j++);
                }
                out += literal(body);
                // Steps past the closing quote; a literal with no closing quote runs to the end of
                // the line.
                i = j + 1;
            } else if (const MacroDef* m = macroAt(text, i)) {
                // A macro outside any literal stands for a whole value, so a date macro here binds
                // as a date.
                out += param(*m, true);
                // Advances past the "ß" and the macro's name.
                i += 1 + qsizetype(qstrlen(m->name));
            } else {
                out += c;
                ++i;
            }
        }
        return out;
    }

private:
    QString literal(const QString& body) {
        // A literal that is just the macro becomes the macro's value.
        if (const MacroDef* m = body.isEmpty() ? nullptr : macroAt(body, 0);
            m && body.size() == 1 + qsizetype(qstrlen(m->name)))
            return param(*m, true);
        QStringList parts;
        QString piece;
        bool hasMacro = false;
        for (qsizetype i = 0; i < body.size();) {
            if (const MacroDef* m = macroAt(body, i)) {
                if (!piece.isEmpty()) parts << QLatin1Char('\'') + piece + QLatin1Char('\'');
                piece.clear();
                // Inside longer text each macro is bound as text, date macros included.
                parts << param(*m, false);
                hasMacro = true;
                i += 1 + qsizetype(qstrlen(m->name));
            } else {
                piece += body.at(i++);
            }
        }
        // A literal without macros is rebuilt exactly as it was read.
        if (!hasMacro) return QLatin1Char('\'') + body + QLatin1Char('\'');
        if (!piece.isEmpty()) parts << QLatin1Char('\'') + piece + QLatin1Char('\'');
        return parts.join(QStringLiteral(" || "));
    }

    const MacroContext& context_;
    const ParameterValues& values_;
    ExpandedSql& out_;
};

QString summaryOf(const ParameterRequest& r, const ParameterValues& v) {
    // Each enabled input adds its caption and value followed by a blank, so a non-empty summary
    // ends with a space; the order is fixed here, not taken from the SQL.
    QString s;
    if (r.period) s += QStringLiteral("Od : ") + v.from + QStringLiteral(" Do: ") + v.to + u' ';
    if (r.date) s += QStringLiteral("Datum: ") + v.date + u' ';
    if (r.firm) s += QStringLiteral("Firma: ") + v.firm + u' ';
    for (int i = 0; i < 3; ++i)
        if (r.check[i])
            s += v.checkCaption[i] + QStringLiteral(": ") +
                 (v.check[i] ? QStringLiteral("Ano") : QStringLiteral("Ne")) + u' ';
    if (r.text1) s += v.text1Caption + QStringLiteral(": ") + v.text1 + u' ';
    if (r.text2) s += v.text2Caption + QStringLiteral(": ") + v.text2 + u' ';
    return s;
}

}  // namespace

ParameterRequest SqlMacros::request(QStringList& lines, DialogService& dialogs) {
    ParameterRequest r;
    QSet<QString> seen;
    // Caption lines begin with two "ß"; blanking them keeps them from the Binder while the line
    // count stays the same.
    const QString labelStart = QString(sharpS()) + sharpS();
    for (QString& line : lines) {
        if (line.startsWith(labelStart)) {
            applyCaption(r, line);
            line.clear();
            continue;
        }
        // Every input macro of the line, wherever it stands, counts once per line.
        for (const MacroDef& m : kMacros) {
            if (m.input == Input::None || !line.contains(macro(m))) continue;
            // A macro used on more than one line is reported at each reappearance, yet expansion
            // goes on; repeated uses within one line count once.
            if (seen.contains(macro(m)))
                dialogs.showMessage(QStringLiteral("Duplicitní použití vstupního parametru ") +
                                    macro(m) + QStringLiteral("!!! "));
            seen.insert(macro(m));
            enabledFlag(r, m.input) = true;
        }
    }
    return r;
}

std::optional<ExpandedSql> SqlMacros::expand(const QStringList& source, const MacroContext& context,
                                             ParameterDialog* dialog, DialogService& dialogs) {
    // request blanks caption lines, so it works on a copy and the caller's lines stay as given.
    QStringList lines = source;
    const ParameterRequest r = request(lines, dialogs);
    ParameterValues values;
    if (r.any()) {
        // With no dialog, SQL that asks for inputs ends as if the user had cancelled.
        if (!dialog || !dialog->ask(r, values)) return std::nullopt;
    }
    ExpandedSql out;
    Binder binder(context, values, out);
    QStringList rewritten;
    for (const QString& line : lines) rewritten << binder.line(line);
    out.sql = rewritten.join(QLatin1Char('\n'));
    out.summary = summaryOf(r, values);
    return out;
}
