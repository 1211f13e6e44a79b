#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <functional>

#include "platform/dialogs/DialogService.h"

// Answers message boxes in tests without showing them and records what was asked.
// Queued answers are used in order; without one the default button (or OK/Yes) is taken.
class RecordingDialogService : public DialogService {
public:
    struct Shown {
        DialogType type;
        QString text;
        DialogButtons buttons;
    };

    RecordingDialogService();  // installs itself as the program's service
    ~RecordingDialogService() override;

    DialogButton message(DialogType type, const QString& text, DialogButtons buttons,
                         DialogButton defaultButton = DialogButton::None) override;

    void answer(DialogButton button) { answers_.push_back(button); }
    // The answer to the message of exactly this text, whenever it is shown (before any queued).
    void answerTo(const QString& text, DialogButton button) { answersTo_.insert(text, button); }
    // Runs `action` (another workstation's work while the box is open) each time the message
    // of exactly this text is shown, before it is answered.
    void whenShown(const QString& text, std::function<void()> action) {
        actions_.insert(text, std::move(action));
    }
    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    void clear() { shown_.clear(); }

private:
    QList<Shown> shown_;
    std::deque<DialogButton> answers_;
    QHash<QString, DialogButton> answersTo_;
    QHash<QString, std::function<void()>> actions_;
    DialogService* previous_ = nullptr;
};
