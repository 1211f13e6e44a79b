#pragma once

#include <QDate>
#include <QDialog>

#include <functional>

class DateEdit;
class QLineEdit;

// "Vývěrové podmínky" of the desk statement: the desk and the period. F3 in a date gives the
// accounting year, F4 1 January 1980 to the year's end.
class TFVyberPokladny : public QDialog {
    Q_OBJECT
public:
    // `deskExists` tells whether the cost centre has the desk; `year` the accounting year.
    TFVyberPokladny(std::function<bool(const QString&)> deskExists, int year, QWidget* parent = nullptr);

    QString desk() const;
    QDate from() const;
    QDate to() const;

    QLineEdit* Pokladna = nullptr;
    DateEdit* DatumOd = nullptr;
    DateEdit* DatumDo = nullptr;

private:
    void leaveDesk();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::function<bool(const QString&)> deskExists_;
    int year_;
};
