/*
 * Tests the bank book window's posting menu items by running them as a user would, with every
 * question and protocol dialog replaced by a lambda. SetUp empties the bank, journal and document
 * tables and points the program's dump directory at a temporary one. It also registers the money
 * windows and hands the rate table a transaction that stays open for the whole test. TearDown
 * undoes these steps in reverse order. Each test seeds rows, sets the window's ask/show hooks,
 * triggers an action and then checks the resulting rows through rows(), which reads inside the
 * fixture transaction.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>

#include "books_double/ui/TFUctovaniDenik.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "documents/payments/DocumentPaymentState.h"
#include "money/ui/MoneyWindows.h"
#include "money/ui/Tdp_banka2.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/ModuleWindowsTest.h"

namespace {

// The bank book's posting items, reached from the menu as a user reaches them.
class BankPostingWindowTest : public ModuleWindowsTest {
protected:
    void SetUp() override {
        ModuleWindowsTest::SetUp();
        // Every table a run reads or writes starts empty, so the counts the tests compare come
        // only from their own inserts.
        TestDatabases::exec(firm(), {QStringLiteral("delete from BANKA"), QStringLiteral("delete from DENIK"),
                                     QStringLiteral("delete from POM_DENIK"), QStringLiteral("delete from JDENIK"),
                                     QStringLiteral("delete from DOKLADY"), QStringLiteral("delete from JKONTO"),
                                     QStringLiteral("delete from JPOHYBY")});
        // The old dump directory is kept so TearDown can restore the program-wide setting after
        // the test.
        oldDump_ = Akt_program.dumpdir;
        Akt_program.dumpdir = dump_.path();
        RegisterMoneyWindows(*opener_);
        // The program's rate table, read for the lines' dates.
        rateTx_ = std::make_unique<db::Transaction>(firm());
        // rateTx_ is a member because Obj_dph keeps reading through this transaction after SetUp
        // returns. TearDown calls forget() before the fixture, and with it the transaction, is
        // destroyed.
        Obj_dph().SetDatabase(firm(), *rateTx_);
    }
    void TearDown() override {
        Obj_dph().forget();
        Akt_program.dumpdir = oldDump_;
        // showProtocol() returns an assignable hook shared by all windows. saved_ took its value
        // when the fixture was built, before any test replaced it.
        TFUctovaniDenik::showProtocol() = saved_;
        ModuleWindowsTest::TearDown();
    }
    // Runs the menu item through the dispatcher and looks up the window opened under "BANKA".
    // qobject_cast yields null for any other window type, which is why callers assert on the
    // result.
    Tdp_banka2* openBank(const char* item) {
        EXPECT_EQ(run(item), MenuDispatcher::Outcome::Ran);
        return qobject_cast<Tdp_banka2*>(opener_->window(QStringLiteral("BANKA")));
    }
    // Linear search of the window's functions menu by objectName; returns null when no action has
    // that name.
    static QAction* function(TDataPohled0& w, const char* name) {
        for (QAction* a : w.functionsMenu()->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        return nullptr;
    }
    // Returns the first column of every result row, trimmed. Callers concatenate several columns
    // in SQL so that whole rows compare as single strings.
    QStringList rows(const QString& sql) {
        db::Query q(firm(), *tx_);
        q.setSql(sql);
        q.execute();
        QStringList out;
        while (q.next()) out << q.value(0).trimmed();
        return out;
    }

    QTemporaryDir dump_;
    QString oldDump_;
    std::unique_ptr<db::Transaction> rateTx_;
    // Initialised at construction, so it holds the hook as it was before SetUp and the test body
    // ran.
    std::function<void(const QStringList&)> saved_ = TFUctovaniDenik::showProtocol();
};

// In a double-entry firm: invoice 00012 of 1 210 posted to 311.0000, its payment identified;
// posted over "Všechny záznamy" with account 221.0001, moved into DENIK by the posting window,
// the invoice is paid, and a second run finds the line posted.
TEST_F(BankPostingWindowTest, APaymentOfAnInvoiceIsProposedPostedAndNotProposedAgain) {
    // Seeds an invoice of 1 210 with its journal entry on 311.0000/602.0000 and an unposted bank
    // line (both flags 'F') carrying the invoice's journal number as its symbol.
    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into DOKLADY (ROK, STRED, DOKLAD_TYP, CISLO_DOKLADU, DATUM_DPH, CELKEMKC) values "
                        "(2026, '001', 'VFA', '00012', '2026-03-01', 1210)"),
         QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
                        "values ('2026-03-01', 'VFA-00012', 1210, '311.0000', '602.0000', 'VFA-00012', '001', '001')"),
         QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, ZPRACOVANI, ZAUCTOVANO, "
                        "ZAUCTOVANO2, STRED, PROTIUCET_NAZEV) values ('2000145399', '7/0001', 'CZK', '2026-03-10', "
                        "1210, 'VFA-00012', 'OK', 'F', 'F', '001', 'Odběratel s.r.o.')")});
    // "update or insert ... matching (ID)" adds the three accounts to OSNOVA without failing on
    // any that already exist.
    for (const char* account : {"221.0001", "311.0000", "602.0000"})
        TestDatabases::exec(firm(), {QStringLiteral("update or insert into OSNOVA (ID, NAZEV, TYP) values ('%1', "
                                                    "'Účet', 'A') matching (ID)")
                                         .arg(QLatin1String(account))});
    Tdp_banka2* w = openBank("mnu_u2_banka");
    ASSERT_NE(w, nullptr);
    QAction* single = function(*w, "mnu_zauctovat1");
    QAction* proposals = function(*w, "mnu_zauctovat2");
    ASSERT_TRUE(single && proposals);
    // In the double-entry variant only the proposals action is shown; the single-entry one is
    // hidden.
    EXPECT_FALSE(single->isVisible());
    EXPECT_TRUE(proposals->isVisible());
    EXPECT_EQ(proposals->text(), u"Nezaúčtované zaúčtovat (podvojné účetnictví)");

    QString preset;
    // Records the preset the scope question was offered and answers "ALL", as a user picking every
    // record.
    w->askScope = [&](const QString& p, int) {
        preset = p;
        return QStringLiteral("ALL");
    };
    // The chosen own account becomes the debit side of each proposal.
    w->askBankAccount = [] { return QStringLiteral("221.0001"); };
    QStringList protocol;
    TFUctovaniDenik::showProtocol() = [&](const QStringList& lines) { protocol = lines; };
    proposals->trigger();
    EXPECT_EQ(preset, u"VYBER");
    EXPECT_EQ(rows(QStringLiteral("select CISLO_DOKLADU || ' ' || UCET_MD || '/' || UCET_DAL || ' ' || "
                                  "cast(CASTKA as numeric(18,2)) from POM_DENIK where ID_UZIVATEL = '1'")),
              QStringList{u"B-7/0001 221.0001/311.0000 1210.00"_qs});
    EXPECT_TRUE(protocol.join(u'\n').contains(u"K přenosu do DENIKu připraveno  záznamů OK/celkem 1 / 1"_qs));

    // Opened for user "1", the same user whose POM_DENIK rows were checked above, so its grid
    // holds exactly that one proposal.
    TFUctovaniDenik& posting = TFUctovaniDenik::shared(firm(), QStringLiteral("1"));
    EXPECT_EQ(posting.grid->rowCount(), 1);
    posting.bt_zauctovatClick();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from DENIK where CISLO_DOKLADU = 'B-7/0001'")), QStringList{u"1"_qs});
    // The posting window's protocol carries the bank run's lines before its own.
    const QString shown = protocol.join(u'\n');
    // The bank run's summary must appear before the last posting header, showing the posting
    // window appended to the protocol rather than replacing it.
    EXPECT_LT(shown.indexOf(u"K přenosu do DENIKu připraveno"_qs), shown.lastIndexOf(u"Automatické zaúčtování dokladů"_qs))
        << shown.toStdString();
    EXPECT_GE(shown.indexOf(u"K přenosu do DENIKu připraveno"_qs), 0);
    // Recomputes the invoice's payment state from the double-entry journal, where the posted bank
    // line now settles the 1 210.
    DocumentPaymentState(firm(), *tx_, DocumentPaymentState::Books::DoubleEntry)
        .update(QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("00012"));
    EXPECT_EQ(rows(QStringLiteral("select KOMPLETNE_UHRAZENO from DOKLADY where CISLO_DOKLADU = '00012'")),
              QStringList{u"T"_qs});

    // Clears the posted flag so the next run takes the line up again; it must find B-7/0001
    // already in DENIK, propose nothing and set the flag back to 'T'.
    TestDatabases::exec(firm(), {QStringLiteral("update BANKA set ZAUCTOVANO2 = 'F'")});
    protocol.clear();
    proposals->trigger();
    EXPECT_TRUE(protocol.join(u'\n').contains(u"B-7/0001 je již zaúčtováno"_qs)) << protocol.join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from POM_DENIK")), QStringList{u"0"_qs});
    EXPECT_EQ(rows(QStringLiteral("select ZAUCTOVANO2 from BANKA")), QStringList{u"T"_qs});

    // A cancelled scope or account writes nothing.
    TestDatabases::exec(firm(), {QStringLiteral("delete from DENIK where CISLO_DOKLADU = 'B-7/0001'")});
    // "STORNO" cancels at the scope question; the second run passes the scope but gets an empty
    // account answer.
    w->askScope = [](const QString&, int) { return QStringLiteral("STORNO"); };
    proposals->trigger();
    w->askScope = [](const QString&, int) { return QStringLiteral("JEDEN"); };
    w->askBankAccount = [] { return QString(); };
    proposals->trigger();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from POM_DENIK")), QStringList{u"0"_qs});
}

// "Všechny záznamy" and "Od aktuálního záznamu dolu" propose the lines of the list as it
// stands, filtered to one own account, however few of them the grid has read: another
// account's lines are not posted against the account chosen.
TEST_F(BankPostingWindowTest, TheDoubleEntryRunTakesTheLinesOfTheList) {
    // Defines template TPL with a single line for item "CS" on 221.0000/602.0000 at coefficient
    // 100, which the bank lines below name as their PREDKONTACE.
    TestDatabases::exec(firm(), {QStringLiteral("delete from DVZTAH where ID = 'TPL'"),
                                 QStringLiteral("update or insert into VZTAH (ID, NAZEV) values ('TPL', 'Tržby') "
                                                "matching (ID)"),
                                 QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) "
                                                "values ('TPL', 1, 'CS', '221.0000', '602.0000', 100)")});
    {
        // Filled in its own committed transaction so the window, which reads separately, sees all
        // the lines.
        db::Transaction fill(firm());
        db::Query q(firm(), fill);
        q.setSql(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, PREDKONTACE, ZPRACOVANI, "
                                "ZAUCTOVANO, ZAUCTOVANO2, STRED) values (:U, :ID, 'CZK', '2026-03-10', 100, 'TPL', "
                                "'OK', 'F', 'F', '001')"));
        const auto line = [&q](const char* account, const QString& id) {
            q.setParams({{QStringLiteral("U"), QString::fromLatin1(account)}, {QStringLiteral("ID"), id}});
            q.execute();
        };
        // 250 lines on one own account plus 3 on another. The four-digit zero padding makes the
        // IDs sort in the same order as their numbers, which the min/max checks below rely on.
        for (int i = 1; i <= 250; ++i) line("2000145399", QStringLiteral("A/%1").arg(i, 4, 10, QLatin1Char('0')));
        for (int i = 1; i <= 3; ++i) line("1111111111", QStringLiteral("B/%1").arg(i, 4, 10, QLatin1Char('0')));
        fill.commit();
    }
    Tdp_banka2* w = openBank("mnu_u2_banka");
    ASSERT_NE(w, nullptr);
    // Restricts the list to account 2000145399 in ID order; the three B/ lines must never be
    // proposed.
    w->logic().setFilter(QStringLiteral("select * from BANKA where NAS_UCET = '2000145399' order by NAS_UCET, DATUM, ID"),
                         {}, QStringLiteral("Účet A"));
    w->Nacti_data();
    w->askBankAccount = [] { return QStringLiteral("221.0001"); };
    TFUctovaniDenik::showProtocol() = [](const QStringList&) {};
    // FROM, standing on A/0220, takes 250 - 220 + 1 = 31 lines (A/0220 to A/0250). ALL takes all
    // 250 wherever the cursor stands.
    const struct {
        const char* scope;
        const char* standOn;
        const char* proposed;  // count, first and last journal number of the proposals
    } cases[] = {
        {"FROM", "A/0220", "31 B-A/0220 B-A/0250"},
        {"ALL", "A/0240", "250 B-A/0001 B-A/0250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        const int at = w->logic().findRow({QStringLiteral("ID")}, {QString::fromLatin1(c.standOn)});
        ASSERT_GE(at, 0);
        w->setCurrentRow(at);
        w->askScope = [&c](const QString&, int) { return QString::fromLatin1(c.scope); };
        function(*w, "mnu_zauctovat2")->trigger();
        // The ALL case expects 250 rather than 31 + 250, so each run's proposals replace those of
        // the previous run.
        EXPECT_EQ(rows(QStringLiteral("select count(*) || ' ' || min(CISLO_DOKLADU) || ' ' || max(CISLO_DOKLADU) "
                                      "from POM_DENIK")),
                  QStringList{QString::fromLatin1(c.proposed)});
    }
    // The chosen account 221.0001 stands where the template has 221.0000; a single distinct pair
    // also shows that no B/ line slipped in.
    EXPECT_EQ(rows(QStringLiteral("select distinct UCET_MD || '/' || UCET_DAL from POM_DENIK")),
              QStringList{u"221.0001/602.0000"_qs});
}

TEST_F(BankPostingWindowTest, TheSingleEntryItemPostsByTheChosenMovementTypeAndShowsItsProtocol) {
    // Sets up movement type BANKA and single-entry account TRZBY, plus one TRZBY bank line on each
    // of two own accounts.
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('BANKA', 'Banka', 'B')"),
                 QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_PSLUZBY) values ('TRZBY', 'Tržby', 'F', 100)"),
                 QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, PREDKONTACE, ZPRACOVANI, "
                                "ZAUCTOVANO, ZAUCTOVANO2, STRED) values ('2000145399', '7/0002', 'CZK', '2026-03-10', "
                                "500, 'TRZBY', 'OK', 'F', 'F', '001')"),
                 QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, PREDKONTACE, ZPRACOVANI, "
                                "ZAUCTOVANO, ZAUCTOVANO2, STRED) values ('1111111111', '9/0001', 'CZK', '2026-03-10', "
                                "700, 'TRZBY', 'OK', 'F', 'F', '001')")});
    // Opens the single-entry variant, where only the single-posting action is visible.
    Tdp_banka2* w = openBank("mnu_banka1");
    ASSERT_NE(w, nullptr);
    // The list shows one own account: the other account's line is not posted.
    w->logic().setFilter(QStringLiteral("select * from BANKA where NAS_UCET = '2000145399'"), {},
                         QStringLiteral("Účet A"));
    w->Nacti_data();
    QAction* single = function(*w, "mnu_zauctovat1");
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->isVisible());
    EXPECT_FALSE(function(*w, "mnu_zauctovat2")->isVisible());
    // An empty movement type answer cancels, so JDENIK stays empty.
    w->askMovementType = [] { return QString(); };
    single->trigger();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from JDENIK")), QStringList{u"0"_qs});

    w->askMovementType = [] { return QStringLiteral("BANKA"); };
    QStringList shown;
    w->showLines = [&](const QStringList& lines) { shown = lines; };
    // Cleared so that index 0 of the captured dialog texts belongs to this run.
    dialogs_.clear();
    single->trigger();
    EXPECT_EQ(rows(QStringLiteral("select CISLO_DOKLADU || ' ' || POHYB || ' ' || KONTO from JDENIK")),
              QStringList{u"B-7/0002 BANKA TRZBY"_qs});
    ASSERT_GE(dialogs_.texts().size(), 2);
    EXPECT_EQ(dialogs_.texts().at(0), u"Hotovo... 1/1");
    EXPECT_EQ(dialogs_.texts().at(1), u"Hotovo - příznak \"ZAÚČTOVÁNO\" obnoven");
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), u"Automatizované zaúčtování BANKA do JDENIK");
    // Ordered by NAS_UCET, 1111111111 comes first and stays 'F' (outside the filter); 2000145399
    // is now 'T'.
    EXPECT_EQ(rows(QStringLiteral("select ZAUCTOVANO from BANKA order by NAS_UCET")),
              (QStringList{u"F"_qs, u"T"_qs}));
}

}  // namespace
