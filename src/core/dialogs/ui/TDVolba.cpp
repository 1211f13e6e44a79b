/*
 * Pick-one dialog: the Vyber methods build a PickList, show it through choose and turn the chosen
 * line into the result. An empty list shows a warning and returns false without opening the
 * dialog. choose runs the dialog modally; Zvolit and a double click accept, and accepting with no
 * selected line gives -1, which the callers read as the first line.
 */
#include "core/dialogs/ui/TDVolba.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs/PickList.h"
#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"

TDVolba::TDVolba(DialogService& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs) {
    setWindowTitle(PickList::defaultCaption());
    ListBox1 = new QListWidget(this);
    Button1 = new QPushButton(QStringLiteral("Zvolit"), this);
    Button2 = new QPushButton(QStringLiteral("Nevybírat nic"), this);
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    resize(360, 420);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // Ends the dialog with kNothing instead of accept or reject.
    connect(Button2, &QPushButton::clicked, this, [this] { done(kNothing); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::optional<int> TDVolba::choose(const QString& caption, const PickList& pick) {
    ListBox1->clear();
    ListBox1->addItems(pick.lines);
    ListBox1->setCurrentRow(pick.selected);
    // For -1 the current item is cleared as well, so no line starts as the current one.
    if (pick.selected < 0) ListBox1->setCurrentItem(nullptr);
    setWindowTitle(caption.isEmpty() ? PickList::defaultCaption() : caption);
    ListBox1->setFocus();
    if (exec() != QDialog::Accepted) return std::nullopt;
    const QListWidgetItem* item = ListBox1->currentItem();
    // A current item the user deselected counts as no choice and gives -1.
    return item && item->isSelected() ? ListBox1->currentRow() : -1;
}

std::optional<QString> TDVolba::pickLine(DialogService& dialogs, QWidget* parent,
                                         const QString& caption, const QStringList& lines) {
    TDVolba volba(dialogs, parent);
    QString chosen;
    // The first line is offered as the preselection.
    if (!volba.VyberSeznam(caption, lines, lines.value(0), chosen)) return std::nullopt;
    return chosen;
}

bool TDVolba::VyberSeznam(const QString& caption, const QStringList& lines,
                          const QString& preselection, QString& result) {
    const PickList pick = PickList::fromList(lines, preselection);
    if (pick.lines.isEmpty()) {
        dialogs_.showMessage(PickList::emptyMessage());
        return false;
    }
    const std::optional<int> chosen = choose(caption, pick);
    if (!chosen) return false;
    // No selection (-1) gives the first line, as max with 0 shows.
    result = pick.lines.at(std::max(*chosen, 0));
    return true;
}

bool TDVolba::VyberText(const QString& caption, const QString& text, const QString& preselection,
                        QString& result) {
    QStringList lines;
    SplitToList(text, u";", lines);
    return VyberSeznam(caption, lines, preselection, result);
}

bool TDVolba::VyberCislo(const QString& caption, int from, int to, int preselected, int& number) {
    QString chosen = QString::number(number);
    // The range's lines are matched against the preselected number again; a number outside the
    // range selects the first line.
    if (!VyberSeznam(caption, PickList::fromRange(from, to, preselected).lines,
                     QString::number(preselected), chosen))
        return false;
    // The chosen line is a number text, so it converts back to the number.
    number = chosen.toInt();
    return true;
}

bool TDVolba::VyberDataset(const QString& caption, db::Dataset& dataset,
                           const QString& shownColumns, const QString& resultColumn,
                           const QString& preselection, QString& result) {
    const QStringList shown = shownColumns.split(u';', Qt::SkipEmptyParts);
    // With no result column, the shownColumns text as given serves as the key column's name.
    const QString column = resultColumn.isEmpty() ? shownColumns : resultColumn;
    const PickList pick = PickList::fromDataset(dataset, shown, preselection, column);
    if (pick.lines.isEmpty()) {
        // The warning adds the dataset's query and the columns asked for.
        dialogs_.showMessage(PickList::emptyMessage() + QStringLiteral("\n\n(") +
                             dataset.selectSql() + u':' + shownColumns + u')');
        return false;
    }
    const std::optional<int> chosen = choose(caption, pick);
    if (!chosen) {
        // A cancel also puts the dataset back on its first row.
        PickList::moveToLine(dataset, 0);
        return false;
    }
    // The chosen row's own key: the query is not run again to find it by its position.
    result = pick.keys[std::max(*chosen, 0)];
    // A key that no row holds any more leaves the dataset at its end.
    PickList::moveToKey(dataset, column, result);
    return true;
}
