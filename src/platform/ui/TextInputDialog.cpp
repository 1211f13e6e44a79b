#include "platform/ui/TextInputDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>

#include "platform/dialogs/DialogService.h"

std::optional<QString> AskTextInput(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& text) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    dialog.setOkButtonText(DialogService::buttonCaption(DialogButton::Ok));
    dialog.setCancelButtonText(DialogService::buttonCaption(DialogButton::Cancel));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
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
