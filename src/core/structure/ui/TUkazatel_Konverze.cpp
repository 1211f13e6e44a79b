/*
 * Shows conversion progress in a dialog that stores each new text at once but paints it at most
 * once per kRepaintIntervalMs. changed() either paints immediately or arms the single-shot flush_
 * timer for the rest of the interval, and paintNow() then copies the texts into the labels and
 * memo and pumps events. Timer1 runs once: the first step or line starts it, and it shows the
 * centred window after 100 ms. Showing a statement updates only the memo and never starts Timer1.
 */
#include "core/structure/ui/TUkazatel_Konverze.h"
#include "core/files/DesktopPrograms.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/BusyScope.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

TUkazatel_Konverze::TUkazatel_Konverze(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Ukazatel průběhu konverze datových struktur"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Probíhá konverze datových struktur. Čekejte prosím..."), this));
    layout->addWidget(
        new QLabel(QStringLiteral("V průběhu konverze nijak s počítačem nemanipulujte !"), this));
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    // The texts change all the time; the window keeps its size instead of following them.
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Memo1);
    resize(560, 320);
    Timer1.setInterval(100);
    // Timer1 acts only once, because becomeVisible stops it before doing anything else.
    connect(&Timer1, &QTimer::timeout, this, &TUkazatel_Konverze::becomeVisible);
    flush_.setSingleShot(true);
    connect(&flush_, &QTimer::timeout, this, &TUkazatel_Konverze::paintNow);
}

void TUkazatel_Konverze::becomeVisible() {
    Timer1.stop();
    // A window that is already shown is not moved back to the centre.
    if (isVisible()) return;
    centreOnScreen();
    show();
}

void TUkazatel_Konverze::centreOnScreen() {
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TUkazatel_Konverze::startTimer1() {
    // Arms only while hidden and not already counting, so a stream of steps cannot keep pushing
    // the 100 ms delay later.
    if (!isVisible() && !Timer1.isActive()) Timer1.start();
}

void TUkazatel_Konverze::showStep(const QString& text) {
    step_ = text;
    startTimer1();
    changed();
}

void TUkazatel_Konverze::showLine(const QString& text) {
    line_ = text;
    startTimer1();
    changed();
}

void TUkazatel_Konverze::showStatement(const QString& sql) {
    statement_ = sql;
    // The flag makes paintNow rewrite the memo only after a new statement, not after every step or
    // line.
    statementPending_ = true;
    changed();
}

void TUkazatel_Konverze::clearStatement() { showStatement(QString()); }

void TUkazatel_Konverze::changed() {
    pending_ = true;
    // Before the first paint sincePaint_ is invalid and counts as a full interval, so the first
    // change paints at once. If the last paint was 20 ms ago, flush_ is armed for 30 ms; a flush
    // that is already armed keeps its deadline.
    const qint64 since = sincePaint_.isValid() ? sincePaint_.elapsed() : kRepaintIntervalMs;
    if (since >= kRepaintIntervalMs)
        paintNow();
    else if (!flush_.isActive())
        flush_.start(int(kRepaintIntervalMs - since));
}

void TUkazatel_Konverze::paintNow() {
    // Stopping flush_ first lets a direct paint cancel the delayed one; with nothing pending, no
    // events are pumped either.
    flush_.stop();
    if (!pending_) return;
    pending_ = false;
    Label1->setText(step_);
    Label2->setText(line_);
    if (statementPending_) Memo1->setPlainText(statement_);
    statementPending_ = false;
    ++repaints_;
    // A hidden window still receives the texts, so it shows the newest ones when it appears.
    if (isVisible()) repaint();
    sincePaint_.restart();
    BusyScope::pump();
}

void TUkazatel_Konverze::hideProgress() {
    paintNow();  // the final state
    Timer1.stop();
    hide();
}

void TUkazatel_Konverze::showLogFile(const QString& path) {
    ShellOpen(path, &DialogService::instance());
}
