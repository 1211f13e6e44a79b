#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

#include "core/reports/ReportRun.h"
#include "core/reports/SqlMacros.h"
#include "platform/decimal/Decimal.h"

class ListModel;
class ListWindowLogic;
namespace db {
class Database;
}

// A saved filter offered by a list window.
struct FilterDefinition {
    QString name;  // NAZEV
    QString sql;   // SQL_DOTAZ
};

// The list functions of a list window without the window: the saved filters, sort presets,
// reports and print forms offered for the view (rows of FILTRY, CISELNIK "TRIDENI_" + code
// and SESTAVY in the system database), applying a filter or a sort while keeping the row,
// and preparing one report run.
class ListFunctions {
public:
    using Expander = std::function<std::optional<ExpandedSql>(const QStringList& lines)>;

    ListFunctions(ListWindowLogic& logic, Expander expand);

    // The active rows for the view in PORADI order; a database error is shown, none then.
    QVector<FilterDefinition> filters();
    QVector<ReportDefinition> definitions(bool reports);
    // Seeds the first sort preset from the view's default; whether the view has presets.
    bool sortPresets();
    // The group of the view's sort presets.
    QString sortGroup() const;

    // Puts the filter in force (nothing: drops the filter, the view's own select running as
    // its record holds it until the next show) and reopens the list on the row that was
    // current. The new row, or nothing when the dialog was cancelled or the list
    // could not be opened (it is then reopened as it was).
    std::optional<int> applyFilter(const FilterDefinition* filter, int currentRow);
    // Sorts by the fields (columns of the view's table, each with ASC/DESC; empty: no sort),
    // keeping the current row. Nothing when refused or failed (the list stays as it was).
    std::optional<int> applySort(const QString& fields, int currentRow);

    // Expands the statements and collects the run's data for the list's row; nothing when
    // the parameter dialog was cancelled. `gridWidths` are the grid's column widths (a hidden
    // column 0 or less; empty: every column at one width).
    std::optional<PreparedReport> prepare(const ReportDefinition& definition, int currentRow,
                                          const QStringList& variables,
                                          const QVector<int>& gridWidths = {});
    // The list's shown columns with their titles and widths, as a list print takes them.
    static void addColumns(ReportSource& source, const ListModel& model,
                           const QVector<int>& gridWidths);

    // The document fields of a list row into the run's variables 6, 7, 18 and 23 and its
    // description; lists that are not documents leave them as they are.
    static void documentVariables(const ReportRow& row, QStringList& variables,
                                  QString& description);

    // The total discount of a document (centre, kind, number of a list row), which the
    // document module plugs in; a report of a document shows it in variables 99 and 100.
    using DocumentDiscount = std::function<Decimal(db::Database& firm, const QString& centre,
                                                   const QString& kind, const QString& number)>;
    static DocumentDiscount& documentDiscount();
    // The note a tax document must carry on why it charges no VAT (an exempt supply), which
    // the document module plugs in; a report of a document shows it in variable 98.
    using DocumentNote = std::function<QString(db::Database& firm, const QString& centre,
                                               const QString& kind, const QString& number)>;
    static DocumentNote& documentNote();
    static constexpr int kNoteVariable = 98;
    // Variables 99 and 100 from the discount: rounded to 0.1, "  1.50 Kč" (two decimals, a
    // point, at least five characters), and the sentence about the discount above 1.
    static void discountVariables(Decimal discount, QStringList& variables);

private:
    std::optional<int> reopen(int currentRow, const std::function<void()>& undo);

    ListWindowLogic& logic_;
    Expander expand_;
};
