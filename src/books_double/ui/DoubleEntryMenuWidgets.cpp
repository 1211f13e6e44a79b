#include "books_double/ui/DoubleEntryMenuWidgets.h"

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"

DoubleEntryMenuWidgets::DoubleEntryMenuWidgets(QWidget* parent) : parent_(parent) {}

DoubleEntryMenuWidgets::~DoubleEntryMenuWidgets() = default;

TwoBarProgress* DoubleEntryMenuWidgets::progress() {
    if (!progress_) progress_ = std::make_unique<TTeplomer>();
    return progress_.get();
}

void DoubleEntryMenuWidgets::showLines(const QStringList& lines) { TRTF_tisk::present(lines); }
