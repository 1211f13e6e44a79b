/*
 * Gives the vehicle menu its windows: a progress window made once on first request, a text
 * preview, and the bulk-trip and calendar dialogs, each run modally over the parent.
 */
#include "vehicle/ui/VehicleMenuWidgets.h"

#include "core/startup/MainWindowLink.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"
#include "platform/dialogs/DialogService.h"
#include "vehicle/ui/TFHromadne_pridani_jizd.h"
#include "vehicle/ui/TFKalendar.h"

VehicleMenuWidgets::VehicleMenuWidgets(QWidget* parent) : parent_(parent) {}

VehicleMenuWidgets::~VehicleMenuWidgets() = default;

TwoBarProgress* VehicleMenuWidgets::progress() {
    // The window is made on the first request and kept, so every later call returns the same one.
    if (!progress_) progress_ = std::make_unique<TTeplomer>();
    return progress_.get();
}

void VehicleMenuWidgets::showLines(const QStringList& lines) { TRTF_tisk::present(lines); }

void VehicleMenuWidgets::bulkTrips(db::Database& firm, int year) {
    TFHromadne_pridani_jizd dialog(firm, year, DialogService::instance(), parent_);
    dialog.exec();
}

void VehicleMenuWidgets::calendar(int year) {
    TFKalendar dialog(parent_);
    // The calendar covers the given year and marks Czech public holidays.
    dialog.calendar = YearCalendar(year);
    dialog.calendar.holidays = YearCalendar::czechHolidays();
    // The day the mouse rests on is shown in the main window's status line.
    QObject::connect(&dialog, &TFKalendar::hovered, &dialog,
                     [&dialog] { MainWindowLink::instance().showStatus(dialog.hoverResult); });
    dialog.exec();
}
