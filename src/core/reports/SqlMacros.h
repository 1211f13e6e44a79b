#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/reports/ParameterDialog.h"
#include "platform/db/Value.h"

class DialogService;
class ParameterDialog;

// What the fixed macros stand for.
struct MacroContext {
    QString costCentre;  // ßSTR
    QString warehouse;   // ßSKL
    QDate today;         // ßTOD
};

// A statement after its macros were expanded: every macro value is a bound parameter
// (MAKRO_1, MAKRO_2 ...), never text pasted into the SQL, cast to its kind so the statement
// prepares wherever the macro stands (cast(:MAKRO_1 as varchar(5)), cast(:MAKRO_2 as date)).
struct ExpandedSql {
    QString sql;
    QHash<QString, db::Value> params;
    QString summary;  // "Od : ... Do: ... " of the chosen inputs; empty without inputs
    bool isEmpty() const { return sql.trimmed().isEmpty(); }
};

// The "ß" macros of report and filter SQL. Lines beginning with "ßß" caption the dialog's
// inputs and become empty; ßSTR, ßSKL and ßTOD stand for the cost centre, warehouse and
// today; ßVOBD1, ßVOBD2, ßVDAT1, ßVFIR1, ßVCHB1..3, ßVSTR1, ßVSTR2 ask the parameter dialog.
// A macro inside a quoted literal splits the literal around a parameter ('a ßX b' becomes
// 'a ' || cast(:MAKRO_1 as varchar(n)) || ' b', the value as text of its length; a literal
// that is only the macro becomes the parameter). A date macro (ßVOBD1, ßVOBD2, ßVDAT1, ßTOD)
// standing for a whole value is a date, read by the database from the text the dialog shows;
// every other macro, and a date inside longer text, is text.
class SqlMacros {
public:
    static QChar sharpS() { return QChar(0x00DF); }

    // Nothing when the user cancelled the dialog: nothing is to run then.
    static std::optional<ExpandedSql> expand(const QStringList& lines, const MacroContext& context,
                                             ParameterDialog* dialog, DialogService& dialogs);
    // The request the text makes of the dialog (captions, enabled inputs); the duplicate
    // input macros are reported through the dialog service.
    static ParameterRequest request(QStringList& lines, DialogService& dialogs);
};
