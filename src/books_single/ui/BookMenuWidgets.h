#pragma once

#include <QObject>

#include <memory>

#include "books_single/BookMenuUi.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ModuleMenuEnv.h"
#include "shell/mainwindow/ui/TFmain.h"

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

// Makes a menu of the books (SingleEntryMenu, MoneyMenu) with its widgets, both owned by the
// main window, and registers its handlers there.
template <class Menu>
void RegisterBookMenu(TFmain& fmain) {
    struct Holder : QObject {
        explicit Holder(TFmain& f)
            : QObject(&f), widgets(&f), menu(&ModuleMenuEnv::program, widgets, DialogService::instance()) {}
        BookMenuWidgets widgets;
        Menu menu;
    };
    auto* holder = new Holder(fmain);
    holder->menu.registerHandlers(fmain.dispatcher());
}
