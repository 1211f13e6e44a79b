#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

#include "stock/TObj_sklad_aktualizace.h"

class TwoBarProgress;

// "Aktualizace skladu": recounts every card of the cost centre and warehouse (lines up to the
// date limit when given) and writes the log "Aktualizace skladu <firm>.TXT" into the DUMP
// folder (the firm's name made safe for a file name, so the log stays in that folder).
struct WholeStockLog {
    TObj_sklad_aktualizace::Result result;
    QStringList lines;
    QString file;  // empty when the log could not be written
};
WholeStockLog UpdateWholeStock(db::Database& firm, const QString& stred, const QString& sklad,
                               std::optional<QDate> limit, const QString& firmName,
                               const QString& year, const QString& dumpDir,
                               TwoBarProgress* progress = nullptr);

// The date limit typed as d.M.yyyy; nullopt when it is no date.
std::optional<QDate> ParseDateLimit(const QString& text);
