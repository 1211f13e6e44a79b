#pragma once

#include <QWidget>

class QLineEdit;
class QTableWidget;
namespace db {
class Database;
}

// "Přehled jízd": the car's trips from a week before to a week after the day the mouse rests
// on in the calendar, that day's rows highlighted and its kilometres summed.
class TFPrehledJIzd : public QWidget {
    Q_OBJECT
public:
    TFPrehledJIzd(db::Database& firm, QWidget* parent = nullptr);

    QString car;
    // Shows the day given as "5.7.2026"; an empty text changes nothing.
    void showDay(const QString& dayText);

    QTableWidget* grid() const { return grid_; }
    QLineEdit* dayField() const { return day_; }
    QLineEdit* sumField() const { return sum_; }

private:
    db::Database& firm_;
    QTableWidget* grid_;
    QLineEdit* day_;
    QLineEdit* car_;
    QLineEdit* sum_;
};
