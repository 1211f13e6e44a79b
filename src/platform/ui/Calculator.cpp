/*
 * A popup calculator tied to one QLineEdit. attach makes at most one per field, as its direct
 * child, and F2 in the field opens it with the field's evaluated value in display_. Buttons and
 * typed keys edit an expression there, evaluated by DecimalExpression with the field's decimals.
 * OK or Enter writes the result into the field and emits textEdited and editingFinished. Escape,
 * or OK on an empty display, closes the popup without touching the field. One event filter handles
 * key presses for both the field and the display.
 */
#include "platform/ui/Calculator.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/decimal/DecimalExpression.h"

namespace {

// The ASCII and typographic minus, times and divide signs; a typed one goes on from the value
// shown instead of replacing it.
const QString kOperators = QStringLiteral("+-*/\u2212\u00D7\u00F7");

}  // namespace

Calculator* Calculator::attach(QLineEdit* field, int decimals) {
    // The child lookup keeps attach from adding a second popup and event filter to the same field.
    if (Calculator* existing = of(field)) return existing;
    return new Calculator(field, decimals);
}

Calculator* Calculator::of(const QLineEdit* field) {
    // Only direct children are searched, because the constructor makes the popup a child of the
    // field itself.
    return field->findChild<Calculator*>(QString(), Qt::FindDirectChildrenOnly);
}

Calculator::Calculator(QLineEdit* field, int decimals)
    : QFrame(field, Qt::Popup), field_(field), decimals_(decimals) {
    setObjectName(QStringLiteral("Kalkulacka"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    display_ = new QLineEdit(this);
    display_->setObjectName(QStringLiteral("displej"));
    display_->setAlignment(Qt::AlignRight);
    // Digits, both separators, blanks, parentheses and the operator signs pass; the validator
    // rejects any other character.
    display_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9,. ()+\\-*/\u2212\u00D7\u00F7]*")), display_));
    display_->installEventFilter(this);
    layout->addWidget(display_);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("chyba"));
    error_->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(error_);
    auto* keys = new QGridLayout;
    const QStringList rows[] = {
        {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("\u00F7")},
        {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("\u00D7")},
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("\u2212")},
        {QStringLiteral("0"), QStringLiteral(","), QStringLiteral("="), QStringLiteral("+")},
        {QStringLiteral("C"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("OK")}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString key = rows[r].at(c);
            auto* b = new QPushButton(key, this);
            // Buttons take no focus and never act as default, so the keyboard stays in the display
            // and Enter reaches the filter.
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
            keys->addWidget(b, r, c);
        }
    }
    layout->addLayout(keys);
    field->installEventFilter(this);
}

void Calculator::open() {
    // A read-only or disabled field gets no calculator.
    if (!field_ || field_->isReadOnly() || !field_->isEnabled()) return;
    const QString text = field_->text().trimmed();
    const DecimalExpression::Result shown = DecimalExpression::evaluate(text, decimals_);
    // A field that does not evaluate starts an empty display; a value is shown with a decimal
    // comma and selected, so a digit typed next replaces it.
    display_->setText(shown.value ? shown.value->toString(-1, u',') : QString());
    display_->selectAll();
    error_->clear();
    adjustSize();
    // Placed just below the field's lower-left corner, in screen coordinates.
    move(field_->mapToGlobal(QPoint(0, field_->height())));
    show();
    display_->setFocus();
}

void Calculator::press(const QString& key) {
    error_->clear();
    if (key == u"C") {
        display_->clear();
    } else if (key == u"=") {
        showResult();
    } else if (key == u"OK") {
        writeResult();
    } else {
        // An operator goes on from the number shown; anything else replaces a selection.
        if (kOperators.contains(key) && display_->hasSelectedText())
            display_->end(false);
        display_->insert(key);
    }
    // A clicked button would otherwise leave the keyboard nowhere in particular; typing continues
    // in the display.
    display_->setFocus();
}

// On failure the display keeps the text as typed and the error label explains it.
bool Calculator::showResult() {
    const DecimalExpression::Result r = DecimalExpression::evaluate(display_->text(), decimals_);
    if (!r.value) {
        error_->setText(r.error);
        return false;
    }
    display_->setText(r.value->toString(-1, u','));
    return true;
}

void Calculator::writeResult() {
    // Nothing typed means nothing to write: the field keeps its text and gets no change signals.
    if (display_->text().trimmed().isEmpty()) {
        closePopup();
        return;
    }
    if (!showResult()) return;
    // Read before closePopup, which clears the display.
    const QString result = display_->text();
    closePopup();
    if (!field_) return;
    field_->setText(result);
    // As if typed into the field and left: the window's own rules follow.
    Q_EMIT field_->textEdited(result);
    Q_EMIT field_->editingFinished();
}

void Calculator::closePopup() {
    hide();
    // Nothing of a sum stays behind to count as a change of the window.
    display_->clear();
    error_->clear();
    if (field_) field_->setFocus();
}

void Calculator::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closePopup();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool Calculator::eventFilter(QObject* watched, QEvent* event) {
    // Events other than key presses go on to the base class untouched.
    if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Only plain F2 opens the popup; F2 with a modifier goes on to the field.
    if (watched == field_ && key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
        // Returning false lets a read-only or disabled field handle F2 itself.
        if (field_->isReadOnly() || !field_->isEnabled()) return false;
        open();
        return true;
    }
    if (watched != display_) return QFrame::eventFilter(watched, event);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            writeResult();
            return true;
        case Qt::Key_Escape:
            closePopup();
            return true;
        default:
            break;
    }
    // An operator typed over a fully selected display, as open leaves it, goes on from the value
    // instead of replacing it; a partial selection is replaced as usual.
    if (key->text().size() == 1 && kOperators.contains(key->text()) &&
        display_->hasSelectedText() && display_->selectedText() == display_->text())
        display_->end(false);
    // Any other key clears an earlier error and then reaches the display as normal.
    error_->clear();
    return QFrame::eventFilter(watched, event);
}
