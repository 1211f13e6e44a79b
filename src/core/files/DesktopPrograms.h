#pragma once

#include <QString>
#include <QStringList>

#include "core/files/RunResult.h"

class DialogService;

// The desktop's own programs the menu starts: its calculator and its opener of web pages.

// Calculator programs looked for on the PATH, in this order.
const QStringList& CalculatorPrograms();
// The full path of the first calculator found on the PATH; empty when none is installed.
QString FindCalculator();
// Starts the calculator without waiting for it; not started when none is installed.
RunResult StartCalculator();

// True for an absolute http or https address with a host and no blanks or control characters.
bool IsWebAddress(const QString& address);
// Opens the web address with the desktop's opener (xdg-open, given the address as its only
// argument). Anything but an http or https address is refused and nothing is started.
RunResult ShellOpenHttp(const QString& address);

// Opens a local file or folder (an absolute path, or one made absolute), an http or https
// address, or a mailto link with the desktop's opener: xdg-open gets it as its only argument,
// never an argument beginning with "-". Anything else is refused. A refusal, a start failure
// or the opener's own failure is in the result's error, and shown when `dialogs` is given.
RunResult ShellOpen(const QString& target, DialogService* dialogs = nullptr);
// A new mail to the address (IsValidEmail; no "?", "&" or blanks that would add headers).
RunResult ShellMailTo(const QString& address, DialogService* dialogs = nullptr);
