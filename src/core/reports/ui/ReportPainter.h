#pragma once

#include <QString>
#include <QVector>

#include "core/reports/ReportRun.h"

class QPagedPaintDevice;
class QPageLayout;
class QTextDocument;

// Lays a report's bands out page by page and paints them, one routine for the preview, the
// printer and PDF files: each page gets the page header at the top and the page footer at
// the bottom, the bands fill the space between; a band never breaks across pages.
class ReportPainter {
public:
    ReportPainter(const ReportTemplate& tmpl, ReportRenderer& renderer);

    void add(const ReportBand& band);
    ReportRun::Sink sink() {
        return [this](const ReportBand& b) { add(b); };
    }
    // The page setup of the template; a list print whose columns need more than the upright
    // page's width turns to landscape.
    QPageLayout pageLayout() const;
    // Lays out and paints on the device (its page layout already set); the number of pages,
    // 0 when the device cannot be painted on.
    int paint(QPagedPaintDevice& device);
    // A PDF file of the report; the number of pages, 0 when the file cannot be written.
    int writePdf(const QString& path);

private:
    void prepare(QTextDocument& doc, QPagedPaintDevice& device, const QString& html,
                 qreal width) const;

    const ReportTemplate& tmpl_;
    ReportRenderer& renderer_;
    QVector<QString> bands_;
};
