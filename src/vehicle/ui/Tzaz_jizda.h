#pragma once

#include <QDate>

#include <functional>

#include "shell/masterdata/ui/TZaznamPolozky.h"

class TripLog;

// The record window of one trip ("Záznam o 1 jízdě"). A route fills the trip, the date its
// weekday; a new trip's odometer start is proposed from the car's previous trip and the
// kilometres give the proposed end; OK saves the trip with the sums of its days as one unit
// of work (TripLog::saveTrip).
class Tzaz_jizda : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_jizda(QWidget* parent = nullptr);

    // The log of the list's database and transaction.
    std::function<TripLog()> log;
    // The date the edited trip had (invalid for a new trip).
    QDate oldDay;

    void fillFromRoute();
    void proposeEnd();
    // A new trip of a car and day: the start := the end of the car's previous trip, while
    // the start is empty or still the one proposed before (a typed start stays).
    void proposeStart();
    void bt_okClick() override;

protected:
    void FormShow() override;

private:
    bool filling_ = false;
    QString proposedStart_;
};
