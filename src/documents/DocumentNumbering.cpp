#include "documents/DocumentNumbering.h"

#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "platform/db/Query.h"

QString NextDocumentNumber(const QString& lastNumber) {
    const QString last = lastNumber.isEmpty() ? QStringLiteral("0") : lastNumber;
    const QString next = QString::number(qint64(TextToIntDef(last, 0)) + 1);
    return PadLeftChar(next, std::max<int>(int(last.size()), 5), u'0');
}

QString DalsiCisloDokladu(db::Database& firm, db::Transaction& tx, const QString& kind,
                          const QString& centre, int year) {
    db::Query q(firm, tx);
    q.setSql(
        QStringLiteral("select first 1 CISLO_DOKLADU from DOKLADY where DOKLAD_TYP = :KIND "
                       "and STRED = :STRED and ROK = :ROK order by CISLO_DOKLADU desc"));
    q.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("STRED"), centre},
                 {QStringLiteral("ROK"), year}});
    q.execute();
    const QString last = q.next() ? q.value(0).trimmed() : QString();
    q.close();
    return NextDocumentNumber(last);
}
