/*
 * Tests numbering, posting and editing of internal documents against a fixture database. Helpers
 * insert headers directly with SQL and write lines through `InternalDocuments::writeChanges` in
 * their own committed transaction, so later connections see them. Posting is checked case by case:
 * the outcome, the message, the resulting DENIK rows and `isPosted` must agree, and a failure must
 * leave DENIK empty. `InternalDocumentEdit` is driven through a header row opened in an outer
 * transaction. `TwoDesksTest` adds a second connection so two `Desk`s edit document 000001 at
 * once, with or without locks. The kill tests start a child process that is skipped unless its
 * environment variable names the database.
 */
#include <csignal>
#include <functional>
#include <unistd.h>

#include "LedgerFixture.h"
#include "books_double/InternalDocumentEdit.h"
#include "books_double/InternalDocuments.h"
#include "core/catalogue/EditLock.h"
#include "core/catalogue/TZamek.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "shell/masterdata/RecordRow.h"

namespace {

// Semicolon-separated key columns passed to `RecordRow::append` and `open` for INTERNI_DOKLADY
// headers; they match the three parts of `InternalDocumentKey`.
const QString kKeyFields = QStringLiteral("STRED;DOKLAD_TYP;CISLO_DOKLADU");

class InternalDocumentsTest : public LedgerFixture {
protected:
    // Deletes every header after the ledger fixture is set up, so numbering restarts at 000001 in
    // each test; the four accounts are those the test lines book on.
    void SetUp() override {
        LedgerFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from INTERNI_DOKLADY")});
        for (const char* a : {"211.0000", "221.0000", "311.0000", "602.0000"})
            addAccount(QString::fromLatin1(a), QStringLiteral("účet"));
    }
    // Inserts a header straight into the table with ZAKAZKA 'Z1', which reappears in journal rows;
    // a null `datum` stores a null DATUM, the only way the "no date" case reaches `NoDate`.
    static void addHeader(const QString& number, const char* datum = "2026-03-31",
                          const QString& stred = QStringLiteral("000"),
                          const QString& kind = QStringLiteral("INT")) {
        exec(QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, DATUM, "
                            "ZAKAZKA) values (:S, :K, :C, :D, 'Z1')"),
             {{QStringLiteral("S"), stred},
              {QStringLiteral("K"), kind},
              {QStringLiteral("C"), number},
              {QStringLiteral("D"), datum ? db::Value(QDate::fromString(QString::fromLatin1(datum),
                                                                         Qt::ISODate))
                                          : db::Value()}});
    }
    // Builds a line whose POPIS is derived from `poradi`; `amount` goes through `dec`, and an
    // empty `stred2` is passed on as is.
    static InternalLine line(int poradi, const QString& md, const QString& dal, const char* amount,
                             const QString& stred2 = {}) {
        InternalLine l;
        l.poradi = poradi;
        l.md = md;
        l.dal = dal;
        l.castka = dec(amount);
        l.stred2 = stred2;
        l.popis = QStringLiteral("řádek %1").arg(poradi);
        return l;
    }
    // The empty second argument of `writeChanges` is what this helper passes when it adds `lines`
    // to a header inserted by `addHeader`.
    static void addLines(const QString& number, const QList<InternalLine>& lines) {
        db::Transaction tx(firm());
        InternalDocuments(firm()).writeChanges(
            tx, {QStringLiteral("000"), QStringLiteral("INT"), number}, {}, lines);
        tx.commit();
    }
    // Commits the transaction `nextNumber` ran in and returns the proposal; nothing is stored, so
    // two calls in a row give the same number.
    static QString nextNumber(const QString& stred = QStringLiteral("000"),
                              const QString& kind = QStringLiteral("INT")) {
        db::Transaction tx(firm());
        const QString n = InternalDocuments(firm()).nextNumber(tx, stred, kind);
        tx.commit();
        return n;
    }
    static InternalDocumentKey key(const QString& number) {
        return {QStringLiteral("000"), QStringLiteral("INT"), number};
    }
    // `text` joins columns with '|' and rows with ';', as the expected strings show; AIC order
    // keeps the rows in the order they were written.
    static QString journal() {
        return text(QStringLiteral("select CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, STRED, DSTRED, "
                                   "ZAKAZKA, DATUM from DENIK order by AIC"));
    }
};

// Traced: an empty table gives 000001; 000009 gives 000010; adding "12" makes the highest value
// 12, so 000013 follows, zero-padded to six digits.
TEST_F(InternalDocumentsTest, NumbersFollowTheHighestWholeNumberOfTheCentreAndKind) {
    EXPECT_EQ(nextNumber(), "000001");
    addHeader(QStringLiteral("000009"));
    EXPECT_EQ(nextNumber(), "000010");
    // A number typed short counts by its value, not by its text ("12" > "000010").
    addHeader(QStringLiteral("12"));
    EXPECT_EQ(nextNumber(), "000013");
    addHeader(QStringLiteral("000013"));
    EXPECT_EQ(nextNumber(), "000014");
    // Other centres and kinds have series of their own.
    EXPECT_EQ(nextNumber(QStringLiteral("002")), "000001");
    EXPECT_EQ(nextNumber(QStringLiteral("000"), QStringLiteral("IND")), "000001");
}

TEST_F(InternalDocumentsTest, PostingChecksTheDocumentAndWritesAllOrNothing) {
    struct Case {
        const char* name;
        QList<InternalLine> lines;
        const char* datum;
        InternalDocuments::Outcome outcome;
        QString message;
        QString journal;  // DENIK afterwards
    };
    using O = InternalDocuments::Outcome;
    const QString none;
    // Each case names the outcome, the exact message and DENIK afterwards; `none` (an empty
    // string) means no journal row at all.
    const Case cases[] = {
        {"unbalanced: MD 500, DAL 600",
         {line(1, "211.0000", "221.0000", "500"), line(2, "000.0000", "311.0000", "100")},
         "2026-03-31", O::Unbalanced, QStringLiteral("NELZE ZAÚČTOVAT ! nesouhlasí MD a DAL"), none},
        {"no date", {line(1, "211.0000", "221.0000", "500")}, nullptr, O::NoDate,
         QStringLiteral("NELZE ZAÚČTOVAT ! datum musí být uvedeno !"), none},
        {"no line with an amount", {line(1, "211.0000", "221.0000", "0")}, "2026-03-31",
         O::NoAmount, QStringLiteral("NELZE ZAÚČTOVAT ! doklad nemá žádnou položku s částkou"),
         none},
        {"no lines at all", {}, "2026-03-31", O::NoAmount,
         QStringLiteral("NELZE ZAÚČTOVAT ! doklad nemá žádnou položku s částkou"), none},
        {"account outside the mask",
         {line(1, "31A", "221.0000", "10"), line(2, "221.0000", "31A", "10")}, "2026-03-31",
         O::BadAccount,
         QStringLiteral("NELZE ZAÚČTOVAT ! chybný formát čísla účtu \"31A.0000\" v položce 1"), none},
        {"posted: other centre, zero line skipped, empty account is the placeholder",
         {line(1, "211.0000", "221.0000", "500", QStringLiteral("002")),
          line(2, "311.0000", "602.0000", "0"), line(3, "311", "", "100"),
          line(4, "", "602.0000", "100")},
         "2026-03-31", O::Posted, QStringLiteral("Doklad je zaúčtován."),
         QStringLiteral("INT-000001|211.0000|221.0000|500|002|000|Z1|31.3.2026;"
                        "INT-000001|311.0000|000.0000|100|000|000|Z1|31.3.2026;"
                        "INT-000001|000.0000|602.0000|100|000|000|Z1|31.3.2026")},
    };
    // All three tables are cleared per case so a case that failed to roll back cannot leak rows or
    // a posted mark into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::exec(firm(), {QStringLiteral("delete from INTERNI_DOKLADY"),
                                     QStringLiteral("delete from INTERNI_DOKLADY_DETAIL"),
                                     QStringLiteral("delete from DENIK")});
        addHeader(QStringLiteral("000001"), c.datum);
        addLines(QStringLiteral("000001"), c.lines);
        // Each call uses a fresh `InternalDocuments` on the same connection, so the result rests
        // only on what the database holds.
        const InternalDocuments::PostResult r = InternalDocuments(firm()).post(key("000001"));
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(journal(), c.journal);
        // `isPosted` must be true exactly when the outcome is `Posted`; any refusal leaves the
        // document unposted.
        EXPECT_EQ(InternalDocuments(firm()).isPosted(key("000001")), c.outcome == O::Posted);
    }
    expectLedgerSound();
}

// The header sums 600|600 are the 500 and 100 of the two stored lines.
TEST_F(InternalDocumentsTest, APostedDocumentIsNotPostedAgainAndAFailurePostsNothing) {
    addHeader(QStringLiteral("000001"));
    addLines(QStringLiteral("000001"), {line(1, "211.0000", "221.0000", "500"),
                                        line(2, "311.0000", "602.0000", "100")});
    InternalDocuments failing(firm());
    // The hook receives how many journal rows were written so far; throwing at 1 interrupts `post`
    // after the first row, and DENIK must still be empty afterwards.
    failing.onRowWritten = [](int written) {
        if (written == 1) throw db::Error(QStringLiteral("přerušeno"));
    };
    EXPECT_THROW(failing.post(key("000001")), db::Error);
    EXPECT_EQ(journal(), "");
    EXPECT_FALSE(InternalDocuments(firm()).isPosted(key("000001")));

    EXPECT_EQ(InternalDocuments(firm()).post(key("000001")).outcome,
              InternalDocuments::Outcome::Posted);
    // A second post of the same key is refused with `AlreadyPosted`, so DENIK keeps exactly the
    // two rows of the first post.
    const InternalDocuments::PostResult again = InternalDocuments(firm()).post(key("000001"));
    EXPECT_EQ(again.outcome, InternalDocuments::Outcome::AlreadyPosted);
    EXPECT_EQ(text(QStringLiteral("select count(*) from DENIK")), "2");
    // The sums of the header are those of the stored lines.
    EXPECT_EQ(text(QStringLiteral("select SUMA_MD, SUMA_DAL from INTERNI_DOKLADY")), "600|600");
    expectLedgerSound();
}

TEST_F(InternalDocumentsTest, AnEditWritesHeaderAndLinesTogetherOrNotAtAll) {
    const QDateTime now(QDate(2026, 3, 31), QTime(10, 0));
    {
        // A new document closed without saving leaves nothing.
        db::Transaction tx(firm());
        // The header row is appended inside `tx`; `prepareNew` proposes the number, which is
        // 000001 here because the table is empty.
        auto header = RecordRow::append(firm(), tx, QStringLiteral("INTERNI_DOKLADY"), kKeyFields);
        InternalDocumentEdit edit(firm());
        edit.prepareNew(*header, QStringLiteral("INT"), QStringLiteral("000"), QStringLiteral("ANNA"),
                        2026, now);
        EXPECT_EQ(header->field(QStringLiteral("CISLO_DOKLADU")).trimmed(), "000001");
        edit.lines << line(1, "211.0000", "221.0000", "500");
        // Cancelling the header drops the proposal, and the lines added to `edit.lines` are never
        // written, as the detail count of 0 confirms.
        header->cancel();
    }
    EXPECT_EQ(text(QStringLiteral("select count(*) from INTERNI_DOKLADY_DETAIL")), "0");

    // The proposal was taken by another workstation meanwhile: the next free number is used.
    db::Transaction tx(firm());
    auto header = RecordRow::append(firm(), tx, QStringLiteral("INTERNI_DOKLADY"), kKeyFields);
    InternalDocumentEdit edit(firm());
    edit.prepareNew(*header, QStringLiteral("INT"), QStringLiteral("000"), QStringLiteral("ANNA"),
                    2026, now);
    // 000001 is inserted on the same connection after the proposal, so `save` must move on to the
    // next free number, 000002, in both the key and the header field.
    addHeader(QStringLiteral("000001"));
    edit.lines << line(1, "211.0000", "221.0000", "500") << line(2, "311.0000", "602.0000", "100");
    header->setField(QStringLiteral("DATUM"), QDate(2026, 3, 31));
    edit.save(*header);
    EXPECT_EQ(edit.key().number, "000002");
    EXPECT_EQ(header->field(QStringLiteral("CISLO_DOKLADU")).trimmed(), "000002");
    // VYSTAVIL and ROK come from `prepareNew`'s arguments; the sums are 500 + 100 = 600 on each
    // side.
    EXPECT_EQ(text(QStringLiteral("select CISLO_DOKLADU, VYSTAVIL, ROK, DANOVY_DOKLAD, SUMA_MD, "
                                  "SUMA_DAL from INTERNI_DOKLADY where CISLO_DOKLADU = '000002'")),
              "000002|ANNA|2026|F|600|600");
    EXPECT_EQ(text(QStringLiteral("select PORADI, UCET_MD, CASTKA from INTERNI_DOKLADY_DETAIL "
                                  "where CISLO_DOKLADU = '000002' order by PORADI")),
              "1|211.0000|500;2|311.0000|100");

    // A number typed by the user that is taken is refused; nothing of the save is written.
    auto typed = RecordRow::append(firm(), tx, QStringLiteral("INTERNI_DOKLADY"), kKeyFields);
    InternalDocumentEdit other(firm());
    other.prepareNew(*typed, QStringLiteral("INT"), QStringLiteral("000"), QStringLiteral("ANNA"),
                     2026, now);
    // Typing the number just saved makes `save` throw; the detail count staying at 2 shows that
    // none of this save's lines were kept.
    typed->setField(QStringLiteral("CISLO_DOKLADU"), QStringLiteral("000002"));
    other.lines << line(1, "211.0000", "221.0000", "7");
    EXPECT_THROW(other.save(*typed), db::Error);
    EXPECT_EQ(text(QStringLiteral("select count(*) from INTERNI_DOKLADY_DETAIL")), "2");
    typed->cancel();

    // Posted, the document is no longer changed by a window still open on it.
    EXPECT_EQ(edit.saveAndPost(*header).outcome, InternalDocuments::Outcome::Posted);
    EXPECT_TRUE(edit.posted());
    edit.lines.clear();
    EXPECT_THROW(edit.save(*header), db::Error);
    EXPECT_EQ(text(QStringLiteral("select count(*) from INTERNI_DOKLADY_DETAIL")), "2");
    header->cancel();
    // The outer transaction is committed only after the header rows were cancelled, so only the
    // saved document and its lines remain.
    tx.commit();
    expectLedgerSound();
}

// One workstation's edit of document 000001 through its own attachment, as the list opens it.
struct Desk {
    // Members are built in declaration order: `tx` first, then the header opened inside it, then
    // the edit holding `locks`, which may be null.
    Desk(db::Database& db, TZamek* locks, const char* user)
        : tx(db),
          header(RecordRow::open(db, tx, QStringLiteral("INTERNI_DOKLADY"), kKeyFields,
                                 {QStringLiteral("000"), QStringLiteral("INT"),
                                  QStringLiteral("000001")})),
          edit(db, locks, QString::fromLatin1(user)) {}
    // The header is put into edit mode before `edit.open`, which returns false when the document
    // is refused and then records the reason in `refusal()`.
    bool open() {
        header->edit();
        return edit.open(*header);
    }
    // The reason the save was refused; empty when saved.
    QString save() {
        // Turns a thrown `db::Error` into its message, so cases compare the refusal text directly.
        try {
            edit.save(*header);
            return {};
        } catch (const db::Error& e) {
            return e.message();
        }
    }
    db::Transaction tx;
    std::unique_ptr<db::Dataset> header;
    InternalDocumentEdit edit;
};

// `second` is a separate connection to the same firm, giving the second `Desk` transactions of its
// own.
class TwoDesksTest : public InternalDocumentsTest {
protected:
    void SetUp() override {
        reset();
        second.connect(dbs().firmParams());
    }
    // Called once per case as well as from `SetUp`, so every case starts from document 000001 with
    // lines of 500 and 100 and an empty ZAMEK.
    void reset() {
        InternalDocumentsTest::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK"),
                                     QStringLiteral("delete from INTERNI_DOKLADY_DETAIL")});
        addHeader(QStringLiteral("000001"));
        addLines(QStringLiteral("000001"), {line(1, "211.0000", "221.0000", "500"),
                                            line(2, "311.0000", "602.0000", "100")});
    }
    // Renders as POPIS|SUMA_MD, then '/', then the lines; for example "|500/1|400;2|100" means an
    // empty POPIS, a sum of 400 + 100 and two lines.
    static QString stored() {
        return text(QStringLiteral("select POPIS, SUMA_MD from INTERNI_DOKLADY")) + u'/' +
               text(QStringLiteral("select PORADI, CASTKA from INTERNI_DOKLADY_DETAIL order by "
                                   "PORADI"));
    }
    db::Database second;
};

TEST_F(TwoDesksTest, AnOpenDocumentIsRefusedToAnotherUserWithTheHolderNamed) {
    TZamek locks, otherLocks;
    locks.SetDatabase(firm());
    otherLocks.SetDatabase(second);
    {
        Desk anna(firm(), &locks, "ANNA");
        ASSERT_TRUE(anna.open());
        // The lock key is the one `TZamek::documentId` builds from centre, kind and number.
        EXPECT_EQ(anna.edit.lockKey(), TZamek::documentId(QStringLiteral("000"),
                                                          QStringLiteral("INT"),
                                                          QStringLiteral("000001")));
        Desk beda(second, &otherLocks, "BEDA");
        EXPECT_FALSE(beda.open());
        EXPECT_TRUE(beda.edit.refusal().startsWith(
            EditLock::lockedText(QStringLiteral("Uživatel ANNA platnost do : "))))
            << beda.edit.refusal().toStdString();
        // Anna still holds the lock, so her save of 400 succeeds while BEDA was refused.
        anna.edit.lines[0].castka = dec("400");
        EXPECT_EQ(anna.save(), "");
    }
    // Closed, the document is free again.
    Desk beda(second, &otherLocks, "BEDA");
    EXPECT_TRUE(beda.open());
    // Once Anna's desk has gone out of scope, BEDA opens the document and sees her saved change.
    EXPECT_EQ(stored(), "|500/1|400;2|100");
}

TEST_F(TwoDesksTest, ASaveWritesWhatChangedAndRefusesWhatAnotherUserChangedMeanwhile) {
    struct Case {
        const char* name;
        std::function<void(Desk&)> beda;  // saved first
        std::function<void(Desk&)> anna;  // saved second
        QString refusal;                   // of Anna's save
        const char* stored;
        bool bedaSaves = true;
    };
    // Each factory returns an action applied to a `Desk` before it saves.
    const auto setPopis = [](const char* popis) {
        return [popis](Desk& d) { d.header->setField(QStringLiteral("POPIS"), QString::fromUtf8(popis)); };
    };
    const auto setAmount = [](int at, const char* amount) {
        return [at, amount](Desk& d) { d.edit.lines[at].castka = dec(amount); };
    };
    const auto addLine = [](const char* amount) {
        return [amount](Desk& d) {
            InternalLine l = d.edit.newLine();
            l.md = QStringLiteral("311.0000");
            l.castka = dec(amount);
            d.edit.lines << l;
        };
    };
    const QString changed = EditLock::changedMeanwhileText();
    // Worked example: BEDA adds a line of 7, so SUMA_MD is 500 + 100 + 7 = 607; Anna then changes
    // only POPIS, and both changes are kept.
    const Case cases[] = {
        {"a line added, the description changed", addLine("7"), setPopis("oprava"), {},
         "oprava|607/1|500;2|100;3|7"},
        {"a line removed, another one changed",
         [](Desk& d) { d.edit.lines.removeFirst(); }, setAmount(1, "90"), {}, "|90/2|90"},
        {"one line changed by both", setAmount(0, "1"), setAmount(0, "2"), changed,
         "|101/1|1;2|100"},
        {"a line removed, changed by the other", [](Desk& d) { d.edit.lines.removeFirst(); },
         setAmount(0, "2"), changed, "|100/2|100"},
        {"both add a line", addLine("7"), addLine("8"), changed, "|607/1|500;2|100;3|7"},
        {"the description changed by both", setPopis("B"), setPopis("A"), changed,
         "B|600/1|500;2|100"},
        {"the document deleted",
         [this](Desk&) {
             // The deletion runs on `second` outside BEDA's desk, which is why `bedaSaves` is
             // false in this case.
             TestDatabases::exec(second, {QStringLiteral("delete from INTERNI_DOKLADY_DETAIL"),
                                          QStringLiteral("delete from INTERNI_DOKLADY")});
         },
         addLine("8"), EditLock::removedMeanwhileText(), "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Without the lock (lost while the program was busy) the save alone keeps both.
        Desk anna(firm(), nullptr, "ANNA");
        Desk beda(second, nullptr, "BEDA");
        ASSERT_TRUE(anna.open());
        ASSERT_TRUE(beda.open());
        c.beda(beda);
        // BEDA always saves first; ANNA's save then either merges with BEDA's change or is refused
        // with the case's text, and the stored result must match in both cases.
        if (c.bedaSaves) EXPECT_EQ(beda.save(), "");
        c.anna(anna);
        EXPECT_EQ(anna.save(), c.refusal);
        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
    }
}

// The child: posts document 000001 and is killed after its first journal row. Runs only when
// the parent test starts it.
TEST(InternalPostingKillChild, PostAndDie) {
    // The variable is set only by the parent test, so a normal run skips this child.
    const QString path = qEnvironmentVariable("VORKA_INTERNAL_POST_KILL_DB");
    if (path.isEmpty()) GTEST_SKIP();
    db::Database conn;
    connectChild(conn, path);
    InternalDocuments docs(conn);
    // SIGKILL ends the process at the first written row, so no rollback or commit code of the
    // child runs.
    docs.onRowWritten = [](int) { ::kill(::getpid(), SIGKILL); };
    docs.post({QStringLiteral("000"), QStringLiteral("INT"), QStringLiteral("000001")});
}

// After the child dies mid-post, DENIK is empty and a normal post still succeeds with both rows,
// so the killed run left no partial posting and no posted mark.
TEST_F(InternalDocumentsTest, AKilledPostingLeavesTheDocumentUnposted) {
    addHeader(QStringLiteral("000001"));
    addLines(QStringLiteral("000001"), {line(1, "211.0000", "221.0000", "500"),
                                        line(2, "311.0000", "602.0000", "100")});
    ASSERT_NO_FATAL_FAILURE(runKilledChild(QStringLiteral("VORKA_INTERNAL_POST_KILL_DB"),
                                           QStringLiteral("InternalPostingKillChild.PostAndDie")));
    EXPECT_EQ(journal(), "");
    EXPECT_EQ(InternalDocuments(firm()).post(key("000001")).outcome, InternalDocuments::Outcome::Posted);
    EXPECT_EQ(text(QStringLiteral("select count(*) from DENIK")), "2");
}

}  // namespace

