#pragma once

#include <functional>

#include "shell/masterdata/ui/TZaznamPolozky.h"

class InternalDocumentEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TFPolozka_interniho_dokladu;

// "Interní účetní doklad": the header of an internal document with its lines. The lines are
// edited in memory and written with the header by "Uložit (F10)" or "Zaúčtovat", each a unit
// of work, so closing the window without saving leaves the stored document as it was.
// "Zaúčtovat" saves and posts into the journal; a posted document is shown read-only.
class Tzaz_int_doklad : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_int_doklad(QWidget* parent = nullptr);

    // The edit the window shows; set before each showing.
    void setEdit(InternalDocumentEdit* edit) { edit_ = edit; }
    // The confirmation-code dialog of "&Init"; true when confirmed.
    std::function<bool(const QString& warning)> confirmCode;

    TFPolozka_interniho_dokladu* polozka() const { return polozka_; }
    QTableWidget* lines() const { return grid_; }
    QTabWidget* pages() const { return pages_; }
    QLabel *lab_md, *lab_dal;
    QPushButton *bt_oprava, *bt_dalsi, *bt_vlozit, *bt_smazat, *bt_init, *bt_zauctovat;

    void bt_okClick() override;
    void bt_opravaClick();
    void bt_dalsiClick();
    void bt_smazatClick();
    void bt_initClick();
    void bt_zauctovatClick();

public Q_SLOTS:
    void done(int result) override;

protected:
    void FormShow() override;
    // Lines added, changed or removed since the document was read or saved.
    bool holdsChanges() const override;

private:
    void fillLines();
    void showSums();
    void applyPosted();
    bool editLine(int index);
    QString accountName(const QString& account);

    InternalDocumentEdit* edit_ = nullptr;
    TFPolozka_interniho_dokladu* polozka_;
    QTableWidget* grid_;
    QTabWidget* pages_;
    QWidget* taxPage_;
    bool saved_ = false;  // header and lines were written while the window was open
};
