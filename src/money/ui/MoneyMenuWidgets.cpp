/*
 * Gives the MoneyMenu its progress window, created on first request and then reused, and sends
 * text previews to TRTF_tisk::present.
 */
#include "money/ui/MoneyMenuWidgets.h"

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"

MoneyMenuWidgets::MoneyMenuWidgets(QWidget* parent) : parent_(parent) {}

MoneyMenuWidgets::~MoneyMenuWidgets() = default;

TwoBarProgress* MoneyMenuWidgets::progress() {
    if (!progress_) progress_ = std::make_unique<TTeplomer>();
    return progress_.get();
}

void MoneyMenuWidgets::showLines(const QStringList& lines) { TRTF_tisk::present(lines); }
