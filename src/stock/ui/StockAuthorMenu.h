#pragma once

#include <QString>

#include <functional>
#include <optional>

class TFmain;

// The handlers of the hidden "Autorské funkce" of "s&Klad" (StockAuthorFunctions), registered
// on the main window; their input boxes go through `setPrompt` in tests.
namespace StockAuthorMenu {

using Prompt = std::function<std::optional<QString>(const QString& caption, const QString& prompt,
                                                    const QString& value)>;
void Register(TFmain& window);
void setPrompt(Prompt prompt);

}  // namespace StockAuthorMenu
