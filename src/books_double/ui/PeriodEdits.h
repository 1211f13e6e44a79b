#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QBoxLayout;
class QFormLayout;
class QLineEdit;
class QWidget;

// The two date edits "Datum OD" and "Datum DO" of the books' and cash desks' option dialogs
// with their keys: F2 the shared period dialog, F3 the accounting year (in "Datum DO" only its
// end when `f3EndOnly`), F4 from 01.01.1980 to the year's end; each date's own button (action
// "bt_kalendar") opens the calendar.
class PeriodEdits : public QObject {
    Q_OBJECT
public:
    PeriodEdits(QWidget* parent, bool f3EndOnly = false);

    QLineEdit* DateEdit1 = nullptr;
    QLineEdit* DateEdit2 = nullptr;
    int year = 0;  // the accounting year
    // The period dialog: the two dates as texts, nothing when cancelled.
    std::function<std::optional<std::pair<QString, QString>>()> askPeriod;
    // Runs after F2 filled the dates (e.g. to move the focus on).
    std::function<void()> afterPeriod;

    // The rows "Datum OD" and "Datum DO" of `form`.
    void addTo(QFormLayout* form);
    // The same rows in a form of their own added to `box`.
    void addTo(QBoxLayout* box);
    // Both dates as dateOf reads them; nothing when either is refused.
    std::optional<std::pair<QDate, QDate>> dates();

    void pressF2();
    void pressF3(QLineEdit* edit);
    void pressF4();

    // The date of the edit; nullopt with the reason shown (and the edit focused) when it is
    // empty ("Datum OD je potřeba vyplnit... ") or no date.
    std::optional<QDate> dateOf(QLineEdit* edit, const QString& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool f3EndOnly_;
};
