/*
 * Exports stocktaking rows to an xlsx workbook, optionally with their stock movements.
 * ExportInventuryXLS runs the given SKLAD2 select, skips rows whose five quantities are all zero,
 * and writes the rest into "Inventura N" sheets through a SheetSeries. With movements, a prepared
 * POHYB query for each row fills "PohybyN" sheets; a defined name marks the item's first movement
 * row, and the item's ID cell links to that name. Each SheetSeries keeps its own sheet and row, so
 * both series can alternate on one writer.
 */
#include "stock/InventoryWorkbook.h"

#include <QStringList>

#include <algorithm>
#include <memory>

#include "core/startup/MainWindowLink.h"
#include "core/startup/SteppedStatus.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/xlsx/XlsxWriter.h"

namespace {

// Writes the rows of one kind into numbered sheets ("Inventura 1", "Pohyby1"), each
// beginning with the header row of the query's columns.
class SheetSeries {
public:
    SheetSeries(XlsxWriter& book, QString prefix, int maxRows, const db::Query& q)
        : book_(book), prefix_(std::move(prefix)), maxRows_(maxRows) {
        for (const db::FieldInfo& f : q.fields()) {
            header_ << f.name;
            // The kind of each column decides how write() stores it: 2 for blob, 1 for text, 0 for
            // the rest.
            kinds_ << (f.isBlob() ? 2 : f.isText() ? 1 : 0);
        }
    }
    // Opens the first sheet: the workbook's current one (useCurrent) or a new one.
    void start(bool useCurrent) { open(useCurrent); }
    // The row (from 0) of the next record, a new sheet opened when this one is full.
    int nextRow() {
        // A sheet holds maxRows_ rows including the header. With maxRows_ 3, records go to rows 1
        // and 2, and the third record opens a new sheet.
        if (row_ >= maxRows_) open(false);
        // The writer has one current sheet, which the other series may have switched, so this
        // series selects its own sheet again before writing.
        if (sheet_ != book_.currentSheet()) book_.selectSheet(sheet_);
        return row_++;
    }
    void write(int row, const db::Query& q) {
        for (int c = 0; c < q.fieldCount(); ++c) {
            const db::Value v = q.value(c);
            // Null values leave their cells empty.
            if (v.isNull()) continue;
            switch (kinds_.value(c)) {
                case 1:
                    book_.text(row, c, v.trimmed(), XlsxWriter::Cell::Text);
                    break;
                case 2:
                    book_.text(row, c, v.toString(), XlsxWriter::Cell::Wrapped);
                    book_.rowHeight(row, 12.75);
                    break;
                default:
                    // Values that are neither text nor blob are written as dates when they hold a
                    // QDate, and as numbers otherwise.
                    if (v.holds<QDate>())
                        book_.date(row, c, v.toDate());
                    else
                        book_.number(row, c, v.toDouble());
            }
        }
    }
    const QString& sheetName() const { return name_; }

private:
    void open(bool useCurrent) {
        name_ = prefix_ + QString::number(++count_);
        // The first inventory sheet reuses the sheet the writer was created with; count_ 1 gives
        // the same name, "Inventura 1".
        sheet_ = useCurrent ? book_.currentSheet() : book_.addSheet(name_);
        book_.selectSheet(sheet_);
        row_ = 0;
        for (int c = 0; c < header_.size(); ++c)
            book_.text(row_, c, header_[c], XlsxWriter::Cell::Text);
        ++row_;
    }

    XlsxWriter& book_;
    QString prefix_;
    int maxRows_;
    int sheet_ = 0;
    int row_ = 0;
    int count_ = 0;
    QString name_;
    QStringList header_;
    QList<int> kinds_;
};

bool zeroRow(const db::Query& q) {
    for (const char* c : {"SKLADEM_1_1", "PRIJEM_PRED", "VYDEJ_PRED", "PRIJEM_OBDOBI",
                          "VYDEJ_OBDOBI"}) {
        const int i = q.fieldIndex(QString::fromLatin1(c));
        // A missing column is ignored. If none of the five columns exists, every row counts as
        // zero and is skipped.
        if (i >= 0 && !q.value(i).toDecimal().isZero()) return false;
    }
    return true;
}

}  // namespace

QString InventoryWorkbook::movementSelect() {
    return QStringLiteral(
        "select ID_CENIK, DOKLAD_TYP, CISLO_DOKLADU, DATUM, ID_FIRMA, JEDN_CENA, "
        "JEDN_CENA_SKLAD, SKLADOVA_CENA1, KS, SKLAD, PRIJEM, KONC_KS from POHYB where "
        "ID_CENIK = :ID and STRED = :S and ID_SKLAD = :K and SKLAD = 'T' order by DATUM, SKLAD, PRIJEM desc, "
        "CISLO_DOKLADU, PORADI, DOKLAD_TYP");
}

InventoryWorkbook::Result InventoryWorkbook::ExportInventuryXLS(
    db::Database& firm, const QString& sklad2Select, const QHash<QString, db::Value>& params,
    const QString& stred, bool withMovements, const QString& fileName) {
    Result result;
    // One report transaction serves both the inventory query and the movement query.
    db::Transaction tx(firm, db::TxKind::Report);
    db::Query rows(firm, tx);
    rows.setSql(sklad2Select);
    // Only the parameters the select declares are set, so the same hash serves selects with and
    // without :G.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (rows.hasParam(it.key())) rows.setParam(it.key(), it.value());
    rows.execute();
    // When there is no CENIK_ID column this is -1, and the rows get no ID and no link.
    const int idColumn = rows.fieldIndex(QStringLiteral("CENIK_ID"));

    XlsxWriter book(fileName, QStringLiteral("Inventura 1"));
    SheetSeries inventory(book, QStringLiteral("Inventura "), kInventoryRows, rows);
    inventory.start(true);
    std::unique_ptr<db::Query> lines;
    std::unique_ptr<SheetSeries> movements;
    if (withMovements) {
        lines = std::make_unique<db::Query>(firm, tx);
        lines->setSql(movementSelect());
        // The movement query is prepared once and then run again for each row with new parameters.
        lines->prepare();
        movements =
            std::make_unique<SheetSeries>(book, QStringLiteral("Pohyby"), kMovementRows, *lines);
        movements->start(false);
    }
    int names = 0;
    SteppedStatus status([](const QString& text) { MainWindowLink::instance().showStatus(text); });
    while (rows.next()) {
        if (zeroRow(rows)) continue;
        const QString id = idColumn >= 0 ? rows.value(idColumn).trimmed() : QString();
        QString name;
        if (lines) {
            lines->setParams({{QStringLiteral("ID"), id},
                              {QStringLiteral("S"), stred},
                              {QStringLiteral("K"), params.value(QStringLiteral("K"))}});
            lines->execute();
            while (lines->next()) {
                // An item's movements are written before its inventory row, so the name exists by
                // the time the link to it is made.
                const int r = movements->nextRow();
                movements->write(r, *lines);
                if (name.isEmpty()) {
                    // Names IDC1, IDC2 and so on are given only to items that have movements.
                    // Sheet rows count from 1, so a first movement at row 5 of "Pohyby1" gives
                    // "=Pohyby1!$A$6".
                    name = QStringLiteral("IDC%1").arg(++names);
                    book.defineName(name, QStringLiteral("=%1!$A$%2")
                                              .arg(movements->sheetName())
                                              .arg(r + 1));
                }
            }
        }
        const int r = inventory.nextRow();
        inventory.write(r, rows);
        if (!name.isEmpty() && idColumn >= 0)
            book.link(r, idColumn, QStringLiteral("internal:") + name, id);
        ++result.rows;
        // due() controls how often the status text is shown; the text names the first three column
        // values at most.
        if (status.due()) {
            QStringList first;
            for (int c = 0; c < std::min(3, rows.fieldCount()); ++c) first << rows.value(c).trimmed();
            status.show(QStringLiteral("Proveden export záznamu databáze pro ") + first.join(u' '));
        }
    }
    // Success and the error text both come from closing the writer; query errors thrown earlier
    // propagate instead.
    result.ok = book.close();
    result.error = book.error();
    return result;
}
