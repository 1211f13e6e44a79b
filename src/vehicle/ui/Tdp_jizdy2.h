#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"
#include "vehicle/TripLog.h"

#include <functional>
#include <optional>

class Tzaz_jizda;

// The trips list ("Jízdy") with one sum row per day: new, edit and delete rebuild the sums of
// the days they touch, trips move to the previous or next day, the sums of the whole year are
// written again, and the monthly tables of the current car are saved and shown.
class Tdp_jizdy2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_jizdy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_jizda* record() const { return record_; }
    // The accounting year (the program's, unless set).
    int year;
    // The folder of the monthly tables (the program's DUMP folder, unless set).
    QString dumpDir;

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void bt_zrusitClick() override;
    void Presun(int days);
    void VygenerovatSoucty();
    // "Hromadné změny v databázi" over the marked trips (or the current one).
    void HromadneZmeny();
    // The dialog's answer; a test sets it.
    std::function<std::optional<TripLog::BulkChange>()> askBulkChange;
    // The path of the written file (empty when nothing was written).
    QString SouctoveTabulky();

protected:
    void Barvy_radku(int row, MainWindowServices::CellColours& colours) override;

private:
    TripLog log();
    QList<int> markedAics(bool tripsOnly);
    // Runs one change of the log (its own unit of work) and commits it; a failure is shown.
    bool commitChange(const std::function<void()>& change);
    void standOn(int aic);
    Tzaz_jizda* record_;
};
