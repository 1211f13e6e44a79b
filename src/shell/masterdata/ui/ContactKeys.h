#pragma once

class TZaznamPolozky;
class QString;

// F2 in the record window's e-mail field writes a mail to its address, in its web field
// opens the page.
void openContactsOnF2(TZaznamPolozky& record, const QString& mailField, const QString& webField);
