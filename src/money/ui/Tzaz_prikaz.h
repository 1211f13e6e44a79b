#pragma once

#include <functional>
#include <utility>

#include "money/PaymentOrderItems.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"

class QPushButton;
class QTableWidget;
class TZamek;
class DialogService;
namespace db {
class Database;
class Dataset;
}  // namespace db

// "Příkaz k úhradě": the header of a payment order with its items below. The items are
// changed in the window ("&Další (F4)", "&Oprava", "&Kopie", "&Smazat", "&Init") and written
// with the header by "Uložit (F10)" in one unit of work, numbered 1, 2, 3 …, by what changed;
// a new order takes the next free number of its cost centre then (the one shown is proposed);
// closing the window otherwise leaves the order as it was. Buttons "1" to "6" take the firm's
// own account. A stored order is changed under its edit lock; one another user has open is
// only shown.
class Tzaz_prikaz : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_prikaz(QWidget* parent = nullptr);

    // The system database and the firm whose own accounts the buttons "1" to "6" take.
    void setFirm(db::Database* system, const QString& firmId) {
        system_ = system;
        firmId_ = firmId;
    }

    // Before a stored order is shown: takes its edit lock, renewed while the window is open.
    // False, with the refusal naming the holder, when another user has it open: the window
    // then shows the order read-only.
    bool lockForChange(TZamek* locks, const QString& userId, const QString& stred, int cislo,
                       QString& refusal);
    // After the window closed: the lock goes and the next order (a new one) may be changed.
    void endChange();
    bool readOnly() const { return readOnly_; }

    QTableWidget* itemGrid() const { return grid_; }
    const PaymentOrderItems& items() const { return items_; }
    int currentItem() const;
    void setCurrentItem(int index);

    void bt_dalsiClick();
    void bt_opravaClick();
    void bt_kopieClick();
    void bt_smazatClick();
    void bt_initClick();
    // Button "n" (1 to 6): the firm's own account n.
    void UcetClick(int n);
    void bt_okClick() override;

    // The item dialog over an item; true when confirmed. Tests answer it.
    std::function<bool(PaymentOrderItems::Item&)> editItem;
    // What to tell of the last new order's number once it is committed ("" when it kept the
    // number shown); taking it clears it.
    QString takeNumberNote() { return std::exchange(numberNote_, QString()); }

protected:
    void FormShow() override;
    // Items added, corrected or removed since the order was read.
    bool holdsChanges() const override { return items_.changed(); }

private:
    void showItems(int current);
    void applyReadOnly();
    void recompute();
    // A new order written under the next free number with its items; a failure keeps the
    // window open with the reason.
    void saveNew(db::Dataset& row, DialogService& dialogs);
    QString stred() const;
    int cislo() const;

    db::Database* system_ = nullptr;
    QString firmId_;
    PaymentOrderItems items_;
    QTableWidget* grid_ = nullptr;
    QList<QPushButton*> changeButtons_;  // the buttons that change the order
    bool readOnly_ = false;
    QString numberNote_;
};
