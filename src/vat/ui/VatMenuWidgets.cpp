#include "vat/ui/VatMenuWidgets.h"

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"

VatMenuWidgets::VatMenuWidgets(QWidget* parent) : parent_(parent) {}

VatMenuWidgets::~VatMenuWidgets() = default;

TwoBarProgress* VatMenuWidgets::progress() {
    if (!progress_) progress_ = std::make_unique<TTeplomer>();
    return progress_.get();
}

void VatMenuWidgets::showLines(const QStringList& lines) { TRTF_tisk::present(lines); }
