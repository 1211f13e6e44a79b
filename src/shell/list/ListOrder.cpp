/*
 * Splits a select into the text before its top-level ORDER BY (the head) and its order items, and
 * builds the statements the list reads with: the order and its reverse, and keyset conditions that
 * pick the rows after or before a row's sort values. parse clears keyset_ when an item is not a
 * plain column or carries anything besides a direction and a nulls placement, or when the select
 * has top-level clauses such as GROUP, UNION or DISTINCT; those clauses also set wrap_, which
 * nests the head as a derived table before a condition is added. addTieBreakers and setNotNull
 * adjust the items after parse. Parameters are named :K0, :K1 ... by item position, so bound
 * values must follow item order.
 */
#include "shell/list/ListOrder.h"

#include <QRegularExpression>

namespace {

// pos is the token's offset in the source text; depth lets the parse ignore keywords inside
// subqueries and function calls.
struct Token {
    QString text;
    qsizetype pos = 0;
    int depth = 0;
};

// Words, quoted names, literals and single characters at their paren depth; comments dropped.
QVector<Token> tokens(const QString& s) {
    QVector<Token> out;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (s.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote is an escape and stays inside the token, so 'it''s' is one token; an
            // unclosed quote runs to the end of the text.
            qsizetype j = i + 1;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.push_back({s.mid(i, j - i + 1), i, depth});
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            qsizetype j = i;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_') ||
                             s.at(j) == QLatin1Char('$') || s.at(j) == QLatin1Char('.')))
                ++j;
            out.push_back({s.mid(i, j - i), i, depth});
            i = j;
        } else {
            // The closing paren is counted down before it is pushed and the opening one counted up
            // after, so both parens sit at the outer depth and only their contents are one deeper.
            if (c == QLatin1Char(')')) --depth;
            out.push_back({QString(c), i, depth});
            if (c == QLatin1Char('(')) ++depth;
            ++i;
        }
    }
    return out;
}

// Keywords match case-insensitively and only at the top level.
bool isWord(const Token& t, const char* word) {
    return t.depth == 0 && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPlainColumn(const QString& t) {
    static const QRegularExpression plain(
        QStringLiteral("^([A-Za-z][A-Za-z0-9_$]*\\.)?[A-Za-z][A-Za-z0-9_$]*$"));
    // A quoted name passes on its opening quote alone, provided it is longer than two characters.
    return plain.match(t).hasMatch() || (t.size() > 2 && t.startsWith(QLatin1Char('"')));
}

QString param(int i) { return QStringLiteral(":K%1").arg(i); }

}  // namespace

ListOrder ListOrder::parse(const QString& select) {
    ListOrder o;
    const QVector<Token> t = tokens(select);
    qsizetype orderAt = -1;
    int orderToken = -1;
    for (int i = 0; i < t.size(); ++i) {
        if (isWord(t[i], "where") && orderAt < 0) o.headHasWhere_ = true;
        // Any of these words at the top level, wherever it stands, sets wrap_.
        if (isWord(t[i], "group") || isWord(t[i], "having") || isWord(t[i], "union") ||
            isWord(t[i], "plan") || isWord(t[i], "rows") || isWord(t[i], "offset") ||
            isWord(t[i], "fetch") || isWord(t[i], "first") || isWord(t[i], "skip") ||
            isWord(t[i], "distinct"))
            o.wrap_ = true;
        // A later top-level ORDER BY overwrites an earlier one, so the last one wins.
        if (isWord(t[i], "order") && i + 1 < t.size() && isWord(t[i + 1], "by")) {
            orderAt = t[i].pos;
            orderToken = i + 2;
        }
    }
    if (orderAt < 0) {
        o.head_ = select.trimmed();
        return o;
    }
    o.head_ = select.left(orderAt).trimmed();
    Item item;
    bool have = false;
    auto finish = [&] {
        if (have) o.items_.push_back(item);
        item = Item();
        have = false;
    };
    // A top-level comma closes an item; the first token of an item is its column and later tokens
    // may only set direction or nulls placement. For "upper(name)" the "(" token clears keyset_.
    for (int i = orderToken; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.depth == 0 && k.text == QLatin1String(",")) {
            finish();
        } else if (!have) {
            item.column = k.text;
            have = true;
            if (!isPlainColumn(k.text)) o.keyset_ = false;
        } else if (isWord(k, "asc") || isWord(k, "ascending")) {
            item.desc = false;
            item.nullsFirst = true;
        } else if (isWord(k, "desc") || isWord(k, "descending")) {
            item.desc = true;
            item.nullsFirst = false;
        } else if (isWord(k, "nulls") && i + 1 < t.size()) {
            item.nullsFirst = isWord(t[++i], "first");
        } else {
            o.keyset_ = false;  // collations, expressions, ROWS after the order ...
        }
    }
    finish();
    if (o.wrap_) o.keyset_ = false;
    return o;
}

QStringList ListOrder::columns() const {
    QStringList out;
    for (const Item& i : items_) {
        // Only the part after the last dot is kept; a quoted name loses its quotes and keeps its
        // case, others are upper-cased: t.name gives NAME.
        QString c = i.column.section(QLatin1Char('.'), -1);
        if (c.startsWith(QLatin1Char('"')))
            c = c.mid(1, c.size() - 2);
        else
            c = c.toUpper();
        out << c;
    }
    return out;
}

void ListOrder::addTieBreakers(const QStringList& fields) {
    // Fields are trimmed and upper-cased; blanks and fields the order already names are skipped,
    // the rest appended after the existing items.
    if (!keyset_) return;
    QStringList have = columns();
    for (const QString& f : fields) {
        const QString name = f.trimmed().toUpper();
        if (name.isEmpty() || have.contains(name)) continue;
        items_.push_back({name, false, true});
        have << name;
    }
}

void ListOrder::setNotNull(const QStringList& columns) {
    const QStringList names = this->columns();
    // Matching is by the names columns() gives, so the not-null list must use the same form; an
    // item not listed is marked nullable.
    for (int i = 0; i < items_.size(); ++i) items_[i].nullable = !columns.contains(names[i]);
}

QString ListOrder::orderBy(bool reversed) const {
    if (items_.isEmpty()) return {};
    QStringList parts;
    for (const Item& i : items_) {
        // Reversing flips both direction and nulls placement, so "a asc nulls first" becomes "a
        // desc nulls last" and the reversed walk mirrors the list exactly.
        const bool desc = i.desc != reversed;
        const bool nullsFirst = i.nullsFirst != reversed;
        parts << i.column + (desc ? QStringLiteral(" desc") : QStringLiteral(" asc")) +
                     (nullsFirst ? QStringLiteral(" nulls first") : QStringLiteral(" nulls last"));
    }
    return QStringLiteral(" order by ") + parts.join(QStringLiteral(", "));
}

QString ListOrder::sql() const { return head_ + orderBy(false); }

QString ListOrder::reversedSql() const { return head_ + orderBy(true); }

QString ListOrder::withCondition(const QString& condition) const {
    if (wrap_)
        return QStringLiteral("select * from (") + head_ + QStringLiteral(") where ") + condition;
    // Without a WHERE the condition is appended; with one, the first top-level WHERE is found
    // again in the head and its own condition bracketed before ours.
    if (!headHasWhere_) return head_ + QStringLiteral(" where ") + condition;
    // Keep the view's own condition together: "where (own) and (ours)".
    const QVector<Token> t = tokens(head_);
    for (const Token& k : t) {
        if (isWord(k, "where")) {
            const qsizetype after = k.pos + k.text.size();
            return head_.left(after) + QStringLiteral(" (") + head_.mid(after).trimmed() +
                   QStringLiteral(") and (") + condition + QStringLiteral(")");
        }
    }
    return head_;
}

// Rows after (or at) the given sort values, in list order: the row itself, then the rows
// that share all but the last column with it, then all but the last two, and so on:
// (c1 = v1 and c2 = v2 and c3 > v3), (c1 = v1 and c2 > v2), (c1 > v1). NULLs sit where the
// order puts them, each as a part of its own ("c is null") so no part needs an "or".
QStringList ListOrder::afterConditions(const QVector<db::Value>& values, bool reversed,
                                       bool inclusive) const {
    // For items a (nullable, asc nulls first) and b (asc) with values 1 and NULL: a gives "a >
    // :K0" and equal "a = :K0"; b gives "b is not null" and equal "b is null"; the parts are "a =
    // :K0 and b is not null" then "a > :K0".
    QStringList equal;
    QVector<QStringList> after(items_.size());
    for (int i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        const bool desc = it.desc != reversed;
        const bool nullsFirst = it.nullsFirst != reversed;
        // After a NULL, only non-NULL values follow, and only when NULLs come first; with NULLs
        // last nothing follows within the column and only the equality is kept.
        if (values.value(i).isNull()) {
            if (nullsFirst) after[i] << it.column + QStringLiteral(" is not null");
            equal << it.column + QStringLiteral(" is null");
            continue;
        }
        after[i] << it.column + (desc ? QStringLiteral(" < ") : QStringLiteral(" > ")) + param(i);
        // With NULLs last, the NULL rows of a nullable column follow every value.
        if (!nullsFirst && it.nullable) after[i] << it.column + QStringLiteral(" is null");
        equal << it.column + QStringLiteral(" = ") + param(i);
    }
    QStringList parts;
    if (inclusive) parts << equal.join(QStringLiteral(" and "));
    // The parts go from the longest shared prefix to the shortest, which is list order, so reading
    // them in turn yields rows in list order.
    for (int i = int(items_.size()) - 1; i >= 0; --i)
        for (const QString& bound : after[i])
            parts << (equal.mid(0, i) << bound).join(QStringLiteral(" and "));
    return parts;
}

// A ROWS clause makes the database walk the index of the order from the row's values rather
// than sort whatever a one-column index on the bounded column finds; it limits nothing.
QString ListOrder::partSql(const QString& condition, bool reversed) const {
    return withCondition(condition) + orderBy(reversed) + QStringLiteral(" rows 2147483647");
}

// The parts as one condition: "(part 1) or (part 2) ...".
QString ListOrder::afterCondition(const QVector<db::Value>& values, bool reversed,
                                  bool inclusive) const {
    const QStringList parts = afterConditions(values, reversed, inclusive);
    // No parts gives a condition that is never true.
    if (parts.isEmpty()) return QStringLiteral("1 = 0");
    return QStringLiteral("(") + parts.join(QStringLiteral(") or (")) + QStringLiteral(")");
}

QString ListOrder::fromSql(const QVector<db::Value>& values, bool inclusive) const {
    // The parts or-ed into one statement; fromParts instead gives one ordered, ROWS-bounded
    // statement per part.
    return withCondition(afterCondition(values, false, inclusive)) + orderBy(false);
}

QStringList ListOrder::fromParts(const QVector<db::Value>& values, bool inclusive) const {
    QStringList out;
    for (const QString& c : afterConditions(values, false, inclusive)) out << partSql(c, false);
    return out;
}

QStringList ListOrder::beforeParts(const QVector<db::Value>& values) const {
    QStringList out;
    // Non-inclusive parts in the reversed order yield the rows before the values, nearest first.
    for (const QString& c : afterConditions(values, true, false)) out << partSql(c, true);
    return out;
}

QString ListOrder::whereEqualSql(const QStringList& fields,
                                 const QVector<db::Value>& values) const {
    QStringList eq;
    for (int i = 0; i < fields.size(); ++i)
        eq << fields[i] + (values.value(i).isNull() ? QStringLiteral(" is null")
                                                    : QStringLiteral(" = ") + param(i));
    return withCondition(eq.join(QStringLiteral(" and "))) + orderBy(false);
}

QString ListOrder::whereSql(const QString& condition, bool ordered) const {
    return withCondition(condition) + (ordered ? orderBy(false) : QString());
}

QStringList ListOrder::fromPartsWhere(const QVector<db::Value>& values, const QString& condition,
                                      bool ordered) const {
    QStringList out;
    // The parts are inclusive, so the row at the values can itself match; ordered false leaves the
    // statements without an order.
    for (const QString& part : afterConditions(values, false, true))
        out << withCondition(QStringLiteral("(") + condition + QStringLiteral(") and (") + part +
                             QStringLiteral(")")) +
                   (ordered ? orderBy(false) : QString());
    return out;
}

QString ListOrder::fromSqlWhere(const QVector<db::Value>& values, const QString& condition,
                                bool ordered) const {
    return withCondition(QStringLiteral("(") + condition + QStringLiteral(") and (") +
                         afterCondition(values, false, true) + QStringLiteral(")")) +
           (ordered ? orderBy(false) : QString());
}
