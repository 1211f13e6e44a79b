#pragma once

#include <QChar>

#include <functional>

class QLineEdit;

// Passes what is typed into the line edit through a key filter (IdKeyFilter of the code
// fields): a key the filter maps to a null character is dropped, the cursor stays where it was.
void filterTypedKeys(QLineEdit* edit, std::function<QChar(QChar)> filter);
