#pragma once

#include <QDialog>

#include "money/cash/CashBook.h"

class QCheckBox;
class QLineEdit;

// "Hromadné změny pokladna": the series and the posting template of the marked documents.
class THZ_pokladna : public QDialog {
    Q_OBJECT
public:
    explicit THZ_pokladna(QWidget* parent = nullptr);

    CashBook::BulkChange change() const;

    QCheckBox* ZmenaRady = nullptr;
    QLineEdit* Rada = nullptr;
    QCheckBox* ZmenaPredkontace = nullptr;
    QLineEdit* Predkontace = nullptr;
};
