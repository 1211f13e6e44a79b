/*
 * Looks up movement-type and entry-type codes by exact key and renames a code's ID in its table
 * and in every column that refers to it. A look-up with no matching row gives nothing. A rename
 * first checks that the new ID is free, then runs all its updates under one savepoint. It commits
 * retaining on success; on a failed statement it rolls back to the savepoint and shows the error.
 */
#include "books_single/SingleEntryCodes.h"

#include "platform/db/Savepoint.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

// Searches the category names in order and returns the matching percentage. For example, "VMAT"
// gives vmat. An unknown name gives a default Decimal.
Decimal SingleEntryCodes::EntryType::koef(const QString& c) const {
    const std::pair<const char*, const Decimal*> all[] = {
        {"POSOBNI", &posobni}, {"PZBOZI", &pzbozi}, {"PSLUZBY", &psluzby},
        {"POSTATNI", &postatni}, {"VOSOBNI", &vosobni}, {"VMAT", &vmat},
        {"VZBOZI", &vzbozi},   {"VHIM", &vhim},     {"VMZDY", &vmzdy},
        {"VZDRAV", &vzdrav},   {"VSOC", &vsoc},     {"VDAN", &vdan},
        {"VREZIE", &vrezie}};
    for (const auto& [name, value] : all)
        if (c == QLatin1String(name)) return *value;
    return {};
}

std::optional<SingleEntryCodes::MovementType> SingleEntryCodes::movementType(
    const QString& id) const {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select ID, NAZEV, TYP from JPOHYBY where ID = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    if (!q.next()) return std::nullopt;
    return MovementType{q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed()};
}

std::optional<SingleEntryCodes::EntryType> SingleEntryCodes::entryType(const QString& id) const {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "select ID, NAZEV, PP, KOEF_POSOBNI, KOEF_PZBOZI, KOEF_PSLUZBY, KOEF_POSTATNI, "
        "KOEF_VOSOBNI, KOEF_VMAT, KOEF_VZBOZI, KOEF_VHIM, KOEF_VMZDY, KOEF_VZDRAV, KOEF_VSOC, "
        "KOEF_VDAN, KOEF_VREZIE from JKONTO where ID = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    if (!q.next()) return std::nullopt;
    EntryType e;
    e.id = q.value(0).trimmed();
    e.nazev = q.value(1).trimmed();
    // Only a value that is exactly "T" after trimming sets the flag; anything else, including
    // null, leaves it false.
    e.pp = q.value(2).trimmed() == QLatin1String("T");
    Decimal* koefs[] = {&e.posobni, &e.pzbozi, &e.psluzby, &e.postatni, &e.vosobni,
                        &e.vmat,    &e.vzbozi, &e.vhim,    &e.vmzdy,    &e.vzdrav,
                        &e.vsoc,    &e.vdan,   &e.vrezie};
    // Select columns 3 to 15 must stay in the same order as koefs. A column added to one list
    // without the other shifts every later percentage.
    for (int i = 0; i < 13; ++i) *koefs[i] = q.value(3 + i).toDecimal();
    return e;
}

QString SingleEntryCodes::takenMessage() {
    return QStringLiteral("Toto ID již v databázi existovalo - změna nemohla být provedena !");
}

bool SingleEntryCodes::changeMovementTypeId(const QString& oldId, const QString& newId,
                                            DialogService& dialogs) {
    // JDENIK.POHYB is the only place here that refers to a movement type.
    return changeId(QStringLiteral("JPOHYBY"), oldId, newId,
                    {{QStringLiteral("JDENIK"), QStringLiteral("POHYB")}}, dialogs);
}

bool SingleEntryCodes::changeEntryTypeId(const QString& oldId, const QString& newId,
                                         bool singleEntryFirm, DialogService& dialogs) {
    QList<std::pair<QString, QString>> uses = {
        {QStringLiteral("JDENIK"), QStringLiteral("KONTO")},
        {QStringLiteral("DOKLADY"), QStringLiteral("UCTO_PREDKONTACE")}};
    // The bank lines' PREDKONTACE is renamed only in a single-entry firm.
    if (singleEntryFirm) uses.append({QStringLiteral("BANKA"), QStringLiteral("PREDKONTACE")});
    return changeId(QStringLiteral("JKONTO"), oldId, newId, uses, dialogs);
}

bool SingleEntryCodes::changeId(const QString& table, const QString& oldId, const QString& newId,
                                const QList<std::pair<QString, QString>>& uses,
                                DialogService& dialogs) {
    const QString id = newId.trimmed();
    // The new ID is trimmed and must be 1 to kIdLength (8) characters long, and the old ID must
    // not be empty; otherwise the method returns false with no message. For example, a
    // nine-character ID is refused silently.
    if (id.isEmpty() || id.size() > kIdLength || oldId.isEmpty()) return false;
    const auto exists = [&] {
        db::Query q(firm_, tx_);
        // Table names are this class's own constants.
        q.setSql(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ID = :ID"));
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
        return q.next() && q.value(0).toInt() > 0;
    };
    // Started before the check, so the check and the updates run in the same transaction.
    tx_.ensureStarted();
    // A new ID equal to the old one also counts as taken, so renaming a code to itself only shows
    // the message.
    if (exists()) {
        dialogs.showMessage(takenMessage());
        return false;
    }
    db::Savepoint savepoint(firm_, tx_, QStringLiteral("CODE_ID_CHANGE"));
    try {
        // Table and column names are concatenated into the statement; only the old and new IDs are
        // bound.
        const auto update = [&](const QString& t, const QString& column) {
            db::Query q(firm_, tx_);
            q.setSql(QStringLiteral("update ") + t + QStringLiteral(" set ") + column +
                     QStringLiteral(" = :NEW where ") + column + QStringLiteral(" = :OLD"));
            q.setParams({{QStringLiteral("NEW"), id}, {QStringLiteral("OLD"), oldId}});
            q.execute();
        };
        // The code row is renamed first, then each referring column, all under the one savepoint.
        update(table, QStringLiteral("ID"));
        for (const auto& [t, column] : uses) update(t, column);
        savepoint.release();
    } catch (const db::Error& e) {
        // A failing rollback is swallowed so that the original error is the one shown.
        try {
            savepoint.rollback();
        } catch (const db::Error&) {
        }
        dialogs.error(e.message());
        return false;
    }
    // Reached only after the savepoint was released, so the whole rename is committed at once.
    tx_.commitRetaining();
    dialogs.showMessage(QStringLiteral("Úspěšně provedeno"));
    return true;
}
