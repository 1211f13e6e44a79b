#pragma once

#include <optional>

#include "shell/masterdata/ui/TZaznamPolozky.h"

namespace db {
class Database;
}

// The record window of a work report: the job gives the client (a closed job is warned
// about), the rate gives its text and value, and each duration pair ("h:mm" and minutes)
// keeps its two fields together and prices the work at the rate.
class Tzaz_vykaz_prace : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_vykaz_prace(QWidget* parent = nullptr);

    QString centre;
    db::Database* system = nullptr;

    // What leaving each field does.
    void jobLeft();
    void rateLeft();
    void durationTextLeft(bool adjusted);
    void durationMinutesLeft(bool adjusted);

private:
    // The price of the reported or adjusted pair: its minutes at the rate (a hand-typed price
    // of the other pair stays).
    void reprice(bool adjusted);
};
