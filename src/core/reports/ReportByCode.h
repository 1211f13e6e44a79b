#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

#include "core/reports/ReportRun.h"
#include "core/reports/SqlMacros.h"

namespace db {
class Database;
}

// A report or print form of SESTAVY run by code from anywhere: the active rows of a view
// code, one of them chosen by its template or title, prepared over a select the caller
// gives (a journal's period, a stocktaking, a book), not only over a list window's own view.
// The list windows' report menu goes through it too.
class ReportByCode {
public:
    using Expander = std::function<std::optional<ExpandedSql>(const QStringList& lines)>;

    // The active rows of the code (ID_DATABAZE), reports (SESTAVA 'T') or print forms, in
    // PORADI order. Database errors are thrown.
    static QVector<ReportDefinition> definitions(db::Database& system, const QString& code,
                                                 bool reports = true);
    // The active row of the code whose template (NAZEV_PTS, without its extension, any case)
    // or title is `name`; the first active row when `name` is empty; nothing when none.
    static std::optional<ReportDefinition> find(db::Database& system, const QString& code,
                                                const QString& name = QString(),
                                                bool reports = true);
    // The run of the definition over the source: SQL1 (its macros expanded; empty: the
    // source's select with its parameters) and SQL2 for the detail; the variables of this run
    // alone, with the filter summary of the macros. Nothing when the parameters were
    // cancelled.
    static std::optional<PreparedReport> prepare(const ReportDefinition& definition,
                                                 const ReportSource& source,
                                                 const QStringList& variables,
                                                 const Expander& expand);
    // The stored statement's lines (CR LF, CR or LF).
    static QStringList lines(const QString& text);
};
