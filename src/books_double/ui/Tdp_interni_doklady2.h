#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class TZamek;
class Tzaz_int_doklad;

// "Interní doklady" (view INT; IND, the internal tax documents, the same way): new and edit
// in the record window Tzaz_int_doklad, copies under the next number with their lines, and a
// posted document neither edited nor deleted. A stored document is edited under its edit lock
// (another user's open document is refused with the holder named). Documents whose sums
// differ are drawn red.
class Tdp_interni_doklady2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_interni_doklady2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_int_doklad* record() const { return record_; }
    // The document kind of the view ("INT" or "IND").
    QString kind() const;
    int year = 0;
    // The edit locks (the main window's unless set).
    TZamek* locks = nullptr;

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    QString Zvolit_ID_pro_kopii_automat() override;
    void Kopie_detailu(const QString& oldId, const QString& newId) override;
    QString deleteRefusal(int row) override;
    void On_FormCreate() override;
    void Barvy_radku(int row, MainWindowServices::CellColours& colours) override;

private:
    TZamek* editLocks() const;

    Tzaz_int_doklad* record_;
};
