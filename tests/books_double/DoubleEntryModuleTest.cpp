/*
 * Drives the double-entry module as a user would: menu items are dispatched through
 * DoubleEntryMenu, its real windows and dialogs are worked, and each result is read back from the
 * firm database as text. UserAtTheDialogs is the menu's Ui; it fills the selection, trial-balance,
 * closing and period dialogs, records what reports would show, and hands the posting window to a
 * per-test callback. DoubleEntryModuleTest empties the ledger tables and registers the menu's
 * handlers before each test. PostingHooks and the saved-and-restored static hooks of the windows
 * stand in for pickers, the protocol viewer, the books' right and bulk dialogs for the span of one
 * test. Rows held by another workstation, list filters and scopes show how each action reacts to
 * refusal and to partial data.
 */
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QTableView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "books_double/DoubleEntryMenu.h"
#include "books_double/LedgerInvariants.h"
#include "books_double/ui/DoubleEntryMenuWidgets.h"
#include "books_double/ui/DoubleEntryWindows.h"
#include "books_double/ui/PeriodEdits.h"
#include "books_double/ui/TDP_doklady_k_uctovani2.h"
#include "books_double/JournalPosting.h"
#include "books_double/ui/TFUctovaniDenik.h"
#include "books_double/ui/Tdp_denik2.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include <QPlainTextEdit>
#include "books_double/ui/TFVyberKUctovani.h"
#include "books_double/ui/TFVyberNaklVynos.h"
#include "books_double/ui/TFVyberObratovaPredvaha.h"
#include "books_double/ui/Tdp_osnova2.h"
#include "books_double/ui/THZ_denik.h"
#include "books_double/ui/TFVyberUctu.h"
#include "books_double/ui/Tzaz_denik.h"
#include "platform/ui/DateEdit.h"
#include "books_double/ui/Tzaz_osnova.h"
#include "documents/listfunctions/ui/THZ_doklady.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListModel.h"
#include "books_double/DoubleEntryWindowsTest.h"
#include "support/RecordingMainWindowLink.h"
#include "support/GuardedRun.h"
#include "support/OtherWorkstation.h"
#include "support/TableDump.h"

namespace {

// Answers the menu items' windows as a user would: the real dialogs, filled and confirmed.
class UserAtTheDialogs : public DoubleEntryMenu::Ui {
public:
    // Returns no progress object to the menu.
    TwoBarProgress* progress() override { return nullptr; }
    // Narrow and wide reports land in the same field, so a test reads whatever the last action
    // produced.
    void showLines(const QStringList& lines) override { shown = lines; }
    void showWideLines(const QStringList& lines) override { shown = lines; }
    // F3 (the accounting year), the ticked series, "Vybrat... ".
    void selectDocumentsToPost(const ModuleMenuEnv& env) override {
        TFVyberKUctovani dialog(*env.firm, env.userId);
        // F3 fills the period from the year, so the year is set first.
        dialog.period->year = year;
        dialog.period->pressF3(dialog.period->DateEdit1);
        // A series box is ticked when its object name, without its first four characters, is
        // listed in series.
        for (QCheckBox* c : dialog.series)
            c->setChecked(series.contains(c->objectName().mid(4)));
        dialog.bt_vybratClick();
        // Read after bt_vybratClick, so it holds the number of documents the button took.
        selected = dialog.selected();
    }
    // The posting window that follows the selection, worked by atPosting.
    void postDocuments(const ModuleMenuEnv& env) override {
        // A new window for each call: atPosting works it while it is shown, and it is destroyed
        // when the call returns.
        TFUctovaniDenik window(*env.firm, env.userId);
        window.show();
        if (atPosting) atPosting(window);
    }
    // F3, "Analytické účty" ticked, "Vybrat... ".
    std::optional<TrialBalanceOptions> askTrialBalance() override {
        TFVyberObratovaPredvaha dialog;
        // Typ_formulare picks which form the shared dialog shows: 1 here, 2 for the closing below.
        dialog.Typ_formulare = 1;
        dialog.show();
        dialog.period->year = year;
        dialog.period->pressF3(dialog.period->DateEdit1);
        dialog.bt_vybratClick();
        // A dialog that was not accepted counts as the user's cancel and yields std::nullopt.
        if (dialog.result() != QDialog::Accepted) return std::nullopt;
        return dialog.options();
    }
    // Whatever the test set: std::nullopt plays a cancelled dialog, and an empty list plays OK
    // with nothing ticked.
    std::optional<QStringList> askPaymentSeries() override { return paymentSeries; }
    // The closing's dialog: F3, the three partial results unticked, "Vybrat... ".
    std::optional<ClosingOptions> askClosing() override {
        TFVyberObratovaPredvaha dialog;
        dialog.Typ_formulare = 2;
        dialog.show();
        dialog.period->year = year;
        dialog.period->pressF3(dialog.period->DateEdit1);
        for (QCheckBox* c : {dialog.chb_provozni, dialog.chb_financni, dialog.chb_mimoradna})
            c->setChecked(false);
        dialog.bt_vybratClick();
        if (dialog.result() != QDialog::Accepted) return std::nullopt;
        return dialog.closingOptions();
    }
    // F3 and Vybrat without further input; the accepted dialog's from/to dates become the period.
    std::optional<std::pair<QDate, QDate>> askCostsPeriod() override {
        TFVyberNaklVynos dialog;
        dialog.period->year = year;
        dialog.period->pressF3(dialog.period->DateEdit1);
        dialog.bt_vybratClick();
        if (dialog.result() != QDialog::Accepted) return std::nullopt;
        return std::make_pair(dialog.from(), dialog.to());
    }
    // Left unset it answers as a cancelled series dialog.
    std::optional<QStringList> paymentSeries;
    // The year the tests date their rows in, used by every period dialog.
    int year = TestDatabases::year();
    // Series whose boxes selectDocumentsToPost ticks.
    QStringList series;
    // -2 until a selection runs, then the number of documents selected.
    int selected = -2;
    // Lines of the last report shown, narrow or wide.
    QStringList shown;
    // Called with the posting window while it is shown; when empty, the window is only shown and
    // closed.
    std::function<void(TFUctovaniDenik&)> atPosting;
};

class DoubleEntryModuleTest : public DoubleEntryWindowsTest {
protected:
    void SetUp() override {
        // Every ledger table the tests write is emptied, so each test starts from an empty chart,
        // journal, template set and proposals.
        SetUpWith({QStringLiteral("delete from OSNOVA"), QStringLiteral("delete from VZTAH"),
                                     QStringLiteral("delete from DVZTAH"), QStringLiteral("delete from DENIK"),
                                     QStringLiteral("delete from DOKLADY"), QStringLiteral("delete from POHYB"),
                                     QStringLiteral("delete from DOKLADY_K_UCTOVANI"),
                                     QStringLiteral("delete from POM_DENIK")});
        // The Import menu items read the author's shipped chart and template files from this
        // folder of the source tree.
        menu_.setAuthorFolder(QStringLiteral(VORKA_SOURCE_DIR "/data/vstupni_importy_ucto"));
        // Exports go under the databases' folder, and the re-import items read them back from
        // there.
        menu_.setExportFolder(dbs().folder() + QStringLiteral("/export"));
        // Handlers are registered after both folders are set.
        menu_.registerHandlers(dispatcher_);
    }
    // Makes each row with that ID current in turn: with duplicates the last one wins, and with
    // none the current row is left alone.
    static void standOn(TDataPohled0& w, const QString& id) {
        for (int r = 0; r < w.logic().model().rowCount(); ++r)
            if (w.logic().model().value(r, QStringLiteral("ID")).toString() == id) w.setCurrentRow(r);
    }
    // The record window of the chart with the user's typing, confirmed.
    static void typeInto(Tdp_osnova2& w, const QList<std::pair<QString, QString>>& fields) {
        // Queued on a zero timer with the record window as context, so the typing runs once
        // control reaches an event loop, after the caller's button has opened the record window.
        // It is dropped if that window goes first.
        QTimer::singleShot(0, w.record(), [&w, fields] {
            for (const auto& [field, text] : fields) {
                // A combo is set to its first item whose text starts with the given text, so "A -"
                // picks the type item that begins that way.
                if (auto* box = qobject_cast<QComboBox*>(w.record()->control(field))) {
                    box->setCurrentIndex(box->findText(text, Qt::MatchStartsWith));
                    continue;
                }
                w.record()->edit(field)->setText(text);
                // Leaving the ID edit runs its exit handler, as tabbing out would, before the next
                // field is typed.
                if (field == QStringLiteral("ID")) w.record()->DBEdit1Exit();
            }
            // OK confirms what was typed and closes the record window.
            w.record()->bt_okClick();
        });
    }

    // Invoice VFA-<number> of 1 000 + 210 VAT dated 5 March, unpaid, with its posting template
    // (none when `predkontace` is empty).
    void addInvoice(const QString& number = QStringLiteral("0001"),
                    const QString& predkontace = QStringLiteral("VFS")) {
        // .arg(year) fills both %1 places, ROK and the date. The second arg call fills %2 with the
        // number and %3 with the quoted template or the bare word null. For example, 0001 and VFS
        // give '0001', the year, '<year>-03-05', 'Novák', 'VFS'.
        TestDatabases::exec(firm(), {QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, "
                                                    "NAZEV, UCTO_PREDKONTACE, ZAKL22, DPH22, CELKEM_BEZ_DPH, CELKEM_DPH, "
                                                    "CELKEMKC, UHRAZENO_KC, KOMPLETNE_UHRAZENO) values ('001', 'VFA', '%2', "
                                                    "%1, '%1-03-05', 'Novák', %3, 1000, 210, 1000, 210, 1210, 0, 'F')")
                                         .arg(TestDatabases::year())
                                         .arg(number, predkontace.isEmpty() ? QStringLiteral("null")
                                                                            : u'\'' + predkontace + u'\'')});
    }

    // Declared before menu_, so it is constructed first and menu_ is given a reference to a live
    // object.
    UserAtTheDialogs ui_;
    // The lambda calls menuEnv() each time it is invoked, so the menu sees the fixture's
    // environment as it is at that moment.
    DoubleEntryMenu menu_{[this] { return menuEnv(); }, ui_, dialogs_};
};

// The posting window's document picker and protocol viewer replaced for one test: the picker
// returns invoice VFA-0001 of centre 001, the protocol is kept in `protocol`.
struct PostingHooks {
    // userCheck, when given, sees the user id each pick is made for.
    explicit PostingHooks(std::function<void(const QString&)> userCheck = {}) {
        TFUctovaniDenik::pickDocuments() = [userCheck](db::Database&, const QString& user, QWidget*) {
            if (userCheck) userCheck(user);
            // Every pick returns invoice VFA-0001 of centre 001, whatever the database holds.
            return QList<PostingDocumentKey>{{QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("0001")}};
        };
        // Captures this, so the protocol lands in this object; that is why copying is deleted
        // below.
        TFUctovaniDenik::showProtocol() = [this](const QStringList& lines) { protocol = lines; };
    }
    ~PostingHooks() {
        // Puts back the hooks saved at construction, so later tests get the window's own picker
        // and viewer.
        TFUctovaniDenik::pickDocuments() = pick_;
        TFUctovaniDenik::showProtocol() = show_;
    }
    PostingHooks(const PostingHooks&) = delete;
    PostingHooks& operator=(const PostingHooks&) = delete;

    QStringList protocol;

private:
    // Member initialisers run before the constructor body, so pick_ and show_ hold the hooks as
    // they were before being replaced.
    const std::remove_reference_t<decltype(TFUctovaniDenik::pickDocuments())> pick_ = TFUctovaniDenik::pickDocuments();
    const std::remove_reference_t<decltype(TFUctovaniDenik::showProtocol())> show_ = TFUctovaniDenik::showProtocol();
};

TEST_F(DoubleEntryModuleTest, OnlyTheViewsWithoutTheirWindowOpenReadOnly) {
    EXPECT_EQ(run("mnu_u2_osnova"), MenuDispatcher::Outcome::Ran);
    // The menu item opens the chart's list window, found again under the name OSNOVA.
    auto* osnova = qobject_cast<Tdp_osnova2*>(opener_->window(QStringLiteral("OSNOVA")));
    ASSERT_NE(osnova, nullptr);
    EXPECT_TRUE(osnova->isVisible());
    // The chart list opens editable.
    EXPECT_TRUE(editable(*osnova));
    // The documents-to-post list and the journal open as their own window classes.
    EXPECT_NE(qobject_cast<TDP_doklady_k_uctovani2*>(opener_->open(QStringLiteral("Dokl_zauc"))), nullptr);
    EXPECT_NE(qobject_cast<Tdp_denik2*>(opener_->open(QStringLiteral("DENIK"))), nullptr);
    // The templates and the internal documents open editable as well.
    for (const QString& own : {QStringLiteral("VZTAH"), QStringLiteral("INT")})
        EXPECT_TRUE(editable(*opener_->open(own))) << own.toStdString();
}

// The chart's and the templates' imports show their rows in the list already open.
TEST_F(DoubleEntryModuleTest, AnImportIsShownInTheOpenList) {
    // A menu built on the widget Ui, DoubleEntryMenuWidgets, instead of UserAtTheDialogs, with a
    // dispatcher of its own.
    DoubleEntryMenuWidgets widgets(nullptr);
    DoubleEntryMenu menu([this] { return menuEnv(); }, widgets, dialogs_);
    menu.setAuthorFolder(QStringLiteral(VORKA_SOURCE_DIR "/data/vstupni_importy_ucto"));
    MenuDispatcher dispatcher(dialogs_);
    menu.registerHandlers(dispatcher);
    for (const auto& [item, view] : {std::pair{"Importetnosnovy1", "OSNOVA"}, std::pair{"Importsouvztanosti2", "VZTAH"}}) {
        // Each list is opened before its import, while the table is still empty.
        TDataPohled0* list = opener_->open(QString::fromLatin1(view));
        ASSERT_NE(list, nullptr) << view;
        // Empty before the import runs.
        EXPECT_EQ(list->logic().model().rowCount(), 0) << view;
        EXPECT_EQ(dispatcher.dispatch(QString::fromLatin1(item), access_), MenuDispatcher::Outcome::Ran);
        while (list->logic().model().canFetchMore()) list->logic().model().fetchMore();
        // The model is read to its end first, since it fetches rows in batches, then its row count
        // must equal the table's.
        EXPECT_EQ(QString::number(list->logic().model().rowCount()),
                  scalar(QStringLiteral("select count(*) from ") + QString::fromLatin1(view)))
            << view;
        EXPECT_GT(list->logic().model().rowCount(), 0) << view;
    }
}

TEST_F(DoubleEntryModuleTest, ANewFirmFromTheAuthorsChartToTheTrialBalance) {
    const int year = TestDatabases::year();
    // The author's chart and templates.
    EXPECT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(run("Importsouvztanosti2"), MenuDispatcher::Outcome::Ran);
    // One summary names the file and says where the opening balances go.
    ASSERT_EQ(dialogs_.texts().size(), 2);
    EXPECT_TRUE(dialogs_.texts().first().contains(QStringLiteral("Osnova2019_B.csv")));
    EXPECT_TRUE(dialogs_.texts().first().contains(QStringLiteral("Počáteční stavy účtů")));
    EXPECT_EQ(dialogs_.texts().last(), QStringLiteral("Hotovo"));
    // 238 accounts with a type, from 012.0000 to 710.0000.
    EXPECT_EQ(scalar(QStringLiteral("select count(*), min(ID), max(ID) from OSNOVA where TYP is not null")),
              "238|012.0000|710.0000");
    // The author's accounts go to the rows of the shipped statements (343 a liability).
    EXPECT_EQ(scalar(QStringLiteral("select ID, VYS_PL_RAD, ROZ_PL_RAD from OSNOVA where ID in ('343.0000', '602.0000', '710.0000') order by ID")),
              "343.0000|0|135;602.0000|1|0;710.0000|0|97");
    // The imported templates PFZ and VFS with their items Z2, D2 and ZA in PORADI order, each with
    // its debit and credit account.
    EXPECT_EQ(scalar(QStringLiteral("select ID, POLOZKA, UCET_MD, UCET_DAL from DVZTAH where ID in ('PFZ', 'VFS') and "
                                    "POLOZKA in ('Z2', 'D2', 'ZA') order by ID, PORADI")),
              "PFZ|Z2|504.0000|321.0000;PFZ|D2|343.0000|321.0000;PFZ|ZA|548.0000|321.0000;"
              "VFS|Z2|311.0000|602.0000;VFS|D2|311.0000|343.0000;VFS|ZA|311.0000|648.0000");

    // "Osnova": a new account typed 3110001, the opening balances of 221 and 411.
    ASSERT_EQ(run("mnu_u2_osnova"), MenuDispatcher::Outcome::Ran);
    auto* osnova = qobject_cast<Tdp_osnova2*>(opener_->window(QStringLiteral("OSNOVA")));
    ASSERT_NE(osnova, nullptr);
    osnova->year = year;
    // The typing is queued here and runs when bt_dalsiClick opens the record window for a new row.
    typeInto(*osnova, {{QStringLiteral("ID"), QStringLiteral("3110001")},
                       {QStringLiteral("NAZEV"), QStringLiteral("Odběratel Novák")},
                       {QStringLiteral("TYP"), QStringLiteral("A -")}});
    press([&] { osnova->bt_dalsiClick(); });
    // Each opening balance is typed into an existing row opened with Oprava.
    standOn(*osnova, QStringLiteral("221.0000"));
    typeInto(*osnova, {{QStringLiteral("POC_MD"), QStringLiteral("100000")}});
    press([&] { osnova->bt_opravaClick(); });
    standOn(*osnova, QStringLiteral("411.0000"));
    typeInto(*osnova, {{QStringLiteral("POC_DAL"), QStringLiteral("100000")}});
    press([&] { osnova->bt_opravaClick(); });
    // 3110001 is stored as 311.0001 beside the imported 311.0000; the two openings of 100 000
    // debit on 221 and 100 000 credit on 411 balance each other.
    EXPECT_EQ(scalar(QStringLiteral("select ID, POC_MD, POC_DAL from OSNOVA where POC_MD <> 0 or POC_DAL <> 0 or ID starting with '311.' order by ID")),
              "221.0000|100000|0;311.0000|0|0;311.0001|0|0;411.0000|0|100000");

    // An invoice of 1 000 + 21 % without a template; "Účtování do deníku" selects it.
    addInvoice(QStringLiteral("0001"), QString());
    ui_.series = {QStringLiteral("VFA")};
    EXPECT_EQ(run("mnu_u2_uctovani"), MenuDispatcher::Outcome::Ran);
    // The selection took the one unposted VFA invoice.
    EXPECT_EQ(ui_.selected, 1);

    // "Doklady k zaúčtování - zobrazit": red without a template, black once the bulk change set VFS.
    ASSERT_EQ(run("mnu_u2_doklady"), MenuDispatcher::Outcome::Ran);
    auto* list = qobject_cast<TDP_doklady_k_uctovani2*>(opener_->window(QStringLiteral("Dokl_zauc")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->logic().model().rowCount(), 1);
    MainWindowServices::CellColours colours;
    // Barvy_radku fills the colours of row 0: pure red text marks the invoice with no template.
    list->Barvy_radku(0, colours);
    EXPECT_EQ(colours.text, (MainWindowServices::Rgb{255, 0, 0}));
    // Saved so that the window's own bulk dialog is put back after this one call.
    const auto show = TDP_doklady_k_uctovani2::showBulkDialog();
    // The bulk dialog's second box is disabled here. The first is ticked with lower-case vfs,
    // which is stored upper-case.
    TDP_doklady_k_uctovani2::showBulkDialog() = [](THZ_doklady& d) {
        EXPECT_FALSE(d.box(2)->isEnabled());
        d.box(1)->setChecked(true);
        d.input(QStringLiteral("Str1"))->setText(QStringLiteral("vfs"));
        return true;
    };
    list->Hromadnzmnyvdatabzi1Click();
    TDP_doklady_k_uctovani2::showBulkDialog() = show;
    MainWindowServices::CellColours after;
    list->Barvy_radku(0, after);
    // A default Rgb once the template is set.
    EXPECT_EQ(after.text, MainWindowServices::Rgb{});
    EXPECT_EQ(scalar(QStringLiteral("select UCTO_PREDKONTACE from DOKLADY")), "VFS");
    // The bulk change also reached user 1's selection row in DOKLADY_K_UCTOVANI.
    EXPECT_EQ(scalar(QStringLiteral("select ID_UZIVATEL, UCTO_PREDKONTACE from DOKLADY_K_UCTOVANI")), "1|VFS");

    // "Obratová předvaha" with analytic accounts: the openings of 221 and 411, SOUČET MD = DAL.
    EXPECT_EQ(run("mnu_u2_predvaha"), MenuDispatcher::Outcome::Ran);
    QStringList accounts;
    // Account lines are longer than eight characters and start with a digit. Their first eight
    // characters, trimmed, give the account, so synthetic 221 and analytic 221.0000 both appear.
    for (const QString& l : ui_.shown)
        if (l.size() > 8 && l.at(0).isDigit()) accounts << l.left(8).trimmed();
    EXPECT_EQ(accounts, (QStringList{"221", "221.0000", "411", "411.0000"}));
    ASSERT_GE(ui_.shown.size(), 2);
    // The second-to-last line holds the totals; the 29 characters from position 41 are the MD and
    // DAL sums, 100 000,00 each.
    EXPECT_EQ(ui_.shown.at(ui_.shown.size() - 2).mid(41, 29),
              QStringLiteral("    100 000,00     100 000,00"));
    // The trial balance writes back POC1_MD and KONC_ZUSTATEK for 221.0000: 100 000 each.
    EXPECT_EQ(scalar(QStringLiteral("select POC1_MD, KONC_ZUSTATEK from OSNOVA where ID = '221.0000'")), "100000|100000");

    // "Změna ID tohoto účtu" 311.0001 -> 311.0002.
    osnova->Nacti_data();
    standOn(*osnova, QStringLiteral("311.0001"));
    // askNewId answers the window's prompt for the new id.
    osnova->askNewId = [] { return QStringLiteral("311.0002"); };
    osnova->ZmnaIDtohototu1Click();
    EXPECT_EQ(dialogs_.texts().last(), "Změna úspěšně provedena...");
    EXPECT_EQ(scalar(QStringLiteral("select ID from OSNOVA where ID starting with '311.'")), "311.0000;311.0002");
    // LedgerInvariants returns every broken rule it finds; an empty list passes.
    const QStringList faults = LedgerInvariants::check(firm());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(DoubleEntryModuleTest, AnInvoiceIsPostedFromTheMenuAndNotOfferedAgain) {
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    ASSERT_EQ(run("Importsouvztanosti2"), MenuDispatcher::Outcome::Ran);
    addInvoice();
    // "Účtování do deníku": the selection, then the posting window; "Do&klady" picks the
    // invoice, "-> DENÍK (F10)" posts it.
    PostingHooks hooks([](const QString& user) { EXPECT_EQ(user, QStringLiteral("1")); });
    // A reference, so it reads the protocol as the hooks fill it.
    const QStringList& protocol = hooks.protocol;
    QStringList labels, amounts;
    int rows = -1;
    ui_.series = {QStringLiteral("VFA")};
    // Runs while the posting window is shown: pick, read the proposals and their MD/DAL sums, post
    // with F10, then pick the same invoice again.
    ui_.atPosting = [&](TFUctovaniDenik& w) {
        w.bt_doklady->click();
        rows = w.grid->rowCount();
        labels = {w.lb_md->text(), w.lb_dal->text()};
        // Column 3 holds the amount as shown.
        for (int r = 0; r < rows; ++r) amounts << w.grid->item(r, 3)->text();
        w.bt_zauctovat->click();
        // Posting empties the proposals.
        EXPECT_EQ(w.grid->rowCount(), 0);
        // Picked again (a list gone stale): not proposed, and the protocol says why.
        w.bt_doklady->click();
        EXPECT_EQ(w.grid->rowCount(), 0);
    };
    EXPECT_EQ(run("mnu_u2_uctovani"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(ui_.selected, 1);
    // Base and VAT give two proposals.
    EXPECT_EQ(rows, 2);
    // The proposals and their sums read as the books show amounts.
    EXPECT_EQ(labels, (QStringList{"1 210,00", "1 210,00"}));
    EXPECT_EQ(amounts, (QStringList{"1 000,00", "210,00"}));
    // The posting's protocol, followed by the line from the second pick saying VFA-0001 is already
    // in the journal.
    EXPECT_EQ(protocol, (QStringList{"Automatické zaúčtování dokladů", "", "", "-KONEC-",
                                     "Doklad nebyl navržen 001 VFA-0001 - už je v deníku"}));
    // 1 000 credited to 602.0000 and 210 to 343.0000, both debiting 311.0000.
    EXPECT_EQ(scalar(QStringLiteral("select CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA from DENIK order by AIC")),
              "VFA-0001|311.0000|602.0000|1000;VFA-0001|311.0000|343.0000|210");
    EXPECT_EQ(scalar(QStringLiteral("select ZAUCTOVANO2 from DOKLADY")), "T");
    // Selected again: the posted invoice is not offered, and the empty list is explained.
    ui_.atPosting = {};
    EXPECT_EQ(run("mnu_u2_uctovani"), MenuDispatcher::Outcome::Ran);
    // 0: the posted invoice is left out of the selection.
    EXPECT_EQ(ui_.selected, 0);
    ASSERT_FALSE(dialogs_.texts().isEmpty());
    EXPECT_TRUE(dialogs_.texts().last().contains(u"Už zaúčtované v deníku: 001 VFA-0001"_qs))
        << dialogs_.texts().last().toStdString();
    const QStringList faults = LedgerInvariants::check(firm());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// "Do&klady" shows the list of documents to post in its pick mode: a document without a
// template is red and gets one through the list's own bulk change; "&Vybrat" takes the marked
// rows, and with none marked the current one.
TEST_F(DoubleEntryModuleTest, DocumentsArePickedInTheListOfDocumentsToPost) {
    const int year = TestDatabases::year();
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    ASSERT_EQ(run("Importsouvztanosti2"), MenuDispatcher::Outcome::Ran);
    // 0001 and 0003 carry template VFS; 0002 has none.
    for (const auto& [number, predkontace] : {std::pair{"0001", "'VFS'"}, std::pair{"0002", "null"},
                                              std::pair{"0003", "'VFS'"}})
        TestDatabases::exec(firm(), {QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, "
                                                    "NAZEV, UCTO_PREDKONTACE, ZAKL22, DPH22, CELKEM_BEZ_DPH, CELKEM_DPH, "
                                                    "CELKEMKC) values ('001', 'VFA', '%2', %1, '%1-03-05', 'Novák', %3, "
                                                    "1000, 210, 1000, 210, 1210)")
                                         .arg(year).arg(QString::fromLatin1(number), QString::fromLatin1(predkontace))});
    // Saved so the window's own bulk dialog is put back after the run.
    const auto bulk = TDP_doklady_k_uctovani2::showBulkDialog();
    // Ticks the first box and sets the template VFS on the rows the change covers.
    TDP_doklady_k_uctovani2::showBulkDialog() = [](THZ_doklady& d) {
        d.box(1)->setChecked(true);
        d.input(QStringLiteral("Str1"))->setText(QStringLiteral("VFS"));
        return true;
    };
    // Row index of a document number in the list, or -1 when absent.
    const auto rowOf = [](TDataPohled0& w, const char* number) {
        for (int r = 0; r < w.logic().model().rowCount(); ++r)
            if (w.logic().model().value(r, QStringLiteral("CISLO_DOKLADU")).trimmed() == QLatin1String(number)) return r;
        return -1;
    };
    QList<MainWindowServices::Rgb> before, after;
    QList<int> offered;
    // Called each time the pick list is about to be shown; the queued work runs once it is up and
    // ends with Enter, the list's Vybrat.
    opener_->beforePickShown = [&](TDataPohled0& w) {
        QTimer::singleShot(0, &w, [&] {
            auto* list = qobject_cast<TDP_doklady_k_uctovani2*>(&w);
            // Any other window fails the test and is rejected so the run can go on.
            if (!list) {
                ADD_FAILURE() << "not the list of documents to post";
                w.reject();
                return;
            }
            // Rezim 2 is the list's pick mode.
            EXPECT_EQ(list->Datapohled().Rezim, 2);
            offered << list->logic().model().rowCount();
            // First pick: note both rows' colours, give 0002 its template with the bulk change on
            // its current row, then mark 0001 and 0002.
            if (offered.size() == 1) {
                for (const char* n : {"0001", "0002"}) {
                    MainWindowServices::CellColours colours;
                    list->Barvy_radku(rowOf(w, n), colours);
                    before << colours.text;
                }
                list->setCurrentRow(rowOf(w, "0002"));
                list->Hromadnzmnyvdatabzi1Click();
                MainWindowServices::CellColours colours;
                list->Barvy_radku(rowOf(w, "0002"), colours);
                after << colours.text;
                for (const char* n : {"0001", "0002"})
                    w.grid()->selectionModel()->select(w.logic().model().index(rowOf(w, n), 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
            } else {
                // Second pick: no marks, so Vybrat takes the current row, 0003.
                w.grid()->clearSelection();
                w.setCurrentRow(rowOf(w, "0003"));
            }
            w.Enter_pressed();  // "&Vybrat"
        });
    };
    QStringList proposed;
    ui_.series = {QStringLiteral("VFA")};
    ui_.atPosting = [&](TFUctovaniDenik& w) {
        w.bt_doklady->click();
        // After each pick, the distinct document numbers now among the proposals.
        proposed << scalar(QStringLiteral("select distinct CISLO_DOKLADU from POM_DENIK order by 1"));
        w.bt_doklady->click();
        proposed << scalar(QStringLiteral("select distinct CISLO_DOKLADU from POM_DENIK order by 1"));
    };
    EXPECT_EQ(run("mnu_u2_uctovani"), MenuDispatcher::Outcome::Ran);
    opener_->beforePickShown = {};
    TDP_doklady_k_uctovani2::showBulkDialog() = bulk;
    // The first list offers all three; the second offers only 0003, since 0001 and 0002 are
    // already proposed.
    EXPECT_EQ(offered, (QList<int>{3, 1}));
    // 0001 in default colours, 0002 red until the bulk change set its template.
    EXPECT_EQ(before, (QList<MainWindowServices::Rgb>{{}, {255, 0, 0}}));
    EXPECT_EQ(after, (QList<MainWindowServices::Rgb>{{}}));
    EXPECT_EQ(proposed, (QStringList{"VFA-0001;VFA-0002", "VFA-0001;VFA-0002;VFA-0003"}));
    // Every proposal uses the VFS accounts, 0002 included once its template was set.
    EXPECT_EQ(scalar(QStringLiteral("select distinct UCET_MD, UCET_DAL from POM_DENIK order by 1, 2")),
              "311.0000|343.0000;311.0000|602.0000");
}

// "Vyeditovat doklad - SYMBOL" takes back the rows of the symbol of the row's own centre only.
TEST_F(DoubleEntryModuleTest, ReEditBySymbolTakesThisCentresRows) {
    const int year = TestDatabases::year();
    // The same payment row in centres 001 and 002, differing only in the centre.
    for (const char* centre : {"001", "002"})
        TestDatabases::exec(firm(), {QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, "
                                                    "SYMBOL, STRED, DSTRED) values ('%1-03-10', 'B-1/1', 600, "
                                                    "'221.0000', '311.0000', 'VFA-0001', '%2', '%2')")
                                         .arg(year).arg(QString::fromLatin1(centre))});
    ASSERT_EQ(run("mnu_u2_denik2"), MenuDispatcher::Outcome::Ran);
    auto* denik = qobject_cast<Tdp_denik2*>(opener_->window(QStringLiteral("DENIK")));
    ASSERT_NE(denik, nullptr);
    // Stand on the centre-002 row.
    for (int r = 0; r < denik->logic().model().rowCount(); ++r)
        if (denik->logic().model().value(r, QStringLiteral("DSTRED")).trimmed() == QStringLiteral("002"))
            denik->setCurrentRow(r);
    const auto may = Tdp_denik2::mayChangeJournal();
    // The books' right is granted for this one call only.
    Tdp_denik2::mayChangeJournal() = [] { return true; };
    denik->VyeditovatdokladSYMBOL1Click();
    Tdp_denik2::mayChangeJournal() = may;
    // Only centre 002's row went into the proposals.
    EXPECT_EQ(scalar(QStringLiteral("select DSTRED, SYMBOL from POM_DENIK")), "002|VFA-0001");
    // Centre 001's row stays in the journal.
    EXPECT_EQ(scalar(QStringLiteral("select DSTRED, SYMBOL from DENIK")), "001|VFA-0001");
    // The re-edit put rows into user 1's shared posting window; it is closed here.
    TFUctovaniDenik::shared(firm(), QStringLiteral("1")).close();
}

TEST_F(DoubleEntryModuleTest, TheJournalListChecksAndSendsDocumentsBack) {
    const int year = TestDatabases::year();
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    ASSERT_EQ(run("Importsouvztanosti2"), MenuDispatcher::Outcome::Ran);
    for (const char* n : {"0001", "0002"}) addInvoice(QString::fromLatin1(n));
    {
        // Posts both invoices directly, without the menu; the block ends the posting object before
        // the journal window opens.
        JournalPosting posting(firm(), dialogs_, QStringLiteral("1"));
        ASSERT_EQ(posting.propose({{QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("0001")},
                                   {QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("0002")}}), 2);
        posting.post();
    }
    // A bulk change of the booking centre: the document is still its source centre's.
    TestDatabases::exec(firm(), {QStringLiteral("update DENIK set STRED = '002' where CISLO_DOKLADU = 'VFA-0001'"),
                                 QStringLiteral("update DOKLADY set CELKEMKC = 1200 where CISLO_DOKLADU = '0002'"),
                                 QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) "
                                                "values ('%1-03-06', 'INT-1', 5, '999.0000', '999.0000', '001', '001')").arg(year)});
    ASSERT_EQ(run("mnu_u2_denik2"), MenuDispatcher::Outcome::Ran);
    auto* denik = qobject_cast<Tdp_denik2*>(opener_->window(QStringLiteral("DENIK")));
    ASSERT_NE(denik, nullptr);
    QStringList report;
    bool wide = false;
    // Every scope question answers ALL.
    denik->askScope = [](int) { return QStringLiteral("ALL"); };
    // The document check adds its report to what the text preview shows.
    TRTF_tisk::global().setLines({QStringLiteral("dřívější sestava")});
    // Without the report hooks, the check's report goes to the shared text preview after the lines
    // it already held.
    denik->Kontrolapredvahydokladu1Click();
    {
        const QStringList shown = TRTF_tisk::global().RichEdit1->toPlainText().split(u'\n');
        EXPECT_EQ(shown.first(), QStringLiteral("dřívější sestava"));
        EXPECT_EQ(shown.value(1), QStringLiteral("Kontrola Zaúčtování dokladů v DENIK - MDxDAL   a ... částka celkem"));
        EXPECT_TRUE(shown.contains(QStringLiteral("konec kontroly")));
        // Hidden so the preview does not stay open.
        TRTF_tisk::global().hide();
    }
    // From here on, reports are captured instead.
    denik->showReport = [&](const QStringList& lines, bool w) { report = lines; wide = w; };
    denik->appendReport = [&](const QStringList& lines) { report = lines; };
    denik->Kontrolapredvahydokladu1Click();
    QStringList errors;
    for (const QString& l : report)
        if (l.startsWith(QStringLiteral("CHYBA")) || l.startsWith(QStringLiteral("DOKLAD"))) errors << l;
    // 0002's journal holds 1 210 against its DOKLADY total of 1 200, a difference of -10. INT-1
    // has no DOKLADY row. VFA-0001 raises nothing even though it is booked under centre 002.
    EXPECT_EQ(errors, (QStringList{"CHYBA zaúčtování 001 VFA-0002  MD=1210  DAL=1210    DOKLADY=1200   ROZDÍL je -10",
                                   "DOKLAD 001 INT-1 nenalezen"}));
    // The account check writes its dump into dumpdir, which is pointed at the databases' dump
    // folder and restored below.
    const QString dump = Akt_program.dumpdir;
    Akt_program.dumpdir = dbs().dumpDir();
    denik->Kontrolaexistenceuctu1Click();
    // 999.0000, the one account not in the chart, followed by a rule of 45 dashes and the end
    // line.
    EXPECT_EQ(report.mid(report.indexOf(QStringLiteral("Výpis chybějících účtů"))),
              (QStringList{"Výpis chybějících účtů", "999.0000", QString(45, u'-'), "KONEC SESTAVY"}));
    EXPECT_TRUE(QFile::exists(Akt_program.dumpdir + QStringLiteral("/Denik_kontrola1.txt")));
    // The account check walks the rows the list shows: a filter that leaves out the row with
    // the unknown account leaves nothing to report.
    denik->logic().setFilter(QStringLiteral("select * from DENIK where CISLO_DOKLADU <> 'INT-1' order by AIC"),
                             {}, QStringLiteral("bez INT"));
    // With the filter, the row naming 999.0000 is not walked.
    denik->Kontrolaexistenceuctu1Click();
    EXPECT_FALSE(report.contains(QStringLiteral("Výpis chybějících účtů")));
    EXPECT_EQ(report.last(), QStringLiteral("KONEC SESTAVY"));
    denik->logic().clearFilter();
    // The whole-ledger check reports in the wide form and finds no errors.
    denik->Kontrolapredvahy1Click();
    Akt_program.dumpdir = dump;
    EXPECT_TRUE(wide);
    EXPECT_EQ(report.last(), QStringLiteral("Celkový počet chyb : 0"));

    // "Vyeditovat doklad - DOKLAD": refused without the books' right, then the rows go back
    // into the user's proposals and the invoice is unposted.
    for (int r = 0; r < denik->logic().model().rowCount(); ++r)
        if (denik->logic().model().value(r, QStringLiteral("CISLO_DOKLADU")).trimmed() == QStringLiteral("VFA-0001"))
            denik->setCurrentRow(r);
    const auto may = Tdp_denik2::mayChangeJournal();
    // Without the right, nothing leaves the journal.
    Tdp_denik2::mayChangeJournal() = [] { return false; };
    denik->VyeditovatdokladDOKLAD1Click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DENIK where CISLO_DOKLADU = 'VFA-0001'")), "2");
    Tdp_denik2::mayChangeJournal() = [] { return true; };
    denik->VyeditovatdokladDOKLAD1Click();
    Tdp_denik2::mayChangeJournal() = may;
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DENIK where CISLO_DOKLADU = 'VFA-0001'")), "0");
    // Both rows go back to user 1, keeping the booking centre 002 and the document's own centre
    // 001.
    EXPECT_EQ(scalar(QStringLiteral("select ID_UZIVATEL, STRED, DSTRED, UCET_MD, UCET_DAL, CASTKA from POM_DENIK order by AIC")),
              "1|002|001|311.0000|602.0000|1000;1|002|001|311.0000|343.0000|210");
    // Only 0001 is unposted.
    EXPECT_EQ(scalar(QStringLiteral("select ZAUCTOVANO2 from DOKLADY order by CISLO_DOKLADU")), "F;T");
    TFUctovaniDenik& posting = TFUctovaniDenik::shared(firm(), QStringLiteral("1"));
    // The shared posting window shows the two rows taken back.
    EXPECT_EQ(posting.grid->rowCount(), 2);
    posting.close();
}

// "Všechny záznamy" and "Od aktuálního záznamu dolu" are the rows of the list, its filter
// applied, however few of them the grid has read: 300 journal documents, two unbalanced.
TEST_F(DoubleEntryModuleTest, TheDocumentCheckWalksEveryRowOfTheList) {
    {
        // All 300 documents and their journal rows go in one transaction, with the two statements
        // reused for each row.
        db::Transaction fill(firm());
        db::Query doc(firm(), fill), row(firm(), fill);
        doc.setSql(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, CELKEMKC) "
                                  "values ('001', 'VFA', :N, :ROK, 100)"));
        row.setSql(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, "
                                  "DSTRED) values (:DATUM, :C, 100, '311.0000', :DAL, '001', '001')"));
        for (int i = 1; i <= 300; ++i) {
            // Zero-padded to four digits: 7 gives 0007, so the row is VFA-0007.
            const QString n = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            doc.setParams({{QStringLiteral("N"), n}, {QStringLiteral("ROK"), TestDatabases::year()}});
            doc.execute();
            // Documents 150 and 300 credit the placeholder 000.0000, which the check reports as
            // DAL=0 against MD=100.
            row.setParams({{QStringLiteral("DATUM"), QDate(TestDatabases::year(), 3, 5)},
                           {QStringLiteral("C"), QStringLiteral("VFA-") + n},
                           {QStringLiteral("DAL"), i == 150 || i == 300 ? QStringLiteral("000.0000")
                                                                        : QStringLiteral("602.0000")}});
            row.execute();
        }
        fill.commit();
    }
    ASSERT_EQ(run("mnu_u2_denik2"), MenuDispatcher::Outcome::Ran);
    auto* denik = qobject_cast<Tdp_denik2*>(opener_->window(QStringLiteral("DENIK")));
    ASSERT_NE(denik, nullptr);
    QStringList report;
    // Only appendReport is hooked; each check's lines replace the previous ones.
    denik->appendReport = [&](const QStringList& lines) { report = lines; };
    const QString unbalanced150 = QStringLiteral("CHYBA MD<>DAL 001 VFA-0150  MD=100  DAL=0");
    const QString unbalanced300 = QStringLiteral("CHYBA MD<>DAL 001 VFA-0300  MD=100  DAL=0");
    // Cases: ALL standing on 0250 still finds 0150, so ALL ignores the current row. The filter
    // leaving out 0150 keeps only 0300. FROM at 0220 skips 0150. FROM the first row finds both.
    const struct {
        const char* what;
        const char* scope;
        const char* filter;     // the list's select, none: the view's
        const char* standOn;    // the document the list stands on
        QStringList errors;
    } cases[] = {
        {"all rows", "ALL", nullptr, "VFA-0250", {unbalanced150, unbalanced300}},
        {"all rows of the filter", "ALL", "select * from DENIK where CISLO_DOKLADU <> 'VFA-0150' order by AIC",
         "VFA-0001", {unbalanced300}},
        {"from a row far down", "FROM", nullptr, "VFA-0220", {unbalanced300}},
        {"from the first row", "FROM", nullptr, "VFA-0001", {unbalanced150, unbalanced300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The filter is set or cleared first, and the data reloaded, before the row to stand on is
        // looked up.
        if (c.filter)
            denik->logic().setFilter(QString::fromLatin1(c.filter), {}, QStringLiteral("Filtr"));
        else
            denik->logic().clearFilter();
        denik->Nacti_data();
        const int at = denik->logic().findRow({QStringLiteral("CISLO_DOKLADU")}, {QString::fromLatin1(c.standOn)});
        ASSERT_GE(at, 0);
        denik->setCurrentRow(at);
        // Captures the case by reference; it is replaced on every pass, before the case goes out
        // of scope.
        denik->askScope = [&c](int) { return QString::fromLatin1(c.scope); };
        report.clear();
        denik->Kontrolapredvahydokladu1Click();
        QStringList errors;
        for (const QString& l : report)
            if (l.startsWith(QStringLiteral("CHYBA")) || l.startsWith(QStringLiteral("DOKLAD"))) errors << l;
        EXPECT_EQ(errors, c.errors);
        // The second-to-last line closes the check.
        EXPECT_EQ(report.value(report.size() - 2), QStringLiteral("konec kontroly"));
    }
}

TEST_F(DoubleEntryModuleTest, PaymentUpdateFromTheJournal) {
    const int year = TestDatabases::year();
    // VFA-0001 of 1 000 paid by 600 and 400 through the bank; PFA-0002 of 500 paid by a debit
    // of 321; VFA-0003 settled only against 701 and the placeholder; a payment of VFA-0009
    // names no document.
    TestDatabases::exec(firm(), {
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, CELKEMKC, UHRAZENO_KC, KOMPLETNE_UHRAZENO) values ('001', 'VFA', '0001', %1, 1000, 0, 'F')").arg(year),
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, CELKEMKC, UHRAZENO_KC, KOMPLETNE_UHRAZENO) values ('001', 'PFA', '0002', %1, 500, 0, 'F')").arg(year),
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, CELKEMKC, UHRAZENO_KC, KOMPLETNE_UHRAZENO) values ('001', 'VFA', '0003', %1, 300, 0, 'F')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values ('%1-03-05', 'VFA-0001', 1000, '311.0000', '602.0000', 'VFA-0001', '001', '001')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values ('%1-03-10', 'B-1/1', 600, '221.0000', '311.0000', 'VFA-0001', '001', '001')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values ('%1-03-20', 'B-2/1', 400, '221.0000', '311.0000', 'VFA-0001', '001', '001')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values ('%1-03-21', 'B-3/1', 500, '321.0000', '221.0000', 'PFA-0002', '001', '001')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values ('%1-03-22', 'INT-1', 300, '701.0000', '311.0000', 'VFA-0003', '001', '001')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values ('%1-03-22', 'INT-2', 300, '000.0000', '311.0000', 'VFA-0003', '001', '001')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values ('%1-03-23', 'B-4/1', 50, '221.0000', '311.0000', 'VFA-0009', '001', '001')").arg(year)});
    // VFA and PFA are the series ticked in the dialog.
    ui_.paymentSeries = QStringList{QStringLiteral("VFA"), QStringLiteral("PFA")};
    {
        // The status line names the documents paid (the first of each hundred) while the
        // update runs, and keeps none of them once it is over.
        RecordingMainWindowLink link;
        EXPECT_EQ(run("mnu_u2_aktualizace"), MenuDispatcher::Outcome::Ran);
        // (A retry after another workstation's lock names it again.)
        EXPECT_EQ(link.statuses.value(1), QStringLiteral("Aktualizace úhrady dokladu VFA-0001"))
            << link.statuses.join(u'|').toStdString();
        // The last status clears the line.
        EXPECT_EQ(link.statuses.last(), QString());
    }
    // VFA-0001: 600 + 400 = 1 000, paid on the last payment's date, 20.3. PFA-0002: 500 by the 321
    // debit, on 21.3. VFA-0003 gets nothing from 701 or the placeholder and stays at 0 and F.
    EXPECT_EQ(scalar(QStringLiteral("select DOKLAD_TYP, CISLO_DOKLADU, UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO from DOKLADY order by CISLO_DOKLADU")),
              QStringLiteral("VFA|0001|1000|20.3.%1|T;PFA|0002|500|21.3.%1|T;VFA|0003|0||F").arg(year));
    // The payment naming VFA-0009 finds no document and is reported.
    EXPECT_TRUE(dialogs_.texts().contains("Tento doklad nebyl v DOKLADY nalezen VFA-0009  středisko 001"));
    EXPECT_EQ(dialogs_.texts().last(), "HOTOVO - aktualizace úhrad provedena.");
    // MAL is not recomputed; cancel does nothing.
    dialogs_.clear();
    // MAL is refused with its own message.
    ui_.paymentSeries = QStringList{QStringLiteral("MAL")};
    EXPECT_EQ(run("mnu_u2_aktualizace"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(dialogs_.texts().first(), "Tato funkce není zatím pro dokladovou řadu MAL dostupná...");
    dialogs_.clear();
    // nullopt: the series dialog was cancelled.
    ui_.paymentSeries = std::nullopt;
    EXPECT_EQ(run("mnu_u2_aktualizace"), MenuDispatcher::Outcome::Ran);
    EXPECT_TRUE(dialogs_.texts().isEmpty());
    // OK with no series ticked updates nothing and says it is done.
    ui_.paymentSeries = QStringList();
    EXPECT_EQ(run("mnu_u2_aktualizace"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(dialogs_.texts(), QStringList{"HOTOVO - aktualizace úhrad provedena."});
}

// The record window of a journal row, filled as the user types and saved with F10.
void typeRow(Tzaz_denik* record, const QList<std::pair<QString, QString>>& fields) {
    // Queued with the record window as context; it runs once the window is open and fills the
    // fields in list order.
    QTimer::singleShot(0, record, [record, fields] {
        for (const auto& [field, text] : fields) {
            record->setValue(field, text);
            // Account fields run their exit handler, as tabbing out of them would.
            if (field.startsWith(QStringLiteral("UCET_"))) record->accountExit(field);
        }
        record->bt_okClick();
        if (record->isVisible()) record->reject();  // refused: the test reads why
    });
}

// The posting window's buttons and the closing meeting rows another workstation holds: each
// says why, nothing changes (not even with the next commit), and the program goes on.
TEST_F(DoubleEntryModuleTest, PostingAndClosingMeetingHeldRowsSayWhyAndChangeNothing) {
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    ASSERT_EQ(run("Importsouvztanosti2"), MenuDispatcher::Outcome::Ran);
    addInvoice();
    PostingHooks hooks;
    QStringList& protocol = hooks.protocol;
    // A posting window for user 1 with the invoice's two proposals, first row current.
    TFUctovaniDenik posting(firm(), QStringLiteral("1"));
    posting.show();
    posting.bt_doklady->click();
    ASSERT_EQ(posting.grid->rowCount(), 2);
    posting.grid->setCurrentCell(0, 0);

    // Held by the other workstation, this update keeps user 1's proposal rows to itself.
    const QString proposals = QStringLiteral("update POM_DENIK set POPIS = POPIS where ID_UZIVATEL = '1'");
    // Each action and the statement another workstation runs and keeps open: F10 meets a held
    // DOKLADY, delete and init meet held proposals, and the closing meets a held 710.0000.
    const struct {
        const char* name;
        QString held;
        std::function<void()> action;
    } cases[] = {
        {"F10", QStringLiteral("update DOKLADY set NAZEV = NAZEV"), [&] { posting.bt_zauctovat->click(); }},
        {"delete", proposals, [&] { posting.bt_smazat->click(); }},
        {"init", proposals, [&] { posting.bt_init->click(); }},
        {"closing", QStringLiteral("update OSNOVA set NAZEV = NAZEV where ID = '710.0000'"),
         [&] { dispatcher_.dispatch(QStringLiteral("mnu_u2_uzaverka"), access_); }},
    };
    for (const auto& c : cases) {
        // Committed first, so the dump taken next is the state before the held action.
        tx_->commitRetaining();
        const QStringList before = dumpTables(firm());
        // A second connection to the same firm database.
        OtherWorkstation other(dbs().firmParams());
        other.hold(c.held);
        protocol.clear();
        // GuardedRun runs the action, collects its error texts, and records whether the program's
        // loop went on.
        const GuardedRun r = GuardedRun::run(c.action, *tx_, dialogs_);
        EXPECT_TRUE(r.loopWentOn) << c.name;
        const QString said = (r.errors + protocol).join(u'\n');
        // F10 posts what is free and names a document another workstation holds.
        EXPECT_TRUE(said.contains(u"conflict"_qs) || said.contains(u"deadlock"_qs) ||
                    said.contains(u"zpracovává jiný uživatel"_qs))
            << c.name << ": " << said.toStdString();
        // Committed again before the other workstation lets go, so anything the action left
        // pending would show in the dump.
        tx_->commitRetaining();
        other.letGo();
        // No table differs from the dump taken before the action.
        EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "") << c.name;
    }
}

// A new user's first month: an invoice posted, pulled back and posted again, its payment typed
// with F4, the payment update and the financial closing, each from its menu item or window.
TEST_F(DoubleEntryModuleTest, AnInvoiceFromPostingToTheFinancialClosing) {
    const int year = TestDatabases::year();
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    ASSERT_EQ(run("Importsouvztanosti2"), MenuDispatcher::Outcome::Ran);
    addInvoice();
    PostingHooks hooks;
    QStringList& protocol = hooks.protocol;
    ui_.series = {QStringLiteral("VFA")};
    // Pick, then post with F10.
    ui_.atPosting = [](TFUctovaniDenik& w) {
        w.bt_doklady->click();
        w.bt_zauctovat->click();
    };
    ASSERT_EQ(run("mnu_u2_uctovani"), MenuDispatcher::Outcome::Ran);
    // Heading, two empty lines and the end marker: nothing to report.
    EXPECT_EQ(protocol, (QStringList{"Automatické zaúčtování dokladů", "", "", "-KONEC-"}));
    const QString journal = QStringLiteral("select CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA from DENIK order by AIC");
    EXPECT_EQ(scalar(journal), "VFA-0001|311.0000|602.0000|1000;VFA-0001|311.0000|343.0000|210");
    const QString turnover = QStringLiteral("select ID, OBRAT_MD, OBRAT_DAL from OSNOVA where OBRAT_MD <> 0 or OBRAT_DAL <> 0 order by ID");
    ASSERT_EQ(run("mnu_u2_predvaha"), MenuDispatcher::Outcome::Ran);
    // 311 debit 1 210, 343 credit 210, 602 credit 1 000.
    EXPECT_EQ(scalar(turnover), "311.0000|1210|0;343.0000|0|210;602.0000|0|1000");

    // "Vyeditovat doklad - DOKLAD" from the journal: back in the proposals; F10 again.
    ASSERT_EQ(run("mnu_u2_denik2"), MenuDispatcher::Outcome::Ran);
    auto* denik = qobject_cast<Tdp_denik2*>(opener_->window(QStringLiteral("DENIK")));
    ASSERT_NE(denik, nullptr);
    denik->setCurrentRow(0);
    const auto may = Tdp_denik2::mayChangeJournal();
    Tdp_denik2::mayChangeJournal() = [] { return true; };
    // The re-edit takes both rows of the document back.
    denik->VyeditovatdokladDOKLAD1Click();
    Tdp_denik2::mayChangeJournal() = may;
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DENIK")), "0");
    EXPECT_EQ(scalar(QStringLiteral("select ZAUCTOVANO2 from DOKLADY")), "F");
    TFUctovaniDenik& posting = TFUctovaniDenik::shared(firm(), QStringLiteral("1"));
    EXPECT_EQ(posting.grid->rowCount(), 2);
    // F10 posts the same two rows again.
    posting.bt_zauctovat->click();
    EXPECT_EQ(scalar(journal), "VFA-0001|311.0000|602.0000|1000;VFA-0001|311.0000|343.0000|210");
    EXPECT_EQ(scalar(QStringLiteral("select ZAUCTOVANO2 from DOKLADY")), "T");
    ASSERT_EQ(run("mnu_u2_predvaha"), MenuDispatcher::Outcome::Ran);
    // The second trial balance gives the same turnover, not twice it.
    EXPECT_EQ(scalar(turnover), "311.0000|1210|0;343.0000|0|210;602.0000|0|1000");

    // F4: the bank payment typed by hand, accounts typed short; posted with a warning, since
    // no document "BV-1" exists.
    typeRow(posting.record(), {{QStringLiteral("DATUM"), QStringLiteral("10.03.%1").arg(year)},
                               {QStringLiteral("CASTKA"), QStringLiteral("1210")},
                               {QStringLiteral("CISLO_DOKLADU"), QStringLiteral("BV-1")},
                               {QStringLiteral("SYMBOL"), QStringLiteral("VFA-0001")},
                               {QStringLiteral("UCET_MD"), QStringLiteral("221")},
                               {QStringLiteral("UCET_DAL"), QStringLiteral("311.0000")},
                               {QStringLiteral("STRED"), QStringLiteral("001")},
                               {QStringLiteral("DSTRED"), QStringLiteral("001")}});
    // bt_dalsiClick opens the record window the queued typing fills; true means the row was saved.
    EXPECT_TRUE(posting.bt_dalsiClick());
    // 221 is stored as 221.0000.
    EXPECT_EQ(scalar(QStringLiteral("select ID_UZIVATEL, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, SYMBOL from POM_DENIK")),
              "1|BV-1|221.0000|311.0000|1210|VFA-0001");
    // The proposals and their sum show the amount as the books do.
    EXPECT_EQ(posting.grid->item(posting.grid->rowCount() - 1, 3)->text(), "1 210,00");
    EXPECT_EQ(posting.lb_md->text(), "1 210,00");
    posting.bt_zauctovat->click();
    EXPECT_TRUE(protocol.contains("Kontrola BV-1 - doklad nebyl nalezen"));
    // This protocol line ends with a carriage return.
    EXPECT_TRUE(protocol.contains("Doklad zaúčtován s upozorněním 001 BV-1\r"));
    posting.close();

    // "Aktualizace úhrad dokladů": paid in full.
    ui_.paymentSeries = QStringList{QStringLiteral("VFA")};
    ASSERT_EQ(run("mnu_u2_aktualizace"), MenuDispatcher::Outcome::Ran);
    // Paid in full by the 1 210 bank row.
    EXPECT_EQ(scalar(QStringLiteral("select UHRAZENO_KC, KOMPLETNE_UHRAZENO from DOKLADY")), "1210|T");

    // "Finanční uzávěrka": 1 000 on 710.0000, assets and liabilities alike.
    ASSERT_EQ(run("mnu_u2_uzaverka"), MenuDispatcher::Outcome::Ran);
    // A reference to ui_.shown, so the costs report below replaces what it reads.
    const QStringList& report = ui_.shown;
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report.first(), "Finanční uzávěrka - DENIK");
    // 710.0000 is of type P; the closing books 1 000 to its credit, a balance of -1 000.
    EXPECT_EQ(scalar(QStringLiteral("select TYP, OBRAT_DAL, KONC_ZUSTATEK from OSNOVA where ID = '710.0000'")), "P|1000|-1000");
    QStringList sums;
    // Sum lines start with SOUČET; from the eleventh character on they hold the amount.
    for (const QString& l : report)
        if (l.startsWith(QStringLiteral("SOUČET"))) sums << l.mid(10).trimmed();
    EXPECT_EQ(sums, (QStringList{"0,00", "1 000,00", "1 210,00", "1 210,00"}));
    // The closing's report is also written to the dump folder.
    EXPECT_TRUE(QFile::exists(dbs().dumpDir() + QStringLiteral("/Finanční uzávěrka.txt")));
    // The costs-and-revenues report has no menu item, only its handler.
    ASSERT_TRUE(dispatcher_.hasHandler(QStringLiteral("Nakladyavynosy1Click")));
    // The handler is looked up by name and called directly.
    dispatcher_.handler(QStringLiteral("Nakladyavynosy1Click"))();
    EXPECT_EQ(ui_.shown.first(), "Náklady a výnosy v období - DENIK");
    // The result line: the label padded to 44 characters and the amount right-aligned in 40.
    EXPECT_TRUE(ui_.shown.contains(QStringLiteral("VÝNOSY - NÁKLADY").leftJustified(44) +
                                   QStringLiteral("1 000,00").rightJustified(40)));
    const QStringList faults = LedgerInvariants::check(firm());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The record window of the proposals: its checks in order, "&Oprava" carrying a new number,
// date and centre to the user's other rows of that document, "&Kopie (F5)". Rows renumbered or
// copied are the user's own: they lose the imprint of the document's proposal (PUVOD), by
// which a posting could drop or rebuild them.
TEST_F(DoubleEntryModuleTest, ProposalRowsAreTypedCheckedCorrectedAndCopied) {
    const int year = TestDatabases::year();
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    // User 1 has three rows of X-1, two in centre 001 and one in 002, and user 2 has one; all
    // carry PUVOD P.
    TestDatabases::exec(firm(), {
        QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('1', '%1-03-01', 'X-1', 100, '311.0000', '602.0000', '001', '001')").arg(year),
        QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('1', '%1-03-01', 'X-1', 21, '311.0000', '343.0000', '001', '001')").arg(year),
        QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('1', '%1-03-01', 'X-1', 7, '311.0000', '602.0000', '002', '002')").arg(year),
        QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('2', '%1-03-01', 'X-1', 9, '311.0000', '602.0000', '001', '001')").arg(year),
        QStringLiteral("update POM_DENIK set PUVOD = 'P'")});
    TFUctovaniDenik w(firm(), QStringLiteral("1"));
    w.show();
    // The window lists only user 1's rows.
    ASSERT_EQ(w.grid->rowCount(), 3);
    const QString rows = QStringLiteral("select ID_UZIVATEL, DATUM, CISLO_DOKLADU, STRED, DSTRED, UCET_MD, CASTKA from POM_DENIK order by AIC");
    const QString before = scalar(rows);

    // A new row's checks, in order; each refusal keeps the window open and saves nothing.
    struct Case {
        QList<std::pair<QString, QString>> fields;
        const char* message;
    };
    const QString d = QStringLiteral("02.03.%1").arg(year);
    // Each case adds one more field, so each refusal names the next missing or wrong field. 999 is
    // not in the chart.
    const Case cases[] = {
        {{{"CISLO_DOKLADU", "Y-1"}}, "Pole DATUM musí být vyplněno"},
        {{{"DATUM", d}}, "Pole CISLO_DOKLADU musí být vyplněno"},
        {{{"DATUM", d}, {"CISLO_DOKLADU", "Y-1"}, {"UCET_MD", "999"}, {"UCET_DAL", "602"}},
         "Pole UCET_MD musí být vyplněno a musí existovat"},
        {{{"DATUM", d}, {"CISLO_DOKLADU", "Y-1"}, {"UCET_MD", "311"}}, "Pole UCET_DAL musí být vyplněno a musí existovat"},
        {{{"DATUM", d}, {"CISLO_DOKLADU", "Y-1"}, {"UCET_MD", "311"}, {"UCET_DAL", "602"}}, "Pole STRED musí být vyplněno"},
    };
    for (const Case& c : cases) {
        dialogs_.clear();
        typeRow(w.record(), c.fields);
        // bt_dalsiClick returns false when the row was refused.
        EXPECT_FALSE(w.bt_dalsiClick()) << c.message;
        EXPECT_EQ(dialogs_.texts(), QStringList{QString::fromUtf8(c.message)});
    }
    // No refusal saved anything.
    EXPECT_EQ(scalar(rows), before);
    // A malformed account is named beside its edit.
    w.record()->setValue(QStringLiteral("UCET_MD"), QStringLiteral("31"));
    w.record()->accountExit(QStringLiteral("UCET_MD"));
    EXPECT_EQ(w.record()->accountName(QStringLiteral("UCET_MD"))->text(), "Chybný formát čísla účtu !!! ");

    // "&Oprava" of the first row: a new number and date go to the user's rows of that document
    // in its centre only.
    w.grid->setCurrentCell(0, 0);
    dialogs_.clear();
    typeRow(w.record(), {{QStringLiteral("CISLO_DOKLADU"), QStringLiteral("X-2")},
                         {QStringLiteral("DATUM"), QStringLiteral("04.03.%1").arg(year)}});
    // Oprava saves the corrected row and warns that the change covers the whole document.
    EXPECT_TRUE(w.bt_opravaClick());
    EXPECT_EQ(dialogs_.texts(), QStringList{"Změnou datumu, čísla dokladu nebo střediska dojde k této změně pro celý doklad"});
    // User 1's two centre-001 rows become X-2, dated the 4th, and lose PUVOD. The centre-002 row
    // and user 2's row keep X-1, the 1st and P.
    EXPECT_EQ(scalar(QStringLiteral("select ID_UZIVATEL, CISLO_DOKLADU, DSTRED, extract(day from DATUM), "
                                    "coalesce(PUVOD, '-') from POM_DENIK order by AIC")),
              "1|X-2|001|4|-;1|X-2|001|4|-;1|X-1|002|1|P;2|X-1|001|1|P");
    // "&Kopie (F5)": the current row again under a new key.
    w.grid->setCurrentCell(1, 0);
    typeRow(w.record(), {{QStringLiteral("CASTKA"), QStringLiteral("5")}});
    // A copy of row 1 with amount 5: X-2 now has three rows, 100 + 21 + 5 = 126, and the window
    // shows four rows with an MD sum of 126 + 7 = 133.
    EXPECT_TRUE(w.bt_kopieClick());
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct AIC), sum(CASTKA) from POM_DENIK where ID_UZIVATEL = '1' and CISLO_DOKLADU = 'X-2'")),
              "3|126");
    EXPECT_EQ(w.grid->rowCount(), 4);
    EXPECT_EQ(w.lb_md->text(), "133,00");
    w.grid->setCurrentCell(2, 0);
    typeRow(w.record(), {{QStringLiteral("CASTKA"), QStringLiteral("1")}});
    // A copy of the centre-002 row with amount 1 has no PUVOD, while the original keeps P.
    EXPECT_TRUE(w.bt_kopieClick());
    EXPECT_EQ(scalar(QStringLiteral("select CASTKA, coalesce(PUVOD, '-') from POM_DENIK where ID_UZIVATEL = '1' "
                                    "and CISLO_DOKLADU = 'X-1' order by AIC")),
              "7|P;1|-");
}

// "&Oprava" in the journal list: an internal document's row only shown; another row's
// accounts (not the placeholder) and text editable, its amount not.
TEST_F(DoubleEntryModuleTest, TheJournalListEditsOnlyAccountsAndText) {
    const int year = TestDatabases::year();
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    // An internal document, an ordinary row, and a row debiting the placeholder.
    TestDatabases::exec(firm(), {
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('%1-03-01', 'INT-1', 50, '311.0000', '602.0000', '001', '001')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('%1-03-02', 'VFA-7', 80, '311.0000', '602.0000', '001', '001')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('%1-03-03', 'VFA-8', 90, '000.0000', '602.0000', '001', '001')").arg(year)});
    ASSERT_EQ(run("mnu_u2_denik2"), MenuDispatcher::Outcome::Ran);
    auto* denik = qobject_cast<Tdp_denik2*>(opener_->window(QStringLiteral("DENIK")));
    ASSERT_NE(denik, nullptr);
    ASSERT_EQ(denik->logic().model().rowCount(), 3);
    // Which of CASTKA, POPIS, UCET_DAL, UCET_MD are read-only when the row opens.
    const auto openRow = [&](int row, const QList<std::pair<QString, QString>>& typed) {
        QList<bool> readOnly;
        QTimer::singleShot(0, denik->record(), [&, typed] {
            for (const char* f : {"CASTKA", "POPIS", "UCET_DAL", "UCET_MD"})
                readOnly << denik->record()->edit(QString::fromLatin1(f))->isReadOnly();
            for (const auto& [field, text] : typed) denik->record()->setValue(field, text);
            denik->record()->bt_okClick();
            if (denik->record()->isVisible()) denik->record()->reject();
        });
        denik->setCurrentRow(row);
        press([&] { denik->bt_opravaClick(); });
        return readOnly;
    };
    // The internal document's row: everything read-only and a refusal message.
    EXPECT_EQ(openRow(0, {}), (QList<bool>{true, true, true, true}));
    EXPECT_TRUE(dialogs_.texts().last().startsWith("Interní doklady nelze editovat ani položkově."));
    // An ordinary row: only the amount is read-only; 604 is saved as 604.0000 along with the text.
    EXPECT_EQ(openRow(1, {{QStringLiteral("UCET_DAL"), QStringLiteral("604")}, {QStringLiteral("POPIS"), QStringLiteral("opraveno")}}),
              (QList<bool>{true, false, false, false}));
    // The placeholder debit stays read-only besides the amount.
    EXPECT_EQ(openRow(2, {}), (QList<bool>{true, false, false, true}));
    EXPECT_EQ(scalar(QStringLiteral("select CISLO_DOKLADU, UCET_MD, UCET_DAL, POPIS, CASTKA from DENIK order by AIC")),
              "INT-1|311.0000|602.0000||50;VFA-7|311.0000|604.0000|opraveno|80;VFA-8|000.0000|602.0000||90");
}

// "Hromadné změny v DENIK" on the marked journal rows: a placeholder account stays, an unknown
// account is refused in the dialog, the books' right is asked in the action; in the posting
// window the same dialog changes only the user's selected proposals.
TEST_F(DoubleEntryModuleTest, BulkChangesOfJournalRowsAndProposals) {
    const int year = TestDatabases::year();
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    // PFA-1 has one row with a placeholder credit and one with a placeholder debit; PFA-2's row is
    // left unmarked below.
    TestDatabases::exec(firm(), {
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('%1-03-01', 'PFA-1', 50, '321.0000', '000.0000', '001', '001')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('%1-03-01', 'PFA-1', 50, '000.0000', '321.0000', '001', '001')").arg(year),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('%1-03-02', 'PFA-2', 70, '311.0000', '602.0000', '001', '001')").arg(year)});
    ASSERT_EQ(run("mnu_u2_denik2"), MenuDispatcher::Outcome::Ran);
    auto* denik = qobject_cast<Tdp_denik2*>(opener_->window(QStringLiteral("DENIK")));
    ASSERT_NE(denik, nullptr);
    const auto show = THZ_denik::showDialog();
    // MD to 504 (typed short), DAL to an account the chart lacks, centre 002.
    THZ_denik::showDialog() = [](THZ_denik& d) {
        d.chb_md->setChecked(true);
        d.str2->setText(QStringLiteral("504"));
        d.chb_dal->setChecked(true);
        d.Str3->setText(QStringLiteral("999.0000"));
        d.chb_stred->setChecked(true);
        d.Str4->setText(QStringLiteral("002"));
        d.bt_okClick();
        // Accepted only if the dialog's own checks let OK close it.
        return d.result() == QDialog::Accepted;
    };
    const QString journal = QStringLiteral("select CISLO_DOKLADU, UCET_MD, UCET_DAL, STRED from DENIK order by AIC");
    const QString before = scalar(journal);
    const auto may = Tdp_denik2::mayChangeJournal();
    // Right refused: nothing changes and the user is told.
    Tdp_denik2::mayChangeJournal() = [] { return false; };
    denik->HromadnezmenyvDENIK1Click();
    EXPECT_EQ(scalar(journal), before);
    EXPECT_EQ(dialogs_.texts().last(), "K této akci nemáte přístupová práva.");
    Tdp_denik2::mayChangeJournal() = [] { return true; };
    dialogs_.clear();
    // Only rows 0 and 1 are marked.
    for (int row : {0, 1})
        denik->grid()->selectionModel()->select(denik->logic().model().index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    denik->HromadnezmenyvDENIK1Click();
    Tdp_denik2::mayChangeJournal() = may;
    // The first text warns that placeholder debits keep their account; the second drops the DAL
    // change because 999.0000 is not in the chart.
    EXPECT_EQ(dialogs_.texts(), (QStringList{"Změna UCET_MD bude provedena POUZE u těch záznamů, kde není původní účet 000.000",
                                             "Tuto změnu u účtu DAL nelze připustit - proběhne deaktivace požadavku"}));
    // Row 0's debit 321 becomes 504.0000 and row 1's placeholder debit stays. Both credits are
    // unchanged, both centres become 002, and PFA-2 is untouched.
    EXPECT_EQ(scalar(journal), "PFA-1|504.0000|000.0000|002;PFA-1|000.0000|321.0000|002;PFA-2|311.0000|602.0000|001");

    // The posting window: the selected proposal of user 1; user 2's row of the same key stays.
    TestDatabases::exec(firm(), {
        QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED, ZAKAZKA) values ('1', '%1-03-01', 'X-1', 100, '311.0000', '602.0000', '001', '001', 'A')").arg(year),
        QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED, ZAKAZKA) values ('1', '%1-03-01', 'X-1', 21, '311.0000', '343.0000', '001', '001', 'A')").arg(year),
        QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED, ZAKAZKA) values ('2', '%1-03-01', 'X-1', 9, '311.0000', '602.0000', '001', '001', 'A')").arg(year)});
    TFUctovaniDenik w(firm(), QStringLiteral("1"));
    w.show();
    // User 2's row is not listed.
    ASSERT_EQ(w.grid->rowCount(), 2);
    // The date goes to the 15th and ZAKAZKA to z9, which is stored upper-case.
    THZ_denik::showDialog() = [year](THZ_denik& d) {
        d.chb_datum->setChecked(true);
        d.Datum->setText(QStringLiteral("15.03.%1").arg(year));
        d.chb_zakazka->setChecked(true);
        d.str5->setText(QStringLiteral("z9"));
        d.bt_okClick();
        return true;
    };
    // Selects the 21 row only.
    w.grid->selectRow(1);
    w.HromadnezmenyClick();
    THZ_denik::showDialog() = show;
    EXPECT_EQ(scalar(QStringLiteral("select ID_UZIVATEL, CASTKA, extract(day from DATUM), ZAKAZKA from POM_DENIK order by AIC")),
              "1|100|1|A;1|21|15|Z9;2|9|1|A");
}

// A ticked date change with an empty or impossible date is refused with its reason; the
// other ticked changes do not run either.
TEST_F(DoubleEntryModuleTest, BulkChangeWithoutAValidDateChangesNothing) {
    const int year = TestDatabases::year();
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    TestDatabases::exec(firm(), {QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('%1-03-02', 'PFA-2', 70, '311.0000', '602.0000', '001', '001')").arg(year)});
    ASSERT_EQ(run("mnu_u2_denik2"), MenuDispatcher::Outcome::Ran);
    auto* denik = qobject_cast<Tdp_denik2*>(opener_->window(QStringLiteral("DENIK")));
    ASSERT_NE(denik, nullptr);
    const auto show = THZ_denik::showDialog();
    const auto may = Tdp_denik2::mayChangeJournal();
    Tdp_denik2::mayChangeJournal() = [] { return true; };
    const QString journal = QStringLiteral("select DATUM, STRED from DENIK order by AIC");
    const QString before = scalar(journal);
    // An empty date and 31 February, a day no calendar has.
    for (const QString date : {QString(), QStringLiteral("31.02.%1").arg(year)}) {
        SCOPED_TRACE(date.toStdString());
        dialogs_.clear();
        THZ_denik::showDialog() = [date](THZ_denik& d) {
            d.chb_datum->setChecked(true);
            d.Datum->setText(date);
            d.chb_stred->setChecked(true);
            d.Str4->setText(QStringLiteral("002"));
            d.bt_okClick();
            return d.result() == QDialog::Accepted;
        };
        denik->setCurrentRow(0);
        denik->HromadnezmenyvDENIK1Click();
        // dateRefusal() is the only text said.
        EXPECT_EQ(dialogs_.texts(), QStringList{THZ_denik::dateRefusal()});
        EXPECT_EQ(scalar(journal), before);
    }
    THZ_denik::showDialog() = show;
    Tdp_denik2::mayChangeJournal() = may;
}

// "Výběr účtu" of the cash-desk and bank postings: opened on the default when the account
// typed does not begin with the prefix; the account normalised and named.
TEST_F(DoubleEntryModuleTest, TheAccountDialogKeepsToItsPrefix) {
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    struct Case {
        const char* typed;
        const char* prefix;
        const char* fallback;
        const char* start;
    };
    // Cases give typed, prefix, fallback and start. 221.0000 lacks the prefix 211., so the
    // fallback opens. Empty typed text opens the fallback normalised, 211 to 211.0000. 211.0001
    // keeps itself. All empty gives an empty start.
    const Case cases[] = {
        {"221.0000", "211.", "211.0000", "211.0000"},
        {"", "211.", "211", "211.0000"},
        {"211.0001", "211.", "211.0000", "211.0001"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFVyberUctu::startAccount(QString::fromLatin1(c.typed), QString::fromLatin1(c.prefix),
                                            QString::fromLatin1(c.fallback)),
                  QString::fromLatin1(c.start))
            << c.typed << " " << c.prefix;
    TFVyberUctu dialog(firm());
    dialog.prefix = QStringLiteral("221.");
    dialog.defaultAccount = QStringLiteral("221.0000");
    dialog.Edit1->setText(QStringLiteral("211.0000"));
    dialog.show();
    // 211.0000 does not begin with 221., so show() replaces it with the default.
    EXPECT_EQ(dialog.account(), "221.0000");
    EXPECT_TRUE(dialog.lb_nazev->text().startsWith(QStringLiteral("Bankovní")));
    // pickAccount stands in for the browse list.
    dialog.pickAccount = [](const QString& prefix) { return prefix + QStringLiteral("0000"); };
    dialog.Edit1->setText(QStringLiteral("2210005"));
    dialog.Edit1Exit();
    // 2210005 is normalised; it is not in the chart, so the name label says Nenalezeno.
    EXPECT_EQ(dialog.account(), "221.0005");
    EXPECT_EQ(dialog.lb_nazev->text(), "Nenalezeno...");
    dialog.Edit1->clear();
    dialog.Edit1Exit();
    // An empty account clears the name.
    EXPECT_EQ(dialog.lb_nazev->text(), "");
    dialog.bt_ok->click();
    // OK accepts even with the account left empty.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(DoubleEntryModuleTest, ExportsGoToTheExportFolderAndImportBack) {
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    ASSERT_EQ(run("Importsouvztanosti2"), MenuDispatcher::Outcome::Ran);
    const QString chart = QStringLiteral("select * from OSNOVA order by ID");
    const QString templates = QStringLiteral("select * from DVZTAH order by ID, PORADI");
    const QString before = scalar(chart) + scalar(templates);
    // Both exports write into menu_.exportFolder(): the chart to one file, the templates to a
    // header file and a detail file.
    EXPECT_EQ(run("Exportosnova1"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(run("Exportsouvztanosti1"), MenuDispatcher::Outcome::Ran);
    for (const char* f : {"osnova.csv", "predkontace.csv", "predkontace_detail.csv"})
        EXPECT_TRUE(QFile::exists(menu_.exportFolder() + u'/' + QString::fromLatin1(f))) << f;
    TestDatabases::exec(firm(), {QStringLiteral("delete from OSNOVA"), QStringLiteral("delete from VZTAH"),
                                 QStringLiteral("delete from DVZTAH")});
    dialogs_.clear();
    // These import items read the files just exported; the chart's summary names osnova.csv.
    EXPECT_EQ(run("Importetnosnovy11"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(run("Importsouvztanosti1"), MenuDispatcher::Outcome::Ran);
    // One summary names the file and says where the opening balances go.
    ASSERT_EQ(dialogs_.texts().size(), 2);
    EXPECT_TRUE(dialogs_.texts().first().contains(QStringLiteral("osnova.csv")));
    EXPECT_TRUE(dialogs_.texts().first().contains(QStringLiteral("Počáteční stavy účtů")));
    EXPECT_EQ(dialogs_.texts().last(), QStringLiteral("Hotovo"));
    // Chart and templates read back identical.
    EXPECT_EQ(scalar(chart) + scalar(templates), before);
}

}  // namespace
