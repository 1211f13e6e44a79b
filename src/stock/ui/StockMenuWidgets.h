#pragma once

#include <memory>

#include "stock/StockMenu.h"

class QWidget;
class TFmain;
class TTeplomer;

// The windows of the stock menu items: the date prompt, the file choice, the progress window
// and the text preview of the log.
class StockMenuWidgets : public StockMenu::Ui {
public:
    explicit StockMenuWidgets(QWidget* parent);
    ~StockMenuWidgets() override;

    std::optional<QString> askDate(const QString& preset) override;
    QString pickXmlFile() override;
    TwoBarProgress* progress() override;
    void showLog(const QStringList& lines) override;
    bool askPeriod(QString& from, QString& to) override;
    void showInventoryPrint() override;

    // The program's stock items: the firm of TDM1, the current centre, warehouse and firm.
    static StockMenu::Env programEnv();

private:
    QWidget* parent_;
    std::unique_ptr<TTeplomer> progress_;
};

// Registers the stock and price-list menu items on the main window; they live as long as it.
void RegisterStockMenu(TFmain& fmain);
