/*
 * Compiles the HTML bands of a report template into Mustache templates once, then fills them with
 * report data on request. The constructor puts the shared data into Impl::common: the variables,
 * title, print date, column titles and widths. addToSums() and declareSums() keep running totals.
 * Each band call copies common, adds the sums and, for record and detail bands, the row's fields,
 * then renders. A band shows the sums gathered before the call, so whether a record band includes
 * its own row depends on whether addToSums() ran first.
 */
#include "core/reports/ReportRenderer.h"

#include <QDate>
#include <QDateTime>
#include <QMap>

#include <algorithm>
#include <numeric>
#include <kainjow/mustache.hpp>

#include "core/text/Strings.h"

namespace mu = kainjow::mustache;

db::Value ReportRow::value(const QString& name) const {
    // Names are stored in upper case, so the lookup ignores the case of `name`; an unknown field
    // gives a null value, which czech() renders as empty.
    const qsizetype i = names.indexOf(name.toUpper());
    return i < 0 ? db::Value() : values.value(i);
}

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// Only decimals and doubles are summed; integer fields are not, although a cell holding one is
// still marked CISLO.
bool isNumber(const db::Value& v) { return v.holds<Decimal>() || v.holds<double>(); }

}  // namespace

struct ReportRenderer::Impl {
    // Only bands with non-blank text are compiled and stored, so a missing key means the template
    // lacks that band.
    QMap<QString, std::shared_ptr<mu::mustache>> bands;
    mu::data common;
    QStringList columns;
    QHash<QString, QString> titles;  // the list's title of a column's field
    QVector<int> widths;             // the columns' widths in grid pixels
    QVector<int> percents;           // their shares of the row
    QHash<QString, Decimal> sums;
    QStringList sumOrder;
    // Counts the rows passed to addToSums(), for POCET.
    int count = 0;

    // Returns a copy of common with SUMA_ for each summed field in first-seen order. When an
    // amount cannot be put into words, the exception is swallowed and only that field's _SLOVY key
    // is missing.
    mu::data withSums() const {
        mu::data d = common;
        for (const QString& f : sumOrder) {
            const Decimal v = sums.value(f);
            d.set(s(QStringLiteral("SUMA_") + f), s(FormatAmount(v)));
            try {
                d.set(s(QStringLiteral("SUMA_") + f + QStringLiteral("_SLOVY")),
                      s(CastkaSlovy(QStringLiteral("korun"), QStringLiteral("haléřů"), 100, v)));
            } catch (const std::exception&) {
            }
        }
        d.set("POCET", s(QString::number(count)));
        return d;
    }

    void addRow(mu::data& d, const ReportRow& row) const {
        mu::data all{mu::data::type::list};
        for (int i = 0; i < row.names.size(); ++i) {
            const db::Value& value = row.values.value(i);
            const std::string text = s(ReportRenderer::czech(value));
            d.set(s(row.names[i]), text);
            // A decimal field also in crowns and hellers (two places), as a form prints money.
            if (value.holds<Decimal>())
                d.set(s(row.names[i] + QStringLiteral("_KC")),
                      s(FormatMoney(value.toDecimal())));
            mu::data field;
            field.set("NAZEV", s(titles.value(row.names[i], row.names[i])));
            field.set("HODNOTA", text);
            all.push_back(field);
        }
        // POLE lists every field of the row, while RADEK holds only the list's columns, each
        // looked up by name and given its percent width.
        d.set("POLE", all);
        mu::data cells{mu::data::type::list};
        for (int i = 0; i < columns.size(); ++i) {
            mu::data cell;
            const db::Value v = row.value(columns[i]);
            cell.set("HODNOTA", s(ReportRenderer::czech(v)));
            cell.set("SIRKA", s(QString::number(percents.value(i))));
            if (isNumber(v) || v.holds<std::int64_t>()) cell.set("CISLO", true);
            cells.push_back(cell);
        }
        d.set("RADEK", cells);
    }

    QString render(const QString& name, const mu::data& d) const {
        auto it = bands.find(name);
        if (it == bands.end()) return {};
        return QString::fromStdString((*it)->render(d));
    }
};

ReportRenderer::ReportRenderer(const ReportTemplate& tmpl, const QStringList& variables,
                               const QString& title, const QStringList& columns,
                               const QStringList& columnTitles, const QVector<int>& columnWidths)
    : d_(std::make_unique<Impl>()), css_(tmpl.part(QStringLiteral("css"))) {
    for (const QString& band : ReportTemplate::bandNames()) {
        const QString text = tmpl.part(band);
        if (text.trimmed().isEmpty()) continue;
        auto m = std::make_shared<mu::mustache>(s(text));
        // A syntax error in any band throws with that band's name, before anything is rendered.
        if (!m->is_valid())
            throw ReportTemplate::Error(QStringLiteral("Chyba v části %1 tiskové sestavy: %2")
                                            .arg(band, QString::fromStdString(m->error_message())));
        d_->bands.insert(band, m);
    }
    for (int i = 0; i < variables.size(); ++i)
        d_->common.set(s(QStringLiteral("P%1").arg(i)), s(variables[i]));
    d_->common.set("FIRMA", s(variables.value(0)));
    d_->common.set("FILTR", s(variables.value(22)));
    d_->common.set("NAZEV_SESTAVY", s(title));
    d_->common.set("DATUM_TISKU", s(QDate::currentDate().toString(QStringLiteral("d.M.yyyy"))));
    d_->columns = columns;
    for (int i = 0; i < columns.size(); ++i) {
        const int w = columnWidths.value(i);
        // A width of zero or less, or a missing one, becomes kDefaultColumnPixels.
        d_->widths << (w > 0 ? w : kDefaultColumnPixels);
        // Titles are keyed by the upper-case field name, matching the names in ReportRow.
        if (i < columnTitles.size()) d_->titles.insert(columns[i].toUpper(), columnTitles[i]);
    }
    // The total is at least 1, so an empty column list does not divide by zero.
    const int total = std::max(1, std::accumulate(d_->widths.cbegin(), d_->widths.cend(), 0));
    // Each share rounds down but is never below 1: widths 80, 80 and 40 give 40, 40 and 20
    // percent.
    for (int w : d_->widths) d_->percents << std::max(1, w * 100 / total);
    mu::data titles{mu::data::type::list};
    for (int i = 0; i < columnTitles.size(); ++i) {
        mu::data cell;
        cell.set("NAZEV", s(columnTitles[i]));
        cell.set("SIRKA", s(QString::number(
                              d_->percents.value(i, 100 / std::max<int>(1, columnTitles.size())))));
        titles.push_back(cell);
    }
    d_->common.set("SLOUPCE", titles);
}

double ReportRenderer::columnsWidthMm() const {
    // Example: three 80-pixel columns need 240 × 0.2 = 48 mm.
    return std::accumulate(d_->widths.cbegin(), d_->widths.cend(), 0) * kMillimetresPerGridPixel;
}

ReportRenderer::~ReportRenderer() = default;

QString ReportRenderer::czech(const db::Value& v) {
    // Null renders as empty; any value not matched below is returned as trimmed text.
    if (v.isNull()) return {};
    if (v.holds<Decimal>()) return FormatAmount(v.toDecimal());
    if (v.holds<double>()) return FormatMoney(Decimal::fromDouble(v.toDouble()));
    if (v.holds<QDate>()) return v.toDate().toString(QStringLiteral("d.M.yyyy"));
    if (v.holds<QDateTime>()) return v.toDateTime().toString(QStringLiteral("d.M.yyyy H:mm"));
    return v.trimmed();
}

bool ReportRenderer::hasBand(const QString& name) const { return d_->bands.contains(name); }

QString ReportRenderer::pageBand(const QString& name, int page, int pages) const {
    mu::data d = d_->withSums();
    d.set("STRANA", s(QString::number(page)));
    d.set("STRAN", s(QString::number(pages)));
    return d_->render(name, d);
}

QString ReportRenderer::reportBand(const QString& name) const {
    return d_->render(name, d_->withSums());
}

void ReportRenderer::addToSums(const ReportRow& row) {
    ++d_->count;
    for (int i = 0; i < row.names.size(); ++i) {
        const db::Value& v = row.values.value(i);
        if (!isNumber(v)) continue;
        // A field's first numeric value fixes its place in the sum order.
        if (!d_->sums.contains(row.names[i])) d_->sumOrder << row.names[i];
        d_->sums[row.names[i]] +=
            v.holds<Decimal>() ? v.toDecimal() : Decimal::fromDouble(v.toDouble());
    }
}

void ReportRenderer::declareSums(const QStringList& fields) {
    for (const QString& f : fields) {
        const QString name = f.toUpper();
        // Fields already known keep their totals, so declaring them after rows have been added
        // resets nothing.
        if (d_->sums.contains(name)) continue;
        d_->sumOrder << name;
        d_->sums.insert(name, Decimal());
    }
}

QString ReportRenderer::recordBand(const QString& name, const ReportRow& row) {
    if (!hasBand(name)) return {};
    mu::data d = d_->withSums();
    d_->addRow(d, row);
    return d_->render(name, d);
}

QString ReportRenderer::detailBand(const ReportRow& detail, const ReportRow& master) const {
    if (!hasBand(QStringLiteral("detail"))) return {};
    mu::data d = d_->withSums();
    // The master's fields are set first and the detail's after, so a detail field with the same
    // name wins, and POLE and RADEK end up describing the detail row.
    d_->addRow(d, master);
    d_->addRow(d, detail);
    return d_->render(QStringLiteral("detail"), d);
}
