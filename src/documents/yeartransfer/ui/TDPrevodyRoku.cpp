/*
 * Builds the year-import dialog: one group of table checkboxes, one of document-series checkboxes
 * with a three-character series field, and buttons for opening stock and for checks, each button
 * gathering the checked boxes into a PreviousYearImport call. Every action goes through run(),
 * which disables the dialog's own controls and marks the TTestBatchMove busy until the work ends.
 * The import shares the dialog's env and the batch window's mover. RegisterPreviousYearImport
 * binds the main-menu handler that builds the env from the program state and opens the dialog
 * window-modally, deleting it on close.
 */
#include "documents/yeartransfer/ui/TDPrevodyRoku.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "core/transfer/ui/TTestBatchMove.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/TFmain.h"

namespace {

// Captions carry Czech diacritics from UTF-8 source; object names are plain ASCII and use
// fromLatin1.
QString u8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TDPrevodyRoku::TDPrevodyRoku(PreviousYearImport::Env env, QWidget* parent)
    : QDialog(parent), env_(std::move(env)) {
    setObjectName(QStringLiteral("DPrevodyRoku"));
    setWindowTitle(u8("Import z minulého účetního období"));
    // batch_ has to exist first because import_ keeps a reference to its mover.
    batch_ = new TTestBatchMove(*env_.firm, *env_.dialogs, this);
    import_ = std::make_unique<PreviousYearImport>(env_, batch_->mover());

    auto* layout = new QVBoxLayout(this);
    // The click handlers later find the boxes through box() by these object names, so each name
    // must stay unique and match them.
    const auto check = [this](QGridLayout* grid, int row, int col, const char* name, const char* caption) {
        auto* c = new QCheckBox(u8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        grid->addWidget(c, row, col);
        return c;
    };
    struct Check {
        int row, col;
        const char* name;
        const char* caption;
    };
    const auto checks = [&check](QGridLayout* grid, std::initializer_list<Check> boxes) {
        for (const Check& b : boxes) check(grid, b.row, b.col, b.name, b.caption);
    };
    // With autoDefault off, pressing Enter, for example in the series field, does not fire a
    // transfer.
    const auto button = [this](const char* name, const char* caption, void (TDPrevodyRoku::*slot)()) {
        auto* b = new QPushButton(u8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };

    auto* tables = new QGroupBox(u8("Převody dat"), this);
    auto* tg = new QGridLayout(tables);
    checks(tg, {{0, 0, "ch_strediska", "Střediska"},
                {1, 0, "ch_adresar", "Adresář"},
                {2, 0, "ch_texty", "Texty na doklady"},
                {3, 0, "ch_cenik", "Ceník"},
                {0, 1, "ch_pokladny2", "Pokladny (účto2)"},
                {1, 1, "ch_osnova2", "Osnova (účto2)"},
                {2, 1, "ch_vztah2", "Souvztažnosti (účto2)"},
                {3, 1, "ch_jkonto1", "JKonto (účto1)"},
                {4, 1, "ch_jpohyb1", "JPohyb  (účto1)"},
                {4, 0, "ch_texty2", "Přednastavené texty na doklady"}});
    auto* all = check(tg, 5, 0, "ch_all", "vše");
    all->setStyleSheet(QStringLiteral("font-weight: bold"));
    // Wired to clicked, so only a user click on "vše" toggles the other boxes, not setChecked.
    connect(all, &QCheckBox::clicked, this, &TDPrevodyRoku::ch_allClick);
    tg->addWidget(button("Button1", "Provést označené převody dat", &TDPrevodyRoku::Button1Click), 6, 0, 1, 2);
    layout->addWidget(tables);

    auto* docs = new QGroupBox(u8("Dokladové řady"), this);
    auto* dg = new QGridLayout(docs);
    checks(dg, {{0, 0, "ch_VFA", "VFA (neuhrazené-pouze hlavičky)"},
                {1, 0, "CH_PFA", "PFA (neuhrazené-pouze hlavičky)"},
                {2, 0, "ch_dpf", "DVF a DPF (neuhrazené-pouze hlavičky)"},
                {3, 0, "CH_OBC", "Objednávky cizí (všechny,vč.pohybu)"},
                {4, 0, "CH_NAB", "Nabídky (všechny, vč.pohybu)"},
                {5, 0, "CH_PRO", "Proforma (všechny, vč.pohybu)"},
                {6, 0, "ch_doklad1", "Doklady řady : (všechny, vč.pohybu)"}});
    doklad_typ = new QLineEdit(this);
    doklad_typ->setObjectName(QStringLiteral("doklad_typ"));
    // Three characters for a document series code, which transferDocuments checks against the
    // known kinds.
    doklad_typ->setMaxLength(3);
    dg->addWidget(doklad_typ, 6, 1);
    // The box has no caption; the label placed beside it carries the long text.
    check(dg, 7, 0, "ch_novedoklady", "");
    dg->addWidget(new QLabel(u8("Všechny doklady vč. specifikací z nového roku vedeného ve starém "
                                "účetním období"), this), 7, 1);
    dg->addWidget(button("Button5", "Provést označené převody dat", &TDPrevodyRoku::Button5Click), 8, 0, 1, 2);
    layout->addWidget(docs);

    layout->addWidget(button("Button2", "Ceník: LETOŠNÍ Koncové stavy do počátečních", &TDPrevodyRoku::Button2Click));
    layout->addWidget(button("Button3", "Ceník: LOŇSKÉ Koncové stavy do počátečních", &TDPrevodyRoku::Button3Click));
    layout->addWidget(button("Button4", "CENÍK: kontrola položek STARÝ x NOVÝ rok", &TDPrevodyRoku::Button4Click));
    auto* inv = new QHBoxLayout;
    // Both INV buttons share a caption: this one writes opening values from last year's
    // stocktaking, the next checks them.
    inv->addWidget(button("Button6", "INV", &TDPrevodyRoku::Button6Click));
    inv->addWidget(button("Button7", "INV", &TDPrevodyRoku::Button7Click));
    layout->addLayout(inv);
}

TDPrevodyRoku::~TDPrevodyRoku() = default;

// findChild gives nullptr for an unknown name and the callers dereference the result, so every
// name they pass must exist.
QCheckBox* TDPrevodyRoku::box(const QString& name) const { return findChild<QCheckBox*>(name); }

void TDPrevodyRoku::ch_allClick() {
    const bool on = box(QStringLiteral("ch_all"))->isChecked();
    // Toggles only these twelve boxes; ch_texty2, ch_dpf, CH_OBC, CH_NAB, CH_PRO and ch_doklad1
    // keep their state.
    for (const char* name : {"ch_cenik", "ch_texty", "ch_adresar", "ch_strediska", "ch_jkonto1",
                             "ch_jpohyb1", "ch_osnova2", "ch_vztah2", "ch_pokladny2", "ch_VFA",
                             "CH_PFA", "ch_novedoklady"})
        box(QString::fromLatin1(name))->setChecked(on);
}

template <typename F>
void TDPrevodyRoku::run(F&& work) {
    // The dialog's own controls are off while the import runs; the copy window (a window of
    // its own) keeps its "Přerušit všechny importy !!".
    const auto controls = [this](bool on) {
        // Only direct, non-window children are switched, so the batch window keeps working while
        // the rest is off.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow()) child->setEnabled(on);
    };
    // The run ends whatever the work does: an error it lets through goes on to the program's
    // error guard after the busy state and the dialog's controls are back.
    const auto end = [this, controls] {
        batch_->setRunning(false);
        controls(true);
    };
    controls(false);
    batch_->setRunning(true);
    try {
        work();
    } catch (...) {
        // Restores the controls before rethrowing, so an exception never leaves the dialog
        // disabled.
        end();
        throw;
    }
    end();
}

void TDPrevodyRoku::Button1Click() {
    using T = PreviousYearImport::Table;
    std::set<T> chosen;
    const struct {
        const char* box;
        T table;
    } boxes[] = {{"ch_strediska", T::Strediska}, {"ch_cenik", T::Cenik},     {"ch_adresar", T::Adresar},
                 {"ch_texty", T::Texty},         {"ch_pokladny2", T::Pokladny}, {"ch_jkonto1", T::JKonto},
                 {"ch_jpohyb1", T::JPohyby},     {"ch_osnova2", T::Osnova},   {"ch_vztah2", T::Vztah},
                 {"ch_texty2", T::PresetTexts}};
    for (const auto& b : boxes)
        if (box(QString::fromLatin1(b.box))->isChecked()) chosen.insert(b.table);
    // The result is discarded; the import itself shows errors, warnings and the "OK" messages.
    run([&] { import_->transferTables(chosen); });
}

void TDPrevodyRoku::Button5Click() {
    PreviousYearImport::Documents chosen;
    chosen.vfa = box(QStringLiteral("ch_VFA"))->isChecked();
    chosen.pfa = box(QStringLiteral("CH_PFA"))->isChecked();
    chosen.dvfDpf = box(QStringLiteral("ch_dpf"))->isChecked();
    chosen.obc = box(QStringLiteral("CH_OBC"))->isChecked();
    chosen.nab = box(QStringLiteral("CH_NAB"))->isChecked();
    chosen.pro = box(QStringLiteral("CH_PRO"))->isChecked();
    // The series is set only when ch_doklad1 is checked; an empty field then gives no series step.
    if (box(QStringLiteral("ch_doklad1"))->isChecked()) chosen.series = doklad_typ->text().trimmed();
    chosen.newYear = box(QStringLiteral("ch_novedoklady"))->isChecked();
    run([&] { import_->transferDocuments(chosen); });
}

// Each remaining button wraps a single import call in run() and ignores its result.
void TDPrevodyRoku::Button2Click() { run([&] { import_->openingFromThisYear(); }); }
void TDPrevodyRoku::Button3Click() { run([&] { import_->openingFromLastPriceList(); }); }
void TDPrevodyRoku::Button4Click() { run([&] { import_->checkPriceList(); }); }
void TDPrevodyRoku::Button6Click() { run([&] { import_->openingFromLastStockLevels(); }); }
void TDPrevodyRoku::Button7Click() { run([&] { import_->checkStockLevels(); }); }

void RegisterPreviousYearImport(TFmain& window) {
    TFmain* w = &window;
    window.dispatcher().registerHandler(QStringLiteral("mnu_minuleobdobiClick"), [w] {
        // Does nothing when no firm database is connected.
        if (DM1 == nullptr || !DM1->Database_firma.isConnected()) return;
        PreviousYearImport::Env env;
        env.firm = &DM1->Database_firma;
        env.firmId = Akt_program.firma;
        env.year = Akt_program.rok;
        env.stred = Akt_program.stred;
        env.sklad = Akt_program.sklad;
        env.firmName = Akt_program.nazevfirmy;
        env.dumpDir = Akt_program.dumpdir;
        env.dialogs = &DialogService::instance();
        env.status = [w](const QString& text) { w->ZobrazStatus(text); };
        // The env is copied into the dialog, so later changes to the program state do not reach an
        // open dialog.
        auto* dialog = new TDPrevodyRoku(env, w);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // open() shows the dialog window-modal without blocking, and WA_DeleteOnClose frees it
        // with its import and batch window when it closes.
        dialog->open();
    });
}
