#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

#include "core/reports/ReportRenderer.h"
#include "core/reports/SqlMacros.h"
#include "platform/db/Value.h"

namespace db {
class Database;
class Query;
}  // namespace db

// One row of SESTAVY as a run needs it.
struct ReportDefinition {
    QString title;         // NAZEV
    QString templateName;  // NAZEV_PTS
    QString sql1;
    QString sql2;
    bool detail = false;
    bool report = true;  // SESTAVA 'T'; a print form ('F') prints one row
};

// What the list window hands to a run: its database, its own select (for an empty SQL1), its
// current row (the values of :NAME in SQL1) and its columns.
struct ReportSource {
    db::Database* database = nullptr;
    QString listSelect;
    QHash<QString, db::Value> listParams;
    ReportRow currentRow;
    QStringList columns;
    QStringList columnTitles;
    QVector<int> columnWidths;  // the grid's widths in pixels, beside the columns; empty: equal
};

// A rendered band in print order.
struct ReportBand {
    enum class Kind { ReportHeader, Record, Detail, RecordFooter, ReportFooter };
    Kind kind;
    QString html;
};

// A report or print form ready to run: the definition, its statements with their macros
// bound, what the list hands over and the report variables of this run alone.
struct PreparedReport {
    ReportDefinition definition;
    ExpandedSql master;
    std::optional<ExpandedSql> detail;
    ReportSource source;
    QStringList variables;
    QString description;  // "V-ORKA SQL " + title, or the document's reference
};

// Reads a report's data and renders its bands. The master statement runs in a read-only
// snapshot transaction with :NAME bound from the list's current row (the macros' values
// too); the detail statement is prepared once and bound per master row from its fields.
// Stored statements run only when the database takes them for a select.
class ReportRun {
public:
    using Sink = std::function<void(const ReportBand&)>;

    static void run(const PreparedReport& report, ReportRenderer& renderer, const Sink& sink);

    // Binds every parameter of the statement: the macros' values first, then the list's
    // parameters, then the row's fields; a name found nowhere gets NULL.
    static void bind(db::Query& query, const QHash<QString, db::Value>& macros,
                     const QHash<QString, db::Value>& listParams, const ReportRow& row);
    // Prepares the statement and refuses anything but a select.
    static void requireSelect(db::Query& query);
    static ReportRow rowOf(const db::Query& query);
    // The fields of a prepared statement whose values the report sums (SUMA_<field>).
    static QStringList summedFields(const db::Query& query);
};
