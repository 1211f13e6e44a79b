#pragma once

#include <QStringList>

class TwoBarProgress;

// The windows the menu items of the single-entry books and of the money module use
// (SingleEntryMenu::Ui, MoneyMenu::Ui): the program gives them with widgets
// (BookMenuWidgets), tests with answers.
class BookMenuUi {
public:
    virtual ~BookMenuUi() = default;
    virtual TwoBarProgress* progress() = 0;
    // A text report shown in the text preview.
    virtual void showLines(const QStringList& lines) = 0;
};
