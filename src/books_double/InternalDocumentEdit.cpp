/*
 * Keeps one internal document's header row and lines in memory between prepareNew or open and
 * save, and writes them through InternalDocuments. prepareNew proposes a number and empties both
 * line lists. open reads the posted state, takes the edit lock for an unposted document, and
 * records the lines and header as stored. save writes the header, the line differences and the
 * sums in one unit of work, checked against those records, then refreshes the records from what
 * was written. saveAndPost calls save before post, so posting always reads the stored lines.
 */
#include "books_double/InternalDocumentEdit.h"

#include <algorithm>

#include "core/catalogue/TZamek.h"
#include "documents/DocumentNumbering.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"

namespace {

// The key columns by which UpdateSql finds the header row; insertHeader and save build their
// statements from it.
const QStringList kKey{QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                       QStringLiteral("CISLO_DOKLADU")};
const QString kSumaMd = QStringLiteral("SUMA_MD");
const QString kSumaDal = QStringLiteral("SUMA_DAL");

}  // namespace

InternalDocumentEdit::InternalDocumentEdit(db::Database& firm, TZamek* locks, QString userId)
    : db_(firm), locks_(locks), userId_(std::move(userId)) {}

// Each key column is trimmed, so comparisons with key_ do not depend on surrounding spaces.
InternalDocumentKey InternalDocumentEdit::keyOf(const db::Dataset& header) {
    return {header.field(QStringLiteral("STRED")).trimmed(),
            header.field(QStringLiteral("DOKLAD_TYP")).trimmed(),
            header.field(QStringLiteral("CISLO_DOKLADU")).trimmed()};
}

void InternalDocumentEdit::prepareNew(db::Dataset& header, const QString& kind,
                                      const QString& stred, const QString& userId, int year,
                                      const QDateTime& now) {
    // The number is fetched in a short report transaction of its own. It is a proposal that
    // insertHeader may replace at save.
    db::Transaction tx(db_, db::TxKind::Report);
    const QString number = InternalDocuments(db_).nextNumber(tx, stred, kind);
    tx.commit();
    header.setField(QStringLiteral("DOKLAD_TYP"), kind);
    header.setField(QStringLiteral("STRED"), stred);
    header.setField(QStringLiteral("CISLO_DOKLADU"), number);
    header.setField(QStringLiteral("VYSTAVIL"), userId);
    header.setField(QStringLiteral("TIMESTAMP"), now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    header.setField(QStringLiteral("ROK"), year);
    // Only kind "IND" gets "T"; any other kind gets "F".
    header.setField(QStringLiteral("DANOVY_DOKLAD"),
                    kind == QLatin1String("IND") ? QStringLiteral("T") : QStringLiteral("F"));
    header.setField(QStringLiteral("SUMA_MD"), Decimal());
    header.setField(QStringLiteral("SUMA_DAL"), Decimal());
    // key_ holds the proposed number. insertHeader compares the header's number with it to tell a
    // proposal from a typed number.
    key_ = {stred, kind, number};
    isNew_ = true;
    posted_ = false;
    // With both lists empty, the first save's writeChanges treats every line as an insert.
    lines.clear();
    stored_.clear();
}

bool InternalDocumentEdit::open(db::Dataset& header) {
    key_ = keyOf(header);
    isNew_ = false;
    // Cleared so an earlier refusal does not outlive this open.
    refusal_.clear();
    // The posted state is read before any lock is taken. A posted document is never locked, and
    // open returns true with its lines for display.
    posted_ = InternalDocuments(db_).isPosted(key_);
    // A posted document is only shown; an unposted one is read after its lock is taken, so
    // its lines are those nobody else is changing.
    if (!posted_ && !lock_.take(locks_, TZamek::documentId(key_.stred, key_.kind, key_.number),
                                userId_, refusal_))
        return false;
    db::Transaction tx(db_, db::TxKind::Report);
    lines = InternalDocuments(db_).readLines(tx, key_);
    tx.commit();
    // stored_ and storedHeader_ are the baseline that save checks against: the lines through
    // writeChanges, the header through writeChanged.
    stored_ = lines;
    storedHeader_.remember(header);
    return true;
}

InternalLine InternalDocumentEdit::newLine() const {
    InternalLine l;
    int last = 0;
    for (const InternalLine& x : lines) last = std::max(last, x.poradi);
    l.poradi = last + 1;
    return l;
}

void InternalDocumentEdit::insertHeader(db::Transaction& tx, db::Dataset& header,
                                        InternalDocumentKey& k) {
    const db::UpdateSql update =
        db::UpdateSql::forTable(db_, QStringLiteral("INTERNI_DOKLADY"), kKey);
    auto insert = [&](const QString& number) {
        db::Query q(db_, tx);
        q.setSql(update.insertSql);
        // Each parameter of the generated insert is bound by name: CISLO_DOKLADU gets the number
        // being tried, other columns come from the header row, and a column the row lacks becomes
        // NULL.
        for (const QString& name : q.paramNames())
            q.setParam(name, name == QLatin1String("CISLO_DOKLADU") ? db::Value(number)
                             : header.fieldIndex(name) >= 0         ? header.field(name)
                                                                    : db::Value());
        q.execute();
        // k.number is set only after execute returns, so it holds the number the row was stored
        // under.
        k.number = number;
    };
    // The proposal gives way to a number another workstation took meanwhile; a number
    // typed by the user is the user's and is refused when taken.
    if (k.number == key_.number)
        InsertUnderNextNumber(db_, tx, InternalDocuments::table(), {k.stred, k.kind}, insert,
                              k.number);
    else
        insert(k.number);
}

InternalDocuments::Sums InternalDocumentEdit::storeSums(db::Transaction& tx,
                                                        const InternalDocumentKey& k) {
    // The sums come from the lines as read in this transaction, not from memory, so the header
    // totals match the stored lines.
    const InternalDocuments::Sums s = InternalDocuments::sums(InternalDocuments(db_).readLines(tx, k));
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("update INTERNI_DOKLADY set SUMA_MD = :MD, SUMA_DAL = :DAL where "
                            "STRED = :S and DOKLAD_TYP = :K and CISLO_DOKLADU = :C"));
    q.setParams({{QStringLiteral("MD"), s.md},
                 {QStringLiteral("DAL"), s.dal},
                 {QStringLiteral("S"), k.stred},
                 {QStringLiteral("K"), k.kind},
                 {QStringLiteral("C"), k.number}});
    q.execute();
    // No row updated means the header row is gone, and the save is refused with that reason.
    if (q.rowsAffected() == 0) throw db::Error(EditLock::removedMeanwhileText());
    return s;
}

void InternalDocumentEdit::save(db::Dataset& header) {
    // The header first gets the in-memory sums; after the commit they are replaced by the stored
    // ones.
    const InternalDocuments::Sums own = sums();
    header.setField(kSumaMd, own.md);
    header.setField(kSumaDal, own.dal);
    InternalDocumentKey k = keyOf(header);
    // An existing document must still hold its lock. For a new one there is nothing to keep yet.
    if (!isNew_ && !lock_.keep(refusal_)) throw db::Error(refusal_);
    db::UnitOfWork unit(db_);
    db::Transaction& tx = unit.tx();
    InternalDocuments docs(db_);
    // A document posted meanwhile (another window) is not changed under its journal rows.
    if (!isNew_ && docs.isPosted(tx, key_))
        throw db::Error(QStringLiteral("Doklad je již zaúčtován - nelze jej editovat."));
    if (isNew_) {
        insertHeader(tx, header, k);
        // Every line of a new document is an insert.
        stored_.clear();
    } else {
        // Existence first: a removed document takes no lines. The sums are written after
        // the lines.
        storeSums(tx, k);
        const db::UpdateSql update =
            db::UpdateSql::forTable(db_, QStringLiteral("INTERNI_DOKLADY"), kKey);
        // SUMA_MD and SUMA_DAL are left out because storeSums writes them. False means a changed
        // column no longer matches what was read.
        if (!storedHeader_.writeChanged(db_, tx, update, header, {kSumaMd, kSumaDal}))
            throw db::Error(EditLock::changedMeanwhileText());
    }
    docs.writeChanges(tx, k, stored_, lines);
    const InternalDocuments::Sums s = storeSums(tx, k);
    // Lines are reread so that lines and stored_ both hold what the database has, PORADI included.
    const QList<InternalLine> now = docs.readLines(tx, k);
    unit.commit();
    header.setField(QStringLiteral("CISLO_DOKLADU"), k.number);
    header.setField(kSumaMd, s.md);
    header.setField(kSumaDal, s.dal);
    key_ = k;
    lines = stored_ = now;
    storedHeader_.remember(header);
    // A new document is locked only after the commit, when its final number is known. A refusal
    // here does not undo the save.
    if (isNew_) lock_.take(locks_, TZamek::documentId(k.stred, k.kind, k.number), userId_, refusal_);
    isNew_ = false;
}

InternalDocuments::PostResult InternalDocumentEdit::saveAndPost(db::Dataset& header) {
    save(header);
    // post runs in its own unit after the save has committed, so a refused posting keeps the saved
    // changes. posted_ is set both when this call posts and when the journal already held the
    // document.
    InternalDocuments::PostResult r = InternalDocuments(db_).post(key_);
    posted_ = r.outcome == InternalDocuments::Outcome::Posted ||
              r.outcome == InternalDocuments::Outcome::AlreadyPosted;
    return r;
}
