#pragma once

#include <memory>

#include "money/MoneyMenu.h"

class QWidget;
class TTeplomer;

// The windows of the MoneyMenu items: the progress window and the text preview.
class MoneyMenuWidgets : public MoneyMenu::Ui {
public:
    explicit MoneyMenuWidgets(QWidget* parent);
    ~MoneyMenuWidgets() override;

    TwoBarProgress* progress() override;
    void showLines(const QStringList& lines) override;

private:
    QWidget* parent_;
    std::unique_ptr<TTeplomer> progress_;
};
