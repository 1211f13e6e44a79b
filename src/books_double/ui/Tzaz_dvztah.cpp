/*
 * Runs the record window for a posting template: the ID and name, one check box per series flag,
 * and a grid of the template's rows. The rows live in the PostingTemplateEdit given by setEdit.
 * The buttons change that list in memory and redraw the grid from it, and the row dialog polozka_
 * edits one row at a time. OK stores the header fields and saves header and rows through the edit.
 * With no edit set, every row button and OK do nothing.
 */
#include "books_double/ui/Tzaz_dvztah.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "books_double/ui/RowsGrid.h"
#include "books_double/JournalRecordRules.h"
#include "books_double/LedgerRoutines.h"
#include "books_double/PostingTemplateEdit.h"
#include "books_double/ui/TPolozkaSouvztaznosti.h"
#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/RecordWindowLogic.h"

Tzaz_dvztah::Tzaz_dvztah(QWidget* parent)
    : TZaznamPolozky(parent), polozka_(new TPolozkaSouvztaznosti(this)) {
    setObjectName(QStringLiteral("zaz_dvztah"));
    setWindowTitle(QStringLiteral("Definice souvztažnosti"));
    resize(760, 520);
    // The row dialog resolves account names and existence through the dataset's database; with no
    // dataset it gets an empty name and "does not exist".
    polozka_->accountName = [this](const QString& account) {
        return dataset() ? LedgerRoutines::accountName(dataset()->database(), account) : QString();
    };
    polozka_->accountExists = [this](const QString& account) {
        return dataset() && JournalRecordRules(dataset()->database()).accountExists(account);
    };
    auto* all = new QVBoxLayout(body());
    auto* head = new QFormLayout;
    all->addLayout(head);
    addEdit(head, QStringLiteral("ID"), QStringLiteral("ID"), 8, IdKeyFilter);
    addEdit(head, QStringLiteral("Název"), QStringLiteral("NAZEV"), 50);
    auto* flags = new QGridLayout;
    all->addLayout(flags);
    int i = 0;
    for (const auto& [column, caption] : PostingTemplateEdit::seriesFlags()) {
        // The flags fill a grid eight to a row: for example the tenth flag (i = 9) goes to row 1,
        // column 1.
        addCheck(flags, i / 8, i % 8, caption, column);
        ++i;
    }
    auto* middle = new QHBoxLayout;
    all->addLayout(middle, 1);
    grid_ = RowsGrid::create(this, {QStringLiteral("Pořadí"), QStringLiteral("Položka"), QStringLiteral("KOEF"),
                                    QStringLiteral("Účet MD"), QStringLiteral("Účet DAL"), QStringLiteral("Var. MD"),
                                    QStringLiteral("Var. DAL")});
    middle->addWidget(grid_, 1);
    auto* buttons = new QVBoxLayout;
    middle->addLayout(buttons);
    auto button = [&](const QString& caption, const char* name, void (Tzaz_dvztah::*h)()) {
        return RowsGrid::button(this, buttons, caption, name, [this, h] { (this->*h)(); });
    };
    bt_oprava = button(QStringLiteral("&Oprava"), "bt_oprava", &Tzaz_dvztah::bt_opravaClick);
    bt_dalsi = button(QStringLiteral("&Další (F4)"), "bt_dalsi", &Tzaz_dvztah::bt_dalsiClick);
    bt_smazat = button(QStringLiteral("&Smazat"), "bt_smazat", &Tzaz_dvztah::bt_smazatClick);
    bt_init = button(QStringLiteral("&Init"), "bt_init", &Tzaz_dvztah::bt_initClick);
    buttons->addStretch(1);
    // A double click edits the current row, the same as "Oprava".
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { bt_opravaClick(); });
    RowsGrid::onF4(this, [this] { bt_dalsiClick(); });
}

bool Tzaz_dvztah::holdsChanges() const { return edit_ && edit_->rowsChanged(); }

void Tzaz_dvztah::FormShow() {
    TZaznamPolozky::FormShow();
    fillRows();
    if (QWidget* id = control(QStringLiteral("ID"))) id->setFocus();
}

// Redraws the grid from the edit's rows in their list order, showing the two variant flags as T or
// F.
void Tzaz_dvztah::fillRows() {
    QList<QStringList> rows;
    if (edit_)
        for (const TemplateRow& row : edit_->rows)
            rows << QStringList{QString::number(row.poradi), row.polozka, row.koef.toString(-1), row.md, row.dal,
                                row.varMd ? QStringLiteral("T") : QStringLiteral("F"),
                                row.varDal ? QStringLiteral("T") : QStringLiteral("F")};
    RowsGrid::fill(grid_, rows);
}

// An index at or past the end adds a row built by newRow(); any other index edits that row. The
// dialog gets the template's trimmed ID. Cancelling leaves the rows unchanged, and an added row
// becomes the current grid row.
void Tzaz_dvztah::editRow(int index) {
    if (!edit_) return;
    const bool adding = index >= edit_->rows.size();
    polozka_->setRow(value(QStringLiteral("ID")).trimmed(), adding ? edit_->newRow() : edit_->rows[index]);
    if (polozka_->exec() != QDialog::Accepted) return;
    if (adding)
        edit_->rows << polozka_->row();
    else
        edit_->rows[index] = polozka_->row();
    fillRows();
    if (adding) grid_->setCurrentCell(grid_->rowCount() - 1, 0);
}

void Tzaz_dvztah::bt_dalsiClick() {
    if (edit_) editRow(int(edit_->rows.size()));
}

void Tzaz_dvztah::bt_opravaClick() {
    // Runs only when a grid row is selected and it has a matching template row.
    if (edit_ && grid_->currentRow() >= 0 && grid_->currentRow() < edit_->rows.size())
        editRow(grid_->currentRow());
}

// Removes the current row from memory at once, without asking.
void Tzaz_dvztah::bt_smazatClick() {
    const int r = grid_->currentRow();
    if (!edit_ || r < 0 || r >= edit_->rows.size()) return;
    edit_->rows.removeAt(r);
    fillRows();
}

// Empties the template's rows in memory, without asking.
void Tzaz_dvztah::bt_initClick() {
    if (!edit_) return;
    edit_->rows.clear();
    fillRows();
}

void Tzaz_dvztah::bt_okClick() {
    if (!edit_ || !dataset()) return;
    // The header fields are stored before the save so that they are written with the rows; a
    // database error is shown and the window stays open.
    storeFields();
    try {
        edit_->save(*dataset());
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        return;
    }
    accept();
}
