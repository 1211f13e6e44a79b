/*
 * Holds the window- and database-free rules of a list window: the letters of its actions and their
 * disabling, and the keys and encodings stored for the last position, the sort and a pick. It also
 * proposes the ID of a copy, does the wheel and centring arithmetic, swaps the outer ORDER BY
 * (through ListOrder::parse) and chooses the go-to key kind.
 */
#include "shell/list/ListRules.h"

#include <cmath>

#include "shell/list/ListOrder.h"

QChar ListRules::letter(Action action) {
    switch (action) {
        case Action::Delete:
            return u'Z';
        case Action::Functions:
            return u'F';
        case Action::Filters:
            return u'R';
        case Action::PrintForms:
            return u'T';
        case Action::New:
            return u'D';
        case Action::Edit:
            return u'O';
        case Action::Reports:
            return u'S';
        case Action::Copy:
            return u'K';
        case Action::Find:
            return u'H';
        case Action::Sort:
            return u'N';
        case Action::GoTo:
            return u'J';
    }
    return {};
}

// A view disables an action by holding its letter anywhere in the string, and the check is
// case-sensitive.
bool ListRules::isDisabled(const QString& disabledLetters, Action action) {
    return disabledLetters.contains(letter(action));
}

QString ListRules::viewCode(const QString& kod, const QString& kodNahradni,
                            const QString& titulek) {
    if (!kod.isEmpty()) return kod;
    if (!kodNahradni.isEmpty()) return kodNahradni;
    return titulek;
}

QString ListRules::positionKey(const QString& userId, const QString& costCentre,
                               const QString& code) {
    // For example, user "7", cost centre "1" and code "ABC" give "7;1;ABC".
    return userId + u';' + costCentre + u';' + code;
}

QString ListRules::sortKey(const QString& userId, const QString& code) {
    return userId + QStringLiteral(";TRIDENI_") + code;
}

QString ListRules::joinPosition(const QStringList& values) { return values.join(u';'); }

QStringList ListRules::splitPosition(const QString& stored) {
    // The empty check comes first because splitting an empty string would give one empty value
    // instead of none. Values past the tenth are dropped.
    if (stored.isEmpty()) return {};
    return stored.split(u';').mid(0, 10);
}

QString ListRules::encodePick(const QStringList& values) {
    // A single value is stored bare and no values give an empty string. Several values are each
    // preceded by the separator, which is how decodePick tells the two forms apart.
    if (values.size() == 1) return values.front();
    QString out;
    for (const QString& v : values) out += kPickSeparator + v;
    return out;
}

QStringList ListRules::decodePick(const QString& picked) {
    if (!picked.startsWith(kPickSeparator)) return {picked};
    return picked.mid(1).split(kPickSeparator);
}

QString ListRules::proposeCopyId(const QString& oldId) {
    qsizetype cut = -1;
    // Searches from the end for the last of "-./_". If none occurs, cut stays -1 and the whole ID
    // is the tail.
    for (qsizetype i = oldId.size() - 1; i >= 0 && cut < 0; --i)
        if (QStringLiteral("-./_").contains(oldId.at(i))) cut = i;
    const QString tail = oldId.mid(cut + 1);
    const QString prefix = oldId.left(cut + 1);
    bool ok = false;
    const qlonglong k = tail.toLongLong(&ok);
    // A tail that is not a number, is zero or carries a sign falls back to the suffix: "ABC" gives
    // "ABC-1" and "X-0" gives "X-0-1".
    if (!ok || k == 0 || tail.startsWith(u'-') || tail.startsWith(u'+'))
        return oldId + QStringLiteral("-1");
    // The field width is the old tail's length, so leading zeros survive: "FA-0099" gives
    // "FA-0100". A longer number is not cut, so "X-999" gives "X-1000".
    return prefix + QStringLiteral("%1").arg(k + 1, int(tail.size()), 10, QLatin1Char('0'));
}

// Integer division truncates toward zero: 120 gives -(240/18) = -13, and 30 gives -(60/18) = -3.
int ListRules::wheelRows(int angleDelta) {
    // The delta travels doubled in the message word; 18 units of it make a row.
    return -((angleDelta * 2) / 18);
}

int ListRules::centreOffset(int currentLine, int visibleLines, bool firstLine) {
    if (firstLine) return currentLine - 1;
    // For example, 20 visible lines give 19/2 = 9.5, rounded to 10, and 22 lines give 10.5, also
    // rounded to 10.
    return int(std::nearbyint(double(visibleLines - 1) / 2.0));  // ties to even
}

QString ListRules::withOrderBy(const QString& select, const QString& fields) {
    const QString head = ListOrder::parse(select).head();
    // Only the head before the top-level ORDER BY is kept, so an empty field list yields the
    // select without an outer order.
    if (fields.trimmed().isEmpty()) return head;
    return head + QStringLiteral("\norder by ") + fields.trimmed();
}

bool ListRules::listHasField(const QString& list, const QString& field) {
    const QString wanted = field.trimmed();
    // An empty field matches nothing, not even an empty item of the list.
    if (wanted.isEmpty()) return false;
    for (const QString& item : list.split(QLatin1Char(';')))
        if (item.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return true;
    return false;
}

int ListRules::goToKind(const QString& field, FieldType type, const QString& upperFields,
                        const QString& czechUpperFields) {
    // The numeric types take precedence over list membership, and the upper-case list is checked
    // before the Czech one.
    if (type == FieldType::WholeNumber) return 3;
    if (type == FieldType::DecimalNumber) return 4;
    if (listHasField(upperFields, field)) return 2;
    if (listHasField(czechUpperFields, field)) return 1;
    return 0;
}
