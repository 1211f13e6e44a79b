/*
 * Turns documents into journal proposals (POM_DENIK rows of one user) and posts those proposals
 * into the journal DENIK. propose builds each picked document's proposal from its DOKLADY header,
 * POHYB lines and VZTAH/DVZTAH template, writes it with an imprint in PUVOD and drops the pick.
 * post fills missing booking centres, then takes every document the user proposes in one
 * transaction, each in its own savepoint through postOne. postOne holds the source record, refuses
 * documents already posted, opened, deleted or changed, grades the rows with checkDocument and
 * moves them with transfer. pullBack moves whole journal documents back into proposals and reopens
 * their sources.
 */
#include "books_double/JournalPosting.h"

#include <QCryptographicHash>
#include <QMap>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "books_double/LedgerRoutines.h"
#include "books_double/LedgerRules.h"
#include "core/catalogue/TZamek.h"
#include "core/login/Tobj_dph.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentRates.h"
#include "documents/payments/JournalNumberLookup.h"
#include "documents/payments/JournalSource.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

// A conflict with another workstation is retried this often, waiting a little longer each time.
constexpr int kAttempts = 5;

// The header column of each amount code of a template row.
QString headerColumn(const QString& code) {
    // Each template amount code is mapped to the DOKLADY header column whose amount it books.
    static const QMap<QString, QString> columns{
        {QStringLiteral("Z0"), QStringLiteral("ZAKL0")},
        {QStringLiteral("Z5"), QStringLiteral("ZAKL5")},
        {QStringLiteral("Z2"), QStringLiteral("ZAKL22")},
        {QStringLiteral("D5"), QStringLiteral("DPH5")},
        {QStringLiteral("D2"), QStringLiteral("DPH22")},
        {QStringLiteral("CB"), QStringLiteral("CELKEM_BEZ_DPH")},
        {QStringLiteral("CD"), QStringLiteral("CELKEM_DPH")},
        {QStringLiteral("CS"), QStringLiteral("CELKEMKC")},
        {QStringLiteral("ZA"), QStringLiteral("ZAOKROUHLENI")},
    };
    // The code is trimmed first, so a padded "Z0 " matches. An unknown code gives an empty name,
    // which buildProposal reads as a row with no header target.
    return columns.value(code.trimmed());
}

bool isInternalNumber(const QString& number) {
    // These prefixes mark cash, bank and internal numbers. The DOKLADY lookups, the lock test and
    // the posted flag of a document skip such numbers.
    return number.startsWith(QStringLiteral("P-")) || number.startsWith(QStringLiteral("B-")) ||
           number.startsWith(QStringLiteral("INT-"));
}

// "<kind>-<number>" split at the first "-".
std::pair<QString, QString> splitNumber(const QString& number) {
    // Only the first dash splits: "FV-2023-5" gives "FV" and "2023-5", and a number without a dash
    // is all kind with an empty number.
    const qsizetype dash = number.indexOf(u'-');
    if (dash < 0) return {number, QString()};
    return {number.left(dash), number.mid(dash + 1)};
}

bool isDocumentNumber(const QString& number) {
    return JournalSource::kindOf(number) == JournalSource::Kind::TradeDocument;
}
bool isCashNumber(const QString& number) {
    return JournalSource::kindOf(number) == JournalSource::Kind::CashDocument;
}
bool isBankNumber(const QString& number) {
    return JournalSource::kindOf(number) == JournalSource::Kind::BankLine;
}
const QString kCashDocument = JournalSource::cashDocumentSql();
void bindCashDocument(db::Query& q, const QString& dstred, const QString& number) {
    JournalSource::bindCashDocument(q, dstred, number);
}

// The line's amount for a template row's code by the class of the line's rate in its
// document's own rates; nothing for any other pair.
std::optional<Decimal> lineAmount(const QString& code, VatClass rate, Decimal withVat,
                                  Decimal withoutVat) {
    // The tax is derived as the gross amount minus the net amount; a line of 121 with 100 without
    // VAT gives 21.
    const Decimal tax = withVat - withoutVat;
    // A zero-rate line is all base: Z0, CB and CS take its full amount, and the VAT codes get
    // nothing.
    if (rate == VatClass::Zero) {
        if (code == u"Z0" || code == u"CB" || code == u"CS") return withVat;
        return std::nullopt;
    }
    const bool reduced = rate == VatClass::Reduced;
    const bool basic = rate == VatClass::Basic;
    // A line whose rate is of unknown class gives no amount for any code, so it falls into the
    // row's remainder.
    if (!reduced && !basic) return std::nullopt;
    // For a reduced line of 115 gross and 100 net, Z5 and CB give 100, CS gives 115, and D5 and CD
    // give 15. Z2 and D2 give nothing, since they belong to the basic rate.
    if (code == u"CB" || (reduced && code == u"Z5") || (basic && code == u"Z2")) return withoutVat;
    if (code == u"CS") return withVat;
    if (code == u"CD" || (reduced && code == u"D5") || (basic && code == u"D2")) return tax;
    return std::nullopt;
}

// The rates of a document: its own list or those of its tax point date; none when the firm
// has no rate for that date (every taxed line is then of an unknown rate).
std::optional<DocumentRates> ratesOfDocument(db::Database& firm, db::Transaction& tx,
                                             const QString& list, const QDate& taxDate) {
    // The rate table reads through the caller's transaction, so it sees the same state as the rest
    // of the proposal.
    Tobj_dph table;
    table.SetDatabase(firm, tx);
    try {
        return DocumentRates::ofDocument(list, taxDate, table);
    } catch (const Tobj_dph::MissingRate&) {
        // With no rate for the date, classOf below puts every non-zero rate in VatClass::Unknown,
        // and buildProposal may warn for each such line.
        return std::nullopt;
    }
}

// The rate text of a line as the document shows it: whole percent without decimals.
QString rateText(const db::Value& v) {
    if (v.isNull()) return {};
    const Decimal d = v.toDecimal();
    // A whole rate is shown without decimals and any other with two: 21.00 gives "21", and 12.5
    // gives "12.50".
    return d.toString(d == d.rounded(0) ? 0 : 2);
}

}  // namespace

JournalPosting::JournalPosting(db::Database& firm, DialogService& dialogs, QString user)
    : db_(firm), dialogs_(dialogs), user_(std::move(user)) {}

void JournalPosting::addEntry(QList<ProposalEntry>& entries, const QString& md, const QString& dal,
                              Decimal amount) {
    // A zero amount never creates an entry, so an entry never starts at zero.
    if (amount.isZero()) return;
    // Entries with the same debit and credit pair are merged, keeping the place where the pair
    // first appeared. Two lines on 501/321 of 100 and 50 give one entry of 150.
    for (ProposalEntry& e : entries)
        if (e.md == md && e.dal == dal) {
            e.amount += amount;
            return;
        }
    entries.append({md, dal, amount});
}

bool JournalPosting::buildProposal(db::Transaction& tx, const PostingDocumentKey& key,
                                   DocumentProposal& proposal, bool warnRates) {
    QList<ProposalEntry>& entries = proposal.entries;
    // Clearing the entries lets a proposal object be built again without adding to its old
    // entries.
    entries.clear();
    db::Query h(db_, tx);
    h.setSql(QStringLiteral(
        "select UCTO_PREDKONTACE, ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, CELKEM_BEZ_DPH, CELKEM_DPH, "
        "CELKEMKC, ZAOKROUHLENI, DATUM_DPH, NAZEV, SAZBY_DPH from DOKLADY where STRED = :S and "
        "DOKLAD_TYP = :T and CISLO_DOKLADU = :C"));
    h.setParams({{QStringLiteral("S"), key.stred},
                 {QStringLiteral("T"), key.kind},
                 {QStringLiteral("C"), key.number}});
    h.execute();
    // A missing header returns false before anything is filled; callers then roll back or skip the
    // document.
    if (!h.next()) return false;
    const QString templateId = h.value(0).trimmed();
    proposal.date = h.value(QStringLiteral("DATUM_DPH")).toDate();
    // The name is cut to 50 characters, and the cut name is also part of the imprint's proposal
    // half.
    proposal.name = h.value(QStringLiteral("NAZEV")).toString().left(50);
    const QString rateList = h.value(QStringLiteral("SAZBY_DPH")).trimmed();
    QMap<QString, Decimal> header;
    for (const char* c : {"ZAKL0", "ZAKL5", "ZAKL22", "DPH5", "DPH22", "CELKEM_BEZ_DPH",
                          "CELKEM_DPH", "CELKEMKC", "ZAOKROUHLENI"})
        header.insert(QString::fromLatin1(c), h.value(QString::fromLatin1(c)).toDecimal());
    // source collects every header value followed by "|", then every line's values followed by "|"
    // and a newline. Its hash is the imprint's second half, so any change to the header or the
    // lines changes that half.
    proposal.source.clear();
    for (int i = 0; i < h.fieldCount(); ++i) proposal.source += h.value(i).toString() + u'|';
    h.close();
    struct Line {
        Decimal withVat, withoutVat;
        db::Value rate;
        QString costs, revenues;
    };
    QList<Line> lines;
    {
        db::Query l(db_, tx);
        l.setSql(QStringLiteral(
            "select CENA_S_DPH, CENA_CELKEM, SAZBA_DPH, UCET_NAKLADY, UCET_VYNOSY from POHYB "
            "where STRED = :S and DOKLAD_TYP = :T and CISLO_DOKLADU = :C order by PORADI"));
        l.setParams({{QStringLiteral("S"), key.stred},
                     {QStringLiteral("T"), key.kind},
                     {QStringLiteral("C"), key.number}});
        l.execute();
        while (l.next()) {
            lines.append({l.value(0).toDecimal(), l.value(1).toDecimal(), l.value(2),
                          l.value(3).trimmed(), l.value(4).trimmed()});
            for (int i = 0; i < l.fieldCount(); ++i) proposal.source += l.value(i).toString() + u'|';
            proposal.source += u'\n';
        }
    }

    struct TemplateRow {
        QString code, md, dal;
        Decimal koef;
        bool perLine;
    };
    QList<TemplateRow> rows;
    if (!templateId.isEmpty()) {
        db::Query t(db_, tx);
        t.setSql(QStringLiteral("select count(*) from VZTAH where ID = :ID"));
        t.setParam(QStringLiteral("ID"), templateId);
        t.execute();
        // Exactly one VZTAH row must match. None, or several, leaves rows empty, and the document
        // falls back to the single placeholder entry below.
        const bool found = t.next() && t.value(0).toInt() == 1;
        t.close();
        if (found) {
            t.setSql(QStringLiteral("select POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, "
                                    "VARUCET_DAL from DVZTAH where ID = :ID order by PORADI"));
            t.setParam(QStringLiteral("ID"), templateId);
            t.execute();
            while (t.next())
                rows.append({t.value(0).trimmed(), LedgerRules::normaliseAccount(t.value(1).trimmed()),
                             LedgerRules::normaliseAccount(t.value(2).trimmed()),
                             t.value(3).toDecimal(),
                             t.value(4).trimmed() != u"F" || t.value(5).trimmed() != u"F"});
            t.close();
        }
    }
    // Without usable template rows the document becomes one placeholder/placeholder entry of
    // bases, VAT and rounding. For example, 100 + 21 + 0.30 gives 121.30, which the user then
    // books by hand.
    if (rows.isEmpty()) {
        Decimal sum;
        for (const char* c : {"ZAKL0", "ZAKL5", "ZAKL22", "DPH5", "DPH22", "ZAOKROUHLENI"})
            sum += header.value(QString::fromLatin1(c));
        addEntry(entries, LedgerRules::missingAccount(), LedgerRules::missingAccount(), sum);
        return true;
    }
    // Lines are sorted into VAT classes by the document's own rates, whatever rates the
    // session shows for another document.
    const bool perLine =
        std::any_of(rows.cbegin(), rows.cend(), [](const TemplateRow& r) { return r.perLine; });
    const std::optional<DocumentRates> rates =
        perLine ? ratesOfDocument(db_, tx, rateList, proposal.date) : std::nullopt;
    const auto classOf = [&rates](const db::Value& rate) {
        // A null rate is of unknown class. A zero rate is Zero without looking at the rate list,
        // so it is classed even when the firm has no rates for the date.
        if (rate.isNull()) return VatClass::Unknown;
        if (rate.toDecimal().isZero()) return VatClass::Zero;
        return rates ? rates->classify(rate.toDecimal()) : VatClass::Unknown;
    };
    for (const TemplateRow& r : rows) {
        const QString column = headerColumn(r.code);
        const Decimal target = column.isEmpty() ? Decimal() : header.value(column);
        // A whole-document row books its header column scaled by the template coefficient over
        // 100, rounded to 4 places; with a target of 1000 and a coefficient of 50, the entry is
        // 500.
        if (!r.perLine) {
            // A whole-document row with an unknown code has no amount to book and adds no entry.
            if (column.isEmpty()) continue;
            const Decimal koef = LedgerRules::templateCoefficient(r.koef);
            addEntry(entries, r.md, r.dal, (target * koef / Decimal::fromInt(100)).rounded(4));
            continue;
        }
        Decimal sum;
        for (const Line& line : lines) {
            const QString rate = rateText(line.rate);
            const VatClass rateClass = classOf(line.rate);
            // The warning does not stop the proposal. It comes for each per-line template row that
            // reaches a line of unknown rate, so the same line may be named more than once.
            if (warnRates && !rate.isEmpty() && rateClass == VatClass::Unknown)
                dialogs_.warning(QStringLiteral("U tohoto dokladu %1-%2 identifikována neznámá "
                                                "sazbe DPH %3\rNávrh zaúčtování tedy bude špatně ! "
                                                "Opravte prosím nejdřív doklad")
                                     .arg(key.kind, key.number, rate));
            // A line with neither account is skipped, so its amount ends up in the row's remainder
            // on the template accounts.
            if (line.costs.isEmpty() && line.revenues.isEmpty()) continue;
            // Line accounts are typed freely: normalised here, checked when posted.
            const QString md = line.costs.isEmpty() ? r.md : LedgerRules::normaliseAccount(line.costs);
            const QString dal =
                line.revenues.isEmpty() ? r.dal : LedgerRules::normaliseAccount(line.revenues);
            const auto amount = lineAmount(r.code, rateClass, line.withVat, line.withoutVat);
            if (!amount) continue;
            addEntry(entries, md, dal, *amount);
            sum += *amount;
        }
        // The remainder goes to the row's own accounts. With a header ZAKL22 of 1000 and lines
        // giving 600 and 399.99, an entry of 0.01 follows. For an unknown code both target and sum
        // are 0, so nothing is added.
        if (sum != target) addEntry(entries, r.md, r.dal, target - sum);
    }
    return true;
}

namespace {

// The text of a proposal as its imprint takes it: date, name and entries.
QString proposalText(const DocumentProposal& proposal) {
    // The text is the ISO date and the name, then one "md|dal|amount" line per non-zero entry, in
    // entry order.
    QString text = proposal.date.toString(Qt::ISODate) + u'\n' + proposal.name;
    for (const ProposalEntry& e : proposal.entries)
        if (!e.amount.isZero())
            text += u'\n' + e.md + u'|' + e.dal + u'|' + e.amount.toString();
    return text;
}

// The hash is SHA-1 as 40 hex characters.
QString hashOf(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// What a proposal's stored imprint says of the proposal and the document now.
enum class Imprint { Same, DocumentChanged, RulesChanged };
Imprint compareImprint(const QString& stored, const DocumentProposal& now) {
    // A current imprint is "<19 characters of the proposal hash>:<20 characters of the source
    // hash>".
    const QString current = JournalPosting::imprint(now);
    const qsizetype colon = stored.indexOf(u':');
    // An imprint of the proposal alone (written before the document's part was kept).
    if (colon < 0)
        return stored == hashOf(proposalText(now)) ? Imprint::Same : Imprint::DocumentChanged;
    const qsizetype split = current.indexOf(u':');
    // Equal proposal halves mean the same postings, even if the source text differs.
    if (stored.left(colon) == current.left(split)) return Imprint::Same;
    // Different postings from the same source text mean the template or the rates changed. If both
    // halves differ, the document itself changed.
    return stored.mid(colon) == current.mid(split) ? Imprint::RulesChanged
                                                   : Imprint::DocumentChanged;
}

}  // namespace

QString JournalPosting::imprint(const DocumentProposal& proposal) {
    // 19 + 1 + 20 characters: the column's width.
    return hashOf(proposalText(proposal)).left(19) + u':' + hashOf(proposal.source).left(20);
}

void JournalPosting::writeProposal(db::Transaction& tx, const PostingDocumentKey& key,
                                   const DocumentProposal& proposal) {
    // The rows are stored under the journal number LedgerRules::journalNumber builds from the kind
    // and number, which the later checks and the posting look up.
    const QString number = LedgerRules::journalNumber(key.kind, key.number);
    // Every row of the proposal gets the same imprint in PUVOD. A non-null PUVOD is what marks a
    // row as generated rather than typed by the user.
    const QString origin = imprint(proposal);
    db::Query insert(db_, tx);
    // One insert query serves all rows; PridejRadek sets its statement on first use and then only
    // rebinds it.
    for (const ProposalEntry& e : proposal.entries)
        if (!e.amount.isZero())  // amounts that cancelled out
            PridejRadek(insert, user_,
                        {proposal.date, number, proposal.name, e.amount, e.md, e.dal, number,
                         key.stred, key.stred, QString()},
                        origin);
}

void JournalPosting::removePick(db::Query& q, const PostingDocumentKey& key) {
    // Only this user's pick of the document is removed; picks of other users stay.
    q.setSql(QStringLiteral("delete from DOKLADY_K_UCTOVANI where ID_UZIVATEL = :U and "
                            "STRED = :S and DOKLAD_TYP = :T and CISLO_DOKLADU = :N"));
    q.setParams({{QStringLiteral("U"), user_},
                 {QStringLiteral("S"), key.stred},
                 {QStringLiteral("T"), key.kind},
                 {QStringLiteral("N"), key.number}});
    q.execute();
}

int JournalPosting::propose(const QList<PostingDocumentKey>& pickedAll, QStringList* protocol) {
    QList<PostingDocumentKey> picked = pickedAll;
    // Only the first kMaxDocuments picked documents are handled in one run, and the user is told
    // to pick the rest later.
    if (picked.size() > kMaxDocuments) {
        dialogs_.showMessage(QStringLiteral("Zvolili jste k účtování %1 dokladů\rBude provedeno "
                                            "zaúčtování maximálně  %2 dokladů v jednom kroku.\r"
                                            "Poté můžete zvolit další hrst dokladů.. :)")
                                 .arg(picked.size())
                                 .arg(kMaxDocuments));
        picked = picked.mid(0, kMaxDocuments);
    }
    int proposed = 0;
    for (const PostingDocumentKey& key : picked) {
        // Each document gets its own transaction, so an error on one leaves the documents before
        // it proposed.
        for (int attempt = 1;; ++attempt) {
            db::Transaction tx(db_);
            try {
                tx.start();
                const QString number = LedgerRules::journalNumber(key.kind, key.number);
                db::Query q(db_, tx);
                // A document this user proposes already, or the journal holds, is not proposed again.
                q.setSql(QStringLiteral(
                    "select (select count(*) from POM_DENIK where ID_UZIVATEL = :U and DSTRED = :S "
                    "and CISLO_DOKLADU = :C), (select count(*) from DENIK where DSTRED = :S and "
                    "CISLO_DOKLADU = :C) from RDB$DATABASE"));
                q.setParams({{QStringLiteral("U"), user_},
                             {QStringLiteral("S"), key.stred},
                             {QStringLiteral("C"), number}});
                q.execute();
                // RDB$DATABASE has a single row, so this always yields one row with both counts.
                q.next();
                const bool mine = q.value(0).toInt() > 0;
                const bool posted = q.value(1).toInt() > 0;
                q.close();
                // Such a document is dropped from the pick list and that drop is committed, even
                // though nothing was proposed.
                if (mine || posted) {
                    // Said once, and gone from the pick list: it is not offered again.
                    removePick(q, key);
                    tx.commit();
                    if (protocol)
                        *protocol << QStringLiteral("Doklad nebyl navržen %1 %2 - %3")
                                         .arg(key.stred, number,
                                              posted ? QStringLiteral("už je v deníku")
                                                     : QStringLiteral("už je mezi návrhy"));
                    break;
                }
                // An open document may still change: proposed once it is saved.
                if (const QString opened = openedBy(key.stred, key.kind, key.number);
                    !opened.isEmpty()) {
                    // Rolling back leaves the pick in place, so the document is offered again once
                    // the window holding it closes.
                    tx.rollback();
                    if (protocol)
                        *protocol << QStringLiteral("Doklad nebyl navržen %1 %2 - %3")
                                         .arg(key.stred, number, opened);
                    break;
                }
                DocumentProposal proposal;
                // A document without a header is skipped without a protocol line, and its pick
                // stays.
                if (!buildProposal(tx, key, proposal)) {
                    tx.rollback();
                    break;
                }
                writeProposal(tx, key, proposal);
                removePick(q, key);
                tx.commit();
                ++proposed;
                break;
            } catch (const db::Error& e) {
                if (tx.isActive()) tx.rollback();
                // A conflict is retried up to kAttempts times, waiting 100, 200, 300 and 400 ms. A
                // conflict on the last attempt, or any other error, is shown, and the run stops
                // with the count so far.
                if (e.isUpdateConflict() && attempt < kAttempts) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
                    continue;
                }
                dialogs_.error(e.message());
                return proposed;
            }
        }
    }
    return proposed;
}

// Sums this user's proposals; a row whose account on one side is the placeholder does not count on
// that side.
void JournalPosting::totals(Decimal& md, Decimal& dal) {
    db::Transaction tx(db_, db::TxKind::Report);
    db::Query q(db_, tx);
    q.setSql(QStringLiteral(
        "select coalesce(sum(iif(UCET_MD = :P, 0, CASTKA)), 0), "
        "coalesce(sum(iif(UCET_DAL = :P, 0, CASTKA)), 0) from POM_DENIK where ID_UZIVATEL = :U"));
    q.setParams({{QStringLiteral("P"), LedgerRules::missingAccount()}, {QStringLiteral("U"), user_}});
    q.execute();
    q.next();
    md = q.value(0).toDecimal();
    dal = q.value(1).toDecimal();
    q.close();
    tx.commit();
}

// Returns a level for one proposed document: 0 passes, 1 is posted with a warning, 2 is refused.
// The lines explaining it go to protocol.
int JournalPosting::checkDocument(db::Transaction& tx, const QString& dstred, const QString& number,
                                  QStringList& protocol) {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral(
        "select p.UCET_MD, p.UCET_DAL, p.CASTKA, "
        "(select count(*) from OSNOVA o where o.ID = p.UCET_MD), "
        "(select count(*) from OSNOVA o where o.ID = p.UCET_DAL) "
        "from POM_DENIK p where p.ID_UZIVATEL = :U and p.DSTRED is not distinct from :S and "
        "p.CISLO_DOKLADU = :C"));
    // An empty centre binds null, which "is not distinct from" matches with rows whose DSTRED is
    // null.
    q.setParams({{QStringLiteral("U"), user_},
                 {QStringLiteral("S"), dstred.isEmpty() ? db::Value() : db::Value(dstred)},
                 {QStringLiteral("C"), number}});
    q.execute();
    Decimal md, dal;
    bool syntax = false;
    QStringList unknown;
    while (q.next()) {
        const QString a = q.value(0).trimmed(), b = q.value(1).trimmed();
        const Decimal amount = q.value(2).toDecimal();
        // An empty or placeholder account on any row is a syntax fault. The chart is consulted
        // only for rows whose two accounts are both filled.
        if (a.isEmpty() || b.isEmpty() || a == LedgerRules::missingAccount() ||
            b == LedgerRules::missingAccount())
            syntax = true;
        else {
            if (q.value(3).toInt() == 0 && !unknown.contains(a)) unknown << a;
            if (q.value(4).toInt() == 0 && !unknown.contains(b)) unknown << b;
        }
        // Placeholder sides are left out of the turnover, as in the journal checks.
        if (a != LedgerRules::missingAccount()) md += amount;
        if (b != LedgerRules::missingAccount()) dal += amount;
    }
    q.close();
    int level = 0;
    // Only the first failing check is reported: syntax, then unknown accounts, then sides
    // differing by more than the tolerance, then a zero turnover, which is only a warning.
    if (syntax) {
        protocol << QStringLiteral("chyba v syntaktice zaúčtování");
        level = 2;
    } else if (!unknown.isEmpty()) {
        for (const QString& a : unknown)
            protocol << QStringLiteral("Účet %1 není v účetní osnově").arg(a);
        level = 2;
    } else if ((md - dal).abs() > Decimal::fromRaw(100)) {
        protocol << QStringLiteral("nesouhlasí MD a DAL");
        level = 2;
    } else if (md.isZero() && dal.isZero()) {
        protocol << QStringLiteral("Obrat na dokladu je MD=0 a DAL=0");
        level = 1;
    }
    // The cash check is added on top of the result above, keeping the higher level.
    if (isCashNumber(number)) {
        // A cash document: its cash-account movement (211.*) must be its amount.
        q.setSql(QStringLiteral(
            "select p.CASTKA, (select coalesce(sum(iif(m.UCET_MD starting with '211.', m.CASTKA, 0)) - "
            "sum(iif(m.UCET_DAL starting with '211.', m.CASTKA, 0)), 0) from POM_DENIK m where "
            "m.ID_UZIVATEL = :U and m.DSTRED = :S and m.CISLO_DOKLADU = :C) from POKLADNA p where ") +
                 kCashDocument);
        // JournalSource binds the cash document's own key; the user and the journal number are
        // bound next for the inner sum.
        bindCashDocument(q, dstred, number);
        q.setParams({{QStringLiteral("U"), user_}, {QStringLiteral("C"), number}});
        q.execute();
        int cashLevel = 0;
        // A cash number with no POKLADNA row is refused.
        if (!q.next()) {
            // Rows under the number of a cash document that is not there would close the next
            // document given that number: they wait among the proposals.
            protocol << QStringLiteral("Kontrola %1 - doklad nebyl nalezen").arg(number);
            cashLevel = 2;
        } else if ((q.value(0).toDecimal() - q.value(1).toDecimal()).abs() >= Decimal::fromRaw(10'000)) {
            protocol << QStringLiteral("Kontrola %1 %2 - pohyb pokladny %3 nesouhlasí s částkou dokladu %4")
                            .arg(dstred, number, q.value(1).toDecimal().toString(),
                                 q.value(0).toDecimal().toString());
            cashLevel = 1;
        }
        q.close();
        level = std::max(level, cashLevel);
    }
    // Cash, bank and internal numbers have no DOKLADY record, so the check ends here.
    if (isInternalNumber(number)) return level;
    const auto [kind, docNumber] = splitNumber(number);
    q.setSql(QStringLiteral("select CELKEMKC from DOKLADY where STRED = :S and DOKLAD_TYP = :T "
                            "and CISLO_DOKLADU = :C"));
    q.setParams({{QStringLiteral("S"), dstred},
                 {QStringLiteral("T"), kind},
                 {QStringLiteral("C"), docNumber}});
    q.execute();
    int sourceLevel = 0;
    if (!q.next()) {
        q.close();
        // Rows without the document's centre for a number several centres have would be
        // booked under none of them, and each real document still offered for posting.
        const QStringList centres = dstred.isEmpty() ? documentCentres(tx, kind, docNumber) : QStringList();
        // When several centres hold the number, the rows are refused until the user sets their
        // centre.
        if (centres.size() > 1) {
            protocol << QStringLiteral("Kontrola %1 - doklad tohoto čísla mají střediska %2: "
                                       "doplňte řádkům \"a jeho STRED\"")
                            .arg(number, centres.join(QStringLiteral(", ")));
            return 2;
        }
        protocol << QStringLiteral("Kontrola %1 - doklad nebyl nalezen").arg(number);
        // Rows booked under the number of a document that is not there would pass to the next
        // document given that number: they wait among the proposals.
        if (isDocumentNumber(number)) return 2;
        sourceLevel = 1;
    } else if (q.value(0).toDecimal() != md) {
        protocol << QStringLiteral("Kontrola %1 %2 - nesouhlasí částka_s_DPH %3 proti obrat_MD "
                                   "proti obrat_DAL %4")
                        .arg(dstred, number, q.value(0).toDecimal().toString(),
                             md.toString());
        sourceLevel = 1;
    }
    q.close();
    return std::max(level, sourceLevel);
}

void JournalPosting::transfer(db::Transaction& tx, const QString& dstred, const QString& number) {
    // An empty centre binds null, to match rows whose DSTRED is null.
    const db::Value centre = dstred.isEmpty() ? db::Value() : db::Value(dstred);
    db::Query q(db_, tx);
    // The rows go to the journal in AIC order, the order in which they were proposed.
    q.setSql(QStringLiteral(
        "insert into DENIK (DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, "
        "DSTRED, ZAKAZKA) select DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, "
        "STRED, DSTRED, ZAKAZKA from POM_DENIK where ID_UZIVATEL = :U and DSTRED is not distinct "
        "from :S and CISLO_DOKLADU = :C order by AIC"));
    q.setParams({{QStringLiteral("U"), user_}, {QStringLiteral("S"), centre}, {QStringLiteral("C"), number}});
    q.execute();
    if (isCashNumber(number)) {
        // The cash document is marked closed in the same unit as its journal rows.
        q.setSql(QStringLiteral("update POKLADNA p set p.UZAVRENO = 'T' where ") + kCashDocument);
        bindCashDocument(q, dstred, number);
        q.execute();
    }
    if (isBankNumber(number)) {
        // A bank line's number is the line's in every centre, as the bank's flag repair counts.
        q.setSql(
            QStringLiteral("update BANKA set ZAUCTOVANO2 = 'T' where ID = :I and ZAUCTOVANO2 is "
                           "distinct from 'T'"));
        // The bank line's ID is the part after "B-"; no centre is part of the condition.
        q.setParam(QStringLiteral("I"), number.mid(2));
        q.execute();
    }
    if (!isInternalNumber(number)) {
        const auto [kind, docNumber] = splitNumber(number);
        // The trade document is flagged posted. A number with no such record updates nothing.
        q.setSql(QStringLiteral("update DOKLADY set ZAUCTOVANO2 = 'T' where STRED = :S and "
                                "DOKLAD_TYP = :T and CISLO_DOKLADU = :C"));
        q.setParams({{QStringLiteral("S"), dstred},
                     {QStringLiteral("T"), kind},
                     {QStringLiteral("C"), docNumber}});
        q.execute();
    }
    // The proposal rows are deleted last, in the same transaction, so a rollback restores them
    // together with the source flags.
    deleteProposal(tx, dstred, number);
}

void JournalPosting::deleteProposal(db::Transaction& tx, const QString& dstred,
                                    const QString& number) {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("delete from POM_DENIK where ID_UZIVATEL = :U and DSTRED is not "
                            "distinct from :S and CISLO_DOKLADU = :C"));
    q.setParams({{QStringLiteral("U"), user_},
                 {QStringLiteral("S"), dstred.isEmpty() ? db::Value() : db::Value(dstred)},
                 {QStringLiteral("C"), number}});
    q.execute();
}

QString JournalPosting::openedBy(const QString& stred, const QString& kind,
                                 const QString& number) {
    TZamek locks;
    locks.SetDatabase(db_);
    const QString id = DocumentLockKey(stred, kind, number);
    QString message;
    // TestLock returning true means nobody holds the lock, and the empty result lets the document
    // go on.
    if (locks.TestLock(id, message)) return {};
    // A record window holds the lock under "<user> <workstation>" (the user alone where no
    // workstation is known).
    const QString holder = locks.LockHolder(id);
    // The lock is held by this user on this workstation, or under the user's name alone.
    if (holder == TZamek::holderOf(user_) || holder == user_)
        return QStringLiteral("je otevřen ve vašem okně (uložte jej nebo zavřete)");
    // The lock is held under this user's name at another workstation.
    if (holder.startsWith(user_ + u' '))
        return QStringLiteral("je otevřen pod vaším jménem na jiné stanici (%1)").arg(message);
    return QStringLiteral("je otevřen jiným uživatelem (%1)").arg(message);
}

bool JournalPosting::deleteGenerated(db::Transaction& tx, const QString& dstred,
                                     const QString& number, int* deleted) {
    const db::Value centre = dstred.isEmpty() ? db::Value() : db::Value(dstred);
    db::Query q(db_, tx);
    // Only generated rows (PUVOD set) are deleted; rows the user typed stay.
    q.setSql(QStringLiteral("delete from POM_DENIK where ID_UZIVATEL = :U and DSTRED is not "
                            "distinct from :S and CISLO_DOKLADU = :C and PUVOD is not null"));
    q.setParams({{QStringLiteral("U"), user_}, {QStringLiteral("S"), centre}, {QStringLiteral("C"), number}});
    q.execute();
    if (deleted) *deleted = int(q.rowsAffected());
    q.setSql(QStringLiteral("select count(*) from POM_DENIK where ID_UZIVATEL = :U and DSTRED is "
                            "not distinct from :S and CISLO_DOKLADU = :C"));
    q.setParams({{QStringLiteral("U"), user_}, {QStringLiteral("S"), centre}, {QStringLiteral("C"), number}});
    q.execute();
    q.next();
    // The result tells whether any rows remain, which can only be the user's own rows.
    const bool remain = q.value(0).toInt() > 0;
    q.close();
    return remain;
}

bool JournalPosting::documentExists(db::Transaction& tx, const QString& dstred,
                                    const QString& number) {
    return JournalSource(db_, tx).exists(dstred, number);
}

QStringList JournalPosting::documentCentres(db::Transaction& tx, const QString& kind,
                                            const QString& number) {
    db::Query q(db_, tx);
    // Centres come in order. The list is empty when no centre has the document and holds several
    // when the number repeats across centres.
    q.setSql(QStringLiteral("select STRED from DOKLADY where DOKLAD_TYP = :T and "
                            "CISLO_DOKLADU = :C order by STRED"));
    q.setParams({{QStringLiteral("T"), kind}, {QStringLiteral("C"), number}});
    q.execute();
    QStringList centres;
    while (q.next()) centres << q.value(0).trimmed();
    return centres;
}

// Rows typed by hand for a document may leave "a jeho STRED" empty: they take the document's
// centre, by which the selection knows a posted document - the row's own centre when the
// document is there, else the one centre that has the document.
void JournalPosting::fillDocumentCentres(db::Transaction& tx) {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select distinct STRED, CISLO_DOKLADU from POM_DENIK where "
                            "ID_UZIVATEL = :U and coalesce(DSTRED, '') = ''"));
    q.setParam(QStringLiteral("U"), user_);
    q.execute();
    QList<std::pair<QString, QString>> rows;
    while (q.next()) rows.append({q.value(0).trimmed(), q.value(1).trimmed()});
    q.close();
    for (const auto& [stred, number] : rows) {
        // Cash, bank and internal numbers, and numbers without a dash, have no DOKLADY centre to
        // take.
        if (isInternalNumber(number) || !number.contains(u'-')) continue;
        const auto [kind, docNumber] = splitNumber(number);
        const QStringList centres = documentCentres(tx, kind, docNumber);
        // The row's own centre wins when it has the document, else the only centre that has it,
        // else none. Rows under STRED "02" for a document only centre "01" has get "01"; if "01"
        // and "03" both have it, they stay empty.
        const QString centre = centres.contains(stred) ? stred
                               : centres.size() == 1   ? centres.front()
                                                       : QString();
        if (centre.isEmpty()) continue;
        // Only rows of that number and row centre that still have no DSTRED are filled.
        q.setSql(QStringLiteral("update POM_DENIK set DSTRED = :D where ID_UZIVATEL = :U and "
                                "coalesce(DSTRED, '') = '' and CISLO_DOKLADU = :C and STRED is "
                                "not distinct from :S"));
        q.setParams({{QStringLiteral("D"), centre},
                     {QStringLiteral("U"), user_},
                     {QStringLiteral("C"), number},
                     {QStringLiteral("S"), stred.isEmpty() ? db::Value() : db::Value(stred)}});
        q.execute();
    }
}

void JournalPosting::holdSource(db::Transaction& tx, const QString& dstred,
                                const QString& number) {
    db::Query q(db_, tx);
    // Writing the row unchanged makes this transaction hold the source record. A second poster of
    // the same record then meets an update conflict instead of going on.
    if (isCashNumber(number)) {
        q.setSql(QStringLiteral("update POKLADNA p set p.UZAVRENO = p.UZAVRENO where ") + kCashDocument);
        bindCashDocument(q, dstred, number);
    } else if (isBankNumber(number)) {
        q.setSql(QStringLiteral("update BANKA set ZAUCTOVANO2 = ZAUCTOVANO2 where STRED = :S and ID = :I"));
        q.setParams({{QStringLiteral("S"), dstred}, {QStringLiteral("I"), number.mid(2)}});
    } else if (!isInternalNumber(number)) {
        const auto [kind, docNumber] = splitNumber(number);
        q.setSql(QStringLiteral("update DOKLADY set ZAUCTOVANO2 = ZAUCTOVANO2 where STRED = :S and "
                                "DOKLAD_TYP = :T and CISLO_DOKLADU = :C"));
        q.setParams({{QStringLiteral("S"), dstred},
                     {QStringLiteral("T"), kind},
                     {QStringLiteral("C"), docNumber}});
    } else {
        // Internal numbers have no source record here, so nothing is held.
        return;
    }
    q.execute();
}

bool JournalPosting::proposeAgainIfChanged(db::Transaction& tx, const PostingDocumentKey& key,
                                           const QString& number, QStringList& protocol) {
    db::Query q(db_, tx);
    // Rows are grouped by imprint: stored gets each distinct imprint and rows the total count of
    // generated rows.
    q.setSql(QStringLiteral("select PUVOD, count(*) from POM_DENIK where ID_UZIVATEL = :U and "
                            "DSTRED = :S and CISLO_DOKLADU = :C and PUVOD is not null group by PUVOD"));
    q.setParams({{QStringLiteral("U"), user_},
                 {QStringLiteral("S"), key.stred},
                 {QStringLiteral("C"), number}});
    q.execute();
    QStringList stored;
    int rows = 0;
    while (q.next()) {
        stored << q.value(0).trimmed();
        rows += q.value(1).toInt();
    }
    q.close();
    if (stored.isEmpty()) return false;  // nothing generated: the user's own rows
    DocumentProposal now;
    // Without a header the document is left to the steps that follow in postOne.
    if (!buildProposal(tx, key, now, false)) return false;
    const Imprint state =
        stored.size() == 1 ? compareImprint(stored.front(), now) : Imprint::DocumentChanged;
    if (state == Imprint::Same) {
        const auto generated = std::count_if(now.entries.cbegin(), now.entries.cend(),
                                             [](const ProposalEntry& e) { return !e.amount.isZero(); });
        // Same imprint and as many generated rows as the proposal has non-zero entries means the
        // proposal is whole, and posting goes on.
        if (rows == generated) return false;
        // A row moved under another centre or number, or deleted: the rest is not the
        // document, which is booked whole or not at all.
        protocol << QStringLiteral("Kontrola %1 %2 - v návrhu dokladu chybí jeho řádky (přesunuté "
                                   "pod jiné středisko nebo číslo, nebo smazané)")
                        .arg(key.stred, number)
                 << QStringLiteral("Doklad nebyl zaúčtován %1 %2 - zůstává v návrzích: doplňte "
                                   "chybějící řádky, nebo jeho návrh zrušte a navrhněte doklad znovu\r")
                        .arg(key.stred, number);
        return true;
    }
    // The proposal of the document as it is now takes the place of the generated rows, for the
    // user to see.
    deleteGenerated(tx, key.stred, number);
    // The generated rows are replaced by a fresh proposal, and returning true keeps the document
    // out of this posting so the user can see the new rows.
    writeProposal(tx, key, now);
    if (state == Imprint::RulesChanged)
        protocol << QStringLiteral("Kontrola %1 %2 - doklad se nezměnil, po navržení se změnila jeho "
                                   "předkontace nebo sazby DPH")
                        .arg(key.stred, number)
                 << QStringLiteral("Doklad nebyl zaúčtován %1 %2 - jeho návrh byl sestaven znovu podle "
                                   "předkontace a sazeb DPH, zkontrolujte jej a zaúčtujte znovu\r")
                        .arg(key.stred, number);
    else
        protocol << QStringLiteral("Kontrola %1 %2 - doklad byl po navržení změněn").arg(key.stred, number)
                 << QStringLiteral("Doklad nebyl zaúčtován %1 %2 - jeho návrh byl sestaven znovu podle "
                                   "dokladu, zkontrolujte jej a zaúčtujte znovu\r")
                        .arg(key.stred, number);
    return true;
}

bool JournalPosting::sourceGoneOrChanged(db::Transaction& tx, const QString& dstred,
                                         const QString& number, QStringList& protocol) {
    JournalSource source(db_, tx);
    const bool cash = isCashNumber(number);
    // The cash document or bank line no longer exists.
    if (!source.exists(dstred, number)) {
        // Rows of the user's own stay, refused by the check while no record carries the number.
        int dropped = 0;
        const bool ownRowsWait = deleteGenerated(tx, dstred, number, &dropped);
        if (dropped > 0)
            protocol << QStringLiteral("Kontrola %1 %2 - %3")
                            .arg(dstred, number,
                                 cash ? QStringLiteral("pokladní doklad byl smazán")
                                      : QStringLiteral("bankovní položka byla smazána"))
                     << QStringLiteral("Doklad nebyl zaúčtován %1 %2 - jeho návrh byl odstraněn\r")
                            .arg(dstred, number);
        // True stops the posting when nothing of the user's own is left. With own rows left it
        // returns false, and checkDocument refuses them as not found.
        return !ownRowsWait;
    }
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select distinct PUVOD from POM_DENIK where ID_UZIVATEL = :U and "
                            "DSTRED is not distinct from :S and CISLO_DOKLADU = :C and PUVOD is "
                            "not null"));
    q.setParams({{QStringLiteral("U"), user_},
                 {QStringLiteral("S"), dstred.isEmpty() ? db::Value() : db::Value(dstred)},
                 {QStringLiteral("C"), number}});
    q.execute();
    QStringList stored;
    while (q.next()) stored << q.value(0).trimmed();
    q.close();
    if (stored.isEmpty()) return false;  // the user's own rows
    // One imprint equal to the source's current imprint means the record is unchanged. A source
    // without an imprint compares as the empty string.
    if (stored == QStringList{source.imprint(dstred, number).value_or(QString())}) return false;
    // Saved with another amount, date, symbol or template after it was proposed: its proposal
    // was made from what it was. It goes, for the cash or bank book's run to propose the record
    // again as it is (with the ledger account of the desk or bank account the user chooses).
    deleteGenerated(tx, dstred, number);
    protocol << QStringLiteral("Kontrola %1 %2 - %3")
                    .arg(dstred, number,
                         cash ? QStringLiteral("pokladní doklad byl po navržení změněn")
                              : QStringLiteral("bankovní položka byla po navržení změněna"))
             << QStringLiteral("Doklad nebyl zaúčtován %1 %2 - jeho návrh byl odstraněn, navrhněte "
                               "jej znovu\r")
                    .arg(dstred, number);
    return true;
}

void JournalPosting::postOne(db::Transaction& tx, JournalNumberLookup& numbers, const QString& dstred,
                             const QString& number, QStringList& protocol, int& n) {
    // The row the number belongs to is taken first, so a second poster of the same number
    // conflicts at once instead of finding the journal still without it, and the document
    // cannot be saved or deleted elsewhere while this run looks at it.
    holdSource(tx, dstred, number);
    // Posted already (by another user, or before a re-selection): never twice. A proposal
    // generated from the document can never move and leaves the user's proposals; rows typed
    // by hand or taken back from the journal stay, named. A bank line's number is the line's
    // in every centre.
    const auto scope =
        isBankNumber(number) ? JournalNumber::Scope::Firm : JournalNumber::Scope::Centre;
    // The number is looked up per centre, or firm-wide for bank lines. A journal that already
    // books it refuses the document.
    if (numbers.find(number, dstred, scope).doubleEntry) {
        protocol << QStringLiteral("Kontrola %1 %2 - doklad už je v deníku").arg(dstred, number);
        // deleteGenerated returning true means the user's own rows remain, and they are named in
        // the protocol.
        if (deleteGenerated(tx, dstred, number))
            protocol << QStringLiteral("Doklad nebyl zaúčtován %1 %2 - řádky zadané ručně nebo "
                                       "vrácené z deníku zůstávají v návrzích (změňte jim číslo "
                                       "dokladu, nebo doklad nejdřív vyeditujte z deníku)\r")
                            .arg(dstred, number);
        else
            protocol << QStringLiteral("Doklad nebyl zaúčtován %1 %2 - jeho návrh byl odstraněn\r")
                            .arg(dstred, number);
        return;
    }
    // Only trade documents are tested for an open record window here.
    if (!isInternalNumber(number)) {
        // Opened for editing after it was proposed: it stays proposed until the edit ends.
        const auto [kind, docNumber] = splitNumber(number);
        if (const QString opened = openedBy(dstred, kind, docNumber); !opened.isEmpty()) {
            protocol << QStringLiteral("Doklad %1 %2 %3 - zůstává v návrzích k dalšímu zaúčtování")
                            .arg(dstred, number, opened);
            return;
        }
    }
    // Cash and bank records are compared with their stored imprint; a gone or changed record stops
    // here.
    if ((isCashNumber(number) || isBankNumber(number)) &&
        sourceGoneOrChanged(tx, dstred, number, protocol))
        return;
    if (isDocumentNumber(number)) {
        const auto [kind, docNumber] = splitNumber(number);
        // Rows under a centre that lacks the document only get a note here. The later check then
        // finds no document in that centre and refuses them.
        if (const QStringList centres = documentCentres(tx, kind, docNumber);
            !dstred.isEmpty() && !centres.isEmpty() && !centres.contains(dstred)) {
            // Generated rows moved under another centre: not the document's proposal there, and
            // not deleted either; they wait for the user, refused by the check below.
            protocol << QStringLiteral("Kontrola %1 %2 - doklad tohoto čísla je ve středisku %3, "
                                       "řádky čekají v návrzích")
                            .arg(dstred, number, centres.join(QStringLiteral(", ")));
        } else if (!documentExists(tx, dstred, number)) {
            // Deleted after it was proposed: its generated proposal goes; rows of the user's own
            // are refused by the check below and wait.
            int dropped = 0;
            const bool ownRowsWait = deleteGenerated(tx, dstred, number, &dropped);
            if (dropped > 0)
                protocol << QStringLiteral("Kontrola %1 %2 - doklad byl smazán").arg(dstred, number)
                         << QStringLiteral("Doklad nebyl zaúčtován %1 %2 - jeho návrh byl odstraněn\r")
                                .arg(dstred, number);
            if (!ownRowsWait) return;
        } else if (!dstred.isEmpty() &&
                   proposeAgainIfChanged(tx, {dstred, kind, docNumber}, number, protocol)) {
            return;
        }
    }
    const int level = checkDocument(tx, dstred, number, protocol);
    // Level 2 is refused and the rows stay among the proposals.
    if (level >= 2) {
        protocol << QStringLiteral("Doklad nebyl zaúčtován %1 %2\r").arg(dstred, number);
        return;
    }
    // Each document reaching the transfer counts toward failAfter. Reaching it throws an error
    // that is no conflict, so post rolls back the whole run.
    if (failAfter > 0 && ++n >= failAfter)
        throw db::Error(QStringLiteral("přerušeno při přenosu do deníku"));
    if (status) status(QStringLiteral("Zaúčtování dokladu %1 %2").arg(dstred, number));
    transfer(tx, dstred, number);
    // A warning level still posts, and the protocol notes it.
    if (level == 1)
        protocol << QStringLiteral("Doklad zaúčtován s upozorněním %1 %2\r").arg(dstred, number);
}

QStringList JournalPosting::post() {
    // The whole run is retried on a conflict outside the per-document savepoints, with a fresh
    // protocol each time.
    for (int attempt = 1;; ++attempt) {
        QStringList protocol{QStringLiteral("Automatické zaúčtování dokladů"), QString()};
        db::Transaction tx(db_);
        try {
            tx.start();
            // Centres are filled first, so the document list and the checks see rows under their
            // document's centre.
            fillDocumentCentres(tx);
            db::Query q(db_, tx);
            q.setSql(QStringLiteral("select distinct DSTRED, CISLO_DOKLADU from POM_DENIK where "
                                    "ID_UZIVATEL = :U"));
            q.setParam(QStringLiteral("U"), user_);
            q.execute();
            QList<std::pair<QString, QString>> documents;
            while (q.next()) documents.append({q.value(0).trimmed(), q.value(1).trimmed()});
            q.close();
            // Documents are taken in the text order of "centre-number".
            std::sort(documents.begin(), documents.end(), [](const auto& a, const auto& b) {
                return a.first + u'-' + a.second < b.first + u'-' + b.second;
            });
            int n = 0;
            // One number lookup serves the whole run on this transaction.
            JournalNumberLookup numbers(db_, tx);
            for (const auto& [dstred, number] : documents) {
                // Each document whole or not at all; one that another workstation holds
                // stays proposed for the next run, and the others are posted.
                db::Savepoint one(db_, tx, QStringLiteral("POST_DOCUMENT"));
                try {
                    postOne(tx, numbers, dstred, number, protocol, n);
                    // Releasing keeps this document's changes in the run's transaction.
                    one.release();
                } catch (const db::Error& e) {
                    // Any error other than a conflict ends the whole run and rolls back every
                    // document.
                    if (!e.isUpdateConflict()) throw;
                    // Rolling back to the savepoint undoes only this document, including its hold
                    // on the source.
                    one.rollback();
                    protocol << QStringLiteral("Doklad %1 %2 zpracovává jiný uživatel - zůstává "
                                               "v návrzích k dalšímu zaúčtování")
                                    .arg(dstred, number);
                }
            }
            // All posted documents are committed together.
            tx.commit();
            protocol << QString() << QStringLiteral("-KONEC-");
            return protocol;
        } catch (const db::Error& e) {
            if (tx.isActive()) tx.rollback();
            if (e.isUpdateConflict() && attempt < kAttempts) {
                // Another workstation posts the same document: its run ends soon.
                std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
                continue;
            }
            // After a failure the protocol states that neither the journal nor the proposals
            // changed.
            return {QStringLiteral("Automatické zaúčtování dokladů"), QString(),
                    QStringLiteral("Zaúčtování nebylo provedeno, deník ani návrhy se nezměnily:"),
                    e.message(), QString(), QStringLiteral("-KONEC-")};
        }
    }
}

bool JournalPosting::pullBack(const QString& number, const QString& symbol, bool prefix,
                              const QString& dstred) {
    // Without a number or a symbol there is nothing to select, and nothing runs.
    if (number.isEmpty() && symbol.isEmpty()) return false;
    return inUnit([&](db::Transaction& tx) {
        db::Query q(db_, tx);
        q.setSql(QStringLiteral("select count(*) from POM_DENIK where ID_UZIVATEL = :U"));
        q.setParam(QStringLiteral("U"), user_);
        q.execute();
        q.next();
        // Moving rows in while the user has proposals would mix them, so the whole unit is
        // refused.
        const bool busy = q.value(0).toInt() > 0;
        q.close();
        if (busy) {
            dialogs_.warning(QStringLiteral("Nelze vyeditovat doklad, protože dialog Účtování do "
                                            "deníku není aktuálně prázdný\ra editací by došlo k "
                                            "vymazání těchto dat"));
            return false;
        }
        // A number takes precedence over a symbol. With prefix, "FV-" selects every document whose
        // number starts with it.
        const QString column = number.isEmpty() ? QStringLiteral("SYMBOL") : QStringLiteral("CISLO_DOKLADU");
        QString where = QStringLiteral(" where %1 %2 :K").arg(column,
                        prefix ? QStringLiteral("starting with") : QStringLiteral("="));
        if (!dstred.isEmpty()) where += QStringLiteral(" and DSTRED = :D");
        q.setSql(QStringLiteral("select distinct DSTRED, CISLO_DOKLADU from DENIK") + where +
                 QStringLiteral(" order by 1, 2"));
        q.setParam(QStringLiteral("K"), number.isEmpty() ? symbol : number);
        if (!dstred.isEmpty()) q.setParam(QStringLiteral("D"), dstred);
        q.execute();
        // The documents touched come back whole: a row left behind would keep the number in
        // the journal, and the next posting would refuse the rest.
        QList<std::pair<QString, QString>> documents;
        QStringList names;
        while (q.next()) {
            documents.append({q.value(0).trimmed(), q.value(1).trimmed()});
            names << (documents.last().first + u' ' + documents.last().second).trimmed();
        }
        q.close();
        QString warning = QStringLiteral(
            "POZOR! Touto akcí dojde k PŘESUNU aktuálního dokladu do EDITACE.\rtento doklad tedy "
            "do jeho uložení v editaci NEBUDE v deníku figurovat !");
        if (!names.isEmpty())
            warning += QStringLiteral("\rDo editace se přesunou celé doklady: ") +
                       names.join(QStringLiteral(", "));
        // The message is shown inside the unit and only informs; it does not ask the user to
        // confirm.
        dialogs_.showMessage(warning);
        const QString ofDocument = QStringLiteral(
            " from DENIK where coalesce(DSTRED, '') = :D and CISLO_DOKLADU = :C");
        const auto bindDocument = [&q](const std::pair<QString, QString>& document) {
            q.setParams({{QStringLiteral("D"), ProposalRow::stored(document.first)},
                         {QStringLiteral("C"), document.second}});
        };
        db::Query insert(db_, tx);
        for (const auto& document : documents) {
            q.setSql(QStringLiteral("select DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, "
                                    "SYMBOL, STRED, DSTRED, ZAKAZKA") +
                     ofDocument + QStringLiteral(" order by AIC"));
            bindDocument(document);
            q.execute();
            // Rows are copied without an imprint, so they come back as the user's own rows, not as
            // generated ones.
            while (q.next())
                PridejRadek(insert, user_,
                            {q.value(0).toDate(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toDecimal(), q.value(4).toString(), q.value(5).toString(),
                             q.value(6).toString(), q.value(7).toString(), q.value(8).toString(),
                             q.value(9).toString()});
            q.close();
            // All of the document's rows are deleted once they are copied.
            q.setSql(QStringLiteral("delete") + ofDocument);
            bindDocument(document);
            q.execute();
        }
        // The flags are reset only after every document has left the journal, so the "not exists"
        // tests see the journal without them.
        for (const auto& [dstred, journalNumber] : documents) {
            if (isCashNumber(journalNumber)) {
                // Reopened only when no journal books its number any more (the other books, an
                // opening internal document).
                q.setSql(QStringLiteral("update POKLADNA p set p.UZAVRENO = 'F' where ") + kCashDocument +
                         QStringLiteral(" and not ") + LedgerRoutines::cashPostedSql(QStringLiteral("p")));
                bindCashDocument(q, dstred, journalNumber);
                q.execute();
            }
            if (isBankNumber(journalNumber)) {
                // The bank flag goes back only when no journal row in any centre still carries the
                // number.
                q.setSql(QStringLiteral(
                    "update BANKA b set b.ZAUCTOVANO2 = 'F' where b.ID = :I and "
                    "b.ZAUCTOVANO2 = 'T' and not exists (select 1 from DENIK j where "
                    "j.CISLO_DOKLADU = :J)"));
                q.setParams({{QStringLiteral("I"), journalNumber.mid(2)},
                             {QStringLiteral("J"), journalNumber}});
                q.execute();
            }
            // Internal numbers have no DOKLADY record to reopen.
            if (isInternalNumber(journalNumber)) continue;
            const auto [kind, docNumber] = splitNumber(journalNumber);
            q.setSql(QStringLiteral(
                "update DOKLADY d set d.ZAUCTOVANO2 = 'F' where d.STRED = :S and d.DOKLAD_TYP = :T "
                "and d.CISLO_DOKLADU = :C and not exists (select 1 from DENIK j where j.DSTRED = "
                ":S and j.CISLO_DOKLADU = :J)"));
            q.setParams({{QStringLiteral("S"), dstred},
                         {QStringLiteral("T"), kind},
                         {QStringLiteral("C"), docNumber},
                         {QStringLiteral("J"), journalNumber}});
            q.execute();
        }
        return true;
    });
}

void JournalPosting::PridejRadek(db::Query& q, const QString& user, const ProposalRow& r,
                                 const QString& origin) {
    // Only null strings become null; an empty but non-null string is stored as empty text.
    const auto text = [](const QString& v) { return v.isNull() ? db::Value() : db::Value(v); };
    // The statement is set on first use only, so a query reused across rows keeps its prepared
    // insert.
    if (q.sql().isEmpty())
        q.setSql(QStringLiteral(
            "insert into POM_DENIK (ID_UZIVATEL, DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, "
            "UCET_DAL, SYMBOL, STRED, DSTRED, ZAKAZKA, PUVOD) values (:U, :D, :C, :P, :A, :MD, "
            ":DAL, :SY, :S, :DS, :Z, :O)"));
    q.setParams({{QStringLiteral("U"), user},
                 {QStringLiteral("D"), r.datum.isValid() ? db::Value(r.datum) : db::Value()},
                 {QStringLiteral("C"), text(r.cisloDokladu)},
                 {QStringLiteral("P"), text(r.popis)},
                 {QStringLiteral("A"), r.castka},
                 {QStringLiteral("MD"), text(r.ucetMd)},
                 {QStringLiteral("DAL"), text(r.ucetDal)},
                 {QStringLiteral("SY"), text(r.symbol)},
                 {QStringLiteral("S"), text(r.stred)},
                 {QStringLiteral("DS"), text(r.dstred)},
                 {QStringLiteral("Z"), text(r.zakazka)},
                 {QStringLiteral("O"), origin.isEmpty() ? db::Value() : db::Value(origin)}});
    q.execute();
}

void JournalPosting::Zmena_hlavicky_dokladu(db::Transaction& tx, const QString& dstred,
                                            const QString& oldNumber, const QString& newNumber,
                                            const QString& stred, const QDate& datum,
                                            const std::optional<QString>& newDstred) {
    // Unlike PridejRadek, an empty string here also becomes null.
    const auto text = [](const QString& v) { return v.isEmpty() ? db::Value() : db::Value(v); };
    // Without a new booking centre the rows keep the one they have.
    const QString toDstred = newDstred.value_or(dstred);
    db::Query q(db_, tx);
    q.setSql(QStringLiteral(
        "update POM_DENIK set CISLO_DOKLADU = :N, STRED = :S, DATUM = :D, DSTRED = :NDS where "
        "ID_UZIVATEL = :U and DSTRED is not distinct from :DS and CISLO_DOKLADU is not distinct "
        "from :O"));
    q.setParams({{QStringLiteral("N"), newNumber},
                 {QStringLiteral("S"), text(stred)},
                 {QStringLiteral("D"), datum.isValid() ? db::Value(datum) : db::Value()},
                 {QStringLiteral("NDS"), text(toDstred)},
                 {QStringLiteral("U"), user_},
                 {QStringLiteral("DS"), text(dstred)},
                 {QStringLiteral("O"), text(oldNumber)}});
    q.execute();
    // With the same number and centre the rows keep their imprint and remain a generated proposal.
    if (newNumber == oldNumber && toDstred == dstred) return;
    // Under another number or booking centre the rows are no proposal of the record they were
    // built from.
    q.setSql(QStringLiteral("update POM_DENIK set PUVOD = null where ID_UZIVATEL = :U and DSTRED "
                            "is not distinct from :DS and CISLO_DOKLADU is not distinct from :N"));
    q.setParams({{QStringLiteral("U"), user_},
                 {QStringLiteral("DS"), text(toDstred)},
                 {QStringLiteral("N"), text(newNumber)}});
    q.execute();
}

// Runs work in a new transaction and commits only when work returns true. A false result or a
// db::Error rolls back; the error is shown, and the function returns false.
bool JournalPosting::inUnit(const std::function<bool(db::Transaction&)>& work) {
    db::Transaction tx(db_);
    try {
        tx.start();
        if (!work(tx)) {
            tx.rollback();
            return false;
        }
        tx.commit();
        return true;
    } catch (const db::Error& e) {
        if (tx.isActive()) tx.rollback();
        dialogs_.error(e.message());
        return false;
    }
}

bool JournalPosting::deleteRow(int aic) {
    return inUnit([&](db::Transaction& tx) {
        db::Query q(db_, tx);
        // Only the user's own row with that AIC is deleted.
        q.setSql(QStringLiteral("delete from POM_DENIK where ID_UZIVATEL = :U and AIC = :A"));
        q.setParams({{QStringLiteral("U"), user_}, {QStringLiteral("A"), aic}});
        q.execute();
        return true;
    });
}

bool JournalPosting::deleteAll() {
    return inUnit([&](db::Transaction& tx) {
        db::Query q(db_, tx);
        // Every proposal row of this user is deleted, whether generated or typed by hand.
        q.setSql(QStringLiteral("delete from POM_DENIK where ID_UZIVATEL = :U"));
        q.setParam(QStringLiteral("U"), user_);
        q.execute();
        return true;
    });
}
