#include "money/ui/TFVyberPokladny.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

TFVyberPokladny::TFVyberPokladny(std::function<bool(const QString&)> deskExists, int year,
                                 QWidget* parent)
    : QDialog(parent), deskExists_(std::move(deskExists)), year_(year) {
    setObjectName(QStringLiteral("TFVyberPokladny"));
    setWindowTitle(QStringLiteral("Vývěrové podmínky"));
    auto* form = new QFormLayout(this);
    Pokladna = new QLineEdit(this);
    Pokladna->setObjectName(QStringLiteral("ID_POKLADNA"));
    Pokladna->setMaxLength(8);
    connect(Pokladna, &QLineEdit::textEdited, Pokladna, [this](const QString& t) {
        if (t != t.toUpper()) Pokladna->setText(t.toUpper());
    });
    connect(Pokladna, &QLineEdit::editingFinished, this, &TFVyberPokladny::leaveDesk);
    Pokladna->installEventFilter(this);
    form->addRow(QStringLiteral("Zvolte ID pokladny"), Pokladna);
    DatumOd = new DateEdit(this);
    DatumDo = new DateEdit(this);
    for (DateEdit* d : {DatumOd, DatumDo}) d->installEventFilter(this);
    form->addRow(QStringLiteral("Datum OD"), DatumOd);
    form->addRow(QStringLiteral("Datum DO"), DatumDo);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    form->addRow(ok);
}

QString TFVyberPokladny::desk() const { return Pokladna->text().trimmed(); }
QDate TFVyberPokladny::from() const { return DatumOd->date(); }
QDate TFVyberPokladny::to() const { return DatumDo->date(); }

void TFVyberPokladny::leaveDesk() {
    const QString d = desk();
    if (d.isEmpty() || !deskExists_ || deskExists_(d)) return;
    DialogService::instance().warning(QStringLiteral("ID pokladny >") + d + QStringLiteral("< neexistuje"));
}

bool TFVyberPokladny::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == Pokladna && key == Qt::Key_F2) {
            if (ModuleOpener* o = ModuleOpener::program()) {
                const QString d = o->VyberPokladnu();
                if (!d.isEmpty()) Pokladna->setText(d);
            }
            return true;
        }
        if ((watched == DatumOd || watched == DatumDo) && (key == Qt::Key_F3 || key == Qt::Key_F4)) {
            DatumOd->setDate(key == Qt::Key_F3 ? QDate(year_, 1, 1) : QDate(1980, 1, 1));
            DatumDo->setDate(QDate(year_, 12, 31));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
