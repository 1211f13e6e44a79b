#pragma once

#include <memory>

#include "books_double/DoubleEntryMenu.h"

class QWidget;
class TTeplomer;

// The windows of the DoubleEntryMenu items: the progress window and the text preview.
class DoubleEntryMenuWidgets : public DoubleEntryMenu::Ui {
public:
    explicit DoubleEntryMenuWidgets(QWidget* parent);
    ~DoubleEntryMenuWidgets() override;

    TwoBarProgress* progress() override;
    void showLines(const QStringList& lines) override;

private:
    QWidget* parent_;
    std::unique_ptr<TTeplomer> progress_;
};
