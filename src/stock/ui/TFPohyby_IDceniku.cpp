/*
 * Shows all movement lines of one price-list item in a cost centre as a read-only grid, with a
 * stock summary below it and a context menu of line operations. ItemMovements reads, sums and
 * changes the lines, and the window keeps the current view's lines in lines_. Each change goes
 * through changed(), which rereads the view and refreshes the summary. Nastav_polozku must run
 * before the window is shown, because it sets the item and the opening state the summary starts
 * from. The year link opens the same window over the previous year's database, without the
 * summary, the move and document actions, or this year's document locks.
 */
#include "stock/ui/TFPohyby_IDceniku.h"

#include <QToolButton>

#include "shell/help/ui/HelpTopics.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QDir>
#include <QFile>

#include "core/login/FirmLogin.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/ui/StockWindowHooks.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/list/RecordWindowLogic.h"

namespace {

// These column titles follow the order in which cells() returns its texts. fill() puts text c into
// column c, so the two lists must stay in step.
const QStringList kColumns{QStringLiteral("DOKLAD_TYP"),
                           QStringLiteral("CISLO_DOKLADU"),
                           QStringLiteral("PORADI"),
                           QStringLiteral("DATUM"),
                           QStringLiteral("ID_FIRMA"),
                           QStringLiteral("JEDN_CENA"),
                           QStringLiteral("JEDN_CENA_SKLAD"),
                           QStringLiteral("SKLADOVA_CENA1"),
                           QStringLiteral("KS"),
                           QStringLiteral("SKLAD"),
                           QStringLiteral("PRIJEM"),
                           QStringLiteral("ID_CENIK"),
                           QStringLiteral("KONC_KS"),
                           QStringLiteral("LOCK")};

// Dates are shown as d.M.yyyy, and an invalid date becomes an empty cell.
QStringList cells(const ItemMovements::Line& l) {
    return {l.kind,
            l.number,
            QString::number(l.poradi),
            l.date.isValid() ? l.date.toString(QStringLiteral("d.M.yyyy")) : QString(),
            l.partner,
            l.jednCena.toString(),
            l.jednCenaSklad.toString(),
            l.skladovaCena1.toString(),
            l.ks.toString(),
            l.sklad,
            l.prijem,
            l.item,
            l.koncKs.toString(),
            l.lock};
}

// Spaces are removed and a dot becomes a comma before parsing, so "1 234.5" is parsed as "1234,5".
// Text that does not parse, an empty field included, counts as 0.
Decimal number(const QString& text) {
    QString t = text;
    t.remove(u' ').replace(u'.', u',');
    return Decimal::parse(t).value_or(Decimal(0));
}

// Money columns are rounded to two places and written with two decimals.
QString money(Decimal d) { return d.rounded(2).toString(2); }

}  // namespace

// The warehouse starts from the program's, "0" when that is empty, and ZobrazPohybyPolozky may
// override it before the item is set. movements_ works on the same database and transaction as the
// window.
TFPohyby_IDceniku::TFPohyby_IDceniku(db::Database& firm, db::Transaction& tx, const QString& centre,
                                     int year, QWidget* parent)
    : QDialog(parent),
      sklad(Akt_program.sklad.isEmpty() ? QStringLiteral("0") : Akt_program.sklad),
      firm_(firm),
      tx_(tx),
      centre_(centre),
      year_(year),
      movements_(firm, tx, centre) {
    setObjectName(QStringLiteral("FPohyby_IDceniku"));
    setWindowTitle(QStringLiteral("Přehled pohybů daného ID z Ceníku"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    ComboBox1 = new QComboBox;
    // The combo's indexes 0 to 2 are the view numbers ItemMovements takes, so the current index
    // also serves as the current view.
    for (int v = 0; v < 3; ++v) ComboBox1->addItem(ItemMovements::viewTitle(v));
    top->addWidget(ComboBox1);
    top->addWidget(new QLabel(QStringLiteral("(F8)")));
    // The year leads to the year before.
    yearLabel = new QLabel(QStringLiteral("<a href=\"rok\">%1</a>").arg(year));
    yearLabel->setObjectName(QStringLiteral("yearLabel"));
    connect(yearLabel, &QLabel::linkActivated, this, [this] { previousYear(); });
    top->addStretch();
    top->addWidget(yearLabel);
    // The window's manual topic: its help picture, or Shift+F1 anywhere in it.
    const QString topic = QStringLiteral("MM Pohyby ID ceník");
    top->addWidget(HelpTopics::picture(this, topic, QStringLiteral("Image1")));
    HelpTopics::attach(this, topic);
    layout->addLayout(top);

    // The grid is filled by hand in fill(). Rows are selected whole and cannot be edited in place.
    DBGrid1 = new QTableWidget(0, int(kColumns.size()));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(kColumns);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DBGrid1);

    // The edits are found later by object name through summaryEdit, so these names must match the
    // ones used in Nastav_polozku and showSummary.
    summaryPanel_ = new QWidget(this);
    auto* panel = new QFormLayout(summaryPanel_);
    const auto row = [&](const QString& caption, const QStringList& names) {
        auto* line = new QHBoxLayout;
        for (const QString& name : names) {
            auto* e = new QLineEdit;
            e->setObjectName(name);
            // The opening state is typed by the caller; the sums are read-only.
            e->setReadOnly(!name.startsWith(QLatin1String("opening")));
            line->addWidget(e);
        }
        panel->addRow(caption, line);
    };
    row(QStringLiteral("Počáteční stavy:"),
        {QStringLiteral("openingQty"), QStringLiteral("openingPrice")});
    row(QStringLiteral("Počáteční stav"),
        {QStringLiteral("startQty"), QStringLiteral("startValue")});
    row(QStringLiteral("Příjmy celkem "),
        {QStringLiteral("receiptQty"), QStringLiteral("receiptValue")});
    row(QStringLiteral("Výdaje celkem"),
        {QStringLiteral("issueQty"), QStringLiteral("issueValue")});
    row(QStringLiteral("Koncový stav"), {QStringLiteral("endQty"), QStringLiteral("endValue")});
    row(QStringLiteral("--> jedn. cena = "), {QStringLiteral("endPrice")});
    layout->addWidget(summaryPanel_);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Změnit zobrazení typu položek"), QKeySequence(Qt::Key_F8),
                          this, &TFPohyby_IDceniku::nextView);
    // The object names "Preradit" and "Specifikace" let Nastav_polozku hide these two actions in a
    // previous-year window.
    QAction* move = PopupMenu1->addAction(
        QStringLiteral("Přeřadit na jinou skladovou kartu #"), this, &TFPohyby_IDceniku::moveLines);
    move->setObjectName(QStringLiteral("Preradit"));
    PopupMenu1->addAction(
        QStringLiteral("Vytvořit kopii skladové karty (poč.stavy=0) a přeřadit na ni  #"), this,
        [] { DialogService::instance().showMessage(QStringLiteral("funkce je uzamknuta")); });
    QAction* document = PopupMenu1->addAction(
        QStringLiteral("Zobrazit specifikaci dokladu pro toto ID"), this,
        &TFPohyby_IDceniku::showDocument);
    document->setObjectName(QStringLiteral("Specifikace"));
    PopupMenu1->addAction(QStringLiteral("Lock obraty"), this, &TFPohyby_IDceniku::lockLines);
    PopupMenu1->addAction(QStringLiteral("Pro tento řádek nastavit skladovou cenu"), this,
                          [this] { setLinePrice(false); });
    PopupMenu1->addAction(QStringLiteral("Pro tento řádek nastavit skladovou cenu (jedn.cena)"),
                          this, [this] { setLinePrice(true); });
    // The price prompt and the item picker are replaceable members. An empty answer from either
    // cancels the action that asked.
    askPrice = [this]() -> std::optional<QString> {
        return AskTextInput(this, QStringLiteral("Nová skladová cena"), QStringLiteral("cena = "));
    };
    // Without a program opener the pick is empty, which moveLines treats as a cancel.
    pickItem = [] {
        ModuleOpener* opener = ModuleOpener::program();
        return opener ? opener->VyberZCeniku() : QString();
    };
    // The menu's actions are also added to the window, so their shortcuts, such as F8, work
    // without opening the menu.
    addActions(PopupMenu1->actions());
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(ComboBox1, &QComboBox::activated, this, &TFPohyby_IDceniku::Nastav_zobrazeni);
    // This year's edit locks come from the stock hooks. previousYear clears them for the older
    // database.
    movements_.setDocumentLocks(StockWindowHooks::get().documentLocks);
    resize(980, 520);
}

// Call this before Nastav_polozku, as ZobrazPohybyPolozky does, so the first read already counts
// the open document's held lines.
void TFPohyby_IDceniku::setOpenDocument(const ItemMovements::Document& document) {
    movements_.setOpenDocument(document);
}

// A single static hook shows every window of this class, modally by default. Replacing it also
// changes how later windows, previous-year ones included, are shown.
std::function<void(TFPohyby_IDceniku&)>& TFPohyby_IDceniku::showWindow() {
    static std::function<void(TFPohyby_IDceniku&)> show = [](TFPohyby_IDceniku& w) { w.exec(); };
    return show;
}

// Returns null for a name that is not a child edit; every caller here uses one of the names
// created in the constructor.
QLineEdit* TFPohyby_IDceniku::summaryEdit(const QString& name) const {
    return findChild<QLineEdit*>(name);
}

// The opening quantity goes into both the typed opening field and the start quantity. The view is
// reset to stock lines before showSummary, because the summary is summed from the lines just read.
void TFPohyby_IDceniku::Nastav_polozku(const QString& item, const QString& openingQty,
                                       const QString& openingPrice, const QString& first,
                                       const QString& second) {
    item_ = item;
    summaryEdit(QStringLiteral("openingQty"))->setText(openingQty);
    summaryEdit(QStringLiteral("startQty"))->setText(openingQty);
    summaryEdit(QStringLiteral("openingPrice"))->setText(openingPrice);
    setWindowTitle(QStringLiteral("Přehled pohybů položky  ") + first + QStringLiteral("   ") +
                   second);
    Nastav_zobrazeni(ItemMovements::StockLines);
    showSummary();
    // A window of the year before shows the lines only.
    summaryPanel_->setVisible(!previousYear_);
    for (QAction* a : PopupMenu1->actions())
        if (a->objectName() == u"Preradit" || a->objectName() == u"Specifikace")
            a->setVisible(!previousYear_);
}

// A database error shows its text and leaves the grid empty rather than showing stale lines.
void TFPohyby_IDceniku::Nastav_zobrazeni(int view) {
    ComboBox1->setCurrentIndex(view);
    try {
        // Opened from an open document: its held line changes count.
        db::Savepoint::readThroughHeld(firm_, tx_, [&] { lines_ = movements_.read(item_, view); });
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        lines_.clear();
    }
    fill();
}

// ItemMovements decides which view follows the current one.
void TFPohyby_IDceniku::nextView() {
    Nastav_zobrazeni(ItemMovements::nextView(ComboBox1->currentIndex()));
}

// Locks the item's lines in the current view. After an error the grid is not reread, and the
// "Uzamčeno" message only follows a success.
void TFPohyby_IDceniku::lockLines() {
    try {
        movements_.lockLines(item_, ComboBox1->currentIndex());
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        return;
    }
    changed();
    DialogService::instance().showMessage(QStringLiteral("Uzamčeno"));
}

// Does nothing without a valid current row or when the answer is blank. The text is normalised as
// in number(), but text that does not parse is reported instead of being taken as 0.
void TFPohyby_IDceniku::setLinePrice(bool unitPrice) {
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= lines_.size() || !askPrice) return;
    const auto typed = askPrice();
    if (!typed || typed->trimmed().isEmpty()) return;
    QString text = *typed;
    text.remove(u' ').replace(u'.', u',');
    const auto price = Decimal::parse(text);
    if (!price) {
        DialogService::instance().error(QStringLiteral("'%1' není platné číslo.").arg(*typed));
        return;
    }
    try {
        movements_.setLinePrice(lines_.at(row), unitPrice, *price);
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        return;
    }
    changed();
    // changed() has already moved the cursor to the last row; this puts it one below the edited
    // row, capped at the last. With 5 lines and row 4 edited, it stays at 4.
    DBGrid1->setCurrentCell(std::min(row + 1, int(lines_.size()) - 1), 0);
}

// The summary is refreshed only in the stock-lines view and not for a previous year, since it is
// summed from lines_, which holds the stock lines only in that view.
void TFPohyby_IDceniku::changed() {
    Nastav_zobrazeni(ComboBox1->currentIndex());
    if (ComboBox1->currentIndex() == ItemMovements::StockLines && !previousYear_) showSummary();
}

// With two or more rows selected, those rows are moved; otherwise only the current row is, even if
// a different single row is selected.
void TFPohyby_IDceniku::moveLines() {
    if (previousYear_ || lines_.isEmpty() || !pickItem) return;
    QList<ItemMovements::Line> chosen;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        if (index.row() < lines_.size()) chosen << lines_.at(index.row());
    if (chosen.size() <= 1) {
        chosen.clear();
        const int row = DBGrid1->currentRow();
        if (row < 0 || row >= lines_.size()) return;
        chosen << lines_.at(row);
    }
    const QString target = pickItem().trimmed();
    if (target.isEmpty()) return;
    DialogService::instance().showMessage(QStringLiteral("NEW ID ceníku je : ") + target);
    try {
        movements_.moveLines(item_, chosen, target, sklad);
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        // After a failed move the view is reread so the grid matches the database again.
        Nastav_zobrazeni(ComboBox1->currentIndex());
        return;
    }
    changed();
}

void TFPohyby_IDceniku::showDocument() {
    const int row = DBGrid1->currentRow();
    const auto& show = StockWindowHooks::get().showDocumentLines;
    if (previousYear_ || row < 0 || row >= lines_.size() || !show) return;
    show(firm_, tx_, centre_, lines_.at(row).kind, lines_.at(row).number, this);
}

// Allowed only when this database's file name contains the window's year. The older database is
// located from the firm and the year before, using this connection's login; a local file that is
// missing is reported before connecting.
void TFPohyby_IDceniku::previousYear() {
    const QString year = QString::number(year_);
    if (!QFileInfo(firm_.path()).fileName().contains(year)) {
        DialogService::instance().showMessage(QStringLiteral("není povoleno ") + year);
        return;
    }
    db::ConnectParams params = firm_.params();  // the program's own database login
    params.path = FirmLogin::firmDatabasePath(Akt_program.firma, QString::number(year_ - 1));
    if (!params.isRemote() && !QFile::exists(params.path)) {
        DialogService::instance().error(
            QStringLiteral("Databáze roku %1 neexistuje: %2").arg(year_ - 1).arg(params.path));
        return;
    }
    db::Database before;
    try {
        before.connect(params);
    } catch (const db::Error& e) {
        DialogService::instance().error(
            QStringLiteral("Databázi roku %1 nelze otevřít: %2\n%3")
                .arg(year_ - 1)
                .arg(params.path, RecordWindowLogic::errorText(e)));
        return;
    }
    {
        // The transaction and the window live in this inner scope so both are gone before the
        // older connection is closed.
        db::Transaction tx(before);
        TFPohyby_IDceniku window(before, tx, centre_, year_ - 1, this);
        window.previousYear_ = true;
        // The edit locks of this year's documents are no locks of that year's database.
        window.movements_.setDocumentLocks({});
        window.pickItem = pickItem;
        // No opening state is passed, so the hidden summary of that window starts from 0.
        window.Nastav_polozku(item_, QString(), QString(), item_, QString());
        window.move(pos() + QPoint(10, 10));
        showWindow()(window);
        // Whatever is still open on the older database is committed once the window has closed.
        if (tx.isActive()) tx.commit();
    }
    before.disconnect();
}

// Every cell gets a new item. Stock lines are green and issues among them red, and the cursor ends
// on the last line.
void TFPohyby_IDceniku::fill() {
    DBGrid1->setRowCount(int(lines_.size()));
    for (int r = 0; r < lines_.size(); ++r) {
        const ItemMovements::Line& l = lines_.at(r);
        const QStringList texts = cells(l);
        for (int c = 0; c < texts.size(); ++c) {
            auto* cell = new QTableWidgetItem(texts.at(c));
            if (l.isStock()) {
                cell->setBackground(QColor(192, 220, 192));  // money green
                if (l.isIssue()) cell->setForeground(Qt::red);
            }
            DBGrid1->setItem(r, c, cell);
        }
    }
    if (!lines_.isEmpty()) DBGrid1->setCurrentCell(int(lines_.size()) - 1, 0);
}

// The opening quantity and price are read from the typed fields through number(), so an empty
// field counts as 0. The end price stays empty when summarize returns none.
void TFPohyby_IDceniku::showSummary() {
    summary_ = ItemMovements::summarize(number(summaryEdit(QStringLiteral("openingQty"))->text()),
                                        number(summaryEdit(QStringLiteral("openingPrice"))->text()),
                                        lines_, sklad);
    const auto put = [this](const char* name, const QString& text) {
        summaryEdit(QString::fromLatin1(name))->setText(text);
    };
    put("startValue", money(summary_.openingValue));
    put("receiptQty", summary_.receiptQty.toString());
    put("receiptValue", money(summary_.receiptValue));
    put("issueQty", summary_.issueQty.toString());
    put("issueValue", money(summary_.issueValue));
    put("endQty", summary_.endQty.toString());
    put("endValue", money(summary_.endValue));
    put("endPrice", summary_.endPrice ? money(*summary_.endPrice) : QString());
}

// An empty item opens nothing. A given warehouse overrides the program's, and the item's card
// supplies the opening state and the name in the title. Without a card those fields stay empty,
// and a database error while reading it shows the message and never shows the window.
void ZobrazPohybyPolozky(db::Database& firm, db::Transaction& tx, const QString& centre, int year,
                         const QString& item, const QString& warehouse, QWidget* parent,
                         const std::optional<ItemMovements::Document>& openDocument) {
    if (item.trimmed().isEmpty()) return;
    TFPohyby_IDceniku window(firm, tx, centre, year, parent);
    if (openDocument) window.setOpenDocument(*openDocument);
    if (!warehouse.trimmed().isEmpty()) window.sklad = warehouse.trimmed();
    try {
        const auto card = ItemMovements(firm, tx, centre).card(item.trimmed(), window.sklad);
        window.Nastav_polozku(item.trimmed(), card ? card->openingQty.toString() : QString(),
                              card ? card->openingPrice.toString() : QString(),
                              item.trimmed(), card ? card->name : QString());
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        return;
    }
    TFPohyby_IDceniku::showWindow()(window);
}
