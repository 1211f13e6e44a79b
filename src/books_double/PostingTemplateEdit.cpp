/*
 * Edits posting templates, each a VZTAH header with DVZTAH rows. open() takes the edit lock,
 * remembers the header as read and reads the rows into both rows and stored_. The window then
 * edits rows, and save() writes the header change and, through writeRows(), the difference between
 * rows and stored_, where each delete or update is conditioned on the row still matching what was
 * read. After the commit the rows are read back, so stored_ matches the database again.
 * changeId(), copyRows() and missingAccounts() work on the database directly, apart from this edit
 * state.
 */
#include "books_double/PostingTemplateEdit.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "books_double/LedgerRules.h"
#include "core/catalogue/TZamek.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"

PostingTemplateEdit::PostingTemplateEdit(db::Database& firm, TZamek* locks, QString userId)
    : db_(firm), locks_(locks), userId_(std::move(userId)) {}

QString PostingTemplateEdit::lockId(const QString& id) {
    // The key is the table name and the trimmed ID, joined by a fixed character, so " A1" and "A1"
    // share one lock.
    return QStringLiteral("VZTAH") + QChar(0xF7) + id.trimmed();
}

const QList<std::pair<QString, QString>>& PostingTemplateEdit::seriesFlags() {
    static const QList<std::pair<QString, QString>> flags = {
        {QStringLiteral("TYP_VFA"), QStringLiteral("VFA")},
        {QStringLiteral("TYP_DVF"), QStringLiteral("DVF")},
        {QStringLiteral("TYP_PRO"), QStringLiteral("PRO")},
        {QStringLiteral("TYP_DL"), QStringLiteral("DL")},
        {QStringLiteral("TYP_PRV"), QStringLiteral("PRV")},
        {QStringLiteral("TYP_BANKA"), QStringLiteral("BANKA")},
        {QStringLiteral("TYP_INT"), QStringLiteral("INT")},
        {QStringLiteral("TYP_MAL"), QStringLiteral("MAL")},
        {QStringLiteral("TYP_PFA"), QStringLiteral("PFA")},
        {QStringLiteral("TYP_DPF"), QStringLiteral("DPF")},
        {QStringLiteral("TYP_PHO"), QStringLiteral("PHO")},
        {QStringLiteral("TYP_PS"), QStringLiteral("PS")},
        {QStringLiteral("TYP_PRP"), QStringLiteral("PRP")},
        {QStringLiteral("TYP_POKLADNA"), QStringLiteral("POKLADNA")},
        {QStringLiteral("TYP_INTDAN"), QStringLiteral("INT DAN")},
    };
    return flags;
}

const QList<std::pair<QString, QString>>& PostingTemplateEdit::amountCodes() {
    static const QList<std::pair<QString, QString>> codes = {
        {QStringLiteral("Z0"), QStringLiteral("Z0 - Základ 0")},
        {QStringLiteral("Z5"), QStringLiteral("Z5 - Základ 10")},
        {QStringLiteral("Z2"), QStringLiteral("Z2 - Základ 20")},
        {QStringLiteral("D5"), QStringLiteral("D5 - DPH 10")},
        {QStringLiteral("D2"), QStringLiteral("D2 - DPH 20")},
        {QStringLiteral("CB"), QStringLiteral("CB - Celkem bez DPH")},
        {QStringLiteral("CD"), QStringLiteral("CD - Celkem DPH")},
        {QStringLiteral("CS"), QStringLiteral("CS - Celkem s DPH")},
        {QStringLiteral("ZA"), QStringLiteral("ZA - Zaokrouhlení")},
    };
    return codes;
}

void PostingTemplateEdit::prepareNew(db::Dataset& header) {
    // Every flag starts as 'F' and the edit state is cleared, so a later save() inserts the header
    // and all rows as new.
    for (const auto& [column, caption] : seriesFlags()) header.setField(column, QStringLiteral("F"));
    id_.clear();
    isNew_ = true;
    rows.clear();
    stored_.clear();
}

bool PostingTemplateEdit::lock(const QString& id) {
    refusal_.clear();
    return lock_.take(locks_, lockId(id), userId_, refusal_);
}

bool PostingTemplateEdit::open(db::Dataset& header) {
    id_ = header.field(QStringLiteral("ID")).trimmed();
    isNew_ = false;
    // The lock is taken again only when the one held is not for this ID, so a lock() call made
    // just before open() is not repeated.
    if (!(lock_.held() && lock_.id() == lockId(id_)) && !lock(id_)) return false;
    // The header is remembered before empty flags are filled with 'F', so the remembered copy
    // keeps the values as read; the filled columns are reported to storedHeader_ one by one.
    storedHeader_.remember(header);
    for (const auto& [column, caption] : seriesFlags())
        if (header.field(column).trimmed().isEmpty()) {
            header.setField(column, QStringLiteral("F"));
            storedHeader_.filledIn(header, column);
        }
    // A report transaction used only for reading. rows and stored_ start equal, so rowsChanged()
    // stays false until the user edits.
    db::Transaction tx(db_, db::TxKind::Report);
    rows = stored_ = readRows(tx, id_);
    tx.commit();
    return true;
}

QList<TemplateRow> PostingTemplateEdit::readRows(db::Transaction& tx, const QString& id) {
    QList<TemplateRow> rows;
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select * from DVZTAH where ID = :ID order by PORADI"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    while (q.next()) {
        TemplateRow r;
        r.poradi = int(q.value(QStringLiteral("PORADI")).toInt());
        r.polozka = q.value(QStringLiteral("POLOZKA")).trimmed();
        r.md = q.value(QStringLiteral("UCET_MD")).trimmed();
        r.dal = q.value(QStringLiteral("UCET_DAL")).trimmed();
        r.koef = q.value(QStringLiteral("KOEF")).toDecimal();
        // Only 'T' reads as on; 'F', null or any other value is off.
        r.varMd = q.value(QStringLiteral("VARUCET_MD")).trimmed() == QLatin1String("T");
        r.varDal = q.value(QStringLiteral("VARUCET_DAL")).trimmed() == QLatin1String("T");
        rows << r;
    }
    q.close();
    return rows;
}

TemplateRow PostingTemplateEdit::newRow() const {
    TemplateRow r;
    int last = 0;
    // The highest PORADI plus one, not the count: rows 1, 2 and 5 give 6, and no rows give 1.
    for (const TemplateRow& x : rows) last = std::max(last, x.poradi);
    r.poradi = last + 1;
    return r;
}

namespace {

// A row as it is stored at a place: accounts normalised, a variable account only where the
// account allows it.
TemplateRow storedForm(const TemplateRow& r, int poradi) {
    // The variable flag is dropped where the normalised account does not allow it: varMd set with
    // MD 311 is stored off.
    TemplateRow s = r;
    s.poradi = poradi;
    s.md = LedgerRules::normaliseAccount(r.md);
    s.dal = LedgerRules::normaliseAccount(r.dal);
    s.varMd = r.varMd && PostingTemplateEdit::mayVaryMd(s.md);
    s.varDal = r.varDal && PostingTemplateEdit::mayVaryDal(s.dal);
    return s;
}

// Compares the row as read with its stored form, field by field. Any difference, including PORADI,
// makes writeRows() update the row.
bool sameRow(const TemplateRow& a, const TemplateRow& b) {
    return a.poradi == b.poradi && a.polozka == b.polozka && a.md == b.md && a.dal == b.dal &&
           a.koef == b.koef && a.varMd == b.varMd && a.varDal == b.varDal;
}

db::Value textOrNull(const QString& t) { return t.isEmpty() ? db::Value() : db::Value(t); }
QString flag(bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); }

void bindRow(db::Query& q, const TemplateRow& r, const QString& prefix) {
    // New values (no prefix) store empty text as null. The O_ values of the row as read stay empty
    // text, because kRowAsRead compares those columns through coalesce(..., '').
    const auto text = [&](const QString& t) { return prefix.isEmpty() ? textOrNull(t) : db::Value(t); };
    q.setParams({{prefix + QStringLiteral("PORADI"), r.poradi},
                 {prefix + QStringLiteral("POLOZKA"), text(r.polozka)},
                 {prefix + QStringLiteral("MD"), text(r.md)},
                 {prefix + QStringLiteral("DAL"), text(r.dal)},
                 {prefix + QStringLiteral("KOEF"), r.koef},
                 {prefix + QStringLiteral("VMD"), flag(r.varMd)},
                 {prefix + QStringLiteral("VDAL"), flag(r.varDal)}});
}

// The row still as it was read.
const QString kRowAsRead = QStringLiteral(
    " where ID = :ID and PORADI = :O_PORADI and coalesce(POLOZKA, '') = :O_POLOZKA and "
    "coalesce(UCET_MD, '') = :O_MD and coalesce(UCET_DAL, '') = :O_DAL and coalesce(KOEF, 0) "
    "= :O_KOEF and iif(VARUCET_MD = 'T', 'T', 'F') = :O_VMD and iif(VARUCET_DAL = 'T', 'T', "
    "'F') = :O_VDAL");

void writeRow(db::Database& db, db::Transaction& tx, const QString& sql, const QString& id,
              const TemplateRow* before, const TemplateRow* after) {
    db::Query q(db, tx);
    q.setSql(sql);
    q.setParam(QStringLiteral("ID"), id);
    if (before) bindRow(q, *before, QStringLiteral("O_"));
    if (after) bindRow(q, *after, QString());
    // The second argument is true only for delete and update, which carry the row as read in their
    // where clause; an insert has none.
    EditLock::executeUnchanged(q, before != nullptr);
}

bool exists(db::Database& d, db::Transaction& tx, const QString& sql, const QString& value) {
    db::Query q(d, tx);
    q.setSql(sql);
    q.setParam(QStringLiteral("V"), value);
    q.execute();
    // Only whether a first row exists; its values are not read.
    const bool found = q.next();
    q.close();
    return found;
}

const QString kTemplateExists = QStringLiteral("select first 1 1 from VZTAH where ID = :V");

}  // namespace

void PostingTemplateEdit::touchHeader(db::Transaction& tx) {
    // Held from here to the commit: a rename or delete of another workstation waits.
    db::Query q(db_, tx);
    // An update that sets nothing new still touches the header row in this transaction. No row
    // affected means the template was deleted or renamed since it was read.
    q.setSql(QStringLiteral("update VZTAH set ID = ID where ID = :ID"));
    q.setParam(QStringLiteral("ID"), id_);
    q.execute();
    if (q.rowsAffected() == 0) throw db::Error(EditLock::removedMeanwhileText());
}

void PostingTemplateEdit::writeRows(db::Transaction& tx, const QString& id) {
    const QString remove = QStringLiteral("delete from DVZTAH") + kRowAsRead;
    const QString change = QStringLiteral(
        "update DVZTAH set PORADI = :PORADI, POLOZKA = :POLOZKA, UCET_MD = :MD, UCET_DAL = :DAL, "
        "KOEF = :KOEF, VARUCET_MD = :VMD, VARUCET_DAL = :VDAL") + kRowAsRead;
    const QString insert = QStringLiteral(
        "insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, "
        "VARUCET_DAL) values (:ID, :PORADI, :POLOZKA, :MD, :DAL, :KOEF, :VMD, :VDAL)");
    // Finds the row read at a PORADI. A row whose PORADI matches no row read is inserted.
    const auto storedAt = [&](int poradi) -> const TemplateRow* {
        for (const TemplateRow& r : stored_)
            if (r.poradi == poradi) return &r;
        return nullptr;
    };
    QSet<int> kept;
    for (const TemplateRow& r : rows) kept.insert(r.poradi);
    // Deletes come first so that their places are free. With stored rows 1, 2 and 3 and row 2
    // removed, row 2 is deleted, and then the row read as 3 is updated to PORADI 2.
    for (const TemplateRow& old : stored_)
        if (!kept.contains(old.poradi)) writeRow(db_, tx, remove, id, &old, nullptr);
    // The rows keep their order and are numbered 1, 2, ...: each moves only down to a place
    // a row before it left, so no two meet.
    for (int i = 0; i < rows.size(); ++i) {
        // Place i + 1 is compared with the row read at its old PORADI. An unchanged row writes
        // nothing, while a moved or edited row is updated under its old values.
        const TemplateRow now = storedForm(rows[i], i + 1);
        const TemplateRow* old = storedAt(rows[i].poradi);
        if (!old)
            writeRow(db_, tx, insert, id, nullptr, &now);
        else if (!sameRow(*old, now))
            writeRow(db_, tx, change, id, old, &now);
    }
}

void PostingTemplateEdit::save(db::Dataset& header) {
    const QString id = header.field(QStringLiteral("ID")).trimmed();
    // Checked before any database work, so an empty ID writes nothing.
    if (id.isEmpty()) throw db::Error(QStringLiteral("ID předkontace musí být vyplněno !"));
    // A stored template must still hold its lock; lock_.keep() fills refusal_ when it cannot.
    if (!isNew_ && !lock_.keep(refusal_)) throw db::Error(refusal_);
    const db::UpdateSql update =
        db::UpdateSql::forTable(db_, QStringLiteral("VZTAH"), {QStringLiteral("ID")});
    const QString taken = QStringLiteral("Toto ID již v databázi existuje - prosím zvolte jiné !");
    db::UnitOfWork unit(db_);
    db::Transaction& tx = unit.tx();
    if (isNew_) {
        // A new template under an ID in use would take over that template's rows.
        if (exists(db_, tx, kTemplateExists, id)) throw db::Error(taken);
        // Each insert parameter is taken from the header column of the same name. ID comes from
        // the trimmed field, and a parameter with no such column gets null.
        db::Query head(db_, tx);
        head.setSql(update.insertSql);
        for (const QString& name : head.paramNames())
            head.setParam(name, name == QLatin1String("ID")     ? db::Value(id)
                                : header.fieldIndex(name) >= 0 ? header.field(name)
                                                               : db::Value());
        try {
            head.execute();
        } catch (const db::Error& e) {
            // Another workstation may insert the same ID between the check and the insert; the
            // unique violation then gives the same message.
            if (e.isUniqueViolation()) throw db::Error(taken);
            throw;
        }
        // A new template has no stored rows, so writeRows() inserts every row.
        stored_.clear();
    } else {
        touchHeader(tx);
        // Writes only the header columns changed since remember(). False means the stored header
        // no longer matches what was read.
        if (!storedHeader_.writeChanged(db_, tx, update, header))
            throw db::Error(EditLock::changedMeanwhileText());
        // The rows move to the new ID before writeRows(), whose conditions look them up by that
        // ID.
        if (id != id_) {
            db::Query move(db_, tx);
            move.setSql(QStringLiteral("update DVZTAH set ID = :NEW where ID = :OLD"));
            move.setParams({{QStringLiteral("NEW"), id}, {QStringLiteral("OLD"), id_}});
            move.execute();
        }
    }
    writeRows(tx, id);
    // Read back in the same transaction, so stored_ holds the rows as writeRows() numbered and
    // normalised them.
    const QList<TemplateRow> now = readRows(tx, id);
    unit.commit();
    // The edit state changes only after the commit. A throw before this point leaves rows, stored_
    // and the ID as they were.
    id_ = id;
    rows = stored_ = now;
    storedHeader_.remember(header);
    // A new template's lock is taken only now, once its ID is stored.
    if (isNew_) lock_.take(locks_, lockId(id_), userId_, refusal_);
    isNew_ = false;
}

bool PostingTemplateEdit::changeId(const QString& oldId, const QString& newId, QString& message) {
    // Template IDs are upper case, as the record window types them.
    const QString to = newId.trimmed().toUpper();
    // An empty new ID, or one equal to oldId as given, is no change: false with an empty message.
    if (to.isEmpty() || to == oldId) {
        message.clear();
        return false;
    }
    // A template another user has open is not renamed under the open window.
    EditLock lock;
    // A local lock on the old ID, held only during this call. A refusal comes back in message.
    if (!lock.take(locks_, lockId(oldId), userId_, message)) return false;
    db::UnitOfWork unit(db_);
    db::Transaction& tx = unit.tx();
    // Checked inside the unit of work that renames, so nothing has been written when this refuses.
    if (exists(db_, tx, kTemplateExists, to)) {
        message = QStringLiteral("Toto ID již v databázi existovalo - změna nemohla být provedena !");
        return false;
    }
    const char* const statements[] = {
        "update VZTAH set ID = :NEW where ID = :OLD",
        "update DVZTAH set ID = :NEW where ID = :OLD",
        "update DOKLADY set UCTO_PREDKONTACE = :NEW where UCTO_PREDKONTACE = :OLD",
        "update POKLADNA set UCTO_PREDKONTACE = :NEW where UCTO_PREDKONTACE = :OLD",
        "update BANKA set PREDKONTACE = :NEW where PREDKONTACE = :OLD",
    };
    // The five updates share one unit of work, so templates, their rows and the documents, cash
    // and bank records that name them are committed together.
    for (const char* sql : statements) {
        db::Query q(db_, tx);
        q.setSql(QString::fromLatin1(sql));
        q.setParams({{QStringLiteral("NEW"), to}, {QStringLiteral("OLD"), oldId}});
        q.execute();
    }
    unit.commit();
    message = QStringLiteral("Úspěšně provedeno");
    return true;
}

void PostingTemplateEdit::copyRows(db::Transaction& tx, const QString& fromId, const QString& toId) {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral(
        "insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, VARUCET_DAL) "
        "select :NEW, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, VARUCET_DAL from DVZTAH "
        "where ID = :OLD order by PORADI"));
    q.setParams({{QStringLiteral("NEW"), toId}, {QStringLiteral("OLD"), fromId}});
    // Nothing is committed here; the caller's transaction decides.
    q.execute();
}

QList<std::pair<QString, QStringList>> PostingTemplateEdit::missingAccounts() {
    QList<std::pair<QString, QStringList>> result;
    db::Transaction tx(db_, db::TxKind::Report);
    // Each account is looked up in OSNOVA only once: the result is cached in known, and the look
    // query is reused with a new parameter.
    QHash<QString, bool> known;
    db::Query look(db_, tx);
    look.setSql(QStringLiteral("select first 1 1 from OSNOVA where ID = :V"));
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select D.ID, D.UCET_MD, D.UCET_DAL from VZTAH V join DVZTAH D on "
                            "D.ID = V.ID order by V.ID, D.PORADI"));
    q.execute();
    QString current;
    QStringList lines;
    // Emits the previous template's lines when the ID changes. The query is ordered by template,
    // so each template forms one group, and a template with no missing accounts adds nothing.
    auto flush = [&] {
        if (!lines.isEmpty()) result.append({current, lines});
        lines.clear();
    };
    while (q.next()) {
        const QString id = q.value(0).trimmed();
        if (id != current) {
            flush();
            current = id;
        }
        // Columns 1 and 2 are UCET_MD and UCET_DAL, and the missing-account value is skipped. For
        // example, template A with MD 311 in the chart and DAL 604 not in it gives (A, ["Účet 604
        // neexistuje "]).
        for (int side = 1; side <= 2; ++side) {
            const QString account = q.value(side).trimmed();
            if (account == LedgerRules::missingAccount()) continue;
            auto it = known.find(account);
            if (it == known.end()) {
                look.setParam(QStringLiteral("V"), account);
                look.execute();
                it = known.insert(account, look.next());
                look.close();
            }
            if (!*it) lines << QStringLiteral("Účet %1 neexistuje ").arg(account);
        }
    }
    // The last template's lines are emitted after the loop.
    flush();
    tx.commit();
    return result;
}
