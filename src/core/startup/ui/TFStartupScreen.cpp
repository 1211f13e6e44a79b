#include "core/startup/ui/TFStartupScreen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "core/startup/SplashChoice.h"
#include "platform/dialogs/BusyScope.h"

namespace {

constexpr int kWidth = 468;
constexpr int kHeight = 450;
constexpr int kPictureWidth = 452;
constexpr int kPictureHeight = 271;

}  // namespace

TFStartupScreen::TFStartupScreen(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("V-ORKA SQL"));
    setMinimumSize(0, 0);
    resize(kWidth, kHeight);

    Image1 = new QLabel(this);
    Image1->setFixedHeight(kPictureHeight);
    Image1->setMinimumWidth(0);
    Image1->setScaledContents(true);
    Image1->setPixmap(builtInPicture());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #0000c0; background: #f4f8ff; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Image1);
    layout->addWidget(Memo1, 1);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    loadSplash(QCoreApplication::applicationDirPath() + QStringLiteral("/Splash"));
}

QPixmap TFStartupScreen::builtInPicture() {
    QPixmap picture(kPictureWidth, kPictureHeight);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, kPictureWidth, kPictureHeight);
    gradient.setColorAt(0, QColor(20, 60, 140));
    gradient.setColorAt(1, QColor(110, 170, 230));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("V-ORKA SQL 2026"));
    return picture;
}

void TFStartupScreen::loadSplash(const QString& splashFolder) {
    const QString file = SplashChoice::choose(splashFolder);
    if (file.isEmpty()) return;
    QPixmap picture;
    if (!picture.load(file)) return;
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
    if (result.size() == 1 && result.front().isEmpty()) result.clear();
    return result;
}

void TFStartupScreen::closeEvent(QCloseEvent* event) {
    if (Ukoncit)
        event->ignore();
    else
        event->accept();
}
