#pragma once

#include <QString>

// A short, stable tag of this computer for the owner text of edit locks: two groups of four
// hexadecimal digits joined by " - " ("1A2B - 3C4D"), taken from a hash of the system's
// machine identifier, so the identifier itself is never stored.
QString MachineTag();
// The tag of an identifier text (exposed for tests).
QString MachineTagOf(const QByteArray& machineId);
