/*
 * Asks for the movement type given to journal rows written by a transfer to JUCTO. The Pohyb field
 * accepts a code typed in or picked with F2, warns when a code left in the field is not in the
 * database, and Provést accepts only when the field is non-empty. movementType() reads the code
 * after exec() has returned. The database and transaction are held by reference, so both must
 * outlive the dialog.
 */
#include "books_single/ui/Tdgetparams_prenosbankajucto.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "books_single/SingleEntryCodes.h"
#include "core/text/Strings.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

namespace {

// Runs a callback on F2 and consumes the key. Every other event goes on to the watched widget
// unchanged.
class F2Filter : public QObject {
public:
    F2Filter(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
            run_();
            // Returning true keeps the line edit from also handling F2.
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> run_;
};

}  // namespace

Tdgetparams_prenosbankajucto::Tdgetparams_prenosbankajucto(db::Database& firm, db::Transaction& tx,
                                                           QWidget* parent)
    : QDialog(parent), firm_(firm), tx_(tx) {
    setObjectName(QStringLiteral("Tdgetparams_prenosbankajucto"));
    setWindowTitle(QStringLiteral("Přenos do JUCTO"));
    // By default the pick asks the running program's movement-type chooser. It returns an empty
    // string when no program is running, and the F2 handler treats empty as a cancelled pick.
    pick = [](const QString& type) {
        return ModuleOpener::program() ? ModuleOpener::program()->VyberJPohyby(type) : QString();
    };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vložte prosím druh pohybu pro účtované záznamy "), this));
    layout->addWidget(new QLabel(QStringLiteral("Pohyb"), this));
    Pohyb = new QLineEdit(this);
    Pohyb->setObjectName(QStringLiteral("Pohyb"));
    // The length limit follows SingleEntryCodes::kIdLength, so the field cannot hold more than a
    // code of that length.
    Pohyb->setMaxLength(SingleEntryCodes::kIdLength);
    Pohyb->setStyleSheet(QStringLiteral("background: #c0ffc0"));
    // A cancelled pick (nothing chosen) keeps what is typed.
    Pohyb->installEventFilter(new F2Filter(this, [this] {
        // Typ_pohybu is read when F2 is pressed, not at construction. It can therefore be set
        // after the dialog is built.
        const QString chosen = pick(Typ_pohybu);
        if (!chosen.isEmpty()) Pohyb->setText(chosen);
    }));
    // editingFinished also fires when focus leaves the field, so the code is checked as soon as
    // the user moves on.
    connect(Pohyb, &QLineEdit::editingFinished, this, &Tdgetparams_prenosbankajucto::leavePohyb);
    layout->addWidget(Pohyb);
    auto* run = new QPushButton(QStringLiteral("Provést"), this);
    run->setObjectName(QStringLiteral("bt_provest"));
    auto* skip = new QPushButton(QStringLiteral("Neprovádět"), this);
    connect(run, &QPushButton::clicked, this, &Tdgetparams_prenosbankajucto::bt_provestClick);
    connect(skip, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(run);
    layout->addWidget(skip);
}

void Tdgetparams_prenosbankajucto::leavePohyb() {
    const QString id = Pohyb->text().trimmed();
    // An empty field is not looked up. Emptiness is handled when Provést is pressed.
    if (id.isEmpty()) return;
    // An unknown code only produces a warning. The text stays in the field, and Provést can still
    // accept it.
    if (!SingleEntryCodes(firm_, tx_).movementType(id))
        DialogService::instance().warning(QStringLiteral("Daný typ POHYBU nebyl v databázi nalezen !!!"));
}

void Tdgetparams_prenosbankajucto::bt_provestClick() {
    // Provést with a blank field ends the dialog as rejected, the same as Neprovádět, so
    // movementType() returns empty.
    if (Pohyb->text().trimmed().isEmpty())
        reject();
    else
        accept();
}

QString Tdgetparams_prenosbankajucto::movementType() const {
    // Reads the dialog's result code. Before exec() ends, or after a rejection, it returns an
    // empty string; otherwise it returns the trimmed code.
    return result() == QDialog::Accepted ? Pohyb->text().trimmed() : QString();
}
