#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "shell/datatransfer/TransferArchive.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TFmain;
class TTestBatchMove;

namespace db {
class Database;
}

// "Průvodce exportem/ importem dat": the pages of the transfer wizard over TransferArchive.
// The user moves between pages only by their buttons; the export side is open to every user,
// the import side is the supervisor's (asked in its actions).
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
        // After documents arrived: see TransferArchive::documentsArrived.
        std::function<void(const QString& centre)> documentsArrived;
    };
    TPRUV_EXPIMP_1(Env env, QWidget* parent = nullptr);
    ~TPRUV_EXPIMP_1() override;

    void Button1Click();  // export
    void Button2Click();  // import
    void Button4Click();  // take the archive
    void Button5Click();  // to the table choices
    void Button6Click();  // "Provést importy  !!!"

    QString currentPage() const;
    QString pageCaption(const QString& name) const;
    bool pageShown(const QString& name) const;
    QTabWidget* pages() const { return pages_; }
    QLineEdit* archiveEdit() const { return archive_; }
    QPlainTextEdit* parametersMemo() const { return parameters_; }
    QPlainTextEdit* summaryMemo() const { return summary_; }
    QCheckBox* tableBox(int n) const;        // CHB1 .. CHB12
    QButtonGroup* modeGroup(int n) const;    // RG1 .. RG12

private:
    QWidget* page(const QString& name) const;
    void showPage(const QString& name);
    void setPagesShown(const QStringList& names, bool shown);
    bool supervisor();  // says the refusal

    Env env_;
    TransferArchive archive;
    TTestBatchMove* batch_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QWidget* shown_ = nullptr;  // the page the buttons moved to
    bool switching_ = false;
    QLineEdit* archive_ = nullptr;
    QPlainTextEdit* parameters_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
};

// The handlers of "Průvodce exportem dat" and "Průvodce exportem a importem dat".
// `documentsArrived`: what the centre's documents take after a merge (the program gives the
// documents module's payment update).
void RegisterTransferWizard(
    TFmain& window,
    std::function<void(db::Database& firm, const QString& centre)> documentsArrived = {});
