#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class Tzaz_archiv_uhrad;

// "Archív úhrad z předchozích let": the payments of earlier years (ARCHIV_UHRAD) of every
// cost centre; a new row takes the highest AIC + 1.
class Tdp_archiv_uhrad2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_archiv_uhrad2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_archiv_uhrad* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    // Deletes the marked rows (or the current one); the documents they paid follow.
    void bt_zrusitClick() override;
    // The documents the rows loaded from a file (and those gone with the rows before) pay.
    void afterRowsImported() override;

private:
    Tzaz_archiv_uhrad* record_;
};
