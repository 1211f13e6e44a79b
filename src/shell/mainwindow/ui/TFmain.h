#pragma once

#include <QHash>
#include <QMainWindow>
#include <QSet>

#include <functional>
#include <memory>

#include "core/startup/MainWindowLink.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/MainMenuState.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/MenuDispatcher.h"

class FirmLogin;
class ModuleOpener;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class StartupProgress;
class TSyI;
class TUkazatel_Konverze;
class TZamek;
class Tobj_user;

// The main window of the program: the menu built from the main-menu table, the status
// panels (version, user, firm, year, cost centre, status), the bottom strip with the firm
// database and the product title. Two milliseconds after it is first shown it starts the
// login; a failed or cancelled login ends the program. It registers itself as the main
// window that core code reports to.
class TFmain : public QMainWindow, public MainWindowLink {
    Q_OBJECT
public:
    // The start-up screen, when given, gets the line that the window is ready.
    explicit TFmain(StartupProgress* startup = nullptr, QWidget* parent = nullptr);
    ~TFmain() override;

    // MainWindowLink
    void showStatus(const QString& text) override { ZobrazStatus(text); }
    void showPanel(int panel, const QString& text) override;
    void showDatabaseName(const QString& file) override;
    void setSeveralCostCentres(bool several) override;
    void addLog(const QString& text) override { PridejLog(text); }
    void showLog() override;
    void showManual(const QString& topic) override { ZobrazManualPDF(topic); }

    // Services other windows call.
    void ZobrazStatus(const QString& text);
    void PridejLog(const QString& text);
    DialogButton PotvrzeniKodem(const QString& warning);
    int PocetZaznamu(const QString& table);
    void ZapisIni(const QString& section, const QString& key, const QString& value);
    QString CtiIni(const QString& section, const QString& key, const QString& def);
    void ZobrazManualPDF(const QString& topic) { services_.ZobrazManualPDF(topic); }
    bool JeBlokovano() const { return services_.JeBlokovano(); }
    bool BarvySchematu(int scheme, MainWindowServices::BarvySchema& out);

    // Runs the login; on failure the program ends. True when the user is logged in. When the
    // firm file was refused as damaged, a supervisor is offered the restore first.
    bool mnu_prihlaseniClick();
    // The restore from a backup ("Obnova dat ze zálohy"; true when the data were restored),
    // offered when the login refused a damaged firm file.
    void setFirmRestore(std::function<bool()> restore) { firmRestore_ = std::move(restore); }
    // Off: showing the window does not start the login (tests).
    void setLoginOnShow(bool on) { loginOnShow_ = on; }

    // The system asks the program to end (logout, shutdown, Ctrl+C, service stop): open
    // modal windows are cancelled (a record window drops its unsaved edit, a question gets
    // no), a shown progress is asked to stop, and the window closes as by "Konec" - after
    // the running long operation, if one runs.
    void endSession();

    MainMenuState& menuState() { return menu_; }
    MenuDispatcher& dispatcher() { return dispatcher_; }
    MainWindowServices& services() { return services_; }
    Tobj_user* user() const { return user_.get(); }
    FirmLogin* firmLogin() const { return firmLogin_.get(); }
    TSyI* syI() const { return syI_.get(); }
    TZamek* zamek() const { return zamek_.get(); }
    QAction* menuAction(const QString& name) const;
    QLabel* statusPanel(int index) const;
    QLabel* databaseLabel() const { return databaseLabel_; }

    static QString versionText() { return QStringLiteral("2026.01a"); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildStatusBar();
    void buildCentre();
    void buildMenu();
    void addItems(QMenu* menu, const QString& parent);
    QAction* addItem(QMenu* menu, const MainMenuItem& item);
    void refreshMenu();
    void assignShortcut(const MainMenuItem& item, QAction* action, QSet<QString>& keysTaken);
    void registerHandlers();
    void createLogin();
    void showPdfItems();
    void restorePlacement();
    void savePlacement() const;
    void Timer1Timer();
    void closeWhenIdle();
    void releaseLocks();
    void trigger(const QString& name);
    MenuAccess access() const;
    bool restoreDamagedFirm();

    DialogService& dialogs_;
    MainMenuState menu_;
    MenuDispatcher dispatcher_;
    MainWindowServices services_;
    std::unique_ptr<TSyI> syI_;
    std::unique_ptr<TZamek> zamek_;
    std::unique_ptr<FirmLogin> firmLogin_;
    std::unique_ptr<Tobj_user> user_;
    TUkazatel_Konverze* conversion_ = nullptr;
    // Freed first at the end: its list windows store their state through syI_ as they close.
    ModuleOpener* modules_ = nullptr;
    QHash<QString, QAction*> actions_;  // by lower-case component name
    QList<QLabel*> panels_;
    QLabel* databaseLabel_ = nullptr;
    QTimer* Timer1 = nullptr;
    std::function<bool()> firmRestore_;
    bool loginOnShow_ = true;
    bool loginStarted_ = false;
};

extern TFmain* Fmain;
