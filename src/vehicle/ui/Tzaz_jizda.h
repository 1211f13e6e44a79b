#pragma once

#include <QDate>

#include <functional>

#include "shell/masterdata/ui/TZaznamPolozky.h"

class TripLog;

// The record window of one trip ("Záznam o 1 jízdě"). A route fills the trip, the date its
// weekday, the kilometres the proposed end of the odometer; OK saves the trip with the sums
// of its days as one unit of work (TripLog::saveTrip).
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
    void bt_okClick() override;

private:
    bool filling_ = false;
};
