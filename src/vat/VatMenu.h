#pragma once

#include <QStringList>

#include <functional>

#include "shell/mainwindow/ModuleMenuEnv.h"

class DialogService;
class MenuDispatcher;
class TwoBarProgress;

// The main-menu items of VAT that are not list windows:
// "Kontrolní hlášení" and "Kontrolní hlášení (měsíční)".
// Each item is a member run through the dispatcher; what needs a window (progress, a text
// report, a file choice ...) comes through VatMenu::Ui, which the main window gives with
// widgets and tests with answers.
class VatMenu {
public:
    class Ui {
    public:
        virtual ~Ui() = default;
        virtual TwoBarProgress* progress() = 0;
        // A text report shown in the text preview.
        virtual void showLines(const QStringList& lines) = 0;
        // The period dialog "Vygenerovat výkaz DPH": the picked item of `items`, or empty
        // when closed without OK.
        virtual QString choosePeriod(const QStringList& items) = 0;
        // An input box; the default when cancelled.
        virtual QString inputText(const QString& caption, const QString& prompt,
                                  const QString& defaultText) = 0;
    };

    VatMenu(std::function<ModuleMenuEnv()> env, Ui& ui, DialogService& dialogs);
    // Registers the handler of every item of the module with the dispatcher.
    void registerHandlers(MenuDispatcher& dispatcher);

    // "Kontrolní hlášení" and "Kontrolní hlášení (měsíční)": the control statement of a
    // chosen period built and written to "V-ORKA/Exporty pro daňovou správu" in `exportRoot`
    // (the desktop unless set).
    void Kotnrolnhlen1Click();
    void N35Click();
    QString exportRoot;

private:
    void controlStatement();
    std::function<ModuleMenuEnv()> env_;
    Ui& ui_;
    DialogService& dialogs_;
};
