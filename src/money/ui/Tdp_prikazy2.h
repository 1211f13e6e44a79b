#pragma once

#include <functional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class TZamek;
class Tzaz_prikaz;

// "Příkazy k úhradě": the payment orders of the current cost centre with their record window
// Tzaz_prikaz. A new order is proposed the next number of the cost centre, today's due date,
// KS "0558" and the firm's first account, and takes its number at the save; a copy takes the
// next free number of all cost centres when it is written, with the items and their total; a
// deleted order takes its items with it. The print form gets the total in words.
// Its function "Export příkazu do banky" writes the current order's two files for the bank
// into "internetbanking/podklady" in the program folder and then runs the configured exporter.
// A stored order is edited under its edit lock; one another user has open is only shown, the
// holder named, and is not deleted.
class Tdp_prikazy2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_prikazy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_prikaz* record() const { return record_; }
    // The edit locks (the main window's unless set).
    TZamek* locks = nullptr;

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void Tisk_formulare(bool direct) override;
    QString Zvolit_ID_pro_kopii_automat() override;
    // A copy takes its number when it is written: a number another workstation holds is
    // passed over for the next one.
    QString insertCopy(const QString& id, const std::function<void(const QString& id)>& insert) override;
    void Kopie_detailu(const QString& oldId, const QString& newId) override;
    // An order another user has open (its edit lock held) is not deleted: the holder is named.
    QString deleteRefusal(int row) override;

    void Exportpkazudobanky1Click();
    // The folder of the bank files; tests point it elsewhere.
    static QString slozkaExportu();
    // The exporter program (PaymentOrders::exporterProgram); tests set their own.
    std::function<QString()> exporter;

    // Whether the last export wrote its files.
    bool lastExportOk() const { return lastExportOk_; }

    // The print's report variables of the current order (run before every print).
    void setPrintVariables();

private:
    TZamek* editLocks() const;

    Tzaz_prikaz* record_;
    bool lastExportOk_ = false;
};
