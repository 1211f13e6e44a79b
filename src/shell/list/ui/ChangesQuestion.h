#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class DialogService;
class QDialog;
class QWidget;

// The "changes?" question of a window that edits something. Esc reaching the window as a
// key, the window system's close ask and the window's close button (through closeAsked())
// close it without saving, but while it holds changes they first ask whether to drop them:
// an edit field inside `fields` that differs from what it showed when the window last counted
// as unchanged (remember()), or whatever else the window says it holds (lines in memory,
// writes held for its save). A close from the program (reject()) asks nothing.
class ChangesQuestion : public QObject {
    Q_OBJECT
public:
    ChangesQuestion(QDialog& window, const QWidget& fields, DialogService& dialogs);

    // What the window holds besides its fields: true while it holds something unsaved.
    void setHeld(std::function<bool()> held) { held_ = std::move(held); }
    // The fields as they show now count as unchanged (shown, or saved with the window open).
    void remember();
    bool hasChanges() const;
    // Closes the window without saving (reject), after the question when it holds changes;
    // false when the user keeps it open.
    bool closeAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayDrop() const;
    // Each field's shown value by field: a page brought up in a tab widget moves to the end
    // of its parent's children, so an order of the fields would change with no edit.
    using FieldState = QHash<const QWidget*, QString>;
    FieldState fieldState() const;

    QDialog& window_;
    const QWidget& fields_;
    DialogService& dialogs_;
    std::function<bool()> held_;
    FieldState remembered_;
};
