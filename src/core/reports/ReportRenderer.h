#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include "core/reports/ReportTemplate.h"
#include "platform/db/Value.h"
#include "platform/decimal/Decimal.h"

// One row of a report's data: field names (upper case) and values.
struct ReportRow {
    QStringList names;
    QVector<db::Value> values;
    db::Value value(const QString& name) const;
};

// Renders the HTML bands of a template with Mustache. Every band sees the report variables
// P0..P100, FIRMA (P0), NAZEV_SESTAVY, FILTR (P22), DATUM_TISKU, SLOUPCE (the list's column
// titles, each with its SIRKA in percent of the row as the grid's widths share it) and the sums
// so far (SUMA_<field> and SUMA_<field>_SLOVY in words, POCET); a row's bands add its fields in
// Czech form (5.3.2026, "1 234,50"; a decimal field also as <field>_KC rounded to two places), POLE (every field with its NAZEV: the list's title of a
// column, else the field's name) and RADEK (its values of the list's columns). Page bands add
// STRANA and STRAN. Mustache escapes every value for HTML.
class ReportRenderer {
public:
    // A 7 pt print of a grid column takes this much of the page per pixel of its width.
    static constexpr double kMillimetresPerGridPixel = 0.2;
    static constexpr int kDefaultColumnPixels = 80;

    ReportRenderer(const ReportTemplate& tmpl, const QStringList& variables, const QString& title,
                   const QStringList& columns, const QStringList& columnTitles,
                   const QVector<int>& columnWidths = {});
    ~ReportRenderer();

    static QString czech(const db::Value& value);

    bool hasBand(const QString& name) const;
    // The width the list's columns need on paper.
    double columnsWidthMm() const;
    QString css() const { return css_; }

    QString pageBand(const QString& name, int page, int pages) const;
    QString reportBand(const QString& name) const;  // zahlavi_sestavy, pata_sestavy
    // zaznam and pata_zaznamu of a master row (counted into the sums once, by zaznam).
    QString recordBand(const QString& name, const ReportRow& row);
    QString detailBand(const ReportRow& detail, const ReportRow& master) const;
    void addToSums(const ReportRow& row);
    // The money fields of the statement the rows come from: each has its SUMA_ from the start
    // (0,00 with no rows, or with no value in any row), not only once a row brings a value.
    void declareSums(const QStringList& fields);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString css_;
};
