#pragma once

#include <QString>

#include <functional>
#include <optional>

class DialogService;

// The prompt for the first number of an empty series (documents, retail sales, daily
// closings). A whole number of `minDigits` to `maxDigits` digits is taken; anything else
// ("12ab", too few digits) is refused aloud, naming the rule, and the prompt is asked again
// with it. Nothing when the prompt is cancelled or left empty (the series' own first number
// stays).
class FirstNumberPrompt {
public:
    using Ask = std::function<std::optional<QString>(const QString& caption, const QString& prompt,
                                                     const QString& proposal)>;
    static std::optional<QString> ask(const Ask& ask, DialogService& dialogs,
                                      const QString& caption, const QString& prompt,
                                      const QString& proposed, int minDigits, int maxDigits);
    // The refusal of a typed first number; empty when it is taken.
    static QString refusal(const QString& typed, int minDigits, int maxDigits);
};
