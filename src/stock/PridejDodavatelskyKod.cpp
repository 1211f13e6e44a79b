/*
 * Reads the supplier-code list of the item keyed by ID, centre and warehouse, merges the trimmed
 * code in with SupplierCodesWith, and writes the list back in the caller's transaction only when
 * it changed and still fits kSupplierCodesLength.
 */
#include "stock/PridejDodavatelskyKod.h"

#include "platform/db/Query.h"

bool PridejDodavatelskyKod(db::Database& firm, db::Transaction& tx, const QString& stred,
                           const QString& sklad, const QString& id, const QString& code) {
    const QString wanted = code.trimmed();
    if (wanted.isEmpty()) return false;
    const std::initializer_list<std::pair<QString, db::Value>> key = {
        {QStringLiteral("ID"), id}, {QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}};
    const QString where = QStringLiteral(" where ID = :ID and STRED = :S and ID_SKLAD = :K");
    db::Query read(firm, tx);
    read.setSql(QStringLiteral("select DODAVATELSKE_KODY from CENIK") + where);
    read.setParams(key);
    read.execute();
    // No item with that key: nothing is read or written.
    if (!read.next()) return false;
    const QString list = read.value(0).trimmed();
    read.close();
    const QString codes = SupplierCodesWith(list, wanted);
    // An unchanged list means the code was there already; a longer list than the column keeps is
    // not written.
    if (codes == list || codes.size() > kSupplierCodesLength) return false;
    db::Query write(firm, tx);
    write.setSql(QStringLiteral("update CENIK set DODAVATELSKE_KODY = :KODY") + where);
    write.setParams(key);
    write.setParam(QStringLiteral("KODY"), codes);
    write.execute();
    return false;
}

QString SupplierCodesWith(const QString& list, const QString& code) {
    const QString kept = list.trimmed();
    // Splitting on blanks compares whole codes, so "A" does not match "A1".
    if (kept.split(u' ', Qt::SkipEmptyParts).contains(code)) return kept;
    return kept.isEmpty() ? code : kept + u' ' + code;
}
