/*
 * Builds the window that follows a run of BatchMove table copies and routes the mover's reports
 * into it. The constructor lays out the state label, the progress bar, the read-only memo and the
 * two buttons, and installs a state listener that passes each report through repaint_ before
 * touching the widgets. begin() or setRunning(true) put a BusyScope into run_, and
 * setRunning(false) releases it. Prenos2 wraps one copy in its own BusyScope, keeps "Zavřít" off
 * while it runs and shows the memo afterwards. Button2Click aborts the run and shows the memo
 * before warning the user.
 */
#include "core/transfer/ui/TTestBatchMove.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs/DialogService.h"

TTestBatchMove::TTestBatchMove(db::Database& target, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), mover_(target), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TestBatchMove"));
    setWindowTitle(QStringLiteral("BatchMove - přesuny a přenosy dat mezi databázemi"));
    auto* layout = new QVBoxLayout(this);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(new QLabel(QStringLiteral("Aktuální stav: "), this));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    stateRow->addWidget(Label2, 1);
    layout->addLayout(stateRow);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    layout->addWidget(ProgressBar1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Zavřít"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Přerušit všechny importy !!"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    resize(640, 360);
    // "Zavřít" only hides the window, so the mover and its memo stay and a later begin() reuses
    // them.
    connect(Button1, &QPushButton::clicked, this, &QWidget::hide);
    connect(Button2, &QPushButton::clicked, this, &TTestBatchMove::Button2Click);

    // The lambda captures this; it is safe only because mover_ is a member that goes away with the
    // window.
    mover_.setStateListener([this](const QString& state, int percent) {
        // A copy reports every row; the window repaints at most every 50 ms, and lets the
        // user's clicks through each time.
        if (repaint_.ShowStep(QString(), percent, QString(), 0) || percent >= 100) {
            Label2->setText(state);
            ProgressBar1->setValue(percent);
            BusyScope::pump();
        }
    });
}

// Withdraws the input permission that begin(), Prenos2 and setRunning grant to this window.
TTestBatchMove::~TTestBatchMove() { BusyScope::disallowInput(this); }

void TTestBatchMove::begin() {
    // The scope is created only when none is held, so calling begin() twice keeps a single
    // BusyScope.
    if (!run_) run_.emplace();
    // While the program is busy this window must be let through explicitly, or "Přerušit všechny
    // importy !!" could not be clicked.
    BusyScope::allowInput(this);
    mover_.begin();
    Memo1->clear();
    show();
}

BatchMove::Result TTestBatchMove::Prenos2(const db::ConnectParams& sourceDatabase,
                                          const QString& sourceSql, const QString& detailDelete,
                                          const QString& keyFields, const QString& beforeSql,
                                          int mode, const QString& targetTable,
                                          const BatchMove::Params& sourceParams) {
    // The local scope keeps the program busy for this one copy even without begin(), and it ends
    // when the call returns.
    const BusyScope copying;
    BusyScope::allowInput(this);
    if (!isVisible()) show();
    // Kept off until the copy returns, so the window cannot be hidden in the middle of a copy.
    Button1->setEnabled(false);
    ProgressBar1->setValue(0);
    repaint_.shown();
    const BatchMove::Result result = mover_.Prenos2(sourceDatabase, sourceSql, detailDelete,
                                                    keyFields, beforeSql, mode, targetTable,
                                                    sourceParams);
    // The bar goes back to 0 between copies, and the memo then shows the outcome.
    ProgressBar1->setValue(0);
    Button1->setEnabled(true);
    showMemo();
    return result;
}

void TTestBatchMove::Button2Click() {
    mover_.abortAll();
    // The memo is refreshed before the warning so the user sees what was done up to the abort.
    showMemo();
    dialogs_.warning(BatchMove::incompleteText());
}

void TTestBatchMove::showMemo() {
    Memo1->setPlainText(mover_.memo().join(u'\n'));
}

void TTestBatchMove::setRunning(bool running) {
    // A second setRunning(true) keeps the existing scope; setRunning(false) ends the busy state by
    // destroying it.
    if (running && !run_) run_.emplace();
    if (!running) run_.reset();
    BusyScope::allowInput(this);
    if (running && !isVisible()) show();
    // "Zavřít" is enabled exactly when no run is active.
    Button1->setEnabled(!running);
    if (!running) showMemo();
}
