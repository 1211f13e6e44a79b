#pragma once

#include <QDialog>

#include <cstddef>

#include "core/dialogs/FindOptions.h"

class DialogService;
class ListRows;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Hledání": finds a text in one column or all columns of a list, up or down.
class TDFind : public QDialog {
    Q_OBJECT
public:
    explicit TDFind(DialogService& dialogs, QWidget* parent = nullptr);

    void Nastav(ListRows& rows);
    // Forgets the rows once the search is over (the rows of a list live for one search).
    void Nastav(std::nullptr_t) { rows_ = nullptr; }
    // The search of "Hledej"; the row found, or -1.
    int findit();
    FindOptions options() const;

    QLineEdit* Edit_text = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QRadioButton* Nahoru = nullptr;
    QRadioButton* Dolu = nullptr;
    QCheckBox* start = nullptr;
    QCheckBox* case_sensitive = nullptr;
    QCheckBox* whole = nullptr;
    QCheckBox* whole_field = nullptr;
    QCheckBox* chb_nocz = nullptr;
    QPushButton* Butt_hledej = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateStartCaption();
    void search();

    DialogService& dialogs_;
    ListRows* rows_ = nullptr;
    const void* shownFor_ = nullptr;  // the source whose columns are offered
};
