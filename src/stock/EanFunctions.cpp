/*
 * Implements the three EAN runs of the price list over the CENIK rows of one cost centre. Every
 * run goes through locked(), which takes the centre's edit lock, wraps the work in a SharedWork on
 * the shared transaction and finishes it only when the run was not refused. Inside a run,
 * readCentre() loads the centre's codes once. freeFor() checks a candidate code against those
 * codes and against the codes this run has already given, and reserves it. writeEan() then stores
 * the code and the date on one row.
 */
#include "stock/EanFunctions.h"

#include <QHash>
#include <QSet>
#include <QVector>

#include "core/catalogue/TZamek.h"
#include "core/text/Strings.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/SharedWork.h"

namespace {

// One CENIK row as read: the ID, the warehouse and the EAN exactly as stored, blanks included.
struct Item {
    QString id, sklad, ean;
};

// The centre's items: those of the warehouse to work on, and the codes every item of the
// centre holds (trailing blanks and the check-digit marker's blanks removed).
struct CentreItems {
    QVector<Item> items;            // of the warehouse, in ID order
    QHash<QString, QString> holder;  // code -> "ID/warehouse" of an item holding it
};

// The same ID in two warehouses gives two different keys, so each counts as a separate holder of a
// code.
QString keyOf(const QString& id, const QString& sklad) { return id + u'/' + sklad; }

// Every warehouse of the centre is read, because a code held in any of them blocks it. For each
// code only the first row in ID, warehouse order is kept as its holder; if A/1 and B/2 both hold
// "123", holder maps "123" to "A/1".
CentreItems readCentre(db::Database& firm, db::Transaction& tx, const QString& stred,
                       const QString& sklad) {
    CentreItems out;
    db::Query q(firm, tx);
    q.setSql(QStringLiteral(
        "select ID, ID_SKLAD, EAN from CENIK where STRED = :STRED order by ID, ID_SKLAD"));
    q.setParam(QStringLiteral("STRED"), stred);
    q.execute();
    while (q.next()) {
        Item item{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        const QString code = item.ean.trimmed();
        if (!code.isEmpty() && !out.holder.contains(code))
            out.holder.insert(code, keyOf(item.id, item.sklad));
        // Only rows of the chosen warehouse are changed, in the query's ID order.
        if (item.sklad == sklad) out.items << item;
    }
    return out;
}

// The update matches one row by centre, ID and warehouse, and sets POSLEDNI_AKTUALIZACE to the
// given date.
void writeEan(db::Database& firm, db::Transaction& tx, const QString& stred, const Item& item,
              const QString& ean, const QDate& today) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral(
        "update CENIK set EAN = :EAN, POSLEDNI_AKTUALIZACE = :DNES where STRED = :STRED and "
        "ID = :ID and ID_SKLAD = :SKLAD"));
    q.setParams({{QStringLiteral("EAN"), ean},
                 {QStringLiteral("DNES"), today},
                 {QStringLiteral("STRED"), stred},
                 {QStringLiteral("ID"), item.id},
                 {QStringLiteral("SKLAD"), item.sklad}});
    q.execute();
}

// True when the code may go to the item: no other item holds it and the run has not given it.
bool freeFor(CentreItems& centre, QSet<QString>& given, const Item& item, const QString& code) {
    // An unknown code yields an empty holder and counts as free. An item may keep a code it
    // already holds. On success the code is added to given, so the caller must then use it, and no
    // later item of the run can get it.
    const QString holder = centre.holder.value(code);
    if (given.contains(code) || (!holder.isEmpty() && holder != keyOf(item.id, item.sklad)))
        return false;
    given.insert(code);
    return true;
}

}  // namespace

template <typename Work>
EanFunctions::Result EanFunctions::locked(const QString& stred, Work work) {
    TZamek lock;
    lock.SetDatabase(firm_);
    if (!lock.TakeLock(lockId(stred), lockHolder_, 600)) {
        QString holder;
        // While the lock is held elsewhere, TestLock fetches the holder's text for the message,
        // and the run returns refused without reading or writing any data.
        lock.TestLock(lockId(stred), holder);
        dialogs_.showMessage(QStringLiteral("EAN kódy střediska právě přiděluje jiná stanice.\r") +
                             holder);
        Result r;
        r.refused = true;
        return r;
    }
    Result r;
    // If the work throws, the lock is released and the exception propagates without finish() being
    // called.
    try {
        SharedWork shared(firm_, tx_);
        r = work();
        // A refused run is not finished, so nothing it did is made final through SharedWork.
        if (!r.refused) shared.finish();
    } catch (...) {
        lock.ReleaseLock(lockId(stred));
        throw;
    }
    lock.ReleaseLock(lockId(stred));
    return r;
}

EanFunctions::Result EanFunctions::prefixShortCodes(const QString& stred, const QString& sklad,
                                                    const QString& prefix, const QDate& today) {
    return locked(stred, [&] {
        Result r;
        CentreItems centre = readCentre(firm_, tx_, stred, sklad);
        QSet<QString> given;
        for (const Item& item : centre.items) {
            const QString code = item.ean.trimmed();
            if (code.isEmpty()) continue;
            // The length is counted on the trimmed code. For example, prefix "859" with a
            // nine-character code gives 12; with a ten-character code it gives 13. Every other
            // length is skipped without a message.
            const qsizetype length = prefix.size() + code.size();
            if (length != 12 && length != 13) continue;
            const QString joined = prefix + code;
            // A code waiting for its check digit is compared by what it will become.
            const QString final = length == 12 ? AddEAN13CheckDigit(joined) : joined;
            if (!final.isEmpty() && !freeFor(centre, given, item, final)) {
                r.skipped << item.id + QStringLiteral(": kód ") + final +
                                 QStringLiteral(" už má jiná položka");
                continue;
            }
            writeEan(firm_, tx_, stred, item,
                     length == 12 ? joined + QStringLiteral("x      ") : joined, today);
            ++r.changed;
        }
        return r;
    });
}

EanFunctions::Result EanFunctions::completeCheckDigits(const QString& stred, const QString& sklad,
                                                       const QDate& today) {
    return locked(stred, [&] {
        Result r;
        CentreItems centre = readCentre(firm_, tx_, stred, sklad);
        QSet<QString> given;
        for (const Item& item : centre.items) {
            const QString code = item.ean.trimmed();
            // Both "859123456789" and a stored "859123456789x      " (13 characters with "x" once
            // trimmed) get the check digit of their first twelve characters.
            if (code.size() != 12 && !(code.size() == 13 && code[12] == u'x')) continue;
            const QString full = AddEAN13CheckDigit(code.left(12));
            if (full.isEmpty()) continue;  // a non-digit: no check digit exists
            if (full == code) continue;
            if (!freeFor(centre, given, item, full)) {
                r.skipped << item.id + QStringLiteral(": kód ") + full +
                                 QStringLiteral(" už má jiná položka");
                continue;
            }
            writeEan(firm_, tx_, stred, item, full, today);
            ++r.changed;
        }
        return r;
    });
}

EanFunctions::Result EanFunctions::series(const QString& stred, const QString& sklad,
                                          const QStringList& ids, const QString& first,
                                          const QDate& today) {
    // The start is checked before the lock is taken, so a wrong start takes no lock and opens no
    // work.
    if (first.size() != 12) {
        dialogs_.showMessage(QStringLiteral("Délka musí být přesně 12 znaků"));
        Result r;
        r.refused = true;
        return r;
    }
    bool digits = true;
    // The check below 128 keeps only ASCII digits, because isDigit() also accepts digits of other
    // scripts.
    for (QChar c : first) digits = digits && c.isDigit() && c.unicode() < 128;
    if (!digits) {
        dialogs_.showMessage(QStringLiteral("EAN smí obsahovat jen číslice: ") + first);
        Result r;
        r.refused = true;
        return r;
    }
    return locked(stred, [&] {
        Result r;
        CentreItems centre = readCentre(firm_, tx_, stred, sklad);
        QHash<QString, const Item*> byId;
        // IDs are trimmed on both sides, so padding blanks do not matter. Requested IDs not found
        // in this warehouse are skipped without a message.
        for (const Item& item : centre.items) byId.insert(item.id.trimmed(), &item);
        QSet<QString> given;
        // This is the largest 12-digit number. Going past it refuses the whole run, and because
        // nothing is written until every code is found, no row changes.
        constexpr qint64 kLast = 999'999'999'999LL;
        qint64 n = first.toLongLong();
        QVector<QPair<const Item*, QString>> plan;
        for (const QString& id : ids) {
            const Item* item = byId.value(id.trimmed());
            if (!item) continue;
            QString code;
            // n is never reset, so each item gets a higher number than the one before. For
            // example, with start 100 and the code of 101 held elsewhere, items X and Y get 100
            // and 102.
            for (;; ++n) {
                if (n > kLast) {
                    dialogs_.showMessage(
                        QStringLiteral("Řada EAN kódů by přesáhla 12 číslic - nic nebylo změněno."));
                    r.refused = true;
                    return r;
                }
                // The number is padded with zeros to 12 digits, so 42 becomes "000000000042",
                // before the check digit is added.
                code = AddEAN13CheckDigit(QStringLiteral("%1").arg(n, 12, 10, QLatin1Char('0')));
                if (freeFor(centre, given, *item, code)) break;
            }
            plan.append({item, code});
            ++n;
        }
        // The rows are written only after the whole plan has been found.
        for (const auto& [item, code] : plan) {
            writeEan(firm_, tx_, stred, *item, code, today);
            ++r.changed;
        }
        return r;
    });
}
