/*
 * Parses semicolon-separated template lines into rows and evaluates the rows' formulas over a map
 * of row values. parse builds rows with parseLine, which splits each line with splitLine. evaluate
 * turns each formula into terms and reports bad or undefined single rows through the callback. It
 * then computes every formula row depth-first, caching results, and zeroes every row that is in a
 * circle or rests on one.
 */
#include "books_double/StatementTemplate.h"

#include <QSet>

QStringList StatementTemplate::splitLine(const QString& line) {
    QStringList fields;
    QString current;
    bool quoted = false;
    for (QChar c : line) {
        if (c == u'"') {
            // A quote only toggles the quoted state and is dropped, so 'a;"b;c";d' splits into a,
            // b;c and d; a quote cannot be part of a field.
            quoted = !quoted;
        } else if (c == u';' && !quoted) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field is always added, so an empty line gives one empty field.
    fields << current;
    return fields;
}

std::optional<StatementRow> StatementTemplate::parseLine(const QString& line) {
    if (line.trimmed().isEmpty()) return std::nullopt;
    const QStringList f = splitLine(line);
    bool ok = false;
    // Missing fields read as empty through value(), so a short line either fails here on the row
    // number or gets an empty text or formula.
    const int radek = f.value(4).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    auto part = [&](int i) {
        const QString p = f.value(i);
        return p.isEmpty() ? QStringLiteral("   ") : p;
    };
    StatementRow r;
    // Parts "A", "" and "1" give "A", a blank, three spaces, a blank and "1".
    r.oznaceni = part(0) + u' ' + part(1) + u' ' + part(2);
    r.text = f.value(3);
    r.radek = radek;
    r.vypocet = f.value(5).trimmed();
    const QString minus = f.value(6).trimmed();
    // A formula "10..20" with field 6 "15" becomes "10..20;-;15".
    if (!minus.isEmpty()) r.vypocet += QStringLiteral(";-;") + minus;
    return r;
}

QList<StatementRow> StatementTemplate::parse(const QStringList& lines) {
    QList<StatementRow> rows;
    for (const QString& l : lines)
        if (const auto r = parseLine(l)) rows << *r;
    return rows;
}

QList<StatementTemplate::Term> StatementTemplate::terms(const QString& formula) {
    QList<Term> out;
    bool minus = false;
    for (const QString& raw : formula.split(u';')) {
        const QString t = raw.trimmed();
        if (t.isEmpty()) break;
        // Once "-" is met, every later term is subtracted and nothing switches it back:
        // "1;2;-;5..7" adds 1 and 2 and subtracts rows 5 to 7.
        if (t == QLatin1String("-")) {
            minus = true;
            continue;
        }
        Term term;
        term.minus = minus;
        const qsizetype dots = t.indexOf(QStringLiteral(".."));
        bool ok1 = false, ok2 = true;
        if (dots >= 0) {
            term.from = t.left(dots).trimmed().toInt(&ok1);
            term.to = t.mid(dots + 2).trimmed().toInt(&ok2);
        } else {
            term.from = term.to = t.toInt(&ok1);
        }
        if (!ok1 || !ok2) {
            term.bad = t;
            // A bad term keeps its text for the report and is skipped when summing.
            term.from = term.to = -1;
        }
        out << term;
    }
    return out;
}

void StatementTemplate::evaluate(
    const QList<StatementRow>& rows, Values& values,
    const std::function<void(const QString& kind, const QString& what)>& problem) {
    QMap<int, QList<Term>> formulas;
    for (const StatementRow& r : rows)
        if (!r.vypocet.isEmpty()) formulas.insert(r.radek, terms(r.vypocet));
    QSet<int> defined;
    for (const StatementRow& r : rows) defined << r.radek;
    // The rows a term names: a range by the rows the template has in it.
    auto named = [&](const Term& t) {
        QList<int> out;
        // A single row is used even when the template lacks it, reading 0 from values. A range
        // takes only rows the template defines, and one whose from is above its to takes none.
        if (t.from == t.to) {
            out << t.from;
        } else {
            for (int r : defined)
                if (r >= t.from && r <= t.to) out << r;
        }
        return out;
    };
    for (auto it = formulas.cbegin(); it != formulas.cend(); ++it)
        for (const Term& t : *it) {
            if (!t.bad.isEmpty())
                problem(QStringLiteral("row"), t.bad);
            else if (t.from == t.to && !defined.contains(t.from))
                problem(QStringLiteral("row"), QString::number(t.from));
        }
    // Depth-first in dependency order; a row met again while it is being computed is in a
    // circle.
    enum class State { New, Busy, Done };
    QMap<int, State> state;
    QList<int> circle;
    std::function<Decimal(int)> value = [&](int radek) -> Decimal {
        const auto f = formulas.constFind(radek);
        // A row without a formula returns its stored value, or 0 when it has none.
        if (f == formulas.constEnd()) return values.value(radek);
        switch (state.value(radek, State::New)) {
        case State::Done: return values.value(radek);
        case State::Busy:
            // Only the row met again is recorded. For 10 = 20 and 20 = 10, starting at 10 records
            // just 10, and 20 is tainted below through its term naming 10.
            if (!circle.contains(radek)) circle << radek;
            return Decimal();
        case State::New: break;
        }
        state[radek] = State::Busy;
        Decimal sum;
        for (const Term& t : *f) {
            if (!t.bad.isEmpty()) continue;
            for (int r : named(t)) {
                const Decimal v = value(r);
                if (t.minus)
                    sum -= v;
                else
                    sum += v;
            }
        }
        state[radek] = State::Done;
        values[radek] = sum;
        return sum;
    };
    for (auto it = formulas.cbegin(); it != formulas.cend(); ++it) value(it.key());
    if (!circle.isEmpty()) {
        // Every row of a circle, and every row resting on one, is left at 0.
        QStringList numbers;
        for (int r : circle) numbers << QString::number(r);
        problem(QStringLiteral("cycle"), numbers.join(QStringLiteral(", ")));
        QSet<int> tainted(circle.cbegin(), circle.cend());
        bool grew = true;
        // Repeats until a full pass adds no row, so a row that rests on a tainted row through any
        // number of steps is zeroed too.
        while (grew) {
            grew = false;
            for (auto it = formulas.cbegin(); it != formulas.cend(); ++it) {
                if (tainted.contains(it.key())) continue;
                for (const Term& t : *it)
                    for (int r : named(t))
                        if (tainted.contains(r) && !tainted.contains(it.key())) {
                            tainted << it.key();
                            grew = true;
                        }
            }
        }
        for (int r : tainted) values[r] = Decimal();
    }
}
