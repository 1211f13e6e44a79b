#pragma once

#include <QDialog>

#include "books_single/JournalFunctions.h"

class QCheckBox;
class QLineEdit;

// "Hromadné změny v JDENIK": which columns the bulk change sets, and to what.
class THZ_jdenik : public QDialog {
    Q_OBJECT
public:
    explicit THZ_jdenik(QWidget* parent = nullptr);

    // The ticked changes.
    JournalFunctions::BulkChange change() const;

    QCheckBox* ZmenaPohybu = nullptr;
    QLineEdit* Pohyb = nullptr;
    QCheckBox* ZmenaKonta = nullptr;
    QLineEdit* Konto = nullptr;
    QCheckBox* ZmenaPopisu = nullptr;
    QLineEdit* Popis = nullptr;
    QCheckBox* ZmenaCisla = nullptr;
    QLineEdit* CisloDokladu = nullptr;
    QCheckBox* ZmenaDD = nullptr;
    QCheckBox* DD = nullptr;
};
