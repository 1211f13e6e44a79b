#pragma once

#include <QDialog>

#include <functional>

#include "shell/masterdata/AdresarChanges.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// "Hromadné změny v adresáři": chosen columns of the current, the marked or all partners.
class Thz_adresar : public QDialog {
    Q_OBJECT
public:
    explicit Thz_adresar(QWidget* parent = nullptr);

    AdresarChanges::Bulk change() const;
    AdresarChanges::Scope scope() const;
    // F2 in "Změna referent" (tests replace it).
    std::function<QString()> pickUser;

    QCheckBox* ZmenaHladiny = nullptr;
    QComboBox* Hladina = nullptr;
    QLineEdit* Koeficient = nullptr;
    QCheckBox* ZmenaSplatnosti = nullptr;
    QLineEdit* Splatnost = nullptr;
    QCheckBox* ZmenaZpravy = nullptr;
    QLineEdit* Zprava = nullptr;
    QCheckBox* ZmenaReferenta = nullptr;
    QLineEdit* Referent = nullptr;
    QRadioButton* Aktualni = nullptr;
    QRadioButton* Oznacene = nullptr;
    QRadioButton* Vsechny = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
