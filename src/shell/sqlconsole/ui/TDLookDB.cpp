/*
 * Query window with an editable statement, an optional sort list, a lazily filled grid, a memo
 * pane and three exports. OtevriDotaz builds the select from the lines and the current order,
 * opens it in LookDbModel and shows the row count. Each export builds the select again and hands
 * it, with the window's database and parameters, to LookDbExport, while the count label shows
 * progress. The query opens on the first show and again on each change of order, and is dropped on
 * close.
 */
#include "shell/sqlconsole/ui/TDLookDB.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/sqlconsole/LookDbExport.h"
#include "shell/sqlconsole/LookDbModel.h"
#include "platform/dialogs/BusyScope.h"

TDLookDB::TDLookDB(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Prohlížení databází SQL"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    sqlPanel_ = new QWidget(this);
    auto* sqlLayout = new QVBoxLayout(sqlPanel_);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    sql_ = new QPlainTextEdit(sqlPanel_);
    sql_->setMaximumHeight(120);
    sqlLayout->addWidget(sql_);
    layout->addWidget(sqlPanel_);

    auto* buttons = new QHBoxLayout;
    open_ = new QPushButton(QStringLiteral("Open"), this);
    clpb_ = new QPushButton(QStringLiteral("-> CLPB"), this);
    txt_ = new QPushButton(QStringLiteral("-> TXT"), this);
    xls_ = new QPushButton(QStringLiteral("-> XLS"), this);
    order_ = new QComboBox(this);
    order_->setVisible(false);
    count_ = new QLabel(QStringLiteral("0"), this);
    blob_ = new QLabel(QStringLiteral("BLOB je: "), this);
    for (QWidget* w : std::initializer_list<QWidget*>{open_, clpb_, txt_, xls_, order_, count_, blob_})
        buttons->addWidget(w);
    buttons->addStretch();
    layout->addLayout(buttons);

    model_ = new LookDbModel(this);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    // Shown once the grid has finished painting or scrolling.
    connect(model_, &LookDbModel::fetchFailed, this,
            [](const QString& message) { DialogService::instance().error(message); },
            Qt::QueuedConnection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(grid_, 1);
    memo_ = new QPlainTextEdit(this);
    memo_->setReadOnly(true);
    memo_->setMaximumHeight(120);
    memo_->setVisible(false);
    layout->addWidget(memo_);

    connect(open_, &QPushButton::clicked, this, [this] { OtevriDotaz(); });
    // The "-> TXT" button runs ExportCLPB2, the text-file export.
    connect(txt_, &QPushButton::clicked, this, [this] { ExportCLPB2(); });
    connect(clpb_, &QPushButton::clicked, this, [this] { ExportCLPB(); });
    connect(xls_, &QPushButton::clicked, this, [this] { Export2XLS(); });
    connect(order_, &QComboBox::currentIndexChanged, this, [this] {
        // Until the first open, a change of order does not run the query.
        if (opened_) OtevriDotaz();
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { showMemo(index); });
}

TDLookDB::~TDLookDB() = default;

void TDLookDB::setSqlLines(const QStringList& lines) { sql_->setPlainText(lines.join(u'\n')); }

QStringList TDLookDB::sqlLines() const { return sql_->toPlainText().split(u'\n'); }

void TDLookDB::setOrderChoices(const QStringList& choices) {
    // Signals are blocked, so filling the list does not reopen the query.
    const QSignalBlocker block(order_);
    order_->clear();
    order_->addItems(choices);
    order_->setVisible(!choices.isEmpty());
    // With one choice the list is shown but disabled, so currentSelect leaves the order lines as
    // written.
    order_->setEnabled(choices.size() > 1);
    order_->setCurrentIndex(choices.isEmpty() ? -1 : 0);
}

void TDLookDB::HideSQL() {
    sqlPanel_->setVisible(false);
    // The statement is hidden and the Open button disabled, so only the sort list can change the
    // query.
    open_->setEnabled(false);
}

void TDLookDB::setFreeOnClose(bool on) { setAttribute(Qt::WA_DeleteOnClose, on); }

void TDLookDB::ReorganizujPanely() { memo_->setVisible(false); }

QString TDLookDB::currentSelect(QString* error) const {
    std::optional<QString> order;
    // The order list changes the statement only while it is shown and can be chosen from.
    if (!order_->isHidden() && order_->isEnabled() && order_->count() > 0)
        order = order_->currentText();
    return LookDbExport::buildSelect(sqlLines(), order, error);
}

QString TDLookDB::exportSelect() const {
    QString error;
    const QString select = currentSelect(&error);
    // No database also gives an empty select. The error is shown only when the statement itself
    // was rejected.
    if (!select.isEmpty() && database_) return select;
    if (!error.isEmpty()) DialogService::instance().error(error);
    return {};
}

bool TDLookDB::OtevriDotaz() {
    DialogService& dialogs = DialogService::instance();
    QString error;
    const QString select = currentSelect(&error);
    if (select.isEmpty()) {
        dialogs.error(error);
        return false;
    }
    // With no database the call returns false without a message.
    if (!database_) return false;
    ReorganizujPanely();
    blob_->setText(QStringLiteral("BLOB je: "));
    try {
        model_->open(*database_, select, params_);
        // The count comes from a separate read of the same select, through LookDbExport::count.
        count_->setText(QStringLiteral("Počet= ") +
                        QString::number(LookDbExport(*database_, select, params_).count()));
    } catch (const db::Error& e) {
        model_->close();
        count_->setText(QStringLiteral("0"));
        dialogs.error(e.message());
        return false;
    }
    opened_ = true;
    return true;
}

void TDLookDB::showProgress(qint64 done, qint64 total, bool withEstimate) {
    // The line follows each block of rows; the estimate is reckoned there too.
    if (done % LookDbExport::kBlockRows != 0 && done != total) return;
    if (done % LookDbExport::kBlockRows == 0)
        estimate_ = LookDbExport::estimate(started_.elapsed() / 1000, done, total);
    count_->setText(LookDbExport::progressText(done, total, withEstimate ? &estimate_ : nullptr));
    BusyScope::pump();
}

LookDbExport::Progress TDLookDB::progressOf(bool withEstimate) {
    // Restarts the elapsed-time clock and clears the estimate before each export, so times do not
    // carry over from an earlier run.
    started_.start();
    estimate_ = {};
    return [this, withEstimate](qint64 d, qint64 t) { showProgress(d, t, withEstimate); };
}

QString TDLookDB::ExportCLPB2(const QString& given) {
    DialogService& dialogs = DialogService::instance();
    const QString select = exportSelect();
    if (select.isEmpty()) return {};
    QString name = given;
    // A name passed by the caller skips the prompt. A cancelled prompt ends the export without a
    // message.
    if (name.isEmpty()) {
        const auto answer = AskTextInput(this, QStringLiteral("Export do TXT souboru"),
                                         QStringLiteral("Název souboru"), QStringLiteral("export.txt"));
        if (!answer) return {};
        name = answer->trimmed();
    }
    if (!LookDbExport::isPlainFileName(name)) {
        dialogs.error(QStringLiteral("Název souboru nesmí obsahovat cestu: ") + name);
        return {};
    }
    const QString file = LookDbExport::exportFolder() + u'/' + name;
    // The grid is disabled during the export and enabled again on both the failure and the success
    // path.
    grid_->setEnabled(false);
    try {
        const qint64 rows = LookDbExport(*database_, select, params_)
                                .toText(file, progressOf(true));
        count_->setText(QStringLiteral("Počet= ") + QString::number(rows));
    } catch (const std::exception& e) {
        grid_->setEnabled(true);
        dialogs.error(QString::fromUtf8(e.what()));
        return {};
    }
    grid_->setEnabled(true);
    dialogs.showMessage(QStringLiteral("Uloženo do exportního souboru ") + file);
    return file;
}

void TDLookDB::ExportCLPB() {
    DialogService& dialogs = DialogService::instance();
    const QString select = exportSelect();
    if (select.isEmpty()) return;
    try {
        const QString text = LookDbExport(*database_, select, params_)
                                 .toClipboardText(progressOf(false));
        QGuiApplication::clipboard()->setText(text);
    } catch (const db::Error& e) {
        dialogs.error(e.message());
        return;
    }
    dialogs.showMessage(QStringLiteral("Hotovo - informace uloženy do Schránky"));
}

QString TDLookDB::Export2XLS() {
    DialogService& dialogs = DialogService::instance();
    const QString select = exportSelect();
    if (select.isEmpty()) return {};
    QString file;
    try {
        file = LookDbExport(*database_, select, params_)
                   .toWorkbook(LookDbExport::exportFolder() + QStringLiteral("/export1.xls"),
                               progressOf(true));
    } catch (const std::exception& e) {
        dialogs.error(QString::fromUtf8(e.what()));
        return {};
    }
    dialogs.showMessage(QStringLiteral("Uloženo do sešitu ") + file);
    return file;
}

void TDLookDB::showMemo(const QModelIndex& index) {
    // The memo pane shows only for memo columns and holds the full value, not the 200 characters
    // shown in the grid.
    if (!index.isValid() || !model_->isMemo(index.column())) {
        memo_->setVisible(false);
        return;
    }
    blob_->setText(QStringLiteral("BLOB je: ") + model_->fieldNames().value(index.column()));
    memo_->setPlainText(model_->value(index.row(), index.column()).toString());
    memo_->setVisible(true);
}

void TDLookDB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Opens only on the first show. closeEvent clears opened_, so the window opens the query again
    // when shown again.
    if (!opened_) OtevriDotaz();
}

void TDLookDB::closeEvent(QCloseEvent* event) {
    // The cursor and its transaction are released on close, not when the window is destroyed.
    model_->close();
    opened_ = false;
    QDialog::closeEvent(event);
}
