#pragma once

#include <QDate>
#include <QDialog>

#include <functional>

class PeriodEdits;
class QLineEdit;

// "Vývěrové podmínky" of the desk statement: the desk and the period. In a date F2 asks the
// period, F3 gives the accounting year, F4 1 January 1980 to the year's end; the calendar is
// on the date's own button.
class TFVyberPokladny : public QDialog {
    Q_OBJECT
public:
    // `deskExists` tells whether the cost centre has the desk; `year` the accounting year.
    TFVyberPokladny(std::function<bool(const QString&)> deskExists, int year, QWidget* parent = nullptr);

    QString desk() const;
    QDate from() const;
    QDate to() const;
    // The dates as typed.
    QString fromText() const;
    QString toText() const;

    QLineEdit* Pokladna = nullptr;
    PeriodEdits* period = nullptr;  // "Datum OD", "Datum DO"

private:
    void leaveDesk();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::function<bool(const QString&)> deskExists_;
};
