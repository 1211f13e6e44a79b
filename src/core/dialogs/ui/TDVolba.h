#pragma once

#include <QDialog>

#include <optional>

class DialogService;
class QListWidget;
class QPushButton;
struct PickList;

namespace db {
class Dataset;
}

// "Proveďte volbu": the modal pick-one dialog over a dataset, a list, a ";"-text or a range
// of numbers. Each pick returns true after "Zvolit" and leaves the result alone otherwise.
class TDVolba : public QDialog {
    Q_OBJECT
public:
    // The result of "Nevybírat nic".
    static constexpr int kNothing = 2;

    explicit TDVolba(DialogService& dialogs, QWidget* parent = nullptr);

    // Shows the rows of an open dataset, each line the texts of `shownColumns` (";"-separated);
    // the result is `resultColumn` of the chosen row (when empty, `shownColumns` names it) and
    // the dataset stays on that row. After cancelling it is back on its first row.
    bool VyberDataset(const QString& caption, db::Dataset& dataset, const QString& shownColumns,
                      const QString& resultColumn, const QString& preselection, QString& result);
    bool VyberSeznam(const QString& caption, const QStringList& lines, const QString& preselection,
                     QString& result);
    bool VyberText(const QString& caption, const QString& text, const QString& preselection,
                   QString& result);
    bool VyberCislo(const QString& caption, int from, int to, int preselected, int& number);
    // VyberSeznam in a dialog of its own, the first line preselected; nothing when cancelled.
    static std::optional<QString> pickLine(DialogService& dialogs, QWidget* parent,
                                           const QString& caption, const QStringList& lines);

    QListWidget* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    // Shows the lines modally; after "Zvolit" the selected line (-1: none), else nothing.
    std::optional<int> choose(const QString& caption, const PickList& pick);

    DialogService& dialogs_;
};
