/*
 * Holds static helpers for prints: showing lines in the one global preview, choosing a title,
 * previewing a prepared report, picking a report definition by code, building the variable list,
 * and running a preparation whose database errors are shown instead of thrown.
 */
#include "books_single/ui/BookPrints.h"

#include "core/dialogs/ui/TDVolba.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/login/PromenneSestav.h"
#include "core/reports/ReportByCode.h"
#include "core/reports/ui/ReportOutput.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

void BookPrints::showLines(const QStringList& lines) {
    // A single global preview is reused; raise brings it to the front if it was already open.
    TRTF_tisk& preview = TRTF_tisk::global();
    preview.setLines(lines);
    preview.show();
    preview.raise();
}

std::optional<int> BookPrints::chooseTitle(const QStringList& titles) {
    TDVolba volba(DialogService::instance());
    QString chosen;
    // The first title is preselected. Cancelling gives nothing.
    if (!volba.VyberSeznam(QStringLiteral("Proveďte volbu"), titles, titles.value(0), chosen)) return std::nullopt;
    // A chosen text not among the titles gives nothing; with duplicate titles, the first index is
    // used.
    const int at = titles.indexOf(chosen);
    return at < 0 ? std::nullopt : std::optional<int>(at);
}

std::function<void(const PreparedReport&)> BookPrints::reportPreview(QWidget* window, DialogService& dialogs) {
    return [window, &dialogs](const PreparedReport& report) {
        // `window` is captured as a pointer and `dialogs` by reference, so both must outlive the
        // returned function.
        ReportOutput(Akt_program.ptsdir, dialogs).show(report, ReportOutput::Mode::Preview, window);
    };
}

std::optional<ReportDefinition> BookPrints::definition(
    db::Database& system, const QString& code, bool reports, DialogService& dialogs,
    const std::function<std::optional<int>(const QStringList& titles)>& choose) {
    QVector<ReportDefinition> definitions;
    try {
        definitions = ReportByCode::definitions(system, code, reports);
    } catch (const db::Error& e) {
        dialogs.error(e.message());
        return std::nullopt;
    }
    if (definitions.isEmpty()) {
        dialogs.warning(QStringLiteral("Pro ") + code + QStringLiteral(" není definována žádná sestava."));
        return std::nullopt;
    }
    // A single definition is returned without asking.
    if (definitions.size() == 1) return definitions.front();
    QStringList titles;
    for (const ReportDefinition& d : definitions) titles << d.title;
    const std::optional<int> at = choose(titles);
    // An index outside the definitions is treated as a cancel.
    if (!at || *at < 0 || *at >= definitions.size()) return std::nullopt;
    return definitions[*at];
}

QStringList BookPrints::variables(const QHash<int, QString>& values) {
    // The program's variables are padded with empty strings to at least 101 entries; for example,
    // {5: "X"} then sets entry 5.
    QStringList out = Promenne_sestav;
    while (out.size() < 101) out << QString();
    for (auto it = values.cbegin(); it != values.cend(); ++it) out[it.key()] = it.value();
    return out;
}

bool BookPrints::prepareAndShow(const std::function<std::optional<PreparedReport>()>& prepare,
                                const std::function<void(const PreparedReport&)>& show, DialogService& dialogs) {
    std::optional<PreparedReport> report;
    try {
        report = prepare();
    } catch (const db::Error& e) {
        dialogs.error(e.message());
        return false;
    }
    // A preparation that returns nothing is not an error: nothing is shown and the result is
    // false.
    if (!report) return false;
    show(*report);
    return true;
}
