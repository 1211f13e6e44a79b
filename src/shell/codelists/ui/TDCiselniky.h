#pragma once

#include <QDialog>

#include <functional>
#include <optional>

#include "shell/codelists/CiselnikRadkyModel.h"
#include "shell/codelists/InterniCiselniky.h"

class QAction;
class QListView;
class QStringListModel;
class QTableView;

// "Interní číselníky programu": the groups of CISELNIK on the left, the editable rows of the
// selected group on the right, and the copy of a whole group from the left list's popup menu.
class TDCiselniky : public QDialog {
    Q_OBJECT
public:
    // Asks for the new group ID with the proposal filled in; nullopt when cancelled.
    using AskNewId = std::function<std::optional<QString>(const QString& proposal)>;

    TDCiselniky(db::Database& system, db::Transaction& mainTransaction, DialogService& dialogs,
                QWidget* parent = nullptr);

    void setAskNewId(AskNewId ask) { askNewId_ = std::move(ask); }
    QString currentSkupina() const;
    void selectSkupina(const QString& skupina);

    QListView* skupinyView() const { return skupinyView_; }
    QTableView* radkyView() const { return radkyView_; }
    CiselnikRadkyModel& radky() { return radky_; }
    QAction* kopieAction() const { return Kompletnkopieskupinydojinskupiny1; }

public Q_SLOTS:
    void FormShow();  // reloads the groups and the rows
    void Kompletnkopieskupinydojinskupiny1Click();

protected:
    void showEvent(QShowEvent* event) override;
    // Insert appends a row to the right grid, Ctrl+Delete deletes the current one after asking.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void skupinaChanged();
    void loadSkupiny();  // a database error is shown
    static std::optional<QString> askWithInputBox(QWidget* parent, const QString& proposal);

    DialogService& dialogs_;
    InterniCiselniky rules_;
    CiselnikRadkyModel radky_;
    QStringListModel* skupiny_;
    QListView* skupinyView_;
    QTableView* radkyView_;
    QAction* Kompletnkopieskupinydojinskupiny1;
    AskNewId askNewId_;
};
