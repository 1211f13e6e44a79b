#pragma once

#include <QString>

#include "platform/decimal/Decimal.h"

// The text colour of a row of a document list.
enum class RowTextColour { Black, Blue, Green, Red };

// What the colour of a document row depends on.
struct DocumentRowState {
    Decimal uhrazenoKc;         // UHRAZENO_KC
    Decimal celkemKc;           // CELKEMKC
    QString uzavreno;           // UZAVRENO
    QString kompletneUhrazeno;  // KOMPLETNE_UHRAZENO
    QString firmaId;            // FIRMA_ID
};

// The colour of a row of the kind's list; `centre` is the current cost centre.
// Invoices and credit notes: paid within 0.001 black, within 1 blue, more green, less red.
// Retail sales: closed blue, not fully paid red. Transfers: red when the partner is the
// current centre.
RowTextColour DocumentRowColour(const QString& kind, const DocumentRowState& row,
                                const QString& centre);
