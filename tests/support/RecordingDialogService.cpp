/*
 * Takes the place of the dialog service while it lives, and answers each message from its per-text
 * answers, its queue or the default buttons while recording it.
 */
#include "support/RecordingDialogService.h"

RecordingDialogService::RecordingDialogService() {
    previous_ = &DialogService::instance();
    DialogService::setInstance(this);
}

RecordingDialogService::~RecordingDialogService() { DialogService::setInstance(nullptr); }

// The order of steps is: record the message, run any action for its text, then answer by text,
// then from the queue, then with the default button, then Ok, Yes, and finally Cancel.
DialogButton RecordingDialogService::message(DialogType type, const QString& text,
                                             DialogButtons buttons, DialogButton defaultButton) {
    shown_.append({type, text, buttons});
    if (const auto action = actions_.constFind(text); action != actions_.constEnd()) (*action)();
    if (const auto to = answersTo_.constFind(text); to != answersTo_.constEnd()) return *to;
    if (!answers_.empty()) {
        DialogButton b = answers_.front();
        answers_.pop_front();
        return b;
    }
    if (defaultButton != DialogButton::None) return defaultButton;
    if (buttons.testFlag(DialogButton::Ok)) return DialogButton::Ok;
    if (buttons.testFlag(DialogButton::Yes)) return DialogButton::Yes;
    return DialogButton::Cancel;
}

QStringList RecordingDialogService::texts() const {
    QStringList out;
    for (const auto& s : shown_) out << s.text;
    return out;
}
