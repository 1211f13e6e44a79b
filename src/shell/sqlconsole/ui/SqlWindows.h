#pragma once

#include <QString>

#include <functional>
#include <optional>

class TFmain;

// The handlers of "Provedení SQL příkazu" (the console, supervisor only) and "Evidence
// výrobních čísel" (the serial-number search in a query window), registered on the main
// window.
namespace SqlWindows {

void Register(TFmain& window);
// The prompt for the serial number (an input box in the program); tests replace it.
void setSerialNumberPrompt(std::function<std::optional<QString>()> prompt);

}  // namespace SqlWindows
