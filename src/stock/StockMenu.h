#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DialogService;
class MenuDispatcher;
class TwoBarProgress;

namespace db {
class Database;
}

// The stock and price-list items of the main menu: "Aktualizace skladu", the hidden
// "Aktualizace skladu k datu", "Export cenik" and "Import cenik". What needs a window (the
// date prompt, the file choice, the progress, the log) comes through StockMenu::Ui, which the
// main window gives with widgets and tests with answers.
class StockMenu {
public:
    // The firm and place the actions work on, read when an action starts.
    struct Env {
        db::Database* firm = nullptr;
        QString stred, sklad, firmName, year, dumpDir;
    };
    class Ui {
    public:
        virtual ~Ui() = default;
        // The date limit as typed ("Maximální datum včetně" / "Datum: "); nullopt for cancel.
        virtual std::optional<QString> askDate(const QString& preset) = 0;
        // An XML file to import; empty for cancel.
        virtual QString pickXmlFile() = 0;
        virtual TwoBarProgress* progress() = 0;
        virtual void showLog(const QStringList& lines) = 0;
        // The stocktaking's period (d.M.yyyy texts); false for cancel.
        virtual bool askPeriod(QString& from, QString& to) = 0;
        // "Vytisknout sestavu": the stocktaking print window, modal.
        virtual void showInventoryPrint() = 0;
    };

    StockMenu(std::function<Env()> env, Ui& ui, DialogService& dialogs);
    void registerHandlers(MenuDispatcher& dispatcher);

    void mnu_aktualizaceSkladuClick();
    void mnu_skladdatumClick();
    void Exportcnik1Click();
    void Importcenik1Click();
    void mnu_inventuraProvestClick();
    void mnu_inventuraTiskClick();

private:
    void updateWholeStock(std::optional<QDate> limit);

    std::function<Env()> env_;
    Ui& ui_;
    DialogService& dialogs_;
};
