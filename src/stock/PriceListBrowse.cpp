/*
 * Maintains the price list (CENIK) of one cost centre and warehouse. The instance methods run
 * their work through `unit`, which uses a fresh transaction per attempt and repeats the whole work
 * on update conflicts. The static `ZmenaID` and `resetCopiedItem` work in the caller's
 * transaction, and nothing is committed there. `ZmenaID` renames an item across the centre's cards
 * and movement lines. The group methods fill SKUPINA, and `addMissingFromLines` creates cards for
 * items that lines name without a card. `rowStyle` and `unfinishedUpdateWarning` give display
 * information only.
 */
#include "stock/PriceListBrowse.h"

#include <QMap>
#include <QSet>
#include <QThread>

#include "core/dbhelpers/SystemInfo.h"
#include "core/startup/MainWindowLink.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/decimal/Decimal.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/LookupServices.h"
#include "stock/UpdateWholeStock.h"

namespace {

// This matches the limit of 30 that `ZmenaID`'s messages state.
constexpr int kMaxIdLength = 30;
// Groups longer than this are cut to this width by `groupsByFirstPart`, and `cutGroupsText` states
// the width.
constexpr int kGroupWidth = 8;    // CENIK.SKUPINA
// The names of cards added from lines are cut to this width.
constexpr int kNameWidth = 120;   // CENIK.NAZEV

// This checks one warehouse only, while the rename in `ZmenaID` reaches every warehouse of the
// centre.
bool itemExists(db::Database& firm, db::Transaction& tx, const QString& stred,
                const QString& sklad, const QString& id) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral(
        "select 1 from CENIK where ID = :ID and STRED = :S and ID_SKLAD = :K"));
    q.setParams({{QStringLiteral("ID"), id},
                 {QStringLiteral("S"), stred},
                 {QStringLiteral("K"), sklad}});
    q.execute();
    return q.next();
}

}  // namespace

PriceListBrowse::PriceListBrowse(db::Database& firm, const QString& stred, const QString& sklad)
    : db_(firm), stred_(stred), sklad_(sklad) {}

// There are at most three attempts, with waits of 30 ms and then 60 ms between them. Any error
// that is not an update conflict, and a conflict on the third attempt, is rethrown after a
// rollback. `work` must build its state inside itself, because each attempt starts it again in a
// new transaction.
template <typename Work>
auto PriceListBrowse::unit(Work&& work) {
    // A row another workstation holds: the whole unit is tried again a little later.
    for (int attempt = 1;; ++attempt) {
        db::Transaction tx(db_);
        try {
            tx.start();
            auto result = work(tx);
            tx.commit();
            return result;
        } catch (const db::Error& e) {
            if (tx.isActive()) tx.rollback();
            if (!e.isUpdateConflict() || attempt >= 3) throw;
        }
        QThread::msleep(30 * attempt);
    }
}

bool PriceListBrowse::ZmenaID(db::Database& firm, db::Transaction& tx, const QString& stred,
                              const QString& sklad, const QString& oldId, const QString& newId,
                              QString& message) {
    const QString done = QStringLiteral("Změna úspěšně provedena...");
    message.clear();
    // Equal IDs succeed before any other check, even when both are empty.
    if (oldId == newId) {
        message = done;  // nothing to change, which is a success
        return true;
    }
    if (newId.isEmpty()) {
        message = QStringLiteral("Nové ID není zadáno...");
        return false;
    }
    if (oldId.size() > kMaxIdLength) {
        message = QStringLiteral("Délka starého ID je větší než 30...");
        return false;
    }
    if (newId.size() > kMaxIdLength) {
        message = QStringLiteral("Délka nového ID je větší než 30...");
        return false;
    }
    // The item's rows of the centre are held first, so nobody saves a line of it meanwhile.
    {
        // All of the item's cards in the centre are locked, across warehouses and in ID_SKLAD
        // order, before anything is checked or changed.
        db::Query lock(firm, tx);
        lock.setSql(QStringLiteral("select ID from CENIK where ID = :ID and STRED = :S "
                                   "order by ID_SKLAD for update with lock"));
        lock.setParams({{QStringLiteral("ID"), oldId}, {QStringLiteral("S"), stred}});
        lock.execute();
        while (lock.next()) {
        }
    }
    // The old ID must exist in this warehouse. The new ID is checked below against every warehouse
    // of the centre, so it cannot clash in any of them.
    if (!itemExists(firm, tx, stred, sklad, oldId)) {
        // The search names the ID it did not find before the change says why it stops.
        DialogService::instance().showMessage(LookupServices::notFoundText(oldId));
        message = QStringLiteral("Staré ID v databázi neexistuje...");
        return false;
    }
    {
        db::Query q(firm, tx);
        q.setSql(QStringLiteral("select 1 from CENIK where ID = :ID and STRED = :S"));
        q.setParams({{QStringLiteral("ID"), newId}, {QStringLiteral("S"), stred}});
        q.execute();
        if (q.next()) {
            message =
                QStringLiteral("Nové ID již v databázi existovalo - změna nemohla být provedena !");
            return false;
        }
    }
    db::Query q(firm, tx);
    // The old ID is kept in ID_1_1 only on this warehouse's card, and only when ID_1_1 is empty.
    // Example: renaming A to B and then B to C leaves ID_1_1 as A.
    q.setSql(QStringLiteral(
        "update CENIK set ID_1_1 = :OLD, POSLEDNI_AKTUALIZACE = current_date where ID = :OLD "
        "and STRED = :S and ID_SKLAD = :K and (ID_1_1 is null or trim(ID_1_1) = '')"));
    q.setParams({{QStringLiteral("OLD"), oldId},
                 {QStringLiteral("S"), stred},
                 {QStringLiteral("K"), sklad}});
    q.execute();
    // The rename reaches every warehouse's card of the centre. The movement lines follow next, so
    // the lines stay attached to the renamed item.
    q.setSql(QStringLiteral("update CENIK set ID = :NEW where ID = :OLD and STRED = :S"));
    q.setParams({{QStringLiteral("NEW"), newId},
                 {QStringLiteral("OLD"), oldId},
                 {QStringLiteral("S"), stred}});
    q.execute();
    q.setSql(QStringLiteral("update POHYB set ID_CENIK = :NEW where ID_CENIK = :OLD and STRED = :S"));
    q.setParams({{QStringLiteral("NEW"), newId},
                 {QStringLiteral("OLD"), oldId},
                 {QStringLiteral("S"), stred}});
    q.execute();
    message = done;
    return true;
}

// A `db::Error`, including one left after the third conflict, becomes the message and a false
// result. A false result from the checks still commits the unit, which has written nothing by
// then.
bool PriceListBrowse::ZmenaID(const QString& oldId, const QString& newId, QString& message) {
    try {
        return unit([&](db::Transaction& tx) {
            return ZmenaID(db_, tx, stred_, sklad_, oldId, newId, message);
        });
    } catch (const db::Error& e) {
        message = e.message();
        return false;
    }
}

// Example: the cut list {"ELEKTROINST -> ELEKTROI"} gives the heading with 8 and then that line.
QString PriceListBrowse::cutGroupsText(const QStringList& cut) {
    if (cut.isEmpty()) return {};
    return QStringLiteral("Skupina má nejvýše %1 znaků, tyto skupiny byly zkráceny:\n")
               .arg(kGroupWidth) +
           cut.join(u'\n');
}

PriceListBrowse::Groups PriceListBrowse::groupsByFirstPart() {
    return unit([&](db::Transaction& tx) {
        struct Item {
            QString id, name;
        };
        QList<Item> items;
        {
            db::Query q(db_, tx);
            q.setSql(QStringLiteral("select ID, NAZEV from CENIK where STRED = :S and "
                                    "ID_SKLAD = :K order by ID"));
            q.setParams({{QStringLiteral("S"), stred_}, {QStringLiteral("K"), sklad_}});
            q.execute();
            while (q.next()) items << Item{q.value(0).toString(), q.value(1).toString()};
        }
        QSet<QString> ids;
        QMap<QString, bool> groups;  // sorted, without duplicates
        QMap<QString, QString> cut;  // first part -> the group it was cut to
        db::Query set(db_, tx);
        set.setSql(QStringLiteral(
            "update CENIK set SKUPINA = :G, TYP_POLOZKY = coalesce(cast(:T as char(3)), "
            "TYP_POLOZKY), POSLEDNI_AKTUALIZACE = current_date where ID = :ID and STRED = :S "
            "and ID_SKLAD = :K"));
        for (const Item& item : items) {
            ids.insert(item.id);
            // A group wider than the column is cut to it, as every group of that start, and
            // the user is told.
            const QString firstPart = item.id.section(u'-', 0, 0);
            const QString group = firstPart.left(kGroupWidth);
            if (group != firstPart) cut.insert(firstPart, group);
            groups.insert(group, true);
            // A name without either prefix leaves `typ` null. The coalesce in the update then
            // keeps the card's TYP_POLOZKY, and the cast gives the null parameter a type.
            db::Value typ;
            if (item.name.startsWith(QStringLiteral(">> ")))
                typ = QStringLiteral("I2");
            else if (item.name.startsWith(QStringLiteral("> ")))
                typ = QStringLiteral("I1");
            set.setParams({{QStringLiteral("G"), group},
                           {QStringLiteral("T"), typ},
                           {QStringLiteral("ID"), item.id},
                           {QStringLiteral("S"), stred_},
                           {QStringLiteral("K"), sklad_}});
            set.execute();
        }
        Groups result;
        for (auto it = cut.cbegin(); it != cut.cend(); ++it)
            result.cut << it.key() + QStringLiteral(" -> ") + it.value();
        db::Query add(db_, tx);
        add.setSql(QStringLiteral(
            "insert into CENIK (ID, SKUPINA, NAZEV, TYP_POLOZKY, STRED, ID_SKLAD, "
            "POSLEDNI_AKTUALIZACE) values (:G, :G, :N, 'I1', :S, :K, current_date)"));
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            // A group card is added only when no card of this warehouse already has that ID. This
            // is why a second run does not add a group again: the card "ELEKTROI" is itself an ID
            // by then. An empty group, from an ID that starts with '-', gets no card.
            if (it.key().isEmpty() || ids.contains(it.key())) continue;
            add.setParams({{QStringLiteral("G"), it.key()},
                           {QStringLiteral("N"), QStringLiteral("> SKUPINA ") + it.key()},
                           {QStringLiteral("S"), stred_},
                           {QStringLiteral("K"), sklad_}});
            add.execute();
            ++result.added;
        }
        return result;
    });
}

bool PriceListBrowse::groupsByLeadingChars(int count) {
    // A count outside 1..kMaxGroupChars returns false without touching the database.
    if (count < 1 || count > kMaxGroupChars) return false;
    return unit([&](db::Transaction& tx) {
        db::Query q(db_, tx);
        // Every card of the warehouse is regrouped, group cards included. The cast gives the
        // parameter a type inside substring.
        q.setSql(QStringLiteral(
            "update CENIK set SKUPINA = substring(ID from 1 for cast(:N as integer)), "
            "POSLEDNI_AKTUALIZACE = current_date where STRED = :S and ID_SKLAD = :K"));
        q.setParams({{QStringLiteral("N"), count},
                     {QStringLiteral("S"), stred_},
                     {QStringLiteral("K"), sklad_}});
        q.execute();
        return true;
    });
}

int PriceListBrowse::addMissingFromLines() {
    return unit([&](db::Transaction& tx) {
        db::Query q(db_, tx);
        // Every item the lines name, each shown on the status line; the first text of one
        // without a card of the centre names the card added.
        q.setSql(QStringLiteral(
            "select distinct p.ID_CENIK, p.TEXT, p.MJ, p.TYP_POLOZKY, case when exists (select 1 from "
            "CENIK c where c.ID = p.ID_CENIK and c.STRED = p.STRED) then 1 else 0 end from "
            "POHYB p where p.STRED = :S and p.ID_CENIK is not null and trim(p.ID_CENIK) <> '' "
            "order by p.ID_CENIK, p.TEXT"));
        q.setParam(QStringLiteral("S"), stred_);
        q.execute();
        db::Query add(db_, tx);
        add.setSql(QStringLiteral(
            "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, MJ, SAZBA_DPH) "
            "values (:ID, :S, :K, :N, :T, :MJ, 22)"));
        QString last;
        int added = 0;
        bool first = true;
        while (q.next()) {
            const QString id = q.value(0).toString();
            // Only the first row of each ID is used. `first` makes sure the very first row is
            // taken whatever `last` holds.
            if (!first && id == last) continue;  // first text of the ID only
            first = false;
            last = id;
            MainWindowLink::instance().showStatus(id.trimmed());
            // Items that already have a card are shown on the status line but not added.
            if (q.value(4).toInt() != 0) continue;
            add.setParams({{QStringLiteral("ID"), id},
                           {QStringLiteral("S"), stred_},
                           {QStringLiteral("K"), sklad_},
                           {QStringLiteral("N"),
                            (QStringLiteral("## ") + q.value(1).toString()).left(kNameWidth)},
                           {QStringLiteral("T"), q.value(3)},
                           {QStringLiteral("MJ"), q.value(2)}});
            add.execute();
            ++added;
        }
        return added;
    });
}

PriceListBrowse::RowStyle PriceListBrowse::rowStyle(const QString& typ, const QString& skladem) {
    const QString t = typ.trimmed();
    if (t == u"I1") return RowStyle::Group;
    if (t == u"I2") return RowStyle::Subgroup;
    // Only types starting with 'Z' are styled by SKLADEM. Text that does not parse, or a positive
    // quantity, keeps the default style. Example: "Z" with "-1.5" is Negative.
    if (!t.startsWith(u'Z')) return RowStyle::Default;
    const std::optional<Decimal> q = Decimal::parse(skladem.trimmed());
    if (!q) return RowStyle::Default;
    if (*q < Decimal(0)) return RowStyle::Negative;
    if (q->isZero()) return RowStyle::Zero;
    return RowStyle::Default;
}

void PriceListBrowse::resetCopiedItem(db::Database& firm, db::Transaction& tx,
                                      const QString& stred, const QString& sklad,
                                      const QString& id) {
    db::Query q(firm, tx);
    // The copy's stock state, its opening state and its supplier codes are cleared. The card's
    // other fields stay as they were copied.
    q.setSql(QStringLiteral(
        "update CENIK set DODAVATELSKE_KODY = null, SKLADEM = null, SKLADOVA_CENA = null, "
        "AKTUALIZACE = null, POCATECNI_STAV = 0, POCATECNI_CENA = 0, ID_1_1 = '0', NOT_AVAL = "
        "'F', POSLEDNI_AKTUALIZACE = current_date where ID = :ID and STRED = :S and ID_SKLAD = "
        ":K"));
    q.setParams({{QStringLiteral("ID"), id},
                 {QStringLiteral("S"), stred},
                 {QStringLiteral("K"), sklad}});
    q.execute();
}

QString PriceListBrowse::unfinishedUpdateWarning(db::Database& firm) {
    // The warning is given only when the stored system value equals the marker; any other value
    // gives an empty string.
    if (GetSystemInfo(firm, UnfinishedMarkerKey()) != UnfinishedMarker()) return {};
    return QStringLiteral(
        "Při poslední aktualizaci skladu tato nebyla dokončena = stavy skladu nesouhlasí");
}
