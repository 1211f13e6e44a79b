/*
 * Runs the document list's functions on marked documents. Each public function that changes
 * documents first takes their edit locks through ListDocumentLocks. It then hands its work to
 * inUnitOfWork, which starts a transaction and commits it when the work returns, or rolls back and
 * reports on a database error or a missing VAT rate. derive() calls deriveOne() for each source;
 * by target kind, deriveOne() converts a delivery note to crowns, updates the source's statistics
 * and links an invoice back. Renumbering, bulk changes and cost spreading go to their own classes
 * in the same pattern, while setPrintRates only reads.
 */
#include "documents/listfunctions/DocumentListFunctions.h"

#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "documents/DocumentKinds.h"
#include "documents/derive/DerivedDocument.h"
#include "documents/lifecycle/DocumentStock.h"
#include "documents/lifecycle/ListDocumentLocks.h"
#include "documents/listfunctions/DocumentRenumbering.h"
#include "documents/prices/HeaderRecount.h"
#include "documents/prices/LinePrices.h"
#include "documents/statistics/DocumentStatistics.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/RecordWindowLogic.h"

namespace {

// The status text after a derivation of the target kind.
QString derivedStatus(const QString& target) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("DL"), QStringLiteral("Vytvořen DL k dokladu ")},
        {QStringLiteral("PS"), QStringLiteral("Vytvořena PS k dokladu ")},
        {QStringLiteral("VFA"), QStringLiteral("Vytvořena VFA k dokladu ")},
        {QStringLiteral("PFA"), QStringLiteral("Vytvořena PFA k dokladu ")},
        {QStringLiteral("PRO"), QStringLiteral("Vytvořena PRO k dokladu ")},
        {QStringLiteral("DVF"), QStringLiteral("Vytvořen DVF k dokladu ")},
        {QStringLiteral("DPF"), QStringLiteral("Vytvořen DPF k dokladu ")},
        {QStringLiteral("OBC"), QStringLiteral("Vytvořena OBC k dokladu ")},
        {QStringLiteral("NAB"), QStringLiteral("Vytvořena NAB z dokladu ")},
    };
    // A target missing from the table still gets a text; for example, "XY" gives "Vytvořen XY k
    // dokladu ".
    return texts.value(target,
                       QStringLiteral("Vytvořen ") + target + QStringLiteral(" k dokladu "));
}

// Closed (UZAVRENO) or posted into the double-entry journal (ZAUCTOVANO, ZAUCTOVANO2).
bool closedOrPosted(db::Database& firm, db::Transaction& tx, const DocumentKey& key) {
    db::Query q(firm, tx);
    // Any one of the three flags set to 'T' is enough for a match.
    q.setSql(QStringLiteral(
        "select 1 from DOKLADY where STRED = :S and DOKLAD_TYP = :T and CISLO_DOKLADU = :N and "
        "(UZAVRENO = 'T' or ZAUCTOVANO = 'T' or ZAUCTOVANO2 = 'T')"));
    q.setParams({{QStringLiteral("S"), key.stred},
                 {QStringLiteral("T"), KindCode(key.kind)},
                 {QStringLiteral("N"), key.number}});
    q.execute();
    return q.next();
}

}  // namespace

DocumentListFunctions::DocumentListFunctions(Env env) : env_(std::move(env)) {}

template <typename Work>
bool DocumentListFunctions::inUnitOfWork(Work&& work) {
    db::Transaction tx(*env_.firm);
    // Only db::Error and Tobj_dph::MissingRate are caught here; any other exception reaches the
    // caller.
    try {
        tx.start();
        work(tx);
        tx.commit();
        return true;
    } catch (const db::Error& e) {
        if (tx.isActive()) tx.rollback();
        env_.dialogs->error(RecordWindowLogic::errorText(e));
        return false;
    } catch (const Tobj_dph::MissingRate&) {
        // A date without VAT rates stops the whole unit of work, not just one document.
        if (tx.isActive()) tx.rollback();
        env_.dialogs->showMessage(Tobj_dph::MissingRate::text());
        return false;
    }
}

QString DocumentListFunctions::flagsOf(const QString& targetKind) {
    // The target goes through KindCode first, so the kind code, not the text as given, selects SV
    // or SP.
    const QString kind = KindCode(targetKind);
    if (kind == u"DL") return QStringLiteral("SV");
    if (kind == u"PS") return QStringLiteral("SP");
    return {};
}

QString DocumentListFunctions::deriveOne(db::Transaction& tx, const QString& target,
                                         const DocumentKey& source) {
    DerivedDocument derived({env_.firm, env_.dialogs, env_.centre, env_.warehouse, env_.year,
                             env_.today, env_.dueDays, env_.userName, env_.now, env_.log},
                            tx);
    // The new document's number is both the returned value and the note handed to the follow-ups
    // below.
    const QString number =
        derived.VytvorNavaznyDoklad(target, source.kind, source.number, flagsOf(target));
    if (env_.status)
        env_.status(derivedStatus(target) + DocumentReference(source.kind, source.number));
    // The crowns conversion runs before the statistics below, so they read the note already
    // repriced.
    if (target == u"DL") convertToCrowns(tx, source, number);
    // The source's statistics take in what was made from it, as it stands in crowns: a
    // delivery note or receipt as its stock side, a credit note on its own.
    if (target == u"DL" || target == u"PS" || target == u"DVF" || target == u"DPF") {
        DocumentStatistics statistics(*env_.firm, tx, *env_.dialogs, env_.centre);
        statistics.setLog(env_.log);
        // The second argument names DL or PS, and it is empty for DVF and DPF.
        statistics.GetCastky3(KindCode(source.kind), source.number,
                              target == u"DL" || target == u"PS" ? target : QString());
    }

    // The new invoice's reference is written into the source's DOKLAD column; the source is found
    // by env_.centre rather than source.stred.
    if (target == u"VFA" || target == u"PFA") {
        db::Query link(*env_.firm, tx);
        link.setSql(
            QStringLiteral("update DOKLADY set DOKLAD = :LINK where STRED = :S and "
                           "DOKLAD_TYP = :T and CISLO_DOKLADU = :N"));
        link.setParams({{QStringLiteral("LINK"), DocumentReference(target, number)},
                        {QStringLiteral("S"), env_.centre},
                        {QStringLiteral("T"), KindCode(source.kind)},
                        {QStringLiteral("N"), source.number}});
        link.execute();
    }
    return number;
}

void DocumentListFunctions::convertToCrowns(db::Transaction& tx, const DocumentKey& source,
                                            const QString& note) {
    db::Query rate(*env_.firm, tx);
    rate.setSql(
        QStringLiteral("select EURO_KURS from DOKLADY where STRED = :S and "
                       "DOKLAD_TYP = :T and CISLO_DOKLADU = :N"));
    rate.setParams({{QStringLiteral("S"), env_.centre},
                    {QStringLiteral("T"), KindCode(source.kind)},
                    {QStringLiteral("N"), source.number}});
    rate.execute();
    // No row, or a NULL rate, counts as rate 1.
    const bool hasRate = rate.next() && !rate.isNull(0);
    const Decimal kurs = hasRate ? rate.value(0).toDecimal() : Decimal(1);
    rate.close();
    // A rate of 1 or 0 leaves the note as copied. A rate of 25, for example, reprices the note's
    // lines with 25, after which the note's rate is reset and its totals are recounted.
    if (kurs == Decimal(1) || kurs.isZero()) return;
    if (env_.status) env_.status(QStringLiteral("Přepočet kurzem DL-") + note);
    LinePrices(*env_.firm, tx, *env_.dialogs, env_.centre)
        .PrepocitejCenyRadku(QStringLiteral("DL"), note, {}, kurs);
    // The note is in crowns now: the copied rate would convert it a second time.
    rate.setSql(
        QStringLiteral("update DOKLADY set EURO_KURS = 1 where STRED = :S and "
                       "DOKLAD_TYP = 'DL' and CISLO_DOKLADU = :N"));
    rate.setParams({{QStringLiteral("S"), env_.centre}, {QStringLiteral("N"), note}});
    rate.execute();
    // The totals are recounted last, after both the lines and the rate are final.
    HeaderRecount(*env_.firm, tx, *env_.dialogs, *env_.rates, env_.centre, env_.roundingStep)
        .recount(QStringLiteral("DL"), note);
}

QStringList DocumentListFunctions::derive(const QString& targetKind,
                                          const QList<DocumentKey>& sources) {
    const QString target = KindCode(targetKind);
    // The link back and the statistics are written onto the source.
    ListDocumentLocks held(env_.locks, env_.userId);
    // Only the sources whose locks were taken go on; if none were, nothing runs.
    const QList<DocumentKey> deriving = held.take(sources, *env_.dialogs);
    if (deriving.isEmpty()) return {};
    QStringList numbers;
    // All sources share one transaction, so one failure rolls back every document made so far.
    const bool stored = inUnitOfWork([&](db::Transaction& tx) {
        for (const DocumentKey& source : deriving) numbers << deriveOne(tx, target, source);
    });
    // After a rollback, numbers may already hold some entries, so an empty list is returned
    // instead.
    return stored ? numbers : QStringList();
}

bool DocumentListFunctions::renumber(const DocumentKey& key, const QString& newNumber) {
    const QString number = newNumber.trimmed();
    // A trimmed number of four characters or fewer is refused before any lock is taken: "1234"
    // returns false, while "12345" goes on.
    if (number.size() <= 4) return false;
    ListDocumentLocks held(env_.locks, env_.userId);
    if (held.take({key}, *env_.dialogs).isEmpty()) return false;
    if (!inUnitOfWork([&](db::Transaction& tx) {
            DocumentRenumbering(*env_.firm, tx).renumber(key, number);
        }))
        return false;
    // The message shows only after a commit.
    env_.dialogs->showMessage(QStringLiteral("Doklad je přečíslován..."));
    return true;
}

int DocumentListFunctions::widen(const QList<DocumentKey>& keys, int width) {
    // The width is refused before any lock is taken; the count from DocumentRenumbering::widen is
    // returned only after a commit.
    if (width < 6) return -1;
    ListDocumentLocks held(env_.locks, env_.userId);
    const QList<DocumentKey> changing = held.take(keys, *env_.dialogs);
    int changed = 0;
    if (!inUnitOfWork([&](db::Transaction& tx) {
            changed = DocumentRenumbering(*env_.firm, tx).widen(changing, width);
        }))
        return -1;
    env_.dialogs->showMessage(
        QStringLiteral("U čísel dokladů bylo úspěšně provedeno přečíslování..."));
    return changed;
}

int DocumentListFunctions::narrow(const QList<DocumentKey>& keys, int width) {
    // This works the same as widen(), with a lower limit of 5.
    if (width < 5) return -1;
    ListDocumentLocks held(env_.locks, env_.userId);
    const QList<DocumentKey> changing = held.take(keys, *env_.dialogs);
    int changed = 0;
    if (!inUnitOfWork([&](db::Transaction& tx) {
            changed = DocumentRenumbering(*env_.firm, tx).narrow(changing, width);
        }))
        return -1;
    env_.dialogs->showMessage(
        QStringLiteral("U čísel dokladů bylo úspěšně provedeno přečíslování..."));
    return changed;
}

bool DocumentListFunctions::rozpustit(const DocumentKey& key) {
    ListDocumentLocks held(env_.locks, env_.userId);
    if (held.take({key}, *env_.dialogs).isEmpty()) return false;
    // spread stays false when the document is refused, so the caller gets false even though the
    // empty unit of work commits.
    bool spread = false;
    const bool stored = inUnitOfWork([&](db::Transaction& tx) {
        if (closedOrPosted(*env_.firm, tx, key)) {
            env_.dialogs->showMessage(QStringLiteral("Doklad ") +
                                      DocumentReference(key.kind, key.number) +
                                      QStringLiteral(" je uzavřený nebo zaúčtovaný - jeho částky "
                                                     "nelze měnit."));
            // Returning from the lambda ends the work normally; nothing has been written, so the
            // commit stores nothing.
            return;
        }
        spread = LinePrices(*env_.firm, tx, *env_.dialogs, key.stred)
                     .RozpustVedlejsiNaklady(key.kind, key.number);
        // Stock is recounted only when RozpustVedlejsiNaklady reports that it spread something.
        if (!spread) return;
        // The amounts stay as billed; only the goods' stock prices change.
        DocumentStock::recount(
            *env_.firm, tx, key.stred, env_.warehouse,
            DocumentStock::goodsItems(*env_.firm, tx, key.stred, KindCode(key.kind), key.number));
    });
    return stored && spread;
}

bool DocumentListFunctions::bulkChange(const QList<DocumentKey>& keys,
                                       const BulkDocumentChanges::Changes& changes) {
    ListDocumentLocks held(env_.locks, env_.userId);
    const QList<DocumentKey> changing = held.take(keys, *env_.dialogs);
    // With no document locked, apply() gets an empty list and the result is still true.
    return inUnitOfWork([&](db::Transaction& tx) {
        BulkDocumentChanges(*env_.firm, tx, *env_.dialogs, *env_.rates, env_.warehouse)
            .apply(changing, changes);
    });
}

bool DocumentListFunctions::setPrintRates(const DocumentKey& key) {
    // The read runs in a ReadList transaction of its own, and nothing here writes.
    db::Transaction tx(*env_.firm, db::TxKind::ReadList);
    db::Query q(*env_.firm, tx);
    q.setSql(
        QStringLiteral("select SAZBY_DPH, DATUM_DPH from DOKLADY where STRED = :S and "
                       "DOKLAD_TYP = :T and CISLO_DOKLADU = :N"));
    q.setParams({{QStringLiteral("S"), key.stred},
                 {QStringLiteral("T"), KindCode(key.kind)},
                 {QStringLiteral("N"), key.number}});
    q.execute();
    if (!q.next()) return false;
    try {
        NastavSazbyDPHDokladu(q.value(0).trimmed(), q.value(1).toDate());
    } catch (...) {
        return false;  // the rates in force stay
    }
    return true;
}
