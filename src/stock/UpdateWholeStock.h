#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

#include "stock/TObj_sklad_aktualizace.h"

class TwoBarProgress;

// "Aktualizace skladu": recounts every card of the cost centre and warehouse (lines up to the
// date limit when given) and writes the log "Aktualizace skladu <firm>.TXT" into the DUMP
// folder (the firm's name made safe for a file name, so the log stays in that folder). A run
// the user stopped says so in place of the normal end. The key/value store holds
// UnfinishedMarker() under UnfinishedMarkerKey() while a run has not reached its end.
struct WholeStockLog {
    TObj_sklad_aktualizace::Result result;
    QStringList lines;
    QString file;  // empty when the log could not be written
};
WholeStockLog UpdateWholeStock(db::Database& firm, const QString& stred, const QString& sklad,
                               std::optional<QDate> limit, const QString& firmName,
                               const QString& year, const QString& dumpDir,
                               TwoBarProgress* progress = nullptr, int batchSize = 500);

inline QString UnfinishedMarkerKey() { return QStringLiteral("CENIK_AKTUALIZACE"); }
inline QString UnfinishedMarker() { return QStringLiteral("NEDODELANO"); }

// "Provést inventuru": the stocktaking of the period (TObj_sklad_aktualizace::Inventura) with
// its fault list saved as "Závady inventura.txt" in the DUMP folder.
struct InventoryRun {
    TObj_sklad_aktualizace::InventoryResult result;
    QString file;  // empty when the fault list could not be written
};
InventoryRun RunInventory(db::Database& firm, const QString& stred, const QString& sklad,
                          const QDate& from, const QDate& to, const QString& dumpDir,
                          TwoBarProgress* progress = nullptr);

// A report of lines into a text file (CR LF, UTF-8), replaced whole; false when it failed.
bool WriteStockReport(const QString& path, const QStringList& lines);

// The date limit as typed (DateText); nullopt when it is no date.
std::optional<QDate> ParseDateLimit(const QString& text);
