#pragma once

#include <QDialog>

#include <functional>

#include "vehicle/TripLog.h"

class QCheckBox;
class QLineEdit;

// "Hromadné změny v databázi JÍZDY": which columns of the marked trips change, and to what.
class THZ_jizdy : public QDialog {
    Q_OBJECT
public:
    explicit THZ_jizdy(QWidget* parent = nullptr);

    // The ticked changes.
    TripLog::BulkChange change() const;

    // F2 picks: a car, a partner, a text of the code list DOPRAVA (empty when cancelled).
    std::function<QString()> pickCar, pickPartner, pickTransportText;

    QCheckBox* ZmenaSPZ = nullptr;
    QLineEdit* SPZ = nullptr;
    QCheckBox* ZmenaZakaznika = nullptr;
    QLineEdit* Zakaznik = nullptr;
    QCheckBox* ZmenaUcelu = nullptr;
    QLineEdit* Ucel = nullptr;
    QCheckBox* ZmenaPopisu = nullptr;
    QLineEdit* Popis = nullptr;
};
