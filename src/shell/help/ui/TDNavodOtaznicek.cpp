/*
 * Shows the quick-help dialog: six wrapped paragraphs on the question-mark pictures, a 40×40 "?"
 * button and a Shift+F1 shortcut, then an OK button box. Both the button and the shortcut call
 * openManual, which passes one fixed topic to HelpTopics::open. The button and shortcut thus take
 * the same path as the field pictures.
 */
#include "shell/help/ui/TDNavodOtaznicek.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/ui/TextInputDialog.h"
#include "shell/help/ui/HelpTopics.h"

TDNavodOtaznicek::TDNavodOtaznicek(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Rychlá nápověda k programu..."));
    auto* layout = new QVBoxLayout(this);
    const QStringList paragraphs{
        QStringLiteral("V mnoha oknech programu je umístěn obrázek otazníčku."),
        QStringLiteral("Otazníček otevře krátký manuál ve formátu PDF o jedné nebo dvou stranách, "
                       "který popisuje právě tu funkci, u které je umístěn."),
        QStringLiteral("Na otazníček klikněte myší."),
        QStringLiteral("Z klávesnice jej vyvoláte klávesami Shift+F1 v poli, ke kterému patří."),
        QStringLiteral("Manuály se otevírají v prohlížeči PDF nastaveném v systému."),
        QStringLiteral("Vyzkoušejte si to hned teď na obrázku níže."),
    };
    for (const QString& p : paragraphs) {
        auto* label = new QLabel(p, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // A plain push button named Image1 rather than a HelpTopics picture, yet a click reaches the
    // same HelpTopics::open.
    auto* picture = new QPushButton(QStringLiteral("?"), this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedSize(40, 40);
    connect(picture, &QPushButton::clicked, this, [this] { openManual(); });
    layout->addWidget(picture);
    // The shortcut belongs to the dialog, so Shift+F1 works wherever focus is inside it, not only
    // on the button.
    auto* help = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { openManual(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    UseCzechButtonCaptions(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TDNavodOtaznicek::openManual() {
    // The topic is opened through the main window; this dialog does not locate the PDF itself.
    HelpTopics::open(QStringLiteral("MM Otazníček"));
}
