/*
 * Checks that each of seven long actions refuses every other request while it pumps events and
 * still ends once with the right result. The fixture registers the money, document and
 * double-entry windows and points the program's dump folder at a temporary directory. It also
 * hooks the statistics menu into the document lists and can supply a main window. Each LongAction
 * prepares its data and may return a trigger for its own item. It is then started while a
 * zero-delay timer, firing on the first pumped event, re-triggers that item and asks for the firm
 * choice and the address list. The loop expects both requests to be busy, one refusal text per
 * request, no busy scope left over, and the action's own check to pass.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "books_double/ui/DoubleEntryWindows.h"
#include "books_double/ui/TDP_doklady_k_uctovani2.h"
#include "core/dialogs/ui/TTeplomer.h"
#include "core/files/FilesUtils.h"
#include "core/startup/ProgramState.h"
#include "core/transfer/BatchMove.h"
#include "documents/listfunctions/ui/THZ_doklady.h"
#include "documents/statistics/ui/StatisticsMenu.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/TDP_doklady2.h"
#include "money/ui/MoneyWindows.h"
#include "money/ui/Tdp_banka2.h"
#include "platform/db/Query.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/ui/TProgressForm.h"
#include "platform/zip/TZip.h"
#include "shell/datatransfer/ui/TPRUV_EXPIMP_1.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "stock/TObj_sklad_aktualizace.h"
#include "support/ModuleWindowsTest.h"

namespace {

using Outcome = MenuDispatcher::Outcome;

// Every long action, started as the user starts it: from inside its first pumped event the
// user asks for its own item again, "Volba firmy" and another list - each is refused, and the
// action ends once, with its result.
class LongActionsTest : public ModuleWindowsTest {
protected:
    void SetUp() override {
        ModuleWindowsTest::SetUp();
        RegisterMoneyWindows(*opener_);
        RegisterDocumentWindows(*opener_);
        RegisterDoubleEntryWindows(*opener_);
        // The global program state is copied whole here and restored in TearDown, because the
        // cases change its dump, sql and user fields.
        oldProgram_ = Akt_program;
        Akt_program.dumpdir = dump_.path();
        // The document lists' functions hook is swapped for the statistics menu's items for this
        // test; TearDown restores the saved hook, so later tests get the original menu.
        oldFunctions_ = TDP_doklady2::hooks().functions;
        TDP_doklady2::hooks().functions = &StatisticsMenu::addItems;
    }
    void TearDown() override {
        TDP_doklady2::hooks().functions = oldFunctions_;
        // Fmain is cleared only if it still points at this fixture's window, and before that
        // window is destroyed, so the global never dangles and a value set elsewhere is left
        // alone.
        if (Fmain == mainWindow_.get()) Fmain = nullptr;
        mainWindow_.reset();
        Akt_program = oldProgram_;
        ModuleWindowsTest::TearDown();
    }
    // The main window whose status line the action reports its steps to (each one pumps).
    void withMainWindow() {
        // Created on the first call and reused afterwards; login-on-show is off, so showing it
        // asks for no login.
        if (!mainWindow_) {
            mainWindow_ = std::make_unique<TFmain>();
            mainWindow_->setLoginOnShow(false);
        }
        // The global is set on every call, even when the window already exists.
        Fmain = mainWindow_.get();
    }
    // Looks up a function by QAction object name among the list's descendants; it yields nullptr
    // when the name is absent.
    static QAction* function(TDataPohled0& list, const char* name) {
        return list.findChild<QAction*>(QString::fromLatin1(name));
    }
    // Adds each given model row to the grid's selection as a whole row, keeping rows selected
    // earlier.
    static void mark(TDataPohled0& list, std::initializer_list<int> rows) {
        for (int row : rows)
            list.grid()->selectionModel()->select(list.logic().model().index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Three invoices of 1 000 + 21 %, each with one goods line of 40.
    void addInvoices() {
        // Empties all three tables first, so every call leaves exactly documents 1, 2 and 3
        // whichever case ran before.
        TestDatabases::exec(firm(), {QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
                                     QStringLiteral("delete from DOKLADY_K_UCTOVANI")});
        // For each number: a header totalling 1210 (1000 + 21 %), one goods line of 40 net and
        // 48.4 gross at rate 21, and a to-post row for user '1'.
        for (const char* n : {"1", "2", "3"})
            TestDatabases::exec(
                firm(),
                {QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, NAZEV, "
                                "CELKEMKC) values ('001', 'VFA', '%1', %2, '%2-03-05', 'Novák', 1210)")
                     .arg(QLatin1String(n))
                     .arg(TestDatabases::year()),
                 QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, KS, JEDN_CENA, "
                                "CENA_S_DPH, SAZBA_DPH, TYP_POLOZKY, ID_CENIK) values ('001', 'VFA', '%1', 1, 1, 40, "
                                "48.4, 21, 'Z', 'A')")
                     .arg(QLatin1String(n)),
                 QStringLiteral("insert into DOKLADY_K_UCTOVANI (ID_UZIVATEL, STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                                "ROK) values ('1', '001', 'VFA', '%1', %2)")
                     .arg(QLatin1String(n))
                     .arg(TestDatabases::year())});
    }
    // A branch's transfer archive of centre K01 with one new address.
    QString branchArchive() {
        // A second, separate set of test databases serves as the branch; only its address row is
        // added.
        TestDatabases branch;
        TestDatabases::exec(branch.firm(), {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values "
                                                           "('NOVAK', 'K01', 'Novák z pobočky')")});
        // Disconnected before its database files are added to the archive.
        branch.disconnect();
        const QString text = QDir(dump_.path()).filePath(QStringLiteral("parametry.txt"));
        QFile f(text);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // CRLF-separated KEY=VALUE lines; the year fills ROK and both period bounds, so the
        // branch's period matches TestDatabases::year().
        f.write(QStringLiteral("FIRMA=DEMO\r\nROK=%1\r\nVERZE=91\r\nPC=pobocka\r\nSTRED=K01\r\nOD=1.1.%1\r\n"
                               "DO=31.12.%1\r\n")
                    .arg(TestDatabases::year())
                    .toUtf8());
        f.close();
        const QString zip = QDir(dump_.path()).filePath(QStringLiteral("prenos1.zip"));
        TZip z(dialogs_);
        z.OpenArchive(zip);
        // Each pair maps a file on disk to its name inside the archive, so the archive holds
        // system.gdb, firma.gdb and parametry.txt whatever the source paths are.
        z.NamedFiles = {{branch.systemPath(), QStringLiteral("system.gdb")},
                        {branch.firmPath(), QStringLiteral("firma.gdb")},
                        {text, QStringLiteral("parametry.txt")}};
        // Add returns the number of files added; all three must be in the archive.
        EXPECT_EQ(z.Add(), 3);
        return zip;
    }
    // Runs the SQL in the fixture's transaction and returns the first column of each row, trimmed,
    // so padded character values compare as plain text.
    QStringList rows(const QString& sql) {
        db::Query q(firm(), *tx_);
        q.setSql(sql);
        q.execute();
        QStringList out;
        while (q.next()) out << q.value(0).trimmed();
        return out;
    }

    QTemporaryDir dump_;
    // The type of Akt_program with any reference removed, so the saved copy holds a value instead
    // of binding to the global itself.
    std::remove_reference_t<decltype(Akt_program)> oldProgram_;
    std::function<void(TDP_doklady2&, QMenu&)> oldFunctions_;
    std::unique_ptr<TFmain> mainWindow_;
};

// The loop uses the members in order: prepare runs first, start runs the action with the probe
// pending, and check runs afterwards, once per action. name only labels the trace.
struct LongAction {
    const char* name;
    // Prepares the action; returns its own item asked for again (empty: none but the menu's).
    std::function<std::function<void()>(LongActionsTest&)> prepare;
    // Runs the action synchronously; it must pump events at least once, or the probe timer never
    // fires inside it.
    std::function<void()> start;
    std::function<void()> check;  // the result, once and right
};

TEST_F(LongActionsTest, ARunningActionTakesNoOtherActionAndEndsOnceAndRight) {
    // State shared by the cases' lambdas, all captured by reference; each case sets only its own
    // pointers.
    Tdp_banka2* bank = nullptr;
    QAction* posting = nullptr;
    QTemporaryDir files;
    int zipped = 0;
    RunResult waited;
    TObj_sklad_aktualizace::Result stock;
    TDP_doklady2* documents = nullptr;
    TDP_doklady_k_uctovani2* toPost = nullptr;
    std::unique_ptr<TPRUV_EXPIMP_1> wizard;
    // Lists each document number with its DOKLAD_ZBOZI as an integer, so document 1 after the
    // recount reads "1 40".
    const QString goods = QStringLiteral("select CISLO_DOKLADU || ' ' || cast(DOKLAD_ZBOZI as integer) from DOKLADY "
                                         "order by CISLO_DOKLADU");
    const LongAction actions[] = {
        {"Nezaúčtované zaúčtovat do účto1",
         [&](LongActionsTest&) -> std::function<void()> {
             // Empties the bank and journal tables and defines one movement type BANKA and one
             // template TRZBY, through which the three bank lines below are posted.
             TestDatabases::exec(firm(), {QStringLiteral("delete from BANKA"), QStringLiteral("delete from JDENIK"),
                                          QStringLiteral("delete from JKONTO"), QStringLiteral("delete from JPOHYBY"),
                                          QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('BANKA', 'Banka', 'B')"),
                                          QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_PSLUZBY) values "
                                                         "('TRZBY', 'Tržby', 'F', 100)")});
             // Three lines of 100 each on the same account, with template TRZBY, neither posting
             // flag set.
             for (const char* id : {"7/0001", "7/0002", "7/0003"})
                 TestDatabases::exec(firm(), {QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, "
                                                             "PREDKONTACE, ZPRACOVANI, ZAUCTOVANO, ZAUCTOVANO2, STRED) "
                                                             "values ('2000145399', '%1', 'CZK', '2026-03-10', 100, "
                                                             "'TRZBY', 'OK', 'F', 'F', '001')")
                                                  .arg(QLatin1String(id))});
             // run dispatches a menu item as the user would; after Ran the bank window is fetched
             // by its view name.
             EXPECT_EQ(run("mnu_banka1"), Outcome::Ran);
             bank = qobject_cast<Tdp_banka2*>(opener_->window(QStringLiteral("BANKA")));
             // With no window, no own item is returned and posting stays null, so start does
             // nothing.
             if (bank == nullptr) return {};
             bank->setJuctoRezim(true);
             // The movement-type question gets the fixed answer BANKA and the lines display is
             // given an empty function, so posting needs no user input.
             bank->askMovementType = [] { return QStringLiteral("BANKA"); };
             bank->showLines = [](const QStringList&) {};
             // The posting action is taken from the functions menu by object name; if several
             // matched, the last would win.
             for (QAction* a : bank->functionsMenu()->actions())
                 if (a->objectName() == u"mnu_zauctovat1") posting = a;
             // Triggering the same action from inside its own run must be refused, which adds a
             // third refusal text.
             return [&] { posting->trigger(); };
         },
         [&] {
             if (posting) posting->trigger();
         },
         [&] {
             // Each of the three bank IDs must give exactly one journal row, numbered with a B-
             // prefix; a count of 2 would show that the posting ran twice.
             EXPECT_EQ(rows(QStringLiteral("select CISLO_DOKLADU || ' ' || count(*) from JDENIK group by "
                                           "CISLO_DOKLADU")),
                       (QStringList{u"B-7/0001 1"_qs, u"B-7/0002 1"_qs, u"B-7/0003 1"_qs}));
             // The completion text must appear once, reporting 3 of 3 lines done.
             EXPECT_EQ(dialogs_.texts().count(u"Hotovo... 3/3"_qs), 1) << dialogs_.texts().join(u'\n').toStdString();
         }},
        {"Přepočítej zboží",
         [&](LongActionsTest&) -> std::function<void()> {
             addInvoices();
             withMainWindow();
             documents = qobject_cast<TDP_doklady2*>(opener_->open(QStringLiteral("VFA")));
             if (documents == nullptr) return {};
             // The confirmation text checked below says the recount runs from the current document
             // to the end of the series, so making row 0 current covers all three documents.
             documents->setCurrentRow(0);
             return [&] { function(*documents, "mnu_prepocetzbozi")->trigger(); };
         },
         [&] {
             if (documents) function(*documents, "mnu_prepocetzbozi")->trigger();
         },
         [&] {
             // Each document's goods total equals its one line's net price of 40.
             EXPECT_EQ(rows(goods), (QStringList{u"1 40"_qs, u"2 40"_qs, u"3 40"_qs}));
             EXPECT_EQ(dialogs_.texts().count(u"Od aktuálního dokladu do konce dokladové řady provede přepočet "
                                              "Statistiky ZBOŽÍ"_qs),
                       1);
         }},
        {"Hromadné změny v databázi of the documents to post",
         [&](LongActionsTest&) -> std::function<void()> {
             addInvoices();
             withMainWindow();
             toPost = qobject_cast<TDP_doklady_k_uctovani2*>(opener_->open(QStringLiteral("Dokl_zauc")));
             if (toPost == nullptr) return {};
             // Only rows 0 and 1 are marked, so the bulk change must touch documents 1 and 2 and
             // leave document 3 alone.
             mark(*toPost, {0, 1});
             // For this case the bulk dialog is replaced by a function that ticks the second box,
             // types "vfa" into Str1 and accepts; check puts back a function that really runs the
             // dialog.
             TDP_doklady_k_uctovani2::showBulkDialog() = [](THZ_doklady& d) {
                 d.box(1)->setChecked(true);
                 d.input(QStringLiteral("Str1"))->setText(QStringLiteral("vfa"));
                 return true;
             };
             return [&] { function(*toPost, "Hromadnzmnyvdatabzi1")->trigger(); };
         },
         [&] {
             if (toPost) function(*toPost, "Hromadnzmnyvdatabzi1")->trigger();
         },
         [&] {
             // Restored before the expectation, so later tests get the real dialog whatever the
             // expectation finds.
             TDP_doklady_k_uctovani2::showBulkDialog() = [](THZ_doklady& d) { return d.exec() == QDialog::Accepted; };
             // Joins each document to its to-post row and shows both posting templates, with "-"
             // for null. Documents 1 and 2 must show VFA, from the typed "vfa", in both tables,
             // and document 3 must show neither.
             EXPECT_EQ(rows(QStringLiteral("select d.CISLO_DOKLADU || ' ' || coalesce(d.UCTO_PREDKONTACE, '-') || ' ' || "
                                           "coalesce(k.UCTO_PREDKONTACE, '-') from DOKLADY d join DOKLADY_K_UCTOVANI k "
                                           "on k.STRED = d.STRED and k.DOKLAD_TYP = d.DOKLAD_TYP and k.CISLO_DOKLADU = "
                                           "d.CISLO_DOKLADU order by 1")),
                       (QStringList{u"1 VFA VFA"_qs, u"2 VFA VFA"_qs, u"3 - -"_qs}));
         }},
        {"Provést importy !!! of the transfer wizard",
         [&](LongActionsTest&) -> std::function<void()> {
             // Removes the address first, so only the import can bring NOVAK back.
             TestDatabases::exec(firm(), {QStringLiteral("delete from ADRESAR where ID = 'NOVAK'")});
             // Set on the global program state for the import; TearDown restores the saved copy.
             Akt_program.sqldir = TestDatabases::sqlDir();
             Akt_program.dbuser = TestDatabases::user();
             const QString archive = branchArchive();
             TPRUV_EXPIMP_1::Env env;
             env.firm = &firm();
             env.dialogs = &dialogs_;
             env.importFolder = QDir(dump_.path()).filePath(QStringLiteral("Import"));
             env.dumpDir = dump_.path();
             // The supervisor check always answers yes, so no rights question stops the import.
             env.supervisor = [] { return true; };
             wizard = std::make_unique<TPRUV_EXPIMP_1>(env);
             // The wizard's pages are driven by their buttons in order, with the archive path
             // typed in between; Button6 is the run step, both returned as the own item and used
             // as start.
             wizard->Button2Click();
             wizard->archiveEdit()->setText(archive);
             wizard->Button4Click();
             wizard->Button5Click();
             return [&] { wizard->Button6Click(); };
         },
         [&] {
             if (wizard) wizard->Button6Click();
         },
         [&] {
             // ASSERT ends this check early if the wizard was never built.
             ASSERT_TRUE(wizard);
             // IMP_4 is the page the wizard must rest on after the import completes.
             EXPECT_EQ(wizard->currentPage(), u"IMP_4"_qs);
             // The batch move's done text must appear exactly once.
             EXPECT_EQ(dialogs_.texts().count(BatchMove::doneText()), 1) << dialogs_.texts().join(u'\n').toStdString();
             EXPECT_EQ(rows(QStringLiteral("select ID || ' ' || STRED from ADRESAR where ID = 'NOVAK'")),
                       QStringList{u"NOVAK K01"_qs});
             // Destroyed here, so the wizard does not outlive its case.
             wizard.reset();
         }},
        {"zip with its progress window",
         [&](LongActionsTest&) -> std::function<void()> {
             // Two files of 200 000 bytes each, large enough for the progress form to step.
             for (const char* name : {"a.txt", "b.txt"}) {
                 QFile f(files.filePath(QString::fromLatin1(name)));
                 EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                 f.write(QByteArray(200'000, 'x'));
             }
             // No own item: only the two menu requests are refused, so two refusal texts are
             // expected.
             return {};
         },
         [&] {
             // A fresh zip and progress form per run; zipped accumulates, so a second Add in one
             // run would push it past 2.
             TZip zip(dialogs_);
             TProgressForm form;
             zip.setProgress(&form);
             zip.OpenArchive(files.filePath(QStringLiteral("zaloha.zip")));
             zip.BaseFolder = files.path();
             // *.txt matches the two files and not zaloha.zip, which is being written into the
             // same folder.
             zip.FileSpecs = QStringList{QStringLiteral("*.txt")};
             zipped += zip.Add();
         },
         [&] { EXPECT_EQ(zipped, 2); }},
        {"stock update with its two-bar progress",
         [&](LongActionsTest&) -> std::function<void()> { return {}; },
         [&] {
             TTeplomer progress;
             progress.state().setRepaintInterval(0);
             stock = TObj_sklad_aktualizace::AktualizujVse(firm(), QStringLiteral("001"), QStringLiteral("0"),
                                                           std::nullopt, &progress, 1);
         },
         [&] {
             // On failure the message prints the error text the update returned.
             EXPECT_TRUE(stock.ok) << stock.error.toStdString();
             EXPECT_FALSE(stock.aborted);
         }},
        {"waiting for an outside program",
         [&](LongActionsTest&) -> std::function<void()> { return {}; },
         [&] { waited = RunAndWait(QStringLiteral("sleep"), {QStringLiteral("0.3")}); },
         [&] {
             // The process must have run and exited with code 0.
             EXPECT_TRUE(waited.ok());
             EXPECT_EQ(waited.exitCode, 0);
         }},
    };
    for (const LongAction& a : actions) {
        SCOPED_TRACE(a.name);
        // Cleared per action, so the refusal counts belong to this action alone.
        dialogs_.clear();
        // Prepared before the timer is queued, so nothing done in preparation can fire the probe.
        const std::function<void()> own = a.prepare(*this);
        bool probed = false, pumping = false;
        QList<Outcome> outcomes;
        // Queued with zero delay before start, so it fires on the first event pumped inside the
        // action; probed shows that happened.
        QTimer::singleShot(0, [&] {
            probed = true;
            // Records whether the busy scope reported pumping at the moment the probe ran.
            pumping = BusyScope::pumping();
            if (own) own();
            // Outcomes are appended in order: the firm choice first, then the address list.
            outcomes << run("mnu_volbafirmy") << run("mnu_adresar");
        });
        a.start();
        EXPECT_TRUE(probed);
        EXPECT_TRUE(pumping);
        EXPECT_EQ(outcomes, (QList<Outcome>{Outcome::Busy, Outcome::Busy}));
        // One refusal text per refused request: the two menu items plus the own item when there is
        // one, so 3 for the bank posting and 2 for the zip.
        EXPECT_EQ(dialogs_.texts().count(BusyScope::refusalText()), own ? 3 : 2)
            << dialogs_.texts().join(u'\n').toStdString();
        // Once start returns the busy scope must be over, so the check and the next case run
        // unhindered.
        EXPECT_FALSE(BusyScope::active());
        a.check();
    }
}

}  // namespace
