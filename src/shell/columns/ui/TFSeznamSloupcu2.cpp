/*
 * Shows a list's columns as rows and lets the user choose which are shown, their order, widths and
 * alignments, then saves the choice. The constructor builds a seven-column table with context
 * actions and two buttons, then fills it from the columns the list's grid shows now. ColumnChooser
 * holds the rows and applies their rules. Each click, menu move or mouse drag changes the chooser
 * first, and showRows then redraws the whole table from the chooser's rows. Saving writes the
 * chooser's layout into this list's section of the profile and accepts. chooseFor runs the dialog
 * modally and afterwards reloads the list.
 */
#include "shell/columns/ui/TFSeznamSloupcu2.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

#include "core/files/IniFile.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListQueryBuilder.h"
#include "shell/list/ui/TDataPohled0.h"

namespace {
// One title per table column, in the order showRows fills the cells; cellClicked relies on this
// order, with column 2 for shown, 4 for width and 5 for alignment.
const char* const kTitles[] = {"",      "Povinné",   "Zobrazit",    "Název",
                               "Šířka", "Zarovnání", "Ukázka(data)"};
}

TFSeznamSloupcu2::TFSeznamSloupcu2(TDataPohled0& list)
    : QDialog(&list), list_(list), chooser_(list.Datapohled().Klicova_pole) {
    setObjectName(QStringLiteral("TFSeznamSloupcu2"));
    setWindowTitle(QStringLiteral("Seznam sloupců pro zobrazení v datapohledu"));
    resize(640, 480);
    StringGrid1 = new QTableWidget(0, 7, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    for (int c = 0; c < 7; ++c)
        StringGrid1->setHorizontalHeaderItem(c,
                                             new QTableWidgetItem(QString::fromUtf8(kTitles[c])));
    StringGrid1->setColumnWidth(0, 12);
    StringGrid1->verticalHeader()->hide();
    // With editing off, cells change only when showRows rewrites them from the chooser's rows.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Actions added to the grid make up its right-click menu.
    StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each action is owned by the dialog and added to the grid; it is returned so that the caller
    // can adjust it, as the separator below does.
    auto action = [this](const QString& caption, const QKeySequence& key, auto run) {
        auto* a = new QAction(caption, this);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, run);
        StringGrid1->addAction(a);
        return a;
    };
    action(QStringLiteral("Nahoru"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { moveRow(-1); });
    action(QStringLiteral("Dolu"), QKeySequence(Qt::CTRL | Qt::Key_J), [this] { moveRow(1); });
    action(QString(), {}, [] {})->setSeparator(true);
    action(QStringLiteral("Exportuj jako přednastavené"), {}, [this] { exportPreset(); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TFSeznamSloupcu2::cellClicked);
    // Mouse presses and releases arrive at the viewport, not at the table widget, so the drag
    // detection in eventFilter watches the viewport.
    StringGrid1->viewport()->installEventFilter(this);

    Button2 = new QPushButton(QStringLiteral("Načti přednastavené"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // The preset button is shown only when the view has default layout text to load.
    Button2->setVisible(!list.Datapohled().Rozlozeni_default.isEmpty());
    Button1 = new QPushButton(QStringLiteral("Uložit nastavení"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TFSeznamSloupcu2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFSeznamSloupcu2::Button2Click);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Button2);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(bottom);
    // The chooser starts from what the user sees in the list now.
    fill(gridColumns(list));
}

// The columns the list's grid shows, in grid order, with their widths and the alignments of
// the stored layout (every field of the query when no layout is stored).
GridLayout TFSeznamSloupcu2::gridColumns(TDataPohled0& list) {
    // Keys are upper-cased so field lookups ignore case; a field absent from the stored layout
    // gets 0 from value(), which is Left.
    QHash<QString, int> alignments;
    for (const GridLayout::Column& c : list.logic().layout().columns)
        alignments.insert(c.field.toUpper(), c.alignment);
    const ListModel& model = list.logic().model();
    const QHeaderView* header = list.grid()->horizontalHeader();
    GridLayout shown;
    // Walking visual positions and mapping each to its logical column keeps the order the user
    // gave the grid's header; columns with no field and hidden columns are skipped.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        const QString field = model.columnField(c);
        if (field.isEmpty() || list.grid()->isColumnHidden(c)) continue;
        shown.columns << GridLayout::Column{field, list.grid()->columnWidth(c),
                                            alignments.value(field.toUpper())};
    }
    return shown;
}

// The list is reloaded whether the dialog was accepted or not; then each stored column with a
// positive width that the model still has gets that width.
void TFSeznamSloupcu2::chooseFor(TDataPohled0& list) {
    TFSeznamSloupcu2 dialog(list);
    dialog.exec();
    list.Nacti_data();
    for (const GridLayout::Column& c : list.logic().layout().columns) {
        const int column = list.logic().model().columnOfField(c.field);
        if (column >= 0 && c.width > 0) list.grid()->setColumnWidth(column, c.width);
    }
}

// The list's fields with their samples, then the other columns of the table read for the
// current row (its key bound), so every column of the table is offered.
QList<ColumnChooser::Field> TFSeznamSloupcu2::fields() {
    QList<ColumnChooser::Field> out;
    const ListModel& model = list_.logic().model();
    // A negative row means there is no current row, and then all samples are empty.
    const int row = list_.currentRow();
    auto sample = [&](const QString& f) {
        return row >= 0 ? model.value(row, f).trimmed() : QString();
    };
    QHash<QString, ColumnChooser::Field> table;
    QStringList tableOrder;
    try {
        db::Database& database = list_.logic().database();
        const Tdatapohled& view = list_.Datapohled();
        const QString name = database.quotedTable(view.Tabulka);
        if (!name.isEmpty()) {
            const QStringList keys = ListQueryBuilder::splitFields(view.Klicova_pole);
            const QVector<db::Value> key = list_.logic().keyOf(row);
            QStringList where;
            // Each key field is paired with its key value as :K0, :K1 and so on, up to the shorter
            // of the two lists; keys "ID;STRED" give "ID = :K0 and STRED = :K1".
            for (int i = 0; i < keys.size() && i < key.size(); ++i)
                where << database.quotedColumn(view.Tabulka, keys[i]) +
                             QStringLiteral(" = :K%1").arg(i);
            db::Transaction tx(database, db::TxKind::Report);
            tx.start();
            db::Query q(database, tx);
            // Without key conditions, "1 = 0" returns no row but still describes every column, so
            // each column is offered with an empty sample.
            q.setSql(
                QStringLiteral("select * from ") + name + QStringLiteral(" where ") +
                (where.isEmpty() ? QStringLiteral("1 = 0") : where.join(QStringLiteral(" and "))));
            for (int i = 0; i < where.size(); ++i) q.setParam(QStringLiteral("K%1").arg(i), key[i]);
            q.execute();
            const bool has = q.next();
            for (int i = 0; i < q.fieldCount(); ++i) {
                QString value;
                if (has) {
                    // A value that cannot be read only leaves that sample empty; the column is
                    // still offered.
                    try {
                        value = q.value(i).trimmed();
                    } catch (const db::Error&) {
                    }
                }
                const ColumnChooser::Field f = ColumnChooser::fieldOf(q.field(i), value);
                // The upper-cased key lets the model's fields find their table description
                // regardless of case, and tableOrder keeps the table's column order.
                table.insert(f.name.toUpper(), f);
                tableOrder << f.name.toUpper();
            }
        }
    } catch (const db::Error&) {
        // Without the table the list's own fields are offered.
    }
    // Model fields come first, each using the table's description when one was found, or else
    // width 10 and left alignment; its sample comes from the list's current row. All table columns
    // then follow, including those already added, and chooser_.fill is left to keep one row per
    // field.
    for (const QString& f : model.fieldNames()) {
        ColumnChooser::Field field = table.value(f.toUpper(), ColumnChooser::Field{f, 10, false, {}});
        field.sample = sample(f);
        out << field;
    }
    for (const QString& f : tableOrder) out << table.value(f);
    return out;
}

void TFSeznamSloupcu2::fill(const GridLayout& grid) {
    chooser_.fill(grid, fields());
    showRows();
}

// Every item is recreated on each call, so the table always matches the chooser's current rows.
void TFSeznamSloupcu2::showRows() {
    const QList<ColumnChooser::Row>& rows = chooser_.rows();
    StringGrid1->setRowCount(int(rows.size()));
    auto yes = [](bool b) { return b ? QStringLiteral("Ano") : QStringLiteral("Ne"); };
    for (int r = 0; r < rows.size(); ++r) {
        const ColumnChooser::Row& row = rows[r];
        const QString cells[] = {
            QString(), yes(row.mandatory),         yes(row.shown),
            row.field, QString::number(row.width), ColumnChooser::alignmentText(row.alignment),
            row.sample};
        for (int c = 0; c < 7; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TFSeznamSloupcu2::cellClicked(int row, int column) {
    if (column == 2) chooser_.toggleShown(row);
    if (column == 4) chooser_.resetWidth(row);
    if (column == 5) chooser_.cycleAlignment(row);
    // Only columns that change a row cause a redraw; a click on any other column just selects the
    // row.
    if (column >= 2 && column <= 5) showRows();
    StringGrid1->selectRow(row);
}

void TFSeznamSloupcu2::moveRow(int by) {
    // The chooser keeps the row between the first and the last and returns its new index, which is
    // selected again after the redraw.
    const int to = chooser_.move(StringGrid1->currentRow(), by);
    showRows();
    StringGrid1->selectRow(to);
}

void TFSeznamSloupcu2::dragRow(int from, int to) {
    if (from < 0 || to < 0 || from == to) return;
    int at = from;
    while (at != to) {
        // The row moves one place at a time toward the target; going from 5 to 2 takes the steps
        // 5→4→3→2. If a move returns the same index, the row is at an end, and the loop stops
        // instead of spinning.
        const int next = chooser_.move(at, to > at ? 1 : -1);
        if (next == at) break;
        at = next;
    }
    showRows();
    StringGrid1->selectRow(at);
}

bool TFSeznamSloupcu2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1->viewport()) {
        const auto rowAt = [&] {
            // This is called only for press and release events, which are mouse events, so the
            // cast holds.
            return StringGrid1->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
        };
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pressedRow_ = rowAt();
        if (event->type() == QEvent::MouseButtonRelease && pressedRow_ >= 0) {
            // The pressed row is cleared on every release, so a later release without a new press
            // does nothing.
            const int from = std::exchange(pressedRow_, -1);
            const int to = rowAt();
            if (to >= 0 && to != from) {
                dragRow(from, to);
                // Consuming the release keeps the table from treating the drag as a click on the
                // target cell. A release on the same row, or on no row, passes through to
                // cellClicked.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSeznamSloupcu2::Button1Click() {
    IniFile* profile = list_.logic().env().profile;
    if (profile) {
        const QString section = list_.logic().layoutSection();
        // Only the shown rows form the layout. Only this list's section is written, and a failed
        // write shows the profile's path but still closes the dialog.
        chooser_.layout().SaveGridLayout(*profile, section);
        if (!profile->saveSection(section))
            DialogService::instance().error(QStringLiteral("Nastavení nelze uložit do ") +
                                            profile->path());
    }
    accept();
}

void TFSeznamSloupcu2::Button2Click() {
    // The rows are rebuilt from the preset layout plus all other fields; nothing is stored until
    // "Uložit nastavení".
    fill(GridLayout::fromDefault(list_.Datapohled().Rozlozeni_default));
}

QString TFSeznamSloupcu2::exportPreset() {
    const QString text = chooser_.presetText();
    QApplication::clipboard()->setText(text);
    DialogService::instance().showMessage(text + QStringLiteral("\n... uloženo do clipboardu"));
    return text;
}
