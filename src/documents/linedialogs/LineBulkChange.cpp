/*
 * Turns a LineBulkChange into one UPDATE of POHYB that sets only the chosen columns, and runs it
 * once per line position under a savepoint in the caller's transaction. apply builds the SET list
 * from the columns that hold a value, prepares the statement once, and binds the values and the
 * line key again for each position. The class also holds the two checks used by the take-over
 * dialog.
 */
#include "documents/linedialogs/LineBulkChange.h"

#include <QStringList>

#include "documents/DocumentKinds.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"

void LineBulkChange::apply(db::Database& firm, db::Transaction& tx, const DocumentKey& document,
                           const QList<int>& positions) const {
    QStringList sets;
    // Each column name is paired with the member that holds its value. The same table drives both
    // the SET list and the parameter binding, so the two stay in step.
    const std::pair<const char*, const std::optional<QString>*> columns[] = {
        {"MJ", &mj},
        {"ZAKAZKA", &zakazka},
        {"UCET_NAKLADY", &ucetNaklady},
        {"UCET_VYNOSY", &ucetVynosy}};
    for (const auto& [column, value] : columns)
        if (*value)
            sets << QString::fromLatin1(column) + QStringLiteral(" = :") +
                        QString::fromLatin1(column);
    // When no column is set, nothing runs and no savepoint is taken. With mj and ucetVynosy set,
    // the statement reads "update POHYB set MJ = :MJ,UCET_VYNOSY = :UCET_VYNOSY,AKTUALIZUJ = 'T'
    // where …".
    if (sets.isEmpty()) return;
    // A changed line is marked for the stock update, as every post of a line is.
    sets << QStringLiteral("AKTUALIZUJ = 'T'");
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("update POHYB set ") + sets.join(u',') +
             QStringLiteral(" where STRED = :S and DOKLAD_TYP = :T and CISLO_DOKLADU = :N and "
                            "PORADI = :PORADI"));
    // The lines change together or not at all: the caller's transaction is the document's.
    db::Savepoint step(firm, tx, QStringLiteral("LINES_BULK"));
    for (int poradi : positions) {
        for (const auto& [column, value] : columns)
            if (*value) q.setParam(QString::fromLatin1(column), **value);
        q.setParams({{QStringLiteral("S"), document.stred},
                     {QStringLiteral("T"), KindCode(document.kind)},
                     {QStringLiteral("N"), document.number},
                     {QStringLiteral("PORADI"), poradi}});
        q.execute();
    }
    // The savepoint is released only after every position has been executed.
    step.release();
}

bool LineBulkChange::kindAccepted(const QString& kind) {
    // The trimmed, upper-cased kind is matched together with a trailing ';', so "vfa " is found as
    // "VFA;". The empty check is needed because a blank kind would become ";", which the list
    // contains.
    return !kind.trimmed().isEmpty() &&
           QStringLiteral("PHO;VFA;PFA;DL;PS;MAL;PRO;NAB;ZAK;VOB;OBJ;DPF;DVF;PRP;PRV;")
               .contains(kind.trimmed().toUpper() + u';');
}

bool LineBulkChange::numberLengthAccepted(const QString& number) {
    // Only the trimmed length counts: "200001" passes, and "20001" does not.
    return number.trimmed().size() >= 6;
}
