#pragma once

#include "platform/dialogs/DialogService.h"

// The program's message boxes: QMessageBox with the Czech captions and buttons.
class MessageBoxDialogService : public DialogService {
public:
    DialogButton message(DialogType type, const QString& text, DialogButtons buttons,
                         DialogButton defaultButton = DialogButton::None) override;
};
