/*
 * Collects the non-blank HTML bands of a report, measures each one with a QTextDocument laid out
 * for the target device, splits them into pages, and then paints each page with the header and
 * footer bands around the body bands. All pagination is done before any painting, because the
 * header and footer of each page are rendered with that page's number and the page total.
 * Measuring and drawing both go through prepare with the same device and width, so the heights
 * used to paginate match what is drawn. writePdf sets up a 300 dpi PDF with the template's page
 * layout and then calls paint.
 */
#include "core/reports/ui/ReportPainter.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>

namespace {

// Matching ignores case, so "a5" gives A5; any other name, including an empty one, falls back to
// A4.
QPageSize pageSizeOf(const QString& paper) {
    if (paper.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::A5);
    if (paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::A3);
    if (paper.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::Letter);
    return QPageSize(QPageSize::A4);
}

}  // namespace

ReportPainter::ReportPainter(const ReportTemplate& tmpl, ReportRenderer& renderer)
    : tmpl_(tmpl), renderer_(renderer) {}

void ReportPainter::add(const ReportBand& band) {
    // Blank bands are dropped here, so they never take page space or start a page.
    if (!band.html.trimmed().isEmpty()) bands_ << band.html;
}

QPageLayout ReportPainter::pageLayout() const {
    // Orientation is chosen by the template from the renderer's total column width; margins are
    // passed as left, top, right, bottom in millimetres.
    return QPageLayout(
        pageSizeOf(tmpl_.paper()),
        tmpl_.landscapeFor(renderer_.columnsWidthMm()) ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait,
        QMarginsF(tmpl_.margin(QStringLiteral("levy")), tmpl_.margin(QStringLiteral("horni")),
                  tmpl_.margin(QStringLiteral("pravy")), tmpl_.margin(QStringLiteral("dolni"))),
        QPageLayout::Millimeter);
}

void ReportPainter::prepare(QTextDocument& doc, QPagedPaintDevice& device, const QString& html,
                            qreal width) const {
    // Binding the layout to the device measures fonts at the device's resolution; heights measured
    // with this setup and drawn with it agree.
    doc.documentLayout()->setPaintDevice(&device);
    doc.setDocumentMargin(0);
    // The default style sheet only applies to HTML set after it, so it has to come before setHtml.
    doc.setDefaultStyleSheet(renderer_.css());
    doc.setHtml(html);
    doc.setTextWidth(width);
}

int ReportPainter::paint(QPagedPaintDevice& device) {
    // The paint rectangle is in device pixels at the device's resolution, so for a 300 dpi PDF
    // every width and height below is in those pixels.
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const qreal width = area.width();
    auto heightOf = [&](const QString& html) {
        if (html.trimmed().isEmpty()) return qreal(0);
        QTextDocument doc;
        prepare(doc, device, html, width);
        return doc.size().height();
    };
    const bool header = renderer_.hasBand(QStringLiteral("zahlavi_stranky"));
    const bool footer = renderer_.hasBand(QStringLiteral("pata_stranky"));
    // Header and footer are measured once, rendered as page 1 of 1, and that height is reserved on
    // every page.
    const qreal headerH =
        header ? heightOf(renderer_.pageBand(QStringLiteral("zahlavi_stranky"), 1, 1)) : 0;
    const qreal footerH =
        footer ? heightOf(renderer_.pageBand(QStringLiteral("pata_stranky"), 1, 1)) : 0;
    // Kept at least 1, so the room stays positive even when the header and footer fill the page.
    const qreal room = std::max<qreal>(1, area.height() - headerH - footerH);

    // Pagination first, so every page knows the number of pages.
    QVector<int> pageStart{0};
    QVector<qreal> heights;
    heights.reserve(bands_.size());
    qreal used = 0;
    for (int i = 0; i < bands_.size(); ++i) {
        const qreal h = heightOf(bands_[i]);
        heights << h;
        // A band opens a new page only when the current page already holds something, so a band
        // taller than the room still gets a page of its own rather than leaving pages empty. With
        // room 3000 and bands of 1200, 1200 and 900, the first two fit (2400), the third would
        // reach 3300, so page two starts at index 2.
        if (used > 0 && used + h > room) {
            pageStart << i;
            used = 0;
        }
        used += h;
    }
    // With no bands, pageStart still holds 0, so one page with only the header and footer is
    // painted.
    const int pages = int(pageStart.size());

    QPainter painter;
    if (!painter.begin(&device)) return 0;
    auto drawAt = [&](const QString& html, qreal y) {
        QTextDocument doc;
        prepare(doc, device, html, width);
        painter.save();
        // Each document draws from its own origin, so the painter is shifted down to y and
        // restored afterwards.
        painter.translate(0, y);
        doc.drawContents(&painter);
        painter.restore();
    };
    for (int page = 0; page < pages; ++page) {
        // The device starts on its first page; newPage is called only between pages.
        if (page > 0) device.newPage();
        if (header)
            drawAt(renderer_.pageBand(QStringLiteral("zahlavi_stranky"), page + 1, pages), 0);
        qreal y = headerH;
        // The last page runs to the end of the bands.
        const int end = page + 1 < pages ? pageStart[page + 1] : int(bands_.size());
        for (int i = pageStart[page]; i < end; ++i) {
            drawAt(bands_[i], y);
            y += heights[i];
        }
        // The footer is placed so that its bottom meets the bottom of the paint area.
        if (footer)
            drawAt(renderer_.pageBand(QStringLiteral("pata_stranky"), page + 1, pages),
                   area.height() - footerH);
    }
    painter.end();
    return pages;
}

int ReportPainter::writePdf(const QString& path) {
    QPdfWriter writer(path);
    // The resolution sets the pixel scale of the paint rectangle, and with it every measurement in
    // paint.
    writer.setResolution(300);
    writer.setPageLayout(pageLayout());
    writer.setCreator(QStringLiteral("V-ORKA SQL"));
    return paint(writer);
}
