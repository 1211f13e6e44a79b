#pragma once

#include <memory>

#include "books_double/DoubleEntryMenu.h"

class QWidget;
class TTeplomer;

// The windows of the DoubleEntryMenu items: the progress window, the text preview, the
// selection of documents to post and the trial balance's options.
class DoubleEntryMenuWidgets : public DoubleEntryMenu::Ui {
public:
    explicit DoubleEntryMenuWidgets(QWidget* parent);
    ~DoubleEntryMenuWidgets() override;

    TwoBarProgress* progress() override;
    void showLines(const QStringList& lines) override;
    void showWideLines(const QStringList& lines) override;
    void selectDocumentsToPost(const ModuleMenuEnv& env) override;
    void postDocuments(const ModuleMenuEnv& env) override;
    std::optional<TrialBalanceOptions> askTrialBalance() override;
    std::optional<QStringList> askPaymentSeries() override;
    std::optional<ClosingOptions> askClosing() override;
    std::optional<std::pair<QDate, QDate>> askCostsPeriod() override;
    void printJournal(const ModuleMenuEnv& env) override;
    // The program's open list window of the view, when there is one, reads its rows again.
    void listChanged(const QString& view) override;
    // The series dialog of the payment update, which the single-entry books own; the program
    // gives it when it registers the menu.
    static std::function<std::optional<QStringList>(QWidget*)>& paymentSeriesDialog();

private:
    QWidget* parent_;
    std::unique_ptr<TTeplomer> progress_;
};
