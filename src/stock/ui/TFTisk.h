#pragma once

#include <QDialog>

#include <functional>
#include <optional>

#include "stock/InventoryPrint.h"

class DialogService;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct PreparedReport;

namespace db {
class Database;
}

// "Tisk sestav": the stocktaking's rows (SKLAD2 of the cost centre and warehouse) with the
// prints of report code "Inventura", the workbook exports and the storing of stock states.
// The grid shows the rows the last print chose; the exports take those rows.
class TFTisk : public QDialog {
    Q_OBJECT
public:
    TFTisk(db::Database& firm, db::Database* system, const QString& stred, const QString& sklad,
           DialogService& dialogs, QWidget* parent = nullptr);

    QTableWidget* grid = nullptr;
    QLineEdit* E_skupina = nullptr;
    QLineEdit* E_obrat = nullptr;
    QPushButton* bt_tiskVse = nullptr;
    QPushButton* bt_nenulove = nullptr;
    QPushButton* bt_zaporne = nullptr;
    QPushButton* bt_skupObrat = nullptr;
    QPushButton* bt_exportXls = nullptr;
    QPushButton* bt_exportXls2 = nullptr;
    QPushButton* bt_exportStavy = nullptr;

    void TiskVseClick();
    void PouzeNenuloveClick();
    void ZaporneClick();
    void SkupObratClick();
    void ExportXLSClick();
    void ExportXLS2Click();
    void ExportSTAVYClick();

    // The windows the buttons open; the program's by default, answers in tests.
    std::function<std::optional<int>(const QStringList& titles)> askDefinition;
    std::function<void(const PreparedReport&)> showReport;
    // Report-editing mode ("Editovat tiskové sestavy") of a supervisor: the chosen report's
    // template opens for editing in place of the preview.
    bool supervisor = false;
    std::function<void(const QString& nazevPts)> editTemplate;
    std::function<QString(const QString& proposal)> askSaveFile;
    std::function<std::optional<QString>()> askPeriodLabel;
    std::function<void(const QString& path)> openFile;

    int rowCount() const;
    QString currentSelect() const { return InventoryPrint::select(rows_, !group_.isEmpty()); }

private:
    void reload();
    void print(InventoryPrint::Rows rows, const QString& group = QString());
    void exportXls(bool withMovements);

    db::Database& firm_;
    db::Database* system_;
    QString stred_, sklad_;
    DialogService& dialogs_;
    InventoryPrint rules_;
    InventoryPrint::Rows rows_ = InventoryPrint::Rows::All;
    QString group_;
};
