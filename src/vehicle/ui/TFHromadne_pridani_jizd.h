#pragma once

#include <QDialog>
#include <QList>
#include <QDate>

#include <functional>
#include <memory>

#include "vehicle/BulkTrips.h"
#include "vehicle/TripLog.h"

class DialogService;
class QLineEdit;
class QPushButton;
class TFKalendar;
class TFPrehledJIzd;
namespace db {
class Database;
}

// "Hromadné přidání jízd do KNIHY JÍZD": the parameters of a regular trip, the days picked in
// the year calendar (GENEROVAT) while the overview shows the car's trips around the day under
// the mouse, and one trip written per picked day (ZAPSAT JÍZDY) in one unit of work.
class TFHromadne_pridani_jizd : public QDialog {
    Q_OBJECT
public:
    TFHromadne_pridani_jizd(db::Database& firm, int year, DialogService& dialogs,
                            QWidget* parent = nullptr);
    ~TFHromadne_pridani_jizd() override;

    // The field of SPZ, ID TRASY, Účel, Popis, km od, km do, soukromé od, soukromé do,
    // čas (min), ID ZÁKAZNÍK.
    QLineEdit* field(const QString& name) const;
    BulkTripParams params() const;

    // Pre-marks the car's days on the route and shows the calendar with the overview.
    void GenerovatClick();
    // Writes the picked days; the number of trips written (0 when nothing was generated).
    int ZapsatClick();
    // Leaving "ID TRASY": the route's values fill the fields.
    void RouteExit();

    TFKalendar* calendar() const { return calendar_.get(); }
    TFPrehledJIzd* overview() const { return overview_.get(); }
    // The draw of the written kilometres and times (the clock's by default).
    TripLog::Draw draw = TripLog::clockDraw();

private:
    QLineEdit* addField(class QFormLayout* form, const QString& label, const QString& name,
                        bool idField, std::function<QString()> pick = {});

    db::Database& firm_;
    int year_;
    DialogService& dialogs_;
    QList<QLineEdit*> fields_;
    QList<QDate> routeDays_;
    QString generatedCar_, generatedRoute_;  // what the days were generated for
    std::unique_ptr<TFKalendar> calendar_;
    std::unique_ptr<TFPrehledJIzd> overview_;
};
