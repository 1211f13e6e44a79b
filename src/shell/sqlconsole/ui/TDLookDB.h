#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

#include "platform/db/Value.h"
#include "shell/sqlconsole/LookDbExport.h"

class LookDbModel;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;
namespace db {
class Database;
}

// "Prohlížení databází SQL": opens a select read-only and lazily, and exports its rows to a
// text file ("-> TXT"), the clipboard ("-> CLPB") or a workbook ("-> XLS") through
// LookDbExport. The caller sets the database, the lines and optionally the order choices and
// the bound values, then shows it.
class TDLookDB : public QDialog {
    Q_OBJECT
public:
    explicit TDLookDB(QWidget* parent = nullptr);
    ~TDLookDB() override;

    void setDatabase(db::Database* database) { database_ = database; }
    void setSqlLines(const QStringList& lines);
    QStringList sqlLines() const;
    void setParams(const QHash<QString, db::Value>& params) { params_ = params; }
    // The column lists offered for "order by"; the first is chosen.
    void setOrderChoices(const QStringList& choices);
    // Hides the SQL panel and disables "Open".
    void HideSQL();
    void setFreeOnClose(bool on);

    // Opens the statement (false with the message when it is refused or fails).
    bool OtevriDotaz();
    // "-> TXT": asks the file name (a name in the export folder; `name` skips the prompt).
    QString ExportCLPB2(const QString& name = {});
    // "-> CLPB".
    void ExportCLPB();
    // "-> XLS": a new workbook in the export folder; its file name.
    QString Export2XLS();

    LookDbModel* model() const { return model_; }
    QLabel* countLabel() const { return count_; }
    QPushButton* openButton() const { return open_; }
    QComboBox* orderBox() const { return order_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString currentSelect(QString* error) const;
    // The select an export runs; empty, with the reason shown, when there is none to run.
    QString exportSelect() const;
    // The progress of an export on the count label: with the estimate for the file and the
    // workbook, without for the clipboard.
    LookDbExport::Progress progressOf(bool withEstimate);
    void showProgress(qint64 done, qint64 total, bool withEstimate);
    void ReorganizujPanely();
    void showMemo(const QModelIndex& index);

    db::Database* database_ = nullptr;
    QHash<QString, db::Value> params_;
    QWidget* sqlPanel_ = nullptr;
    QPlainTextEdit* sql_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* clpb_ = nullptr;
    QPushButton* txt_ = nullptr;
    QPushButton* xls_ = nullptr;
    QComboBox* order_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* blob_ = nullptr;
    QTableView* grid_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    LookDbModel* model_ = nullptr;
    bool opened_ = false;
    QElapsedTimer started_;
    LookDbExport::Estimate estimate_;
};
