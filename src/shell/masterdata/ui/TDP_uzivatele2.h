#pragma once

#include <functional>
#include <optional>

#include "shell/masterdata/UserAdmin.h"
#include "shell/masterdata/ui/TDataPohledSeznam.h"

class Tobj_user;
class Tzaznam_uzivatel;

// "Uživatelé": the users of the system database. Only a supervisor creates, copies, edits,
// deletes and bulk-changes users; anyone else may open his own record to change his
// password.
class TDP_uzivatele2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    TDP_uzivatele2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    // The logged-in user (the program's by default).
    void setUser(Tobj_user* user) { user_ = user; }
    Tzaznam_uzivatel* record() const { return record_; }

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void BT_kopieClick() override;
    void bt_zrusitClick() override;
    void Barvy_radku(int row, MainWindowServices::CellColours& colours) override;
    void Hromadnzmnyvdatabzi1Click();
    // The bulk-change dialog's answer (tests replace it); nothing when cancelled.
    std::function<std::optional<UserAdmin::BulkChange>()> askBulkChange;

private:
    std::optional<UserAdmin> admin();

    Tzaznam_uzivatel* record_;
    Tobj_user* user_ = nullptr;
};
