#pragma once

#include <memory>

#include "books_single/SingleEntryMenu.h"

class QWidget;
class TTeplomer;

// The windows of the SingleEntryMenu items: the progress window and the text preview.
class SingleEntryMenuWidgets : public SingleEntryMenu::Ui {
public:
    explicit SingleEntryMenuWidgets(QWidget* parent);
    ~SingleEntryMenuWidgets() override;

    TwoBarProgress* progress() override;
    void showLines(const QStringList& lines) override;

private:
    QWidget* parent_;
    std::unique_ptr<TTeplomer> progress_;
};
