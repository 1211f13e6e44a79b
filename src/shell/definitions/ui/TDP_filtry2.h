#pragma once

#include "shell/list/ui/TDataPohled0.h"

class TZaznam_filtry;

// "Filt&ry" of the system menu: the saved filters of every list. Only the supervisor adds,
// edits, copies and deletes them, since a filter's SQL runs for everyone.
class TDP_filtry2 : public TDataPohled0 {
    Q_OBJECT
public:
    TDP_filtry2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void BT_kopieClick() override;
    void bt_zrusitClick() override;
    TZaznam_filtry* record() const { return record_; }

private:
    void editRow(const QString& key);
    TZaznam_filtry* record_ = nullptr;
};
