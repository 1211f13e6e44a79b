/*
 * Exercises OsnovaListRules and ScopeChoice against the ledger fixture's firm database. It covers
 * renaming an account with ZmenaID, including its refusals and its all-or-nothing rollback, the
 * turnover view of one account, resetting opening balances, and the choice of rows a list action
 * covers. useEverywhere seeds one account into every column that can hold it. uses() counts that
 * account back column by column, in the order OsnovaListRules::accountColumns() lists them, so a
 * rename is checked in every place with one string comparison.
 */
#include "LedgerFixture.h"
#include "books_double/OsnovaListRules.h"
#include "books_double/ScopeChoice.h"

namespace {

class ChartFunctionsTest : public LedgerFixture {
protected:
    // Every place that holds the account 311.0001: two users' proposals, both journal sides,
    // a template row, an internal-document line and a document line's cost/revenue accounts.
    void useEverywhere() {
        // The journal rows below post between these two chart accounts.
        addAccount(QStringLiteral("311.0001"), QStringLiteral("Odběratelé"), QStringLiteral("A"));
        addAccount(QStringLiteral("602.0000"), QStringLiteral("Tržby"), QStringLiteral("V"));
        // The two journal rows put 311.0001 once on the debit side and once on the credit side.
        addRow({QDate(2026, 1, 5), QStringLiteral("VFA-1"), QStringLiteral("311.0001"),
                QStringLiteral("602.0000"), "100"});
        addRow({QDate(2026, 1, 9), QStringLiteral("B-1"), QStringLiteral("602.0000"),
                QStringLiteral("311.0001"), "100"});
        // One proposal per user, each naming 311.0001 on both sides; the template,
        // internal-document and document rows below likewise fill both of their account columns.
        for (const char* user : {"ANNA", "PETR"})
            exec(QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, UCET_MD, UCET_DAL, "
                                "CASTKA) values (:U, '311.0001', '311.0001', 1)"),
                 {{QStringLiteral("U"), QString::fromLatin1(user)}});
        exec(QStringLiteral("insert into DVZTAH (ID, PORADI, UCET_MD, UCET_DAL) values ('VFA', 1, "
                            "'311.0001', '311.0001')"));
        exec(QStringLiteral("insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                            "PORADI, UCET_MD, UCET_DAL) values ('001', 'INT', '1', 1, '311.0001', "
                            "'311.0001')"));
        exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, "
                            "UCET_NAKLADY, UCET_VYNOSY) values ('001', 'VFA', '1', 1, '311.0001', "
                            "'311.0001')"));
    }
    // Joins one count per account column with commas, so a whole before/after state compares as a
    // single string.
    static QString uses(const QString& id) {
        QStringList counts;
        // Each entry has the form TABLE.COLUMN: section 0 of the dot split is the table and
        // section 1 the column. For example, an entry such as DENIK.UCET_MD yields select count(*)
        // from DENIK where UCET_MD = '311.0001'.
        for (const QString& tc : OsnovaListRules::accountColumns())
            counts << text(QStringLiteral("select count(*) from %1 where %2 = '%3'")
                               .arg(tc.section(u'.', 0, 0), tc.section(u'.', 1, 1), id));
        return counts.join(u',');
    }
};

TEST_F(ChartFunctionsTest, IdChangeRewritesEveryColumnAtOnce) {
    useEverywhere();
    // Eleven counts, one per account column; each 2 is a column that two seeded rows fill.
    const QString all = QStringLiteral("1,1,1,2,2,1,1,1,1,1,1");
    ASSERT_EQ(uses(QStringLiteral("311.0001")), all);
    // The rules object is built on the fixture's firm, and every call below reads and writes that
    // database.
    OsnovaListRules rules(firm());
    QString message;
    // Typed as 3110002: normalised, then everything moves.
    EXPECT_TRUE(rules.ZmenaID(QStringLiteral("311.0001"), QStringLiteral("3110002"), message));
    EXPECT_EQ(message, "Změna úspěšně provedena...");
    // Every column's count moves to the new id unchanged, and none keeps the old one.
    EXPECT_EQ(uses(QStringLiteral("311.0002")), all);
    EXPECT_EQ(uses(QStringLiteral("311.0001")), QStringLiteral("0,0,0,0,0,0,0,0,0,0,0"));
    // The rename must also leave the fixture's ledger checks passing.
    expectLedgerSound();
}

// Document lines keep the account as typed; every form the posting reads as the old account
// moves with it, other accounts of the same group stay.
TEST_F(ChartFunctionsTest, IdChangeRewritesTheShortFormsOfTheAccount) {
    // Only 518.0000 is in the chart; the document lines below name it in nine typed forms.
    addAccount(QStringLiteral("518.0000"), QStringLiteral("Služby"), QStringLiteral("N"));
    // Each case is the text stored on a document line and what that line reads after renaming
    // 518.0000 to 518.0100. The first five forms read as 518.0000 and become the full new id.
    // 518.1, 5181, 5180001 and 51 are not read as it and keep their typed text.
    const struct {
        const char* typed;
        const char* after;
    } cases[] = {{"518", "518.0100"},     {"5180000", "518.0100"}, {"518.", "518.0100"},
                 {"518.0", "518.0100"},   {"518.0000", "518.0100"}, {"518.1", "518.1"},
                 {"5181", "5181"},        {"5180001", "5180001"},   {"51", "51"}};
    int poradi = 0;
    for (const auto& c : cases)
        exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, "
                            "UCET_NAKLADY) values ('001', 'PFA', '1', :P, :U)"),
             {{QStringLiteral("P"), ++poradi}, {QStringLiteral("U"), QString::fromLatin1(c.typed)}});
    QString message;
    // The rename must succeed; on failure its message is printed with the assertion.
    ASSERT_TRUE(OsnovaListRules(firm()).ZmenaID(QStringLiteral("518.0000"), QStringLiteral("518.0100"), message))
        << message.toStdString();
    poradi = 0;
    for (const auto& c : cases)
        EXPECT_EQ(text(QStringLiteral("select UCET_NAKLADY from POHYB where PORADI = %1").arg(++poradi)),
                  QString::fromLatin1(c.after))
            << c.typed;
}

TEST_F(ChartFunctionsTest, IdChangeRefusalsAndAFailureChangeNothing) {
    useEverywhere();
    // 311.0003 exists so that renaming onto it meets the duplicate refusal.
    addAccount(QStringLiteral("311.0003"), QStringLiteral("Jiní"), QStringLiteral("A"));
    OsnovaListRules rules(firm());
    struct Case {
        const char* oldId;
        const char* newId;
        const char* message;
    };
    // The five refusals: an empty new id, a length other than 8 (31100), a text failing the
    // 000.0000 mask (31A.0002), an old id not in the chart, and a new id already in the chart.
    const Case cases[] = {
        {"311.0001", "", "Nové ID není zadáno..."},
        {"311.0001", "31100", "Délka nového ID je rozdílné od 8..."},
        {"311.0001", "31A.0002", "Chybný formát čísla účtu !!! 000.0000"},
        {"311.0009", "311.0002", "Staré ID v databázi neexistuje..."},
        {"311.0001", "311.0003",
         "Nové ID již v databázi existovalo - změna nemohla být provedena !"},
    };
    // Counts taken once and compared after every refusal, so a refusal must touch no column at
    // all.
    const QString before = uses(QStringLiteral("311.0001"));
    for (const Case& c : cases) {
        QString message;
        EXPECT_FALSE(rules.ZmenaID(QString::fromLatin1(c.oldId), QString::fromLatin1(c.newId), message));
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.newId;
        EXPECT_EQ(uses(QStringLiteral("311.0001")), before);
    }
    // A statement that fails late (the last table) leaves every earlier one undone too.
    TestDatabases::exec(firm(), {QStringLiteral("create exception E_TEST_ID 'zápis selhal'"),
                                 QStringLiteral("create trigger T_TEST_ID for POHYB before update as "
                                                "begin if (new.UCET_VYNOSY = '311.0002') then "
                                                "exception E_TEST_ID; end")});
    QString message;
    // The trigger raises when POHYB's UCET_VYNOSY would become 311.0002, which stops the rename
    // after the other columns have been written in its transaction.
    const bool ok = rules.ZmenaID(QStringLiteral("311.0001"), QStringLiteral("311.0002"), message);
    // Trigger and exception are dropped right after the call, so the counts below are read, and
    // later writes run, without them.
    TestDatabases::exec(firm(), {QStringLiteral("drop trigger T_TEST_ID"),
                                 QStringLiteral("drop exception E_TEST_ID")});
    EXPECT_FALSE(ok);
    // The database's own exception text reaches the message.
    EXPECT_TRUE(message.contains(QStringLiteral("zápis selhal"))) << message.toStdString();
    EXPECT_EQ(uses(QStringLiteral("311.0001")), before);
    // No column holds the new id, so nothing of the partial rewrite survived.
    EXPECT_EQ(uses(QStringLiteral("311.0002")), QStringLiteral("0,0,0,0,0,0,0,0,0,0,0"));
}

TEST_F(ChartFunctionsTest, ResetKeepsTheLastOpeningWithJournalAndTurnoverSign) {
    // 221.0000 opens at 1 000 debit and 411.0000 at 1 000 credit; the journal row adds 250.50 to
    // 221's debit and 411's credit.
    addAccount(QStringLiteral("221.0000"), QStringLiteral("Banka"), QStringLiteral("A"), "1000", "0");
    addAccount(QStringLiteral("411.0000"), QStringLiteral("Kapitál"), QStringLiteral("P"), "0", "1000");
    addRow({QDate(2026, 2, 1), QStringLiteral("INT-1"), QStringLiteral("221.0000"),
            QStringLiteral("411.0000"), "250.5"});
    OsnovaListRules rules(firm());
    // The third argument picks the synthetic view. False captions the full analytic id, as here;
    // true captions the three-digit group, as for 221 below.
    const OsnovaListRules::TurnoverView p = rules.turnover(QStringLiteral("411.0000"), QStringLiteral("P"), false, 2026);
    EXPECT_EQ(p.caption, "Obrat účtu ANALYTICKÝ 411.0000");
    // The seven fields in the order joined. The liability's balance is its 1 000 credit opening
    // plus the 250.50 credit turnover, giving 1 250,50 with a space for thousands and a comma for
    // decimals.
    EXPECT_EQ(QStringList({p.psMd, p.psDal, p.pMd, p.pDal, p.oMd, p.oDal, p.zust}).join(u' '),
              "0,00 1 000,00 0,00 0,00 0,00 250,50 1 250,50");  // a liability shows credit positive
    const OsnovaListRules::TurnoverView a = rules.turnover(QStringLiteral("221.0000"), QStringLiteral("A"), true, 2026);
    EXPECT_EQ(a.caption, "Obrat účtu SYNTETICKÝ 221");
    // The asset at synthetic level: 1 000 debit opening plus 250.50 debit turnover gives 1 250,50.
    EXPECT_EQ(a.zust, "1 250,50");
    // Read as an asset the same account's balance is negative, in the same Czech form.
    EXPECT_EQ(rules.turnover(QStringLiteral("411.0000"), QStringLiteral("A"), false, 2026).zust,
              "-1 250,50");
    // Every account gets the same marker values, so the resets below show which columns they clear
    // and which they keep.
    exec(QStringLiteral("update OSNOVA set POC1_MD = 5, POC1_DAL = 6, OBRAT_MD = 7, KONC_ZUSTATEK = 8"));
    // Only 221.0000 is reset: POC_MD, POC_DAL, OBRAT_MD and KONC_ZUSTATEK go to 0, while POC1_MD
    // and POC1_DAL keep 5 and 6. 411.0000 keeps everything.
    rules.resetOpeningBalances({QStringLiteral("221.0000")});
    EXPECT_EQ(text(QStringLiteral("select ID, POC_MD, POC_DAL, POC1_MD, POC1_DAL, OBRAT_MD, "
                                  "KONC_ZUSTATEK from OSNOVA order by ID")),
              "221.0000|0|0|5|6|0|0;411.0000|0|1000|5|6|7|8");
    // An empty list resets every account: POC_DAL sums to 0 with 411's 1 000 gone, POC1_MD still
    // sums 5 + 5 = 10, and OBRAT_MD sums to 0.
    rules.resetOpeningBalances({});
    EXPECT_EQ(text(QStringLiteral("select sum(POC_DAL), sum(POC1_MD), sum(OBRAT_MD) from OSNOVA")), "0|10|0");
}

// initial(name, marked) picks the starting button; VYBER with no marked row, like any unknown
// name, falls back to Jeden. rowsOf(name, rowCount, current, marked): ALL gives rows 0 to 3 of 4,
// FROM gives rows from the current row 2 on, VYBER gives the marked rows in their given order,
// JEDEN gives only the current row 2 even with row 3 marked, and STORNO gives none.
TEST(ScopeChoiceTest, InitialButtonAndRows) {
    using S = ScopeChoice::Scope;
    EXPECT_EQ(ScopeChoice::initial(QStringLiteral("ALL"), 0), S::All);
    EXPECT_EQ(ScopeChoice::initial(QStringLiteral("FROM"), 3), S::From);
    EXPECT_EQ(ScopeChoice::initial(QStringLiteral("VYBER"), 2), S::Vyber);
    EXPECT_EQ(ScopeChoice::initial(QStringLiteral("VYBER"), 0), S::Jeden);
    EXPECT_EQ(ScopeChoice::initial(QStringLiteral("xyz"), 5), S::Jeden);
    // A negative marked count is shown as 0.
    EXPECT_EQ(ScopeChoice::markedText(-1), "0");
    EXPECT_EQ(ScopeChoice::rowsOf(QStringLiteral("ALL"), 4, 2, {}), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(ScopeChoice::rowsOf(QStringLiteral("FROM"), 4, 2, {}), (QList<int>{2, 3}));
    EXPECT_EQ(ScopeChoice::rowsOf(QStringLiteral("VYBER"), 4, 2, {3, 0}), (QList<int>{3, 0}));
    EXPECT_EQ(ScopeChoice::rowsOf(QStringLiteral("JEDEN"), 4, 2, {3}), (QList<int>{2}));
    EXPECT_TRUE(ScopeChoice::rowsOf(QStringLiteral("STORNO"), 4, 2, {3}).isEmpty());
}

}  // namespace
