#pragma once

#include <QDialog>

// "Rychlá nápověda k programu...": how the question-mark pictures open a short PDF manual;
// its own picture (or Shift+F1) opens the manual "MM Otazníček".
class TDNavodOtaznicek : public QDialog {
    Q_OBJECT
public:
    explicit TDNavodOtaznicek(QWidget* parent = nullptr);
    void openManual();
};
