/*
 * Record window of a user row: text fields, three checkboxes, and a password row that shows stars
 * beside buttons to clear or change it. prepare() must run before the show, because its mode
 * decides which fields are read-only and how the buttons and checkBeforeSave behave, and its
 * UserAdmin is needed by the password change and the save check. A changed password reaches the
 * row's HESLO column as the hash from PasswordChange, and the row is saved by the base window.
 */
#include "shell/masterdata/ui/Tzaznam_uzivatel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/startup/TDM1.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"
#include "shell/users/PasswordChange.h"
#include "shell/masterdata/UserAdmin.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/users/ui/TDPassChange.h"

namespace {
const char* const kRightsLegend =
    "Uživatel smí používat: S Soubor, K sKlad, A mAloprodej, O Odbyt, T účTo, M systeM, "
    "J knihu Jízd\nUživatel smí měnit: R Rok, F Firmu, E stř Edisko, G KonfiGuraci\n"
    "např. SKAOTMJ-RFE-G";
}

Tzaznam_uzivatel::Tzaznam_uzivatel(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaznam_uzivatel"));
    setWindowTitle(QStringLiteral("Záznam databáze Uživatelé"));
    resize(520, 420);
    auto* form = new QFormLayout(body());
    // ID and FIRMA pass their keys through upperKey; STREDISKO and OBDOBI are limited to 3 and 4
    // characters.
    addEdit(form, QStringLiteral("ID"), QStringLiteral("ID"), 8, &TZaznamPolozky::upperKey);
    addEdit(form, QStringLiteral("Jméno"), QStringLiteral("JMENO"), 40);
    addEdit(form, QStringLiteral("Moduly"), QStringLiteral("MODULY"), 20);
    form->addRow(QString(), new QLabel(QString::fromUtf8(kRightsLegend), this));
    addCheck(form, QStringLiteral("Supervisor"), QStringLiteral("SUPERVISOR"));
    addCheck(form, QStringLiteral("Uživatel musí změnit heslo"), QStringLiteral("MUSI_ZMENIT"));
    addCheck(form, QStringLiteral("Systémový účet"), QStringLiteral("SYSTEM"));
    addEdit(form, QStringLiteral("Firma"), QStringLiteral("FIRMA"), 8, &TZaznamPolozky::upperKey);
    addEdit(form, QStringLiteral("Středisko"), QStringLiteral("STREDISKO"), 3);
    addEdit(form, QStringLiteral("Období"), QStringLiteral("OBDOBI"), 4);
    DBEdit3 = new QLineEdit(this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("Vymazat heslo"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Změnit heslo"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* password = new QHBoxLayout;
    password->addWidget(DBEdit3);
    password->addWidget(Button1);
    password->addWidget(Button2);
    form->addRow(QStringLiteral("Heslo"), password);
    connect(Button1, &QPushButton::clicked, this, &Tzaznam_uzivatel::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tzaznam_uzivatel::Button2Click);
    // F2 in FIRMA uses pickFirm when it is set, otherwise the table pick over FIRMY through DM1's
    // system database. Without either nothing opens, and an empty choice keeps the current value.
    onF2(QStringLiteral("FIRMA"), [this] {
        QString chosen;
        if (pickFirm) {
            chosen = pickFirm(value(QStringLiteral("FIRMA")));
        } else if (DM1) {
            ModuleOpener::VyberZTabulky(DM1->Database_system, DM1->IBTransaction1,
                                        QStringLiteral("FIRMY"), QStringLiteral("DEMO"),
                                        QStringLiteral("ID"), chosen);
        }
        if (!chosen.isEmpty()) setValue(QStringLiteral("FIRMA"), chosen);
    });
}

// OwnPassword makes every listed field read-only; SuperRecord locks only JMENO, SUPERVISOR and
// SYSTEM; Supervisor leaves them all writable. The clear button is disabled only for one's own
// record.
void Tzaznam_uzivatel::prepare(UserAdmin* admin, Mode mode) {
    admin_ = admin;
    mode_ = mode;
    const bool own = mode == Mode::OwnPassword;
    const bool super = mode == Mode::SuperRecord;
    for (const char* f : {"MODULY", "MUSI_ZMENIT", "FIRMA", "STREDISKO", "OBDOBI"})
        setFieldReadOnly(QString::fromLatin1(f), own);
    for (const char* f : {"JMENO", "SUPERVISOR", "SYSTEM"})
        setFieldReadOnly(QString::fromLatin1(f), own || super);
    Button1->setEnabled(!own);
}

// The stars are refreshed from the loaded row before the focus goes to ID.
void Tzaznam_uzivatel::FormShow() {
    TZaznamPolozky::FormShow();
    showPassword();
    if (QLineEdit* id = edit(QStringLiteral("ID"))) id->setFocus();
}

// Eight stars stand for any HESLO that is not blank, and the stored value is never shown; with no
// dataset the field is empty.
void Tzaznam_uzivatel::showPassword() {
    const bool has = dataset() && !dataset()->field(QStringLiteral("HESLO")).trimmed().isEmpty();
    DBEdit3->setText(has ? QStringLiteral("********") : QString());
}

// Nulls HESLO only in the edited row, so nothing is stored until the record is saved; OwnPassword
// is refused here as well.
void Tzaznam_uzivatel::Button1Click() {
    if (!dataset() || mode_ == Mode::OwnPassword) return;
    dataset()->setField(QStringLiteral("HESLO"), db::Value::null());
    showPassword();
}

// Needs both a dataset and an admin, and the admin's maySetPassword on the trimmed ID decides
// whether the change goes on. The last constructor argument is false only for one's own password,
// the case in which the old one is asked. A cancelled dialog changes nothing; otherwise the new
// hash goes into the row, and for one's own password MUSI_ZMENIT is reset to "F".
void Tzaznam_uzivatel::Button2Click() {
    if (!dataset() || !admin_) return;
    const QString id = value(QStringLiteral("ID")).trimmed();
    if (!admin_->maySetPassword(id)) return;
    // A supervisor sets the password; a user changing his own gives the old one.
    PasswordChange change(dataset()->database(), dataset()->transaction(), id,
                          mode_ != Mode::OwnPassword);
    change.setDeferred(true);
    if (!TDPassChange::ask(change, DialogService::instance(), this)) return;
    dataset()->setField(QStringLiteral("HESLO"), change.newHash());
    if (mode_ == Mode::OwnPassword) dataset()->setField(QStringLiteral("MUSI_ZMENIT"), "F");
    showPassword();
    DialogService::instance().showMessage(QStringLiteral("Změna hesla provedena ..."));
}

// A missing dataset or admin, or OwnPassword, passes unchecked. An empty MODULY only brings a
// message and does not block the save; the admin's prepareSave returns empty text to allow the
// save, or a refusal that is shown as a warning and blocks it.
bool Tzaznam_uzivatel::checkBeforeSave() {
    if (!dataset() || !admin_ || mode_ == Mode::OwnPassword) return true;
    if (value(QStringLiteral("MODULY")).trimmed().isEmpty())
        DialogService::instance().showMessage(
            QStringLiteral("Uživatel nemá nadefinovány moduly ... "));
    const QString refusal = admin_->prepareSave(*dataset());
    if (refusal.isEmpty()) return true;
    DialogService::instance().warning(refusal);
    return false;
}
