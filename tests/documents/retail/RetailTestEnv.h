/*
 * Builds the fixed environments the retail tests hand to sales and list windows, so results depend
 * on neither the real clock nor the machine's settings. TestSaleEnv fills a RetailSale::Env;
 * TestListEnv points a ListWindowEnv at the test's databases, transaction and counters.
 */
#pragma once

#include <QString>

#include "core/dbhelpers/TSyI.h"
#include "documents/retail/RetailSale.h"
#include "shell/list/ListWindowLogic.h"

// What the retail tests give their sales and list windows: centre 001, warehouse 0, the
// user Novák, 5.3.2026, rounding to whole crowns.
inline RetailSale::Env TestSaleEnv(const QString& centre, const char* rates = "0;12;21") {
    RetailSale::Env e;
    e.centre = centre;
    e.warehouse = QStringLiteral("0");
    e.userName = QStringLiteral("Novák");
    e.year = 2026;
    e.today = QDate(2026, 3, 5);
    // The clock is frozen at 10:00 on today, so time stamps stay reproducible unless a test
    // replaces it.
    e.clock = [today = e.today] { return QDateTime(today, QTime(10, 0)); };
    e.roundingStep = Decimal(1);
    // The optional is dereferenced unchecked, so rates must be a list that fromList accepts.
    e.rates = *DocumentRates::fromList(QString::fromLatin1(rates));
    return e;
}

inline ListWindowEnv TestListEnv(db::Database& firm, db::Database& system, db::Transaction& tx,
                                 TSyI& counters, const QString& centre) {
    ListWindowEnv e;
    e.firm = &firm;
    e.system = &system;
    e.tx = &tx;
    e.counters = &counters;
    e.userId = QStringLiteral("3");
    e.userName = QStringLiteral("Novák");
    e.costCentre = centre;
    return e;
}
