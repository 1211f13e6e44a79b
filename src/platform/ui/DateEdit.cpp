/*
 * A line edit for dates. The validator refuses impossible days and months while they are typed,
 * and parse and format hand over to DateText. The focus handlers keep the last text that was empty
 * or a real date, so that leaving the field with a non-date puts that text back and warns
 * afterwards. F2 builds the calendar popup once and reuses it. A day picked there closes it,
 * writes the date, records it as the last good text and emits textEdited and editingFinished as if
 * it had been typed.
 */
#include "platform/ui/DateEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTimer>
#include <QValidator>

#include "platform/dialogs/DialogService.h"
#include "platform/text/DateText.h"
#include "platform/ui/FieldCaption.h"

namespace {

// Accepts what may still become a date while it is typed and refuses a day or month that no
// date has.
class DateValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Only a two- or four-digit year that DateEdit::parse reads gives Acceptable, so "5.3.2026" is
    // Acceptable while "5.3.202" stays Intermediate.
    State validate(QString& input, int&) const override {
        const QString text = input.trimmed();
        // An empty field is allowed, so the date can be cleared.
        if (text.isEmpty()) return Acceptable;
        // Blanks may stand around the dots ("5. 3. 2026").
        static const QRegularExpression shape(QStringLiteral(
            "^(\\d{0,2})(?:\\s*\\.\\s*(\\d{0,2})(?:\\s*\\.\\s*(\\d{0,4}))?)?\\s*$"));
        const QRegularExpressionMatch m = shape.match(text);
        if (!m.hasMatch()) return Invalid;
        const QString day = m.captured(1), month = m.captured(2), year = m.captured(3);
        if (!day.isEmpty() && day.toInt() > 31) return Invalid;
        if (!month.isEmpty() && month.toInt() > 12) return Invalid;
        // A lone "0" passes because it may still become "05"; only a two-digit zero names no day
        // or month.
        if (day.size() == 2 && day.toInt() == 0) return Invalid;
        if (month.size() == 2 && month.toInt() == 0) return Invalid;
        if ((year.size() == 4 || year.size() == 2) && DateEdit::parse(text)) return Acceptable;
        // A whole text that names no day ("31.02.2026") is kept as typed, so that the warning
        // when the field is left quotes it in full.
        return Intermediate;
    }
};

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new DateValidator(this));
    setMaxLength(14);  // "15 . 12 . 2026"
    // Wide enough for a whole date with the frame and the text margins around it, however
    // tight the layout it stands in.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("31.12.2026 ")) + 12);
    setToolTip(QStringLiteral("Datum (F2 = kalendář)"));
}

std::optional<QDate> DateEdit::parse(const QString& text) { return DateText::parse(text); }

QString DateEdit::format(const QDate& date) { return DateText::format(date); }

QDate DateEdit::date() const { return parse(text()).value_or(QDate()); }

QString DateEdit::dateText() const {
    const QDate d = date();
    return d.isValid() ? format(d) : text();
}

void DateEdit::setDate(const QDate& date) { setText(format(date)); }

// A text of blanks only counts as empty, so it is neither refused nor put back.
bool DateEdit::isValidInput() const { return text().trimmed().isEmpty() || parse(text()); }

bool DateEdit::refuseNoDate(DialogService& dialogs) {
    // An empty field has an invalid date() too, so here it is refused, unlike in isValidInput.
    if (date().isValid()) return false;
    dialogs.warning(QStringLiteral("\"%1\" v poli \"%2\" není platné datum.")
                        .arg(text().trimmed(), FieldCaption::of(this)));
    setFocus();
    return true;
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        showCalendar();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    // A non-date left in the field does not replace the earlier lastGood_.
    if (isValidInput()) lastGood_ = text();
    QLineEdit::focusInEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Nothing is restored while the calendar is visible, since opening it takes the focus away
    // from the field.
    if (isReadOnly() || isValidInput() || (calendar_ && calendar_->isVisible())) return;
    const QString typed = text().trimmed();
    // setText emits no textEdited, so putting the text back is not reported as a user edit.
    setText(lastGood_);
    // Said after the focus change has settled, never from inside it.
    QTimer::singleShot(0, this, [typed] {
        DialogService::instance().warning(
            QStringLiteral("\"%1\" není platné datum, pole zůstává beze změny.").arg(typed));
    });
}

void DateEdit::showCalendar() {
    if (isReadOnly() || !isEnabled()) return;
    // Created once as a child of the edit and reused; the QPointer goes null if it is ever
    // deleted.
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("Kalendar"));
        calendar_->setWindowTitle(calendarTitle_);
        // As a popup it closes on a click outside it.
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setFirstDayOfWeek(Qt::Monday);
        calendar_->setGridVisible(true);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        QTextCharFormat weekend;
        weekend.setForeground(QColor(0xC0, 0, 0));
        weekend.setBackground(QColor(0xFF, 0xE8, 0xE8));
        weekend.setFontWeight(QFont::Bold);
        calendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
        calendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
        // Both signals pick a day: activated on Enter or a double-click, clicked on a single
        // click.
        connect(calendar_, &QCalendarWidget::activated, this, &DateEdit::pick);
        connect(calendar_, &QCalendarWidget::clicked, this, &DateEdit::pick);
        // The filter lets eventFilter below catch Esc pressed in the calendar.
        calendar_->installEventFilter(this);
    }
    const QDate shown = date().isValid() ? date() : QDate::currentDate();
    calendar_->setSelectedDate(shown);
    calendar_->adjustSize();
    // Placed just under the field, aligned with its left edge.
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus();
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calendar_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeCalendar();
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

void DateEdit::pick(const QDate& date) {
    // The calendar is closed and the focus returned before the date is written. lastGood_ is
    // updated so that a later focus change keeps the picked date.
    closeCalendar();
    setDate(date);
    lastGood_ = text();
    Q_EMIT textEdited(text());
    Q_EMIT editingFinished();
}

void DateEdit::closeCalendar() {
    // Only hidden, so the next F2 shows the same widget again.
    if (calendar_) calendar_->hide();
    setFocus();
}
