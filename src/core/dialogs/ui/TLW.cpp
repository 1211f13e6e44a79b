/*
 * Shows a LogBuffer's lines in a read-only, unwrapped view and keeps the view in step with the
 * buffer. AddLine and AddLine2 only write to the buffer. syncLines copies what is new into the
 * view; a timer runs it while the window is shown, and it also runs before saving and after
 * clearing. The context menu saves the buffer to the file given at construction or copies it to
 * the clipboard. Closing the window clears the buffer itself, not only the view.
 */
#include "core/dialogs/ui/TLW.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "core/dialogs/LogBuffer.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/WindowCloser.h"

TLW::TLW(LogBuffer& log, DialogService& dialogs, const QString& saveFile, QWidget* parent)
    : QWidget(parent, Qt::Window), log_(log), dialogs_(dialogs), saveFile_(saveFile) {
    setWindowTitle(QStringLiteral("Logovací okno"));
    m = new QPlainTextEdit(this);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view drops its oldest blocks past this count, so a long run cannot grow it without
    // bound.
    m->setMaximumBlockCount(LogBuffer::kDefaultMaxLines);
    m->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* save =
        new QAction(QStringLiteral("Uložit do souboru ") + QDir::toNativeSeparators(saveFile_), m);
    auto* copy = new QAction(QStringLiteral("Uložit celé do clipboardu"), m);
    m->addAction(save);
    m->addAction(copy);
    connect(save, &QAction::triggered, this, &TLW::saveToFile);
    connect(copy, &QAction::triggered, this, &TLW::copyToClipboard);
    auto* closer = new WindowCloser(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m);
    layout->addWidget(closer->button(), 0, Qt::AlignRight);
    resize(640, 400);

    // showEvent starts this timer and hideEvent stops it, so a hidden window does no syncing.
    refresh_ = new QTimer(this);
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, this, &TLW::syncLines);
    connect(&log_, &LogBuffer::showRequested, this, [this] {
        show();
        raise();
    });
}

QString TLW::programLogFile() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("lw.txt"));
}

TLW* TLW::showProgramLog(QWidget* parent) {
    auto* log = new TLW(LogBuffer::global(), DialogService::instance(), programLogFile(), parent);
    // The window is deleted on close and not kept anywhere, so each call makes a new window over
    // the same global buffer.
    log->setAttribute(Qt::WA_DeleteOnClose);
    log->setWindowFlag(Qt::Window);
    log->show();
    return log;
}

void TLW::AddLine(const QString& text) { log_.AddLine(text); }

void TLW::AddLine2(const QString& text) { log_.AddLine2(text); }

void TLW::ClearLines() {
    log_.ClearLines();
    syncLines();
}

void TLW::syncLines() {
    // A generation other than the one shown means the view no longer matches the buffer, so the
    // view starts empty and counts from zero.
    if (shownGeneration_ != log_.generation()) {
        m->clear();
        shownLines_ = 0;
        shownGeneration_ = log_.generation();
    }
    // New lines are counted by the buffer's running total. Example: 250 added, 200 shown and 100
    // held gives 50, copied from index 50 to 99. With 300 added, 100 shown and 100 held, the count
    // is 200, more than is held, so the view restarts with all 100.
    qint64 fresh = log_.totalAdded() - shownLines_;
    if (fresh <= 0) return;
    if (fresh > log_.lineCount()) {  // older lines were dropped meanwhile: start over
        m->clear();
        fresh = log_.lineCount();
    }
    QStringList chunk;
    chunk.reserve(fresh);
    for (int i = log_.lineCount() - int(fresh); i < log_.lineCount(); ++i) chunk << log_.line(i);
    m->appendPlainText(chunk.join(u'\n'));
    shownLines_ = log_.totalAdded();
}

void TLW::saveToFile() {
    syncLines();
    if (!log_.saveToFile(saveFile_))
        dialogs_.error(QStringLiteral("Soubor ") + QDir::toNativeSeparators(saveFile_) +
                       QStringLiteral(" nelze uložit."));
}

void TLW::copyToClipboard() {
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(log_.clipboardText());
    dialogs_.showMessage(QStringLiteral(
        "Hotovo - informace uloženy do Schránky. Použijte CTRL-V pro vyvolání v aplikaci XLS."));
}

void TLW::showEvent(QShowEvent* event) {
    syncLines();
    refresh_->start();
    QWidget::showEvent(event);
}

void TLW::hideEvent(QHideEvent* event) {
    refresh_->stop();
    QWidget::hideEvent(event);
}

void TLW::closeEvent(QCloseEvent* event) {
    // Closing clears the buffer that other writers share, so the next window over it starts empty.
    ClearLines();
    QWidget::closeEvent(event);
}
