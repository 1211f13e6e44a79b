#pragma once

#include <QString>

#include <optional>

#include "core/reports/ReportFiles.h"
#include "core/reports/ReportRun.h"
#include "core/reports/ReportTemplate.h"

class DialogService;
class QWidget;

// Runs a prepared report into its output: the preview (with printing and PDF from there),
// the printer at once, a PDF file, or the template editor in report-editing mode.
class ReportOutput {
public:
    enum class Mode { Preview, Print, Design };

    ReportOutput(const QString& ptsDir, DialogService& dialogs);

    // The user's template of the run (copied from "autor" when needed), parsed; nothing with
    // the error shown.
    std::optional<ReportTemplate> load(const QString& nazevPts);
    // The report as a PDF file; the number of pages, 0 when it failed (error shown).
    int writePdf(const PreparedReport& report, const ReportTemplate& tmpl, const QString& path);
    void show(const PreparedReport& report, Mode mode, QWidget* parent);
    // Report-editing mode: the template in "Návrh sestavy"; a name in neither folder starts
    // from the shipped SEZNAM.PTS.
    void design(const QString& nazevPts, QWidget* parent);
    // Report-editing mode of the prints that go on to their preview: the user's template file
    // (copied from "autor" when needed) opened in the desktop's editor.
    void openInDesktop(const QString& nazevPts);

    const ReportFiles& files() const { return files_; }

private:
    ReportFiles files_;
    DialogService& dialogs_;
};
