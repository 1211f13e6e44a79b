/*
 * Runs one document edit, new or existing, inside its own transaction over the firm database and,
 * when set, the system database. ZalozHlavickuDokladu numbers and inserts a fresh header, and
 * openExisting reads an existing one; each then takes the edit lock and calls prepare. prepare
 * records the goods items, a hash of the committed header and lines, and whether the journal
 * already books the document. save checks the lock and the journal against those records, then
 * posts the header, updates the payment state, pushes the header into the lines and recounts
 * stock. cancel, or the destructor of an unfinished edit, rolls the transaction back and releases
 * the lock.
 */
#include "documents/lifecycle/DocumentEdit.h"

#include <QCryptographicHash>
#include <QDateTime>

#include "core/catalogue/EditLock.h"
#include "core/catalogue/TZamek.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentLines.h"
#include "documents/DocumentNumbering.h"
#include "documents/FirstNumberPrompt.h"
#include "documents/lifecycle/DocumentStock.h"
#include "documents/payments/DocumentJournalRows.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/RecordWindowLogic.h"

namespace {

// Text values written into the yes/no columns (UZAVRENO, KOMPLETNE_UHRAZENO, UZIV_BOOL*); "T" is
// the only other value written here.
const QString F = QStringLiteral("F");
const QString T = QStringLiteral("T");

}  // namespace

DocumentEdit::DocumentEdit(Env env) : env_(std::move(env)) {}

// An edit still open when the object goes is rolled back. release runs a second time after cancel
// without effect, because it clears locked_. Exceptions are swallowed so the destructor never
// throws.
DocumentEdit::~DocumentEdit() {
    try {
        if (!finished_) cancel();
        release();
    } catch (...) {
    }
}

// Dereferences tx_; valid only after ZalozHlavickuDokladu or openExisting has created the
// transaction.
db::Transaction& DocumentEdit::tx() { return *tx_; }
db::Dataset& DocumentEdit::header() { return *header_; }

// Built from key_ on every call, because ZalozHlavickuDokladu may change key_.number after the
// insert, and lock, release and stillLocked must all use the final number.
QString DocumentEdit::lockKey() const {
    return DocumentLockKey(key_.stred, key_.kind, key_.number);
}

QString DocumentEdit::lockedMessage(const QString& holder) {
    return EditLock::lockedText(holder);
}

// VFA, PRO and PHO share the VFA rate, and PFA has its own. Any other kind gets an empty string.
QString DocumentEdit::presetRate() const {
    const QString kind = KindCode(key_.kind);
    if (kind == u"VFA" || kind == u"PRO" || kind == u"PHO") return env_.rateVFA;
    if (kind == u"PFA") return env_.ratePFA;
    return {};
}

// The user is asked only for the proposal "00001" and only when an askText callback is set. A
// cancelled prompt leaves the proposal as it was, through value_or.
QString DocumentEdit::askFirstNumber(const QString& kind, const QString& proposed) {
    if (proposed != u"00001" || !env_.askText) return proposed;
    const NumberedTable& series = NumberedTable::documents();
    return FirstNumberPrompt::ask(
               env_.askText, *env_.dialogs, QStringLiteral("První číslo dokladové řady ") + kind,
               QStringLiteral("Číslo - 5 a více číslic"), proposed, series.minDigits, series.width)
        .value_or(proposed);
}

// The transaction is started before it is returned, so callers can query through it at once.
std::unique_ptr<db::Transaction> DocumentEdit::newTransaction() const {
    std::vector<db::Database*> databases{env_.firm};
    if (env_.system) databases.push_back(env_.system);
    auto tx = std::make_unique<db::Transaction>(databases);
    tx->start();
    return tx;
}

namespace {

// Opens the one header row of the key, or an empty dataset when no row has that key yet. The
// update SQL is keyed on the same three columns that the select filters on.
std::unique_ptr<db::Dataset> headerDataset(db::Database& firm, db::Transaction& tx,
                                           const DocumentKey& key) {
    auto ds = std::make_unique<db::Dataset>(firm, tx);
    ds->setSelectSql(
        QStringLiteral("select * from DOKLADY where STRED = :STRED and DOKLAD_TYP = "
                       ":KIND and CISLO_DOKLADU = :CISLO"));
    ds->setParam(QStringLiteral("STRED"), key.stred);
    ds->setParam(QStringLiteral("KIND"), key.kind);
    ds->setParam(QStringLiteral("CISLO"), key.number);
    ds->setUpdateSql(db::UpdateSql::forTable(
        firm, QStringLiteral("DOKLADY"),
        {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"), QStringLiteral("CISLO_DOKLADU")}));
    ds->open();
    return ds;
}

}  // namespace

// A year of 0 means the current accounting year from env_.
bool DocumentEdit::ZalozHlavickuDokladu(const QString& kind, int year) {
    const int rok = year ? year : env_.year;
    tx_ = newTransaction();
    QString number = DalsiCisloDokladu(*env_.firm, *tx_, kind, env_.stred, rok);
    // Another year's series may run into numbers this database already holds (the lines
    // carry no year): the next free one is taken.
    while (rok != env_.year && numberTaken(kind, number)) number = NextDocumentNumber(number);
    // Runs after the other-year loop, so the prompt only appears when the series still proposes
    // its first number.
    number = askFirstNumber(kind, number);
    // The kind is stored as its code, because the lock key, the SQL parameters and the kind tests
    // below compare against codes.
    key_ = {env_.stred, KindCode(kind), number};
    isNew_ = true;
    // The key has no row yet, so the dataset opens empty and append adds the new header.
    header_ = headerDataset(*env_.firm, *tx_, key_);
    const QDate today = env_.today();
    auto& h = *header_;
    // A database error while filling in or inserting is shown to the user, and the rollback
    // removes any inserted header. No lock has been taken yet, so there is nothing to release.
    try {
        h.append();
        h.setField(QStringLiteral("STRED"), env_.stred);
        h.setField(QStringLiteral("ID_SKLAD"), env_.sklad);
        h.setField(QStringLiteral("CISLO_DOKLADU"), number);
        h.setField(QStringLiteral("DOKLAD_TYP"), key_.kind);
        if (key_.kind == u"DVF")
            h.setField(QStringLiteral("OZNACENI_DOKLADU"), QStringLiteral("Opravný daňový doklad"));
        h.setField(QStringLiteral("UZAVRENO"), F);
        h.setField(QStringLiteral("DATUM_DPH"), today);
        h.setField(QStringLiteral("ROK"), rok);
        h.setField(QStringLiteral("DATUM_SKLAD"), today);
        // The issue (or receipt) date the printed document shows; today, as for a copy.
        h.setField(QStringLiteral("DATUM_PRIJEM"), today);
        // The due date is today plus usualDueDays, which defaults to 14. Kinds paid at the till
        // move it back to today in prepare.
        h.setField(QStringLiteral("SPLATNOST"), today.addDays(env_.usualDueDays));
        h.setField(QStringLiteral("SAZBY_DPH"), QStringLiteral("-"));
        h.setField(QStringLiteral("VYSTAVIL"), env_.userName);
        h.setField(QStringLiteral("MENA"), QStringLiteral("CZK"));
        h.setField(QStringLiteral("KOMPLETNE_UHRAZENO"), F);
        h.setField(QStringLiteral("TIMESTAMP"),
                   QDateTime::currentDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss")));
        for (const char* b : {"UZIV_BOOL1", "UZIV_BOOL2", "UZIV_BOOL3"})
            h.setField(QString::fromLatin1(b), F);
        // Another workstation may be writing a document under the same number: the next
        // free one is taken then.
        number = InsertUnderNextNumber(
            *env_.firm, *tx_, kind, env_.stred, rok,
            [&h](const QString& n) {
                h.setField(QStringLiteral("CISLO_DOKLADU"), n);
                h.post();
            },
            number);
        // key_ and the dataset's CISLO parameter follow the number actually written, so the lock
        // key and a later re-read of the header find this row.
        key_.number = number;
        h.setParam(QStringLiteral("CISLO"), number);
    } catch (const db::Error& e) {
        env_.dialogs->error(RecordWindowLogic::errorText(e));
        tx_->rollback();
        return false;
    }
    // The lock is taken only after the insert has fixed the number. When another user holds it,
    // the rollback takes the new header away again.
    if (!lock()) {
        tx_->rollback();
        return false;
    }
    prepare();
    return true;
}

// Runs in the edit's own transaction, so it also sees rows this edit has written. It matches cost
// centre, kind and number in any year.
bool DocumentEdit::numberTaken(const QString& kind, const QString& number) {
    db::Query q(*env_.firm, *tx_);
    q.setSql(
        QStringLiteral("select 1 from DOKLADY where DOKLAD_TYP = :KIND and STRED = :STRED "
                       "and CISLO_DOKLADU = :CISLO"));
    q.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("STRED"), env_.stred},
                 {QStringLiteral("CISLO"), number}});
    q.execute();
    const bool taken = q.next();
    q.close();
    return taken;
}

// Unlike a new document, the lock is taken before the transaction. When the row is missing, both
// the transaction and the lock are given back and false is returned, with no message shown.
bool DocumentEdit::openExisting(const DocumentKey& key) {
    key_ = {key.stred, KindCode(key.kind), key.number};
    isNew_ = false;
    if (!lock()) return false;
    tx_ = newTransaction();
    header_ = headerDataset(*env_.firm, *tx_, key_);
    if (header_->eof()) {
        tx_->rollback();
        release();
        return false;
    }
    prepare();
    return true;
}

// On failure, TestLock fills in the holder's name for the message; the lock stays with its holder.
bool DocumentEdit::lock() {
    const QString id = lockKey();
    if (env_.locks->TakeLock(id, env_.userId, RecordWindowLogic::kLockSeconds)) {
        locked_ = true;
        return true;
    }
    QString holder;
    env_.locks->TestLock(id, holder);
    env_.dialogs->showMessage(lockedMessage(holder));
    return false;
}

// Safe to call repeatedly: the lock is released only while this object holds it.
void DocumentEdit::release() {
    if (locked_) env_.locks->ReleaseLock(lockKey());
    locked_ = false;
}

// Setting finished_ to false makes the destructor cancel the edit from here on. Blank flag columns
// are given "F" so that every later comparison with "T" or "F" finds a value.
void DocumentEdit::prepare() {
    finished_ = false;
    auto& h = *header_;
    h.edit();
    for (const char* flag : {"UZAVRENO", "UZIV_BOOL1", "UZIV_BOOL2", "UZIV_BOOL3"})
        if (h.field(QString::fromLatin1(flag)).trimmed().isEmpty())
            h.setField(QString::fromLatin1(flag), F);
    // Nothing is written here: an open document holds no row that another workstation's
    // save needs (the stock engine writes every line of an item); its edit lock keeps
    // other users off it.
    itemsBefore_ = DocumentStock::goodsItems(*env_.firm, *tx_, key_.stred, key_.kind, key_.number);
    // Read in a separate read transaction, so the hash reflects committed data only. stillLocked
    // compares against it when the lock has to be taken again.
    stateAtStart_ = committedState();
    // A new document cannot be in the journal, so the query is skipped for it.
    postedAtStart_ = !isNew_ && postedInJournal();
    if (!isNew_) return;
    const QDate today = env_.today();
    // Defaults for a new document only. Kinds paid at the till get today's due and payment date,
    // cash payment and personal collection. Other kinds start with nothing paid.
    if (DocumentPaymentState::paidAtTill(key_.kind)) {
        h.setField(QStringLiteral("SPLATNOST"), today);
        h.setField(QStringLiteral("UHRADA_DATUM"), today);
        h.setField(QStringLiteral("ZPUSOB_PLATBY"), QStringLiteral("Hotově"));
        h.setField(QStringLiteral("DOPRAVA"), QStringLiteral("Osobní převzetí"));
    } else {
        h.setField(QStringLiteral("UHRAZENO_KC"), Decimal(0));
    }
}

// The checks run before the savepoint, so a refusal changes nothing. Inside the savepoint, the
// header is posted first, and the payment state, the lines and the stock follow from the posted
// values. On success, finished_ is set and the lock released. On failure, finished_ stays false
// and the lock stays held, so the user can save again or cancel.
DocumentEdit::Saved DocumentEdit::save() {
    auto& h = *header_;
    Saved saved;
    // The held line changes and price-list writes go in with the save, all or nothing.
    try {
        // Refused before its unit (the lock lost, the document changed or posted meanwhile),
        // the save leaves the window in edit as any other refused save.
        stillLocked();
        confirmPostedMeanwhile();
        db::Savepoint::saveWithHeld(*env_.firm, *tx_, QStringLiteral("DOCUMENT_SAVE"), [&] {
            if (h.state() == db::DatasetState::Browse) h.edit();
            if (DocumentPaymentState::paidAtTill(key_.kind)) {
                h.setField(QStringLiteral("KOMPLETNE_UHRAZENO"), T);
                // A till document is always recorded as fully paid: its paid amount becomes the
                // total, and its payment date the VAT date.
                h.setField(QStringLiteral("UHRAZENO_KC"), h.field(QStringLiteral("CELKEMKC")));
                h.setField(QStringLiteral("UHRADA_DATUM"), h.field(QStringLiteral("DATUM_DPH")));
            }
            h.post();
            // The saved total against what the payments naming the document paid.
            DocumentPaymentState::updateSaved(*env_.firm, *tx_, key_);
            // pushHeaderIntoLines has to follow the header post, because the lines take the
            // header's values. It returns the goods items as they stand after the change.
            const QStringList after = pushHeaderIntoLines(*tx_);
            if (SkladovePriznakyDruhu(key_.kind).contains(u'S'))
                DocumentStock::recount(*env_.firm, *tx_, key_.stred, env_.sklad,
                                       DocumentStock::unite(itemsBefore_, after));
            clearChangeMarks();
            // The change calculator follows only when the trimmed payment method is exactly
            // "Hotově".
            saved.cashCalculator = h.field(QStringLiteral("ZPUSOB_PLATBY")).trimmed() == u"Hotově";
            saved.amount = h.field(QStringLiteral("CELKEMKC")).toDecimal();
            saved.card = h.field(QStringLiteral("KARTOU_KC")).toDecimal();
        });
    } catch (...) {
        // The edit goes on where it was: the header back in edit state with what was typed,
        // the lines as the user left them.
        if (tx_->isActive() && h.state() == db::DatasetState::Browse) h.edit();
        throw;
    }
    finished_ = true;
    release();
    return saved;
}

// A renewed lock returns at once, with no hash comparison. The committed-state comparison runs
// only when the lock had to be taken again.
void DocumentEdit::stillLocked() {
    const QString id = lockKey();
    if (env_.locks->RenewLock(id, RecordWindowLogic::kLockSeconds)) return;
    // The lock expired (the program was busy) or was taken over meanwhile: taken again when
    // it is free and nobody changed the document since this edit began.
    locked_ = env_.locks->TakeLock(id, env_.userId, RecordWindowLogic::kLockSeconds);
    // locked_ is cleared when the retake fails, so release will not free a lock that now belongs
    // to someone else.
    if (!locked_) {
        QString holder;
        env_.locks->TestLock(id, holder);
        throw db::Error(QStringLiteral("Doklad mezitím otevřel jiný uživatel, změny nelze "
                                       "uložit.\r") +
                        holder);
    }
    if (committedState() != stateAtStart_)
        throw db::Error(QStringLiteral(
            "Doklad mezitím změnil jiný uživatel, změny nelze uložit. Zavřete jej bez uložení "
            "a otevřete znovu."));
}

bool DocumentEdit::postedInJournal() {
    // The document's own rows only: a payment posted meanwhile leaves nothing to take back
    // from the journal (the delete and the renumbering still count payments).
    return DocumentJournalRows(*env_.firm, *tx_)
        .ownRowsBooked(key_.stred, DocumentReference(key_.kind, key_.number));
}

void DocumentEdit::confirmPostedMeanwhile() {
    // A new document is seen by nobody else until it is saved.
    if (isNew_ || postedAtStart_ || !postedInJournal()) return;
    const QString reference = DocumentReference(key_.kind, key_.number);
    // The default button is No. Only a positive answer returns, and any other answer throws, which
    // refuses the save like the other checks.
    if (env_.dialogs->ask(
            QStringLiteral("Doklad %1 byl mezitím zaúčtován do deníku. Deník změny dokladu "
                           "nepřevezme: po uložení doklad z deníku vyeditujte a zaúčtujte "
                           "znovu.\r\rUložit změny dokladu?")
                .arg(reference),
            DialogButton::No))
        return;
    throw db::Error(
        QStringLiteral("Doklad %1 je zaúčtován v deníku, změny nebyly uloženy.").arg(reference));
}

// The header row, then the lines in PORADI order, are hashed as the text of each field, with a
// newline after each row. Equal hashes therefore mean equal committed text. coalesce makes a null
// amount and 0 hash alike.
QByteArray DocumentEdit::committedState() const {
    db::Transaction read(*env_.firm, db::TxKind::ReadList);
    read.start();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&](db::Query& q) {
        q.setParams({{QStringLiteral("KIND"), key_.kind},
                     {QStringLiteral("CISLO"), key_.number},
                     {QStringLiteral("STRED"), key_.stred}});
        q.execute();
        while (q.next()) {
            for (int i = 0; i < q.fieldCount(); ++i) hash.addData(q.value(i).toString().toUtf8());
            hash.addData(QByteArrayView("\n"));
        }
        q.close();
    };
    db::Query q(*env_.firm, read);
    q.setSql(QStringLiteral("select * from DOKLADY where DOKLAD_TYP = :KIND and "
                            "CISLO_DOKLADU = :CISLO and STRED = :STRED"));
    add(q);
    // The lines as their document writes them; the stock columns, the item type and the
    // empty amounts (0) the stock engine writes follow other documents' saves.
    q.setSql(QStringLiteral(
        "select PORADI, ID_CENIK, TEXT, coalesce(KS, 0), MJ, coalesce(ZAKL_CENA, 0), "
        "coalesce(JEDN_CENA, 0), SLEVA, coalesce(SAZBA_DPH, 0), coalesce(CENA_CELKEM, 0), "
        "CENA_S_DPH from POHYB where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO and "
        "STRED = :STRED order by PORADI"));
    add(q);
    return hash.result();
}

// "is distinct from" also catches NULL marks, while rows already at 'F' are left untouched.
void DocumentEdit::clearChangeMarks() {
    db::Query clear(*env_.firm, *tx_);
    clear.setSql(
        QStringLiteral("update POHYB set AKTUALIZUJ = 'F' where DOKLAD_TYP = :KIND and "
                       "CISLO_DOKLADU = :CISLO and STRED = :STRED and AKTUALIZUJ is distinct "
                       "from 'F'"));
    clear.setParams({{QStringLiteral("KIND"), key_.kind},
                     {QStringLiteral("CISLO"), key_.number},
                     {QStringLiteral("STRED"), key_.stred}});
    clear.execute();
}

// DocumentLines copies the header's values into the lines using env_.rates. The goods items are
// then read again in the same transaction, so they reflect the pushed lines.
QStringList DocumentEdit::pushHeaderIntoLines(db::Transaction& tx) {
    DocumentLines(*env_.firm, tx, *env_.dialogs, key_.stred)
        .pushHeader(key_.kind, key_.number, *env_.rates);
    return DocumentStock::goodsItems(*env_.firm, tx, key_.stred, key_.kind, key_.number);
}

// Rollback happens only when a transaction exists and is active, so cancel can run after a failed
// open or a second time.
void DocumentEdit::cancel() {
    if (tx_ && tx_->isActive()) tx_->rollback();
    finished_ = true;
    release();
}
