/*
 * Asks for a cash desk ID and a date period for the desk statement. The caller reads desk(), the
 * parsed dates and the typed date texts after exec. The desk field upper-cases what is typed, is
 * checked against the deskExists callback when editing ends, and handles F2 picking through an
 * event filter.
 */
#include "money/ui/TFVyberPokladny.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "books_double/ui/PeriodEdits.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

TFVyberPokladny::TFVyberPokladny(std::function<bool(const QString&)> deskExists, int year,
                                 QWidget* parent)
    : QDialog(parent), deskExists_(std::move(deskExists)) {
    setObjectName(QStringLiteral("TFVyberPokladny"));
    setWindowTitle(QStringLiteral("Vývěrové podmínky"));
    auto* form = new QFormLayout(this);
    Pokladna = new QLineEdit(this);
    Pokladna->setObjectName(QStringLiteral("ID_POKLADNA"));
    Pokladna->setMaxLength(8);
    // setText does not emit textEdited, so upper-casing here does not call this slot again.
    connect(Pokladna, &QLineEdit::textEdited, Pokladna, [this](const QString& t) {
        if (t != t.toUpper()) Pokladna->setText(t.toUpper());
    });
    connect(Pokladna, &QLineEdit::editingFinished, this, &TFVyberPokladny::leaveDesk);
    Pokladna->installEventFilter(this);
    form->addRow(QStringLiteral("Zvolte ID pokladny"), Pokladna);
    period = new PeriodEdits(this);
    period->year = year;
    period->addTo(form);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    form->addRow(ok);
}

QString TFVyberPokladny::desk() const { return Pokladna->text().trimmed(); }
// Empty or unparsable text gives a null QDate, so callers can test isValid. fromText and toText
// keep the raw text for messages.
QDate TFVyberPokladny::from() const { return DateEdit::parse(period->DateEdit1->text()).value_or(QDate()); }
QDate TFVyberPokladny::to() const { return DateEdit::parse(period->DateEdit2->text()).value_or(QDate()); }
QString TFVyberPokladny::fromText() const { return period->DateEdit1->text().trimmed(); }
QString TFVyberPokladny::toText() const { return period->DateEdit2->text().trimmed(); }

void TFVyberPokladny::leaveDesk() {
    const QString d = desk();
    // An empty desk or a missing callback skips the check. The warning only informs; the edit is
    // not undone.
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
            // F2 is consumed even without a program ModuleOpener or after a cancelled pick, so it
            // never reaches the line edit.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
