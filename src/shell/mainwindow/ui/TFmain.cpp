/*
 * Builds the program's main window: a six-panel status bar, a centre strip with the database name
 * and the program title, and a menu bar built from MainMenu's item tree whose leaf actions go
 * through the MenuDispatcher. The constructor wires the dialog, status and file-opening services,
 * creates the login objects when the data module exists, and registers every menu handler
 * (including a ModuleOpener for the module windows) before it builds and refreshes the menu. The
 * menu state object menu_ holds each item's enabled, visible and checked state, and refreshMenu
 * copies that state onto the QActions after every change and every dispatched item. Showing the
 * window starts a single-shot timer that runs the login once; a failed login ends the program, and
 * closing saves the window placement and releases edit locks.
 */
#include "shell/mainwindow/ui/TFmain.h"

#include "platform/ui/WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/files/DesktopPrograms.h"
#include "core/files/IniFile.h"
#include "core/login/FirmLogin.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StartupProgress.h"
#include "core/startup/TDM1.h"
#include "core/dbhelpers/TSyI.h"
#include "core/catalogue/TZamek.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"
#include "core/structure/ui/TUkazatel_Konverze.h"
#include "platform/db/Error.h"
#include "platform/dialogs/ErrorGuard.h"
#include "shell/help/VersionCheck.h"
#include "shell/mainwindow/MainMenu.h"
#include "shell/mainwindow/WindowPlacement.h"
#include "shell/users/Tobj_user.h"
#include "shell/users/ui/TDLogin.h"
#include "shell/users/ui/TDPassChange.h"
#include "shell/masterdata/ui/MasterDataWindows.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/list/ui/TFDialog_ACCESS.h"

TFmain* Fmain = nullptr;

namespace {

// One status-bar panel: caption, width and alignment. The width is fixed for the first five panels
// and is a minimum for the last, which also stretches.
struct PanelDef {
    const char* text;
    int width;
    Qt::Alignment alignment;
};

// The order of this table is the order of panels_, so the panel indexes used with panels_ address
// these entries by position.
const PanelDef kPanels[] = {
    {"verze", 65, Qt::AlignCenter}, {"Uživatel", 120, Qt::AlignCenter},
    {"Firma", 80, Qt::AlignCenter}, {"rok", 50, Qt::AlignCenter},
    {"střed", 50, Qt::AlignCenter}, {"-status-", 50, Qt::AlignLeft | Qt::AlignVCenter},
};

// Path of a file in the "Dokumenty" folder under the program base folder. The same path decides
// whether a PDF item is shown and is the path that item opens.
QString documentPath(const char* name) {
    return JoinPath(Akt_program.basedir, QStringLiteral("Dokumenty/") + QString::fromUtf8(name));
}

// Ini section that holds the main window's normal rectangle and maximised flag.
const char* const kPlacementSection = "Hlavni_okno";

// The maker's download centre.

const char* const kLicence = "Licenční smlouva k V-ORKA SQL.pdf";
// This and the licence name above are the two PDFs found through documentPath; showPdfItems hides
// the item of a file that does not exist.
const char* const kSupport = "Podmínky a obsah služby TECHNICKÁ PODPORA V-ORKA.pdf";

}  // namespace

TFmain::TFmain(StartupProgress* startup, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(DialogService::instance()),
      dispatcher_(dialogs_),
      services_(dialogs_) {
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(DialogService::applicationTitle());
    setMinimumSize(580, 420);
    resize(1200, 800);
    // Where the window system does not maximise it, the window still fits a small screen.
    WindowFit::fit(*this, WindowFit::availableFor(*this));
    setWindowState(Qt::WindowMaximized);
    // This runs after the default maximise, so a stored placement replaces the default state and
    // size.
    restorePlacement();
    buildStatusBar();
    buildCentre();
    // The sink writes into panels_, so buildStatusBar must run before any status text arrives, as
    // it does above.
    services_.setStatusSink([this](const QString& text) { panels_[PanelStatus]->setText(text); });
    services_.setCodeConfirmation(
        [this](const QString& warning) { return TFDialog_ACCESS::ask(warning, this); });
    services_.setFileOpener([this](const QString& path) { ShellOpen(path, &dialogs_); });
    // syI_ and zamek_ must exist before createLogin, which hands both of them to FirmLogin.
    syI_ = std::make_unique<TSyI>(dialogs_);
    syI_->Tabulka = QStringLiteral("SYSTEMINFO_F");
    zamek_ = std::make_unique<TZamek>();
    createLogin();
    // Handlers come before the menu is built: the handler check below asks the dispatcher about
    // each action, and the login handler is added only when createLogin has made a user.
    registerHandlers();
    buildMenu();
    showPdfItems();
    menu_.setHandlerCheck([this](const QString& action) { return dispatcher_.hasHandler(action); });
    menu_.onChange = [this] { refreshMenu(); };
    refreshMenu();

    // A 2 ms single shot started from showEvent, so the login runs from the event loop after the
    // window is on screen, not inside the show.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(2);
    connect(Timer1, &QTimer::timeout, this, &TFmain::Timer1Timer);
    MainWindowLink::setInstance(this);
    if (startup != nullptr) startup->appendLine(QStringLiteral("FMAIN: inicializace OK"));
}

TFmain::~TFmain() {
    delete modules_;
    // Each global is cleared only while it still points at this window's objects, so a newer
    // instance is never reset.
    if (&MainWindowLink::instance() == this) MainWindowLink::setInstance(nullptr);
    if (Obj_user == user_.get()) Obj_user = nullptr;
}

void TFmain::createLogin() {
    // Without a data module, user_ stays null: access() then reports no user, the login item gets
    // no handler, and the login from the show timer ends the program.
    if (DM1 == nullptr) return;
    conversion_ = new TUkazatel_Konverze(this);
    firmLogin_ = std::make_unique<FirmLogin>(*DM1, dialogs_);
    firmLogin_->setLocks(zamek_.get());
    firmLogin_->setKeyValueStore(syI_.get());
    firmLogin_->setConversionProgress(conversion_);
    user_ = std::make_unique<Tobj_user>(*DM1, dialogs_, menu_, *firmLogin_);
    user_->setLoginPrompt([this](const QStringList& names) { return TDLogin::ask(names, this); });
    user_->setPasswordPrompt(
        [this](PasswordChange& change) { return TDPassChange::ask(change, dialogs_, this); });
    Obj_user = user_.get();
}

void TFmain::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Six is the number of kPanels entries.
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(QString::fromUtf8(kPanels[i].text), bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setAlignment(kPanels[i].alignment);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        if (i < 5)
            panel->setFixedWidth(kPanels[i].width);
        else
            panel->setMinimumWidth(kPanels[i].width);
        // Only the last panel (status text) takes stretch 1, so it fills whatever width the five
        // fixed panels leave.
        bar->addPermanentWidget(panel, i == 5 ? 1 : 0);
        panels_ << panel;
    }
    panels_[PanelVerze]->setText(versionText());
}

void TFmain::buildCentre() {
    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* panel2 = new QFrame(panel1);
    panel2->setObjectName(QStringLiteral("Panel2"));
    // The fixed-height strip sits at the bottom of Panel1, pushed down by the stretch added before
    // it in the layout.
    panel2->setFixedHeight(49);
    databaseLabel_ = new QLabel(panel2);
    databaseLabel_->setObjectName(QStringLiteral("DatabaseLabel"));
    databaseLabel_->setStyleSheet(QStringLiteral("color: navy;"));
    auto* label8 = new QLabel(DialogService::applicationTitle(), panel2);
    label8->setObjectName(QStringLiteral("Label8"));
    label8->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    label8->setMinimumWidth(185);
    QFont font = label8->font();
    font.setBold(true);
    font.setPixelSize(19);
    label8->setFont(font);
    label8->setStyleSheet(QStringLiteral("color: purple;"));
    auto* strip = new QHBoxLayout(panel2);
    strip->addWidget(databaseLabel_, 1, Qt::AlignLeft | Qt::AlignVCenter);
    strip->addWidget(label8, 0, Qt::AlignRight | Qt::AlignBottom);
    auto* layout = new QVBoxLayout(panel1);
    layout->addStretch();
    layout->addWidget(panel2);
    setCentralWidget(panel1);
}

void TFmain::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Top-level entries are the children of the empty parent name.
    for (const MainMenuItem* top : MainMenu::children(QString())) {
        QMenu* menu = bar->addMenu(top->captionText());
        menu->setObjectName(top->nameText());
        menu->menuAction()->setObjectName(top->nameText());
        // Keys are lowercased, so menuAction and refreshMenu find an action whatever the case of
        // the name; a second item with the same lowercased name replaces the first.
        actions_.insert(top->nameText().toLower(), menu->menuAction());
        addItems(menu, top->nameText());
    }
}

void TFmain::addItems(QMenu* menu, const QString& parent) {
    for (const MainMenuItem* item : MainMenu::children(parent)) addItem(menu, *item);
}

QAction* TFmain::addItem(QMenu* menu, const MainMenuItem& item) {
    const QString name = item.nameText();
    QAction* action = nullptr;
    // An item becomes a submenu when flagged or when it has children; only leaf actions dispatch
    // and can be checkable.
    if (item.has(MainMenuItem::Submenu) || !MainMenu::children(name).empty()) {
        QMenu* sub = menu->addMenu(item.captionText());
        sub->setObjectName(name);
        action = sub->menuAction();
        addItems(sub, name);
    } else {
        action = menu->addAction(item.captionText());
        action->setCheckable(item.has(MainMenuItem::Checkable));
        connect(action, &QAction::triggered, this, [this, name] { trigger(name); });
    }
    action->setObjectName(name);
    actions_.insert(name.toLower(), action);
    return action;
}

void TFmain::refreshMenu() {
    // Keys are dealt out again on every refresh, so a key moves to another item when the item
    // holding it becomes disabled or hidden.
    QSet<QString> keysTaken;
    for (const MainMenuItem& item : MainMenu::items()) {
        QAction* action = actions_.value(item.nameText().toLower());
        // Items without an action in the built menu are skipped.
        if (action == nullptr) continue;
        action->setEnabled(menu_.isEnabled(item.nameText()));
        action->setVisible(menu_.isVisible(item.nameText()));
        if (action->isCheckable()) action->setChecked(menu_.isChecked(item.nameText()));
        if (item.shortcut[0] != '\0') assignShortcut(item, action, keysTaken);
    }
}

// Qt runs neither of two enabled actions that share a key, so the key goes to the first
// offered item in menu order; another item with the same key neither runs on it nor shows it.
void TFmain::assignShortcut(const MainMenuItem& item, QAction* action, QSet<QString>& keysTaken) {
    const QKeySequence key(item.shortcutText());
    // The portable text form makes equal keys compare equal whatever their spelling in the item
    // table.
    const QString keyText = key.toString(QKeySequence::PortableText);
    // Example: two items share Ctrl+F and the first in menu order is disabled. The first gets no
    // key and does not take it, so the second, if enabled and visible, gets Ctrl+F.
    const bool owner =
        action->isEnabled() && action->isVisible() && !keysTaken.contains(keyText);
    if (owner) keysTaken.insert(keyText);
    action->setShortcut(owner ? key : QKeySequence());
    action->setText(item.captionText());
}

MenuAccess TFmain::access() const {
    // Without a user object, only the busy state is passed on and the other access fields are
    // false or empty.
    return user_ ? user_->access(services_.isBusy())
                 : MenuAccess{false, {}, false, services_.isBusy()};
}

void TFmain::trigger(const QString& name) {
    dispatcher_.dispatch(name, access());
    // The menu is refreshed after every dispatch, so the menu state a handler changes shows at
    // once.
    refreshMenu();
}

void TFmain::showLog() {
    // Nothing is shown when the log could not be saved for showing.
    if (!services_.saveLogForShowing()) return;
    TRTF_tisk& preview = TRTF_tisk::global();
    preview.setOrientation(PrintOrientation::Portrait);
    preview.setLines(services_.log());
    preview.show();
    preview.raise();
}

void TFmain::registerHandlers() {
    const auto add = [this](const char* id, MenuDispatcher::Handler handler) {
        dispatcher_.registerHandler(QString::fromLatin1(id), std::move(handler));
    };
    if (user_) add("mnu_prihlaseniClick", [this] { mnu_prihlaseniClick(); });
    add("mnu_konecClick", [this] { close(); });
    // The check mark follows the log state that services_ returns, not the previous mark.
    add("mnu_logClick",
        [this] { menu_.setChecked(QStringLiteral("mnu_log"), services_.mnu_logClick()); });
    add("mnu_showlogClick", [this] { showLog(); });
    add("VymaznLOGsouboru1Click", [this] { services_.clearLog(); });
    add("mnu_editaceClick", [this] {
        Editace_sestav = !Editace_sestav;
        menu_.setChecked(QStringLiteral("mnu_editace"), Editace_sestav);
    });
    add("mnu_tiskRTFClick", [] {
        TRTF_tisk& preview = TRTF_tisk::global();
        preview.setOpenFolder(Akt_program.dumpdir);
        preview.show();
        preview.raise();
    });
    add("mnu_LicencniPodminkyClick",
        [this] { ShellOpen(documentPath(kLicence), &dialogs_); });
    add("mnu_podminkypodporaClick",
        [this] { ShellOpen(documentPath(kSupport), &dialogs_); });
    add("mnu_kalkulackaClick", [this] {
        const RunResult run = StartCalculator();
        if (!run.started) dialogs_.information(run.error);
    });
    add("mnu_downloadwwwClick", [this] {
        const QString page = VersionCheck::settings().downloadPage;
        // With no download page set, the user gets an error naming the ini key, and no browser is
        // started.
        if (page.isEmpty()) {
            dialogs_.error(QStringLiteral("Adresa centra stažení není nastavena (VORKA.INI, [Internet] "
                                          "CentrumStazeni)."));
            return;
        }
        const RunResult run = ShellOpenHttp(page);
        // A page that opened too slowly is reported the same way as one that did not open.
        if (!run.started || run.timedOut) dialogs_.error(run.error);
    });
    add("OpravastarhosouboruV1Click", [this] {
        // A local event loop waits one second while other events keep running, and then reports
        // that it is done.
        QEventLoop wait;
        QTimer::singleShot(1000, &wait, &QEventLoop::quit);
        wait.exec();
        dialogs_.showMessage(QStringLiteral("Hotovo - provedeno 1"));
    });
    // The module list windows, the document lists and the firm, year and cost-centre choice.
    auto* modules = new ModuleOpener(DataViews(), &ModuleOpener::programEnv, this);
    modules_ = modules;
    modules->setStatus([this](const QString& text) { ZobrazStatus(text); });
    // The count reads the STRED table through PocetZaznamu, which throws when no firm database is
    // attached.
    modules->setCostCentreCount([this] { return PocetZaznamu(QStringLiteral("STRED")); });
    modules->setTransfersEnabled([this](bool on) { menu_.setSeveralCostCentres(on); });
    registerMasterDataWindows(*modules);
    modules->registerHandlers(dispatcher_);
    registerAddressBookExchange(dispatcher_);
}

void TFmain::showPdfItems() {
    // File existence is checked when this runs, which is once, from the constructor.
    menu_.setVisible(QStringLiteral("mnu_LicencniPodminky"),
                     QFileInfo::exists(documentPath(kLicence)));
    menu_.setVisible(QStringLiteral("mnu_podminkypodpora"),
                     QFileInfo::exists(documentPath(kSupport)));
}

void TFmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Every show sets the log item's check mark from the Provadet_log flag again.
    menu_.setChecked(QStringLiteral("mnu_log"), Provadet_log);
    // The timer starts only when a login on show is wanted and none has begun yet.
    if (loginOnShow_ && !loginStarted_) Timer1->start();
}

void TFmain::Timer1Timer() {
    Timer1->stop();
    if (loginStarted_) return;
    // The flag is set before the login, so a show event during the login's dialogs cannot start a
    // second login.
    loginStarted_ = true;
    mnu_prihlaseniClick();
}

bool TFmain::mnu_prihlaseniClick() {
    // The new login replaces user, rights and firm database: the list windows made for the
    // previous one go first (they read through the firm attachment the login replaces).
    if (modules_) modules_->closeAll();
    // When the login fails, restoring a damaged firm is tried next; either one succeeding keeps
    // the program running.
    if (user_ && (user_->Login() || restoreDamagedFirm())) return true;
    // A failed or cancelled login ends the program.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return false;
}

bool TFmain::restoreDamagedFirm() {
    // Runs outside any menu action: an error ends as a message and a failed login.
    try {
        return user_->restoreDamagedFirm(firmRestore_);
    } catch (const std::exception& e) {
        ErrorGuard::handle(e, dialogs_);
        return false;
    }
}

void TFmain::closeEvent(QCloseEvent* event) {
    // Closing under a running long operation would pull the window from under it.
    if (services_.isBusy()) {
        event->ignore();
        return;
    }
    // The placement is saved before the locks are released and before the base class closes the
    // window.
    savePlacement();
    releaseLocks();
    QMainWindow::closeEvent(event);
    // The program ends with its main window: a text preview or the log window left open
    // would otherwise keep it running, hidden, with the databases open.
    if (event->isAccepted()) QCoreApplication::quit();
}

// Edit locks still held (a record window's opener that has not come back yet) would keep
// others out of those records until they expire.
void TFmain::releaseLocks() {
    try {
        zamek_->ReleaseAll();
    } catch (const db::Error&) {
        // The firm database is gone; its locks expire by themselves.
    }
}

void TFmain::endSession() {
    // The pending login timer is stopped, so a login cannot begin during the shutdown.
    Timer1->stop();
    loginStarted_ = true;  // a login not yet begun is not begun any more
    // Each visible progress window gets its abort, so a long operation stops at its next step and
    // the close can go through.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<TTeplomer*>(w); progress && progress->isVisible())
            progress->state().abort();
    closeWhenIdle();
}

void TFmain::closeWhenIdle() {
    // Rejecting returns each modal window's exec() to its caller once this handler is done.
    for (int i = 0; i < 50; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    // A running operation keeps the window open; it is tried again after the operation's
    // next step.
    if (!close()) QTimer::singleShot(100, this, &TFmain::closeWhenIdle);
}

// The window's placement lives in VORKA.INI of the program folder, section "Hlavni_okno".
void TFmain::restorePlacement() {
    // Without a base folder there is no ini path, and the default maximised state stays.
    if (Akt_program.basedir.isEmpty()) return;
    const std::optional<WindowPlacement> stored =
        WindowPlacement::read(IniFile(IniFilePath()), QString::fromLatin1(kPlacementSection));
    if (!stored) return;
    const QRect available = screen() ? screen()->availableGeometry() : QRect();
    const WindowPlacement p = stored->fittedInto(available, minimumSize());
    // The state is cleared first so setGeometry sets the normal rectangle; maximising afterwards
    // keeps that rectangle for the next restore.
    setWindowState(Qt::WindowNoState);
    setGeometry(p.normal);
    if (p.maximized) setWindowState(Qt::WindowMaximized);
}

void TFmain::savePlacement() const {
    if (Akt_program.basedir.isEmpty()) return;
    WindowPlacement p;
    // normalGeometry is the rectangle outside maximised state; when it is not valid, the current
    // geometry is saved.
    p.normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    p.maximized = isMaximized();
    IniFile ini(IniFilePath());
    p.write(ini, QString::fromLatin1(kPlacementSection));
    ini.save();
}

QAction* TFmain::menuAction(const QString& name) const { return actions_.value(name.toLower()); }

// QList::value gives null for an index out of range, so showPanel ignores a bad panel index.
QLabel* TFmain::statusPanel(int index) const { return panels_.value(index); }

void TFmain::showPanel(int panel, const QString& text) {
    if (QLabel* label = statusPanel(panel)) label->setText(text);
}

void TFmain::showDatabaseName(const QString& file) { databaseLabel_->setText(file); }

void TFmain::setSeveralCostCentres(bool several) { menu_.setSeveralCostCentres(several); }

void TFmain::ZobrazStatus(const QString& text) { services_.ZobrazStatus(text); }

void TFmain::PridejLog(const QString& text) { services_.PridejLog(text); }

DialogButton TFmain::PotvrzeniKodem(const QString& warning) {
    return services_.PotvrzeniKodem(warning);
}

int TFmain::PocetZaznamu(const QString& table) {
    // A missing data module is an error rather than a count of zero, so callers such as the
    // cost-centre count never see a made-up row count.
    if (DM1 == nullptr) throw db::Error(QStringLiteral("Databáze firmy není připojena."));
    return MainWindowServices::PocetZaznamu(DM1->Database_firma, DM1->IBTransaction1, table);
}

void TFmain::ZapisIni(const QString& section, const QString& key, const QString& value) {
    MainWindowServices::ZapisIni(section, key, value);
}

QString TFmain::CtiIni(const QString& section, const QString& key, const QString& def) {
    return MainWindowServices::CtiIni(section, key, def);
}

bool TFmain::BarvySchematu(int scheme, MainWindowServices::BarvySchema& out) {
    return MainWindowServices::BarvySchematu(scheme, out);
}
