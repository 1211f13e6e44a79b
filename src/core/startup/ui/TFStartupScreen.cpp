/*
 * Builds the tool window that shows the start-up picture above a read-only list of progress lines,
 * and centres it on the primary screen. The drawn picture is set first, and loadSplash replaces it
 * only when a file of the Splash folder loaded, so pictureFile stays empty for the drawn one.
 * appendLine repaints both widgets and pumps events so that each line shows at once.
 */
#include "core/startup/ui/TFStartupScreen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "core/startup/ui/StartupPicture.h"
#include "platform/dialogs/BusyScope.h"

namespace {

constexpr int kWidth = 468;
constexpr int kHeight = 450;

}  // namespace

TFStartupScreen::TFStartupScreen(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("V-ORKA SQL"));
    setMinimumSize(0, 0);
    resize(kWidth, kHeight);

    Image1 = new QLabel(this);
    // The label keeps the drawn picture's height, and scaled contents stretch any loaded picture
    // to that height and to the window's width.
    Image1->setFixedHeight(StartupPicture::kHeight);
    Image1->setMinimumWidth(0);
    Image1->setScaledContents(true);
    Image1->setPixmap(StartupPicture::builtIn());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #0000c0; background: #f4f8ff; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Image1);
    layout->addWidget(Memo1, 1);

    // Moves the window's own centre onto the centre of the screen's available area; the window is
    // not moved when there is no primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    loadSplash(StartupPicture::splashFolder());
}

void TFStartupScreen::loadSplash(const QString& splashFolder) {
    QString file;
    const QPixmap picture = StartupPicture::load(splashFolder, &file);
    if (file.isEmpty()) return;
    Image1->setPixmap(picture);
    pictureFile_ = file;
}

void TFStartupScreen::appendLine(const QString& line) {
    Memo1->appendPlainText(line);
    Image1->repaint();
    Memo1->repaint();
    // Start-up and farewell run outside the message loop: let the lines appear now.
    BusyScope::pump();
}

QStringList TFStartupScreen::lines() const {
    QStringList result = Memo1->toPlainText().split(u'\n');
    // Splitting empty text yields one empty string, so an empty memo is returned as an empty list
    // rather than as one blank line.
    if (result.size() == 1 && result.front().isEmpty()) result.clear();
    return result;
}

void TFStartupScreen::closeEvent(QCloseEvent* event) {
    // While Ukoncit is set, every close request to the window is refused.
    if (Ukoncit)
        event->ignore();
    else
        event->accept();
}
