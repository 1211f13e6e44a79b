#pragma once

#include <QDialog>

#include <optional>

#include "core/transfer/BatchMove.h"
#include "core/dialogs/TeplomerState.h"
#include "platform/dialogs/BusyScope.h"

class DialogService;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "BatchMove - přesuny a přenosy dat mezi databázemi": shows what a run of table copies
// (`BatchMove`) reports - the state line, the progress (repainted at most every 50 ms) and
// the memo of problems and counts - and lets the user stop every import of the run with
// "Přerušit všechny importy !!". "Zavřít" hides it, off while a copy runs. A run keeps the
// program busy (BusyScope) from begin() or setRunning(true) until setRunning(false) or the
// window's end; this window is the only one that takes input meanwhile.
class TTestBatchMove : public QDialog {
    Q_OBJECT
public:
    TTestBatchMove(db::Database& target, DialogService& dialogs, QWidget* parent = nullptr);
    ~TTestBatchMove() override;

    BatchMove& mover() { return mover_; }
    // Starts a run of imports (abort flag and memo cleared) and shows the window.
    void begin();
    // One table copy (see BatchMove::Prenos2), shown as it runs.
    BatchMove::Result Prenos2(const db::ConnectParams& sourceDatabase, const QString& sourceSql,
                              const QString& detailDelete, const QString& keyFields,
                              const QString& beforeSql, int mode, const QString& targetTable,
                              const BatchMove::Params& sourceParams = {});
    // "Přerušit všechny importy !!".
    void Button2Click();

    QLabel* stateLabel() const { return Label2; }
    QProgressBar* progressBar() const { return ProgressBar1; }
    QPlainTextEdit* memo() const { return Memo1; }
    QPushButton* closeButton() const { return Button1; }
    // Shows the mover's memo; `running` keeps "Zavřít" off while a caller's copies run.
    void showMemo();
    void setRunning(bool running);

private:

    BatchMove mover_;
    DialogService& dialogs_;
    TeplomerState repaint_;
    std::optional<BusyScope> run_;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};
