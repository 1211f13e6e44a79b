/*
 * Builds the bulk-change dialog as a grid in which row n holds check box Zn and its inputs.
 * boxes_[n-1] and inputs_[n-1] are kept index-aligned, so box(n), the enabling lambdas and accept
 * find a row by its number. Ticking a box enables that row's inputs. F2 in a text input calls the
 * replaceable pick function, and accept keeps the dialog open while a ticked date row holds no
 * date. inputs() reads every box state and every input text, by object name, into a
 * BulkDocumentChanges::Inputs for the caller.
 */
#include "documents/listfunctions/ui/THZ_doklady.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/DateEdit.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

THZ_doklady::THZ_doklady(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HZ_doklady"));
    setWindowTitle(QStringLiteral("Hromadné změny v DOKLADECH"));
    auto* grid = new QGridLayout(this);
    // Rows must be added in the order 1 to 10, because addRow appends and assumes its row sits at
    // index n-1.
    QLineEdit* predkontace = addRow(1, QStringLiteral("Změna Předkontace"), "Str1", 8);
    addRow(2, QStringLiteral("Změna banky (cizí)"), "Str2a", 30);
    // The bank code is a second input of row 2. It is appended to inputs_[1], which addRow(2) has
    // just created, so it gets no F2 filter and no accessible name.
    auto* bank = new QLineEdit(this);
    bank->setObjectName(QStringLiteral("Str2b"));
    bank->setMaxLength(5);
    inputs_[1] << bank;
    addRow(3, QStringLiteral("Změna Způsob platby"), "str3", 30);
    addRow(4, QStringLiteral("Změna Doprava"), "str4", 50);
    addRow(5, QStringLiteral("Změna Vystavil"), "str5", 40);
    addRow(6, QStringLiteral("Změna Datum splatnosti"), "dateedit6", 0);
    QLineEdit* job = addRow(7, QStringLiteral("Změna Zakázka"), "str7", 10);
    addRow(8, QStringLiteral("Změna Typ dokladu"), "str8", 3);
    addRow(9, QStringLiteral("Změna Popisu dokladu"), "str9", 60);
    addRow(10, QStringLiteral("Změna DUZP"), "DateEdit10", 0);
    // Row 11 has a box only. The empty input list keeps inputs_ aligned with boxes_.
    auto* z11 = new QCheckBox(QStringLiteral("Výmaz úvodních nul z VS dokladu"), this);
    z11->setObjectName(QStringLiteral("Z11"));
    boxes_ << z11;
    inputs_ << QList<QLineEdit*>{};
    // Str1 and str7 are upper-cased as the user types. setText does not emit textEdited, so the
    // handler does not call itself.
    for (QLineEdit* upper : {predkontace, job})
        connect(upper, &QLineEdit::textEdited, upper, [upper](const QString& t) {
            if (t != t.toUpper()) upper->setText(t.toUpper());
        });
    // Both date inputs start at today in d.M.yyyy form, so ticking a date box offers a valid date
    // at once.
    const QString today = QDate::currentDate().toString(QStringLiteral("d.M.yyyy"));
    input(QStringLiteral("dateedit6"))->setText(today);
    input(QStringLiteral("DateEdit10"))->setText(today);

    for (int i = 0; i < boxes_.size(); ++i) {
        grid->addWidget(boxes_[i], i, 0);
        // The grid row equals the list index. Inputs take columns 1 and up, so row 2 uses columns
        // 1 and 2.
        for (int j = 0; j < inputs_[i].size(); ++j) grid->addWidget(inputs_[i][j], i, 1 + j);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The buttons go below the last row and span all three columns.
    grid->addWidget(buttons, int(boxes_.size()), 0, 1, 3);
}

QLineEdit* THZ_doklady::addRow(int n, const QString& caption, const char* inputName,
                               int maxLength) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("Z%1").arg(n));
    const QString name = QString::fromLatin1(inputName);
    // The check ignores case, so both "dateedit6" and "DateEdit10" become DateEdit inputs, and
    // their maxLength of 0 is not applied.
    const bool date = name.startsWith(QLatin1String("dateedit"), Qt::CaseInsensitive);
    QLineEdit* edit = date ? new DateEdit(this) : new QLineEdit(this);
    edit->setObjectName(name);
    if (!date) edit->setMaxLength(maxLength);
    edit->setAccessibleName(caption);  // the box's caption names the input in messages
    // F2 picks into the text inputs; a date input opens its own calendar on F2.
    if (!date) edit->installEventFilter(this);
    boxes_ << box;
    inputs_ << QList<QLineEdit*>{edit};
    const int row = n - 1;
    // The lambda captures the row index, not the edit, and reads inputs_[row] when the box
    // toggles. The bank code added after addRow(2) therefore follows box 2 as well.
    const auto follow = [this, row](bool on) {
        for (QLineEdit* e : inputs_[row]) e->setEnabled(on);
    };
    connect(box, &QCheckBox::toggled, this, follow);
    // The input starts disabled because the box starts unticked.
    edit->setEnabled(false);
    return edit;
}

QLineEdit* THZ_doklady::input(const QString& name) const { return findChild<QLineEdit*>(name); }

std::function<QString(const QString&, const QString&)>& THZ_doklady::pick() {
    static std::function<QString(const QString&, const QString&)> p =
        [](const QString& name, const QString& text) -> QString {
        ModuleOpener* opener = ModuleOpener::program();
        if (!opener) return {};
        // For Str1 the source of the pick depends on Akt_program.jucto. Every other name needs the
        // system database, and a name with no branch below (str2a, str7, str8 and so on) returns
        // "".
        if (name == u"Str1")
            return Akt_program.jucto ? opener->VyberJKonto() : opener->VyberVztah(QString());
        db::Database* system = ModuleOpener::programEnv().system;
        if (!system) return {};
        // Each F2 press opens its own transaction on the system database for the lookup.
        db::Transaction tx(*system);
        QString picked;
        if (name == u"str3" || name == u"str4") {
            const bool payment = name == u"str3";
            // Payment method and transport are picked from code lists, each with its own default
            // value.
            ModuleOpener::VyberZCiselniku(
                *system, tx, payment ? QStringLiteral("ZP_UHRADA") : QStringLiteral("DOPRAVA"),
                payment ? QStringLiteral("Převodem") : QStringLiteral("Osobní převzetí"),
                QStringLiteral("hodnota"), QStringLiteral("hodnota"), picked);
        } else if (name == u"str5") {
            ModuleOpener::VyberZTabulky(*system, tx, QStringLiteral("Uzivatel"),
                                        ModuleOpener::programEnv().userName,
                                        QStringLiteral("JMENO"), picked);
        }
        return picked;
    };
    return p;
}

bool THZ_doklady::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        const QString picked = pick()(edit->objectName(), edit->text());
        if (!picked.isEmpty()) edit->setText(picked);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

BulkDocumentChanges::Inputs THZ_doklady::inputs() const {
    BulkDocumentChanges::Inputs in;
    const auto ticked = [this](int n) { return box(n)->isChecked(); };
    // This relies on every named input existing; findChild looks each one up by object name.
    const auto text = [this](const char* name) { return input(QString::fromLatin1(name))->text(); };
    in.z1 = ticked(1), in.z2 = ticked(2), in.z3 = ticked(3), in.z4 = ticked(4);
    in.z5 = ticked(5), in.z6 = ticked(6), in.z7 = ticked(7), in.z8 = ticked(8);
    in.z9 = ticked(9), in.z10 = ticked(10), in.z11 = ticked(11);
    in.predkontace = text("Str1");
    in.ucet = text("Str2a");
    in.banka = text("Str2b");
    in.zpusobPlatby = text("str3");
    in.doprava = text("str4");
    in.vystavil = text("str5");
    in.splatnost = text("dateedit6");
    in.zakazka = text("str7");
    in.typDokladu = text("str8");
    in.popis = text("str9");
    in.duzp = text("DateEdit10");
    return in;
}

void THZ_doklady::accept() {
    // Rows 6 and 10 are the two date rows, and front() is the DateEdit that addRow created for
    // them. One refused date is enough to keep the dialog open.
    for (int n : {6, 10})
        if (box(n)->isChecked() &&
            static_cast<DateEdit*>(inputs_[n - 1].front())->refuseNoDate(DialogService::instance()))
            return;
    QDialog::accept();
}

bool THZ_doklady::anyTicked() const {
    for (QCheckBox* b : boxes_)
        if (b->isChecked()) return true;
    return false;
}

void THZ_doklady::untickTaxDate() { box(10)->setChecked(false); }
