#pragma once

#include <QStringList>

#include <functional>
#include <optional>

#include "books_double/FinancialClosing.h"
#include "books_double/TrialBalance.h"
#include "shell/mainwindow/ModuleMenuEnv.h"

class DialogService;
class MenuDispatcher;
class TwoBarProgress;

// The main-menu items of the double-entry books ("&Účetnictví") that are not list windows:
// "Účtování do deníku", "Obratová předvaha", "Tisk deníku a jednotlivých účtů, hlavní knihy",
// "Finanční uzávěrka", "Aktualizace úhrad dokladů" (and the costs-and-revenues report, which
// has no item of its own), "Výsledovka", "Rozvaha" (also "v 1000"), and
// "Export osnova", "Export souvztažnosti", "Import účetní osnovy", "Import souvztažnosti"
// (the user's and the author's).
// Each item is a member run through the dispatcher; what needs a window (progress, a text
// report, a file choice ...) comes through DoubleEntryMenu::Ui, which the main window gives with
// widgets and tests with answers.
class DoubleEntryMenu {
public:
    class Ui {
    public:
        virtual ~Ui() = default;
        virtual TwoBarProgress* progress() = 0;
        // A text report shown in the text preview.
        virtual void showLines(const QStringList& lines) = 0;
        // A wide text report (the trial balance) shown in the preview set to landscape.
        virtual void showWideLines(const QStringList& lines) = 0;
        // The selection of documents to post (TFVyberKUctovani) for the user, modal.
        virtual void selectDocumentsToPost(const ModuleMenuEnv& env) = 0;
        // The posting window (TFUctovaniDenik) for the user, modal, after the selection.
        virtual void postDocuments(const ModuleMenuEnv& env) = 0;
        // The trial balance's options (TFVyberObratovaPredvaha in mode 1); nothing for cancel.
        virtual std::optional<TrialBalanceOptions> askTrialBalance() = 0;
        // The series of "Aktualizace úhrad dokladů" (TVyber_aktualizace_dokladu), in the order
        // they run (empty when none was ticked); nothing for cancel.
        virtual std::optional<QStringList> askPaymentSeries() = 0;
        // The closing's options (TFVyberObratovaPredvaha in mode 2); nothing for cancel.
        virtual std::optional<ClosingOptions> askClosing() { return std::nullopt; }
        // The period of the costs-and-revenues report (TFVyberNaklVynos); nothing for cancel.
        virtual std::optional<std::pair<QDate, QDate>> askCostsPeriod() { return std::nullopt; }
        // "Výběr z DENIKu pro tisk" (Tf_vyberdeniktisk) for the user, modal.
        virtual void printJournal(const ModuleMenuEnv&) {}
        // The rows of a view changed outside its windows (an import): its open list reads
        // them again.
        virtual void listChanged(const QString& view) { (void)view; }
    };

    DoubleEntryMenu(std::function<ModuleMenuEnv()> env, Ui& ui, DialogService& dialogs);
    // Registers the handler of every item of the module with the dispatcher.
    void registerHandlers(MenuDispatcher& dispatcher);

    void mnu_u2_uctovaniClick();
    void mnu_u2_predvahaClick();
    void mnu_u2_aktualizaceClick();
    void mnu_u2_uzaverkaClick();
    // The costs-and-revenues report: no menu item, its handler only.
    void Nakladyavynosy1Click();
    void mnu_u2_tiskdenikuClick();
    // "Výsledovka", "Výsledovka v 1000", "Rozvaha", "Rozvaha v 1000": the workbook of the
    // statement in the statements' folder, then "Hotovo".
    void Vsledovka1Click();
    void Vsledovkav10001Click();
    void Rozvaha1Click();
    void Rozvahav10001Click();
    // The row templates ("matrice_ucto" in the program folder unless set) and the folder of
    // the workbooks ("V-ORKA/Uzávěrky" on the desktop unless set).
    void setStatementTemplateFolder(const QString& folder) { statementTemplates_ = folder; }
    void setStatementFolder(const QString& folder) { statementFolder_ = folder; }
    QString statementTemplateFolder() const;
    QString statementFolder() const;
    void Exportosnova1Click();
    void Exportsouvztanosti1Click();
    void Importetnosnovy11Click();
    void Importsouvztanosti1Click();
    void Importetnosnovy1Click();
    void Importsouvztanosti2Click();

    // Where the exports are written and the user's imports read (ExportFolder unless set);
    // a desktop program's current folder means nothing here.
    void setExportFolder(const QString& folder) { exportFolder_ = folder; }
    QString exportFolder() const;
    // The author's import files: "vstupni_importy_ucto" in the program folder unless set.
    void setAuthorFolder(const QString& folder) { authorFolder_ = folder; }
    QString authorFolder() const;
    // The one message after a chart import: how many accounts came from which file, and
    // that the opening balances are typed into the chart.
    static QString chartImportedText(int added, const QString& file);

private:
    void importChart(const QString& file);
    void importTemplates(const QString& folder);
    void statement(bool balanceSheet, bool thousands);

    std::function<ModuleMenuEnv()> env_;
    Ui& ui_;
    DialogService& dialogs_;
    QString exportFolder_;
    QString authorFolder_;
    QString statementTemplates_;
    QString statementFolder_;
};
