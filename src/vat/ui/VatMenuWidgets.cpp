/*
 * Serves VatMenu's UI interface with Qt windows: a progress window made on demand, the text
 * preview, a period chooser and a text prompt, all parented to the widget given here.
 */
#include "vat/ui/VatMenuWidgets.h"

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"
#include "vat/ui/TVyb_dph.h"

#include <QInputDialog>

VatMenuWidgets::VatMenuWidgets(QWidget* parent) : parent_(parent) {}

VatMenuWidgets::~VatMenuWidgets() = default;

TwoBarProgress* VatMenuWidgets::progress() {
    // Created on the first call and kept until this object dies, so every later call returns the
    // same window.
    if (!progress_) progress_ = std::make_unique<TTeplomer>();
    return progress_.get();
}

void VatMenuWidgets::showLines(const QStringList& lines) { TRTF_tisk::present(lines); }

QString VatMenuWidgets::choosePeriod(const QStringList& items) {
    // A dialog of its own for each run.
    TVyb_dph dialog(parent_);
    dialog.setItems(items);
    // An empty text stands for a cancelled dialog, or an accepted one with no items.
    return dialog.exec() == QDialog::Accepted ? dialog.picked() : QString();
}

QString VatMenuWidgets::inputText(const QString& caption, const QString& prompt,
                                  const QString& defaultText) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent_, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancelling returns the default text, which the caller cannot tell apart from accepting it
    // unchanged.
    return ok ? text : defaultText;
}
