#pragma once

#include "stock/StocktakingFunctions.h"

// The delivery note of consumption after a stocktaking, made for the price list: a new DL
// (VytvorNavaznyDoklad from nothing, flags "SV", dated today), one line per counted item in
// item order, the header pushed into the lines and its totals summed. In the caller's
// transaction; the caller recounts the stock and commits.
class ConsumptionNote {
public:
    static QString make(db::Database& firm, db::Transaction& tx, const QString& stred,
                        const QString& sklad,
                        const QVector<StocktakingFunctions::ConsumptionLine>& lines);
    // Lets the price list make the note (StocktakingFunctions::consumptionNote).
    static void Register();
};
