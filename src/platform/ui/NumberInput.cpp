/*
 * Checks a number field's trimmed text with Decimal::parse. When it does not read, warns through
 * the given DialogService, naming the field by FieldCaption, and moves the focus there.
 */
#include "platform/ui/NumberInput.h"

#include <QLineEdit>

#include "platform/decimal/Decimal.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/FieldCaption.h"

bool NumberInput::readable(const QString& text) {
    return text.trimmed().isEmpty() || Decimal::parse(text.trimmed()).has_value();
}

QString NumberInput::refusal(const QWidget* field, const QString& text) {
    return QStringLiteral("\"%1\" v poli \"%2\" není platné číslo.")
        .arg(text.trimmed(), FieldCaption::of(field));
}

bool NumberInput::refuse(QLineEdit* edit, DialogService& dialogs) {
    if (readable(edit->text())) return false;
    dialogs.warning(refusal(edit, edit->text()));
    edit->setFocus();
    return true;
}
