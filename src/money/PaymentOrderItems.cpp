/*
 * Keeps the items of one payment order (DPRIKAZ rows under a centre and order number) in memory
 * while they are edited, alongside a snapshot of how they were read. The usual order is lock, then
 * load, then edit with append, replace and remove, then save. save compares items_ with loaded_:
 * it deletes rows that are gone, inserts items with no stored row (poradi 0), and updates only the
 * items that changed. Each delete or update is matched against the row exactly as it was read.
 * saveNew stores a new order under a free number, with its header and items together as one
 * savepoint. checkItem and the fill helpers prepare a single item before it goes into the list.
 */
#include "money/PaymentOrderItems.h"

#include <QHash>

#include "core/catalogue/TZamek.h"
#include "core/text/Strings.h"
#include "documents/DocumentNumbering.h"
#include "money/OvereniUctu.h"
#include "money/PaymentOrders.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/dialogs/DialogService.h"

namespace {

// The item still as it was read (the text columns as load() trims them).
const QString kItemAsRead = QStringLiteral(
    " where CISLO = :CISLO and STRED = :STRED and PORADI = :O_PORADI and trim(coalesce(UCET, '')) = :O_UCET "
    "and trim(coalesce(KOD_BANKY, '')) = :O_KOD_BANKY and trim(coalesce(VS, '')) = :O_VS "
    "and trim(coalesce(SS, '')) = :O_SS and trim(coalesce(KS, '')) = :O_KS and coalesce(POPIS, '') = :O_POPIS "
    "and trim(coalesce(IBAN, '')) = :O_IBAN and coalesce(CASTKA, 0) = :O_CASTKA "
    "and SPLATNOST is not distinct from :O_SPLATNOST");

// The "O_" prefix binds the as-read values that kItemAsRead compares against. An empty prefix
// binds the values to be written.
void bindItem(db::Query& q, const PaymentOrderItems::Item& it, const QString& prefix) {
    q.setParams({{prefix + QStringLiteral("PORADI"), it.poradi},
                 {prefix + QStringLiteral("UCET"), it.ucet},
                 {prefix + QStringLiteral("KOD_BANKY"), it.kodBanky},
                 {prefix + QStringLiteral("VS"), it.vs},
                 {prefix + QStringLiteral("SS"), it.ss},
                 {prefix + QStringLiteral("KS"), it.ks},
                 {prefix + QStringLiteral("CASTKA"), it.castka},
                 {prefix + QStringLiteral("POPIS"), it.popis},
                 {prefix + QStringLiteral("IBAN"), it.iban},
                 {prefix + QStringLiteral("SPLATNOST"), it.splatnost}});
}

// One item's write: `before` as read (a change or removal must find it so), `after` as it
// is to be stored.
void writeItem(db::Database& firm, db::Transaction& tx, const QString& sql, const QString& stred, int cislo,
               const PaymentOrderItems::Item* before, const PaymentOrderItems::Item* after) {
    db::Query q(firm, tx);
    q.setSql(sql);
    q.setParams({{QStringLiteral("CISLO"), cislo}, {QStringLiteral("STRED"), stred}});
    if (before) bindItem(q, *before, QStringLiteral("O_"));
    if (after) bindItem(q, *after, QString());
    // The flag tells EditLock whether this statement carries an as-read condition, which is true
    // for changes and removals and false for inserts.
    EditLock::executeUnchanged(q, before != nullptr);
}

}  // namespace

QString PaymentOrderItems::lockId(const QString& stred, int cislo) {
    return TZamek::documentId(stred, QStringLiteral("PRIKAZ"), QString::number(cislo));
}

bool PaymentOrderItems::lock(TZamek* locks, const QString& userId, const QString& stred, int cislo,
                             QString& refusal) {
    refusal.clear();
    return lock_.take(locks, lockId(stred, cislo), userId, refusal);
}

QString PaymentOrderItems::heldRefusal(TZamek* locks, const QString& stred, int cislo) {
    QString holder;
    // Returns an empty text when there is no lock service or TestLock returns true. Otherwise it
    // returns the lock message naming the holder.
    if (!locks || locks->TestLock(lockId(stred, cislo), holder)) return {};
    return EditLock::lockedText(holder);
}

void PaymentOrderItems::unlock() {
    QString none;
    lock_.take(nullptr, QString(), QString(), none);
}

void PaymentOrderItems::reset() {
    items_.clear();
    loaded_.clear();
}

void PaymentOrderItems::load(db::Database& firm, db::Transaction& tx, const QString& stred, int cislo) {
    items_.clear();
    db::Query q(firm, tx);
    q.setSql(QStringLiteral(
        "select UCET, KOD_BANKY, VS, SS, KS, POPIS, IBAN, CASTKA, SPLATNOST, PORADI from DPRIKAZ "
        "where CISLO = :CISLO and STRED = :STRED order by PORADI"));
    q.setParams({{QStringLiteral("CISLO"), cislo}, {QStringLiteral("STRED"), stred}});
    q.execute();
    // POPIS is the only text column that is not trimmed, which matches the untrimmed comparison in
    // kItemAsRead. Otherwise an item that was read would never match its own row.
    while (q.next())
        items_.append({q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed(), q.value(3).trimmed(),
                       q.value(4).trimmed(), q.value(5).toString(), q.value(6).trimmed(), q.value(7).toDecimal(),
                       q.value(8).toDate(), int(q.value(9).toInt())});
    // This snapshot is what save compares against. Calling reset clears it, so a later save
    // deletes nothing.
    loaded_ = items_;
}

PaymentOrderItems::Item PaymentOrderItems::newItem(const QDate& splatnost) const {
    Item item;
    item.splatnost = splatnost;
    return item;
}

// A copy has no amount and has poradi 0, so save inserts it as a new row instead of overwriting
// its source.
PaymentOrderItems::Item PaymentOrderItems::copyOf(int index) const {
    Item item = items_.at(index);
    item.castka = Decimal();
    item.poradi = 0;
    return item;
}

void PaymentOrderItems::append(const Item& item) {
    items_.append(item);
    items_.last().poradi = 0;
    items_.last().castka = RoundMoney(item.castka);
}

// The stored poradi is kept so that save still finds the row this item came from.
void PaymentOrderItems::replace(int index, const Item& item) {
    const int poradi = items_.at(index).poradi;
    items_[index] = item;
    items_[index].poradi = poradi;
    items_[index].castka = RoundMoney(item.castka);
}

void PaymentOrderItems::remove(int index) {
    if (index >= 0 && index < items_.size()) items_.removeAt(index);
}

Decimal PaymentOrderItems::total() const {
    Decimal sum;
    for (const Item& i : items_) sum += i.castka;
    return sum;
}

Decimal PaymentOrderItems::save(db::Database& firm, db::Transaction& tx, const QString& stred, int cislo) {
    QString refusal;
    // Writing is refused with a db::Error when the edit lock can no longer be kept.
    if (!lock_.keep(refusal)) throw db::Error(refusal);
    const QString remove = QStringLiteral("delete from DPRIKAZ") + kItemAsRead;
    const QString change = QStringLiteral(
        "update DPRIKAZ set PORADI = :PORADI, UCET = :UCET, KOD_BANKY = :KOD_BANKY, VS = :VS, SS = :SS, KS = :KS, "
        "CASTKA = :CASTKA, POPIS = :POPIS, IBAN = :IBAN, SPLATNOST = :SPLATNOST") + kItemAsRead;
    const QString insert = QStringLiteral(
        "insert into DPRIKAZ (CISLO, STRED, PORADI, UCET, KOD_BANKY, VS, SS, KS, CASTKA, POPIS, IBAN, "
        "SPLATNOST) values (:CISLO, :STRED, :PORADI, :UCET, :KOD_BANKY, :VS, :SS, :KS, :CASTKA, :POPIS, "
        ":IBAN, :SPLATNOST)");
    // poradi 0 or below marks an item that was never stored. Any other value is looked up among
    // the rows as they were read.
    const auto loadedAt = [&](int poradi) -> const Item* {
        if (poradi <= 0) return nullptr;
        for (const Item& i : loaded_)
            if (i.poradi == poradi) return &i;
        return nullptr;
    };
    QSet<int> kept;
    for (const Item& i : items_) kept.insert(i.poradi);
    // Removed rows are deleted before any renumbering, which frees their numbers for the items
    // after them.
    for (const Item& old : loaded_)
        if (!kept.contains(old.poradi)) writeItem(firm, tx, remove, stred, cislo, &old, nullptr);
    // The stored items keep their order and the new ones come after them, so an item moves
    // only up to a number an item before it left: no two meet.
    for (int i = 0; i < items_.size(); ++i) {
        Item now = items_.at(i);
        now.poradi = poradi(i);
        const Item* old = loadedAt(items_.at(i).poradi);
        if (!old)
            writeItem(firm, tx, insert, stred, cislo, nullptr, &now);
        else if (!(*old == now))
            writeItem(firm, tx, change, stred, cislo, old, &now);
    }
    db::Query sum(firm, tx);
    sum.setSql(QStringLiteral("select coalesce(sum(CASTKA), 0) from DPRIKAZ where CISLO = :CISLO and STRED = :STRED"));
    sum.setParams({{QStringLiteral("CISLO"), cislo}, {QStringLiteral("STRED"), stred}});
    sum.execute();
    // The total is read back from the database and covers every row under this order, not only the
    // items in memory. An order with no rows gives 0.
    return sum.next() ? sum.value(0).toDecimal() : Decimal();
}

int PaymentOrderItems::saveNew(
    db::Database& firm, db::Transaction& tx, const QString& stred,
    const std::function<void(int cislo, const Decimal& total)>& postHeader) {
    // A new order holds only the items typed into it: nothing read before is stored with it.
    loaded_.clear();
    // Every item counts as new, so all of them are inserted under the number being tried.
    for (Item& i : items_) i.poradi = 0;
    const Decimal typed = total();
    const auto attempt = [&](int cislo) {
        // A failed attempt is taken back whole when the savepoint goes.
        db::Savepoint work(firm, tx, QStringLiteral("PRIKAZ_NOVY"));
        // The header first: it holds the number, so a clash is met before any item.
        postHeader(cislo, typed);
        // Items stored under the number without its header would join this order and make
        // its total wrong: the number counts as taken.
        if (save(firm, tx, stred, cislo) != typed) throw NumberTaken(QString::number(cislo));
        work.release();
    };
    // The first number tried is the next one for the centre. The attempt throws NumberTaken when a
    // number cannot be used.
    return PaymentOrders::insertUnderFreeNumber(PaymentOrders::nextNumber(firm, tx, stred),
                                                attempt);
}

QString PaymentOrderItems::checkItem(const Item& item, const QString& castkaText, DialogService& dialogs) {
    QString focus;
    const std::pair<bool, const char*> required[] = {
        {item.kodBanky.trimmed().isEmpty(), "KOD_BANKY"},
        {item.ucet.trimmed().isEmpty(), "UCET"},
        {castkaText.trimmed().isEmpty(), "CASTKA"},
        {item.vs.trimmed().isEmpty(), "VS"},
    };
    static const QHash<QString, QString> messages = {
        {QStringLiteral("KOD_BANKY"), QStringLiteral("Kód banky je povinným údajem.")},
        {QStringLiteral("UCET"), QStringLiteral("ÚČET je povinným údajem.")},
        {QStringLiteral("CASTKA"), QStringLiteral("ČÁSTKA je povinným údajem.")},
        {QStringLiteral("VS"), QStringLiteral("VS je povinným údajem.")},
    };
    // Every empty required field gets its own warning, and focus moves to each one in turn. For
    // example, an empty bank code together with an empty VS leaves focus on "VS". The amount is
    // checked through its typed text because a Decimal cannot show that it is empty.
    for (const auto& [empty, field] : required)
        if (empty) {
            focus = QString::fromLatin1(field);
            dialogs.warning(messages.value(focus));
        }
    // An order pays out: a negative item would be sent to the bank as it stands.
    if (item.castka < Decimal()) {
        focus = QStringLiteral("CASTKA");
        dialogs.warning(QStringLiteral("ČÁSTKA nesmí být záporná."));
    }
    // The account is checked only when it is present, since an empty one was already reported as
    // required. Focus ends on the last fault found, so a bad account wins over every earlier
    // fault. An empty return means the item passed.
    if (!item.ucet.trimmed().isEmpty() && !OvereniUctu::OverCisloUctu(item.ucet.trimmed(), dialogs, QStringLiteral("Účet"))) {
        dialogs.warning(QStringLiteral("Číslo účtu není správně. MODULO11"));
        focus = QStringLiteral("UCET");
    }
    return focus;
}

bool PaymentOrderItems::fillFromDocument(db::Database& firm, db::Transaction& tx, const QString& stred,
                                         const QString& kind, const QString& number, Item& item) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral(
        "select CELKEMKC, NAZEV, VS, CISLO_DOKLADU, KS, UCET, BANKA, IBAN from DOKLADY "
        "where STRED = :STRED and DOKLAD_TYP = :DOKLAD_TYP and CISLO_DOKLADU = :CISLO_DOKLADU"));
    q.setParams({{QStringLiteral("STRED"), stred},
                 {QStringLiteral("DOKLAD_TYP"), kind},
                 {QStringLiteral("CISLO_DOKLADU"), number}});
    q.execute();
    // When no document matches, the item is left untouched and false is returned.
    if (!q.next()) return false;
    item.castka = q.value(0).toDecimal();
    item.popis = q.value(1).trimmed();
    item.vs = q.value(2).trimmed();
    // The document's own number goes into SS, and its NAZEV becomes the item text.
    item.ss = q.value(3).trimmed();
    item.ks = q.value(4).trimmed();
    item.ucet = q.value(5).trimmed();
    item.kodBanky = q.value(6).trimmed();
    item.iban = q.value(7).trimmed();
    return true;
}

bool PaymentOrderItems::fillFromAddress(db::Database& firm, db::Transaction& tx, const QString& stred,
                                        const QString& id, Item& item) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select NAZEV, UCET, KOD_BANKY, IBAN1 from ADRESAR where ID = :ID and STRED = :STRED"));
    q.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("STRED"), stred}});
    q.execute();
    if (!q.next()) return false;
    // A text the user has already typed is kept. The account, bank code and IBAN are always
    // replaced by the address's values.
    if (item.popis.trimmed().isEmpty()) item.popis = q.value(0).trimmed();
    item.ucet = q.value(1).trimmed();
    item.kodBanky = q.value(2).trimmed();
    item.iban = q.value(3).trimmed();
    return true;
}
