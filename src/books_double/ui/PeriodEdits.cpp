/*
 * Builds the two date edits of an option dialog, each with a calendar action, and filters their
 * key presses so that F2, F3 and F4 fill in the period. The accounting year comes from
 * Akt_program.rok and falls back to the current year. askPeriod defaults to the shared parameter
 * dialog and can be replaced; afterPeriod runs only after F2 has filled both dates. dates()
 * validates the two edits in order and stops at the first one it refuses.
 */
#include "books_double/ui/PeriodEdits.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "core/reports/ParameterDialog.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"

PeriodEdits::PeriodEdits(QWidget* parent, bool f3EndOnly)
    : QObject(parent), f3EndOnly_(f3EndOnly) {
    DateEdit1 = new DateEdit(parent);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit2 = new DateEdit(parent);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    // F2 asks the period here; the calendar stays on each date's own button.
    for (DateEdit* edit : {static_cast<DateEdit*>(DateEdit1), static_cast<DateEdit*>(DateEdit2)}) {
        // This object filters the edit's events, so eventFilter sees F2 to F4 before the edit
        // does.
        edit->installEventFilter(this);
        edit->setToolTip(QStringLiteral("F2 = období, F3 = účetní rok, F4 = od 1.1.1980"));
        QAction* calendar = edit->addAction(
            parent->style()->standardIcon(QStyle::SP_FileDialogDetailedView),
            QLineEdit::TrailingPosition);
        calendar->setObjectName(QStringLiteral("bt_kalendar"));
        calendar->setToolTip(QStringLiteral("Kalendář"));
        connect(calendar, &QAction::triggered, edit, &DateEdit::showCalendar);
    }
    // rok is a text; 0, a negative number or a non-number falls back to today's year.
    year = Akt_program.rok.toInt();
    if (year <= 0) year = QDate::currentDate().year();
    askPeriod = []() -> std::optional<std::pair<QString, QString>> {
        // Without the data module or its parameter dialog, F2 does nothing.
        if (!DM1 || !DM1->parameterDialog) return std::nullopt;
        ParameterRequest request;
        request.period = true;
        ParameterValues values;
        if (!DM1->parameterDialog->ask(request, values)) return std::nullopt;
        return std::pair{values.from, values.to};
    };
}

void PeriodEdits::pressF2() {
    if (!askPeriod) return;
    const auto period = askPeriod();
    if (!period) return;
    DateEdit1->setText(period->first);
    DateEdit2->setText(period->second);
    if (afterPeriod) afterPeriod();
}

void PeriodEdits::pressF3(QLineEdit* edit) {
    // With f3EndOnly, F3 in Datum DO keeps the start; otherwise year Y gives 01.01.Y and 31.12.Y.
    if (!(f3EndOnly_ && edit == DateEdit2))
        DateEdit1->setText(QStringLiteral("01.01.%1").arg(year));
    DateEdit2->setText(QStringLiteral("31.12.%1").arg(year));
}

void PeriodEdits::pressF4() {
    DateEdit1->setText(QStringLiteral("01.01.1980"));
    DateEdit2->setText(QStringLiteral("31.12.%1").arg(year));
}

std::optional<QDate> PeriodEdits::dateOf(QLineEdit* edit, const QString& label) {
    const QString text = edit->text().trimmed();
    QString problem;
    QDate date;
    // A text beginning with '.' counts as unfilled, the same as an empty one.
    if (text.isEmpty() || text.startsWith(u'.')) {
        problem = label + QStringLiteral(" je potřeba vyplnit... ");
    } else {
        // A failed parse becomes an invalid QDate, so every unparsable text gets the same message.
        date = DateEdit::parse(text).value_or(QDate());
        if (!date.isValid()) problem = QStringLiteral("%1 není platné datum.").arg(text);
    }
    if (problem.isEmpty()) return date;
    DialogService::instance().warning(problem);
    // Focus returns to the refused edit so the user can correct it.
    edit->setFocus();
    return std::nullopt;
}

bool PeriodEdits::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == DateEdit1 || watched == DateEdit2)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_F2:
                pressF2();
                // Returning true consumes the key, so the edit itself never receives F2, F3 or F4.
                return true;
            case Qt::Key_F3:
                pressF3(edit);
                return true;
            case Qt::Key_F4:
                // With f3EndOnly, F4 in Datum DO is swallowed without changing either date.
                if (edit == DateEdit1 || !f3EndOnly_) pressF4();
                return true;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PeriodEdits::addTo(QFormLayout* form) {
    form->addRow(QStringLiteral("Datum OD"), DateEdit1);
    form->addRow(QStringLiteral("Datum DO"), DateEdit2);
}

void PeriodEdits::addTo(QBoxLayout* box) {
    // The form has no parent yet; addLayout makes box its owner.
    auto* form = new QFormLayout;
    addTo(form);
    box->addLayout(form);
}

std::optional<std::pair<QDate, QDate>> PeriodEdits::dates() {
    // Datum OD is checked first; when it is refused, Datum DO is not checked, so only one warning
    // appears.
    const auto from = dateOf(DateEdit1, QStringLiteral("Datum OD"));
    if (!from) return std::nullopt;
    const auto to = dateOf(DateEdit2, QStringLiteral("Datum DO"));
    if (!to) return std::nullopt;
    return std::pair{*from, *to};
}
