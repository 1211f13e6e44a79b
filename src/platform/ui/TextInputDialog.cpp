#include "platform/ui/TextInputDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dialogs/DialogService.h"

namespace {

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
    const std::pair<QDialogButtonBox::StandardButton, DialogButton> captions[] = {
        {QDialogButtonBox::Ok, DialogButton::Ok},
        {QDialogButtonBox::Cancel, DialogButton::Cancel},
        {QDialogButtonBox::Yes, DialogButton::Yes},
        {QDialogButtonBox::No, DialogButton::No},
        {QDialogButtonBox::Help, DialogButton::Help},
    };
    for (const auto& [standard, button] : captions)
        if (QPushButton* b = buttons->button(standard))
            b->setText(DialogService::buttonCaption(button));
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Hledat v:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Název souboru:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Typ souborů:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Otevřít"));
    dialog.setLabelText(QFileDialog::Reject, DialogService::buttonCaption(DialogButton::Cancel));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}
