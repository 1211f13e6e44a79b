#pragma once

#include <QString>

class DialogService;
namespace db {
class Dataset;
class MemTable;
}  // namespace db

// Writes a view's rows into a new workbook of one sheet named `sheetName`: row 1 the names of
// the exported fields (all, or those in the ";"-list `fieldList`, names compared whole), then
// the marked rows when `marked` holds any, otherwise every row of the dataset from the first,
// streamed one row at a time. Texts stay texts, numbers are numbers, dates are dates, memo
// columns wrap. A name ending in ".xls" is written as ".xlsx". Shows "Aktualizace XLS
// spuštěna... " and "Aktualizace XLS ukončena... " on the status line; returns the file
// written, or "" after showing why nothing was.
QString ExportDataSetXLS(db::Dataset& dataset, const QString& fieldList, const QString& sheetName,
                         const db::MemTable* marked, const QString& fileName,
                         DialogService& dialogs);
