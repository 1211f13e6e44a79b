#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

// The button row of the books' option dialogs: "Vybrat... " (the default button, named
// "bt_vybrat") and the cancel button, which rejects the dialog.
struct OptionDialogButtons {
    QPushButton* choose = nullptr;
    QPushButton* cancel = nullptr;

    static OptionDialogButtons add(QDialog* dialog, QBoxLayout* into, const QString& cancelCaption,
                                   const QString& cancelName);
};
