#include "core/structure/ui/TUkazatel_Konverze.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

TUkazatel_Konverze::TUkazatel_Konverze(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Ukazatel průběhu konverze datových struktur"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Probíhá konverze datových struktur. Čekejte prosím..."), this));
    layout->addWidget(new QLabel(QStringLiteral("V průběhu konverze nijak s počítačem nemanipulujte !"), this));
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Memo1);
    resize(560, 320);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TUkazatel_Konverze::becomeVisible);
}

void TUkazatel_Konverze::becomeVisible() {
    Timer1.stop();
    if (isVisible()) return;
    centreOnScreen();
    show();
}

void TUkazatel_Konverze::centreOnScreen() {
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TUkazatel_Konverze::showStep(const QString& text) {
    Label1->setText(text);
    if (!isVisible()) Timer1.start();
    QApplication::processEvents();
}

void TUkazatel_Konverze::showLine(const QString& text) {
    Label2->setText(text);
    if (!isVisible() && !Timer1.isActive()) Timer1.start();
    QApplication::processEvents();
}

void TUkazatel_Konverze::showStatement(const QString& sql) { Memo1->setPlainText(sql); }

void TUkazatel_Konverze::clearStatement() { Memo1->clear(); }

void TUkazatel_Konverze::hideProgress() {
    Timer1.stop();
    hide();
}

void TUkazatel_Konverze::showLogFile(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
