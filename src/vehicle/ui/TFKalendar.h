#pragma once

#include <QDialog>

#include "vehicle/YearCalendar.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// The year calendar: months in rows, weekdays in columns, the chosen days marked by a click
// in the mode of the combo box ("+", "-", "+/-"). Resting the mouse on a day for half a
// second gives that day as the hover result and emits hovered().
class TFKalendar : public QDialog {
    Q_OBJECT
public:
    explicit TFKalendar(QWidget* parent = nullptr);

    YearCalendar calendar;
    // The last day the mouse rested on ("5.7.2026"), taken by the receiver.
    QString hoverResult;

    // Builds the grid of the calendar's year; called before showing.
    void FormShow();
    void clickDay(const QDate& day);
    void hoverDay(const QDate& day);

    QTableWidget* grid() const { return grid_; }
    QComboBox* mode() const { return mode_; }
    QPushButton* clearButton() const { return clear_; }
    QLineEdit* hoverField() const { return hover_; }

Q_SIGNALS:
    void hovered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintCell(int row, int column);
    void paintDay(const QDate& day);
    void Timer1Timer();

    QTableWidget* grid_;
    QComboBox* mode_;
    QPushButton* clear_;
    QLineEdit* hover_;
    QTimer* timer_;
    int ticks_ = 0;
};
