#pragma once

#include <QDialog>

#include <memory>

#include "documents/yeartransfer/PreviousYearImport.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TFmain;
class TTestBatchMove;

// "Import z minulého účetního období": the check boxes and buttons over PreviousYearImport;
// the copies show in the table-copy window it owns.
class TDPrevodyRoku : public QDialog {
    Q_OBJECT
public:
    TDPrevodyRoku(PreviousYearImport::Env env, QWidget* parent = nullptr);
    ~TDPrevodyRoku() override;

    void Button1Click();  // the chosen tables
    void Button5Click();  // the chosen document series
    void Button2Click();  // this year's end state into the opening state
    void Button3Click();  // last year's end state into the opening state
    void Button4Click();  // the price-list check
    void Button6Click();  // last year's stocktaking into the opening state
    void Button7Click();  // its check
    void ch_allClick();

    QCheckBox* box(const QString& name) const;
    QLineEdit* seriesEdit() const { return doklad_typ; }
    TTestBatchMove* batchWindow() const { return batch_; }
    PreviousYearImport& import() { return *import_; }

private:
    template <typename F>
    void run(F&& work);

    PreviousYearImport::Env env_;
    TTestBatchMove* batch_ = nullptr;
    std::unique_ptr<PreviousYearImport> import_;
    QLineEdit* doklad_typ = nullptr;
};

// The handler of "Import z minulého účetního období" on the main window.
void RegisterPreviousYearImport(TFmain& window);
