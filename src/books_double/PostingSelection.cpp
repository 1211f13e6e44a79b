/*
 * Fills one user's list of documents to post (DOKLADY_K_UCTOVANI) and explains the result.
 * select() first checks the input with inputRefusal(). It then, in one transaction, deletes the
 * user's rows and runs one insert-select per ticked series, leaving out documents that already
 * have a journal row. explanation() reads in that same transaction, so it sees the new rows, and
 * its text is shown only after the commit. namedDocuments() turns each query of centre and number
 * into one comma-separated text.
 */
#include "books_double/PostingSelection.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

// A message names this many documents at most, then how many more there are.
constexpr int kNamedDocuments = 20;

// "<centre> <kind>-<number>" of each row of `q` (centre, journal number), as one text.
QString namedDocuments(db::Query& q) {
    QStringList names;
    int more = 0;
    // The helper executes and closes the query itself, so callers only set its SQL and parameters.
    q.execute();
    while (q.next()) {
        // Names are capped at kNamedDocuments and the rest are only counted: 23 rows give 20 names
        // followed by " a dalších 3".
        if (names.size() < kNamedDocuments)
            names << q.value(0).trimmed() + u' ' + q.value(1).trimmed();
        else
            ++more;
    }
    q.close();
    QString text = names.join(QStringLiteral(", "));
    if (more > 0) text += QStringLiteral(" a dalších %1").arg(more);
    return text;
}

}  // namespace

const QStringList& PostingSelection::series() {
    static const QStringList s{QStringLiteral("VFA"), QStringLiteral("PFA"), QStringLiteral("DVF"),
                               QStringLiteral("DPF"), QStringLiteral("PHO"), QStringLiteral("PRO")};
    return s;
}

QString PostingSelection::inputRefusal(const QDate& from, const QDate& to,
                                       const QStringList& ticked) {
    if (!from.isValid()) return QStringLiteral("Datum OD je potřeba vyplnit... ");
    if (!to.isValid()) return QStringLiteral("Datum DO je potřeba vyplnit... ");
    // Only the six offered series count, so a ticked name outside series() still leads to the
    // refusal. The dates are checked first, so only the first failing check is reported.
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
    // Up to three attempts. An update conflict on attempt 1 or 2 rolls back and starts over in a
    // fresh transaction; a third conflict, or any other database error, is shown and gives -1.
    for (int attempt = 1;; ++attempt) {
        db::Transaction tx(db_);
        try {
            tx.start();
            db::Query q(db_, tx);
            // Deleting only this user's rows keeps other users' lists. The delete shares the
            // transaction with the inserts, so a failure leaves the old list in place.
            q.setSql(QStringLiteral("delete from DOKLADY_K_UCTOVANI where ID_UZIVATEL = :U"));
            q.setParam(QStringLiteral("U"), user);
            q.execute();
            // The same statement is re-executed once per ticked series with new parameters. A
            // document is left out when DENIK has a row of its centre whose CISLO_DOKLADU is the
            // trimmed kind, a hyphen and the number, e.g. "VFA-123".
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
                // rowsAffected of each insert is the number of documents it listed, and the sum is
                // the return value.
                count += int(q.rowsAffected());
            }
            // Built before the commit so that it reads the rows just inserted. The dialog is shown
            // only after the commit, so the list is stored before the user sees any message.
            const QString why = explanation(tx, user, from, to, ticked, count);
            tx.commit();
            if (!why.isEmpty()) dialogs_.showMessage(why);
            return count;
        } catch (const db::Error& e) {
            if (tx.isActive()) tx.rollback();
            if (e.isUpdateConflict() && attempt < 3) continue;
            dialogs_.error(e.message());
            return -1;
        }
    }
}

QString PostingSelection::explanation(db::Transaction& tx, const QString& user, const QDate& from,
                                      const QDate& to, const QStringList& ticked, int listed) {
    QStringList lines;
    db::Query q(db_, tx);
    // Only an empty list looks for already posted documents, to tell why nothing was selected. Its
    // query is the insert's condition with exists in place of not exists.
    if (listed == 0) {
        lines << QStringLiteral(
            "Ve zvoleném období a řadách není žádný nezaúčtovaný doklad - seznam dokladů k "
            "zaúčtování je prázdný.");
        QStringList posted;
        q.setSql(QStringLiteral(
            "select d.STRED, trim(d.DOKLAD_TYP) || '-' || d.CISLO_DOKLADU from DOKLADY d "
            "where d.DOKLAD_TYP = :T and d.DATUM_DPH >= :OD and d.DATUM_DPH <= :DO "
            "and exists (select 1 from DENIK j where j.DSTRED = d.STRED and "
            "j.CISLO_DOKLADU = trim(d.DOKLAD_TYP) || '-' || d.CISLO_DOKLADU) "
            "order by d.STRED, d.CISLO_DOKLADU"));
        for (const QString& s : series()) {
            if (!ticked.contains(s)) continue;
            q.setParams({{QStringLiteral("T"), s}, {QStringLiteral("OD"), from},
                         {QStringLiteral("DO"), to}});
            const QString named = namedDocuments(q);
            if (!named.isEmpty()) posted << named;
        }
        if (!posted.isEmpty())
            lines << QStringLiteral("Už zaúčtované v deníku: ") + posted.join(QStringLiteral(", "));
    }
    // A template that is empty or missing gives a proposal without accounts.
    q.setSql(QStringLiteral(
        "select k.STRED, trim(k.DOKLAD_TYP) || '-' || k.CISLO_DOKLADU from DOKLADY_K_UCTOVANI k "
        "where k.ID_UZIVATEL = :U and not exists (select 1 from DVZTAH r where "
        "r.ID = trim(k.UCTO_PREDKONTACE)) order by k.STRED, k.DOKLAD_TYP, k.CISLO_DOKLADU"));
    q.setParam(QStringLiteral("U"), user);
    // Runs for every list, empty or not; a list whose templates all exist in DVZTAH names nothing
    // here.
    const QString withoutTemplate = namedDocuments(q);
    if (!withoutTemplate.isEmpty())
        lines << QStringLiteral(
                     "Bez platné předkontace (doplňte pole \"Předkontace účto\" na stránce "
                     "\"Dodatky\" dokladu, nebo hromadnou změnou v seznamu dokladů k "
                     "zaúčtování): ") +
                     withoutTemplate;
    // Empty when neither part has anything to say, which select() takes as no message to show.
    return lines.join(u'\n');
}
