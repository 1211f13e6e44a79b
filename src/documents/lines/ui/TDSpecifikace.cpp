/*
 * Shows one document's lines in a grid and lets the user add, insert, edit, move, delete, discount
 * and bulk-change them. The actions that change lines go through LinesWindowRules and then refill
 * the grid with fill(), which rebuilds it from the lines as last read. New and edited lines pass
 * through editAndPost, which opens the line editor (or the lineEditor hook) and posts the result.
 * The optional hooks lineEditor, askText, showDialog, confirmCode and openFile replace the dialogs
 * when they are set. The column layout comes from the user's ini section for the document kind, or
 * else from the preset string.
 */
#include "documents/lines/ui/TDSpecifikace.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QAction>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/files/FilesUtils.h"
#include "core/files/IniFile.h"
#include "core/files/ProfilIni.h"
#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentRates.h"
#include "documents/linedialogs/ui/TDinputCisloDokladu.h"
#include "documents/linedialogs/ui/Thz_specifikace.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LineColumnTitles.h"
#include "documents/lines/LinesWindowRules.h"
#include "documents/lines/LinesWorkbook.h"
#include "documents/lines/ui/TFPolozkaSpecifikace.h"
#include "documents/lines/ui/Tfparamspec.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/list/GridLayout.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/list/ui/TFDialog_ACCESS.h"
#include "stock/ui/TFPohyby_IDceniku.h"
#include "core/files/DesktopPrograms.h"

// The same form that Ulojakopednastaven1Click puts on the clipboard: a leading count, then
// FIELD/width pairs, each ended by ';'. applyLayout drops any field the lines do not have.
QString TDSpecifikace::presetLayout() {
    return QStringLiteral(
        "42;PORADI/23;TYP_POLOZKY/23;ID_CENIK/73;TEXT/240;KS/29;MJ/37;JEDN_CENA/71;CENA_CELKEM/70;"
        "DOKLAD_TYP/68;CISLO_DOKLADU/87;DATUM/64;ID_FIRMA/53;ZAKL_CENA/118;CENA_S_DPH/118;SKLAD/35;"
        "ODPIS/35;PRIJEM/40;SKLADOVA_CENA1/118;SKLADOVA_CENA_CELKEM/133;STRED/36;VROBNI_CISLA/724;"
        "ZARUKA_MES/70;REFERENCNI_CENA/118;REFERENCNI_CENA2/118;ID_SKLAD/52;JEDN_CENA_SKLAD/118;"
        "AKTUALIZUJ/64;DOBROPIS_DOKLAD/124;ZARUKA/64;DK/124;SLEVA/118;SAZBA_DPH/64;KONC_KS/118;"
        "RECFEE/118;ZAKAZKA/124;JEDN_KC_REMA/118;REMA_KOD/100;JEDN_KC_AP/118;ROZPUSTIT/60;"
        "UCET_NAKLADY/81;UCET_VYNOSY/75;UC_STREDISKO/80;");
}

// The open program's line parameters when there is one; otherwise a static set, which keeps its
// values from one window to the next within the process.
ModuleOpening::LineParams& TDSpecifikace::lineParams() {
    static ModuleOpening::LineParams own;
    return ModuleOpener::program() ? ModuleOpener::program()->lineParams() : own;
}

TDSpecifikace::TDSpecifikace(db::Database& firm, db::Transaction& tx, const DocumentKey& key,
                             bool editable, QWidget* parent)
    : QDialog(parent), Editace(editable), firm_(firm), tx_(tx) {
    setObjectName(QStringLiteral("DSpecifikace"));
    setWindowTitle(QStringLiteral("Specifikace dokladu ") + key.kind + u'-' + key.number +
                   QStringLiteral("    (středisko ") + key.stred + u')');
    lines_ = std::make_unique<LinesWindowRules>(firm, tx, key, Akt_program.sklad,
                                                  DialogService::instance());
    lookup_ = std::make_unique<CenikLookup>(firm, tx, key.stred, Akt_program.sklad);
    // A new, editable document without lines starts its first new line by itself once the window
    // is shown (see showEvent).
    AutomatickyNovy = editable && lines_->count() == 0;

    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget;
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DBGrid1);
    auto* bottom = new QHBoxLayout;
    // Makes a button on the bottom row and connects its click to the handler. It captures the
    // bottom layout by reference, so it is used only inside the constructor.
    auto button = [&](QPushButton*& b, const QString& caption, void (TDSpecifikace::*slot)()) {
        b = new QPushButton(caption);
        bottom->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(BDalsi, QStringLiteral("&Další (F4)"), &TDSpecifikace::BDalsiClick);
    button(BVlozit, QStringLiteral("&Vložit"), &TDSpecifikace::BVlozitClick);
    button(BOprava, QStringLiteral("&Oprava"), &TDSpecifikace::BOpravaClick);
    button(BSmazat, QStringLiteral("sma&Zat"), &TDSpecifikace::BSmazatClick);
    button(BParametry, QStringLiteral("&Parametry"), &TDSpecifikace::BParametryClick);
    button(BHromSleva, QStringLiteral("hromadná sle&Va"), &TDSpecifikace::BHromSlevaClick);
    Edit1 = new QLineEdit;
    bottom->addWidget(Edit1);
    button(BHledej, QStringLiteral("Hledej"), &TDSpecifikace::BHledejClick);
    Bt_ulozit = new QPushButton(QStringLiteral("Uložit (F10)"));
    Bt_ulozit->setDefault(true);
    Button7 = new QPushButton(QStringLiteral("Zavřít (Esc)"));
    bottom->addWidget(Bt_ulozit);
    bottom->addWidget(Button7);
    connect(Bt_ulozit, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button7, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(bottom);
    // In a read-only window the editing buttons are disabled. The handlers check isEnabled or
    // Editace again, because they can also be reached through the shortcuts and the menu.
    for (QPushButton* b : {BOprava, BDalsi, BVlozit, BSmazat, BParametry, Bt_ulozit, BHromSleva})
        b->setEnabled(Editace);

    PopupMenu1 = new QMenu(this);
    if (Editace)
        PopupMenu1->addAction(QStringLiteral("Vytvoř REMA položky na konec faktury"), this,
                              &TDSpecifikace::mnu_remaClick);
    PopupMenu1->addAction(QStringLiteral("Zobraz pohyby této položky v ceníku"),
                          QKeySequence(Qt::Key_F9), this,
                          &TDSpecifikace::Zobrazpohybyttopolokyvcenku1Click);
    if (Editace) {
        PopupMenu1
            ->addAction(QStringLiteral("Hromadné změny"), this,
                        &TDSpecifikace::mnu_hromadne_zmenyClick)
            ->setObjectName(QStringLiteral("mnu_hromadne_zmeny"));
        PopupMenu1->addAction(QStringLiteral("Převzetí specifikace z jiného dokladu"), this,
                              &TDSpecifikace::mnu_prevzitClick);
        PopupMenu1->addAction(QStringLiteral("Inicializace specifikace dokladu"), this,
                              &TDSpecifikace::mnu_initClick);
        PopupMenu1->addAction(QStringLiteral("Přesun položky nahoru "),
                              QKeySequence(QStringLiteral("Ctrl+U")), this,
                              [this] { moveLine(true); });
        PopupMenu1->addAction(QStringLiteral("Přesun položky dolu"),
                              QKeySequence(QStringLiteral("Ctrl+J")), this,
                              [this] { moveLine(false); });
    }
    QMenu* xls = PopupMenu1->addMenu(QStringLiteral("Export do XLS"));
    xls->addAction(QStringLiteral("Normální formát"), this, [this] { exportXls(false); });
    xls->addAction(QStringLiteral("Rozšířený formát (vč. DK, poznámky a www odkazu)"), this,
                   [this] { exportXls(true); });
    PopupMenu1->addAction(QStringLiteral("Uložení nastavení zobrazení"), this,
                          &TDSpecifikace::Uloennastavenzobrazen1Click);
    PopupMenu1->addAction(QStringLiteral("Načti přednastavené"), this,
                          &TDSpecifikace::Natipednastaven1Click);
    // Offered only in a read-only window; the editable one has "Hromadné změny" and the other
    // editing entries instead.
    if (!Editace)
        PopupMenu1->addAction(QStringLiteral("Ulož jako přednastavené"), this,
                              &TDSpecifikace::Ulojakopednastaven1Click);
    // The menu's actions are added to the dialog as well, so their shortcuts (F9, Ctrl+U, Ctrl+J)
    // work without the menu being open.
    addActions(PopupMenu1->actions());
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    auto* dalsi = new QAction(QStringLiteral("Další"), this);
    dalsi->setObjectName(QStringLiteral("Dalsi"));
    dalsi->setShortcut(Qt::Key_F4);
    connect(dalsi, &QAction::triggered, this, &TDSpecifikace::BDalsiClick);
    auto* uzavreni = new QAction(QStringLiteral("OK - uzavření dokladu"), this);
    uzavreni->setObjectName(QStringLiteral("UzavreniDokladu"));
    uzavreni->setShortcut(Qt::Key_F10);
    // F10 closes with acceptance only in an editable window, just as the disabled Bt_ulozit does
    // in a read-only one.
    connect(uzavreni, &QAction::triggered, this, [this] {
        if (Editace) accept();
    });
    addActions({dalsi, uzavreni});
    // Double-clicking a line row edits that line; any other row starts new lines.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { row < lines_->count() ? BOpravaClick() : BDalsiClick(); });
    // The user's stored layout is used when there is one. An empty or missing layout falls back to
    // the preset.
    const GridLayout own =
        Ini_uzivatel ? GridLayout::LoadGridLayout(*Ini_uzivatel, layoutSection()) : GridLayout();
    applyLayout(own.isEmpty() ? GridLayout::fromDefault(presetLayout()) : own);
    resize(900, 420);
}

TDSpecifikace::~TDSpecifikace() = default;

// One layout per document kind; for example, kind "FV" is stored under "SpecifikaceFV".
QString TDSpecifikace::layoutSection() const {
    return QStringLiteral("Specifikace") + lines_->key().kind;
}

// Keeps the layout's columns in their stored order, but only those that are fields of the lines. A
// stored width of 0 or less keeps the grid's default width. Otherwise the width is raised to the
// title's width plus 16. For example, a stored 23 with a 40-pixel title becomes 56.
void TDSpecifikace::applyLayout(const GridLayout& layout) {
    columns_.clear();
    QList<int> widths;
    for (const GridLayout::Column& c : layout.columns)
        if (lines_->fields().contains(c.field)) {
            columns_ << c.field;
            widths << c.width;
        }
    DBGrid1->clear();
    DBGrid1->setColumnCount(int(columns_.size()));
    QStringList titles;
    for (const QString& field : columns_) titles << LineColumnTitles::title(field);
    DBGrid1->setHorizontalHeaderLabels(titles);
    // A stored width never cuts the column's title.
    for (int c = 0; c < widths.size(); ++c)
        if (widths[c] > 0)
            DBGrid1->setColumnWidth(
                c, std::max(widths[c], DBGrid1->horizontalHeader()->fontMetrics().horizontalAdvance(
                                           titles[c]) + 16));
    fill();
}

namespace {

// Takes the grid's current columns and widths in display order; the third member of each column is
// 0.
GridLayout layoutOf(const QTableWidget& grid, const QStringList& columns) {
    GridLayout layout;
    for (int c = 0; c < columns.size(); ++c)
        layout.columns << GridLayout::Column{columns[c], grid.columnWidth(c), 0};
    return layout;
}

}  // namespace

// Does nothing without a user ini file; otherwise the layout is written and the file saved at
// once.
void TDSpecifikace::Uloennastavenzobrazen1Click() {
    if (!Ini_uzivatel) return;
    layoutOf(*DBGrid1, columns_).SaveGridLayout(*Ini_uzivatel, layoutSection());
    Ini_uzivatel->save();
}

void TDSpecifikace::Natipednastaven1Click() {
    applyLayout(GridLayout::fromDefault(presetLayout()));
}

// Builds the preset form (column count, then FIELD/width pairs), puts it on the clipboard, shows
// it, and returns it.
QString TDSpecifikace::Ulojakopednastaven1Click() {
    QString text = QString::number(columns_.size()) + u';';
    for (const GridLayout::Column& c : layoutOf(*DBGrid1, columns_).columns)
        text += c.field + u'/' + QString::number(c.width) + u';';
    QGuiApplication::clipboard()->setText(text);
    DialogService::instance().showMessage(text + QStringLiteral("\r... uloženo do clipboardu"));
    return text;
}

void TDSpecifikace::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag is cleared first, so a later show does not start another new line. The zero-delay
    // timer runs BDalsiClick only after the dialog is on screen, and the editor then opens over
    // it.
    if (AutomatickyNovy && Editace) {
        AutomatickyNovy = false;
        QTimer::singleShot(0, this, &TDSpecifikace::BDalsiClick);
    }
}

// Rebuilds every cell. The current row index is kept and clamped to the new count; for example,
// row 7 with 5 lines becomes row 4, and -1 becomes 0.
void TDSpecifikace::fill() {
    const int current = DBGrid1->currentRow();
    DBGrid1->setRowCount(lines_->count());
    for (int r = 0; r < lines_->count(); ++r)
        for (int c = 0; c < columns_.size(); ++c) {
            const db::Value v = lines_->value(r, columns_[c]);
            DBGrid1->setItem(r, c, new QTableWidgetItem(v.isNull() ? QString() : v.toString()));
        }
    if (lines_->count()) DBGrid1->setCurrentCell(std::clamp(current, 0, lines_->count() - 1), 0);
    filled();
}

void TDSpecifikace::Zobrazpohybyttopolokyvcenku1Click() {
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= lines_->count()) return;
    const DocumentKey& key = lines_->key();
    std::optional<ItemMovements::Document> open;
    // In an editable window the open document is passed along with the item, so the movements
    // window knows which document is being edited.
    if (Editace) open = ItemMovements::Document{key.stred, key.kind, key.number};
    ZobrazPohybyPolozky(firm_, tx_, key.stred, Akt_program.rok.toInt(),
                        lines_->value(row, QStringLiteral("ID_CENIK")).trimmed(),
                        lines_->value(row, QStringLiteral("ID_SKLAD")).trimmed(), this, open);
    // Its changes of this document's lines are held with the others.
    lines_->reload();
    fill();
}

// -1 when there is no current row or the row lies beyond the lines.
int TDSpecifikace::currentPoradi() const {
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < lines_->count() ? lines_->poradi(row) : -1;
}

void TDSpecifikace::setCurrentPoradi(int poradi) {
    const int row = lines_->rowOf(poradi);
    if (row >= 0) DBGrid1->setCurrentCell(row, 0);
}

// Returns the cached rates when `rates` is set. Otherwise it reads the document header's rate set
// and VAT date. A document without a stored header gets the program's current three rates. Callers
// catch Tobj_dph::MissingRate from here.
DocumentRates TDSpecifikace::documentRates() {
    if (rates) return *rates;
    db::Query header(firm_, tx_);
    header.setSql(
        QStringLiteral("select SAZBY_DPH, DATUM_DPH from DOKLADY where STRED = :STRED and "
                       "DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO"));
    header.setParams({{QStringLiteral("STRED"), lines_->key().stred},
                      {QStringLiteral("KIND"), lines_->key().kind},
                      {QStringLiteral("CISLO"), lines_->key().number}});
    header.execute();
    if (!header.next()) return {Akt_sazba1, Akt_sazba2, Akt_sazba3};  // no stored header: today's
    return DocumentRates::ofDocument(header.value(0).trimmed(), header.value(1).toDate(),
                                     Obj_dph());
}

// The lineEditor hook replaces the whole editor. Otherwise the settings are built from the
// document kind, the program's VAT and stock settings and the document's rates, where rate2 is the
// basic rate. Returns false without editing when a rate is missing. The editor is kept in editor_,
// so it lives on after the call.
bool TDSpecifikace::editWithProgramEditor(db::Dataset& line) {
    if (lineEditor) return lineEditor(line);
    LineEditorLogic::Settings s;
    s.kind = lines_->key().kind;
    s.vatPayer = Akt_program.platcedph;
    try {
        s.rates = documentRates();
    } catch (const Tobj_dph::MissingRate&) {
        DialogService::instance().showMessage(Tobj_dph::MissingRate::text());
        return false;
    }
    s.rateList =
        SeznamSazeb(SazbaText(s.rates.rate1), SazbaText(s.rates.rate2), SazbaText(s.rates.rate3));
    s.basicRate = SazbaText(s.rates.rate2);
    s.externalCode = Sklad_params.Externi_kod;
    s.userCode1 = Sklad_params.Pouzivat_UKOD1;
    s.userCode2 = Sklad_params.Pouzivat_UKOD2;
    s.presetRate = PredvolenaSazbaDPH;
    editor_ = std::make_unique<TFPolozkaSpecifikace>(lineParams(), s, this);
    return editor_->editLine(line, *lookup_);
}

// When the user confirms but the post is refused (for example, a row held elsewhere), the editor
// reopens on the same dataset, so the typed values are not lost. It returns false only when the
// user leaves the editor.
bool TDSpecifikace::editAndPost(db::Dataset& line) {
    while (editWithProgramEditor(line))
        if (lines_->post(line, markPostedLines)) return true;
    return false;
}

void TDSpecifikace::BDalsiClick() {
    // The button is disabled while the loop runs, so F4 or a second click cannot start another
    // loop from within the open editor.
    if (!BDalsi->isEnabled()) return;
    BDalsi->setEnabled(false);
    AutomatickyNovy = false;
    // Each saved line refills the grid once; a failure shows the lines as they are.
    bool failed = false;
    try {
        for (;;) {
            auto line = lines_->newLine(lines_->nextPoradi());
            // The post reads the lines again with the new one.
            if (!editAndPost(*line)) break;
            fill();
            DBGrid1->setCurrentCell(lines_->count() - 1, 0);
        }
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        failed = true;
    }
    BDalsi->setEnabled(true);
    if (!failed) return;
    lines_->reload();
    fill();
}

void TDSpecifikace::BOpravaClick() {
    if (!BOprava->isEnabled() || currentPoradi() < 0) return;
    AutomatickyNovy = false;
    const int poradi = currentPoradi();
    try {
        // The editor opens only when a line dataset is returned. The lines are reloaded afterwards
        // whether the edit was posted, cancelled or failed, and the selection is put back by
        // position.
        auto line = lines_->editLine(poradi);
        if (line) editAndPost(*line);
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
    }
    lines_->reload();
    fill();
    setCurrentPoradi(poradi);
}

void TDSpecifikace::BVlozitClick() {
    if (!BVlozit->isEnabled() || currentPoradi() < 0) return;
    const int poradi = currentPoradi();
    try {
        lines_->openGap(poradi);
        auto line = lines_->newLine(poradi, false);
        editAndPost(*line);
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
    }
    lines_->reload();
    fill();
    setCurrentPoradi(poradi);
}

void TDSpecifikace::BSmazatClick() {
    if (!BSmazat->isEnabled() || currentPoradi() < 0) return;
    // remove shows its own message when the line cannot be deleted.
    lines_->remove(currentPoradi());
    fill();
}

void TDSpecifikace::moveLine(bool up) {
    if (!Editace || currentPoradi() < 0) return;
    // The selection follows the moved line to its new position, which stays the same for the first
    // line moved up or the last moved down.
    const int moved = lines_->move(currentPoradi(), up);
    fill();
    setCurrentPoradi(moved);
}

std::optional<QString> TDSpecifikace::ask(const QString& caption, const QString& prompt,
                                          const QString& proposal) {
    // The askText hook replaces the input dialog when it is set.
    if (askText) return askText(caption, prompt, proposal);
    return AskTextInput(this, caption, prompt, proposal);
}

void TDSpecifikace::BHromSlevaClick() {
    if (!Editace) return;
    DialogService::instance().showMessage(
        QStringLiteral("Bude uplatněna sleva v zadané výši pro všechny položky specifikace\npro "
                       "slevu zadejte se znaménkem minus"));
    const auto answer = ask(QStringLiteral("Vložte koeficient základní úpravy"),
                            QStringLiteral("výše úpravy v % (např.\"-10\")"), {});
    // No answer leaves the lines as they are. applyDiscount reports a text that is not a number by
    // itself.
    if (answer) lines_->applyDiscount(*answer);
    fill();
}

void TDSpecifikace::BHledejClick() {
    if (Edit1->text().isEmpty()) return;
    // The search starts at the current row, or at 0 when there is none. It lands on the last line
    // when nothing matches.
    DBGrid1->setCurrentCell(lines_->search(Edit1->text(), std::max(0, DBGrid1->currentRow())), 0);
}

void TDSpecifikace::BParametryClick() {
    if (!Editace) return;
    Tfparamspec dialog(this);
    // Edits the shared line parameters, which the next editor made in editWithProgramEditor picks
    // up.
    dialog.edit(lineParams());
}

void TDSpecifikace::mnu_remaClick() {
    if (!Editace) return;
    DialogService::instance().showMessage(QStringLiteral(
        "Vytvoří na konec faktury položky REMA systému.\n"
        "Pokud nějaká položka nemá uveden ID_REMA, bude na ni upozorněno.\n"
        "U položek kde nemá být REMA vyčíslena uveďte neexistující REMA kód, např. \"REMA0\""));
    // The fee lines take the basic rate of the document's own rate set.
    Decimal rate;
    // A missing rate stops the action before any fee line is made.
    try {
        rate = documentRates().rate2;
    } catch (const Tobj_dph::MissingRate&) {
        DialogService::instance().showMessage(Tobj_dph::MissingRate::text());
        return;
    }
    lines_->addRemaLines(rate);
    fill();
}

void TDSpecifikace::mnu_prevzitClick() {
    if (!Editace) return;
    TDinputCisloDokladu dialog(DialogService::instance(), this);
    const bool ok = showDialog ? showDialog(dialog) : dialog.exec() == QDialog::Accepted;
    // The kind is checked once more for what OK left in the fields; the number's length only
    // guides the typing (numbers of new series have five digits).
    if (!ok || !dialog.Edit1Exit()) return;
    lines_->takeOver(dialog.kind(), dialog.number());
    fill();
    // The cursor goes to the last line, where the appended lines end.
    if (lines_->count()) DBGrid1->setCurrentCell(lines_->count() - 1, 0);
}

void TDSpecifikace::mnu_hromadne_zmenyClick() {
    if (!Editace) return;
    Thz_specifikace dialog(this);
    const bool ok = showDialog ? showDialog(dialog) : dialog.exec() == QDialog::Accepted;
    const LineBulkChange changes = dialog.changes();
    if (!ok || !changes.any()) return;
    // The selected lines' positions, or the current line's position when nothing is selected; rows
    // beyond the lines are skipped.
    QList<int> positions;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        if (index.row() < lines_->count()) positions << lines_->poradi(index.row());
    if (positions.isEmpty() && currentPoradi() > 0) positions << currentPoradi();
    try {
        // hold tries the change now and runs it again at the save. The lambda therefore copies the
        // key, changes and positions and holds firm_ and tx_ by reference, never this window.
        lines_->hold([&firm = firm_, &tx = tx_, key = lines_->key(), changes, positions] {
            changes.apply(firm, tx, key, positions);
        });
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
    }
    fill();
}

void TDSpecifikace::mnu_initClick() {
    if (!Editace) return;
    const QString warning =
        QStringLiteral("Funkce VYMAŽE celou specifikaci\nBEZ MOŽNOSTI obnovení !!!");
    // The confirmCode hook replaces the code confirmation dialog when it is set.
    const bool confirmed =
        confirmCode ? confirmCode(warning) : TFDialog_ACCESS::PotvrzeniKodem(warning, this);
    if (!confirmed) return;
    lines_->removeAll();
    fill();
}

QString TDSpecifikace::exportXls(bool extended, const QString& folder) {
    DialogService::instance().showMessage(QStringLiteral("Aktualizace XLS spuštěna... "));
    // The file is named after the document. For example, kind "FV" and number "00012" give
    // "Specifikace FV-00012.xlsx" in the given folder, or in the user's private folder when none
    // is given.
    const QString dir = folder.isEmpty() ? PrivateUserFolder() : folder;
    const QString path = QDir(dir).filePath(QStringLiteral("Specifikace ") + lines_->key().kind +
                                            u'-' + lines_->key().number + QStringLiteral(".xlsx"));
    const QString sheet = QStringLiteral("V-ORKA ") + Akt_program.firma + Akt_program.rok;
    // An empty folder or a failed write is reported, and an empty string is returned. Otherwise
    // the workbook is opened through the openFile hook or the shell, and its path is returned.
    if (dir.isEmpty() ||
        !LinesWorkbook::write(*lines_, path, sheet, extended ? lookup_.get() : nullptr)) {
        DialogService::instance().error(QStringLiteral("Sešit nelze zapsat: ") + path);
        return {};
    }
    if (openFile)
        openFile(path);
    else
        ShellOpen(path, &DialogService::instance());
    DialogService::instance().showMessage(QStringLiteral("Aktualizace XLS ukončena... "));
    return path;
}

// Runs the window modally. True when it was closed with Uložit or F10.
bool ZobrazSpecifikaciDokladu(db::Database& firm, db::Transaction& tx, const DocumentKey& key,
                              bool editable, QWidget* parent) {
    TDSpecifikace window(firm, tx, key, editable, parent);
    return window.exec() == QDialog::Accepted;
}
