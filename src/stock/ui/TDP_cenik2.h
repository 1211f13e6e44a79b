#pragma once

#include <functional>
#include <optional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class ModuleOpener;
class PriceListFunctions;
class TZaznam_cenik;

// The list window of the price list ("Ceník"): the list-window base over the view "CEN", with
// the wipe of the rows offered, new and edit in the item's card (TZaznam_cenik; a save
// recounts the item and, for a new item or a changed type, repairs its lines' type), the
// delete of an item refused while it holds stock or goods movements (PriceListDelete), the
// row colours and the functions of the price list (PriceListBrowse).
class TDP_cenik2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    TDP_cenik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    // The reports warn first when the last stock update was left unfinished.
    void bt_sestavyClick() override;
    QString deleteRefusal(int row) override;
    // An item is deleted alone: the current row, whatever rows are marked.
    QList<int> rowsToDelete() const override;
    // A copy whose chosen ID is taken asks for another one.
    QString copyKeyTaken() override {
        return QStringLiteral("Toto ID již existuje - zkuste jiné!");
    }
    void Barvy_radku(int row, MainWindowServices::CellColours& colours) override;
    // A copy keeps the item's data but none of its stock.
    void After_kopie_zmeny(const QString& newId) override;
    TZaznam_cenik& card() { return *record_; }
    // The bulk functions of the "Funkce" menu.
    PriceListFunctions& bulk() { return *bulk_; }

    // The ID change of one item, in its own unit of work.
    bool ZmenaID(const QString& oldId, const QString& newId, QString& message);

    void Aktualizaceskladuttopoloky1Click();         // F5
    void Pehledpohybttopolokycenku1Click();          // F9
    void VpisSN1Click();
    void VytvoenskupinzbodleprvnstiID1Click();
    void VytvoenskupindleprvnchXznakID1Click();
    void ZmnaIDcenkovpoloky1Click();
    void DoplnnchybjcchIDanzvzPOHYBnappohavriidatabze1Click();
    void OdstranitzevechIDmezeryvetnDBpohyby1Click();
    void PopisPoznamky1Click();
    void Odstrannposlednpomlkyzcenkuatakzpohybu1Click();

    // The questions the functions ask; the program's dialogs by default, answers in tests.
    std::function<std::optional<QString>()> askNewId;
    std::function<std::optional<QString>(const QString& caption, const QString& prompt)> askText;

    QString stred();
    QString sklad();

private:
    // What goes with the card's save, after its post under the same savepoint; throws.
    void afterCardSave(bool isNew, const QString& typeBefore);
    void logRepair(bool saved);
    // The "Funkce" menu in the price list's order, its helpers' submenu too.
    void orderFunctions();
    void rereadStandingOn(const QString& id);

    TZaznam_cenik* record_ = nullptr;
    PriceListFunctions* bulk_ = nullptr;
    QStringList repairLog_;  // the log of the item's line repair in the save under way
};

// Makes the opener show the price list, and "Pohyb" (TDP_pohyby2), in their own windows.
void RegisterPriceListWindow(ModuleOpener& opener);
