/*
 * Builds the dialog from a group list (a QStringListModel filled from rules_.Skupiny) and a table
 * bound to CiselnikRadkyModel, both backed by one InterniCiselniky in the main transaction.
 * Selecting a group reloads the rows; a row moved to another group reloads the group list but
 * keeps the current group selected. The copy action asks for the new ID through askNewId_
 * (replaceable by setAskNewId), copies the group, then reloads the list and selects the target.
 */
#include "shell/codelists/ui/TDCiselniky.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>
#include <QTableView>

#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"

// Member order matters: rules_ is declared before radky_, which keeps a reference to it, so it is
// built first.
TDCiselniky::TDCiselniky(db::Database& system, db::Transaction& mainTransaction,
                         DialogService& dialogs, QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs),
      rules_(system, mainTransaction, dialogs),
      radky_(rules_, dialogs, this),
      skupiny_(new QStringListModel(this)),
      skupinyView_(new QListView(this)),
      radkyView_(new QTableView(this)),
      Kompletnkopieskupinydojinskupiny1(
          new QAction(QStringLiteral("Kompletní kopie skupiny do jiné skupiny"), this)) {
    setWindowTitle(QStringLiteral("Interní číselníky programu"));
    resize(800, 500);

    skupinyView_->setModel(skupiny_);
    skupinyView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    skupinyView_->setContextMenuPolicy(Qt::ActionsContextMenu);
    skupinyView_->addAction(Kompletnkopieskupinydojinskupiny1);
    skupinyView_->setMaximumWidth(220);

    radkyView_->setModel(&radky_);
    radkyView_->verticalHeader()->setDefaultSectionSize(20);
    radkyView_->horizontalHeader()->setStretchLastSection(true);
    // The filter catches Insert and Ctrl+Delete on the table; see eventFilter.
    radkyView_->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(skupinyView_);
    layout->addWidget(radkyView_, 1);

    // The selection model exists only after setModel, so this connection has to follow it.
    connect(skupinyView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { skupinaChanged(); });
    connect(&radky_, &CiselnikRadkyModel::skupinyChanged, this, [this] {
        // The group is captured before the reload, since loadSkupiny resets the list model and
        // with it the current index.
        const QString current = radky_.skupina();
        loadSkupiny();
        selectSkupina(current);
    });
    connect(Kompletnkopieskupinydojinskupiny1, &QAction::triggered, this,
            &TDCiselniky::Kompletnkopieskupinydojinskupiny1Click);
    askNewId_ = [this](const QString& proposal) { return askWithInputBox(this, proposal); };
}

std::optional<QString> TDCiselniky::askWithInputBox(QWidget* parent, const QString& proposal) {
    return AskTextInput(parent, QStringLiteral("Nové ID skupiny"), QStringLiteral("ID"), proposal);
}

void TDCiselniky::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDCiselniky::loadSkupiny() {
    try {
        skupiny_->setStringList(rules_.Skupiny());
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    }
}

void TDCiselniky::FormShow() {
    const QString current = currentSkupina();
    loadSkupiny();
    // On first show the first group is selected (an empty list gives an empty string); on a later
    // show the current group is kept.
    selectSkupina(current.isEmpty() ? skupiny_->stringList().value(0) : current);
}

QString TDCiselniky::currentSkupina() const {
    return skupinyView_->currentIndex().data().toString();
}

void TDCiselniky::selectSkupina(const QString& skupina) {
    const int row = int(skupiny_->stringList().indexOf(skupina));
    // A group not in the list falls back to row 0; with an empty list that index is invalid and
    // currentSkupina becomes empty.
    skupinyView_->setCurrentIndex(skupiny_->index(row < 0 ? 0 : row));
    // Called directly because setCurrentIndex on an index that is already current emits no
    // currentChanged.
    skupinaChanged();
}

void TDCiselniky::skupinaChanged() {
    const QString s = currentSkupina();
    // The rows are also reloaded when the group is unchanged but the grid is empty, for example
    // after a failed read.
    if (s != radky_.skupina() || radky_.rowCount() == 0) radky_.setSkupina(s);
}

void TDCiselniky::Kompletnkopieskupinydojinskupiny1Click() {
    const QString source = currentSkupina();
    if (source.isEmpty()) return;
    const std::optional<QString> target = askNewId_(InterniCiselniky::NavrhNovehoId(source));
    if (!target || target->trimmed().isEmpty()) return;  // cancelled: nothing is copied
    try {
        // Any error escaping the copy, such as a failed read of the source, is shown; the list is
        // reloaded either way, since some rows may already be stored.
        rules_.KopieSkupiny(source, *target);
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    }
    loadSkupiny();
    selectSkupina(*target);
}

bool TDCiselniky::eventFilter(QObject* watched, QEvent* event) {
    if (watched != radkyView_ || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
        // After a successful append the cursor moves to the first column of the new last row.
        if (radky_.appendRow()) radkyView_->setCurrentIndex(radky_.index(radky_.rowCount() - 1, 0));
        return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
        const int row = radkyView_->currentIndex().row();
        // The row is -1 when there is no current cell; it is removed only when the question is
        // answered yes.
        if (row >= 0 && dialogs_.ask(QStringLiteral("Smazat záznam?"), DialogButton::No))
            radky_.removeRowAt(row);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
