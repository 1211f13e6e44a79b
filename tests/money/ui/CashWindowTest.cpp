/*
 * GoogleTest cases that drive the cash book windows of a double-entry firm through the menu
 * dispatcher against a test firm database. The fixture empties the cash, document and journal
 * tables, registers the money windows and sets the program state and the VAT rates. Most tests run
 * a menu item and fetch the window by name from the opener. They queue a zero-delay timer on the
 * record dialog and then press the button that opens it, so the queued code runs inside the loop
 * that dialog starts. Results are read back from committed rows, the recorded dialog texts, files
 * in temporary folders and PDF text from pdftotext. One plain test checks the statement's period
 * dialog on its own.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "books_double/ui/TFUctovaniDenik.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/files/ExportFolder.h"
#include "core/reports/AuthorDefinitions.h"
#include "core/reports/ReportByCode.h"
#include "core/reports/ReportRun.h"
#include "core/reports/ui/ReportOutput.h"
#include "core/startup/ProgramState.h"
#include "money/MoneyMenu.h"
#include "money/ui/MoneyWindows.h"
#include "money/ui/TFVyberPokladny.h"
#include "books_double/ui/PeriodEdits.h"
#include "platform/ui/DateEdit.h"
#include "money/ui/Tdp_pokladna2.h"
#include "money/ui/Tdp_pokladny2.h"
#include "money/ui/Tzaz_pokladna.h"
#include "money/ui/Tzaz_pokladny.h"
#include "platform/db/Query.h"
#include "shell/masterdata/Committed.h"
#include "support/GuardedRun.h"
#include "support/ModuleWindowsTest.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingMainWindowLink.h"
#include "support/TableDump.h"

namespace {

// Menu UI with no progress bar and with the lines it is given thrown away, so menu commands run
// without showing anything.
class QuietMoneyUi : public MoneyMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList&) override {}
};

class CashWindowTest : public ModuleWindowsTest {
protected:
    // The tables are emptied before the base set-up, so each test starts with no desks, cash
    // documents, invoices or journal rows.
    void SetUp() override {
        TestDatabases::exec(firm(), {QStringLiteral("delete from POKLADNA"), QStringLiteral("delete from POKLADNY"),
                                     QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
                                     QStringLiteral("delete from DENIK"), QStringLiteral("delete from SYSTEMINFO_F")});
        ModuleWindowsTest::SetUp();
        // Registering on opener_ is what lets run("mnu_u2_...") open the windows the tests later
        // fetch as "POKLADNY" and "POKL".
        RegisterMoneyWindows(*opener_);
        Akt_program.jucto = false;
        // The current year, because the tests insert rows dated current_date and enter today's
        // date.
        Akt_program.rok = QString::number(QDate::currentDate().year());
        // The tests check for files written here, such as the statement file and pokladna.txt.
        Akt_program.dumpdir = dump_.path();
        // Rates 12 and 21 and a zero third rate; the first test's invoice carries a 21 % split of
        // 1000 + 210.
        Akt_sazba1 = Decimal(12);
        Akt_sazba2 = Decimal(21);
        Akt_sazba3 = Decimal();
        // The program's rate table, read for the documents' dates.
        rateTx_ = std::make_unique<db::Transaction>(firm());
        // The transaction is kept in a member because the VAT object reads through it for the
        // whole test.
        Obj_dph().SetDatabase(firm(), *rateTx_);
    }
    void TearDown() override {
        // The VAT object lets go of its transaction before the base tear-down handles the
        // database.
        Obj_dph().forget();
        ModuleWindowsTest::TearDown();
    }
    // The first invoice's paid amount and full-payment flag as "amount/flag", for example "1210/T"
    // after the receipt and "0/F" after its delete. It gives an empty string when DOKLADY has no
    // rows.
    QString paid() {
        return committedRows(firm(), QStringLiteral("select cast(UHRAZENO_KC as integer) || '/' || "
                                                    "KOMPLETNE_UHRAZENO from DOKLADY"))
            .value(0);
    }
    // A new cash document through "Další": desk, series, date, then `fill`, then F10.
    void addDocument(Tdp_pokladna2& w, const char* series, const std::function<void(Tzaz_pokladna&)>& fill) {
        // The record window is the timer's context. w is captured by reference, the series pointer
        // and the fill by copy, because the lambda runs after addDocument has returned into press.
        QTimer::singleShot(0, w.record(), [&w, series, fill] {
            Tzaz_pokladna* r = w.record();
            r->setValue(QStringLiteral("DATUM"), QDate::currentDate().toString(QStringLiteral("d.M.yyyy")));
            // Each value is followed by its leave handler, as when a user tabs out of the field,
            // so the window reacts to date, desk and series in that order before `fill` runs.
            r->leaveDate();
            r->setValue(QStringLiteral("ID_POKLADNA"), QStringLiteral("KC"));
            r->leaveDesk();
            r->setValue(QStringLiteral("RADA"), QString::fromLatin1(series));
            r->leaveSeries();
            fill(*r);
            r->bt_okClick();
        });
        press([&] { w.bt_dalsiClick(); });
    }
    // Linear scan of the list's model comparing the trimmed series. It returns the first match, or
    // -1 when no row has that series.
    int rowOf(TDataPohled0& w, const char* series) {
        for (int r = 0; r < w.logic().model().rowCount(); ++r)
            if (w.logic().model().value(r, QStringLiteral("RADA")).trimmed() == QLatin1String(series)) return r;
        return -1;
    }
    // The template is copied from the source data into pts_'s "autor" folder and loaded from
    // there. The PDF text then comes from pdftotext -layout written to standard output.
    QString pdfText(const PreparedReport& report, const QString& name) {
        QDir().mkpath(pts_.filePath(QStringLiteral("autor")));
        QFile::copy(QStringLiteral(VORKA_SOURCE_DIR "/data/PTS/autor/") + name + QStringLiteral(".PTS"),
                    pts_.filePath(QStringLiteral("autor/") + name + QStringLiteral(".PTS")));
        ReportOutput out(pts_.path(), dialogs_);
        const auto tmpl = out.load(name);
        EXPECT_TRUE(tmpl);
        // With no template the failed expectation above is all that is reported, and the caller
        // gets empty text.
        if (!tmpl) return {};
        const QString pdf = pts_.filePath(name + QStringLiteral(".pdf"));
        EXPECT_GT(out.writePdf(report, *tmpl, pdf), 0);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Waits up to 60 seconds; whatever output there is by then is returned.
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Temporary folders for the dump files and the print templates, removed when the fixture is
    // destroyed.
    QTemporaryDir dump_, pts_;
    std::unique_ptr<db::Transaction> rateTx_;
};

// The new user's day in a double-entry firm: a desk, a receipt settling an invoice, an
// expenditure, the closing balance with its report, the statement, the voucher, a delete.
TEST_F(CashWindowTest, ACashDayFromTheMenu) {
    // Imports the report definitions from sest.csv, which the cash book's report list is checked
    // against further down.
    ASSERT_TRUE(AuthorDefinitions::import(QStringLiteral(VORKA_SOURCE_DIR "/data/Importy dat/sest.csv"), system(),
                                          dialogs_));
    // An unpaid outgoing invoice VFA 00001 with a total of 1210, which the receipt below settles.
    TestDatabases::exec(firm(), {QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                                                "DATUM_DPH, ZAKL22, DPH22, CELKEMKC, NAZEV, ULICE, MESTO, "
                                                "UHRAZENO_KC, KOMPLETNE_UHRAZENO) values ('001', 'VFA', "
                                                "'00001', 2026, current_date, 1000, 210, 1210, 'Odběratel', "
                                                "'Hlavní 1', 'Brno', 0, 'F')")});
    QuietMoneyUi ui;
    MoneyMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);

    ASSERT_EQ(run("mnu_u2_pokladny"), MenuDispatcher::Outcome::Ran);
    auto* desks = dynamic_cast<Tdp_pokladny2*>(opener_->window(QStringLiteral("POKLADNY")));
    ASSERT_NE(desks, nullptr);
    // Fills the new desk KC with an opening balance of 5000 and saves it, once the desk window's
    // loop runs.
    QTimer::singleShot(0, desks->record(), [desks] {
        EXPECT_EQ(desks->record()->windowTitle(), u"zaz_pokladny");
        desks->record()->setValue(QStringLiteral("ID_POKLADNA"), QStringLiteral("KC"));
        desks->record()->setValue(QStringLiteral("POCATECNI_STAV"), QStringLiteral("5000"));
        desks->record()->bt_okClick();
    });
    press([&] { desks->bt_dalsiClick(); });
    // The stored row also shows the cost centre 001 that the window assigned.
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select ID_POKLADNA || '/' || STRED || '/' || "
                                                   "cast(POCATECNI_STAV as integer) from POKLADNY")),
              QStringList{u"KC/001/5000"_qs});

    ASSERT_EQ(run("mnu_u2_pokladna"), MenuDispatcher::Outcome::Ran);
    auto* w = dynamic_cast<Tdp_pokladna2*>(opener_->window(QStringLiteral("POKL")));
    ASSERT_NE(w, nullptr);
    // Stands in for the document picker: VFA gives invoice 00001 and any other kind gives an empty
    // string.
    w->record()->picks().document = [](const QString& kind) {
        return kind == QLatin1String("VFA") ? QStringLiteral("00001") : QString();
    };
    addDocument(*w, "PD", [](Tzaz_pokladna& r) {
        // The first receipt in series PD is numbered 0001; the VFA button then takes the invoice's
        // total of 1210 as the amount.
        EXPECT_EQ(r.value(QStringLiteral("CISLO_DOKLADU")), u"0001");
        r.findChild<QPushButton*>(QStringLiteral("bt_VFA"))->click();
        EXPECT_EQ(r.value(QStringLiteral("CASTKA")), u"1210");
    });
    // The receipt marks the invoice as fully paid, 1210 of 1210.
    EXPECT_EQ(paid(), u"1210/T");
    addDocument(*w, "VD", [](Tzaz_pokladna& r) { r.setValue(QStringLiteral("CASTKA"), QStringLiteral("-300")); });
    // The receipt's symbol names the invoice it settled; the expenditure has none.
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select RADA || '-' || CISLO_DOKLADU || '/' || "
                                                   "cast(CASTKA as integer) || '/' || coalesce(SYMBOL, '') "
                                                   "from POKLADNA order by RADA")),
              (QStringList{u"PD-0001/1210/VFA-00001"_qs, u"VD-0001/-300/"_qs}));
    EXPECT_EQ(w->seriesList(), (QStringList{u"PD"_qs, u"VD"_qs}));

    std::optional<PreparedReport> shown;
    // The report is captured here rather than shown, so it can be printed to PDF below.
    w->showReport = [&](const PreparedReport& r) { shown = r; };
    w->setCurrentRow(rowOf(*w, "PD"));
    w->Koncovstavzvolenpokladny1Click();
    // Opening 5000 + receipt 1210 − expenditure 300 = closing 5910.
    EXPECT_TRUE(dialogs_.texts().contains(u"Koncový stav pokladny KC je 5 910,00"_qs)) << dialogs_.texts().join(u'|').toStdString();
    ASSERT_TRUE(shown);
    const QString book = pdfText(*shown, QStringLiteral("POKLADNA_F1"));
    // Either number form is accepted, depending on how the print formats it.
    EXPECT_TRUE(book.contains(u"5910.00"_qs) || book.contains(u"5 910"_qs)) << book.toStdString();
    // The opening balance in the Czech form the prints use.
    EXPECT_TRUE(book.contains(u"Počáteční stav: 5 000,00"_qs)) << book.toStdString();

    // The book is also one of the cash book's own reports.
    QStringList reports;
    for (const ReportDefinition& d : ReportByCode::definitions(system(), QStringLiteral("POKL"), true)) reports << d.title;
    EXPECT_TRUE(reports.contains(u"Pokladní kniha zvolené pokladny"_qs)) << reports.join(u'|').toStdString();

    QStringList statement;
    w->showLines = [&](const QStringList& lines) { statement = lines; };
    // The statement covers the current month, for example 1.3 to 31.3, from the 1st plus one month
    // minus one day.
    w->askStatement = [] {
        CashBook::Statement s;
        s.desk = QStringLiteral("KC");
        const QDate today = QDate::currentDate();
        s.from = QDate(today.year(), today.month(), 1);
        s.to = s.from.addMonths(1).addDays(-1);
        return std::optional<CashBook::Statement>(s);
    };
    {
        // Records the status texts: "Přepočet pokladny" while the recount runs, then an empty one
        // that clears it.
        RecordingMainWindowLink link;
        w->StavpokladnydlepokladnyzaodbobTISK1Click();
        EXPECT_EQ(link.statuses, (QStringList{QStringLiteral("Přepočet pokladny"), QString()}));
    }
    const QString text = statement.join(u'\n');
    EXPECT_TRUE(text.contains(u"Počáteční stav k 01.01."_qs));
    // The receipt counts on the credit side and the expenditure on the debit side; the closing
    // balance again comes to 5910.
    EXPECT_TRUE(text.contains(u"Obraty v období  CR(+)              1 210,00 "_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Obraty v období  DT(-)               -300,00 "_qs));
    EXPECT_TRUE(text.contains(u"Koncový stav pokladny               5 910,00 "_qs));
    EXPECT_TRUE(QFile::exists(QDir(dump_.path()).filePath(CashBook::statementFileName())));

    // Cleared so that only the voucher print can set it again.
    shown.reset();
    w->setCurrentRow(rowOf(*w, "PD"));
    w->bt_TiskClick();
    ASSERT_TRUE(shown);
    const QString voucher = pdfText(*shown, QStringLiteral("POKLADNA_P"));
    EXPECT_TRUE(voucher.contains(u"Příjmový pokladní doklad"_qs)) << voucher.toStdString();
    EXPECT_TRUE(voucher.contains(u"zaplatil(a)"_qs));

    // Reopening is the supervisor's; the delete takes the payment back.
    w->Odemknouttentodoklad1Click();
    // The test user is not the supervisor, so the unlock is refused with this message.
    EXPECT_EQ(dialogs_.texts().last(), u"Tuto funkci může použít pouze supervisor");
    w->setCurrentRow(rowOf(*w, "PD"));
    // Answers Yes to the delete's confirmation.
    dialogs_.answer(DialogButton::Yes);
    w->bt_zrusitClick();
    // Deleting the receipt takes the payment off the invoice, and only the expenditure row is
    // left.
    EXPECT_EQ(paid(), u"0/F");
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select count(*) from POKLADNA")), QStringList{u"1"_qs});
}

// A refused save keeps the window open on the same edit with the typed amount; Esc leaves
// nothing stored. An amount retyped as no number is named, not saved with the one it had.
// The statement's dates: F2 asks the period, F3 and F4 fill the year and everything since
// 1980; the calendar opens from the date's own button.
TEST(CashStatementDialogTest, TheDatesKeysAskThePeriodAndTheButtonTheCalendar) {
    // The dialog is built with a desk check that accepts every desk and with the year 2026.
    TFVyberPokladny d([](const QString&) { return true; }, 2026);
    // Stands in for the period dialog and returns the second quarter.
    d.period->askPeriod = [] { return std::optional(std::pair{QStringLiteral("1.4.2026"), QStringLiteral("30.6.2026")}); };
    const struct {
        Qt::Key key;
        QDate from, to;
    } cases[] = {{Qt::Key_F2, QDate(2026, 4, 1), QDate(2026, 6, 30)},
                 {Qt::Key_F3, QDate(2026, 1, 1), QDate(2026, 12, 31)},
                 {Qt::Key_F4, QDate(1980, 1, 1), QDate(2026, 12, 31)}};
    // Each key is tried in both date fields, so the from and to fields must answer it in the same
    // way. No key may open the calendar.
    for (QLineEdit* edit : {d.period->DateEdit1, d.period->DateEdit2})
        for (const auto& c : cases) {
            QTest::keyClick(edit, c.key);
            EXPECT_EQ(std::pair(d.from(), d.to()), std::pair(c.from, c.to)) << c.key;
            EXPECT_EQ(static_cast<DateEdit*>(edit)->calendar(), nullptr);
        }
    auto* to = static_cast<DateEdit*>(d.period->DateEdit2);
    // The calendar is opened only through the "to" field's own action.
    to->findChild<QAction*>(QStringLiteral("bt_kalendar"))->trigger();
    ASSERT_NE(to->calendar(), nullptr);
    EXPECT_TRUE(to->calendar()->isVisible());
    to->calendar()->close();
}

TEST_F(CashWindowTest, ARefusedOrCancelledDocumentLeavesNothing) {
    struct Case {
        const char* name;
        const char* amount;   // typed before the series is left
        const char* retyped;  // typed after it, before F10 (none: nullptr)
        // The value put into the DD field: "T" in the first case, "F" in the others.
        const char* dd;
        const char* series;
        // The first dialog text the case must produce.
        QString said;
    };
    const Case cases[] = {
        {"VAT split not matching the amount", "121", nullptr, "T", "PD",
         u"Nesouhlasí rozpočet DPH a částka uvedená na dokladu"_qs},
        {"amount that is no number", "-100", "-100x", "F", "VD",
         u"\"-100x\" v poli \"Částka\" není platné číslo."_qs},
        // Kept through the series' own recount of the row, and named there already.
        {"amount that is no number before the series", "2x0", nullptr, "F", "VD",
         u"\"2x0\" v poli \"Částka\" není platné číslo."_qs},
    };
    ASSERT_EQ(run("mnu_u2_pokladna"), MenuDispatcher::Outcome::Ran);
    auto* w = dynamic_cast<Tdp_pokladna2*>(opener_->window(QStringLiteral("POKL")));
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        // Texts already recorded are counted, so value(before) is the first text this case adds.
        const qsizetype before = dialogs_.texts().size();
        bool stayedOpen = false;
        QString shown;
        QTimer::singleShot(0, w->record(), [&] {
            Tzaz_pokladna* r = w->record();
            r->setValue(QStringLiteral("CASTKA"), QString::fromLatin1(c.amount));
            r->setValue(QStringLiteral("DD"), QString::fromLatin1(c.dd));
            r->setValue(QStringLiteral("ID_POKLADNA"), QStringLiteral("KC"));
            r->setValue(QStringLiteral("RADA"), QString::fromLatin1(c.series));
            // The series is left before any retype, so the series' own recount of the row has
            // already run on the first amount.
            r->leaveSeries();
            if (c.retyped) r->setValue(QStringLiteral("CASTKA"), QString::fromLatin1(c.retyped));
            // F10 pressed in the desk field: its action waits while the save runs.
            QApplication::setActiveWindow(r);
            r->edit(QStringLiteral("ID_POKLADNA"))->setFocus();
            r->bt_okClick();
            // Read straight after OK: a refused save must leave the window visible with the amount
            // as the user typed it.
            stayedOpen = r->isVisible();
            shown = r->value(QStringLiteral("CASTKA"));
            // Esc; the test then checks that nothing is stored.
            r->reject();
        });
        press([&] { w->bt_dalsiClick(); });
        EXPECT_TRUE(stayedOpen) << c.name;
        EXPECT_EQ(shown, QString::fromLatin1(c.retyped ? c.retyped : c.amount)) << c.name;
        EXPECT_EQ(dialogs_.texts().value(before), c.said) << c.name;
        // Every case, refused or cancelled, leaves POKLADNA empty.
        EXPECT_EQ(committedRows(firm(), QStringLiteral("select count(*) from POKLADNA")), QStringList{u"0"_qs})
            << c.name;
    }
}

// A series left empty is refused with the proposal in the field, selected: what the user
// types next replaces it. The desk and series of VORKA.INI move the first focus on.
TEST_F(CashWindowTest, TheSeriesProposalIsReplacedByWhatIsTypedAndTheIniMovesTheFocus) {
    ASSERT_EQ(run("mnu_u2_pokladna"), MenuDispatcher::Outcome::Ran);
    auto* w = dynamic_cast<Tdp_pokladna2*>(opener_->window(QStringLiteral("POKL")));
    ASSERT_NE(w, nullptr);
    QString typed;
    QTimer::singleShot(0, w->record(), [&] {
        Tzaz_pokladna* r = w->record();
        QApplication::setActiveWindow(r);
        r->setValue(QStringLiteral("CASTKA"), QStringLiteral("100"));
        r->setValue(QStringLiteral("ID_POKLADNA"), QStringLiteral("KC"));
        // OK with no series is refused. Focus goes to the series field with the proposal selected,
        // so the typed "PPD" replaces it.
        r->bt_okClick();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("PPD"));
        typed = r->edit(QStringLiteral("RADA"))->text();
        r->reject();
    });
    press([&] { w->bt_dalsiClick(); });
    EXPECT_TRUE(dialogs_.texts().contains(u"Řada dokladu musí být vyplněna..."_qs));
    EXPECT_EQ(typed, u"PPD");

    // Pokladna2_params is global, so a copy is kept and restored after the loop.
    const vorka_params kept = Pokladna2_params;
    const struct {
        const char *desk, *series, *focused;
    } cases[] = {{"", "", "ID_POKLADNA"}, {"KC", "", "cb_rada"}, {"KC", "PD", "DATUM"}};
    for (const auto& c : cases) {
        Pokladna2_params.Pokladna_ID2 = QString::fromLatin1(c.desk);
        Pokladna2_params.Pokladna_rada2 = QString::fromLatin1(c.series);
        QString focused;
        QTimer::singleShot(0, w->record(), [&] {
            // The window is made active first so that focusWidget reports the window's first
            // focus.
            QApplication::setActiveWindow(w->record());
            if (QWidget* f = QApplication::focusWidget()) focused = f->objectName();
            w->record()->reject();
        });
        press([&] { w->bt_dalsiClick(); });
        EXPECT_EQ(focused, QString::fromLatin1(c.focused)) << c.desk << c.series;
    }
    Pokladna2_params = kept;
}

// F2 in "Řada - Číslo" lists the series; Esc closes the list and only the list.
TEST_F(CashWindowTest, EscClosesTheSeriesListAndNotTheWindow) {
    ASSERT_EQ(run("mnu_u2_pokladna"), MenuDispatcher::Outcome::Ran);
    auto* w = dynamic_cast<Tdp_pokladna2*>(opener_->window(QStringLiteral("POKL")));
    ASSERT_NE(w, nullptr);
    bool listShown = false, listClosed = false, windowOpen = false;
    QTimer::singleShot(0, w->record(), [&] {
        Tzaz_pokladna* r = w->record();
        QApplication::setActiveWindow(r);
        QLineEdit* rada = r->edit(QStringLiteral("RADA"));
        rada->setFocus();
        // F2 in the series field opens the combo box's popup list.
        QTest::keyClick(rada, Qt::Key_F2);
        QWidget* list = r->seriesList() ? r->seriesList()->view() : nullptr;
        listShown = list && list->isVisible();
        // The key goes where the window system sends it: to the open list.
        QWidget* target = QApplication::activePopupWidget();
        // Without a popup the key goes to the focused widget, and the list and window checks then
        // fail.
        QTest::keyClick(target ? target : QApplication::focusWidget(), Qt::Key_Escape);
        listClosed = list && !list->isVisible();
        windowOpen = r->isVisible();
        // Closes the record window, which is still open if Esc reached only the list.
        r->reject();
    });
    press([&] { w->bt_dalsiClick(); });
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(listClosed);
    EXPECT_TRUE(windowOpen);
}

// "Řada" is a drop-down list of the cash book's series holding the series' field: a series
// picked there is the document's and numbers it. The page "Návaznosti" has its help picture.
TEST_F(CashWindowTest, TheSeriesIsPickedFromADropDownListAndTheLinksPageHasItsHelpPicture) {
    // An existing document in series XD numbered 0004. It puts XD in the offered list, and a new
    // XD document must be numbered 0005.
    TestDatabases::exec(firm(), {QStringLiteral("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, "
                                                "DATUM, CASTKA, UZAVRENO) values (1, 'KC', '001', 'XD', '0004', "
                                                "current_date, 10, 'F')")});
    ASSERT_EQ(run("mnu_u2_pokladna"), MenuDispatcher::Outcome::Ran);
    auto* w = dynamic_cast<Tdp_pokladna2*>(opener_->window(QStringLiteral("POKL")));
    ASSERT_NE(w, nullptr);
    QStringList offered;
    QString series, number;
    bool listHoldsTheField = false;
    QStringList manuals;
    QTimer::singleShot(0, w->record(), [&] {
        Tzaz_pokladna* r = w->record();
        // The series field must be the line edit of a combo box that is its parent.
        auto* list = qobject_cast<QComboBox*>(r->edit(QStringLiteral("RADA"))->parentWidget());
        listHoldsTheField = list && list->lineEdit() == r->edit(QStringLiteral("RADA"));
        if (list) {
            for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
            r->setValue(QStringLiteral("ID_POKLADNA"), QStringLiteral("KC"));
            // Sets the second-to-last entry, then the Down key moves to the last one, XD, as a
            // user would pick it.
            list->setCurrentIndex(list->count() - 2);
            QTest::keyClick(list, Qt::Key_Down);  // the last series, picked by the arrow key
            series = r->value(QStringLiteral("RADA"));
            number = r->value(QStringLiteral("CISLO_DOKLADU"));
        }
        RecordingMainWindowLink link;
        // The last tab is "Návaznosti"; its picture button must open the help manual, which the
        // link records.
        auto* page = r->pages()->widget(r->pages()->count() - 1);
        EXPECT_EQ(r->pages()->tabText(r->pages()->count() - 1), u"Návaznosti");
        if (auto* picture = page->findChild<QAbstractButton*>(QStringLiteral("Image1"))) picture->click();
        manuals = link.manuals;
        r->reject();
    });
    press([&] { w->bt_dalsiClick(); });
    EXPECT_TRUE(listHoldsTheField);
    EXPECT_EQ(offered, (QStringList{u"PD"_qs, u"VD"_qs, u"XD"_qs}));
    EXPECT_EQ(series, u"XD");
    EXPECT_EQ(number, u"0005");
    EXPECT_EQ(manuals, QStringList{u"MM Jak na zakázkovou evidenci"_qs});
}

// A new document takes the record number of the last row of the list in its order plus one.
TEST_F(CashWindowTest, ANewDocumentFollowsTheLastRowOfTheList) {
    // Row 99 is dated January and row 41 February. A list ending on the February row gives 41 + 1
    // = 42, where the highest number plus one would give 100.
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, "
                                "UZAVRENO) values (99, 'KC', '001', 'PD', '0001', '2026-01-05', 1, 'F')"),
                 QStringLiteral("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, "
                                "UZAVRENO) values (41, 'KC', '001', 'PD', '0002', '2026-02-05', 1, 'F')")});
    ASSERT_EQ(run("mnu_u2_pokladna"), MenuDispatcher::Outcome::Ran);
    auto* w = dynamic_cast<Tdp_pokladna2*>(opener_->window(QStringLiteral("POKL")));
    ASSERT_NE(w, nullptr);
    addDocument(*w, "VD", [](Tzaz_pokladna& r) {
        EXPECT_EQ(r.value(QStringLiteral("CISLO")), u"42");
        r.setValue(QStringLiteral("CASTKA"), QStringLiteral("-5"));
    });
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select CISLO from POKLADNA where RADA = 'VD'")),
              QStringList{u"42"_qs});
}

// "Export vybraných do XML" writes the marked documents into the export folder; the cash
// book's "Import dokladů z XML" brings them back.
TEST_F(CashWindowTest, ExportAndImportFromTheCashBook) {
    // "update or insert ... matching (ID)" makes sure cost centre 001 exists whether or not an
    // earlier run left it.
    TestDatabases::exec(
        firm(), {QStringLiteral("update or insert into STRED (ID, NAZEV) values ('001', 'První') matching (ID)"),
                 QStringLiteral("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, "
                                "UCEL, UZAVRENO) values (1, 'KC', '001', 'PD', '0001', current_date, 250, 'Tržba', 'F')"),
                 QStringLiteral("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, "
                                "UZAVRENO) values (2, 'KC', '001', 'VD', '0001', current_date, -50, 'F')")});
    QTemporaryDir folder;
    ExportFolder::setPath(folder.path());
    ASSERT_EQ(run("mnu_u2_pokladna"), MenuDispatcher::Outcome::Ran);
    auto* w = dynamic_cast<Tdp_pokladna2*>(opener_->window(QStringLiteral("POKL")));
    ASSERT_NE(w, nullptr);
    // The PD row is selected, so only it goes into the export.
    w->setCurrentRow(rowOf(*w, "PD"));
    w->ExportvybranchdoXML1Click();
    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*pokladna.xml")});
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(dialogs_.texts().last().startsWith(u"Soubor byl uložen do souboru "_qs));
    // The PD row is deleted directly, so a PD row can only come back through the import.
    TestDatabases::exec(firm(), {QStringLiteral("delete from POKLADNA where RADA = 'PD'")});
    w->pickXmlFile = [&] { return QDir(folder.path()).filePath(files.first()); };
    w->ImportXML1Click();
    // The imported row keeps its series, number and purpose, and gets a GUID of 38 characters, the
    // length of a braced GUID string.
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select RADA || '-' || CISLO_DOKLADU || ' ' || UCEL || ' ' || "
                                                   "char_length(GUID) from POKLADNA where RADA = 'PD'")),
              QStringList{u"PD-0001 Tržba 38"_qs});
    // The export path is reset so later code does not write into this deleted temporary folder.
    ExportFolder::setPath({});
}

// The cash book's export of a document another workstation has open (its row held): the
// export says why, gives no GUID and writes no file, and the program goes on.
TEST_F(CashWindowTest, AnExportMeetingAHeldDocumentSaysWhyAndChangesNothing) {
    TestDatabases::exec(
        firm(), {QStringLiteral("update or insert into STRED (ID, NAZEV) values ('001', 'První') matching (ID)"),
                 QStringLiteral("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, "
                                "UCEL, UZAVRENO) values (1, 'KC', '001', 'PD', '0001', current_date, 250, 'Tržba', 'F')")});
    QTemporaryDir folder;
    ExportFolder::setPath(folder.path());
    ASSERT_EQ(run("mnu_u2_pokladna"), MenuDispatcher::Outcome::Ran);
    auto* w = dynamic_cast<Tdp_pokladna2*>(opener_->window(QStringLiteral("POKL")));
    ASSERT_NE(w, nullptr);
    w->setCurrentRow(rowOf(*w, "PD"));
    // The test data is committed first, so the other connection sees the row it is about to lock.
    tx_->commitRetaining();
    const QStringList before = dumpTables(firm());
    OtherWorkstation other(dbs().firmParams());
    // An uncommitted update from another connection holds the PD row's lock while the export runs.
    other.hold(QStringLiteral("update POKLADNA set UCEL = UCEL where RADA = 'PD'"));
    // Runs the export under the guard, which collects the errors it reports and whether the event
    // loop went on.
    const GuardedRun r = GuardedRun::run([&] { w->ExportvybranchdoXML1Click(); }, *tx_, dialogs_);
    EXPECT_TRUE(r.loopWentOn);
    ASSERT_EQ(r.errors.size(), 1);
    // The one error must be the lock conflict or deadlock that the held row caused.
    EXPECT_TRUE(r.errors[0].contains(u"conflict"_qs) || r.errors[0].contains(u"deadlock"_qs))
        << r.errors[0].toStdString();
    // Commits the test's side and releases the other workstation's lock before the table dump is
    // compared.
    tx_->commitRetaining();
    other.letGo();
    EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*pokladna.xml")}).isEmpty());
    ExportFolder::setPath({});
}

// "Přenést do účetnictví": the scope and the cash account asked, the proposals shown in the
// posting window, F10 there, then the flags follow the journal.
TEST_F(CashWindowTest, PostingFromTheCashBook) {
    // A chart with only 211.0001 and 604.0000, and a pre-posting TRZBA that posts 100 % of the
    // amount from 211.0000 to 604.0000.
    TestDatabases::exec(
        firm(), {QStringLiteral("delete from POM_DENIK"), QStringLiteral("delete from OSNOVA"),
                 QStringLiteral("delete from DVZTAH"), QStringLiteral("delete from VZTAH"),
                 QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP) values ('211.0001', 'Pokladna', 'A')"),
                 QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP) values ('604.0000', 'Tržby', 'V')"),
                 QStringLiteral("insert into VZTAH (ID, NAZEV, TYP_POKLADNA) values ('TRZBA', 'Tržba', 'T')"),
                 QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) values "
                                "('TRZBA', 1, 'CS', '211.0000', '604.0000', 100)"),
                 QStringLiteral("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, "
                                "UCTO_PREDKONTACE, UZAVRENO) values (1, 'KC', '001', 'PD', '0001', current_date, 250, "
                                "'TRZBA', 'F')")});
    ASSERT_EQ(run("mnu_u2_pokladna"), MenuDispatcher::Outcome::Ran);
    auto* w = dynamic_cast<Tdp_pokladna2*>(opener_->window(QStringLiteral("POKL")));
    ASSERT_NE(w, nullptr);
    // Scope "ALL". Account 311.0000 is not in the chart set up above, and the run stops with this
    // message.
    w->askScope = [](int) { return QStringLiteral("ALL"); };
    w->askCashAccount = [] { return std::optional<QString>(QStringLiteral("311.0000")); };
    w->Penstdoetnictv1Click();
    EXPECT_EQ(dialogs_.texts().last(), u"Nebyl vybrán odpovídající účet - zaúčtování nebude pokračovat.");
    // The protocol goes to the program's text preview, as every posting protocol does.
    QStringList shown;
    // The original protocol display is kept, chained while the test runs and put back afterwards.
    const auto savedShow = TFUctovaniDenik::showProtocol();
    TFUctovaniDenik::showProtocol() = [&](const QStringList& lines) {
        shown = lines;
        savedShow(lines);
    };
    // 211.0001 is in the chart and is the debit account the journal row gets below.
    w->askCashAccount = [] { return std::optional<QString>(QStringLiteral("211.0001")); };
    TRTF_tisk& preview = TRTF_tisk::global();
    // The preview over the open posting window: modal itself, and its close button works.
    const auto closesOverPosting = [&preview](TFUctovaniDenik& posting) {
        EXPECT_TRUE(posting.isVisible() && posting.isModal());
        EXPECT_TRUE(preview.isVisible());
        EXPECT_EQ(preview.windowModality(), Qt::ApplicationModal);
        // The click is sent to the window at the button's mapped centre, so the preview must be on
        // screen first.
        if (!QTest::qWaitForWindowExposed(&preview)) return false;
        auto* close = preview.findChild<QPushButton*>(QStringLiteral("bt_zavrit"));
        QTest::mouseClick(preview.windowHandle(), Qt::LeftButton, {}, close->mapTo(&preview, close->rect().center()));
        return !preview.isVisible();
    };
    bool posted = false, closedBefore = false, closedAfter = false;
    // The posting window is run modally here. The queued code checks the preview, posts with F10
    // and checks the preview again, then accept ends exec.
    w->showPosting = [&](TFUctovaniDenik& posting) {
        QTimer::singleShot(0, &posting, [&] {
            // The run's protocol is shown in the posting window's, which F10 there continues.
            EXPECT_TRUE(shown.contains(u"K účtování připraveno záznamů OK/celkem 2 / 1"_qs))
                << shown.join(u'|').toStdString();
            closedBefore = closesOverPosting(posting);
            posting.bt_zauctovatClick();
            posted = true;
            closedAfter = closesOverPosting(posting);
            posting.accept();
        });
        posting.exec();
    };
    w->Penstdoetnictv1Click();
    TFUctovaniDenik::showProtocol() = savedShow;
    // Closes the preview the test's wrapper left showing.
    preview.close();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(closedBefore);
    EXPECT_TRUE(closedAfter);
    const QString protocol = TFUctovaniDenik::shared(firm(), QStringLiteral("1")).protocol().join(u'\n');
    EXPECT_GE(protocol.indexOf(u"Automatizované zaúčtování pokladny"_qs), 0) << protocol.toStdString();
    // The preparation line must come before the last "Automatické zaúčtování dokladů" in the
    // firm's protocol.
    EXPECT_LT(protocol.indexOf(u"K účtování připraveno záznamů OK/celkem 2 / 1"_qs),
              protocol.lastIndexOf(u"Automatické zaúčtování dokladů"_qs))
        << protocol.toStdString();
    // The protocol the preview was given is the firm's whole protocol.
    EXPECT_EQ(shown.join(u'\n'), protocol);
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select CISLO_DOKLADU || ' ' || UCET_MD || '/' || UCET_DAL || ' ' || "
                                                   "DSTRED from DENIK")),
              QStringList{u"P-KC-PD0001 211.0001/604.0000 001"_qs});
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select UZAVRENO from POKLADNA")), QStringList{u"T"_qs});
    EXPECT_EQ(dialogs_.texts().last(), u"Hotovo - příznak \"ZAÚČTOVÁNO\" obnoven");
    EXPECT_TRUE(QFile::exists(QDir(dump_.path()).filePath(QStringLiteral("pokladna.txt"))));
    // Clears the journal and the chart set-up, so later tests in this database do not see them.
    TestDatabases::exec(firm(), {QStringLiteral("delete from DENIK"), QStringLiteral("delete from OSNOVA"),
                                 QStringLiteral("delete from DVZTAH"), QStringLiteral("delete from VZTAH")});
}

}  // namespace
