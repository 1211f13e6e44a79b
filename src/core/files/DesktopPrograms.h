#pragma once

#include <QString>
#include <QStringList>

#include "core/files/RunResult.h"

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
