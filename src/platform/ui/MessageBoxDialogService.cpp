/*
 * Shows a DialogType message as a modal QMessageBox over the active window. shownAndDetails splits
 * the text into what is shown and what goes behind the details button. Buttons are added in a
 * fixed order, whatever order the flags come in, and each is given a Qt role. After exec the
 * clicked button is mapped back to its DialogButton.
 */
#include "platform/ui/MessageBoxDialogService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

QMessageBox::Icon iconFor(DialogType type) {
    switch (type) {
        case DialogType::Warning: return QMessageBox::Warning;
        case DialogType::Error: return QMessageBox::Critical;
        case DialogType::Information: return QMessageBox::Information;
        case DialogType::Confirmation: return QMessageBox::Question;
        case DialogType::Custom: return QMessageBox::NoIcon;
    }
    // Reached only for a value outside the enumerators handled above.
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleFor(DialogButton b) {
    switch (b) {
        case DialogButton::Yes:
        case DialogButton::YesToAll:
        case DialogButton::All: return QMessageBox::YesRole;
        case DialogButton::No:
        case DialogButton::NoToAll: return QMessageBox::NoRole;
        case DialogButton::Ok: return QMessageBox::AcceptRole;
        case DialogButton::Cancel:
        case DialogButton::Abort: return QMessageBox::RejectRole;
        case DialogButton::Help: return QMessageBox::HelpRole;
        // Retry, Ignore and any other button take ActionRole.
        default: return QMessageBox::ActionRole;
    }
}

}  // namespace

DialogButton MessageBoxDialogService::message(DialogType type, const QString& text,
                                              DialogButtons buttons, DialogButton defaultButton) {
    // A short message: the cause, with a statement or an overlong text behind "Podrobnosti",
    // so every box fits the screen with its buttons.
    const auto [shown, details] = shownAndDetails(text);
    QMessageBox box(iconFor(type), caption(type), shown, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Plain text, so markup characters in a message show as written.
    box.setTextFormat(Qt::PlainText);
    const DialogButton order[] = {DialogButton::Yes,    DialogButton::No,      DialogButton::Ok,
                                  DialogButton::Cancel, DialogButton::Abort,   DialogButton::Retry,
                                  DialogButton::Ignore, DialogButton::All,     DialogButton::NoToAll,
                                  DialogButton::YesToAll, DialogButton::Help};
    // The answer when none of the added buttons was clicked, whether or not Cancel was offered.
    DialogButton escape = DialogButton::Cancel;
    QList<QPair<QAbstractButton*, DialogButton>> made;
    for (DialogButton b : order) {
        if (!buttons.testFlag(b)) continue;
        QPushButton* pb = box.addButton(buttonCaption(b), roleFor(b));
        made.append({pb, b});
        if (b == defaultButton) box.setDefaultButton(pb);
        // When both are offered, Cancel comes later in the order and becomes the Esc button.
        if (b == DialogButton::Cancel || b == DialogButton::No) box.setEscapeButton(pb);
    }
    // With no requested button, a lone Ok is added so the box can still be closed.
    if (made.isEmpty()) made.append({box.addButton(buttonCaption(DialogButton::Ok),
                                                   QMessageBox::AcceptRole),
                                     DialogButton::Ok});
    if (!details.isEmpty()) {
        box.setDetailedText(details);
        // A button not in made belongs to the toolkit; with detailed text set, that is its
        // show/hide-details button.
        for (QAbstractButton* b : box.buttons()) {
            if (std::any_of(made.cbegin(), made.cend(), [b](const auto& m) { return m.first == b; }))
                continue;
            // The toolkit's details button, in Czech; it keeps the caption when it toggles.
            b->setObjectName(QStringLiteral("Podrobnosti"));
            b->setText(QStringLiteral("Podrobnosti"));
            QObject::connect(b, &QAbstractButton::clicked, b,
                             [b] { b->setText(QStringLiteral("Podrobnosti")); });
        }
    }
    // Runs the box's own modal loop until it closes.
    box.exec();
    for (const auto& [pb, b] : made)
        if (box.clickedButton() == pb) return b;
    return escape;
}
