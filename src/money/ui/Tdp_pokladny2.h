#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class Tzaz_pokladny;

// "Pokladny": the cash desks of the cost centre, edited in Tzaz_pokladny (the code only when
// new). "Změnit ID této položky" renames a desk with its documents (CashBook::changeDeskCode).
class Tdp_pokladny2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_pokladny2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_pokladny* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void ZmenitID1Click();

    // The new code ("Nové ID", 8 characters); nothing for cancel. Tests answer it.
    std::function<std::optional<QString>()> askNewId;

private:
    Tzaz_pokladny* record_;
};
