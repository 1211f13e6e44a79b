/*
 * Builds the new-version window: seven read-only fields with the running version and the last
 * check's result, and three buttons. Button1Click runs VersionCheck::run on a QThread and queues
 * the result back to the user-interface thread. There checkDone stores it in result_, fills the
 * fields through show, clears thread_ and emits checked. show also enables the buttons from the
 * outcome. The first showEvent starts a check by itself, and waitForCheck runs short event loops
 * until thread_ is cleared.
 */
#include "shell/help/ui/TFNovaVerze.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "core/files/DesktopPrograms.h"
#include "core/startup/ProgramState.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Each field is a child of the given parent, so Qt frees it with the dialog; read-only stops
// typing but still lets the text be selected and copied.
QLineEdit* readOnly(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

}  // namespace

TFNovaVerze::TFNovaVerze(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Zjištění nové verze na netu"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    version_ = readOnly(this);
    date_ = readOnly(this);
    netVersion_ = readOnly(this);
    netDate_ = readOnly(this);
    when_ = readOnly(this);
    result_Edit_ = readOnly(this);
    link_ = readOnly(this);
    form->addRow(QStringLiteral("Aktuální verze programu :"), version_);
    form->addRow(QStringLiteral("ze dne."), date_);
    form->addRow(QStringLiteral("Verze programu na internetu"), netVersion_);
    form->addRow(QStringLiteral("ze dne"), netDate_);
    form->addRow(QStringLiteral("Naposledy zjištěno:  "), when_);
    form->addRow(QStringLiteral("Výsledek: "), result_Edit_);
    form->addRow(QStringLiteral("Přímé stažení souboru:"), link_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* check = new QPushButton(QStringLiteral("Zjistit"), this);
    // Enter in the dialog presses "Zjistit".
    check->setDefault(true);
    centre_ = new QPushButton(QStringLiteral("Ukončit program a přejít na centrum stažení software"), this);
    upgrade_ = new QPushButton(QStringLiteral("Ukončit program a stáhnout upgrade"), this);
    buttons->addWidget(check);
    buttons->addWidget(centre_);
    buttons->addWidget(upgrade_);
    layout->addLayout(buttons);
    connect(check, &QPushButton::clicked, this, [this] { Button1Click(); });
    // The parent window is closed only when the page opened without an error; the dialog is
    // accepted either way.
    connect(centre_, &QPushButton::clicked, this, [this] {
        if (ShellOpen(settings_.downloadPage, &DialogService::instance()).error.isEmpty() && parentWidget())
            parentWidget()->close();
        accept();
    });
    connect(upgrade_, &QPushButton::clicked, this, [this] {
        // Without a link from a check nothing happens; show also keeps this button disabled then.
        if (result_.link.isEmpty()) return;
        if (ShellOpen(result_.link, &DialogService::instance()).error.isEmpty() && parentWidget())
            parentWidget()->close();
        accept();
    });
    // settings_ is read before the first show because show enables the centre button from
    // settings_.downloadPage; the empty Result clears the net fields and, having no link, disables
    // the upgrade button.
    settings_ = VersionCheck::settings();
    show(VersionCheck::Result{});
}

// A check still running when the window closes finishes on its own (its download has a
// time-out) and its thread then frees itself: closing never waits for the network.
TFNovaVerze::~TFNovaVerze() = default;

void TFNovaVerze::show(const VersionCheck::Result& r) {
    version_->setText(VersionCheck::runningVersion());
    date_->setText(VersionCheck::runningDate());
    netVersion_->setText(r.netVersion);
    netDate_->setText(r.netDate);
    // An invalid timestamp, as in the empty Result, leaves the field blank; otherwise day and
    // month are written without leading zeros.
    when_->setText(r.checked.isValid() ? r.checked.toString(QStringLiteral("d.M.yyyy H:mm:ss")) : QString());
    result_Edit_->setText(r.text);
    // An empty colour clears the style sheet, so an earlier result's colour does not stay on the
    // text.
    result_Edit_->setStyleSheet(r.colour.isEmpty() ? QString() : QStringLiteral("color: ") + r.colour);
    link_->setText(r.link);
    const bool newer = r.outcome == VersionCheck::Outcome::Newer;
    const bool same = r.outcome == VersionCheck::Outcome::Same;
    // The download centre needs a newer version and a configured page; the direct upgrade is also
    // offered for the same version, as long as there is a link.
    centre_->setEnabled(newer && !settings_.downloadPage.isEmpty());
    upgrade_->setEnabled((newer || same) && !r.link.isEmpty());
    if (centre_->isEnabled()) centre_->setFocus();
}

void TFNovaVerze::Button1Click() {
    // One check at a time: thread_ stays set until checkDone clears it.
    if (thread_) return;
    // The fields are cleared while the check runs; result_ keeps the previous result until the new
    // one arrives.
    show(VersionCheck::Result{});
    // Settings and folder are copied into the thread's lambda, so the thread reads nothing of the
    // dialog.
    const VersionCheck::Settings settings = settings_;
    QString base = Akt_program.basedir;
    // The separator is added only when missing: base "C:/prog" gives "C:/prog/Internet update",
    // while an empty base gives the relative "Internet update".
    if (!base.isEmpty() && !base.endsWith(u'/')) base += u'/';
    const QString folder = base + QStringLiteral("Internet update");
    // The result comes back through the application object, which outlives this window; it is
    // shown only while the window is there.
    const QPointer<TFNovaVerze> self(this);
    thread_ = QThread::create([self, settings, folder] {
        const VersionCheck::Result r = VersionCheck::run(settings, folder);
        // The queued call runs on qApp's thread, the user-interface thread, so checkDone touches
        // widgets only there; the QPointer is null once the dialog has been destroyed.
        QMetaObject::invokeMethod(qApp, [self, r] {
            if (self) self->checkDone(r);
        }, Qt::QueuedConnection);
    });
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_->start();
}

void TFNovaVerze::checkDone(const VersionCheck::Result& r) {
    result_ = r;
    show(r);
    // thread_ is cleared here and not on finished, so Button1Click and waitForCheck see the check
    // as done exactly when its result is shown.
    thread_ = nullptr;
    // checked lets waitForCheck's loop end at once instead of at its next 50 ms poll.
    Q_EMIT checked();
}

bool TFNovaVerze::waitForCheck(int ms) {
    // A negative ms gives a QDeadlineTimer that never expires, so the wait lasts until the check
    // ends.
    QDeadlineTimer deadline(ms);
    while (thread_ && !deadline.hasExpired()) {
        QEventLoop loop;
        connect(this, &TFNovaVerze::checked, &loop, &QEventLoop::quit);
        // The 50 ms timer wakes the loop to test the deadline even when checked never comes: with
        // ms = 200, about four rounds run before it gives up.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return thread_ == nullptr;
}

void TFNovaVerze::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing starts a check; hiding and showing the dialog again keeps the result
    // on screen.
    if (!shownOnce_) {
        shownOnce_ = true;
        Button1Click();
    }
}
