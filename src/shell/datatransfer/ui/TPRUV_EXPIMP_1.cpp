/*
 * A wizard dialog whose pages are tabs that the user moves through only by their buttons. The
 * first page picks the export side or the import side, hides the other side's tabs and retitles
 * the dialog. On the import side, IMP_1 names a ZIP archive that `archive.take` reads, IMP_2 lists
 * its parameters, and IMP_3 holds a check box and a mode group for each table. From IMP_3,
 * Button6Click runs `archive.merge` through the batch mover and shows the summary on IMP_4. The
 * members `shown_` and `switching_` are shared by `showPage`, `setPagesShown` and the tab-bar
 * handler, so that only changes made by the code stick. `RegisterTransferWizard` builds the
 * dialog's Env from the program state each time one of its menu handlers runs.
 */
#include "shell/datatransfer/ui/TPRUV_EXPIMP_1.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/login/FirmLogin.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "core/transfer/ui/TTestBatchMove.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/users/Tobj_user.h"

namespace {

// Every caption passes through here so that its accented letters are read as UTF-8.
QString u8(const char* text) { return QString::fromUtf8(text); }

// `n` is the number in the CHBn/RGn object names that tableBox, modeGroup and Button6Click look
// up; `enabled` governs both the box and its mode group.
struct TableRow {
    int n;
    const char* caption;
    bool checked;
    bool enabled;
};
// Only these numbers get widgets, so tableBox(6) or modeGroup(9) returns nullptr; rows 3 and 4 are
// built but disabled, and Button6Click never reads them.
const TableRow kTables[] = {
    {1, "Ceník", true, true},           {2, "Adresář", true, true},
    {3, "Daňové doklady", false, false}, {4, "Skladové doklady", false, false},
    {5, "Uzávěrky maloobchodu", true, true}, {7, "Pokladna U2", false, true},
    {11, "Všechny DOKLADY", true, true}, {12, "Všechny POHYBY", true, true},
};

}  // namespace

TPRUV_EXPIMP_1::TPRUV_EXPIMP_1(Env env, QWidget* parent)
    : QDialog(parent), env_(std::move(env)), archive(env_.importFolder, *env_.dialogs) {
    archive.documentsArrived = env_.documentsArrived;
    setObjectName(QStringLiteral("PRUV_EXPIMP_1"));
    setWindowTitle(u8("Průvodce exportem/ importem dat"));
    batch_ = new TTestBatchMove(*env_.firm, *env_.dialogs, this);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setDocumentMode(true);
    // Only the page buttons move between pages: a page the user picks on the tab bar is
    // turned back.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        if (!switching_ && shown_ != nullptr && pages_->currentWidget() != shown_) {
            // Without the guard, setCurrentWidget would emit currentChanged again and re-enter
            // this handler; the rollback clears the flag on leaving the block.
            const QScopedValueRollback guard(switching_, true);
            pages_->setCurrentWidget(shown_);
        }
    });
    layout->addWidget(pages_);
    // The tab's object name is the key that page(), showPage and setPagesShown use; the returned
    // layout is where that page's widgets go.
    const auto page = [this](const char* name, const char* caption) {
        auto* w = new QWidget(pages_);
        w->setObjectName(QString::fromLatin1(name));
        pages_->addTab(w, u8(caption));
        return new QVBoxLayout(w);
    };
    const auto button = [this](QBoxLayout* l, const char* name, const char* caption,
                               void (TPRUV_EXPIMP_1::*slot)()) {
        auto* b = new QPushButton(u8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, Enter in the filename edit does not press a page button. A null
        // slot leaves the button unconnected.
        b->setAutoDefault(false);
        if (slot != nullptr) connect(b, &QPushButton::clicked, this, slot);
        l->addWidget(b);
        return b;
    };

    QVBoxLayout* l = page("TabSheet1", "Typ");
    button(l, "Button1", "Chci data EXPORTOVAT na jiný PC", &TPRUV_EXPIMP_1::Button1Click);
    button(l, "Button2", "Chci data IMPORTOVAT z jiného  PC", &TPRUV_EXPIMP_1::Button2Click);

    l = page("exp_1", "Časové období");
    l->addWidget(new QLabel(u8("Budou exportována data v rozmení datumových údajů ..."), this));
    auto* from = new DateEdit(this);
    auto* to = new DateEdit(this);
    from->setObjectName(QStringLiteral("DateEdit1"));
    to->setObjectName(QStringLiteral("DateEdit2"));
    from->setDate(QDate::currentDate());
    to->setDate(QDate::currentDate());
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(u8("Od: "), this));
    dates->addWidget(from);
    dates->addWidget(new QLabel(u8("Do:"), this));
    dates->addWidget(to);
    l->addLayout(dates);
    button(l, "Button7", "Pokračovat...", nullptr);  // the export ends here

    l = page("IMP_1", "Importní ZIP soubor");
    l->addWidget(new QLabel(u8("Zde je umístěn importní soubor"), this));
    // The wildcard text is passed to archive.take as typed, trimmed, unless a file is picked with
    // the browse button.
    archive_ = new QLineEdit(QStringLiteral("prenos*.zip"), this);
    archive_->setObjectName(QStringLiteral("FilenameEdit1"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(archive_);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(
            this, {}, {}, u8("ZIP soubory (*.ZIP *.zip);;Všechny soubory (*)"));
        // A cancelled dialog returns an empty name, which keeps the current text.
        if (!f.isEmpty()) archive_->setText(f);
    });
    fileRow->addWidget(browse);
    l->addLayout(fileRow);
    button(l, "Button4", "Pokračovat...", &TPRUV_EXPIMP_1::Button4Click);

    l = page("IMP_2", "Základní parametry ze souboru");
    parameters_ = new QPlainTextEdit(this);
    parameters_->setReadOnly(true);
    l->addWidget(parameters_);
    button(l, "Button5", "Pokračovat...", &TPRUV_EXPIMP_1::Button5Click);

    l = page("IMP_3", "Nastavení importů dat");
    auto* grid = new QGridLayout;
    int row = 0;
    for (const TableRow& t : kTables) {
        auto* box = new QCheckBox(u8(t.caption), this);
        box->setObjectName(QStringLiteral("CHB%1").arg(t.n));
        box->setChecked(t.checked);
        box->setEnabled(t.enabled);
        auto* modes = new QGroupBox(u8(" Typ importu "), this);
        modes->setEnabled(t.enabled);
        auto* ml = new QHBoxLayout(modes);
        // The group's parent is the group box, but findChild on the dialog searches recursively,
        // so modeGroup still finds it.
        auto* group = new QButtonGroup(modes);
        group->setObjectName(QStringLiteral("RG%1").arg(t.n));
        int id = 0;
        for (const char* m : {"Přidávat nové záznamy", "Aktualizovat záznamy",
                              "Přidávat a aktualizovat záznamy", "Celou cílovou tabulku vymazat"}) {
            auto* r = new QRadioButton(u8(m), modes);
            // The ids 0 to 3 follow the order of the captions, and checkedId hands them to the
            // Choice modes.
            group->addButton(r, id++);
            ml->addWidget(r);
        }
        // Id 2 is checked from the start, and an exclusive group lets no button be unchecked, so
        // checkedId stays between 0 and 3.
        group->button(2)->setChecked(true);
        grid->addWidget(box, row, 0);
        grid->addWidget(modes, row++, 1);
    }
    l->addLayout(grid);
    button(l, "Button6", "Provést importy  !!!", &TPRUV_EXPIMP_1::Button6Click);

    l = page("IMP_4", "Sumarizace");
    summary_ = new QPlainTextEdit(this);
    summary_->setReadOnly(true);
    l->addWidget(summary_);

    // Button3 sits below the tabs, so it is visible on every page.
    auto* end = new QPushButton(u8("Konec průvodce"), this);
    end->setObjectName(QStringLiteral("Button3"));
    end->setAutoDefault(false);
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(end);
    // No tab is hidden yet, so every page's tab shows until Button1 or Button2 hides one side,
    // while the handler keeps the user on TabSheet1.
    showPage(QStringLiteral("TabSheet1"));
}

TPRUV_EXPIMP_1::~TPRUV_EXPIMP_1() = default;

// A linear search by object name; it returns nullptr when no tab has that name.
QWidget* TPRUV_EXPIMP_1::page(const QString& name) const {
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->widget(i)->objectName() == name) return pages_->widget(i);
    return nullptr;
}

// An unknown name is ignored. `shown_` is set before the tab changes, so the handler accepts the
// change, and a hidden tab is made visible first.
void TPRUV_EXPIMP_1::showPage(const QString& name) {
    QWidget* w = page(name);
    if (w == nullptr) return;
    const QScopedValueRollback guard(switching_, true);
    shown_ = w;
    pages_->setTabVisible(pages_->indexOf(w), true);
    pages_->setCurrentWidget(w);
}

// Hiding the current tab can make the tab widget select another one and emit currentChanged; the
// guard stops the handler from pulling it back to a tab being hidden.
void TPRUV_EXPIMP_1::setPagesShown(const QStringList& names, bool shown) {
    const QScopedValueRollback guard(switching_, true);
    for (const QString& name : names)
        if (QWidget* w = page(name)) pages_->setTabVisible(pages_->indexOf(w), shown);
}

// The six tabs are never removed, so currentWidget is never null here.
QString TPRUV_EXPIMP_1::currentPage() const { return pages_->currentWidget()->objectName(); }

QString TPRUV_EXPIMP_1::pageCaption(const QString& name) const {
    QWidget* w = page(name);
    return w != nullptr ? pages_->tabText(pages_->indexOf(w)) : QString();
}

bool TPRUV_EXPIMP_1::pageShown(const QString& name) const {
    QWidget* w = page(name);
    return w != nullptr && pages_->isTabVisible(pages_->indexOf(w));
}

QCheckBox* TPRUV_EXPIMP_1::tableBox(int n) const {
    return findChild<QCheckBox*>(QStringLiteral("CHB%1").arg(n));
}

QButtonGroup* TPRUV_EXPIMP_1::modeGroup(int n) const {
    return findChild<QButtonGroup*>(QStringLiteral("RG%1").arg(n));
}

// Export needs no supervisor check. IMP_4 stays visible among the export pages.
void TPRUV_EXPIMP_1::Button1Click() {
    setPagesShown({QStringLiteral("IMP_1"), QStringLiteral("IMP_2"), QStringLiteral("IMP_3")}, false);
    setPagesShown({QStringLiteral("exp_1"), QStringLiteral("IMP_4")}, true);
    setWindowTitle(u8("Průvodce EXPORTEM dat"));
    showPage(QStringLiteral("exp_1"));
}

// An empty `supervisor` function counts as a refusal, just as a false result does.
bool TPRUV_EXPIMP_1::supervisor() {
    if (env_.supervisor && env_.supervisor()) return true;
    env_.dialogs->warning(u8("Pro tuto funkci nemáte příslušná oprávnění"));
    return false;
}

void TPRUV_EXPIMP_1::Button2Click() {
    // The refusal comes before any tab changes, so a refused user stays on TabSheet1.
    if (!supervisor()) return;
    setPagesShown({QStringLiteral("exp_1")}, false);
    setPagesShown({QStringLiteral("IMP_1"), QStringLiteral("IMP_2"), QStringLiteral("IMP_3"),
                   QStringLiteral("IMP_4")},
                  true);
    setWindowTitle(u8("Průvodce IMPORTEM dat"));
    showPage(QStringLiteral("IMP_1"));
}

void TPRUV_EXPIMP_1::Button4Click() {
    // When take fails, the wizard stays on IMP_1 and IMP_2 keeps its old text.
    if (!archive.take(archive_->text().trimmed())) return;
    parameters_->setPlainText(archive.parameters().lines.join(u'\n'));
    showPage(QStringLiteral("IMP_2"));
}

void TPRUV_EXPIMP_1::Button5Click() { showPage(QStringLiteral("IMP_3")); }

void TPRUV_EXPIMP_1::Button6Click() {
    // A click that reaches the button under a running action (this one or another) starts
    // no merge inside it.
    if (BusyScope::refuse(*env_.dialogs) || !supervisor()) return;
    const BusyScope run;
    TransferArchive::Choice c;
    // tableBox and modeGroup are dereferenced without a check; every number passed below appears
    // in kTables.
    const auto take = [this](int n, bool& on, int& mode) {
        on = tableBox(n)->isChecked();
        mode = modeGroup(n)->checkedId();
    };
    take(1, c.cenik, c.cenikMode);
    take(2, c.adresar, c.adresarMode);
    take(5, c.malUzaver, c.malUzaverMode);
    take(7, c.pokladna, c.pokladnaMode);
    take(11, c.doklady, c.dokladyMode);
    take(12, c.pohyby, c.pohybyMode);
    batch_->setRunning(true);
    QStringList summary;
    try {
        // When merge throws, the catch clears the running state and rethrows, so no relogin,
        // report or summary follows.
        summary = archive.merge(batch_->mover(), c);
    } catch (...) {
        batch_->setRunning(false);
        throw;
    }
    batch_->setRunning(false);
    // The relogin comes only after a merge that returned, and it adds one line to the summary.
    if (env_.relogin) {
        env_.relogin();
        summary << u8("Přehlášení uživatele provedeno automaticky.");
    }
    // The mover's report goes to the dump folder under a fixed file name.
    batch_->mover().saveReport(JoinPath(env_.dumpDir, u8("Průvodce importem dat.txt")),
                               u8("Průvodce importem dat"));
    summary_->setPlainText(summary.join(u'\n'));
    showPage(QStringLiteral("IMP_4"));
    // The summary page is shown before the final message appears.
    env_.dialogs->showMessage(batch_->mover().finalMessage());
}

// The same `open` lambda serves both handler names, so both menu items open the same wizard.
void RegisterTransferWizard(
    TFmain& window, std::function<void(db::Database& firm, const QString& centre)> documentsArrived) {
    // The lambdas keep a raw pointer to the window, so the window must outlive its dispatcher's
    // handlers.
    TFmain* w = &window;
    const auto open = [w, documentsArrived] {
        // Without a connected firm database, or with no user, the menu item does nothing and says
        // nothing.
        if (DM1 == nullptr || !DM1->Database_firma.isConnected()) return;
        // The export is open to every user; the import asks for the supervisor itself.
        if (w->user() == nullptr) return;
        TPRUV_EXPIMP_1::Env env;
        env.firm = &DM1->Database_firma;
        env.dialogs = &DialogService::instance();
        env.importFolder = JoinPath(Akt_program.exedir, QStringLiteral("Import"));
        env.dumpDir = Akt_program.dumpdir;
        // The lambda reads the user each time the wizard calls it, not when the wizard opens, so a
        // later change of login counts.
        env.supervisor = [w] {
            return w->user() != nullptr && w->user()->isLoggedIn() && w->user()->Supervisor;
        };
        env.relogin = [w] {
            // The centre is read before login_firma runs and is set back after a successful login,
            // so it is the one in effect when relogin was called.
            const QString centre = Akt_program.stred;
            if (FirmLogin* login = w->firmLogin();
                login != nullptr && login->login_firma(Akt_program.firma, Akt_program.rok))
                login->SetCostCentre(centre);
        };
        // The wrapper reads DM1->Database_firma when it is called; when no callback is given,
        // env.documentsArrived stays empty.
        if (documentsArrived)
            env.documentsArrived = [documentsArrived](const QString& centre) {
                documentsArrived(DM1->Database_firma, centre);
            };
        // The window owns the wizard, which is deleted when it closes; open() shows it
        // window-modal and returns at once.
        auto* wizard = new TPRUV_EXPIMP_1(env, w);
        wizard->setAttribute(Qt::WA_DeleteOnClose);
        wizard->open();
    };
    window.dispatcher().registerHandler(QStringLiteral("mnu_exportSClick"), open);
    window.dispatcher().registerHandler(QStringLiteral("mnu_exportMClick"), open);
}
