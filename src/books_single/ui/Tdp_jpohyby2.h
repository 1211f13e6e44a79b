#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class TZaznamPolozky;

// The movement types ("JPOHYBY") with their record window and the change of an ID everywhere
// it is used; the entry types (Tdp_jkonto2) are the same list over JKONTO.
class Tdp_jpohyby2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_jpohyby2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    TZaznamPolozky* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    // "Změnit ID této položky" / "Změna ID této položky".
    void ZmenitID1Click();
    // The new ID (at most 8 characters); tests answer it.
    std::function<std::optional<QString>(const QString& old)> askNewId;

protected:
    Tdp_jpohyby2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent, bool entryTypes);

private:
    bool entryTypes_;
    TZaznamPolozky* record_;
};
