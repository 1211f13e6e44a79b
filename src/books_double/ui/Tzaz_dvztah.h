#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

class PostingTemplateEdit;
class QPushButton;
class QTableWidget;
class TPolozkaSouvztaznosti;

// "Definice souvztažnosti": a posting template's header with its series flags and its rows.
// The rows are changed in memory and written with the header by "Uložit (F10)" as one unit
// of work (numbered 1, 2, ... in their order); closing the window otherwise changes nothing.
class Tzaz_dvztah : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_dvztah(QWidget* parent = nullptr);

    void setEdit(PostingTemplateEdit* edit) { edit_ = edit; }
    TPolozkaSouvztaznosti* polozka() const { return polozka_; }
    QTableWidget* rows() const { return grid_; }
    QPushButton *bt_oprava, *bt_dalsi, *bt_smazat, *bt_init;

    void bt_okClick() override;
    void bt_opravaClick();
    void bt_dalsiClick();
    void bt_smazatClick();
    void bt_initClick();

protected:
    void FormShow() override;
    // Rows added, changed or removed since the template was read.
    bool holdsChanges() const override;

private:
    void fillRows();
    void editRow(int index);

    PostingTemplateEdit* edit_ = nullptr;
    TPolozkaSouvztaznosti* polozka_;
    QTableWidget* grid_;
};
