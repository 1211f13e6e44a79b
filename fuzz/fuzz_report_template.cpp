// Feeds any bytes to the report template reader; a template it takes is rendered band by
// band with Mustache over a master row and a detail row, as a print does.
#include <QDate>

#include "FuzzSupport.h"
#include "core/reports/ReportRenderer.h"
#include "core/reports/ReportTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // ReportTemplate::parse throws ReportTemplate::Error for a template it refuses, and the same
    // catch covers the reads and renders that follow.
    try {
        const ReportTemplate tmpl =
            ReportTemplate::parse(fuzz::bytes(data, size), QStringLiteral("fuzz.pts"));
        (void)tmpl.paper();
        (void)tmpl.landscape();
        // Queries the margin of each of the four side names.
        for (const char* side : {"levy", "pravy", "horni", "dolni"})
            (void)tmpl.margin(QString::fromLatin1(side));
        (void)tmpl.serialise();
        ReportRenderer renderer(tmpl, {QStringLiteral("Firma s.r.o."), QStringLiteral("P1")},
                                QStringLiteral("Sestava"), {QStringLiteral("NAZEV")},
                                {QStringLiteral("Název")});
        // The master row mixes a text holding '<', '>' and diacritics, a decimal and a date, so
        // rendering meets each kind of value.
        ReportRow master{{QStringLiteral("NAZEV"), QStringLiteral("CENA"), QStringLiteral("DATUM")},
                         {db::Value(QStringLiteral("Žluťoučký <kůň>")),
                          db::Value(Decimal::parse(u"1234.5").value_or(Decimal())),
                          db::Value(QDate(2026, 3, 5))}};
        ReportRow detail{{QStringLiteral("KS")}, {db::Value(3)}};
        // Every band name goes through each band kind, as page 1 of 2.
        for (const QString& band : ReportTemplate::bandNames()) {
            (void)renderer.pageBand(band, 1, 2);
            (void)renderer.reportBand(band);
            (void)renderer.recordBand(band, master);
        }
        (void)renderer.detailBand(detail, master);
        // Sums are taken from the master row before the report's footer band is rendered, so that
        // band is rendered after sums exist.
        renderer.addToSums(master);
        (void)renderer.reportBand(QStringLiteral("pata_sestavy"));
    } catch (const ReportTemplate::Error&) {
    }
    return 0;
}
