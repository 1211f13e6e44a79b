/*
 * Keeps the daily closings of one cost centre's warehouse and ties the retail sales to them.
 * SectiTrzby sums the open, fully paid MAL sales up to a date. store then inserts a closing under
 * the next free number and locks those sales by writing the closing's reference into them. edit
 * and remove change or delete a closing and then chain every closing's end balance again in list
 * order. Each change runs through unit, which commits or rolls back the shared transaction, and
 * storedHere_ lets a user without supervisor rights edit only closings this object stored.
 */
#include "documents/retail/RetailClosing.h"

#include <stdexcept>

#include "core/text/Strings.h"
#include "documents/DocumentNumbering.h"
#include "documents/retail/CashRegisterFiles.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/RecordWindowLogic.h"

namespace {

// Payment texts are compared exactly after trimming; only these two count into the takings.
const QString kCash = QStringLiteral("Hotově");
const QString kCard = QStringLiteral("Platební kartou");

bool allDigits(const QString& text) {
    // Empty text is not a number. QChar::isDigit also accepts non-ASCII decimal digits.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

// The reference a locked sale carries in DOKLADY.DOKLAD, which links it to its closing for
// unlocking and checking.
QString reference(const QString& number) { return QStringLiteral("UZA-") + number; }

}  // namespace

RetailClosing::RetailClosing(db::Database& firm, db::Transaction& tx, DialogService& dialogs,
                             QString centre, QString warehouse, bool supervisor)
    : firm_(firm),
      tx_(tx),
      dialogs_(dialogs),
      centre_(std::move(centre)),
      warehouse_(std::move(warehouse)),
      supervisor_(supervisor) {}

template <typename Work>
bool RetailClosing::unit(Work work) {
    try {
        // Work that returns false is rolled back with no dialog from here; any message is the
        // work's own.
        if (!work()) {
            tx_.rollbackRetaining();
            return false;
        }
        tx_.commitRetaining();
        return true;
    } catch (const db::Error& e) {
        // Nothing of the change stays; the reason goes to the user, who may try again.
        tx_.rollbackRetaining();
        dialogs_.error(RecordWindowLogic::errorText(e));
        return false;
    } catch (...) {
        tx_.rollbackRetaining();
        // Any other exception is rethrown only after the rollback, so none of the change stays in
        // the transaction.
        throw;
    }
}

QString RetailClosing::DalsiCisloUzaverky() {
    // The series is per cost centre and shared by all its warehouses.
    return NextNumberInSeries(firm_, tx_, NumberedTable::retailClosings(), {centre_});
}

bool RetailClosing::numberUsed(const QString& number) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "select 1 from MAL_UZAVER where STRED = :CENTRE and CISLO_DOKLADU = :NUMBER"));
    q.setParams({{QStringLiteral("CENTRE"), centre_}, {QStringLiteral("NUMBER"), number}});
    q.execute();
    return q.next();
}

void RetailClosing::sumSale(ClosingTakings& t, const QString& number, const QString& payment,
                            Decimal paid, Decimal cardPart) {
    // A cash sale can carry a card part: paid 500 with 200 by card adds 300 to cash and 200 to
    // card.
    if (payment == kCash) {
        t.cash += paid - cardPart;
        t.card += cardPart;
    } else if (payment == kCard) {
        // A card sale counts whole as card; KARTOU_KC is not read for it.
        t.card += paid;
    } else {
        dialogs_.warning(QStringLiteral("Tento typ úhrady není povolen ") + u'\r' +
                         QStringLiteral("MAL-") + number + u'\r' + payment);
        // Nothing of the sale is added, and the flag stays false for the rest of the sum.
        t.allowed = false;
    }
}

ClosingTakings RetailClosing::SectiTrzby(const QDate& date) {
    db::Query q(firm_, tx_);
    q.setSql(
        QStringLiteral("select CISLO_DOKLADU, ZPUSOB_PLATBY, UHRAZENO_KC, KARTOU_KC from DOKLADY "
                       "where STRED = :CENTRE and ID_SKLAD = :WAREHOUSE and DATUM_DPH <= :D "
                       "and UZAVRENO = 'F' and KOMPLETNE_UHRAZENO = 'T' and DOKLAD_TYP = 'MAL' "
                       "order by CISLO_DOKLADU"));
    q.setParams({{QStringLiteral("CENTRE"), centre_},
                 {QStringLiteral("WAREHOUSE"), warehouse_},
                 {QStringLiteral("D"), date}});
    q.execute();
    ClosingTakings t;
    while (q.next()) {
        const QString number = q.value(0).trimmed();
        sumSale(t, number, q.value(1).trimmed(), q.value(2).toDecimal(), q.value(3).toDecimal());
        // Every sale is listed, including one with a refused payment type, and the last in number
        // order becomes lastSale.
        t.sales << number;
        t.lastSale = number;
    }
    return t;
}

QStringList RetailClosing::numbersInListOrder() {
    db::Query q(firm_, tx_);
    q.setSql(
        QStringLiteral("select CISLO_DOKLADU from MAL_UZAVER where STRED = :CENTRE "
                       "and ID_SKLAD = :WAREHOUSE order by DATUM, CISLO_DOKLADU"));
    q.setParams({{QStringLiteral("CENTRE"), centre_}, {QStringLiteral("WAREHOUSE"), warehouse_}});
    q.execute();
    QStringList out;
    while (q.next()) out << q.value(0).trimmed();
    return out;
}

std::optional<ClosingRecord> RetailClosing::read(const QString& number) {
    db::Query q(firm_, tx_);
    q.setSql(
        QStringLiteral("select * from MAL_UZAVER where CISLO_DOKLADU = :NUMBER "
                       "and STRED = :CENTRE and ID_SKLAD = :WAREHOUSE"));
    q.setParams({{QStringLiteral("NUMBER"), number},
                 {QStringLiteral("CENTRE"), centre_},
                 {QStringLiteral("WAREHOUSE"), warehouse_}});
    q.execute();
    // An unknown number in this centre and warehouse gives no record.
    if (!q.next()) return std::nullopt;
    auto d = [&](const char* c) { return q.value(QString::fromLatin1(c)).toDecimal(); };
    return ClosingRecord{q.value(QStringLiteral("CISLO_DOKLADU")).trimmed(),
                         q.value(QStringLiteral("DATUM")).toDate(),
                         q.value(QStringLiteral("POSLEDNI_DOKLAD_MAL")).trimmed(),
                         d("TRZBA_HOTOVE"),
                         d("TRZBA_KARTOU"),
                         d("UHRADA_DOKLADU"),
                         d("ODVOD_HOTOVE"),
                         d("ODVOD_BANKOU"),
                         d("KONCOVY_STAV"),
                         q.value(QStringLiteral("VYSTAVIL")).trimmed(),
                         q.value(QStringLiteral("MENA")).trimmed()};
}

Decimal RetailClosing::openingBalance(const QString& before) {
    const QStringList numbers = numbersInListOrder();
    // An empty before asks for the state after the last closing, as a new closing needs; otherwise
    // the balance comes from the closing listed just before it. With closings A, B, C: empty gives
    // C's balance, B gives A's, and A or an unlisted number (indexOf -1) gives zero.
    const qsizetype at = before.isEmpty() ? numbers.size() : numbers.indexOf(before);
    if (at <= 0) return Decimal();
    const auto previous = read(numbers.at(at - 1));
    return previous ? previous->balance : Decimal();
}

Decimal RetailClosing::PrepocetKoncovehoStavu(Decimal opening, const ClosingRecord& r) {
    // Card takings do not enter the balance. Example: opening 1000 + cash 300 + payments 50 -
    // handed over 200 - bank 100 = 1050.
    return opening + r.cash + r.payments - r.handedOver - r.bank;
}

QString RetailClosing::refusedTakingsText() {
    return QStringLiteral("Po opravě typu úhrady budete moci provést uzávěrku");
}

bool RetailClosing::store(ClosingRecord& record, const ClosingTakings& takings, Decimal opening) {
    // A sale paid otherwise than in cash or by card is in neither takings: locking it under
    // the closing would hide its amount, so nothing is stored until its payment is corrected.
    if (!takings.allowed) {
        dialogs_.warning(refusedTakingsText());
        return false;
    }
    // The record takes the takings and its balance before the insert, so what is stored and
    // printed matches the sales locked below.
    record.cash = takings.cash;
    record.card = takings.card;
    record.payments = takings.payments;
    record.lastSale = takings.lastSale;
    record.balance = PrepocetKoncovehoStavu(opening, record);
    const bool stored = unit([&] {
        db::Query q(firm_, tx_);
        q.setSql(QStringLiteral(
            "insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD, DATUM, POSLEDNI_DOKLAD_MAL, "
            "TRZBA_HOTOVE, TRZBA_KARTOU, UHRADA_DOKLADU, ODVOD_HOTOVE, ODVOD_BANKOU, "
            "KONCOVY_STAV, VYSTAVIL, MENA) values (:NUMBER, :CENTRE, :WAREHOUSE, :D, :LAST, "
            ":CASH, :CARD, :PAYMENTS, :HANDED, :BANK, :BALANCE, :ISSUED, :CURRENCY)"));
        // A closing stored meanwhile under the number on another workstation (in any
        // warehouse of the centre): the next free number of the centre is taken.
        record.number = InsertUnderNextNumber(
            firm_, tx_, NumberedTable::retailClosings(), {centre_},
            [&](const QString& number) {
                if (numberUsed(number)) throw NumberTaken(number);
                q.setParams({{QStringLiteral("NUMBER"), number},
                             {QStringLiteral("CENTRE"), centre_},
                             {QStringLiteral("WAREHOUSE"), warehouse_},
                             {QStringLiteral("D"), record.date},
                             {QStringLiteral("LAST"), record.lastSale},
                             {QStringLiteral("CASH"), record.cash},
                             {QStringLiteral("CARD"), record.card},
                             {QStringLiteral("PAYMENTS"), record.payments},
                             {QStringLiteral("HANDED"), record.handedOver},
                             {QStringLiteral("BANK"), record.bank},
                             {QStringLiteral("BALANCE"), record.balance},
                             {QStringLiteral("ISSUED"), record.issuedBy},
                             {QStringLiteral("CURRENCY"), record.currency}});
                q.execute();
            },
            record.number);
        // Each listed sale is locked again under its open and fully paid conditions. A sale closed
        // elsewhere since SectiTrzby therefore matches no row.
        db::Query lock(firm_, tx_);
        lock.setSql(QStringLiteral(
            "update DOKLADY set UZAVRENO = 'T', DOKLAD = :REF where STRED = :CENTRE "
            "and ID_SKLAD = :WAREHOUSE and DOKLAD_TYP = 'MAL' and CISLO_DOKLADU = :SALE "
            "and UZAVRENO = 'F' and KOMPLETNE_UHRAZENO = 'T'"));
        for (const QString& sale : takings.sales) {
            lock.setParams({{QStringLiteral("REF"), reference(record.number)},
                            {QStringLiteral("CENTRE"), centre_},
                            {QStringLiteral("WAREHOUSE"), warehouse_},
                            {QStringLiteral("SALE"), sale}});
            lock.execute();
            if (lock.rowsAffected() != 1) {
                dialogs_.warning(QStringLiteral("Doklad MAL-") + sale +
                                 QStringLiteral(" byl mezitím uzavřen jinou uzávěrkou. "
                                                "Uzávěrku založte znovu."));
                // Returning false makes unit roll back both the inserted closing and the sales
                // already locked.
                return false;
            }
        }
        return true;
    });
    // Only a committed closing is remembered, which later lets this object's user edit it without
    // supervisor rights.
    if (stored) storedHere_.insert(record.number);
    return stored;
}

bool RetailClosing::print(ClosingRecord& record, bool isNew, const ClosingTakings& takings,
                          Decimal opening, CashRegisterFiles& files, const QString& formFile,
                          const CashRegisterSettings& settings) {
    // A new closing that cannot be stored is not printed.
    if (isNew && !store(record, takings, opening)) return false;
    // A closing already stored goes through edit first and is then printed.
    if (!isNew) edit(record);
    try {
        // The opening reaches the form as Decimal::toString text. A print failure is only
        // reported, since the closing is already stored, so true is still returned.
        files.ZapisUzaverkuMAL(record.number, warehouse_, opening.toString(), formFile, settings);
    } catch (const std::exception& e) {
        dialogs_.error(QStringLiteral("Tisk se nezdařil...\n") + QString::fromLocal8Bit(e.what()));
    }
    return true;
}

bool RetailClosing::edit(const ClosingRecord& record) {
    // Without supervisor rights, only closings stored by this object can change; the refusal shows
    // no message.
    if (!supervisor_ && !storedHere_.contains(record.number)) return false;
    return unit([&] {
        db::Query q(firm_, tx_);
        // Only the date, cash handed over, bank transfer and issuer change; the takings and the
        // locked sales stay as stored.
        q.setSql(QStringLiteral(
            "update MAL_UZAVER set DATUM = :D, ODVOD_HOTOVE = :HANDED, ODVOD_BANKOU = :BANK, "
            "VYSTAVIL = :ISSUED where CISLO_DOKLADU = :NUMBER and STRED = :CENTRE "
            "and ID_SKLAD = :WAREHOUSE"));
        q.setParams({{QStringLiteral("D"), record.date},
                     {QStringLiteral("HANDED"), record.handedOver},
                     {QStringLiteral("BANK"), record.bank},
                     {QStringLiteral("ISSUED"), record.issuedBy},
                     {QStringLiteral("NUMBER"), record.number},
                     {QStringLiteral("CENTRE"), centre_},
                     {QStringLiteral("WAREHOUSE"), warehouse_}});
        q.execute();
        // A new date can move the closing in the chain, and changed handed-over amounts shift
        // every later balance. All balances are therefore chained again within the same unit.
        PrepocetKoncovychStavu();
        return true;
    });
}

bool RetailClosing::remove(const QString& number) {
    if (!supervisor_) {
        dialogs_.warning(
            QStringLiteral("Nemáte oprávnění mazat doklady typu UZA. Kontaktujte supervisora."));
        return false;
    }
    if (!dialogs_.ask(QStringLiteral("Bude vymazána tato uzávěrka a u doklady v ní zahrnuté "
                                     "budou odemčeny !!!"),
                      DialogButton::No))
        return false;
    return unit([&] {
        db::Query del(firm_, tx_);
        del.setSql(
            QStringLiteral("delete from MAL_UZAVER where CISLO_DOKLADU = :NUMBER "
                           "and STRED = :CENTRE and ID_SKLAD = :WAREHOUSE"));
        del.setParams({{QStringLiteral("NUMBER"), number},
                       {QStringLiteral("CENTRE"), centre_},
                       {QStringLiteral("WAREHOUSE"), warehouse_}});
        del.execute();
        db::Query unlock(firm_, tx_);
        // Sales are found by the closing's reference, so every sale locked under it is opened
        // again, whatever its date.
        unlock.setSql(
            QStringLiteral("update DOKLADY set UZAVRENO = 'F', DOKLAD = null "
                           "where DOKLAD = :REF and STRED = :CENTRE "
                           "and ID_SKLAD = :WAREHOUSE and DOKLAD_TYP = 'MAL'"));
        unlock.setParams({{QStringLiteral("REF"), reference(number)},
                          {QStringLiteral("CENTRE"), centre_},
                          {QStringLiteral("WAREHOUSE"), warehouse_}});
        unlock.execute();
        // Removing a closing shifts the opening of every later one.
        PrepocetKoncovychStavu();
        return true;
    });
}

void RetailClosing::PrepocetKoncovychStavu() {
    db::Query write(firm_, tx_);
    write.setSql(
        QStringLiteral("update MAL_UZAVER set KONCOVY_STAV = :BALANCE "
                       "where CISLO_DOKLADU = :NUMBER and STRED = :CENTRE "
                       "and ID_SKLAD = :WAREHOUSE"));
    // The chain starts at zero, so the first closing's opening is zero, matching what
    // openingBalance gives for it.
    Decimal balance;
    for (const QString& number : numbersInListOrder()) {
        const auto r = read(number);
        // A number that cannot be read again is skipped and does not break the chain.
        if (!r) continue;
        balance = PrepocetKoncovehoStavu(balance, *r);
        write.setParams({{QStringLiteral("BALANCE"), balance},
                         {QStringLiteral("NUMBER"), number},
                         {QStringLiteral("CENTRE"), centre_},
                         {QStringLiteral("WAREHOUSE"), warehouse_}});
        write.execute();
    }
}

QStringList RetailClosing::KontrolaUzaverky(const QString& number) {
    const auto record = read(number);
    // An unknown closing gives an empty list, which checkFrom counts as agreeing.
    if (!record) return {};
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "select CISLO_DOKLADU, ZPUSOB_PLATBY, UHRAZENO_KC, KARTOU_KC from DOKLADY "
        "where STRED = :CENTRE and ID_SKLAD = :WAREHOUSE and DOKLAD = :REF and DOKLAD_TYP = 'MAL' "
        "order by CISLO_DOKLADU"));
    q.setParams({{QStringLiteral("CENTRE"), centre_},
                 {QStringLiteral("WAREHOUSE"), warehouse_},
                 {QStringLiteral("REF"), reference(number)}});
    q.execute();
    ClosingTakings t;
    // sumSale may warn here about a sale's payment type too, but only the cash and card sums are
    // compared.
    while (q.next())
        sumSale(t, q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).toDecimal(),
                q.value(3).toDecimal());
    QStringList out;
    if (t.cash != record->cash)
        out << QStringLiteral("U této uzávěrky nesouhlasí tržba hotově UZA-") + number;
    if (t.card != record->card)
        out << QStringLiteral("U této uzávěrky nesouhlasí tržba kartou UZA-") + number;
    // Each disagreement is both shown and returned.
    for (const QString& m : out) dialogs_.warning(m);
    return out;
}

bool RetailClosing::checkFrom(const QString& number) {
    dialogs_.information(QStringLiteral(
        "Provede kontrolu tržeb v dokladu UZA dle dokladů MAL s příslušnou uzávěrkou..."));
    const QStringList numbers = numbersInListOrder();
    bool ok = true;
    // A number not in the list starts the check at the first closing. KontrolaUzaverky is called
    // before ok is read, so every later closing is checked even after one disagrees.
    for (qsizetype i = std::max<qsizetype>(numbers.indexOf(number), 0); i < numbers.size(); ++i)
        ok = KontrolaUzaverky(numbers.at(i)).isEmpty() && ok;
    return ok;
}

int RetailClosing::importLocations(const std::vector<QStringList>& rows) {
    int written = 0;
    QStringList skipped;
    const bool stored = unit([&] {
        db::Query q(firm_, tx_);
        q.setSql(QStringLiteral(
            "update MAL_UZAVER set UMISTENI = :PLACE where CISLO_DOKLADU = :NUMBER"));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QStringList& row = rows[i];
            // The first row with an empty first column ends the import; rows after it are not
            // read.
            if (row.value(0).trimmed().isEmpty()) break;
            const QString digits = row.value(1).trimmed();
            // Only closing numbers are looked up; the others are named to the user.
            if (!allDigits(digits)) {
                // Rows are named by their 1-based position.
                skipped << QStringLiteral("řádek %1: %2").arg(i + 1).arg(row.value(1));
                continue;
            }
            q.setParams({{QStringLiteral("PLACE"), row.value(2)},
                         {QStringLiteral("NUMBER"),
                          PadLeftChar(digits, std::max<int>(int(digits.size()), 6), u'0')}});
            q.execute();
            // The update matches on the closing number alone, so written adds every row that
            // number reaches.
            written += int(q.rowsAffected());
        }
        return true;
    });
    // When the unit fails, no Hotovo message and no list of skipped rows is shown.
    if (!stored) return 0;
    QString done = QStringLiteral("Hotovo");
    if (!skipped.isEmpty())
        done += QStringLiteral("\nVynechané řádky (číslo uzávěrky není číslo):\n") +
                skipped.join(u'\n');
    dialogs_.information(done);
    return written;
}
