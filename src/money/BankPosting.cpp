#include "money/BankPosting.h"

#include <optional>

#include "books_double/JournalPosting.h"
#include "books_double/LedgerReportFile.h"
#include "books_double/LedgerRoutines.h"
#include "books_double/LedgerRules.h"
#include "books_single/JournalRowRules.h"
#include "core/login/Tobj_dph.h"
#include "documents/payments/JournalNumberLookup.h"
#include "documents/payments/JournalSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/KeyList.h"

namespace {

const QString kBank = QStringLiteral("221.0000");

QString datum(const QDate& d) { return d.toString(QStringLiteral("d.M.yyyy")); }

}  // namespace

BankPosting::BankPosting(Env env) : env_(std::move(env)) {}

QList<BankPosting::Line> BankPosting::candidates(const char* flag, const std::optional<QList<LineKey>>& scope) {
    // The flag's name comes from this class (ZAUCTOVANO or ZAUCTOVANO2), never from input.
    // Without a scope the lines not yet flagged (stale flags were cleared before); with one,
    // every identified line of it, the flagged ones checked against the journal.
    // Double entry reads each line's journal states with it, each look on its index: the
    // journal by number (IDX_DENIK_CISLO) and, when any journal symbol names a bank line at
    // all, an opening document by symbol (IDX_DENIK_SYMBOL; the indexes of the number and the
    // accounts, ranges of every internal document and every 701 row, are kept out).
    const bool states = qstrcmp(flag, "ZAUCTOVANO2") == 0;
    const bool openings = states && symbolsNameBankLines();
    // The columns over the line's ID as an expression: a line read by its key has it bound,
    // trimmed already.
    const auto select = [&](const char* id) {
        const QString opening = openings ? QStringLiteral(
            "(select first 1 1 from DENIK where SYMBOL = 'B-' || %1 and CISLO_DOKLADU || '' starting with "
            "'IN' and (UCET_MD || '' starting with '701.' or UCET_DAL || '' starting with '701.'))")
                                         : QStringLiteral("cast(null as integer)");
        const QString stateColumns =
            states ? (QStringLiteral(", (select first 1 1 from DENIK where CISLO_DOKLADU = 'B-' || %1), ") + opening)
                         .arg(QLatin1String(id))
                   : QString();
        return QStringLiteral("select b.NAS_UCET, b.ID, b.DATUM, b.CASTKA, b.SYMBOL, b.PREDKONTACE, b.STRED, "
                              "b.PROTIUCET_NAZEV, b.%1%2 from ")
            .arg(QLatin1String(flag), stateColumns);
    };
    const QString identified = QStringLiteral(" where b.ZPRACOVANI = 'OK'");
    const QString columns = select("trim(b.ID)") + QStringLiteral("BANKA b") + identified;
    const auto read = [&](db::Query& q, QList<Line>& out) {
        while (q.next()) {
            out.append({q.value(0).trimmed(), q.value(1).trimmed(), q.value(4).trimmed(), q.value(5).trimmed(),
                        q.value(6).trimmed(), q.value(7).trimmed(), q.value(2).toDate(), q.value(3).toDecimal(),
                        q.value(8).trimmed() == u"T"});
            if (states) {
                out.last().inJournal = !q.isNull(9);
                out.last().byOpening = !q.isNull(10);
            }
        }
    };
    db::Query q(*env_.firm, *env_.tx);
    QList<Line> out;
    if (!scope) {
        q.setSql(columns + QStringLiteral(" and b.%1 is distinct from 'T' order by b.NAS_UCET, b.DATUM, b.ID")
                               .arg(QLatin1String(flag)));
        q.execute();
        read(q, out);
        return out;
    }
    // A few lines (the marked ones, the current one) are read by their key; many (from the
    // current line on) with the book, kept in the scope's order.
    if (scope->size() <= kKeyedScope) {
        // One statement for every batch of IDs of an account (KeyList::kBatch), prepared
        // once; the lines then put in the scope's order.
        QMap<QString, QStringList> byAccount;
        for (const LineKey& k : *scope) byAccount[k.nasUcet.trimmed()] << k.id.trimmed();
        for (QStringList& ids : byAccount) ids.removeDuplicates();
        QList<Line> found;
        found.reserve(scope->size());
        q.setSql(select("k.K") + KeyList::batchTable("k", kIdLength) +
                 QStringLiteral(" join BANKA b on b.NAS_UCET = :U and b.ID = k.K") + identified);
        for (auto it = byAccount.cbegin(); it != byAccount.cend(); ++it) {
            q.setParam(QStringLiteral("U"), it.key());
            for (qsizetype start = 0; start < it->size(); start += KeyList::kBatch) {
                KeyList::bindBatch(q, *it, start);
                q.execute();
                read(q, found);
            }
        }
        // Each line once, moved into place: a key the scope names twice is run once.
        QHash<QPair<QString, QString>, int> at;
        for (int i = 0; i < found.size(); ++i) at.insert({found[i].nasUcet, found[i].id}, i);
        out.reserve(found.size());
        for (const LineKey& k : *scope) {
            const auto it = at.find({k.nasUcet.trimmed(), k.id.trimmed()});
            if (it == at.end()) continue;
            out.append(std::move(found[*it]));
            at.erase(it);
        }
        return out;
    }
    q.setSql(columns);
    q.execute();
    QList<Line> all;
    read(q, all);
    QHash<QPair<QString, QString>, int> at;
    for (int i = 0; i < all.size(); ++i) at.insert({all[i].nasUcet, all[i].id}, i);
    for (const LineKey& k : *scope)
        if (const auto it = at.constFind({k.nasUcet.trimmed(), k.id.trimmed()}); it != at.cend())
            out.append(all.at(*it));
    return out;
}

QString BankPosting::centreOf(const Line& line) const { return line.stred.isEmpty() ? env_.stred : line.stred; }

// Whether any journal row's symbol names a bank line ("B-" + ID), as an opening document
// paying one does: one look at the start of the symbols' index instead of one per line.
bool BankPosting::symbolsNameBankLines() {
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select first 1 1 from DENIK where SYMBOL starting with 'B-'"));
    q.execute();
    return q.next();
}

// The lines' proposals waiting in POM_DENIK (IDX_POM_DENIK_DOKLAD, by centre and number). Each
// centre of the lines not yet posted is asked once whether any bank line's proposals wait in
// it; only the lines of a centre where some do are looked up one by one.
void BankPosting::markProposed(QList<Line>& lines) {
    db::Query any(*env_.firm, *env_.tx);
    any.setSql(
        QStringLiteral("select first 1 1 from POM_DENIK where DSTRED = :S and CISLO_DOKLADU starting with 'B-'"));
    db::Query one(*env_.firm, *env_.tx);
    one.setSql(QStringLiteral("select first 1 1 from POM_DENIK where DSTRED = :S and CISLO_DOKLADU = :C"));
    const auto found = [](db::Query& q) {
        q.execute();
        const bool row = q.next();
        q.close();
        return row;
    };
    QHash<QString, bool> waiting;
    for (Line& line : lines) {
        if (line.inJournal || line.byOpening) continue;
        const QString stred = centreOf(line);
        auto it = waiting.find(stred);
        if (it == waiting.end()) {
            any.setParam(QStringLiteral("S"), stred);
            it = waiting.insert(stred, found(any));
        }
        if (!*it) continue;
        one.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("C"), cisloDokladu(line.id)}});
        line.proposed = found(one);
    }
}

void BankPosting::clearStale(bool doubleEntry) {
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(doubleEntry ? QStringLiteral("update BANKA b set b.ZAUCTOVANO2 = 'F' where b.ZPRACOVANI = 'OK' and "
                                          "b.ZAUCTOVANO2 = 'T' and not exists (select 1 from DENIK d where "
                                          "d.CISLO_DOKLADU = 'B-' || b.ID)")
                         : QStringLiteral("update BANKA b set b.ZAUCTOVANO = 'F' where b.ZPRACOVANI = 'OK' and "
                                          "b.ZAUCTOVANO = 'T' and not exists (select 1 from JDENIK j where "
                                          "j.CISLO_DOKLADU = 'B-' || b.ID)"));
    q.execute();
}

void BankPosting::restoreFlags(bool doubleEntry) {
    const QString flag = doubleEntry ? QStringLiteral("ZAUCTOVANO2") : QStringLiteral("ZAUCTOVANO");
    const QString journal = doubleEntry ? QStringLiteral("DENIK") : QStringLiteral("JDENIK");
    const QString posted = QStringLiteral("exists (select 1 from %1 j where j.CISLO_DOKLADU = 'B-' || b.ID)").arg(journal);
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("update BANKA b set b.%1 = 'T' where b.%1 is distinct from 'T' and %2").arg(flag, posted));
    q.execute();
    q.setSql(QStringLiteral("update BANKA b set b.%1 = 'F' where b.%1 = 'T' and not %2").arg(flag, posted));
    q.execute();
}

void BankPosting::setFlag(const Line& line, const char* flag, bool on) {
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("update BANKA set %1 = :F where NAS_UCET = :U and ID = :ID").arg(QLatin1String(flag)));
    q.setParams({{QStringLiteral("F"), on ? QStringLiteral("T") : QStringLiteral("F")},
                 {QStringLiteral("U"), line.nasUcet},
                 {QStringLiteral("ID"), line.id}});
    q.execute();
}

QString BankPosting::writeProtocol(const QString& name, const QStringList& lines) {
    if (env_.dumpDir.isEmpty()) return {};
    return SaveLedgerReport(env_.dumpDir, name, lines);
}

DocumentRates BankPosting::ratesOn(const QDate& date) const {
    if (!env_.vatRates) return {};
    try {
        const Tobj_dph::Rates& r = env_.vatRates->ratesOn(Tobj_dph::Domestic, date);
        return DocumentRates{r.sazba1, r.sazba2, r.sazba3};
    } catch (const Tobj_dph::MissingRate&) {
        return {};  // no rate of that day: none is computed with
    }
}

BankPosting::EntryType BankPosting::entryType(db::Database& firm, db::Transaction& tx, const QString& predkontace,
                                              const QString& symbol, const QString& stred) {
    EntryType t;
    if (!predkontace.isEmpty()) {
        db::Query q(firm, tx);
        q.setSql(QStringLiteral("select NAZEV from JKONTO where ID = :ID"));
        q.setParam(QStringLiteral("ID"), predkontace);
        q.execute();
        if (q.next()) {
            t.konto = predkontace;
            t.popis = q.value(0).trimmed();
            t.protocol << QStringLiteral("POPIS u PŘEDKONTACE nedokladové ") + t.popis;
        } else {
            t.protocol << QStringLiteral("Předkontace uvedená v záznamu není v JKONTO uvedena - ") + predkontace;
            t.missing = true;
        }
        return t;
    }
    if (symbol.isEmpty()) {
        t.protocol << QStringLiteral("U záznamu není uvedena ani PREDKONTACE ani SYMBOL (DOKLAD)");
        return t;
    }
    const qsizetype dash = symbol.indexOf(u'-');
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select NAZEV, UCTO_PREDKONTACE from DOKLADY where STRED = :S and DOKLAD_TYP = :T "
                            "and CISLO_DOKLADU = :C"));
    q.setParams({{QStringLiteral("S"), stred},
                 {QStringLiteral("T"), dash < 0 ? symbol : symbol.left(dash)},
                 {QStringLiteral("C"), dash < 0 ? QString() : symbol.mid(dash + 1)}});
    q.execute();
    if (!q.next()) {
        t.protocol << QStringLiteral("Doklad nebyl nalezen v databázi dokladů - ") + stred + u'-' + symbol;
        return t;
    }
    t.popis = q.value(0).trimmed();
    t.konto = q.value(1).toString().remove(u' ');
    if (t.konto.isEmpty()) {
        t.protocol << QStringLiteral("Doklad nemá uvedenu předkontaci");
        t.missing = true;
    }
    return t;
}

JournalRowRules::DrivenRow BankPosting::rowOf(const Line& line, const QString& pohyb, EntryType& type) {
    const QString stred = centreOf(line);
    type = entryType(*env_.firm, *env_.tx, line.predkontace, line.symbol, stred);
    JournalRowRules::DrivenRow in;
    in.datum = line.datum;
    in.cisloDokladu = cisloDokladu(line.id);
    in.pohyb = pohyb;
    in.stred = stred;
    in.amount = line.castka.abs();
    in.income = !line.castka.isNegative();
    // The row names the paid document also when an entry type posts it: the journal is
    // where single-entry payments are counted.
    in.symbol = line.symbol;
    in.konto = type.konto;
    in.popis = type.popis;
    return in;
}

JournalRowRules::Env BankPosting::rowRulesEnv() const {
    JournalRowRules::Env re;
    re.firm = env_.firm;
    re.tx = env_.tx;
    re.dialogs = env_.dialogs;
    re.stred = env_.stred;
    re.vatPayer = env_.vatPayer;
    return re;
}

BankPosting::Transfer BankPosting::PrenosDoJDENIK(const QList<std::pair<QString, QString>>& keys,
                                                 const QString& pohyb) {
    Transfer r;
    const JournalRowRules::Env re = rowRulesEnv();
    db::Savepoint::retryOnConflict(*env_.firm, *env_.tx, QStringLiteral("BANK_TO_JDENIK"), [&] {
        r = {};
        JournalRowRules rules(re);
        rules.Bez_hlaseni = true;
        const std::unique_ptr<db::Dataset> journal = JournalRowRules::journal(*env_.firm, *env_.tx);
        db::Query read(*env_.firm, *env_.tx);
        read.setSql(QStringLiteral(
            "select ID, DATUM, CASTKA, PROTIUCET_NAZEV, POPIS1, POPIS2, POPIS3, POPIS4, POPIS5, SYMBOL, STRED, "
            "PREDKONTACE from BANKA where NAS_UCET = :UCET and ID = :ID"));
        db::Query inJournal(*env_.firm, *env_.tx);
        inJournal.setSql(QStringLiteral("select first 1 1 from JDENIK where CISLO_DOKLADU = :DOK"));
        for (const auto& [ucet, id] : keys) {
            read.setParams({{QStringLiteral("UCET"), ucet}, {QStringLiteral("ID"), id}});
            read.execute();
            if (!read.next()) continue;
            Line line;
            line.nasUcet = ucet.trimmed();
            line.id = read.value(0).trimmed();
            line.datum = read.value(1).toDate();
            line.castka = read.value(2).toDecimal();
            QStringList parts;
            for (int c = 3; c <= 8; ++c) {
                const QString t = read.value(c).toString();
                if (!t.trimmed().isEmpty()) parts << t;
            }
            line.symbol = read.value(9).trimmed();
            line.stred = read.value(10).trimmed();
            line.predkontace = read.value(11).trimmed();
            read.close();
            inJournal.setParam(QStringLiteral("DOK"), cisloDokladu(line.id));
            inJournal.execute();
            const bool already = inJournal.next();
            inJournal.close();
            if (already) {
                ++r.preskoceno;
                continue;
            }
            QString popis = parts.join(u' ');
            while (popis.contains(QStringLiteral("  "))) popis.replace(QStringLiteral("  "), QStringLiteral(" "));
            while (popis.startsWith(u' ')) popis.remove(0, 1);
            rules.clearMessages();
            EntryType type;
            JournalRowRules::DrivenRow in = rowOf(line, pohyb, type);
            in.popis = popis.left(120);
            if (rules.drive(*journal, in)) {
                setFlag(line, "ZAUCTOVANO");
                ++r.preneseno;
            } else {
                // A line without an entry type is named for that; otherwise for the row's check.
                const QString why = type.konto.isEmpty() ? type.protocol.value(0) : rules.messages().value(0);
                r.chybne << line.id + QStringLiteral(": ") + why.simplified();
            }
        }
    });
    env_.tx->commitRetaining();
    return r;
}

QString BankPosting::transferMessage(const Transfer& r) {
    QString text = r.preneseno > 0
                       ? QStringLiteral("Přeneseno do JDENIK - řádků: %1").arg(r.preneseno)
                       : QStringLiteral("Do JDENIK nebylo nic přeneseno.");
    if (r.preskoceno > 0)
        text += QStringLiteral("\rVynecháno (už jsou v JDENIK) - řádků: %1").arg(r.preskoceno);
    if (!r.chybne.isEmpty())
        text += QStringLiteral("\rNepřeneseno (řádek deníku neprošel kontrolou) - řádků: %1\r")
                    .arg(r.chybne.size()) +
                r.chybne.join(u'\r');
    return text;
}

BankPosting::Result BankPosting::postSingleEntry(const QString& pohyb, const std::optional<QList<LineKey>>& scope,
                                                 const std::function<void()>& step) {
    Result r;
    r.protocol << QStringLiteral("Automatizované zaúčtování BANKA do JDENIK") << QString(74, u'-');
    // The whole book: stale flags cleared by one update. A scope: its flagged lines one by one.
    if (!scope) clearStale(false);
    env_.tx->commitRetaining();
    QList<Line> lines = candidates("ZAUCTOVANO", scope);
    if (scope) keepUnposted(lines);

    const JournalRowRules::Env re = rowRulesEnv();
    JournalRowRules rules(re);
    rules.Bez_hlaseni = true;
    const std::unique_ptr<db::Dataset> journal = JournalRowRules::journal(*env_.firm, *env_.tx);

    JournalNumberLookup numbers(*env_.firm, *env_.tx);
    // Where the entry types are set up, said once, at the first line that misses one.
    bool hinted = false;
    for (const Line& line : lines) {
        ++r.tried;
        const QString n = cisloDokladu(line.id);
        r.protocol << QString() << QStringLiteral("DOKLAD : ") + datum(line.datum) + u' ' + n;
        rules.setRates(ratesOn(line.datum));
        EntryType type;
        const JournalRowRules::DrivenRow in = rowOf(line, pohyb, type);
        r.protocol << type.protocol;
        if (type.missing && !hinted) {
            r.protocol << entryTypesHint();
            hinted = true;
        }

        // A line with a fault is still tried: its row is stored when the row's own checks
        // pass (the fault stays named above), and dropped with them otherwise.
        bool posted = false;
        bool postedBefore = false;
        {
            // The journal row and the line's flag go in together or not at all.
            db::Savepoint work(*env_.firm, *env_.tx, QStringLiteral("BANKA_JDENIK"));
            try {
                rules.clearMessages();
                if (claim(line, numbers)) {
                    postedBefore = true;
                    work.rollback();
                } else if (rules.drive(*journal, in)) {
                    setFlag(line, "ZAUCTOVANO");
                    work.release();
                    posted = true;
                } else {
                    work.rollback();
                }
            } catch (const db::Error& e) {
                if (journal->state() != db::DatasetState::Browse && journal->state() != db::DatasetState::Inactive)
                    journal->cancel();
                work.rollback();
                rules.clearMessages();
                r.protocol << e.message().section(u'\n', 0, 0);
            }
            for (const QString& m : rules.messages()) r.protocol << m;
        }
        if (posted)
            ++r.posted;
        else if (postedBefore)
            r.protocol << n + QStringLiteral(" je již zaúčtováno");
        else
            r.protocol << QStringLiteral("Chyba při pokusu uzavřít a zaúčtovat řádek..");
        env_.tx->commitRetaining();
        if (step) step();
    }
    r.protocol << QString() << QString(74, u'-') << QStringLiteral("Konec zpracování");
    r.file = writeProtocol(singleEntryProtocolName(), r.protocol);
    restoreFlags(false);
    env_.tx->commitRetaining();
    return r;
}

// The line's row is taken first (a second workstation posting the same line meets it and
// stops), then the journals are asked whether its number is booked already: true when it is.
bool BankPosting::claim(const Line& line, JournalNumberLookup& numbers) {
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("update BANKA set ZAUCTOVANO = ZAUCTOVANO where NAS_UCET = :U and ID = :ID"));
    q.setParams({{QStringLiteral("U"), line.nasUcet}, {QStringLiteral("ID"), line.id}});
    q.execute();
    return numbers.find(cisloDokladu(line.id), centreOf(line),
                        JournalNumber::Scope::Firm)
        .anywhere();
}

// A flagged line whose journal row is gone is posted again; one whose row stands is left.
void BankPosting::keepUnposted(QList<Line>& lines) {
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select first 1 1 from JDENIK where CISLO_DOKLADU = :C"));
    QList<Line> open;
    for (const Line& line : lines) {
        if (line.flagged) {
            q.setParam(QStringLiteral("C"), cisloDokladu(line.id));
            q.execute();
            const bool posted = q.next();
            q.close();
            if (posted) continue;
            setFlag(line, "ZAUCTOVANO", false);
        }
        open.append(line);
    }
    env_.tx->commitRetaining();
    lines = open;
}

BankPosting::State BankPosting::journalState(const Line& line) {
    if (line.inJournal) return State::InJournal;
    if (line.byOpening) return State::Posted;
    return line.proposed ? State::Proposed : State::Open;
}

bool BankPosting::byTemplate(const Line& line, QList<Proposal>& out, QStringList& protocol) {
    const QString n = cisloDokladu(line.id);
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select count(*) from VZTAH where ID = :ID"));
    q.setParam(QStringLiteral("ID"), line.predkontace);
    q.execute();
    const bool found = q.next() && q.value(0).toInt() > 0;
    q.close();
    if (!found) {
        protocol << n + QStringLiteral(" předkontace uvedena u záznamu ( ") + line.predkontace +
                        QStringLiteral(" )nebyla nalezena");
        return false;
    }
    q.setSql(QStringLiteral("select UCET_MD, UCET_DAL, KOEF from DVZTAH where ID = :ID and POLOZKA = 'CS' "
                            "order by PORADI"));
    q.setParam(QStringLiteral("ID"), line.predkontace);
    q.execute();
    while (q.next()) {
        const Decimal koef = LedgerRules::templateCoefficient(q.value(2).toDecimal());
        out.append({q.value(0).trimmed(), q.value(1).trimmed(), (line.castka * koef / Decimal::fromInt(100)).abs()});
    }
    return true;
}

// The open balances (LedgerRoutines::Get_Saldo_predpisu) of the symbols of the open lines,
// read per centre in batches of symbols by one statement: the journal does not change while
// the run writes its proposals.
QHash<QPair<QString, QString>, QStringList> BankPosting::balances(const QList<Line>& lines) {
    QMap<QString, QStringList> byCentre;
    for (const Line& line : lines)
        if (journalState(line) == State::Open && !line.symbol.isEmpty())
            byCentre[centreOf(line)] << line.symbol;
    QHash<QPair<QString, QString>, QMap<QString, Decimal>> sums;
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select k.K, d.UCET_MD, d.UCET_DAL, d.CASTKA from ") +
             KeyList::batchTable("k", kSymbolLength) +
             QStringLiteral(" join DENIK d on d.STRED = :S and d.SYMBOL = k.K"));
    for (auto it = byCentre.begin(); it != byCentre.end(); ++it) {
        it->removeDuplicates();
        q.setParam(QStringLiteral("S"), it.key());
        for (qsizetype start = 0; start < it->size(); start += KeyList::kBatch) {
            KeyList::bindBatch(q, *it, start);
            q.execute();
            while (q.next()) {
                // The row's symbol as the line gives it (the journal's may end in spaces).
                QMap<QString, Decimal>& sum = sums[{it.key(), q.value(0).toString()}];
                const Decimal amount = q.value(3).toDecimal();
                const QString md = q.value(1).toString(), dal = q.value(2).toString();
                if (!md.isEmpty()) sum[md] += amount;
                if (!dal.isEmpty()) sum[dal] -= amount;
            }
        }
    }
    QHash<QPair<QString, QString>, QStringList> out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) out.insert(it.key(), LedgerRoutines::balanceLines(*it));
    return out;
}

bool BankPosting::byBalance(const QStringList& balance, const Line& line, const QString& bankAccount,
                            QList<Proposal>& out, QStringList& protocol) {
    if (balance.isEmpty()) {
        protocol << cisloDokladu(line.id) + QStringLiteral(" symbol ") + line.symbol +
                        QStringLiteral(" nemá v deníku předpis (311/321) - nezaúčtováno");
        return false;
    }
    // The line's amount is spread over the open balances in their order, each account
    // taking at most what is open on it; what is left over goes to the last account, so the
    // proposals always total the line.
    Decimal left = line.castka.abs();
    QList<std::pair<QString, Decimal>> shares;
    for (const QString& b : balance) {
        const QString account = b.section(u';', 0, 0).isEmpty() ? b.section(u';', 1, 1) : b.section(u';', 0, 0);
        const Decimal open = Decimal::parse(b.section(u';', 2, 2)).value_or(Decimal());
        const Decimal share = open.isNegative() ? Decimal() : (open < left ? open : left);
        shares.append({account, share});
        left -= share;
    }
    shares.last().second += left;
    for (const auto& [account, share] : shares) {
        if (share.isZero()) continue;
        if (line.castka.isNegative())
            out.append({account, bankAccount, share});
        else
            out.append({bankAccount, account, share});
    }
    return true;
}

BankPosting::Result BankPosting::proposeDoubleEntry(const std::optional<QList<LineKey>>& scope,
                                                    const QString& bankAccount) {
    Result r;
    r.protocol << QStringLiteral("Automatizované zaúčtování banky") << QString(62, u'-');
    // The whole book: stale flags cleared by one update. A scope: its flagged lines one by one.
    if (!scope) clearStale(true);
    QList<Line> lines = candidates("ZAUCTOVANO2", scope);
    markProposed(lines);

    db::Query ins(*env_.firm, *env_.tx);
    const QHash<QPair<QString, QString>, QStringList> open = balances(lines);
    int byTemplateLines = 0;
    for (const Line& line : lines) {
        const QString n = cisloDokladu(line.id);
        const State found = journalState(line);
        // The flag follows the journal: a scope's lines are set here, the whole book at the end.
        const bool inJournal = found == State::InJournal;
        if (scope && line.flagged != inJournal) setFlag(line, "ZAUCTOVANO2", inJournal);
        const State state = inJournal ? State::Posted : found;
        if (line.flagged && state == State::Posted) continue;
        ++r.tried;
        if (state == State::Posted) {
            r.protocol << n + QStringLiteral(" je již zaúčtováno");
            continue;
        }
        if (state == State::Proposed) {
            r.protocol << n + QStringLiteral(" je již připraveno k zaúčtování (POM_DENIK)");
            continue;
        }
        QList<Proposal> proposals;
        bool ok = false;
        const bool template_ = line.symbol.isEmpty() && !line.predkontace.isEmpty();
        if (line.symbol.isEmpty() && line.predkontace.isEmpty())
            r.protocol << n + QStringLiteral(" nemá uvedenou PŘEDKONTACI ani SYMBOL");
        else if (template_)
            ok = byTemplate(line, proposals, r.protocol);
        else
            ok = byBalance(open.value({centreOf(line), line.symbol}), line,
                           bankAccount, proposals, r.protocol);
        if (!ok) continue;
        const QString stred = centreOf(line);
        const bool bankOwn = bankAccount.startsWith(QStringLiteral("221."));
        // A line's proposals are one unit of work. Its flag stays as it is: the proposals
        // are not in the journal yet, and the flag follows the journal.
        std::optional<db::Savepoint> work;
        if (proposals.size() > 1) work.emplace(*env_.firm, *env_.tx, QStringLiteral("BANKA_POM_DENIK"));
        try {
            // The line as it is now: the posting books the rows only while the line still is.
            const QString origin = JournalSource(*env_.firm, *env_.tx).imprint(stred, n).value_or(QString());
            int written = 0;
            for (Proposal p : proposals) {
                if (p.amount.isZero()) continue;
                if (bankOwn && p.md == kBank) p.md = bankAccount;
                if (bankOwn && p.dal == kBank) p.dal = bankAccount;
                // The line's texts are written even when empty; it has no job.
                JournalPosting::PridejRadek(ins, env_.user,
                                            {line.datum, n, ProposalRow::stored(line.nazev), p.amount,
                                             ProposalRow::stored(p.md), ProposalRow::stored(p.dal),
                                             ProposalRow::stored(line.symbol), ProposalRow::stored(stred),
                                             ProposalRow::stored(stred), QString()},
                                            origin);
                ++written;
            }
            if (work) work->release();
            r.rows += written;
            // A line counts as posted by its template only when the template wrote rows.
            if (template_ && written > 0) ++byTemplateLines;
        } catch (const db::Error& e) {
            if (work) work->rollback();
            r.protocol << n + QStringLiteral(" nelze připravit: ") + e.message().section(u'\n', 0, 0);
        }
    }
    r.posted = r.rows + byTemplateLines;
    r.protocol << QStringLiteral("K přenosu do DENIKu připraveno  záznamů OK/celkem ") + QString::number(r.posted) +
                      QStringLiteral(" / ") + QString::number(r.tried)
               << QString(62, u'-');
    r.file = writeProtocol(doubleEntryProtocolName(), r.protocol);
    // The flags follow the journal: lines only proposed stay unposted until their rows move.
    if (!scope) restoreFlags(true);
    env_.tx->commitRetaining();
    return r;
}
