/*
 * Keeps the BANKA lines of the firm database inside a transaction the caller owns: key checks and
 * refusal texts, saving and deleting lines, automatic pairing with documents, splitting a line,
 * renumbering a statement and bulk edits. Each writing method runs its statements as a lambda
 * given to db::Savepoint::retryOnConflict or in a savepoint it rolls back on error. It gathers the
 * (centre, symbol) pairs the lines named before and after and passes them to updatePayments, so
 * the documents' paid amounts change with the lines or not at all. It then commits retaining.
 * Journal rows and proposals name a line by "B-" plus its ID alone, so several checks look at an
 * ID across every own account.
 */
#include "money/bank/BankBook.h"

#include <QSet>

#include "core/text/Strings.h"
#include "documents/lookups/DocumentLookups.h"
#include "money/BankPosting.h"
#include "money/OvereniUctu.h"
#include "documents/payments/DocumentPaymentState.h"
#include "documents/payments/JournalSource.h"
#include "shell/list/EditedRowValues.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"

namespace {

QString amountText(const Decimal& d) { return FormatMoney(d); }

}  // namespace

// Holds references only, so the database and transaction must outlive this object and be the ones
// every method reads and writes through.
BankBook::BankBook(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

// Both values are trimmed, so the pair compares equal to the trimmed pairs saveLine and
// HromadneZmeny build when they test or collect sources.
std::optional<std::pair<QString, QString>> BankBook::source(const QString& nasUcet,
                                                            const QString& id) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select STRED, SYMBOL from BANKA where NAS_UCET = :U and ID = :ID"));
    q.setParams({{QStringLiteral("U"), nasUcet}, {QStringLiteral("ID"), id}});
    q.execute();
    if (!q.next()) return std::nullopt;
    return std::pair{q.value(0).trimmed(), q.value(1).trimmed()};
}

// Called inside each writing unit, before its commit, so recalculated payment state is rolled back
// with the lines when the unit fails.
void BankBook::updatePayments(const QList<std::pair<QString, QString>>& sources) {
    DocumentPaymentState(firm_, tx_, DocumentPaymentState::firmBooks()).updateSources(sources);
}

QString BankBook::otherAccountWithId(const QString& nasUcet, const QString& id) {
    db::Query q(firm_, tx_);
    // With "first 1" and no ordering, only one other account is returned even when several hold
    // the ID, and which one is not fixed.
    q.setSql(QStringLiteral("select first 1 NAS_UCET from BANKA where ID = :ID and NAS_UCET <> :U"));
    q.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("U"), nasUcet}});
    q.execute();
    return q.next() ? q.value(0).trimmed() : QString();
}

// For example, saving ID "17" on one account while another account already has a line "17" yields
// a text naming "17" and that other account.
std::optional<QString> BankBook::idRefusal(const QString& nasUcet, const QString& id) {
    const QString other = otherAccountWithId(nasUcet, id);
    if (other.isEmpty()) return std::nullopt;
    return QStringLiteral("Řádek s číslem %1 již má účet %2 - zvolte jiné číslo řádku").arg(id, other);
}

// The line's journal document number is "B-" plus the ID, the same for every account.
std::optional<QString> BankBook::keyRefusal(const QString& id) {
    const QString number = QStringLiteral("B-") + id;
    db::Query q(firm_, tx_);
    // One statement against the single-row RDB$DATABASE asks both journals; each subquery is null
    // when its journal has no row of the document.
    q.setSql(QStringLiteral("select (select first 1 1 from DENIK where CISLO_DOKLADU = :D), "
                            "(select first 1 1 from JDENIK where CISLO_DOKLADU = :D) "
                            "from RDB$DATABASE"));
    q.setParam(QStringLiteral("D"), number);
    q.execute();
    const bool posted = q.next() && (!q.isNull(0) || !q.isNull(1));
    // The result is closed before JournalSource runs its own query in the same transaction.
    q.close();
    // Not posted and not proposed means the key may change; otherwise the refusal text depends on
    // whether journal rows exist.
    if (!posted && JournalSource(firm_, tx_).proposers({}, number).isEmpty()) return std::nullopt;
    return JournalSource::keyRefusal(QStringLiteral("Řádek ") + id, posted);
}

int BankBook::deleteLines(const QList<std::pair<QString, QString>>& keys) {
    int deleted = 0;
    // The lambda may run more than once, so the counter is reset at its start.
    db::Savepoint::retryOnConflict(firm_, tx_, QStringLiteral("BANK_DELETE"), [&] {
        deleted = 0;
        QList<std::pair<QString, QString>> sources;
        db::Query del(firm_, tx_);
        del.setSql(QStringLiteral("delete from BANKA where NAS_UCET = :U and ID = :ID"));
        for (const auto& [ucet, id] : keys) {
            // The source is read before the delete, because afterwards the document the line named
            // can no longer be found; a line already gone is skipped and not counted.
            const auto before = source(ucet, id);
            if (!before) continue;
            sources << *before;
            del.setParams({{QStringLiteral("U"), ucet}, {QStringLiteral("ID"), id}});
            del.execute();
            ++deleted;
        }
        updatePayments(sources);
    });
    tx_.commitRetaining();
    return deleted;
}

std::optional<QString> BankBook::keyRefusal(const db::Dataset& row) {
    const QString ucet = row.field(QStringLiteral("NAS_UCET")).trimmed();
    const QString id = row.field(QStringLiteral("ID")).trimmed();
    // Only an existing line has an old key: if either key field changed, the old ID loses its link
    // to journal rows and proposals, so those are checked first.
    if (row.state() == db::DatasetState::Edit) {
        const QString oldId = row.oldField(QStringLiteral("ID")).trimmed();
        if (oldId != id || row.oldField(QStringLiteral("NAS_UCET")).trimmed() != ucet)
            if (auto refused = keyRefusal(oldId)) return refused;
    }
    // The new ID is checked against other own accounts in every state, not only when it changed.
    if (auto refused = idRefusal(ucet, id)) return refused;
    const QStringList changed = row.changedFields();
    // An edited line whose key is unchanged would find itself in BANKA, so the duplicate test runs
    // only on insert or when a key field changed.
    const bool newKey = row.state() == db::DatasetState::Insert || changed.contains(QStringLiteral("NAS_UCET")) ||
                        changed.contains(QStringLiteral("ID"));
    if (newKey && source(ucet, id)) return takenText(ucet, id);
    return std::nullopt;
}

QString BankBook::takenText(const QString& nasUcet, const QString& id) {
    return QStringLiteral("Účet %1 již má řádek s číslem %2 - zvolte jiné číslo řádku").arg(nasUcet, id);
}

std::optional<QString> BankBook::saveLine(db::Dataset& row, const std::pair<QString, QString>& former,
                                          const std::function<void()>& alongside) {
    // Refused before the savepoint opens, so nothing has been written and the row is still in
    // editing.
    if (auto refused = keyRefusal(row)) return refused;
    const QString ucet = row.field(QStringLiteral("NAS_UCET")).trimmed();
    const QString id = row.field(QStringLiteral("ID")).trimmed();
    // Snapshot of what the user typed, taken before post; if the savepoint is rolled back after
    // post moved the row to Browse, restore puts these values back so the window shows the line
    // unsaved.
    const EditedRowValues typed(row);
    db::Savepoint sp(firm_, tx_, QStringLiteral("BANK_LINE_SAVE"));
    try {
        // The stored line may name another document than when the window opened: that one
        // follows as well.
        QList<std::pair<QString, QString>> sources{former};
        // Read before post overwrites the stored values.
        if (row.state() == db::DatasetState::Edit)
            if (const auto stored = source(ucet, id)) sources << *stored;
        row.post();
        const std::pair<QString, QString> named{row.field(QStringLiteral("STRED")).trimmed(),
                                                row.field(QStringLiteral("SYMBOL")).trimmed()};
        // The document the line comes to name is held until the save commits, so its delete
        // or renumbering elsewhere waits or is refused; gone meanwhile, the save is refused.
        if (!sources.contains(named))
            if (const QString refusal =
                    DocumentPaymentState::holdNamed(firm_, tx_, named.first, named.second);
                !refusal.isEmpty()) {
                sp.rollback();
                if (row.state() == db::DatasetState::Browse) typed.restore(row);
                return refusal;
            }
        // Runs inside the savepoint, so whatever it writes is rolled back with the line on refusal
        // or error.
        if (alongside) alongside();
        // The document now named is always recalculated, whether it was held here or was already
        // among the sources.
        sources.append(named);
        updatePayments(sources);
        // The commit follows only after release; every failed path returns or rethrows before it.
        sp.release();
    } catch (const db::Error& e) {
        sp.rollback();
        // The window stays open with the line as the user left it.
        if (row.state() == db::DatasetState::Browse) typed.restore(row);
        // Another workstation stored a line of the key since it was asked.
        if (e.isUniqueViolation()) return takenText(ucet, id);
        throw;
    } catch (...) {
        sp.rollback();
        if (row.state() == db::DatasetState::Browse) typed.restore(row);
        throw;
    }
    tx_.commitRetaining();
    return std::nullopt;
}

std::optional<BankBook::OwnAccount> BankBook::ownAccount(db::Database& system, db::Transaction& tx,
                                                         const QString& firm, int which) {
    // Only 1, 2 and 3 are accepted, so no other column names can be built below.
    if (which < 1 || which > 3) return std::nullopt;
    const QString suffix = which == 1 ? QString() : QString::number(which);
    db::Query q(system, tx);
    // The number and bank code columns take the suffix, the currency column always takes the
    // number: which 1 gives "UCET_CISLO, KOD_BANKY, MENA1", which 2 gives "UCET_CISLO2,
    // KOD_BANKY2, MENA2".
    q.setSql(QStringLiteral("select UCET_CISLO%1, KOD_BANKY%1, MENA%2 from FIRMY where ID = :ID")
                 .arg(suffix)
                 .arg(which));
    q.setParam(QStringLiteral("ID"), firm);
    q.execute();
    // A firm row without a stored account number counts as no account.
    if (!q.next() || q.value(0).trimmed().isEmpty()) return std::nullopt;
    return OwnAccount{OvereniUctu::Format(q.value(0).trimmed(), q.value(1).trimmed()), q.value(2).trimmed()};
}

QString BankBook::noOwnAccountText(int which) {
    return QStringLiteral("Firma nemá zadaný bankovní účet %1 (karta Účty v údajích firmy) - účet "
                          "řádku zůstává beze změny")
        .arg(which);
}

std::optional<std::pair<QString, QString>> BankBook::counterAccountRefusal(const db::Dataset& row) {
    const QStringList changed = row.changedFields();
    // Returns the field's value only when the user changed it and an empty string otherwise, so
    // values the line already had are judged as empty.
    const auto typed = [&](const char* field) {
        const QString name = QString::fromLatin1(field);
        return changed.contains(name) ? row.field(name).trimmed() : QString();
    };
    const OvereniUctu::Verdikt account = OvereniUctu::OverCisloUctu(typed("PROTIUCET"), QStringLiteral("Protiúčet"));
    // A number whose modulo-11 test fails has no message: it is stored as the bank wrote it.
    if (!account.zpravy.isEmpty()) return std::pair{QStringLiteral("PROTIUCET"), account.zpravy.join(u'\n')};
    const QString code = typed("PROTIBANKA");
    // The bank code is checked only when the user typed a non-empty one.
    if (!code.isEmpty()) {
        const OvereniUctu::Verdikt verdict = OvereniUctu::OverKodBanky(code, {});
        if (!verdict.zpravy.isEmpty()) return std::pair{QStringLiteral("PROTIBANKA"), verdict.zpravy.join(u'\n')};
    }
    return std::nullopt;
}

QStringList BankBook::lineFields() {
    // Listed in the same order as the members of Line.
    return {QStringLiteral("NAS_UCET"), QStringLiteral("ID"),        QStringLiteral("DATUM"),
            QStringLiteral("CASTKA"),   QStringLiteral("VS"),        QStringLiteral("PROTIUCET"),
            QStringLiteral("PROTIBANKA"), QStringLiteral("STRED"), QStringLiteral("ZPRACOVANI"),
            QStringLiteral("SYMBOL")};
}

BankBook::Identification BankBook::Automatickaidentifikace(const std::vector<Line>& lines) {
    Identification r;
    // open, payments and found stay parallel: index i in each refers to the same line.
    std::vector<const Line*> open;
    std::vector<DocumentLookups::Payment> payments;
    std::vector<DocumentLookups::Found> found;
    for (const Line& l : lines) {
        // Lines the list already shows as processed are left out of the lookup and the counts.
        if (l.zpracovani.trimmed() == QLatin1String(kOk)) continue;
        open.push_back(&l);
        payments.push_back({l.datum, DocumentLookups::bezNul(l.protiucet), l.protibanka.trimmed(),
                            l.castka, DocumentLookups::bezNul(l.vs), {}});
        // Each verdict is seeded with the line's centre before the lookup fills it.
        found.push_back({l.stred.trimmed(), {}, {}, {}});
    }
    // No open lines: zero counts, no savepoint and no commit.
    if (open.empty()) return r;
    db::Savepoint::retryOnConflict(firm_, tx_, QStringLiteral("BANK_IDENTIFY"), [&] {
        r = {};
        // A fresh copy of the seeds for each run, so a rerun does not see verdicts of an earlier
        // one.
        std::vector<DocumentLookups::Found> verdicts = found;
        DocumentLookups(firm_, tx_, QString()).NajdiDokladyKUhrade(payments, verdicts);
        db::Query write(firm_, tx_);
        // The ZPRACOVANI guard leaves untouched a line another workstation processed after the
        // list was read; SYMBOL2 is cleared with every pairing.
        write.setSql(QStringLiteral(
            "update BANKA set SYMBOL = :SYMBOL, SYMBOL2 = '', STRED = :STRED, ZPRACOVANI = 'OK' "
            "where NAS_UCET = :UCET and ID = :ID and coalesce(ZPRACOVANI, '') <> 'OK'"));
        // The documents found and those the lines named before (a line not processed may
        // still carry a symbol) follow.
        QList<std::pair<QString, QString>> sources;
        for (std::size_t i = 0; i < open.size(); ++i) {
            const DocumentLookups::Found& f = verdicts[i];
            // The document found is held until the identification commits; one deleted or
            // renumbered since it was found is not paired.
            if (f.status != QLatin1String(kOk) ||
                !DocumentPaymentState::holdNamed(firm_, tx_, f.centre, f.reference).isEmpty()) {
                ++r.neuspesne;
                continue;
            }
            write.setParams({{QStringLiteral("SYMBOL"), f.reference},
                             {QStringLiteral("STRED"), f.centre},
                             {QStringLiteral("UCET"), open[i]->nasUcet},
                             {QStringLiteral("ID"), open[i]->id}});
            write.execute();
            // Processed meanwhile by another workstation: its pairing stays, counted neither way.
            if (write.rowsAffected() == 0) continue;
            // The symbol the line named before and the document now paired are both recalculated.
            sources.append({open[i]->stred.trimmed(), open[i]->symbol.trimmed()});
            sources.append({f.centre, f.reference});
            ++r.uspesne;
        }
        updatePayments(sources);
    });
    tx_.commitRetaining();
    return r;
}

QString BankBook::identificationMessage(const Identification& r) {
    // Lines of the message are separated by carriage returns.
    return QStringLiteral("Identifikace dokončena. U neidentifikovaných dokladů proveďte prosím "
                          "přiřazení ručně.\rPočet   úspěšných identifikací je %1\rPočet "
                          "NEúspěšných identifikací je %2")
        .arg(r.uspesne)
        .arg(r.neuspesne);
}

QString BankBook::kontrolniSoucty(const std::vector<Decimal>& amounts) {
    Decimal credit, debit;
    int nc = 0, nd = 0;
    for (const Decimal& a : amounts) {
        // Zero counts as debit: amounts 100, -30 and 0 give credit 100 [1], debit -30 [2] and sum
        // 70 [3].
        if (a > Decimal()) {
            credit += a;
            ++nc;
        } else {
            debit += a;
            ++nd;
        }
    }
    return QStringLiteral("Kontrolní součty \r\rCREDIT (+) obraty [pocet] = ") +
           amountText(credit) + QStringLiteral("  [%1]").arg(nc) +
           QStringLiteral("\rDEBET (-) obraty [pocet] = ") + amountText(debit) +
           QStringLiteral("  [%1]").arg(nd) + QStringLiteral("\r\rSoučet [pocet] = ") +
           amountText(credit + debit) + QStringLiteral("  [%1]").arg(nc + nd);
}

void BankBook::ObnovitPriznak(bool singleEntry) {
    // The flags are restored inside a retried savepoint and committed only after it succeeds.
    db::Savepoint::retryOnConflict(firm_, tx_, QStringLiteral("BANK_FLAGS"), [&] {
        BankPosting::Env env;
        env.firm = &firm_;
        env.tx = &tx_;
        // restoreFlags is given the negation of singleEntry.
        BankPosting(env).restoreFlags(!singleEntry);
    });
    tx_.commitRetaining();
}

namespace {

// Whether a journal or a posting proposal holds rows of the document.
bool inJournals(db::Database& firm, db::Transaction& tx, const QString& doklad) {
    db::Query q(firm, tx);
    // One statement against the single-row RDB$DATABASE asks all three tables; any non-null column
    // means the document has rows there.
    q.setSql(QStringLiteral("select (select first 1 1 from DENIK where CISLO_DOKLADU = :D), "
                            "(select first 1 1 from JDENIK where CISLO_DOKLADU = :D), "
                            "(select first 1 1 from POM_DENIK where CISLO_DOKLADU = :D) "
                            "from RDB$DATABASE"));
    q.setParam(QStringLiteral("D"), doklad);
    q.execute();
    return q.next() && (!q.isNull(0) || !q.isNull(1) || !q.isNull(2));
}

// The stored columns of BANKA, as the database describes them.
QStringList bankColumns(db::Database& firm, db::Transaction& tx, int* idWidth) {
    db::Query q(firm, tx);
    // The condition matches no row; the statement is prepared only so its column descriptions can
    // be read.
    q.setSql(QStringLiteral("select * from BANKA where 1 = 0"));
    q.prepare();
    QStringList columns;
    for (const db::FieldInfo& f : q.fields()) {
        // Names are upper-cased so Oddel can compare them with "ID", "CASTKA" and "VS".
        columns << f.name.toUpper();
        // idWidth is optional and stays untouched when no ID column is reported, so callers set it
        // to 0 first.
        if (idWidth && f.name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            *idWidth = f.charLength;
    }
    return columns;
}

}  // namespace

std::optional<QString> BankBook::splitRefusal(const QString& nasUcet, const QString& id) {
    // "~" marks a line already split, since Oddel gives the parts the suffixes "~1" and "~2".
    if (id.contains(u'~')) return QStringLiteral("Z jednou oddělené položky již oddělovat nelze !");
    int idWidth = 0;
    bankColumns(firm_, tx_, &idWidth);
    // Both suffixes add two characters: with a 10-character column an ID of 9 characters would
    // become 11 and is refused.
    if (id.size() + 2 > idWidth)
        return QStringLiteral("Číslo řádku %1 je příliš dlouhé pro oddělení částky").arg(id);
    db::Query read(firm_, tx_);
    read.setSql(QStringLiteral(
        "select ZAUCTOVANO, ZAUCTOVANO2 from BANKA where NAS_UCET = :U and ID = :ID"));
    read.setParams({{QStringLiteral("U"), nasUcet}, {QStringLiteral("ID"), id}});
    read.execute();
    if (!read.next()) return QStringLiteral("Řádek %1 již neexistuje").arg(id);
    // Either posted flag set to "T" blocks the split.
    const bool flagged = read.value(0).trimmed() == u"T" || read.value(1).trimmed() == u"T";
    read.close();
    // Journal rows or a posting proposal under the line's document number block it as well, even
    // when neither flag is set.
    if (flagged || inJournals(firm_, tx_, BankPosting::cisloDokladu(id)))
        return QStringLiteral("Řádek %1 je zaúčtován nebo připraven k zaúčtování - "
                              "oddělit částku lze jen z nezaúčtovaného řádku")
            .arg(id);
    return std::nullopt;
}

std::optional<QString> BankBook::Oddel(const QString& nasUcet, const QString& id,
                                       const Decimal& ponechat, const QString& vs) {
    // The column list is read once, outside the retried unit, because it does not change between
    // runs.
    const QStringList columns = bankColumns(firm_, tx_, nullptr);
    std::optional<QString> refused;
    db::Savepoint::retryOnConflict(firm_, tx_, QStringLiteral("BANK_SPLIT"), [&] {
        // Asked again in the unit: the line may have been posted since the window asked.
        refused = splitRefusal(nasUcet, id);
        if (refused) return;
        db::Query read(firm_, tx_);
        read.setSql(QStringLiteral("select CASTKA from BANKA where NAS_UCET = :U and ID = :ID"));
        read.setParams({{QStringLiteral("U"), nasUcet}, {QStringLiteral("ID"), id}});
        read.execute();
        // A missing line gives zero here, though the check just above has already refused a line
        // that is gone.
        const Decimal castka = read.next() ? read.value(0).toDecimal() : Decimal();
        read.close();
        // For example, a line "17" of 1000 split with ponechat 250 becomes "17~1" of 250 and a
        // copy "17~2" of 750 carrying the given VS.
        const Decimal keep = ponechat.rounded(2);
        // The two parts always make up the original amount.
        const Decimal off = castka - keep;
        QStringList values;
        // Every column is copied from the original line except ID, CASTKA and VS, which take
        // parameters.
        for (const QString& c : columns) {
            if (c == u"ID") values << QStringLiteral(":ID2");
            else if (c == u"CASTKA") values << QStringLiteral(":CASTKA2");
            else if (c == u"VS") values << QStringLiteral(":VS2");
            else values << c;
        }
        db::Query copy(firm_, tx_);
        copy.setSql(QStringLiteral("insert into BANKA (%1) select %2 from BANKA where NAS_UCET = :U "
                                   "and ID = :ID")
                        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        copy.setParams({{QStringLiteral("ID2"), id + QStringLiteral("~2")},
                        {QStringLiteral("CASTKA2"), off},
                        {QStringLiteral("VS2"), vs},
                        {QStringLiteral("U"), nasUcet},
                        {QStringLiteral("ID"), id}});
        // The copy runs before the update, because its select finds the original by the old ID
        // that the update then changes.
        copy.execute();
        db::Query shorten(firm_, tx_);
        shorten.setSql(QStringLiteral("update BANKA set ID = :ID1, CASTKA = :CASTKA where NAS_UCET = :U "
                                      "and ID = :ID"));
        shorten.setParams({{QStringLiteral("ID1"), id + QStringLiteral("~1")},
                           {QStringLiteral("CASTKA"), keep},
                           {QStringLiteral("U"), nasUcet},
                           {QStringLiteral("ID"), id}});
        shorten.execute();
    });
    // A refusal comes before any write, so nothing is committed then.
    if (!refused) tx_.commitRetaining();
    return refused;
}

std::optional<QString> BankBook::PreciselovatVypisy(const QDate& from, const QDate& to,
                                                    const QString& nasUcet,
                                                    const QString& statement,
                                                    QHash<QString, QString>* renamed) {
    if (renamed) renamed->clear();
    QString s = statement;
    // Spaces are removed, so "12 3" and "123" give the same IDs.
    s.remove(u' ');
    int idWidth = 0;
    bankColumns(firm_, tx_, &idWidth);
    if (s.isEmpty()) return QStringLiteral("Není zadáno číslo výpisu");
    // Each new ID is the statement, "/" and four digits: "12" gives "12/0001", 5 characters longer
    // than the statement.
    if (s.size() + 5 > idWidth)
        return QStringLiteral("Číslo výpisu %1 je příliš dlouhé").arg(statement);
    std::optional<QString> refused;
    db::Savepoint::retryOnConflict(firm_, tx_, QStringLiteral("BANK_RENUMBER"), [&] {
        // The lambda may rerun, so the refusal and the map are reset at its start.
        refused.reset();
        if (renamed) renamed->clear();
        db::Query rows(firm_, tx_);
        rows.setSql(QStringLiteral("select ID from BANKA where NAS_UCET = :U and DATUM >= :OD and "
                                   "DATUM <= :DO order by DATUM, ID_HOMEBANKING, ID"));
        rows.setParams({{QStringLiteral("U"), nasUcet}, {QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}});
        rows.execute();
        QStringList oldIds;
        while (rows.next()) oldIds << rows.value(0).toString();
        // No lines in the range: nothing is renumbered, nothing refused, and the empty unit is
        // committed.
        if (oldIds.isEmpty()) return;
        QStringList newIds;
        for (int n = 1; n <= oldIds.size(); ++n)
            newIds << s + u'/' + QStringLiteral("%1").arg(n, 4, 10, QChar(u'0'));
        // A new ID held by a line of the account outside the range would collide; one held by
        // another own account would share its journal rows ("B-" + ID).
        const QSet<QString> renumbered(oldIds.cbegin(), oldIds.cend());
        const QSet<QString> wanted(newIds.cbegin(), newIds.cend());
        db::Query taken(firm_, tx_);
        // Only IDs starting with the statement and "/" can collide, so only those are fetched.
        taken.setSql(QStringLiteral("select NAS_UCET, ID from BANKA where ID starting with :S"));
        taken.setParam(QStringLiteral("S"), s + u'/');
        taken.execute();
        while (taken.next()) {
            const QString account = taken.value(0).trimmed(), id = taken.value(1).toString();
            if (!wanted.contains(id)) continue;
            // A line of this account that is itself being renumbered moves away, so its ID is no
            // collision.
            if (account == nasUcet.trimmed() && renumbered.contains(id)) continue;
            refused = QStringLiteral("Číslo %1 již má jiný řádek účtu %2 mimo přečíslované "
                                     "období - nic nebylo změněno")
                          .arg(id, account);
            return;
        }
        taken.close();
        // A proposal waiting in the posting window names its line by the old ID: renumbered,
        // the line would be proposed again under the new one and booked twice.
        db::Query proposed(firm_, tx_);
        proposed.setSql(QStringLiteral("select first 1 1 from POM_DENIK where CISLO_DOKLADU = :D"));
        for (const QString& id : oldIds) {
            proposed.setParam(QStringLiteral("D"), QStringLiteral("B-") + id);
            proposed.execute();
            const bool waiting = proposed.next();
            proposed.close();
            if (!waiting) continue;
            refused = JournalSource::keyRefusal(QStringLiteral("Řádek ") + id, false);
            return;
        }
        db::Query line(firm_, tx_);
        // Lines are matched by account and ID, journal rows by document number alone.
        line.setSql(QStringLiteral("update BANKA set ID = :NEW where NAS_UCET = :U and ID = :OLD"));
        db::Query denik(firm_, tx_);
        denik.setSql(QStringLiteral("update DENIK set CISLO_DOKLADU = :NEW where CISLO_DOKLADU = :OLD"));
        db::Query jdenik(firm_, tx_);
        jdenik.setSql(QStringLiteral("update JDENIK set CISLO_DOKLADU = :NEW where CISLO_DOKLADU = :OLD"));
        auto move = [&](const QString& oldId, const QString& newId, const QString& oldDoc,
                        const QString& newDoc) {
            line.setParams({{QStringLiteral("NEW"), newId}, {QStringLiteral("U"), nasUcet}, {QStringLiteral("OLD"), oldId}});
            line.execute();
            for (db::Query* j : {&denik, &jdenik}) {
                j->setParams({{QStringLiteral("NEW"), newDoc}, {QStringLiteral("OLD"), oldDoc}});
                j->execute();
            }
        };
        // Through short temporary IDs first, so no new ID meets an old one of the run.
        for (int i = 0; i < oldIds.size(); ++i)
            move(oldIds[i], QStringLiteral("*%1").arg(i), QStringLiteral("B-") + oldIds[i],
                 QStringLiteral("B*%1").arg(i));
        for (int i = 0; i < oldIds.size(); ++i)
            move(QStringLiteral("*%1").arg(i), newIds[i], QStringLiteral("B*%1").arg(i),
                 QStringLiteral("B-") + newIds[i]);
        if (renamed)
            for (int i = 0; i < oldIds.size(); ++i) renamed->insert(oldIds[i].trimmed(), newIds[i]);
    });
    if (refused && renamed) renamed->clear();
    if (!refused) tx_.commitRetaining();
    return refused;
}

int BankBook::HromadneZmeny(const QList<std::pair<QString, QString>>& keys, const BulkChange& c) {
    // Nothing to apply: no query, no savepoint and no commit.
    if (!c.any()) return 0;
    int changed = 0;
    db::Savepoint::retryOnConflict(firm_, tx_, QStringLiteral("BANK_BULK"), [&] {
        changed = 0;
        // A line moved to another centre pays there: both centres' documents follow.
        QList<std::pair<QString, QString>> sources;
        db::Query read(firm_, tx_);
        read.setSql(QStringLiteral("select CASTKA, STRED, SYMBOL from BANKA where NAS_UCET = :U and ID = :ID"));
        for (const auto& [ucet, id] : keys) {
            read.setParams({{QStringLiteral("U"), ucet}, {QStringLiteral("ID"), id}});
            read.execute();
            if (!read.next()) continue;
            // Zero counts as credit here, the opposite of kontrolniSoucty.
            const bool credit = read.value(0).toDecimal() >= Decimal();
            // The line's document is recalculated under both the old and the new centre, keeping
            // its symbol.
            if (c.stred)
                sources << std::pair{read.value(1).trimmed(), read.value(2).trimmed()}
                        << std::pair{c.stred->trimmed(), read.value(2).trimmed()};
            // Closed before the update runs in the same transaction.
            read.close();
            QStringList sets;
            QList<std::pair<QString, db::Value>> params;
            // Each template given replaces the one before it and sets ZPRACOVANI to "OK", or to
            // empty when the template is blank; the general template comes first, so the credit or
            // debit one wins.
            auto template_ = [&](const std::optional<QString>& value) {
                if (!value) return;
                sets.removeIf([](const QString& s) { return s.startsWith(u"PREDKONTACE") || s.startsWith(u"ZPRACOVANI"); });
                sets << QStringLiteral("PREDKONTACE = :PK") << QStringLiteral("ZPRACOVANI = :ZPR");
                params.removeIf([](const auto& p) { return p.first == u"PK" || p.first == u"ZPR"; });
                params.append({QStringLiteral("PK"), *value});
                params.append({QStringLiteral("ZPR"), value->trimmed().isEmpty() ? QString() : QStringLiteral("OK")});
            };
            template_(c.predkontace);
            if (credit) template_(c.predkontaceCr);
            if (!credit) template_(c.predkontaceDt);
            // An explicit ZPRACOVANI overrides whatever a template set.
            if (c.zpracovani) {
                sets.removeIf([](const QString& s) { return s.startsWith(u"ZPRACOVANI"); });
                params.removeIf([](const auto& p) { return p.first == u"ZPR"; });
                sets << QStringLiteral("ZPRACOVANI = :ZPR");
                params.append({QStringLiteral("ZPR"), *c.zpracovani});
            }
            if (c.zauctovano) {
                sets << QStringLiteral("ZAUCTOVANO = :Z1");
                params.append({QStringLiteral("Z1"), *c.zauctovano ? QStringLiteral("T") : QStringLiteral("F")});
            }
            if (c.zauctovano2) {
                sets << QStringLiteral("ZAUCTOVANO2 = :Z2");
                params.append({QStringLiteral("Z2"), *c.zauctovano2 ? QStringLiteral("T") : QStringLiteral("F")});
            }
            if (c.stred) {
                sets << QStringLiteral("STRED = :STRED");
                params.append({QStringLiteral("STRED"), *c.stred});
            }
            // A line with nothing to set is skipped and not counted: for example, only a credit
            // template given and a debit line.
            if (sets.isEmpty()) continue;
            // A new query per line, since the SET list differs with the line's sign.
            db::Query write(firm_, tx_);
            write.setSql(QStringLiteral("update BANKA set %1 where NAS_UCET = :U and ID = :ID")
                             .arg(sets.join(QStringLiteral(", "))));
            for (const auto& [name, value] : params) write.setParam(name, value);
            write.setParams({{QStringLiteral("U"), ucet}, {QStringLiteral("ID"), id}});
            write.execute();
            ++changed;
        }
        updatePayments(sources);
    });
    tx_.commitRetaining();
    return changed;
}
