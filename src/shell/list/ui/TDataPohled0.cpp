/*
 * Builds and runs a list window: a grid over the logic's model, a column of action buttons, a
 * notes panel under the grid, a functions menu, and a timer that refreshes the list when its data
 * changes. Buttons, letter shortcuts and menu items all end in handler methods. Each handler
 * checks its button, pauses the timer where needed, delegates to logic_, functions_ or a dialog,
 * and then places the current row again. FormCreate and FormDestroy run at most once; FormShow
 * runs on each show made by the program, loading data, applying the view's rules and sort, and
 * starting the timer. done stores the position and sort at every close.
 */
#include "shell/list/ui/TDataPohled0.h"

#include <QAction>
#include <QFontMetrics>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "core/dialogs/ui/TDFind.h"
#include "core/dialogs/ui/TDJdi.h"
#include "core/dialogs/ui/TDVolba.h"
#include "core/login/PromenneSestav.h"
#include "core/reports/ui/ReportOutput.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/list/ListModelRows.h"
#include "shell/list/ui/ListGrid.h"
#include "shell/list/ListQueryBuilder.h"
#include "shell/list/ListRules.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/list/ViewCsvExchange.h"
#include "shell/columns/ui/TFSeznamSloupcu2.h"
#include "shell/list/ui/ListCellDelegate.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/list/ui/TZaznam0.h"

namespace {

// Widens each shown column to its title and the values of the first rows (a sample, never
// the whole list).
void widenToValues(QTableView& grid) {
    // At most 100 rows are measured, and no column is widened past 400 pixels. Titles get 16
    // pixels of padding and values 12.
    constexpr int kSample = 100;
    constexpr int kWidest = 400;
    const QAbstractItemModel* m = grid.model();
    const QFontMetrics values(grid.font());
    const QFontMetrics titles(grid.horizontalHeader()->font());
    const int rows = std::min(m->rowCount(), kSample);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grid.isColumnHidden(c)) continue;
        int need = titles.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + 16;
        for (int r = 0; r < rows; ++r)
            need = std::max(need, values.horizontalAdvance(m->index(r, c).data().toString()) + 12);
        need = std::min(need, kWidest);
        // Columns only grow: a column already wider than needed keeps its width.
        if (grid.columnWidth(c) < need) grid.setColumnWidth(c, need);
    }
}

// name is the button's object name, caption its text (with & before the underlined letter), and
// action the object name of the QAction that the button triggers.
struct ButtonDef {
    const char* name;
    const char* caption;
    const char* action;
};

// Top to bottom, as the panel shows them; each runs the handler of its action.
const ButtonDef kButtons[] = {
    {"bt_dalsi", "&Další", "NovyZaznam"},  {"bt_oprava", "&Oprava", "Oprava"},
    {"BT_kopie", "&Kopie", "Kopie"},       {"bt_zrusit", "Sma&zat", "Zrusit"},
    {"bt_hledani", "&Hledání", "Hledani"}, {"bt_Jdi", "&Jdi na ...", "JdiNa"},
    {"bt_Filtry", "Filt&ry", "Filtry"},    {"bt_trideni", "Třídě&ní", "Trideni"},
    {"bt_Tisk", "&Tisk", "Tisk"},          {"bt_sestavy", "&Sestavy", "Sestavy"},
    {"bt_Funkce", "&Funkce", "Funkce"},    {"BT_VYBER", "&Vybrat", "Vybrat"},
};

// The letter of each action that a view may disable, with its button and action.
const struct {
    ListRules::Action action;
    const char* button;
    const char* name;
} kDisabling[] = {
    {ListRules::Action::Delete, "bt_zrusit", "Zrusit"},
    {ListRules::Action::Functions, "bt_Funkce", "Funkce"},
    {ListRules::Action::Filters, "bt_Filtry", "Filtry"},
    {ListRules::Action::PrintForms, "bt_Tisk", "Tisk"},
    {ListRules::Action::New, "bt_dalsi", "NovyZaznam"},
    {ListRules::Action::Edit, "bt_oprava", "Oprava"},
    {ListRules::Action::Reports, "bt_sestavy", "Sestavy"},
    {ListRules::Action::Copy, "BT_kopie", "Kopie"},
    {ListRules::Action::Find, "bt_hledani", "Hledani"},
    {ListRules::Action::Sort, "bt_trideni", "Trideni"},
    {ListRules::Action::GoTo, "bt_Jdi", "JdiNa"},
};

}  // namespace

TDataPohled0::TDataPohled0(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : QDialog(parent), logic_(std::move(env), DialogService::instance(), view) {
    setObjectName(QStringLiteral("DataPohled0"));
    setWindowTitle(QStringLiteral("Data"));
    setWindowFlags(Qt::Window);
    logic_.setHooks(this);
    // SQL macros are expanded by DM1 when it exists; otherwise SqlMacros gets the program's
    // current values and today's date.
    functions_ = std::make_unique<ListFunctions>(logic_, [](const QStringList& lines) {
        if (DM1) return DM1->ExpandSqlMacros(lines);
        return SqlMacros::expand(lines,
                                 {Akt_program.stred, Akt_program.sklad, QDate::currentDate()},
                                 nullptr, DialogService::instance());
    });
    // Text questions from the logic open an input dialog parented to this window.
    logic_.setAskText([this](const QString& caption, const QString& prompt,
                             const QString& text) -> std::optional<QString> {
        return AskTextInput(this, caption, prompt, text);
    });

    DBGrid1 = new ListGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&logic_.model());
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cele_radky decides whether the grid's current position is a whole row or a single cell;
    // marking is always whole rows, through ListGrid.
    DBGrid1->setSelectionBehavior(Cele_radky ? QAbstractItemView::SelectRows
                                             : QAbstractItemView::SelectItems);
    // Extended selection is what lets ListGrid apply its own marking rules. FormShow narrows this
    // to single selection in mode 1.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(DBGrid1->font()).height() + 4);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    QFont f = DBGrid1->font();
    f.setFamily(QStringLiteral("Arial"));
    f.setPointSize(Velikost_pisma);
    DBGrid1->setFont(f);
    DBGrid1->setItemDelegate(new ListCellDelegate(this));
    // Filtering both the grid and its viewport lets eventFilter pause the timer around presses and
    // take over the mouse wheel.
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    // A right click opens the functions menu on the row clicked: the functions run on the
    // current row, so the row clicked becomes it first (a click below the last row keeps the
    // row). A view that disables its functions offers no menu.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!enabled(QStringLiteral("bt_Funkce"))) return;
        const QModelIndex clicked = DBGrid1->indexAt(at);
        if (clicked.isValid() && clicked != DBGrid1->currentIndex())
            DBGrid1->setCurrentIndex(clicked);
        PopMenu_funkce->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        // In modes 1 and 2 a double click picks, like Enter. Otherwise it edits the row.
        if (Datapohled().Rezim == 1 || Datapohled().Rezim == 2)
            Enter_pressed();
        else
            bt_opravaClick();
    });
    connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Reaching the top of the scrollbar reads the rows before the first one read so far.
        if (value == DBGrid1->verticalScrollBar()->minimum()) fetchEarlierAtTop();
    });
    // The current row is coloured whole: the rows left and reached are drawn again whole, not
    // only the cells the grid itself repaints.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                for (const QModelIndex& at : {before, now})
                    if (at.isValid())
                        DBGrid1->viewport()->update(0, DBGrid1->rowViewportPosition(at.row()),
                                                    DBGrid1->viewport()->width(),
                                                    DBGrid1->rowHeight(at.row()));
                // The notes panel follows the current row.
                updateMemo();
            });
    connect(&logic_.model(), &ListModel::fetchFailed, this,
            [](const QString& message) { DialogService::instance().error(message); });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Fixed width for the 52-pixel buttons and their 6-pixel side margins.
    Panel1->setFixedWidth(66);
    buildButtons(Panel1);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    DBMemo1 = new QPlainTextEdit(Panel2);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    auto* memoLayout = new QVBoxLayout(Panel2);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memoLayout->addWidget(DBMemo1);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(DBGrid1, 1);
    top->addWidget(Panel1);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(2, 2, 2, 2);
    all->addLayout(top, 1);
    all->addWidget(Panel2);

    buildActions();
    buildMenu();
    Timer1 = new QTimer(this);
    // RefreshDatapohled is in seconds. A value of 0 gives a zero interval, which startTimer1
    // treats as no automatic refresh.
    Timer1->setInterval(RefreshDatapohled * 1000);
    connect(Timer1, &QTimer::timeout, this, &TDataPohled0::Obnov_pri_zmene);
}

// FormDestroy does nothing here when done or release has already run it.
TDataPohled0::~TDataPohled0() { FormDestroy(); }

void TDataPohled0::FormCreate() {
    if (created_) return;
    created_ = true;
    On_FormCreate();
    Zije = true;
}

void TDataPohled0::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Zije = false;
    Timer1->stop();
    On_FormDestroy();
}

// FormDestroy runs while the window is still whole, and only then is it deleted. A null window is
// ignored.
void TDataPohled0::release(TDataPohled0* window) {
    if (!window) return;
    window->FormDestroy();
    delete window;
}

void TDataPohled0::buildButtons(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(2);
    for (const ButtonDef& b : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), panel);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFixedSize(52, 25);
        // Buttons take no focus, so keyboard focus stays in the grid, and with autoDefault off
        // Enter never presses one; Enter is left to the Vybrat action.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        layout->addWidget(button);
        buttons_ << button;
    }
    layout->addStretch(1);
    Label3 = new QLabel(QStringLiteral(":-)"), panel);
    Label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(Label3);
    // Esc closes through the zero-size cancel button of the form.
    auto* close = new QPushButton(QStringLiteral("zavřít"), panel);
    close->setObjectName(QStringLiteral("BZavrit"));
    close->setFixedSize(0, 0);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &TDataPohled0::ZavritOkno);
}

// Registers a named action for the whole window. WindowShortcut makes its key work wherever focus
// is inside the window, and actions_ lets action() find it by name.
QAction* TDataPohled0::addAction(const QString& name, const QKeySequence& key,
                                 void (TDataPohled0::*handler)()) {
    auto* a = new QAction(name, this);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, handler);
    QDialog::addAction(a);
    actions_ << a;
    return a;
}

void TDataPohled0::buildActions() {
    // Each action gets a single plain letter as its key, matching its button's underlined letter.
    addAction(QStringLiteral("NovyZaznam"), QKeySequence(Qt::Key_D), &TDataPohled0::bt_dalsiClick);
    addAction(QStringLiteral("Oprava"), QKeySequence(Qt::Key_O), &TDataPohled0::bt_opravaClick);
    addAction(QStringLiteral("Kopie"), QKeySequence(Qt::Key_K), &TDataPohled0::BT_kopieClick);
    addAction(QStringLiteral("Zrusit"), QKeySequence(Qt::Key_Z), &TDataPohled0::bt_zrusitClick);
    addAction(QStringLiteral("Hledani"), QKeySequence(Qt::Key_H), &TDataPohled0::Hledn2Click);
    addAction(QStringLiteral("JdiNa"), QKeySequence(Qt::Key_J), &TDataPohled0::bt_JdiClick);
    addAction(QStringLiteral("Filtry"), QKeySequence(Qt::Key_R), &TDataPohled0::bt_FiltryClick);
    addAction(QStringLiteral("Tisk"), QKeySequence(Qt::Key_T), &TDataPohled0::bt_TiskClick);
    addAction(QStringLiteral("Sestavy"), QKeySequence(Qt::Key_S), &TDataPohled0::bt_sestavyClick);
    addAction(QStringLiteral("Funkce"), QKeySequence(Qt::Key_F), &TDataPohled0::bt_FunkceClick);
    QAction* pick =
        addAction(QStringLiteral("Vybrat"), QKeySequence(Qt::Key_V), &TDataPohled0::Enter_pressed);
    // Vybrat answers V, Return and Enter alike. Outside the pick modes, Enter_pressed edits the
    // current row instead.
    pick->setShortcuts(
        {QKeySequence(Qt::Key_V), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    addAction(QStringLiteral("ZavritOkno"), QKeySequence(Qt::Key_Escape),
              &TDataPohled0::ZavritOkno);
    addAction(QStringLiteral("Trideni"), QKeySequence(Qt::Key_N), &TDataPohled0::bt_trideniClick);
    addAction(QStringLiteral("Informace"), QKeySequence(Qt::SHIFT | Qt::Key_F1),
              &TDataPohled0::Informace);
    addAction(QStringLiteral("PrimyTisk"), QKeySequence(Qt::CTRL | Qt::Key_T),
              &TDataPohled0::PrimyTiskClick);
    for (QPushButton* b : buttons_) {
        // The action name comes from kButtons, matched on the button's object name.
        const QString actionName = [&] {
            for (const ButtonDef& d : kButtons)
                if (b->objectName() == QLatin1String(d.name)) return QString::fromLatin1(d.action);
            return QString();
        }();
        // "Sestavy" and "Tisk" work from their buttons even where the view's letters S and T
        // take their keys away.
        if (actionName == QLatin1String("Sestavy"))
            connect(b, &QPushButton::clicked, this, &TDataPohled0::bt_sestavyClick);
        else if (actionName == QLatin1String("Tisk"))
            connect(b, &QPushButton::clicked, this, &TDataPohled0::bt_TiskClick);
        else if (QAction* a = action(actionName))
            connect(b, &QPushButton::clicked, a, &QAction::trigger);
    }
}

void TDataPohled0::buildMenu() {
    PopMenu_funkce = new QMenu(this);
    PopMenu_funkce->setObjectName(QStringLiteral("PopMenu_funkce"));
    PopMenu_funkce->addSeparator();
    QMenu* db = PopMenu_funkce->addMenu(QStringLiteral("Databázové funkce"));
    QAction* columns =
        db->addAction(QStringLiteral("Nastavení položek pro datapohled a uložení nastavení"));
    columns->setObjectName(QStringLiteral("EST11"));
    connect(columns, &QAction::triggered, this, [this] { TFSeznamSloupcu2::chooseFor(*this); });
    QAction* reload = db->addAction(QStringLiteral("Znovunačtení databáze"));
    reload->setObjectName(QStringLiteral("Znovunacteni"));
    // F7 works from anywhere in the window because the action is added to the window and not only
    // to the menu.
    reload->setShortcut(QKeySequence(Qt::Key_F7));
    reload->setShortcutContext(Qt::WindowShortcut);
    QDialog::addAction(reload);
    connect(reload, &QAction::triggered, this, &TDataPohled0::Obnov_pri_zmene);
    // The item is hidden, its key works: a hidden action takes no keys, so F11 is an action
    // of the window itself (shown, outside the menu) that the item also runs.
    F11item = db->addAction(QStringLiteral("Přepnout do základního zobrazení a zpět"));
    F11item->setObjectName(QStringLiteral("Prepnout_schema"));
    F11item->setVisible(false);
    F11key = new QAction(F11item->text(), this);
    F11key->setObjectName(QStringLiteral("Prepnout_schema_F11"));
    F11key->setShortcut(QKeySequence(Qt::Key_F11));
    F11key->setShortcutContext(Qt::WindowShortcut);
    QDialog::addAction(F11key);
    connect(F11key, &QAction::triggered, this, &TDataPohled0::toggleSchema);
    connect(F11item, &QAction::triggered, this, &TDataPohled0::toggleSchema);
    QAction* csv = db->addAction(QStringLiteral("CSV"));
    csv->setObjectName(QStringLiteral("CSV1"));
    connect(csv, &QAction::triggered, this, &TDataPohled0::CSV1Click);
    QAction* import = db->addAction(QStringLiteral("Import databáze"));
    import->setObjectName(QStringLiteral("Importdatabze1"));
    connect(import, &QAction::triggered, this, &TDataPohled0::Importdatabze1Click);
    Inicializacedatabze1 = db->addAction(QStringLiteral("Inicializace databáze"));
    Inicializacedatabze1->setObjectName(QStringLiteral("Inicializacedatabze1"));
    Inicializacedatabze1->setVisible(false);  // the address book and the price list show it
    connect(Inicializacedatabze1, &QAction::triggered, this,
            &TDataPohled0::Inicializacedatabze1Click);
}

// Linear search by object name. Returns null when no button has that name.
QPushButton* TDataPohled0::button(const QString& name) const {
    for (QPushButton* b : buttons_)
        if (b->objectName() == name) return b;
    return nullptr;
}

QAction* TDataPohled0::action(const QString& name) const {
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

// A missing button counts as disabled.
bool TDataPohled0::enabled(const QString& buttonName) const {
    const QPushButton* b = button(buttonName);
    return b && b->isEnabled();
}

int TDataPohled0::currentRow() const {
    const QModelIndex i = DBGrid1->currentIndex();
    // With no current index, the first row counts as current, or -1 when the list is empty.
    return i.isValid() ? i.row() : (logic_.model().rowCount() > 0 ? 0 : -1);
}

void TDataPohled0::setCurrentRow(int row) {
    // Rows outside the list are ignored. A valid row is also scrolled into view the way
    // Vycentruj_radek places it.
    if (standOn(row)) Vycentruj_radek();
}

bool TDataPohled0::standOn(int row) {
    ListModel& m = logic_.model();
    if (row < 0 || row >= m.rowCount()) return false;
    // The current column is kept, clamped to the model's columns, so moving between rows does not
    // jump to another cell.
    const int column = std::max(0, DBGrid1->currentIndex().column());
    DBGrid1->setCurrentIndex(m.index(row, std::min(column, std::max(0, m.columnCount() - 1))));
    return true;
}

int TDataPohled0::gridLine(int row) const {
    const int top = DBGrid1->rowAt(0);
    if (row < 0 || top < 0) return -1;
    // Line count assumes every row has the same height, which the fixed vertical header size
    // keeps.
    const int lines = DBGrid1->viewport()->height() / std::max(1, DBGrid1->rowHeight(top));
    const int line = row - top;
    return line >= 0 && line < lines ? line : -1;
}

// A line of -1 means the row was off screen before, so it is placed by setCurrentRow as usual.
void TDataPohled0::standOnLine(int row, int line) {
    if (line < 0) {
        setCurrentRow(row);
        return;
    }
    if (!standOn(row)) return;
    // A row with fewer rows before it than the line stays where the first row puts it.
    DBGrid1->scrollTo(logic_.model().index(std::max(0, row - line), DBGrid1->currentIndex().column()),
                      QAbstractItemView::PositionAtTop);
}

void TDataPohled0::goToLastRow() {
    ListModel& m = logic_.model();
    // Database errors from reopening at the end are shown, not passed on.
    try {
        m.openAtEnd();
        if (m.rowCount() > 0) setCurrentRow(m.currentRow());
    } catch (const db::Error& e) {
        logic_.dialogs().error(e.message());
    }
}

// Returns row numbers in ascending order, whatever order the rows were marked in.
QList<int> TDataPohled0::markedRows() const {
    QList<int> rows = markedRowsInMarkingOrder();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> TDataPohled0::markedRowsInMarkingOrder() const {
    QList<int> rows;
    // selectedRows() lists a row only when all its columns are selected, which ListGrid keeps by
    // marking whole rows.
    for (const QModelIndex& i : DBGrid1->selectionModel()->selectedRows()) rows << i.row();
    return rows;
}

void TDataPohled0::startTimer1() {
    // The timer runs only with a positive interval and while the window is visible.
    if (Timer1->interval() > 0 && isVisible()) Timer1->start();
}

void TDataPohled0::stopTimer1() { Timer1->stop(); }

// Spontaneous show events, such as the window system restoring the window, skip FormShow, so the
// list is not reloaded then.
void TDataPohled0::showEvent(QShowEvent* event) {
    FormCreate();
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TDataPohled0::FormShow() {
    // The window covers its main window minus 7 pixels at each side, 43 above and 25 below. A main
    // window at (0,0) sized 1000×700 gives (7,43) with size 986×632.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect g = main->geometry();
        setGeometry(g.left() + 7, g.top() + 43, g.width() - 14, g.height() - 68);
    }
    // A filter from an earlier showing is dropped before the data is read.
    logic_.clearFilter();
    Nacti_data();
    applyDisabledActions();
    initListFunctions();
    const int row = logic_.restorePosition();
    if (row >= 0) setCurrentRow(row);
    const bool picking = Datapohled().Rezim == 1 || Datapohled().Rezim == 2;
    // The Vybrat button is usable only in pick modes 1 and 2.
    button(QStringLiteral("BT_VYBER"))->setEnabled(picking);
    // Mode 1 lets only one row be marked. Every other mode allows several.
    DBGrid1->setSelectionMode(Datapohled().Rezim == 1 ? QAbstractItemView::SingleSelection
                                                      : QAbstractItemView::ExtendedSelection);
    // Scheme 0 is what F11 switches to, so F11 is offered only when the configured scheme is not
    // 0.
    Schema = Schema_puvodni = Barevne_schema;
    F11item->setEnabled(Schema_puvodni != 0);
    F11key->setEnabled(Schema_puvodni != 0);
    setWindowTitle(logic_.caption());
    showMemo();
    applyLayout();
    logic_.readCounter();
    // The sort stored at the last close is applied again. An empty sort keeps the list's own
    // order.
    Aktualni_trideni = logic_.storedSort();
    if (!Aktualni_trideni.isEmpty()) ProvedTrideni(Aktualni_trideni);
    startTimer1();
    DBGrid1->setFocus();
}

// Filters, reports, print forms and sort presets are offered when the view has rows of them
// and its letters allow the action; every show looks again.
void TDataPohled0::initListFunctions() {
    const QString letters = Datapohled().Zakazane_akce;
    // Reports and print forms light their buttons whenever they have rows: the letters S and
    // T of the view disable only their keys.
    auto offer = [&](const char* buttonName, QStringList actionNames, ListRules::Action a,
                     bool rows) {
        // An action is on only when it has rows and the view's letters allow it. For example,
        // print forms present with letter T set leave the Tisk button on but the Tisk and
        // PrimyTisk keys off.
        const bool on = rows && !ListRules::isDisabled(letters, a);
        const bool buttonOn =
            a == ListRules::Action::Reports || a == ListRules::Action::PrintForms ? rows : on;
        if (QPushButton* b = button(QString::fromLatin1(buttonName))) b->setEnabled(buttonOn);
        for (const QString& n : actionNames)
            if (QAction* act = action(n)) act->setEnabled(on);
    };
    offer("bt_Filtry", {QStringLiteral("Filtry")}, ListRules::Action::Filters,
          !functions_->filters().isEmpty());
    offer("bt_sestavy", {QStringLiteral("Sestavy")}, ListRules::Action::Reports,
          !functions_->definitions(true).isEmpty());
    offer("bt_Tisk", {QStringLiteral("Tisk"), QStringLiteral("PrimyTisk")},
          ListRules::Action::PrintForms, !functions_->definitions(false).isEmpty());
    offer("bt_trideni", {QStringLiteral("Trideni")}, ListRules::Action::Sort,
          functions_->sortPresets());
    // The Filtry button starts not bold, since FormShow has just cleared any filter.
    QFont f = button(QStringLiteral("bt_Filtry"))->font();
    f.setBold(false);
    button(QStringLiteral("bt_Filtry"))->setFont(f);
}

void TDataPohled0::applyDisabledActions() {
    // Only disables things: an action the view allows keeps whatever state it already has.
    for (const auto& d : kDisabling) {
        if (!ListRules::isDisabled(Datapohled().Zakazane_akce, d.action)) continue;
        if (QPushButton* b = button(QString::fromLatin1(d.button))) b->setEnabled(false);
        if (QAction* a = action(QString::fromLatin1(d.name))) a->setEnabled(false);
    }
}

// Fixed column widths from the layout: never sized to the contents of a large list.
void TDataPohled0::applyLayout() {
    const GridLayout layout = logic_.layout();
    for (const GridLayout::Column& c : layout.columns) {
        // Layout entries whose field is not in the model, or whose width is not positive, are
        // skipped.
        const int column = logic_.model().columnOfField(c.field);
        if (column >= 0 && c.width > 0) DBGrid1->setColumnWidth(column, c.width);
    }
    // Without the user's saved layout the columns start wide enough for their titles and values.
    if (layout.isEmpty()) widenToValues(*DBGrid1);
}


void TDataPohled0::showMemo() {
    // The panel shows only when the model has a POZNAMKY field. Its height is a fifth of the
    // window, at most 80, so a 300-pixel window gives 60.
    const bool memo = logic_.model().hasField(QStringLiteral("POZNAMKY"));
    DBMemo1->setVisible(memo);
    DBMemo1->setEnabled(memo);
    Panel2->setFixedHeight(memo ? std::min(80, int(std::lround(height() / 5.0))) : 0);
    updateMemo();
}

void TDataPohled0::updateMemo() {
    // The memo is disabled exactly when the list has no notes field, so no value is read then.
    if (!DBMemo1->isEnabled()) return;
    DBMemo1->setPlainText(
        logic_.model().value(currentRow(), QStringLiteral("POZNAMKY")).toString());
}

void TDataPohled0::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Height 0 marks a list without notes, and such a panel stays collapsed on resize.
    if (Panel2 && Panel2->height() > 0)
        Panel2->setFixedHeight(std::min(80, int(std::lround(height() / 5.0))));
}

void TDataPohled0::Nacti_data() {
    // The key is read before reopening, which replaces the rows. The list then stands on the same
    // record when reopenAt finds it.
    const QVector<db::Value> key = logic_.keyOf(currentRow());
    if (!logic_.open()) return;
    if (!key.isEmpty()) {
        const int row = logic_.reopenAt(key);
        if (row >= 0) setCurrentRow(row);
    }
}

void TDataPohled0::Obnov_pri_zmene() {
    // The row keeps the grid line it stood on: a refresh moves nothing on the screen but the
    // rows that changed.
    const int line = gridLine(currentRow());
    // A negative result leaves the current row where it is.
    const int row = logic_.refreshIfChanged(currentRow());
    if (row >= 0) standOnLine(row, line);
    // The label alternates between two faces on each refresh, whether from the timer or F7.
    toggleHeartbeat();
}

void TDataPohled0::toggleSchema() {
    if (Schema_puvodni == 0) return;
    // Switches between the configured scheme and 0. Repainting the viewport lets the delegate
    // colour every cell anew.
    Schema = Schema == Schema_puvodni ? 0 : Schema_puvodni;
    DBGrid1->viewport()->update();
}

void TDataPohled0::toggleHeartbeat() {
    Label3->setText(Label3->text() == QLatin1String(":-)") ? QStringLiteral(";-o")
                                                           : QStringLiteral(":-)"));
}

void TDataPohled0::Vycentruj_radek() {
    const QModelIndex i = DBGrid1->currentIndex();
    if (i.isValid())
        DBGrid1->scrollTo(i, Prvni_radek ? QAbstractItemView::PositionAtTop
                                         : QAbstractItemView::PositionAtCenter);
}

// Scrolled to the top of a list opened in its middle: the rows before it are read.
void TDataPohled0::fetchEarlierAtTop() {
    ListModel& m = logic_.model();
    // Does nothing when the model cannot read earlier rows, that is, when the first row shown is
    // the list's real start.
    if (!m.canFetchEarlier()) return;
    const int before = m.rowCount();
    m.fetchEarlier();
    const int added = m.rowCount() - before;
    // Rows inserted above push the old top row down to index `added`. Scrolling it back to the top
    // keeps the screen still: with 50 rows read before, old row 0 is now row 50.
    if (added > 0) DBGrid1->scrollTo(m.index(added, 0), QAbstractItemView::PositionAtTop);
}

void TDataPohled0::Enter_pressed() {
    const int mode = Datapohled().Rezim;
    if (mode == 1 || mode == 2) {
        // pick gets the marked rows in ascending order and the current row, and the dialog then
        // closes with accept.
        logic_.pick(markedRows(), currentRow());
        accept();
        return;
    }
    // Outside pick modes, Enter edits only while the Oprava action is enabled.
    if (QAction* edit = action(QStringLiteral("Oprava")); edit && edit->isEnabled())
        bt_opravaClick();
}

void TDataPohled0::bt_dalsiClick() {
    // Each handler checks its own button, so the key of a disabled button does nothing.
    if (!enabled(QStringLiteral("bt_dalsi"))) return;
    // The timer stays off while a record is edited; editInRecordWindow starts it again afterwards.
    stopTimer1();
    logic_.beginNew();
}

void TDataPohled0::bt_opravaClick() {
    if (!enabled(QStringLiteral("bt_oprava"))) return;
    stopTimer1();
    logic_.beginEdit();
}

void TDataPohled0::BT_kopieClick() {
    if (!enabled(QStringLiteral("BT_kopie"))) return;
    logic_.incrementCounter();
    stopTimer1();
    Kopie_zaznamu();
}

QString TDataPohled0::Zvolit_ID_pro_kopii(const QString& oldId) {
    return logic_.Zvolit_ID_pro_kopii(oldId);
}

bool TDataPohled0::Kopie_zaznamu() {
    try {
        // No key means no copy was made. Otherwise the list reopens on the copy.
        const std::optional<QVector<db::Value>> key = logic_.copyRecord(currentRow());
        if (!key) return false;
        const int row = logic_.reopenAt(*key);
        if (row >= 0) setCurrentRow(row);
        return true;
    } catch (const db::Error& e) {
        logic_.dialogs().error(RecordWindowLogic::errorText(e));
    } catch (const std::exception& e) {
        logic_.dialogs().error(QString::fromUtf8(e.what()));
    }
    return false;
}

QList<int> TDataPohled0::rowsToDelete() const {
    QList<int> rows = markedRows();
    // With no marks, only the current row is deleted. An empty list gives no rows.
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    return rows;
}

void TDataPohled0::bt_zrusitClick() {
    stopTimer1();
    if (!enabled(QStringLiteral("bt_zrusit"))) return;
    // The key of the following row is read before deleting, while row numbers still match the rows
    // shown.
    const QList<int> rows = rowsToDelete();
    // The row after the deleted ones is where the list stands afterwards.
    const QVector<db::Value> next = logic_.keyOf(rows.isEmpty() ? -1 : rows.last() + 1);
    try {
        // A false result returns at once. After a database error the list is still reopened, so it
        // shows what remains.
        if (!logic_.deleteRows(rows)) return;
    } catch (const db::Error& e) {
        logic_.dialogs().error(e.message());
    }
    const int row = logic_.reopenAt(next);
    if (row >= 0) setCurrentRow(row);
    logic_.readCounter();
}

bool TDataPohled0::editInRecordWindow(TZaznam0& record, db::Dataset& row) {
    record.SetDatapohled(Datapohled());
    // Whether the row is new is read before editRow runs.
    const bool inserting = row.state() == db::DatasetState::Insert;
    const bool saved = record.editRow(row);
    // The record window's writes are committed with retaining, so the list's transaction stays
    // open.
    if (logic_.env().tx && logic_.env().tx->isActive()) logic_.env().tx->commitRetaining();
    startTimer1();
    QVector<db::Value> key;
    // The key is read from the edited row itself, so a new row's key is known even before the list
    // is reopened.
    for (const QString& f : ListQueryBuilder::splitFields(Datapohled().Klicova_pole))
        key << row.field(f);
    // An edited row is read again alone; only a new one reopens the list around it.
    const int at = logic_.afterRecordEdit(inserting ? -1 : currentRow(), key, saved);
    if (at >= 0) setCurrentRow(at);
    logic_.readCounter();
    return saved;
}

void TDataPohled0::Inicializacedatabze1Click() {
    try {
        if (!logic_.wipe()) return;
    } catch (const db::Error& e) {
        logic_.dialogs().error(e.message());
    }
    // The list is reopened and the counter read again even after an error, so the grid shows the
    // table as it now is.
    logic_.open();
    logic_.readCounter();
}

void TDataPohled0::CSV1Click() {
    try {
        // Marked rows go out in ascending order. With no marks, the whole list is exported.
        ViewCsvExchange(logic_).exportRows(markedRows(),
                                           Akt_program.basedir + QStringLiteral("Exporty Dat"));
        logic_.dialogs().information(QStringLiteral("Databáze byla vyexportována..."));
    } catch (const db::Error& e) {
        logic_.dialogs().error(e.message());
    } catch (const std::exception& e) {
        logic_.dialogs().error(QString::fromUtf8(e.what()));
    }
}

void TDataPohled0::Importdatabze1Click() {
    stopTimer1();
    try {
        ViewCsvExchange(logic_).importRows(Akt_program.basedir + QStringLiteral("Importy dat"));
    } catch (const db::Error& e) {
        logic_.dialogs().error(e.message());
    } catch (const std::exception& e) {
        logic_.dialogs().error(QString::fromUtf8(e.what()));
    }
    // Reopens the list whatever the import's outcome, because a completed import changed the
    // table.
    logic_.open();
    logic_.readCounter();
    startTimer1();
}

void TDataPohled0::bt_FunkceClick() {
    if (!enabled(QStringLiteral("bt_Funkce"))) return;
    // The menu opens 100 pixels right of and below the window's top-left corner.
    PopMenu_funkce->popup(geometry().topLeft() + QPoint(100, 100));
}

void TDataPohled0::Informace() {
    logic_.dialogs().showMessage(logic_.code());
    // Shows the view's code first, then its SQL in a second message.
    logic_.dialogs().showMessage(logic_.sql() + QStringLiteral("\r"));
}

void TDataPohled0::done(int result) {
    // Position and sort are stored at every close, whether it is an accept or a reject.
    logic_.storePosition(currentRow());
    logic_.storeSort(Aktualni_trideni);
    stopTimer1();
    // The window deletes itself when done closes it. FormDestroy runs first, while the window is
    // still whole.
    if (Uvolnit_pri_zavreni) {
        FormDestroy();
        setAttribute(Qt::WA_DeleteOnClose);
    }
    QDialog::done(result);
}

void TDataPohled0::hideEvent(QHideEvent* event) {
    stopTimer1();
    QDialog::hideEvent(event);
}

void TDataPohled0::changeEvent(QEvent* event) {
    // Losing activation stops the timer. It starts again on the next key or mouse release in the
    // grid.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) stopTimer1();
    QDialog::changeEvent(event);
}

bool TDataPohled0::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // A press pauses the timer so that a refresh never moves rows under a click or a key,
            // and the release resumes it.
            stopTimer1();
            break;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
            startTimer1();
            break;
        case QEvent::Wheel:
            if (watched == DBGrid1->viewport()) {
                // The wheel moves the current row rather than scrolling. When the move would pass
                // the last row read, more rows are read before the result is clamped to the list.
                const int rows =
                    ListRules::wheelRows(static_cast<QWheelEvent*>(event)->angleDelta().y());
                ListModel& m = logic_.model();
                // At row 95 of 100 read, a move of 10 reads more rows first, so the clamp can
                // reach past row 99.
                if (currentRow() + rows >= m.rowCount() && m.canFetchMore()) m.fetchMore();
                setCurrentRow(std::clamp(currentRow() + rows, 0, std::max(0, m.rowCount() - 1)));
                // The event is consumed, so the grid never scrolls by the wheel itself.
                return true;
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

QString TDataPohled0::goToField() const {
    // With whole rows, the search uses the first position field. Otherwise it uses the field of
    // the current column, passed through CzechUpperCase.
    if (Cele_radky) {
        const QStringList fields = logic_.positionFields();
        return fields.isEmpty() ? QString() : fields.front();
    }
    return CzechUpperCase(
        logic_.model().columnField(std::max(0, DBGrid1->currentIndex().column())));
}

// The kind follows the searched field's type, not the column the grid stands on nor the
// value of the current row (which may be empty).
KeyKind TDataPohled0::goToKind(const QString& field) const {
    const std::optional<db::FieldInfo> info = logic_.model().fieldInfo(field);
    ListRules::FieldType type = ListRules::FieldType::Text;
    // A whole number needs an exact numeric type with scale 0. Other numeric types count as
    // decimal; all else, or an unknown field, counts as text.
    if (info && info->isExactNumeric() && info->scale == 0)
        type = ListRules::FieldType::WholeNumber;
    else if (info && info->isNumber())
        type = ListRules::FieldType::DecimalNumber;
    return KeyKind(ListRules::goToKind(field, type, logic_.view().Pole_jdi_velka,
                                       logic_.view().Pole_jdi_ceska_velka));
}

void TDataPohled0::bt_JdiClick() {
    stopTimer1();
    if (enabled(QStringLiteral("bt_Jdi"))) {
        const QString field = goToField();
        // ListModelRows lets the dialog move the grid through setCurrentRow.
        ListModelRows rows(logic_.model(), currentRow(), [this](int row) { setCurrentRow(row); });
        TDJdi jdi(this);
        jdi.Nastav(rows, field, goToKind(field));
        jdi.exec();
        Vycentruj_radek();
    }
    startTimer1();
}

TDFind* TDataPohled0::findDialog() {
    // The find dialog is made on first use and reused for later searches.
    if (!find_) find_ = new TDFind(logic_.dialogs(), this);
    return find_;
}

void TDataPohled0::Hledn2Click() {
    stopTimer1();
    if (enabled(QStringLiteral("bt_hledani"))) {
        ListModelRows rows(logic_.model(), currentRow(), [this](int row) { setCurrentRow(row); });
        TDFind* find = findDialog();
        find->Nastav(rows);
        find->exec();
        // The rows object lives only in this call, so the dialog is detached from it before it
        // goes.
        find->Nastav(nullptr);
    }
    startTimer1();
}

void TDataPohled0::bt_FiltryClick() {
    if (!enabled(QStringLiteral("bt_Filtry"))) return;
    const QVector<FilterDefinition> filters = functions_->filters();
    QStringList names;
    for (const FilterDefinition& f : filters) names << f.name;
    TDVolba volba(logic_.dialogs(), this);
    QString chosen;
    const FilterDefinition* filter = nullptr;
    // A cancelled choice leaves filter null, and applyFilter receives it all the same.
    if (volba.VyberSeznam(QStringLiteral("Filtry databáze (ESC=zrušení)"), names, {}, chosen)) {
        const qsizetype i = names.indexOf(chosen);
        if (i >= 0) filter = &filters[i];
    }
    const std::optional<int> row = functions_->applyFilter(filter, currentRow());
    if (row && *row >= 0) setCurrentRow(*row);
    setWindowTitle(logic_.caption());
    QFont f = button(QStringLiteral("bt_Filtry"))->font();
    // A bold Filtry button shows that a named filter is in force.
    f.setBold(!logic_.filterName().isEmpty());
    button(QStringLiteral("bt_Filtry"))->setFont(f);
}

void TDataPohled0::bt_trideniClick() {
    // The preset list needs the system database and a transaction. Without either, the click does
    // nothing.
    if (!enabled(QStringLiteral("bt_trideni")) || !logic_.env().system || !logic_.env().tx) return;
    QString fields;
    try {
        if (!ModuleOpener::VyberZCiselniku(*logic_.env().system, *logic_.env().tx,
                                           functions_->sortGroup(), {}, QStringLiteral("HODNOTA"),
                                           QStringLiteral("HODNOTA2"), fields))
            return;
    } catch (const db::Error& e) {
        logic_.dialogs().error(e.message());
        return;
    }
    // The chosen field list is applied trimmed.
    ProvedTrideni(fields.trimmed());
}

void TDataPohled0::ProvedTrideni(const QString& fields) {
    const std::optional<int> row = functions_->applySort(fields, currentRow());
    // A refused sort keeps Aktualni_trideni as it was, so done stores only a sort that was
    // applied.
    if (!row) return;
    Aktualni_trideni = fields;
    if (*row >= 0) setCurrentRow(*row);
}

std::optional<ReportDefinition> TDataPohled0::chooseDefinition(bool reports) {
    const QVector<ReportDefinition> all = functions_->definitions(reports);
    if (all.isEmpty()) return std::nullopt;
    // A single definition is used without asking.
    if (all.size() == 1) return all.front();
    QStringList titles;
    for (const ReportDefinition& d : all) titles << d.title;
    TDVolba volba(logic_.dialogs(), this);
    QString chosen;
    if (!volba.VyberSeznam(QStringLiteral("Tisková sestava"), titles, {}, chosen))
        return std::nullopt;
    const qsizetype i = titles.indexOf(chosen);
    // A choice that matches no title gives nothing.
    return i < 0 ? std::nullopt : std::optional<ReportDefinition>(all[i]);
}

QVector<int> TDataPohled0::gridWidths() const {
    QVector<int> widths;
    // Hidden columns give width 0 and shown ones at least 1, so 0 always means hidden.
    for (int c = 0; c < DBGrid1->model()->columnCount(); ++c)
        widths << (DBGrid1->isColumnHidden(c) ? 0 : std::max(1, DBGrid1->columnWidth(c)));
    return widths;
}

void TDataPohled0::bt_TiskClick() {
    stopTimer1();
    Tisk_formulare(false);
    startTimer1();
}

// Ctrl+T prints the first print form straight away, without a choice and without pausing the
// timer.
void TDataPohled0::PrimyTiskClick() { Tisk_formulare(true); }

void TDataPohled0::Tisk_formulare(bool direct) {
    if (!enabled(QStringLiteral("bt_Tisk"))) return;
    if (direct) {
        const QVector<ReportDefinition> forms = functions_->definitions(false);
        if (!forms.isEmpty()) Tisk_sestavy(forms.front(), true);
        return;
    }
    if (const std::optional<ReportDefinition> d = chooseDefinition(false)) Tisk_sestavy(*d, false);
}

void TDataPohled0::bt_sestavyClick() {
    if (!enabled(QStringLiteral("bt_sestavy"))) return;
    stopTimer1();
    if (const std::optional<ReportDefinition> d = chooseDefinition(true)) Tisk_sestavy(*d, false);
    startTimer1();
}

void TDataPohled0::Tisk_sestavy(const ReportDefinition& definition, bool print) {
    // Pending writes are committed with retaining before the report runs, so the transaction stays
    // open.
    if (logic_.env().tx && logic_.env().tx->isActive()) logic_.env().tx->commitRetaining();
    ReportOutput output(Akt_program.ptsdir, logic_.dialogs());
    // With Editace_sestav set, a preview request opens the template in the designer instead of
    // running it. A direct print never opens the designer.
    if (!print && Editace_sestav) {
        output.design(definition.templateName, this);
        return;
    }
    const std::optional<PreparedReport> report =
        functions_->prepare(definition, currentRow(), Promenne_sestav, gridWidths());
    if (!report) return;  // the parameters were cancelled: nothing runs
    output.show(*report, print ? ReportOutput::Mode::Print : ReportOutput::Mode::Preview, this);
}
