#pragma once

#include <QDialog>

#include "shell/masterdata/FirmRules.h"

class QCheckBox;
class QLineEdit;

// "HZ_firmy": the kind of books and the last year of several firms.
class THZ_firmy : public QDialog {
    Q_OBJECT
public:
    explicit THZ_firmy(QWidget* parent = nullptr);

    // Nothing set when neither option is on.
    FirmRules::Bulk change() const;

    QCheckBox* ZmenaJucto = nullptr;
    QCheckBox* Jucto = nullptr;
    QCheckBox* ZmenaMax = nullptr;
    QLineEdit* MaxObdobi = nullptr;
};
