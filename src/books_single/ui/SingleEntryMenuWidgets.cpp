/*
 * Supplies the SingleEntryMenu windows: a progress window made on first request and kept for this
 * object's lifetime, and the shared text preview.
 */
#include "books_single/ui/SingleEntryMenuWidgets.h"

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"

SingleEntryMenuWidgets::SingleEntryMenuWidgets(QWidget* parent) : parent_(parent) {}

SingleEntryMenuWidgets::~SingleEntryMenuWidgets() = default;

TwoBarProgress* SingleEntryMenuWidgets::progress() {
    if (!progress_) progress_ = std::make_unique<TTeplomer>();
    return progress_.get();
}

void SingleEntryMenuWidgets::showLines(const QStringList& lines) { TRTF_tisk::present(lines); }
