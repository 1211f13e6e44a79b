/*
 * Builds and runs the code-confirmation dialog. The constructor lays out the warning frame, the
 * shown code, the copy field, the panel naming the digit to press and ten digit buttons, each
 * wired to buttonClick with its own digit. Every show made by the program goes through FormShow,
 * which draws a new ConfirmationCode from random_ and resets the fields. The first digit click
 * accepts or rejects the dialog, and answer() turns result() and wrongCode_ into the outcome. The
 * static ask and PotvrzeniKodem wrap a whole run on a dialog created on the stack.
 */
#include "shell/list/ui/TFDialog_ACCESS.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QVBoxLayout>

TFDialog_ACCESS::TFDialog_ACCESS(QWidget* parent, QRandomGenerator* random)
    : QDialog(parent), random_(random ? random : QRandomGenerator::global()) {
    setObjectName(QStringLiteral("FDialog_ACCESS"));
    setWindowTitle(QStringLiteral("Ověření"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Upozornění:"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(heading);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    label_upozorneni = new QLabel(frame);
    label_upozorneni->setObjectName(QStringLiteral("label_upozorneni"));
    // Plain text, so markup-like characters in a caller's warning are shown as written rather than
    // interpreted as rich text.
    label_upozorneni->setTextFormat(Qt::PlainText);
    label_upozorneni->setWordWrap(true);
    (new QVBoxLayout(frame))->addWidget(label_upozorneni);
    layout->addWidget(frame);
    auto* attention = new QLabel(
        QStringLiteral(
            "Pozor ! Následující akci v programu je potřeba potvrdit speciálním kódem !"),
        this);
    attention->setStyleSheet(QStringLiteral("font-weight: bold; color: red"));
    layout->addWidget(attention);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Ověřovací kód  je : "), this), 0, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setMaxLength(5);
    Edit1->setFocusPolicy(Qt::NoFocus);  // skipped by Tab; the focus stays on the copy
    form->addWidget(Edit1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Tento kód zde opište "), this), 1, 0);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(5);
    form->addWidget(Edit2, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("a poté stiskněte tlačítko "), this), 2, 0);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setAlignment(Qt::AlignCenter);
    form->addWidget(Panel1, 2, 1);
    layout->addLayout(form);

    auto* digits = new QHBoxLayout;
    for (int i = 1; i <= 10; ++i) {
        const QString digit = QString::number(i % 10);
        auto* b = new QPushButton(digit, this);
        b->setObjectName(QStringLiteral("Button%1").arg(i));
        // With auto-default off, no digit button can become the dialog's default button, so Enter
        // in the copy field presses no digit.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, digit] { buttonClick(digit); });
        digits->addWidget(b);
        digitButtons << b;
    }
    layout->addLayout(digits);
}

TFDialog_ACCESS::~TFDialog_ACCESS() = default;

bool TFDialog_ACCESS::PotvrzeniKodem(const QString& warning, QWidget* parent) {
    // Both WrongCode and Cancelled give false; only a confirmed code gives true.
    return ask(warning, parent) == ConfirmationCode::Answer::Confirmed;
}

ConfirmationCode::Answer TFDialog_ACCESS::ask(const QString& warning, QWidget* parent) {
    TFDialog_ACCESS dialog(parent);
    dialog.setWarning(warning);
    dialog.exec();
    return dialog.answer();
}

void TFDialog_ACCESS::setWarning(const QString& text) {
    QString lines = text;
    // The pair \r\n is replaced first. Replacing single \r first would turn "a\r\nb" into
    // "a\n\nb", adding an empty line, instead of "a\nb".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    label_upozorneni->setText(lines);
}

ConfirmationCode::Answer TFDialog_ACCESS::answer() const {
    // Only accept() from a correct click yields Confirmed. A reject after a wrong click gives
    // WrongCode. Esc or closing the window also rejects, but without setting wrongCode_, so it
    // gives Cancelled.
    if (result() == QDialog::Accepted) return ConfirmationCode::Answer::Confirmed;
    return wrongCode_ ? ConfirmationCode::Answer::WrongCode : ConfirmationCode::Answer::Cancelled;
}

void TFDialog_ACCESS::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Only a show made by the program draws a new code.
    if (!event->spontaneous()) FormShow();
}

// Every showing draws a fresh code and digit.
void TFDialog_ACCESS::FormShow() {
    code_ = std::make_unique<ConfirmationCode>(*random_);
    // Cleared so that a wrong click in an earlier showing of the same dialog does not turn a later
    // Cancelled into WrongCode.
    wrongCode_ = false;
    Edit1->setText(code_->code());
    Edit2->clear();
    Edit2->setFocus();
    Panel1->setText(code_->digit());
}

void TFDialog_ACCESS::buttonClick(const QString& digit) {
    // Any digit button ends the dialog, and the text typed into Edit2 and the pressed digit are
    // checked together. With no code drawn yet, every click counts as wrong.
    if (code_ && code_->accepts(Edit2->text(), digit)) {
        accept();
    } else {
        wrongCode_ = true;
        reject();
    }
}
