/*
 * Connects a report to its output: load reads and parses the user's template, writePdf and show
 * run the report through a ReportRenderer and a ReportPainter, and show then prints, previews or
 * opens the editor. Template and database errors raised during a run are caught here and shown
 * through the dialog service, so callers see only an empty result or a zero page count. design and
 * openInDesktop work on the template file itself rather than on data.
 */
#include "core/reports/ui/ReportOutput.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

#include "core/files/DesktopPrograms.h"
#include "core/reports/ui/PrintStart.h"
#include "core/reports/ui/ReportPainter.h"
#include "core/reports/ui/TFNavrhSestavy.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    // An unreadable file gives empty bytes, which parse then rejects as a foreign format.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

ReportOutput::ReportOutput(const QString& ptsDir, DialogService& dialogs)
    : files_(ptsDir), dialogs_(dialogs) {}

std::optional<ReportTemplate> ReportOutput::load(const QString& nazevPts) {
    const QString path = files_.userTemplate(nazevPts, dialogs_);
    // An empty path means there is no template to use, and nothing is parsed.
    if (path.isEmpty()) return std::nullopt;
    try {
        return ReportTemplate::parse(readAll(path), *ReportFiles::fileName(nazevPts));
    } catch (const ReportTemplate::Error& e) {
        dialogs_.error(e.message());
        return std::nullopt;
    }
}

int ReportOutput::writePdf(const PreparedReport& report, const ReportTemplate& tmpl,
                           const QString& path) {
    try {
        ReportRenderer renderer(tmpl, report.variables, report.definition.title,
                                report.source.columns, report.source.columnTitles,
                                report.source.columnWidths);
        ReportPainter painter(tmpl, renderer);
        ReportRun::run(report, renderer, painter.sink());
        // Returns what the painter's writePdf returns; any caught error gives 0.
        return painter.writePdf(path);
    } catch (const ReportTemplate::Error& e) {
        dialogs_.error(e.message());
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    }
    return 0;
}

void ReportOutput::show(const PreparedReport& report, Mode mode, QWidget* parent) {
    if (mode == Mode::Design) {
        design(report.definition.templateName, parent);
        return;
    }
    const std::optional<ReportTemplate> tmpl = load(report.definition.templateName);
    if (!tmpl) return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The printer check stops only a direct print; the preview opens even without an installed
    // printer.
    if (const QString reason = PrintStart::refusal(*printer); mode == Mode::Print && !reason.isEmpty()) {
        dialogs_.warning(reason);
        return;
    }
    try {
        ReportRenderer renderer(*tmpl, report.variables, report.definition.title,
                                report.source.columns, report.source.columnTitles,
                                report.source.columnWidths);
        ReportPainter painter(*tmpl, renderer);
        // The whole report is rendered before the printer is touched, and the page layout is then
        // taken from the painter.
        ReportRun::run(report, renderer, painter.sink());
        printer->setPageLayout(painter.pageLayout());
        printer->setDocName(report.description);
        if (mode == Mode::Print) {
            // The print counts as started only when the painter painted at least one page.
            PrintStart::run(printer, dialogs_, [&](QPrinter& p) { return painter.paint(p) > 0; });
            return;
        }
        QPrintPreviewDialog preview(printer.get(), parent);
        preview.setObjectName(QStringLiteral("NahledSestavy"));
        preview.setWindowTitle(report.description);
        // The preview's own "print" paints on the printer it was set to: a start it refuses is said.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* p) {
            if (painter.paint(*p) == 0) dialogs_.error(PrintStart::failed(*p));
        });
        preview.exec();
    } catch (const ReportTemplate::Error& e) {
        dialogs_.error(e.message());
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    }
}

void ReportOutput::design(const QString& nazevPts, QWidget* parent) {
    const std::optional<QString> name = ReportFiles::fileName(nazevPts);
    if (!name) {
        files_.userTemplate(nazevPts, dialogs_);  // reports the refused name
        return;
    }
    QString path;
    // A template already present in the user's or the author's directory is edited through
    // userTemplate's path; a new one starts from the author's SEZNAM.PTS.
    if (!ReportFiles::find(files_.dir(), *name).isEmpty() ||
        !ReportFiles::find(files_.authorDir(), *name).isEmpty())
        path = files_.userTemplate(*name, dialogs_);
    else
        path = ReportFiles::find(files_.authorDir(), QStringLiteral("SEZNAM.PTS"));
    // The editor gets the file's bytes, which are empty when the path is empty or unreadable.
    TFNavrhSestavy editor(files_, *name, readAll(path), dialogs_, parent);
    editor.exec();
}

void ReportOutput::openInDesktop(const QString& nazevPts) {
    const QString path = files_.userTemplate(nazevPts, dialogs_);
    if (!path.isEmpty()) ShellOpen(path, &dialogs_);
}
