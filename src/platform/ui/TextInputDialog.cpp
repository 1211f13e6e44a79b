/*
 * Wraps Qt's input and file dialogs with the program's Czech captions. askText backs both the text
 * prompt and the password prompt, and fitFileDialog sizes both file dialogs before they run.
 * AskSaveFileName turns off Qt's overwrite question and loops instead, asking through
 * DialogService until the user picks a new name, agrees to replace a file, or cancels.
 * UseCzechButtonCaptions relabels whichever standard buttons a box actually has.
 */
#include "platform/ui/TextInputDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "platform/dialogs/DialogService.h"
#include "platform/ui/WindowFit.h"

namespace {

// A rejected dialog gives nullopt, so an accepted empty text stays distinct from cancelling.
std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& text, QLineEdit::EchoMode echo) {
    QInputDialog dialog(parent);
    dialog.setTextEchoMode(echo);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    dialog.setOkButtonText(DialogService::buttonCaption(DialogButton::Ok));
    dialog.setCancelButtonText(DialogService::buttonCaption(DialogButton::Cancel));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

// The toolkit's own file dialog made readable on a small screen too (1366 x 768): wide enough
// for the names of the backups and exports beside the size, type and date, each column as wide
// as its longest text. A native dialog of the desktop lays itself out.
void fitFileDialog(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    // When the dialog has no child tree view of that name, it is left unchanged.
    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (files == nullptr) return;
    const QRect available = WindowFit::availableFor(dialog);
    // The size is 980 x 560 at most, and never over nine tenths of the free area. With a free area
    // of 1366 x 728, the bound is 1229 x 655, so 980 x 560 is kept.
    dialog.resize(QSize(980, 560).boundedTo(available.size() * 9 / 10));
    QHeaderView* header = files->header();
    for (int column = 0; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // After the columns take their contents' width, the last one takes whatever width is left.
    header->setStretchLastSection(true);
}

}  // namespace

std::optional<QString> AskTextInput(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& text) {
    return askText(parent, caption, prompt, text, QLineEdit::Normal);
}

std::optional<QString> AskPasswordInput(QWidget* parent, const QString& caption, const QString& prompt) {
    return askText(parent, caption, prompt, {}, QLineEdit::Password);
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposal,
                        const QString& filter) {
    // The proposal is split into the folder the dialog opens in and the name preselected in it.
    const QFileInfo proposed(proposal);
    QFileDialog dialog(parent, caption, proposed.absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The replace question comes from the program, in Czech, below.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposed.fileName());
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Uložit do:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Název souboru:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Typ souborů:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Uložit"));
    dialog.setLabelText(QFileDialog::Reject, DialogService::buttonCaption(DialogButton::Cancel));
    fitFileDialog(dialog);
    // The dialog runs again after each refused replacement, and the loop ends only on cancel, a
    // name that does not exist, or an agreed replacement.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        const QString chosen = dialog.selectedFiles().constFirst();
        if (!QFileInfo::exists(chosen) ||
            DialogService::instance().ask(
                QStringLiteral("Soubor %1 již existuje. Přepsat?").arg(chosen), DialogButton::No))
            return chosen;
    }
}

void UseCzechButtonCaptions(QDialogButtonBox* buttons) {
    // Only these five standard buttons are relabelled; any other keeps Qt's caption.
    const std::pair<QDialogButtonBox::StandardButton, DialogButton> captions[] = {
        {QDialogButtonBox::Ok, DialogButton::Ok},
        {QDialogButtonBox::Cancel, DialogButton::Cancel},
        {QDialogButtonBox::Yes, DialogButton::Yes},
        {QDialogButtonBox::No, DialogButton::No},
        {QDialogButtonBox::Help, DialogButton::Help},
    };
    // button() gives null for a standard button the box does not have, and that button is skipped.
    for (const auto& [standard, button] : captions)
        if (QPushButton* b = buttons->button(standard))
            b->setText(DialogService::buttonCaption(button));
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    // Only one file that already exists can be accepted, and the first selected path is returned.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Hledat v:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Název souboru:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Typ souborů:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Otevřít"));
    dialog.setLabelText(QFileDialog::Reject, DialogService::buttonCaption(DialogButton::Cancel));
    fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}
