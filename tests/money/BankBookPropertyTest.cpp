/*
 * Drives the bank book through a seeded random sequence of real operations and checks after every
 * step that the paid amounts stored on the documents match a sum the test keeps on its own. SetUp
 * seeds eight unpaid documents and, for every kind but PRO, a receivable or payable row in DENIK.
 * runSteps then picks one of seven actions 70 times: import, identify, pair or edit, delete,
 * split, post or payment update. Each action goes through the same BankImport, BankBook,
 * BankPairing, BankPosting and DocumentPaymentState calls the program uses. The shared state is
 * the fixture's transaction tx and the posted_ map, which recordPosted fills when a line's journal
 * row first appears and which expectedPaid reads.
 */
#include <QRandomGenerator>
#include <QScopedValueRollback>

#include <gtest/gtest.h>

#include "books_single/SingleEntryFixture.h"
#include "core/startup/ProgramState.h"
#include "documents/payments/DocumentPaymentState.h"
#include "money/BankPosting.h"
#include "money/bank/BankBook.h"
#include "money/bank/BankImport.h"
#include "money/bank/BankPairing.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

namespace {

// Each imported item goes to one of these two at random, and both draw from the same small pool of
// line IDs, so the second account to hold an ID has to get a suffixed ID of its own.
const QString kAccounts[] = {QStringLiteral("1234567890/0100"), QStringLiteral("2234567890/0100")};
// The counter-account and its bank code are written into every document and every imported item,
// so a line and the document it pays always agree on the partner's account.
const QString kCounter = QStringLiteral("19283746");
const QString kCounterBank = QStringLiteral("0800");

// The documents the lines pay: kind, number, total; each with its VS (the number) and, for the
// double-entry posting by balance, its receivable or payable in DENIK.
struct Document {
    const char* kind;
    const char* number;
    // Whole units; it is the document's CELKEMKC and also the amount of its journal row in SetUp.
    int total;
};
// Sixteen lines cannot hold more documents than these eight; importSome and pairOrEdit draw from
// the same array, so a line can only ever name one of these symbols.
const Document kDocuments[] = {{"VFA", "00001", 1000}, {"VFA", "00002", 2500}, {"VFA", "00003", 300},
                               {"PFA", "00001", 800},  {"PFA", "00002", 450},  {"DVF", "00001", 200},
                               {"DPF", "00001", 150},  {"PRO", "00001", 600}};

// Random imports into two own accounts sharing line IDs, identification, pairings and
// re-pairings, edits, deletes, splits, postings and payment updates of the bank book. After
// every step each document's paid amount is what the test's own record of the payments says
// (a line counts until its journal row exists, then the amount it was posted with), and a
// full recompute changes nothing.
class BankBookPropertyTest : public SingleEntryFixture {
protected:
    // The journals and ZAMEK are emptied so the only journal rows are the ones written below, and
    // no lock from an earlier test can block a pairing.
    void SetUp() override {
        SingleEntryFixture::SetUp();
        for (const char* t : {"DENIK", "POM_DENIK", "ZAMEK"}) run(QStringLiteral("delete from ") + QLatin1String(t));
        for (const Document& d : kDocuments) {
            const QString kind = QString::fromLatin1(d.kind), number = QString::fromLatin1(d.number);
            // The entry type a line paying the document is moved into the single-entry journal with.
            const QString entryType = kind == u"PFA" || kind == u"DVF" ? QStringLiteral("NAKUP") : QStringLiteral("TRZBY");
            // Every document starts unpaid (UHRAZENO_KC 0, KOMPLETNE_UHRAZENO 'F'), and its VS is
            // its number, for example '00002'.
            addDocument(kind, number,
                        QStringLiteral(", CELKEMKC, UHRAZENO_KC, KOMPLETNE_UHRAZENO, VS, UCET, BANKA, NAZEV, UCTO_PREDKONTACE"),
                        QStringLiteral(", %1, 0, 'F', '%2', '%3', '%4', 'Partner', '%5'")
                            .arg(d.total)
                            .arg(number, kCounter, kCounterBank, entryType));
            // How the signs work out: VFA (not payable, not negative) puts 311 on the debit side;
            // PFA (payable, not negative) puts 321 on the credit side; DVF (negative) puts 311 on
            // the credit side; DPF (payable and negative) puts 321 on the debit side.
            const bool payable = kind == u"PFA" || kind == u"DPF";
            const bool negative = kind == u"DVF" || kind == u"DPF";
            // A proforma gets no journal row, so in double entry only its bank lines can pay it.
            if (kind == u"PRO") continue;
            const QString own = payable ? QStringLiteral("321.0000") : QStringLiteral("311.0000");
            const QString other = payable ? QStringLiteral("501.0000") : QStringLiteral("602.0000");
            const bool ownOnDebit = payable == negative;
            run(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, "
                               "DSTRED) values ('2026-03-05', '%1', %2, '%3', '%4', '%1', '001', '001')")
                    .arg(symbol(d), QString::number(d.total), ownOnDebit ? own : other, ownOnDebit ? other : own));
        }
        // Commits the seed data but keeps the same transaction open for the steps.
        tx->commitRetaining();
    }

    // Gives the form "VFA-00001", the same form BANKA.SYMBOL takes after a pairing and
    // DENIK.SYMBOL holds here, so the same string is the key everywhere.
    static QString symbol(const Document& d) {
        return QString::fromLatin1(d.kind) + u'-' + QString::fromLatin1(d.number);
    }

    // A snapshot of the BANKA columns the expectations need. The key is account plus ID, but
    // posted_ uses the ID alone.
    struct Line {
        QString account, id, symbol, stred;
        Decimal amount;
    };
    // The coalesce turns an unpaired line's null SYMBOL or STRED into an empty string, so the
    // symbol and centre checks in expectedPaid compare plain strings.
    QList<Line> lines() {
        QList<Line> out;
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral("select NAS_UCET, ID, coalesce(SYMBOL, ''), coalesce(STRED, ''), CASTKA from BANKA "
                                "order by NAS_UCET, ID"));
        q.execute();
        while (q.next())
            out.append({q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed(), q.value(3).trimmed(),
                        q.value(4).toDecimal()});
        return out;
    }
    // Journal rows carry "B-" plus the line ID and never the account, so finding a row depends on
    // IDs being unique across both own accounts. Double entry looks in DENIK and single entry in
    // JDENIK.
    bool inJournal(const QString& id, bool doubleEntry) {
        return !scalar(QStringLiteral("select first 1 1 from %1 where CISLO_DOKLADU = 'B-%2'")
                           .arg(doubleEntry ? QStringLiteral("DENIK") : QStringLiteral("JDENIK"), id))
                    .isNull();
    }
    // The journal rows written for a line are recorded with the line as it was posted.
    void recordPosted(bool doubleEntry) {
        // The contains check keeps the first snapshot: later edits, splits or deletes of a posted
        // line do not change what it is counted with.
        for (const Line& l : lines())
            if (!posted_.contains(l.id) && inJournal(l.id, doubleEntry)) posted_.insert(l.id, l);
    }
    // What the test's record says each document is paid.
    QHash<QString, Decimal> expectedPaid() {
        // The result is keyed by symbol. A symbol that no counted line names is absent, not zero,
        // and expectConsistent uses that to decide completeness.
        QHash<QString, Decimal> paid;
        const auto add = [&](const Line& l) {
            // Only lines in centre 001 pay anything, because all the documents live there. A line
            // whose STRED is empty or different adds nothing.
            if (l.stred != u"001") return;
            // PFA and DVF lines are imported with negative amounts (see importSome), so they are
            // negated: a line of -450 on PFA-00002 adds +450 to that document's paid amount.
            const bool turn = l.symbol.startsWith(u"PFA-") || l.symbol.startsWith(u"DVF-");
            paid[l.symbol] += turn ? -l.amount : l.amount;
        };
        for (const Line& l : std::as_const(posted_)) add(l);
        for (const Line& l : lines())
            if (!posted_.contains(l.id)) add(l);
        return paid;
    }
    void expectConsistent(const QString& step) {
        const QHash<QString, Decimal> paid = expectedPaid();
        for (const Document& d : kDocuments) {
            const Payment p = payment(QString::fromLatin1(d.kind), QString::fromLatin1(d.number));
            const Decimal want = paid.value(symbol(d));
            EXPECT_EQ(p.uhrazeno, want) << step.toStdString() << " " << symbol(d).toStdString();
            // A document counts as complete only if some line names it and isComplete accepts the
            // sum against the total. A document no line names stays 'F'.
            const bool complete = paid.contains(symbol(d)) && DocumentPaymentState::isComplete(want, Decimal(d.total));
            EXPECT_EQ(p.kompletne, complete ? u"T" : u"F") << step.toStdString() << " " << symbol(d).toStdString();
        }
        // A full recompute must report zero changed rows. Otherwise the incremental update of one
        // of the steps left the stored state different from what recomputing it gives.
        DocumentPaymentState state(firm(), *tx, DocumentPaymentState::firmBooks());
        for (const char* kind : {"VFA", "PFA", "DVF", "DPF", "PRO"})
            EXPECT_EQ(state.update(centre(), QString::fromLatin1(kind)).changed, 0)
                << step.toStdString() << " recompute of " << kind;
    }

    // Each call imports one to three items. IDs come from a pool of six per day shared by both
    // accounts, so repeats within a call and across calls are common and exercise both the
    // "already exists" path and the suffixed-ID path. The range is empty, so nothing is out of
    // range.
    void importSome(QRandomGenerator& random) {
        std::vector<Tobj_bank_vypisy::Polozka> items;
        for (int i = 0, n = 1 + random.bounded(3); i < n; ++i) {
            Tobj_bank_vypisy::Polozka p;
            p.nasucet_k = kAccounts[random.bounded(2)];
            p.id_internetbanking = QStringLiteral("20260310.1.%1").arg(1 + random.bounded(6));
            p.datum = QDate(2026, 3, 10);
            const Document& d = kDocuments[random.bounded(int(std::size(kDocuments)))];
            const bool out = QByteArray(d.kind) == "PFA" || QByteArray(d.kind) == "DVF";
            // Amounts run from 10 to 909 and are negated for the kinds the journal treats as
            // outgoing.
            p.castka = Decimal(out ? -(10 + random.bounded(900)) : 10 + random.bounded(900));
            // mid(3) keeps the last two digits, for example "00002" gives "02".
            p.vs = QString::fromLatin1(d.number).mid(3);
            p.protiucet_k = kCounter + u'/' + kCounterBank;
            items.push_back(p);
        }
        const BankImport::Result r = BankImport(firm(), centre()).ImportDoBANKA(items, {}, {});
        // Every import must commit; the report is printed if one does not.
        ASSERT_TRUE(r.committed) << r.report.join(u'\n').toStdString();
    }
    // Every line, paired or not, goes to the automatic identification, as the menu function would
    // pass the whole list.
    void identify() {
        std::vector<BankBook::Line> all;
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral("select NAS_UCET, ID, DATUM, CASTKA, VS, PROTIUCET, PROTIBANKA, STRED, ZPRACOVANI, "
                                "SYMBOL from BANKA order by NAS_UCET, ID"));
        q.execute();
        while (q.next())
            all.push_back({q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).toDate(), q.value(3).toDecimal(),
                           q.value(4).trimmed(), q.value(5).trimmed(), q.value(6).trimmed(), q.value(7).trimmed(),
                           q.value(8).trimmed(), q.value(9).trimmed()});
        // The query is closed before the identification writes through the same transaction.
        q.close();
        BankBook(firm(), *tx).Automatickaidentifikace(all);
    }
    // The returned dataset is in Edit state on the line's key. The caller keeps ownership and must
    // keep it alive until the save.
    std::unique_ptr<db::Dataset> editLine(const Line& l) {
        auto row = std::make_unique<db::Dataset>(firm(), *tx);
        row->setSelectSql(QStringLiteral("select * from BANKA where NAS_UCET = :U and ID = :ID"));
        row->setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("BANKA"),
                                                  {QStringLiteral("NAS_UCET"), QStringLiteral("ID")}));
        row->setParam(QStringLiteral("U"), l.account);
        row->setParam(QStringLiteral("ID"), l.id);
        row->open();
        row->edit();
        return row;
    }
    // The line window: a document picked (or none), maybe another amount, then OK.
    void pairOrEdit(const Line& l, QRandomGenerator& random) {
        const std::unique_ptr<db::Dataset> row = editLine(l);
        // The line's centre and symbol before any change. The save uses them to take back what the
        // old pairing paid when the line is re-paired or its amount changes.
        const std::pair<QString, QString> former{l.stred, l.symbol};
        BankPairing pairing({&firm(), tx.get(), nullptr, QStringLiteral("7"), centre(), &dialogs});
        BankPairing::WriteBack held;
        if (random.bounded(2)) {
            const Document& d = kDocuments[random.bounded(int(std::size(kDocuments)))];
            const auto doc = pairing.document(QString::fromLatin1(d.kind), QString::fromLatin1(d.number));
            ASSERT_TRUE(doc);
            // The confirmation callback answers no to whatever write-backs the pairing offers.
            ASSERT_TRUE(pairing.sparuj(*row, *doc, [](const QStringList&) { return false; }, held));
        }
        // bounded(-900, 900) gives -900 to 899, so an edit can make the amount zero or flip its
        // sign, whatever the paired document's kind.
        if (random.bounded(2)) row->setField(QStringLiteral("CASTKA"), Decimal(random.bounded(-900, 900)));
        // save returns an optional refusal message; any refusal here fails the run.
        ASSERT_FALSE(pairing.save(*row, former, held));
    }
    void post(bool doubleEntry) {
        if (doubleEntry) {
            BankPosting::Env env;
            env.firm = &firm();
            env.tx = tx.get();
            env.dialogs = &dialogs;
            env.user = QStringLiteral("7");
            env.stred = centre();
            // Fills POM_DENIK with proposals for the unposted lines, with 221.0001 as the bank's
            // account.
            BankPosting(env).proposeDoubleEntry(std::nullopt, QStringLiteral("221.0001"));
            // The posting window moves the proposals into the journal.
            run(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, "
                               "STRED, DSTRED) select DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, "
                               "STRED, DSTRED from POM_DENIK"));
            // POM_DENIK is emptied so the next post does not copy the same proposals into DENIK a
            // second time.
            run(QStringLiteral("delete from POM_DENIK"));
            recordPosted(true);
            // Sets ZAUCTOVANO2 from DENIK, as the program does after its posting window.
            BankBook(firm(), *tx).ObnovitPriznak(false);
            return;
        }
        QList<std::pair<QString, QString>> keys;
        for (const Line& l : lines())
            if (!l.symbol.isEmpty()) keys.append({l.account, l.id});
        BankPosting::Env env;
        env.firm = &firm();
        env.tx = tx.get();
        env.dialogs = &dialogs;
        env.stred = centre();
        BankPosting(env).PrenosDoJDENIK(keys, QStringLiteral("BANKA"));
        recordPosted(false);
    }

    void runSteps(bool doubleEntry, quint32 seed) {
        // jucto is the single-entry switch. It is set for the run and restored on return,
        // including on an early return.
        const QScopedValueRollback<bool> books(Akt_program.jucto, !doubleEntry);
        QRandomGenerator random(seed);
        for (int step = 0; step < 70; ++step) {
            const QList<Line> now = lines();
            // Import is forced while the book is empty, because every other action needs a line to
            // pick. bounded(7) gives 0 to 6, and 6 falls to the payment update.
            const int action = now.isEmpty() ? 0 : random.bounded(7);
            const Line pick = now.isEmpty() ? Line{} : now[random.bounded(int(now.size()))];
            QString name;
            switch (action) {
            case 0: name = u"import"_qs; importSome(random); break;
            case 1: name = u"identify"_qs; identify(); break;
            case 2: name = u"pair or edit "_qs + pick.id; pairOrEdit(pick, random); break;
            case 3:
                name = u"delete "_qs + pick.id;
                BankBook(firm(), *tx).deleteLines({{pick.account, pick.id}});
                break;
            case 4:
            {
                name = u"split "_qs + pick.id;
                const auto refused =
                    BankBook(firm(), *tx).Oddel(pick.account, pick.id, pick.amount / Decimal(2), QStringLiteral("9"));
                // A posted line split would pay through its journal rows and both parts.
                if (posted_.contains(pick.id)) EXPECT_TRUE(refused) << pick.id.toStdString();
                break;
            }
            case 5: name = u"post"_qs; post(doubleEntry); break;
            default:
                name = u"payment update"_qs;
                for (const char* kind : {"VFA", "PFA", "DVF", "DPF", "PRO"})
                    DocumentPaymentState(firm(), *tx, DocumentPaymentState::firmBooks())
                        .update(centre(), QString::fromLatin1(kind));
                break;
            }
            // After a fatal failure inside a helper the database state is unknown, so the run
            // stops. It also stops after the first failing step, so the output shows only the
            // first inconsistency.
            if (HasFatalFailure()) return;
            expectConsistent(QStringLiteral("step %1 %2").arg(step).arg(name));
            if (HasFailure()) return;
        }
        // Both accounts met on a line ID, and something was posted, split and re-paired.
        EXPECT_GT(scalar(QStringLiteral("select count(*) from BANKA where ID containing '#'")).toInt(), 0);
        EXPECT_FALSE(posted_.isEmpty());
    }

    QHash<QString, Line> posted_;  // by line ID: the line as its journal rows were written
};

// Fixed seeds make each run repeat the same sequence of steps, so a failure can be reproduced from
// its step number.
TEST_F(BankBookPropertyTest, DoubleEntryBooksCountEveryPaymentOnce) { runSteps(true, 20261213); }

TEST_F(BankBookPropertyTest, SingleEntryBooksCountEveryPaymentOnce) { runSteps(false, 46); }

}  // namespace
