#include "vehicle/ui/VehicleMenuWidgets.h"

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"

VehicleMenuWidgets::VehicleMenuWidgets(QWidget* parent) : parent_(parent) {}

VehicleMenuWidgets::~VehicleMenuWidgets() = default;

TwoBarProgress* VehicleMenuWidgets::progress() {
    if (!progress_) progress_ = std::make_unique<TTeplomer>();
    return progress_.get();
}

void VehicleMenuWidgets::showLines(const QStringList& lines) { TRTF_tisk::present(lines); }
