#include "money/bank/BankImport.h"

#include <QHash>
#include <QSet>

#include "core/text/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/KeyList.h"

namespace {

QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

QString itemText(const Tobj_bank_vypisy::Polozka& p) {
    return QStringLiteral("Účet:") + p.nasucet_k + QStringLiteral(" ID:") + p.id_internetbanking +
           QStringLiteral(" Datum:") + dateText(p.datum);
}

// The widths of BANKA's text columns, from the database's own description of the table.
QHash<QString, int> columnWidths(db::Database& firm, db::Transaction& tx) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select * from BANKA where 1 = 0"));
    q.prepare();
    QHash<QString, int> widths;
    for (const db::FieldInfo& f : q.fields())
        if (f.isText()) widths.insert(f.name.toUpper(), f.charLength);
    return widths;
}

// The book's own accounts, each found by one look on the key's index: after an account the
// next is the first at or above the smallest text of the column's width greater than it (texts
// compare as if padded with spaces: the account padded to one short of the width, then "!",
// the smallest character above the space). After an account of the full width, the first
// greater one.
QStringList bookAccounts(db::Database& firm, db::Transaction& tx, int width) {
    db::Query first(firm, tx);
    first.setSql(QStringLiteral("select first 1 NAS_UCET from BANKA order by NAS_UCET"));
    db::Query from(firm, tx);
    from.setSql(QStringLiteral("select first 1 NAS_UCET from BANKA where NAS_UCET >= :B order by NAS_UCET"));
    db::Query after(firm, tx);
    after.setSql(QStringLiteral("select first 1 NAS_UCET from BANKA where NAS_UCET > :U order by NAS_UCET"));
    QStringList accounts;
    for (db::Query* q = &first;;) {
        q->execute();
        const bool found = q->next();
        const QString account = found ? q->value(0).toString() : QString();
        q->close();
        if (!found) return accounts;
        if (accounts.contains(account)) {
            if (q != &from) return accounts;
            // The bound met the last account again: the next one is asked plainly.
            after.setParam(QStringLiteral("U"), accounts.last());
            q = &after;
            continue;
        }
        accounts << account;
        if (account.size() < width) {
            from.setParam(QStringLiteral("B"), account.leftJustified(width - 1, u' ') + u'!');
            q = &from;
        } else {
            after.setParam(QStringLiteral("U"), account);
            q = &after;
        }
    }
}

// The accounts holding each of the IDs: one look per account and batch of IDs.
QHash<QString, QSet<QString>> holdersOf(db::Database& firm, db::Transaction& tx, const QStringList& accounts,
                                        const QStringList& ids) {
    QHash<QString, QSet<QString>> holders;
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select ID from BANKA where NAS_UCET = :U and ") + KeyList::batchList("ID"));
    for (const QString& account : accounts) {
        q.setParam(QStringLiteral("U"), account);
        for (qsizetype start = 0; start < ids.size(); start += KeyList::kBatch) {
            KeyList::bindBatch(q, ids, start);
            q.execute();
            while (q.next()) holders[q.value(0).toString()].insert(account);
        }
    }
    return holders;
}

// The accounts holding the "#n" forms of the ID.
void readSuffixedForms(db::Database& firm, db::Transaction& tx, const QStringList& accounts, const QString& id,
                       QHash<QString, QSet<QString>>& holders) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select ID from BANKA where NAS_UCET = :U and ID starting with :P"));
    q.setParam(QStringLiteral("P"), id + u'#');
    for (const QString& account : accounts) {
        q.setParam(QStringLiteral("U"), account);
        q.execute();
        while (q.next()) holders[q.value(0).toString()].insert(account);
    }
}

}  // namespace

BankImport::BankImport(db::Database& firm, const QString& stred) : firm_(firm), stred_(stred) {}

QString BankImport::freeId(const QHash<QString, QSet<QString>>& holders, const QString& account,
                           const QString& id) {
    const QSet<QString> own = holders.value(id);
    if (own.isEmpty() || (own.size() == 1 && own.contains(account))) return id;
    QString candidate;
    int n = 2;
    do candidate = id + u'#' + QString::number(n++);
    while (holders.contains(candidate));
    return candidate;
}

QString BankImport::protiucet(const QString& counter) { return counter.section(u'/', 0, 0); }

QString BankImport::protibanka(const QString& counter) { return counter.section(u'/', 1, 1); }

BankImport::Result BankImport::ImportDoBANKA(const std::vector<Tobj_bank_vypisy::Polozka>& items,
                                             const QDate& from, const QDate& to) {
    Result r;
    db::Transaction tx(firm_);
    tx.start();
    const QHash<QString, int> widths = columnWidths(firm_, tx);
    auto cut = [&](const QString& column, const QString& text) {
        const int w = widths.value(column, -1);
        return w < 0 ? text : text.left(w);
    };
    const int idWidth = widths.value(QStringLiteral("ID"));
    const int accountWidth = widths.value(QStringLiteral("NAS_UCET"));
    const int homebankingWidth = widths.value(QStringLiteral("ID_HOMEBANKING"));

    // The accounts holding each ID of the statement (and, once an ID is met in another
    // account, its "#n" forms): an import reads what it imports, not the whole book.
    QStringList ids;
    for (const Tobj_bank_vypisy::Polozka& p : items)
        if (!p.id_internetbanking.trimmed().isEmpty() && p.id_internetbanking.size() <= idWidth)
            ids << p.id_internetbanking;
    ids.removeDuplicates();
    const QStringList accounts = bookAccounts(firm_, tx, accountWidth);
    QHash<QString, QSet<QString>> holders = holdersOf(firm_, tx, accounts, ids);
    QSet<QString> suffixesRead;
    db::Query exists(firm_, tx);
    exists.setSql(QStringLiteral("select first 1 1 from BANKA where NAS_UCET = :UCET and "
                                 "ID_HOMEBANKING = :IDH"));
    db::Query insert(firm_, tx);
    insert.setSql(QStringLiteral(
        "insert into BANKA (NAS_UCET, MENA, ID, ID_HOMEBANKING, DATUM, CASTKA, PROTIUCET, "
        "PROTIBANKA, PROTIUCET_NAZEV, SS, KS, VS, POPIS1, POPIS2, POPIS3, POPIS4, ZAUCTOVANO, "
        "STRED) values (:NAS_UCET, 'CZK', :ID, :IDH, :DATUM, :CASTKA, :PROTIUCET, :PROTIBANKA, "
        ":NAZEV, :SS, :KS, :VS, :POPIS1, :POPIS2, :POPIS3, :POPIS4, 'F', :STRED)"));

    for (const Tobj_bank_vypisy::Polozka& p : items) {
        ++r.total;
        if (!p.datum.isValid() || (from.isValid() && p.datum < from) ||
            (to.isValid() && p.datum > to)) {
            r.report << QStringLiteral("Nebylo naimportováno - Datum je mimo rozsah ") + itemText(p);
            ++r.outOfRange;
            continue;
        }
        // An item under a posting code the reader does not know is in no turnover of its
        // statement: whether money came or went is unknown, so it is no line of the book.
        if (!p.counted) {
            r.report << QStringLiteral(
                            "Nebylo naimportováno - neznámý kód účtování, položka není "
                            "v obratech výpisu ") +
                            itemText(p) + QStringLiteral(" Částka:") + FormatMoney(p.castka);
            ++r.refused;
            continue;
        }
        // A key cut to its column would pass for another line: such an item is refused.
        const QString id = p.id_internetbanking;
        if (id.trimmed().isEmpty() || id.size() > idWidth || id.size() > homebankingWidth ||
            p.nasucet_k.trimmed().isEmpty() || p.nasucet_k.size() > accountWidth) {
            r.report << QStringLiteral("Nebylo naimportováno - neplatné číslo účtu nebo ID ") +
                            itemText(p);
            ++r.refused;
            continue;
        }
        exists.setParams({{QStringLiteral("UCET"), p.nasucet_k}, {QStringLiteral("IDH"), id}});
        exists.execute();
        const bool present = exists.next();
        exists.close();
        if (present) {
            r.report << QStringLiteral("Nebylo naimportováno - řádek již existuje. ") + itemText(p);
            ++r.existing;
            continue;
        }
        // Journal rows name a line by "B-" + ID alone: an ID another own account already has
        // (KB numbers lines by day, so two accounts meet) gets a suffix making it the line's own.
        if (const QSet<QString> own = holders.value(id); !own.isEmpty() && own != QSet<QString>{p.nasucet_k} &&
                                                       id.size() < idWidth && !suffixesRead.contains(id)) {
            readSuffixedForms(firm_, tx, accounts, id, holders);
            suffixesRead.insert(id);
        }
        const QString lineId = freeId(holders, p.nasucet_k, id);
        if (lineId.size() > idWidth) {
            r.report << QStringLiteral("Nebylo naimportováno - ID již má jiný účet a nelze je "
                                       "rozlišit ") +
                            itemText(p);
            ++r.refused;
            continue;
        }
        db::Savepoint sp(firm_, tx, QStringLiteral("BANK_IMPORT_ITEM"));
        try {
            insert.setParams({
                {QStringLiteral("NAS_UCET"), p.nasucet_k},
                {QStringLiteral("ID"), lineId},
                {QStringLiteral("IDH"), id},
                {QStringLiteral("DATUM"), p.datum},
                {QStringLiteral("CASTKA"), p.castka},
                {QStringLiteral("PROTIUCET"), cut(QStringLiteral("PROTIUCET"), protiucet(p.protiucet_k))},
                {QStringLiteral("PROTIBANKA"), cut(QStringLiteral("PROTIBANKA"), protibanka(p.protiucet_k))},
                {QStringLiteral("NAZEV"), cut(QStringLiteral("PROTIUCET_NAZEV"), p.protinazev)},
                {QStringLiteral("SS"), cut(QStringLiteral("SS"), p.ss)},
                {QStringLiteral("KS"), cut(QStringLiteral("KS"), p.ks)},
                {QStringLiteral("VS"), cut(QStringLiteral("VS"), p.vs)},
                {QStringLiteral("POPIS1"), cut(QStringLiteral("POPIS1"), p.popis[0])},
                {QStringLiteral("POPIS2"), cut(QStringLiteral("POPIS2"), p.popis[1])},
                {QStringLiteral("POPIS3"), cut(QStringLiteral("POPIS3"), p.popis[2])},
                {QStringLiteral("POPIS4"), cut(QStringLiteral("POPIS4"), p.popis[3])},
                {QStringLiteral("STRED"), stred_},
            });
            insert.execute();
            sp.release();
            holders[lineId].insert(p.nasucet_k);
            ++r.imported;
        } catch (const db::Error& e) {
            sp.rollback();
            r.report << QStringLiteral("Nebylo naimportováno - obecná chyba ") + itemText(p)
                     << QStringLiteral("   ") + e.message().section(u'\n', 0, 0);
            ++r.failed;
        }
    }
    try {
        tx.commit();
        r.committed = true;
    } catch (const db::Error& e) {
        r.report << QStringLiteral("Import nebyl uložen: ") + e.message().section(u'\n', 0, 0);
        r.imported = 0;
    }
    r.report << QStringLiteral("Konec importu") << QString(40, u'-')
             << QStringLiteral("počet celkem v souboru") + QString::number(r.total)
             << QStringLiteral("počet mimo datumový inteval ") + QString::number(r.outOfRange)
             << QStringLiteral("počet v pořádku naimportových ") + QString::number(r.imported);
    return r;
}
