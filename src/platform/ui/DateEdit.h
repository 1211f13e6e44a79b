#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QLineEdit>
#include <QPointer>

#include <optional>

class DialogService;
class QKeyEvent;

// The program's one date edit, used by every date field of the record windows and dialogs:
// a line edit of a date typed as DateText reads it ("5.3.2026", "05.03.2026", "5. 3. 2026",
// a two-digit year within the hundred years that start 50 years before today). An
// impossible day or month ("32", "13") is refused where it is typed; a whole text that is
// no date ("31.02.2026") is kept as typed and, when the field is left, put back to the date it held with a warning that quotes it. F2 opens a calendar with the weekends marked; a day
// picked there (Enter or a click) becomes the field's text, Esc closes it unchanged.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // DateText::parse and DateText::format.
    static std::optional<QDate> parse(const QString& text);
    static QString format(const QDate& date);
    // The date written "d.M.yyyy", or the text as typed when it is no date (for readers
    // that take the field's text).
    QString dateText() const;

    QDate date() const;  // null for an empty field or a text that is no date
    void setDate(const QDate& date);
    // An empty field or a real date.
    bool isValidInput() const;
    // True when the field holds no date, an empty one included: says so naming the field
    // (FieldCaption), takes the focus and keeps the text.
    bool refuseNoDate(DialogService& dialogs);

    // Opens the calendar on the field's date (today for none); it is shown until a day is
    // picked or Esc closes it.
    void showCalendar();
    QCalendarWidget* calendar() const { return calendar_; }
    // The calendar's caption, "Zvolte datum" unless a window names it otherwise.
    void setCalendarTitle(const QString& title) { calendarTitle_ = title; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(const QDate& date);
    void closeCalendar();

    QString lastGood_;
    QString calendarTitle_ = QStringLiteral("Zvolte datum");
    QPointer<QCalendarWidget> calendar_;
};
