/*
 * Checks a typed first number of a series and keeps asking until the number is taken, blanked or
 * cancelled. ask runs refusal on each answer and warns through DialogService before asking again.
 */
#include "documents/FirstNumberPrompt.h"

#include "platform/dialogs/DialogService.h"

QString FirstNumberPrompt::refusal(const QString& typed, int minDigits, int maxDigits) {
    const QString t = typed.trimmed();
    // Length is checked on the trimmed text, and each character must be an ASCII digit; with 3 to
    // 6 digits, "0012" passes while "12ab" and "12" fail.
    bool digits = t.size() >= minDigits && t.size() <= maxDigits;
    for (QChar c : t) digits = digits && c >= u'0' && c <= u'9';
    if (digits) return {};
    return QStringLiteral(
               "\"%1\" nelze použít jako první číslo řady - zadejte %2 až %3 číslic (bez písmen a "
               "jiných znaků).")
        .arg(t, QString::number(minDigits), QString::number(maxDigits));
}

std::optional<QString> FirstNumberPrompt::ask(const Ask& ask, DialogService& dialogs,
                                              const QString& caption, const QString& prompt,
                                              const QString& proposed, int minDigits,
                                              int maxDigits) {
    // Without an ask function, no prompt is shown and nothing is returned.
    if (!ask) return std::nullopt;
    QString shown = proposed;
    for (;;) {
        const std::optional<QString> answer = ask(caption, prompt, shown);
        if (!answer || answer->trimmed().isEmpty()) return std::nullopt;
        const QString refused = refusal(*answer, minDigits, maxDigits);
        if (refused.isEmpty()) return answer->trimmed();
        dialogs.warning(refused);
        // The rejected text is offered again, trimmed, as the next proposal.
        shown = answer->trimmed();
    }
}
