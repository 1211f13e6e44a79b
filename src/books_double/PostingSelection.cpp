#include "books_double/PostingSelection.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

const QStringList& PostingSelection::series() {
    static const QStringList s{QStringLiteral("VFA"), QStringLiteral("PFA"), QStringLiteral("DVF"),
                               QStringLiteral("DPF"), QStringLiteral("PHO"), QStringLiteral("PRO")};
    return s;
}

QString PostingSelection::inputRefusal(const QDate& from, const QDate& to,
                                       const QStringList& ticked) {
    if (!from.isValid()) return QStringLiteral("Datum OD je potřeba vyplnit... ");
    if (!to.isValid()) return QStringLiteral("Datum DO je potřeba vyplnit... ");
    for (const QString& s : series())
        if (ticked.contains(s)) return {};
    return QStringLiteral(
        "Není vybrána žádná dokladová řada - Účtování do deníku nebude pokračovat.");
}

int PostingSelection::select(const QString& user, const QDate& from, const QDate& to,
                             const QStringList& ticked) {
    const QString refusal = inputRefusal(from, to, ticked);
    if (!refusal.isEmpty()) {
        dialogs_.warning(refusal);
        return -1;
    }
    for (int attempt = 1;; ++attempt) {
        db::Transaction tx(db_);
        try {
            tx.start();
            db::Query q(db_, tx);
            q.setSql(QStringLiteral("delete from DOKLADY_K_UCTOVANI where ID_UZIVATEL = :U"));
            q.setParam(QStringLiteral("U"), user);
            q.execute();
            q.setSql(QStringLiteral(
                "insert into DOKLADY_K_UCTOVANI (ID_UZIVATEL, STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                "DATUM_DPH, FIRMA_ID, NAZEV, UCTO_PREDKONTACE, ZAKL0, ZAKL5, ZAKL22, "
                "CELKEM_BEZ_DPH, DPH5, DPH22, CELKEM_DPH, ZAOKROUHLENI, CELKEMKC) "
                "select :U, d.STRED, d.DOKLAD_TYP, d.CISLO_DOKLADU, d.DATUM_DPH, d.FIRMA_ID, "
                "d.NAZEV, d.UCTO_PREDKONTACE, d.ZAKL0, d.ZAKL5, d.ZAKL22, d.CELKEM_BEZ_DPH, "
                "d.DPH5, d.DPH22, d.CELKEM_DPH, d.ZAOKROUHLENI, d.CELKEMKC from DOKLADY d "
                "where d.DOKLAD_TYP = :T and d.DATUM_DPH >= :OD and d.DATUM_DPH <= :DO "
                "and not exists (select 1 from DENIK j where j.DSTRED = d.STRED and "
                "j.CISLO_DOKLADU = trim(d.DOKLAD_TYP) || '-' || d.CISLO_DOKLADU)"));
            int count = 0;
            for (const QString& s : series()) {
                if (!ticked.contains(s)) continue;
                q.setParams({{QStringLiteral("U"), user},
                             {QStringLiteral("T"), s},
                             {QStringLiteral("OD"), from},
                             {QStringLiteral("DO"), to}});
                q.execute();
                count += int(q.rowsAffected());
            }
            tx.commit();
            return count;
        } catch (const db::Error& e) {
            if (tx.isActive()) tx.rollback();
            if (e.isUpdateConflict() && attempt < 3) continue;
            dialogs_.error(e.message());
            return -1;
        }
    }
}
