#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/catalogue/Tdatapohled.h"

class ChangesQuestion;
class DialogService;
class IniFile;
class PopupEscapeGuard;
class QAction;
class QPushButton;
class QTimer;
class QWidget;
class TZamek;

namespace db {
class Dataset;
class Error;
}

// The base of every record window: edits one row that its list window has put into insert
// or edit state. F10 saves (a database error is explained and the window stays open with
// the user's input), Esc and the "Zavřít (Esc)" button close without saving (after a
// question while the window holds changes: changed fields, or what holdsChanges() reports;
// an Esc that closes an open drop-down list closes only the list), the edit lock of Klic_zamku is renewed while
// the window is shown, and the firm profile may rename or hide its labels (a label captioning
// a field is named "lab_" + the field's column; the profile's section is the window's name,
// the class name without its leading "T"). Descendants put
// their controls into body() and call the base show first.
class TZaznam0 : public QDialog {
    Q_OBJECT
public:
    explicit TZaznam0(QWidget* parent = nullptr);
    ~TZaznam0() override;

    // The row being edited (DataSource1's dataset).
    void setDataset(db::Dataset* dataset) { dataset_ = dataset; }
    db::Dataset* dataset() const { return dataset_; }
    void SetDatapohled(const Tdatapohled& view) { Datapohled = view; }
    // The lock object that renews Klic_zamku; the lock itself is the opener's.
    void setLocks(TZamek* locks) { locks_ = locks; }
    // The firm profile with the label overrides (the logged-in firm's when not set).
    void setFirmProfile(const IniFile* profile) { firmProfile_ = profile; }
    // The login name whose record file Ctrl+Shift+F4 reads.
    void setUserName(const QString& name) { userName_ = name; }

    // Shows the window modally over the row: the row is saved once by F10, or cancelled
    // when the window is closed otherwise; the window holds the row no longer afterwards.
    // True when saved.
    bool editRow(db::Dataset& dataset);

    QWidget* body() const { return body_; }
    QPushButton* okButton() const { return bt_ok; }
    QPushButton* closeButton() const { return bt_zrusit; }
    QTimer* lockTimer() const { return Timer1; }

    Tdatapohled Datapohled;
    QString Klic_zamku;
    // The unit of work the row belongs to, saved after F10 posted the row; false (its reason
    // told) keeps the window open on the same row, to be saved again or closed.
    std::function<bool()> saveWork;

    virtual void bt_okClick();
    // Closes without saving (the caller then cancels the row). The button and Esc come
    // through closeAsked(), which asks first while the window holds changes.
    void bt_zrusitClick() { reject(); }
    // Whether the window holds changes: a field differs from what the window showed when it
    // opened (or last saved with the window open), or holdsChanges() says so.
    bool hasChanges() const;
    void Import_record_z_txtExecute();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    virtual void FormShow();
    // What the window holds besides its fields and has not saved (lines in memory, writes
    // held for the save of its unit of work).
    virtual bool holdsChanges() const { return false; }
    // The fields as they show now count as unchanged: after a save that keeps the window open.
    void fieldsSaved();
    // An action of the window under its name, run by any of the keys while the window is
    // active (page steps, the window's own functions).
    QAction* addKeyAction(const QString& name, const QList<QKeySequence>& keys,
                          std::function<void()> run);
    // Every date field holds a real date or nothing; otherwise the first other one is named
    // and gets the focus, and the row is not saved.
    bool datesValid();
    // The control the window names after a column of the row (its edit, box or memo).
    QWidget* columnControl(const QString& column) const;
    // A failed save said in Czech: a required field left empty is named by its caption and
    // takes the focus.
    void tellSaveError(const db::Error& error);
    DialogService& dialogs() const { return dialogs_; }

private:
    void Timer1Timer();
    void applyFirmProfile();
    // Every edit named after a text column of the row takes at most the column's characters.
    void limitEditsToColumns();
    void escapePressed();
    void closeAsked();

    DialogService& dialogs_;
    db::Dataset* dataset_ = nullptr;
    TZamek* locks_ = nullptr;
    const IniFile* firmProfile_ = nullptr;
    QString userName_;
    QWidget* body_ = nullptr;
    QPushButton* bt_ok = nullptr;
    QPushButton* bt_zrusit = nullptr;
    QTimer* Timer1 = nullptr;
    PopupEscapeGuard* popupEscape_ = nullptr;
    // Esc reaching the window as a key (its shortcut waits for an active window, which a
    // desktop without a window manager may not give back after a message) and the window
    // system's close ask, as the button does.
    ChangesQuestion* question_ = nullptr;
    bool sized_ = false;
};
