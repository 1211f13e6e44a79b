/*
 * Supplies the book menus' windows: a progress window made on first request and kept for this
 * object's lifetime, and the shared text preview.
 */
#include "books_single/ui/BookMenuWidgets.h"

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"

BookMenuWidgets::BookMenuWidgets(QWidget* parent) : parent_(parent) {}

BookMenuWidgets::~BookMenuWidgets() = default;

TwoBarProgress* BookMenuWidgets::progress() {
    if (!progress_) progress_ = std::make_unique<TTeplomer>();
    return progress_.get();
}

void BookMenuWidgets::showLines(const QStringList& lines) { TRTF_tisk::present(lines); }
