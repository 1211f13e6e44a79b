#pragma once

#include <memory>

#include "books_single/BookMenuUi.h"

class QWidget;
class TTeplomer;

// The windows of the single-entry books' and the money module's menu items: the progress
// window and the text preview.
class BookMenuWidgets : public BookMenuUi {
public:
    explicit BookMenuWidgets(QWidget* parent);
    ~BookMenuWidgets() override;

    TwoBarProgress* progress() override;
    void showLines(const QStringList& lines) override;

private:
    QWidget* parent_;
    std::unique_ptr<TTeplomer> progress_;
};
