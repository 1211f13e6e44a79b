#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFontMetrics>
#include <QHeaderView>

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dialogs/ui/TDFind.h"
#include "core/dbhelpers/CsvOfView.h"
#include "core/files/IniFile.h"
#include "core/startup/ProgramState.h"
#include "core/dbhelpers/SystemInfo.h"
#include "core/dbhelpers/TSyI.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "shell/list/ListRules.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/list/ui/TDataPohled0.h"
#include "shell/list/ui/TZaznam0.h"
#include "support/GridClicks.h"
#include "support/GuardedRun.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingDialogService.h"
#include "support/TableDump.h"
#include "support/SharedDatabasesTest.h"

namespace {

class TDataPohled0Test : public SharedDatabasesTest {
protected:
    void SetUp() override {
        TestDatabases::exec(firm(), {QStringLiteral("delete from ADRESAR"),
                                     QStringLiteral("delete from SYSTEMINFO_F")});
        for (int i = 1; i <= 5; ++i)
            TestDatabases::exec(
                firm(), {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV, POZNAMKY) values "
                                        "('P000%1', '001', 'Firma %1', 'Poznámka %1')")
                             .arg(i)});
        counters_.SetDatabase(firm());
        catalogue_.InitDataViews(QStringLiteral("001"), QStringLiteral("0"));
        tx_ =
            std::make_unique<db::Transaction>(std::vector<db::Database*>{&dbs().system(), &firm()});
        tx_->start();
    }
    void TearDown() override {
        if (tx_->isActive()) tx_->commit();
    }
    ListWindowEnv env() {
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &dbs().system();
        e.tx = tx_.get();
        e.counters = &counters_;
        e.userId = QStringLiteral("3");
        e.userName = QStringLiteral("Novák");
        e.costCentre = QStringLiteral("001");
        e.askText = [](const QString&, const QString&, const QString& p) -> std::optional<QString> {
            return p;
        };
        return e;
    }
    Tdatapohled adr() const { return catalogue_.Datapohled(QStringLiteral("ADR")); }
    static void showActive(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    int counter() { return counters_.GetValue(QStringLiteral("ADR"), QStringLiteral("0")).toInt(); }
    QString idAt(TDataPohled0& w, int row) {
        return w.logic().model().value(row, QStringLiteral("ID")).trimmed();
    }


    RecordingDialogService dialogs_;
    TSyI counters_{dialogs_};
    DataViewCatalogue catalogue_;
    std::unique_ptr<db::Transaction> tx_;
};

TEST_F(TDataPohled0Test, LetterKeysRunTheirActionsUnlessTheViewDisablesThem) {
    Tdatapohled view = adr();
    view.Zakazane_akce = QStringLiteral("ZK");
    TDataPohled0 w(env(), view);
    showActive(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Přehled databáze Adresář"));
    EXPECT_EQ(w.logic().model().rowCount(), 5);
    EXPECT_FALSE(w.button(QStringLiteral("bt_zrusit"))->isEnabled());
    EXPECT_FALSE(w.button(QStringLiteral("BT_kopie"))->isEnabled());
    EXPECT_TRUE(w.button(QStringLiteral("bt_dalsi"))->isEnabled());
    EXPECT_FALSE(w.button(QStringLiteral("BT_VYBER"))->isEnabled());  // browse mode

    const int before = counter();
    QTest::keyClick(w.grid(), Qt::Key_D);
    EXPECT_EQ(counter(), before + 1);
    EXPECT_EQ(w.Datapohled().Novy, 1);

    // Enter in a browse window edits the row.
    QTest::keyClick(w.grid(), Qt::Key_Return);
    EXPECT_EQ(counter(), before + 2);
    EXPECT_EQ(w.Datapohled().Novy, 0);

    QTest::keyClick(w.grid(), Qt::Key_Z);
    QTest::keyClick(w.grid(), Qt::Key_K);
    EXPECT_TRUE(dialogs_.shown().isEmpty());
    EXPECT_EQ(w.logic().model().rowCount(), 5);
    EXPECT_EQ(counter(), before + 2);

    // The memo strip shows the row's notes.
    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("DBMemo1"))->isVisible());
}

// A descendant with its own create, destroy and find handlers.
class ProbeWindow : public TDataPohled0 {
public:
    ProbeWindow(ListWindowEnv env, const Tdatapohled& view, QStringList& log)
        : TDataPohled0(std::move(env), view), log_(log) {}
    void On_FormCreate() override { log_ << QStringLiteral("create ") + Datapohled().Kod; }
    void On_FormDestroy() override { log_ << QStringLiteral("destroy"); }
    void Hledn2Click() override { log_ << QStringLiteral("find"); }

private:
    QStringList& log_;
};

// Without a stored layout the list shows every field of its query (not the view's preset),
// each column wide enough for its title and values; a stored layout keeps its columns and
// widths.
TEST_F(TDataPohled0Test, WithoutAStoredLayoutEveryFieldShowsWideEnoughForItsValues) {
    TestDatabases::exec(firm(), {QStringLiteral("update ADRESAR set NAZEV = 'Stavební a obchodní "
                                                "společnost' where ID = 'P0003'")});
    Tdatapohled view = adr();
    ASSERT_FALSE(view.Rozlozeni_default.isEmpty());
    {
        TDataPohled0 w(env(), view);
        w.show();
        const ListModel& m = w.logic().model();
        EXPECT_EQ(m.columnCount(), m.fieldNames().size());
        const QFontMetrics values(w.grid()->font());
        const auto width = [&](const char* field) {
            return w.grid()->columnWidth(m.columnOfField(QString::fromLatin1(field)));
        };
        EXPECT_GE(width("ID"), values.horizontalAdvance(QStringLiteral("P0003")));
        EXPECT_GE(width("NAZEV"),
                  values.horizontalAdvance(QStringLiteral("Stavební a obchodní společnost")));
    }
    QTemporaryDir dir;
    IniFile profile(dir.filePath(QStringLiteral("novak.ini")));
    ListWindowEnv e = env();
    e.profile = &profile;
    TDataPohled0 w(e, view);
    GridLayout{{{QStringLiteral("ID"), 80, 0},
                {QStringLiteral("NAZEV"), 60, 0},
                {QStringLiteral("MESTO"), 300, 0}}}
        .SaveGridLayout(profile, w.logic().layoutSection());
    w.show();
    EXPECT_EQ(w.logic().model().columnCount(), 3);
    EXPECT_EQ(w.grid()->columnWidth(w.logic().model().columnOfField(QStringLiteral("NAZEV"))), 60);
    EXPECT_EQ(w.grid()->columnWidth(w.logic().model().columnOfField(QStringLiteral("MESTO"))), 300);
}

// The list opens holding one screen of rows: a window taller than that fills its grid to the
// bottom, and going down with the keys reads on to the list's last row.
TEST_F(TDataPohled0Test, ATallGridFillsItselfAndGoingDownReadsOn) {
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) with recursive n (r) as "
                                "(select 0 from rdb$database union all select r + 1 from n "
                                "where r < 299) select 'Q' || lpad(r, 4, '0'), '001', "
                                "'Odběratel ' || r from n")});
    TDataPohled0 w(env(), adr());
    showActive(w);
    QTableView* grid = w.grid();
    const ListModel& m = w.logic().model();
    ASSERT_EQ(m.rowCount(), ListModel::kScreen);
    w.resize(w.width(), 4000);
    ASSERT_GT(grid->viewport()->height(),
              ListModel::kScreen * grid->verticalHeader()->defaultSectionSize());
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->rowAt(grid->viewport()->height() - 1) >= 0; }));
    EXPECT_GT(m.rowCount(), ListModel::kScreen);

    w.resize(w.width(), 400);
    for (int i = 0; i < 100 && w.currentRow() < 304; ++i) QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(w.currentRow(), 304);
    EXPECT_TRUE(m.atEnd());
}

// H then Enter finds the next match: the list keeps its find dialog with the text, the column
// and the options, so the search goes on from the row found. The columns offered are the
// grid's, by their titles.
TEST_F(TDataPohled0Test, FindAgainGoesOnFromTheRowFound) {
    TestDatabases::exec(firm(), {QStringLiteral("update ADRESAR set MESTO = 'Brno' where ID in "
                                                "('P0002', 'P0004')")});
    QTemporaryDir dir;
    IniFile profile(dir.filePath(QStringLiteral("novak.ini")));
    ListWindowEnv e = env();
    e.profile = &profile;
    TDataPohled0 w(e, adr());
    GridLayout{{{QStringLiteral("ID"), 80, 0},
                {QStringLiteral("NAZEV"), 60, 0},
                {QStringLiteral("MESTO"), 100, 0}}}
        .SaveGridLayout(profile, w.logic().layoutSection());
    w.logic().model().setTitles({{QStringLiteral("MESTO"), QStringLiteral("Město")}});
    showActive(w);
    const auto find = [&w](const std::function<void(TDFind&)>& step) {
        QTimer::singleShot(0, &w, [&w, &step] {
            TDFind* dialog = w.findDialog();
            step(*dialog);
            QTest::keyClick(dialog->Edit_text, Qt::Key_Return);
        });
        QApplication::setActiveWindow(&w);  // back from the dialog, as the desktop gives it
        QTest::keyClick(w.grid(), Qt::Key_H);
    };
    QStringList offered;
    find([&offered](TDFind& d) {
        for (int i = 0; i < d.ComboBox1->count(); ++i) offered << d.ComboBox1->itemText(i);
        d.ComboBox1->setCurrentText(QStringLiteral("Město"));
        d.Edit_text->setText(QStringLiteral("brno"));
    });
    EXPECT_EQ(offered, (QStringList{QStringLiteral("* (všechna pole)"), QStringLiteral("ID"),
                                    QStringLiteral("Město"), QStringLiteral("NAZEV")}));
    EXPECT_EQ(idAt(w, w.currentRow()), QStringLiteral("P0002"));
    find([](TDFind&) {});
    EXPECT_EQ(idAt(w, w.currentRow()), QStringLiteral("P0004"));
    EXPECT_TRUE(dialogs_.texts().isEmpty());
}

// The current row is coloured whole: when the program moves it (find, go-to), the row left
// and the row reached are drawn again across the whole grid, not only the current cells.
TEST_F(TDataPohled0Test, AMovedCurrentRowIsDrawnAgainWhole) {
    TDataPohled0 w(env(), adr());
    showActive(w);
    QTableView* grid = w.grid();
    ASSERT_GE(grid->model()->rowCount(), 3);
    ASSERT_GE(grid->model()->columnCount(), 2);
    struct PaintRegion : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } painted;
    w.setCurrentRow(1);
    QApplication::processEvents();
    grid->viewport()->installEventFilter(&painted);
    w.setCurrentRow(2);
    QApplication::processEvents();
    grid->viewport()->removeEventFilter(&painted);
    // A cell away from the current column in both rows.
    const int column = grid->currentIndex().column() == 0 ? 1 : 0;
    for (const int row : {1, 2})
        EXPECT_TRUE(painted.region.contains(grid->visualRect(grid->model()->index(row, column))))
            << row;
}

// A right click on the grid opens the functions menu on the row clicked: the row becomes
// current first (the functions act on it), the rows the user marked stay marked, and a click
// below the last row opens the menu on the row there was. A view whose letters disable the
// functions offers no menu.
TEST_F(TDataPohled0Test, ARightClickOpensTheFunctionsMenuOnTheRowClicked) {
    TDataPohled0 w(env(), adr());
    showActive(w);
    QMenu* menu = w.functionsMenu();
    w.setCurrentRow(0);
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(4, w.grid()->rowViewportPosition(1) + 3));
    ASSERT_EQ(w.markedRows(), QList<int>{1});
    rightClickRow(w, 3);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(w.currentRow(), 3);
    EXPECT_EQ(idAt(w, w.currentRow()), QStringLiteral("P0004"));
    EXPECT_EQ(w.markedRows(), QList<int>{1});
    menu->hide();

    rightClickRow(w, -1);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(w.currentRow(), 3);
    menu->hide();

    Tdatapohled closed = adr();
    closed.Zakazane_akce = QStringLiteral("F");
    TDataPohled0 without(env(), closed);
    showActive(without);
    rightClickRow(without, 2);
    EXPECT_FALSE(without.functionsMenu()->isVisible());
}

// The go-to's kind of key follows the field's type, also where the current row holds nothing.
TEST_F(TDataPohled0Test, TheGoToKindFollowsTheFieldsType) {
    TDataPohled0 w(env(), adr());
    showActive(w);
    EXPECT_EQ(w.goToKind(QStringLiteral("SPLATNOST_FAKTUR")), KeyKind::WholeNumber);
    EXPECT_EQ(w.goToKind(QStringLiteral("KREDITNI_CASTKA")), KeyKind::DecimalNumber);
}

TEST_F(TDataPohled0Test, ADescendantsHandlersRunAfterConstructionAndBeforeDestruction) {
    QStringList log;
    QPointer<ProbeWindow> probe = new ProbeWindow(env(), adr(), log);
    probe->Uvolnit_pri_zavreni = true;
    showActive(*probe);
    probe->hide();
    showActive(*probe);
    EXPECT_EQ(log, QStringList{QStringLiteral("create ADR")});  // once, with the view there
    QTest::keyClick(probe->grid(), Qt::Key_H);
    EXPECT_EQ(log.last(), QStringLiteral("find"));

    QTest::keyClick(probe->grid(), Qt::Key_Escape);  // frees the window
    EXPECT_EQ(log.last(), QStringLiteral("destroy"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(probe.isNull());
    EXPECT_EQ(log.count(QStringLiteral("destroy")), 1);

    log.clear();
    auto* kept = new ProbeWindow(env(), adr(), log);
    kept->FormCreate();
    TDataPohled0::release(kept);
    EXPECT_EQ(log, (QStringList{QStringLiteral("create ADR"), QStringLiteral("destroy")}));
}

TEST_F(TDataPohled0Test, PickModesReturnTheirKeysAndClose) {
    Tdatapohled view = adr();
    view.Rezim = 1;
    view.Pole_pozice = QStringLiteral("STRED;ID");
    TDataPohled0 one(env(), view);
    showActive(one);
    EXPECT_TRUE(one.button(QStringLiteral("BT_VYBER"))->isEnabled());
    one.setCurrentRow(2);
    QTest::keyClick(one.grid(), Qt::Key_V);
    EXPECT_EQ(one.result(), QDialog::Accepted);
    EXPECT_FALSE(one.isVisible());
    const QChar s = ListRules::kPickSeparator;
    EXPECT_EQ(one.Datapohled().Vybrano,
              QString(s) + QStringLiteral("001") + s + QStringLiteral("P0003"));

    view.Rezim = 2;
    view.Pole_pozice = QStringLiteral("ID");
    TDataPohled0 several(env(), view);
    showActive(several);
    QItemSelectionModel* sel = several.grid()->selectionModel();
    // A click on the second row, then Ctrl and a click on the fourth.
    sel->select(several.logic().model().index(1, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    sel->select(several.logic().model().index(3, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    several.button(QStringLiteral("BT_VYBER"))->click();
    EXPECT_EQ(several.result(), QDialog::Accepted);
    EXPECT_EQ(several.Datapohled().Vybrane_seznam,
              (QStringList{QStringLiteral("P0002"), QStringLiteral("P0004")}));
}

TEST_F(TDataPohled0Test, TheRowIsRememberedAtCloseAndAFreedWindowIsGone) {
    QPointer<TDataPohled0> w = new TDataPohled0(env(), adr());
    w->Uvolnit_pri_zavreni = true;
    showActive(*w);
    w->setCurrentRow(3);
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    EXPECT_FALSE(w->Zije);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(GetSystemInfo(firm(), *tx_, QStringLiteral("3;001;ADR")), QStringLiteral("P0004"));

    TDataPohled0 again(env(), adr());
    showActive(again);
    EXPECT_EQ(again.currentRow(), 3);
}

TEST_F(TDataPohled0Test, AnOpeningErrorIsShownAndTheWindowStaysUsable) {
    Tdatapohled view = adr();
    view.SQL_select = QStringLiteral("Select * from ADRESAR_MISSING order by ID");
    TDataPohled0 w(env(), view);
    showActive(w);
    ASSERT_FALSE(dialogs_.shown().isEmpty());
    EXPECT_EQ(dialogs_.shown().front().type, DialogType::Error);
    EXPECT_EQ(w.logic().model().rowCount(), 0);
    QTest::keyClick(w.grid(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(TDataPohled0Test, F7ReReadsOnlyWhenAnotherWorkstationMovedTheCounter) {
    TDataPohled0 w(env(), adr());
    showActive(w);
    w.setCurrentRow(2);
    QAction* reload = nullptr;
    for (QAction* a : w.actions())
        if (a->shortcut() == QKeySequence(Qt::Key_F7)) reload = a;
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(w.heartbeat()->text(), QStringLiteral(":-)"));
    QTest::keyClick(w.grid(), Qt::Key_F7);
    EXPECT_EQ(w.heartbeat()->text(), QStringLiteral(";-o"));
    EXPECT_EQ(w.logic().model().rowCount(), 5);

    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('P0000', '001', 'Nová')")});
    QTest::keyClick(w.grid(), Qt::Key_F7);
    EXPECT_EQ(w.logic().model().rowCount(), 5);  // the counter did not move: nothing re-read
    counters_.IncKey(QStringLiteral("ADR"));     // the other workstation's action
    QTest::keyClick(w.grid(), Qt::Key_F7);
    EXPECT_EQ(w.logic().model().rowCount(), 6);
    EXPECT_EQ(idAt(w, w.currentRow()), QStringLiteral("P0003"));  // still on the same partner
    EXPECT_EQ(w.heartbeat()->text(), QStringLiteral(";-o"));
}

// A refresh (F7, the timer) leaves the current row on the grid line it stood on, also when
// rows came in before it; a row nearer the top than its line stays on its own line.
TEST_F(TDataPohled0Test, ARefreshKeepsTheCurrentRowOnItsGridLine) {
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) with recursive n (r) as "
                                "(select 0 from rdb$database union all select r + 1 from n "
                                "where r < 99) select 'Q' || lpad(r, 4, '0'), '001', "
                                "'Odběratel ' || r from n")});
    TDataPohled0 w(env(), adr());
    showActive(w);
    w.resize(w.width(), 600);
    QTableView* grid = w.grid();
    QApplication::processEvents();
    ListModel& m = w.logic().model();
    const auto line = [&] { return w.currentRow() - grid->rowAt(0); };
    ASSERT_GT(grid->viewport()->height() / grid->rowHeight(0), 8);
    struct Case {
        int row;
        int line;
    };
    for (const Case c : {Case{1, 1}, Case{60, 2}, Case{70, 6}}) {
        SCOPED_TRACE(c.row);
        while (m.canFetchMore()) m.fetchMore();
        w.setCurrentRow(c.row);
        grid->scrollTo(m.index(c.row - c.line, 0), QAbstractItemView::PositionAtTop);
        ASSERT_EQ(line(), c.line);
        const QString id = idAt(w, w.currentRow());
        TestDatabases::exec(firm(), {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) "
                                                    "values ('A%1', '001', 'Nová')")
                                         .arg(c.row)});
        counters_.IncKey(QStringLiteral("ADR"));  // another workstation's change
        QTest::keyClick(grid, Qt::Key_F7);
        EXPECT_EQ(idAt(w, w.currentRow()), id);
        EXPECT_EQ(line(), c.line);
    }
}

// F11 switches the list between the scheme of the settings and the standard colours; with
// the standard scheme set it has nothing to switch.
TEST_F(TDataPohled0Test, F11SwitchesBetweenTheSchemeAndTheStandardColours) {
    struct Setting {
        int kept = Barevne_schema;
        ~Setting() { Barevne_schema = kept; }
    } setting;
    Barevne_schema = 1;
    {
        TDataPohled0 w(env(), adr());
        showActive(w);
        w.setCurrentRow(2);
        EXPECT_EQ(w.schema(), 1);
        QTest::keyClick(w.grid(), Qt::Key_F11);
        EXPECT_EQ(w.schema(), 0);
        QTest::keyClick(w.grid(), Qt::Key_F11);
        EXPECT_EQ(w.schema(), 1);
    }
    Barevne_schema = 0;
    TDataPohled0 w(env(), adr());
    showActive(w);
    QTest::keyClick(w.grid(), Qt::Key_F11);
    EXPECT_EQ(w.schema(), 0);
}

// A descendant colours its rows; the current row keeps the scheme's colours.
struct ColouringWindow : TDataPohled0 {
    using TDataPohled0::TDataPohled0;
    QSet<int> coloured;
    void Barvy_radku(int row, MainWindowServices::CellColours& c) override {
        coloured.insert(row);
        c.text = {255, 0, 0};
    }
};

TEST_F(TDataPohled0Test, RowColoursComeFromTheDescendantExceptForTheCurrentRow) {
    ColouringWindow w(env(), adr());
    showActive(w);
    w.setCurrentRow(2);
    w.coloured.clear();
    w.grid()->viewport()->repaint();
    EXPECT_TRUE(w.coloured.contains(0));
    EXPECT_TRUE(w.coloured.contains(4));
    EXPECT_FALSE(w.coloured.contains(2));
}

// A descendant's new record: the base first, then its own row in its record window.
struct AddressWindow : TDataPohled0 {
    using TDataPohled0::TDataPohled0;
    db::Dataset* rows = nullptr;
    TZaznam0* record = nullptr;
    bool saved = false;
    void bt_dalsiClick() override {
        TDataPohled0::bt_dalsiClick();
        rows->append();
        rows->setField(QStringLiteral("ID"), db::Value("P0000"));
        rows->setField(QStringLiteral("STRED"), db::Value("001"));
        saved = editInRecordWindow(*record, *rows);
    }
};

TEST_F(TDataPohled0Test, ANewRowIsSavedOnceAndTheListStandsOnIt) {
    db::Dataset rows(firm(), *tx_);
    rows.setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("ADRESAR"),
                                              {QStringLiteral("ID"), QStringLiteral("STRED")}));
    rows.setSelectSql(QStringLiteral("select * from ADRESAR where 1 = 0"));
    rows.open();
    TZaznam0 record;
    AddressWindow w(env(), adr());
    w.rows = &rows;
    w.record = &record;
    showActive(w);
    w.setCurrentRow(4);
    QTimer::singleShot(0, &record, [&] { record.bt_okClick(); });
    QTest::keyClick(w.grid(), Qt::Key_D);
    EXPECT_TRUE(w.saved);
    EXPECT_EQ(w.Datapohled().Novy, 1);
    EXPECT_EQ(w.logic().model().rowCount(), 6);
    EXPECT_EQ(idAt(w, w.currentRow()), QStringLiteral("P0000"));
    EXPECT_EQ(record.Datapohled.Kod, QStringLiteral("ADR"));
}

TEST_F(TDataPohled0Test, DeleteAsksAndReReads) {
    TDataPohled0 w(env(), adr());
    showActive(w);
    w.setCurrentRow(1);
    dialogs_.answer(DialogButton::No);
    QTest::keyClick(w.grid(), Qt::Key_Z);
    EXPECT_EQ(w.logic().model().rowCount(), 5);
    dialogs_.answer(DialogButton::Yes);
    QTest::keyClick(w.grid(), Qt::Key_Z);
    EXPECT_EQ(dialogs_.texts().last(),
              QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"));
    EXPECT_EQ(w.logic().model().rowCount(), 4);
    EXPECT_EQ(idAt(w, w.currentRow()), QStringLiteral("P0003"));
}

// Marked are the rows the user marked with Ctrl and a click, and only those: the row the list
// opened on does not join them, a second Ctrl-click unmarks, a plain click clears them, and
// whole rows are marked whether the grid selects rows or cells. The pick of several rows,
// the export and the delete act on exactly them.
TEST_F(TDataPohled0Test, ActionsTakeExactlyTheRowsTheUserMarked) {
    const bool wholeRows = Cele_radky;
    const takt_program saved = Akt_program;
    QTemporaryDir base;
    Akt_program.basedir = base.path() + u'/';
    const auto click = [](TDataPohled0& w, int row, Qt::KeyboardModifiers keys) {
        QTableView* g = w.grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, keys,
                          QPoint(g->columnViewportPosition(0) + 4, g->rowViewportPosition(row) + 3));
    };
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "whole rows" : "cells");
        Cele_radky = rows;
        {
            // No remembered row: the lists open on their first row.
            db::Query forget(firm(), *tx_);
            forget.setSql(QStringLiteral("delete from SYSTEMINFO_F"));
            forget.execute();
            tx_->commitRetaining();
        }
        Tdatapohled picking = adr();
        picking.Rezim = 2;
        picking.Pole_pozice = QStringLiteral("ID");
        TDataPohled0 several(env(), picking);
        showActive(several);
        ASSERT_EQ(several.currentRow(), 0);
        click(several, 1, Qt::ControlModifier);
        click(several, 3, Qt::ControlModifier);
        EXPECT_EQ(several.markedRows(), (QList<int>{1, 3}));
        several.button(QStringLiteral("BT_VYBER"))->click();
        EXPECT_EQ(several.Datapohled().Vybrane_seznam,
                  (QStringList{QStringLiteral("P0002"), QStringLiteral("P0004")}));

        TDataPohled0 w(env(), adr());
        showActive(w);
        for (int row : {1, 3, 4, 4}) click(w, row, Qt::ControlModifier);
        EXPECT_EQ(w.markedRows(), (QList<int>{1, 3}));
        w.CSV1Click();
        QFile out(QDir(base.filePath(QStringLiteral("Exporty Dat"))).filePath(QStringLiteral("ADR.CSV")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QStringList lines = CsvOfView::decodeLines(out.readAll());
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[1].contains(QStringLiteral("P0002")) && lines[2].contains(QStringLiteral("P0004")));

        click(w, 2, Qt::NoModifier);
        EXPECT_EQ(w.markedRows(), QList<int>{});
        EXPECT_EQ(w.currentRow(), 2);
        click(w, 0, Qt::ControlModifier);
        click(w, 4, Qt::ControlModifier);
        dialogs_.answer(DialogButton::Yes);
        w.bt_zrusitClick();
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("select list(ID, ',') from (select ID from ADRESAR order by ID)"));
        q.execute();
        EXPECT_EQ(q.next() ? q.value(0).toString() : QString(), QStringLiteral("P0002,P0003,P0004"));
        q.close();
        // The partners back for the other setting.
        for (const char* id : {"P0001", "P0005"}) {
            q.setSql(QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('%1', '001', 'Firma')")
                         .arg(QLatin1String(id)));
            q.execute();
        }
        tx_->commitRetaining();
    }
    Cele_radky = wholeRows;
    Akt_program = saved;
}

// A list's actions meeting rows another workstation holds, typed as the user types them (the
// key goes through the application's guard): each says why (the delete in words: the record
// is in use, nothing was deleted), nothing is deleted (not even with the next commit), and the
// list goes on answering keys.
TEST_F(TDataPohled0Test, ActionsMeetingHeldRowsSayWhyAndChangeNothing) {
    ListWindowEnv e = env();
    e.supervisor = true;
    e.confirmCode = [](const QString&) { return true; };
    TDataPohled0 w(e, adr());
    showActive(w);
    const struct {
        const char* name;
        std::function<void()> action;
        QString said;  // empty: the engine's conflict
    } cases[] = {
        {"delete of marked rows (Z)", [&] {
             w.grid()->selectionModel()->clearSelection();
             for (int row : {1, 2})
                 w.grid()->selectionModel()->select(
                     w.logic().model().index(row, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
             dialogs_.answer(DialogButton::Yes);
             QTest::keyClick(w.grid(), Qt::Key_Z);
         }, RecordWindowLogic::deleteConflictText()},
        {"wipe", [&] { w.findChild<QAction*>(QStringLiteral("Inicializacedatabze1"))->trigger(); },
         {}},
    };
    for (const auto& c : cases) {
        tx_->commitRetaining();
        const QStringList before = dumpTables(firm());
        OtherWorkstation other(dbs().firmParams());
        other.hold(QStringLiteral("update ADRESAR set NAZEV = NAZEV where ID = 'P0003'"));
        const GuardedRun r = GuardedRun::run(c.action, *tx_, dialogs_);
        EXPECT_TRUE(r.loopWentOn) << c.name;
        ASSERT_EQ(r.errors.size(), 1) << c.name;
        if (c.said.isEmpty())
            EXPECT_TRUE(r.errors[0].contains(u"conflict"_qs) || r.errors[0].contains(u"deadlock"_qs))
                << c.name << ": " << r.errors[0].toStdString();
        else
            EXPECT_EQ(r.errors[0], c.said) << c.name;
        tx_->commitRetaining();
        other.letGo();
        EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "") << c.name;
        w.Nacti_data();
        EXPECT_EQ(w.logic().model().rowCount(), 5) << c.name;
    }
}

}  // namespace
