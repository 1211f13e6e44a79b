#pragma once

#include "shell/list/ui/TDataPohled0.h"

class TZaznam_sestavy;

// "&Sestavy a tisky" of the system menu: the report and print-form definitions. Only the
// supervisor changes them; a shipped (author) definition keeps all but its order and its
// AKTIVNI flag, and a copy of it becomes the user's own. The functions delete the user's
// template of a definition (the shipped one returns at the next print) and import the
// shipped definitions from "Importy dat/sest.csv".
class TDP_sestavy2 : public TDataPohled0 {
    Q_OBJECT
public:
    TDP_sestavy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void BT_kopieClick() override;
    void bt_zrusitClick() override;
    QString Zvolit_ID_pro_kopii_automat() override;
    bool Kopie_zaznamu() override;
    void After_kopie_zmeny(const QString& newId) override;
    TZaznam_sestavy* record() const { return record_; }

    void Smazatuivatelskoutiskovousestavu1Click();
    void Importnovchautorskchdefinicimportydatsestcsv1Click();
    // The author's functions: number every definition as the author's, and write the author
    // definitions to "Importy dat/sest.csv". Only in the author's installation.
    void VytvoitAUTORID1Click();
    void N3Click();

private:
    // True when the record window saved the row.
    bool editRow(const QString& key, const QStringList& writable);
    TZaznam_sestavy* record_ = nullptr;
};
