/*
 * Shows the progress of a zip run and lets the user stop it. The run drives it through the
 * ZipProgress calls. fileStarted opens a BusyScope at the run's first file and shows the dialog.
 * bytesDone moves the bar and returns false once Cancel was pressed. finished hides the dialog and
 * ends the scope. Cancel only sets the flag and hides the window. Later fileStarted calls do
 * nothing, and the run learns of the stop from its next bytesDone.
 */
#include "platform/ui/TProgressForm.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs/DialogService.h"

namespace {

// The bar's range. For 50 of 200 bytes, bytesDone sets int(0.25 * 65535) = 16383.
constexpr int kScale = 65535;

}  // namespace

TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow(), Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setWindowTitle(DialogService::applicationTitle());
    resize(500, 100);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(QStringLiteral("wait ..."), this);
    label_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label_);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kScale);
    layout->addWidget(bar_);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setDefault(true);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        hide();
    });
}

void TProgressForm::fileStarted(const QString& name) {
    if (cancelled_) return;
    label_->setText(name);
    // The scope is created once per run, at its first file, and lives until finished resets it.
    if (!run_) run_.emplace();
    BusyScope::allowInput(this);
    if (!isVisible()) show();
    BusyScope::pump();
}

bool TProgressForm::bytesDone(quint64 done, quint64 total) {
    if (!cancelled_) {
        // A zero total leaves the bar empty instead of dividing by zero.
        bar_->setValue(total == 0 ? 0 : int(double(done) / double(total) * kScale));
        BusyScope::pump();
    }
    return !cancelled_;
}

void TProgressForm::finished() {
    hide();
    BusyScope::disallowInput(this);
    run_.reset();
}

void TProgressForm::setShown(bool shown) { setVisible(shown); }
