/*
 * Runs one SQL statement typed by the user against the system or the firm database of DM1, chosen
 * by two radio buttons, and shows the chosen database's path above the editor. SqlConsole runs the
 * text and reports an outcome. Only a select then opens a TDLookDB window on the same database and
 * text; that window is owned by this dialog and freed on close. The backup button only triggers an
 * action of the main window given to the constructor.
 */
#include "shell/sqlconsole/ui/TDSQL_user.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/startup/TDM1.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/sqlconsole/SqlConsole.h"
#include "shell/sqlconsole/ui/TDLookDB.h"

TDSQL_user::TDSQL_user(TFmain* window) : QDialog(window), window_(window) {
    setWindowTitle(QStringLiteral("SQL dotaz - POZOR NEBEZPEČNÝ PŘÍKAZ !!!!!"));
    resize(700, 400);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Databáze "), this);
    auto* groupLayout = new QHBoxLayout(group);
    system_ = new QRadioButton(QStringLiteral("Systémová databáze"), group);
    firm_ = new QRadioButton(QStringLiteral("Firemní databáze"), group);
    // The firm database is preselected, so selectedDatabase() resolves to Database_firma until the
    // user switches.
    firm_->setChecked(true);
    groupLayout->addWidget(system_);
    groupLayout->addWidget(firm_);
    layout->addWidget(group);
    location_ = new QLabel(this);
    layout->addWidget(location_);
    sql_ = new QPlainTextEdit(this);
    sql_->setPlainText(SqlConsole::sampleStatement());
    layout->addWidget(sql_, 1);
    auto* buttons = new QHBoxLayout;
    auto* run = new QPushButton(QStringLiteral("Provedení tohoto SQL příkazu"), this);
    auto* backup = new QPushButton(QStringLiteral("Provedení zálohy databáze"), this);
    buttons->addWidget(run);
    buttons->addWidget(backup);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(run, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(backup, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Only the system button is connected: toggled fires on it both when it gains and when it
    // loses the check, so switching either way refreshes the label.
    connect(system_, &QRadioButton::toggled, this, [this] { RadioGroup1Click(); });
    // Fills the label once, because the setChecked above ran before this connection existed.
    RadioGroup1Click();
}

db::Database& TDSQL_user::selectedDatabase() const {
    // Requires DM1 to exist; the callers in this file test it first.
    return system_->isChecked() ? DM1->Database_system : DM1->Database_firma;
}

void TDSQL_user::selectSystem(bool system) { (system ? system_ : firm_)->setChecked(true); }

void TDSQL_user::setStatement(const QString& sql) { sql_->setPlainText(sql); }

void TDSQL_user::RadioGroup1Click() {
    // Without DM1 the label shows only its prefix.
    location_->setText(QStringLiteral("Umístění databáze: ") + (DM1 ? selectedDatabase().path() : QString()));
}

void TDSQL_user::Button2Click() {
    DialogService& dialogs = DialogService::instance();
    if (!DM1 || !selectedDatabase().isConnected()) {
        dialogs.error(QStringLiteral("Databáze není otevřena."));
        return;
    }
    const QString text = sql_->toPlainText();
    // Any outcome other than a select ends here, with whatever SqlConsole itself showed.
    if (SqlConsole(dialogs).execute(selectedDatabase(), text) != SqlConsole::Outcome::Select) return;
    // The console is modal to the main window, which blocks the main window's other windows:
    // the result belongs to the console so that it takes the user's input.
    auto* look = new TDLookDB(this);
    look->setDatabase(&selectedDatabase());
    // The text is split on newlines only, so each editor line becomes one SQL line of the look
    // window.
    look->setSqlLines(text.split(u'\n'));
    look->setFreeOnClose(true);
    look->show();
}

void TDSQL_user::Button1Click() {
    // The action is looked up by that object name on the main window; when none is found, nothing
    // happens.
    if (QAction* item = window_->menuAction(QStringLiteral("Zlohaaktulnfirmyasystmovdatabze1")))
        item->trigger();
}
