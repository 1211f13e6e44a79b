#pragma once

#include <functional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class THZ_doklady;

// "Doklady k zaúčtování": the current user's list of documents waiting for posting. A row
// without a posting template is drawn red; "Hromadné změny v databázi" sets the template of
// the chosen documents (in DOKLADY and in the list) in one unit of work. The posting window
// shows it in pick mode ("&Vybrat").
class TDP_doklady_k_uctovani2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    TDP_doklady_k_uctovani2(ListWindowEnv env, const Tdatapohled& view,
                            QWidget* parent = nullptr);

    void Barvy_radku(int row, MainWindowServices::CellColours& colours) override;
    void Hromadnzmnyvdatabzi1Click();

    // Shows the bulk-change dialog; true for OK (tests answer it).
    static std::function<bool(THZ_doklady&)>& showBulkDialog();

protected:
    void On_FormCreate() override;
};
