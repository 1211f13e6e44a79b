#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "shell/datatransfer/TransferArchive.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class TFmain;
class TTestBatchMove;

namespace db {
class Database;
}

// "Průvodce exportem/ importem dat": the pages of the transfer wizard over TransferArchive.
// The user moves between pages only by their buttons; the import side is the supervisor's.
class TPRUV_EXPIMP_1 : public QDialog {
    Q_OBJECT
public:
    struct Env {
        db::Database* firm = nullptr;
        DialogService* dialogs = nullptr;
        QString importFolder;                 // program folder + "Import"
        QString dumpDir;
        std::function<bool()> supervisor;     // the logged-in user is a supervisor
        std::function<void()> relogin;        // the current firm, year and centre again
    };
    TPRUV_EXPIMP_1(Env env, QWidget* parent = nullptr);
    ~TPRUV_EXPIMP_1() override;

    void Button1Click();  // export
    void Button2Click();  // import
    void Button4Click();  // take the archive
    void Button5Click();  // to the table choices
    void Button6Click();  // "Provést importy  !!!"

    QString currentPage() const;
    QLineEdit* archiveEdit() const { return archive_; }
    QPlainTextEdit* parametersMemo() const { return parameters_; }
    QPlainTextEdit* summaryMemo() const { return summary_; }
    QCheckBox* tableBox(int n) const;        // CHB1 .. CHB12
    QButtonGroup* modeGroup(int n) const;    // RG1 .. RG12

private:
    void showPage(const QString& name);
    bool supervisor();  // says the refusal

    Env env_;
    TransferArchive archive;
    TTestBatchMove* batch_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* archive_ = nullptr;
    QPlainTextEdit* parameters_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
};

// The handlers of "Průvodce exportem dat" and "Průvodce exportem a importem dat".
void RegisterTransferWizard(TFmain& window);
