/*
 * Implements the DoubleEntryMenu's Ui with modal dialogs on `parent_`. Each ask method runs its
 * dialog and returns nothing when the dialog is not accepted. The show methods hand their lines to
 * TRTF_tisk, portrait by default or landscape for wide lines. The progress window is made on first
 * use and kept for the life of this object.
 */
#include "books_double/ui/DoubleEntryMenuWidgets.h"

#include "books_double/ui/TFUctovaniDenik.h"
#include "books_double/ui/TFVyberKUctovani.h"
#include "books_double/ui/TFVyberNaklVynos.h"
#include "books_double/ui/TFVyberObratovaPredvaha.h"
#include "books_double/ui/Tf_vyberdeniktisk.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

DoubleEntryMenuWidgets::DoubleEntryMenuWidgets(QWidget* parent) : parent_(parent) {}

DoubleEntryMenuWidgets::~DoubleEntryMenuWidgets() = default;

TwoBarProgress* DoubleEntryMenuWidgets::progress() {
    // Created on the first call and then kept, so every later call returns the same window until
    // this object is destroyed.
    if (!progress_) progress_ = std::make_unique<TTeplomer>();
    return progress_.get();
}

void DoubleEntryMenuWidgets::showLines(const QStringList& lines) { TRTF_tisk::present(lines); }

void DoubleEntryMenuWidgets::showWideLines(const QStringList& lines) {
    TRTF_tisk::present(lines, PrintOrientation::Landscape);
}

void DoubleEntryMenuWidgets::selectDocumentsToPost(const ModuleMenuEnv& env) {
    TFVyberKUctovani dialog(*env.firm, env.userId, parent_);
    dialog.exec();
}

void DoubleEntryMenuWidgets::postDocuments(const ModuleMenuEnv& env) {
    TFUctovaniDenik window(*env.firm, env.userId, parent_);
    window.exec();
}

std::function<std::optional<QStringList>(QWidget*)>& DoubleEntryMenuWidgets::paymentSeriesDialog() {
    // A function-local static shared by every instance; it stays empty until something assigns it,
    // and askPaymentSeries checks for that.
    static std::function<std::optional<QStringList>(QWidget*)> dialog;
    return dialog;
}

std::optional<QStringList> DoubleEntryMenuWidgets::askPaymentSeries() {
    // With no dialog registered there is no answer, the same result as a cancel.
    if (!paymentSeriesDialog()) return std::nullopt;
    return paymentSeriesDialog()(parent_);
}

std::optional<TrialBalanceOptions> DoubleEntryMenuWidgets::askTrialBalance() {
    TFVyberObratovaPredvaha dialog(parent_);
    // The same dialog class serves the closing with 2; with 1 the trial balance's options are read
    // back through options().
    dialog.Typ_formulare = 1;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.options();
}

std::optional<ClosingOptions> DoubleEntryMenuWidgets::askClosing() {
    TFVyberObratovaPredvaha dialog(parent_);
    dialog.Typ_formulare = 2;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.closingOptions();
}

std::optional<std::pair<QDate, QDate>> DoubleEntryMenuWidgets::askCostsPeriod() {
    TFVyberNaklVynos dialog(parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return std::make_pair(dialog.from(), dialog.to());
}

void DoubleEntryMenuWidgets::printJournal(const ModuleMenuEnv& env) {
    // env.year is a text; toInt gives 0 when it is not a number.
    Tf_vyberdeniktisk dialog(*env.firm, env.system, env.userId, env.year.toInt(), parent_);
    dialog.supervisor = env.supervisor;
    dialog.exec();
}

void DoubleEntryMenuWidgets::listChanged(const QString& view) {
    ModuleOpener* opener = ModuleOpener::program();
    // With no program opener, or no open window for the view, nothing is reloaded.
    if (TDataPohled0* window = opener ? opener->window(view) : nullptr) window->Nacti_data();
}
