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
    if (!read.next()) return false;
    const QString list = read.value(0).trimmed();
    read.close();
    if (list.split(u' ', Qt::SkipEmptyParts).contains(wanted)) return false;
    const QString codes = list.isEmpty() ? wanted : list + u' ' + wanted;
    constexpr int kColumnLength = 120;  // a full list takes no more codes
    if (codes.size() > kColumnLength) return false;
    db::Query write(firm, tx);
    write.setSql(QStringLiteral("update CENIK set DODAVATELSKE_KODY = :KODY") + where);
    write.setParams(key);
    write.setParam(QStringLiteral("KODY"), codes);
    write.execute();
    return false;
}
