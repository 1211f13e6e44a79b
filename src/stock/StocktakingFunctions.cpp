/*
 * Builds the stocktaking operations for one centre and warehouse: every query filters CENIK by the
 * stred_ and sklad_ given at construction. consumptionLines reads the counted items whose count
 * differs from stock. VytvorDLspotreby hands those lines to the static consumptionNote callback
 * inside SaveWithStock, so the callback must be set before it is called. The other methods each
 * run on their own: clearCounted resets the counts, countingWorkbook exports a counting sheet, and
 * crossCheck compares CENIK with SKLAD2.
 */
#include "stock/StocktakingFunctions.h"

#include <QHash>

#include <stdexcept>

#include "core/startup/MainWindowLink.h"
#include "core/text/Strings.h"
#include "core/workbooks/WorkbookRowWriter.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "stock/StockUpdate.h"

StocktakingFunctions::ConsumptionNote& StocktakingFunctions::consumptionNote() {
    // A function-local static, so all instances share one callback; it stays empty until some code
    // assigns it.
    static ConsumptionNote note;
    return note;
}

QVector<StocktakingFunctions::ConsumptionLine> StocktakingFunctions::consumptionLines(
    db::Transaction& tx, const Rates& rates) const {
    db::Query q(firm_, tx);
    // A null SKLADEM counts as 0, and uncounted rows (null INVENTURA_KS) are left out. For
    // example, stock 10 counted as 12 gives quantity -2, a surplus. Differences of 0.001 or less
    // are skipped.
    q.setSql(QStringLiteral(
        "select ID, TYP_POLOZKY, MJ, NAZEV, SKLADOVA_CENA, coalesce(SKLADEM, 0) - INVENTURA_KS, "
        "SAZBA_DPH from CENIK where STRED = :STRED and ID_SKLAD = :SKLAD and INVENTURA_KS is not "
        "null and abs(coalesce(SKLADEM, 0) - INVENTURA_KS) > 0.001 order by ID"));
    q.setParams({{QStringLiteral("STRED"), stred_}, {QStringLiteral("SKLAD"), sklad_}});
    q.execute();
    QVector<ConsumptionLine> lines;
    while (q.next()) {
        const QString code = q.value(6).trimmed();
        // Only the codes 5, 22 and 4 pick a rate; any other code, including an empty one, gets a
        // default-constructed Decimal.
        const Decimal rate = code == u"5"    ? rates.reduced
                             : code == u"22" ? rates.basic
                             : code == u"4"  ? rates.secondReduced
                                             : Decimal();
        lines.append({q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed(),
                      q.value(3).toString(), q.value(4).toDecimal(), q.value(5).toDecimal(), rate});
    }
    return lines;
}

QString StocktakingFunctions::VytvorDLspotreby(const Rates& rates) {
    if (!consumptionNote()) throw std::logic_error("consumption note not available");
    QString number;
    // The note and the stock of its items commit together; a card another workstation holds
    // is waited for and the whole note made again.
    const bool saved = SaveWithStock(firm_, stred_, sklad_, [&](db::Transaction& tx) {
        // The lambda can run again after a conflict, so a number from a failed attempt must not
        // survive into the next one.
        number.clear();
        const QVector<ConsumptionLine> lines = consumptionLines(tx, rates);
        QStringList ids;
        // With nothing to book, no note is written and the empty ID list goes back, so the method
        // returns an empty number.
        if (lines.isEmpty()) return ids;
        number = consumptionNote()(firm_, tx, stred_, sklad_, lines);
        // These IDs go back to SaveWithStock as the items whose stock belongs to this note.
        for (const ConsumptionLine& line : lines) ids << line.id;
        return ids;
    });
    // A false result means the cards stayed held, and it is reported by throwing instead of
    // returning an empty number.
    if (!saved)
        throw std::runtime_error(
            "Skladové karty právě mění jiná stanice - dodací list nebyl vytvořen, zkuste to "
            "znovu.");
    return number;
}

int StocktakingFunctions::clearCounted(const QDate& today) {
    db::UnitOfWork unit(firm_);
    db::Query q(firm_, unit.tx());
    q.setSql(QStringLiteral(
        "update CENIK set INVENTURA_KS = null, POSLEDNI_AKTUALIZACE = :DNES where STRED = :STRED "
        "and ID_SKLAD = :SKLAD"));
    q.setParams({{QStringLiteral("DNES"), today},
                 {QStringLiteral("STRED"), stred_},
                 {QStringLiteral("SKLAD"), sklad_}});
    q.execute();
    // The count is taken before commit. If execute throws, commit is never reached.
    const int changed = int(q.rowsAffected());
    unit.commit();
    return changed;
}

QString StocktakingFunctions::countingWorkbook(const QString& firmId, const QString& year,
                                               const QString& fileName) {
    db::Transaction tx(firm_, db::TxKind::Report);
    db::Query q(firm_, tx);
    q.setSql(QStringLiteral(
        "select ID, NAZEV, POPIS, SKLADEM, SKLADOVA_CENA from CENIK where STRED = :STRED and "
        "ID_SKLAD = :SKLAD and abs(SKLADEM) > 0.0001 order by ID"));
    q.setParams({{QStringLiteral("STRED"), stred_}, {QStringLiteral("SKLAD"), sklad_}});
    q.execute();
    WorkbookRowWriter book(fileName, QStringLiteral("V-ORKA ") + firmId + year);
    using K = WorkbookRowWriter::Kind;
    // The six kinds match the six header columns. The fifth column is written as an empty value
    // for the physical count to be filled in.
    book.setKinds({K::Text, K::Text, K::Text, K::Number, K::Number, K::Number});
    book.header({QStringLiteral("ID"), QStringLiteral("Název"), QStringLiteral("Popis"),
                 QStringLiteral("Skladem ks"), QStringLiteral("Fyzicky ks"),
                 QStringLiteral("Skladová cena")});
    while (q.next())
        book.row({db::Value(q.value(0).trimmed()), db::Value(q.value(1).toString()),
                  db::Value(q.value(2).toString()), q.value(3), db::Value(), q.value(4)});
    // A failed close records the writer's error in error_ for error() and returns an empty name.
    if (!book.close()) {
        error_ = book.error();
        return {};
    }
    return book.fileName();
}

QStringList StocktakingFunctions::crossCheck(const QStringList& ids) {
    // The items of the centre and warehouse with their stocktaking rows in one join, then
    // compared in the list's order.
    struct Item {
        Decimal stock, value;
        bool counted = false;
        Decimal closing, closingValue;
    };
    // The map is keyed by the trimmed ID, so the lookup below trims the list's IDs to match.
    QHash<QString, Item> items;
    {
        db::Transaction tx(firm_, db::TxKind::Report);
        db::Query q(firm_, tx);
        q.setSql(QStringLiteral(
            "select c.ID, coalesce(c.SKLADEM, 0), coalesce(c.SKLADOVA_CENA, 0), s.CENIK_ID, "
            "coalesce(s.CELKEM_KONEC_OBDOBI, 0), coalesce(s.CELKEM_KONEC_OBDOBI_KC, 0) from "
            "CENIK c left join SKLAD2 s on s.STRED = c.STRED and s.ID_SKLAD = c.ID_SKLAD and "
            "s.CENIK_ID = c.ID where c.STRED = :STRED and c.ID_SKLAD = :SKLAD"));
        q.setParams({{QStringLiteral("STRED"), stred_}, {QStringLiteral("SKLAD"), sklad_}});
        q.execute();
        while (q.next()) {
            const Decimal stock = q.value(1).toDecimal();
            // counted is true when the left join found a SKLAD2 row, since s.CENIK_ID is null
            // otherwise. value is stock times stock price.
            items.insert(q.value(0).trimmed(),
                         Item{stock, stock * q.value(2).toDecimal(), !q.isNull(3),
                              q.value(4).toDecimal(), q.value(5).toDecimal()});
        }
    }
    // The same 0.1 applies to both quantity and value; for example, a closing of 5.05 against a
    // stock of 5 agrees.
    const Decimal tolerance = *Decimal::parse(u"0.1");
    QStringList report;
    for (const QString& id : ids) {
        MainWindowLink::instance().showStatus(id);
        const auto it = items.constFind(id.trimmed());
        if (it == items.constEnd()) continue;  // gone since the list read it
        const Item& item = *it;
        if (!item.counted) {
            report << QStringLiteral("položka není v INVENTUŘE ") + id;
            continue;
        }
        if ((item.closing - item.stock).abs() <= tolerance &&
            (item.closingValue - item.value).abs() <= tolerance)
            continue;
        // Each mismatch adds four lines: the heading, the stocktaking pair, the price-list pair
        // and a blank separator.
        report << QStringLiteral("NESOULAD INVENTURA x CENIK ") + id
               << QStringLiteral("Inventura = ") + item.closing.toString() + u' ' +
                      item.closingValue.toString()
               << QStringLiteral("Ceník = ") + item.stock.toString() + u' ' +
                      FloatToStrWD(item.value, 10, 10)
               << QString();
    }
    return report;
}
