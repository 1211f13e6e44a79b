#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/reports/ReportRun.h"

class DialogService;
class QWidget;
namespace db {
class Database;
}

// What the lists of the single-entry journal and of the cash book share for their prints: the
// windows the prints are shown in, the choice of the print's definition and its variables.
class BookPrints {
public:
    // The lines in the text preview.
    static void showLines(const QStringList& lines);
    // "Proveďte volbu" over the titles: the index chosen, nothing when cancelled.
    static std::optional<int> chooseTitle(const QStringList& titles);
    // The prepared report shown in the preview over `window`.
    static std::function<void(const PreparedReport&)> reportPreview(QWidget* window, DialogService& dialogs);
    // The definition of the print `code` (the author's reports, or the print forms), chosen
    // through `choose` when there are several; nothing, the reason shown, when there is none
    // or the choice was cancelled.
    static std::optional<ReportDefinition> definition(
        db::Database& system, const QString& code, bool reports, DialogService& dialogs,
        const std::function<std::optional<int>(const QStringList& titles)>& choose);
    // The report `prepare` makes, shown by `show`; a database failure is shown instead. False
    // when nothing was shown.
    static bool prepareAndShow(const std::function<std::optional<PreparedReport>()>& prepare,
                               const std::function<void(const PreparedReport&)>& show, DialogService& dialogs);
    // The report variables: the program's, with `values` set over them (101 in all).
    static QStringList variables(const QHash<int, QString>& values);
};
