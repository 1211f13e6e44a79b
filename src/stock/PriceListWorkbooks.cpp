/*
 * Reads and writes price-list workbooks through TXLS_rq. There is one export of chosen CENIK
 * columns and several updates fed from a sheet whose rows readRows collects until the first blank
 * ID cell. Each update first checks every row and collects faults, and writes only when none were
 * found; the writes then run in one SharedWork that is finished at the end. Valid rows that match
 * no item go into refused rather than errors and do not stop the other rows. The chosen export
 * columns are kept as a ";"-joined string made by formatChoice and filtered back by parseChoice.
 */
#include "stock/PriceListWorkbooks.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QVector>

#include <optional>
#include <utility>

#include "core/startup/StatusScope.h"
#include "core/workbooks/TXLS_rq.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/KeyList.h"
#include "shell/masterdata/SharedWork.h"
#include "stock/PriceListExports.h"

namespace {

// At most 30 faults are collected for a sheet; once that many are listed, no further rows are
// checked.
constexpr int kMaxWorkbookErrors = 30;
// Limit on the length of POPIS after appending, checked before anything is written.
constexpr int kPopisLength = 120;

// Example: " AB 12 " becomes "AB-12"; used where the sheet's ID may hold inner blanks.
QString idOf(QString text) { return text.trimmed().replace(u' ', u'-'); }

QString notFound(const QString& id, const QString& name) {
    return QStringLiteral("nenalezeno ID ") + id + QStringLiteral(" > ") + name;
}

// Cells a and b of the row as numbers; a row holding anything else is named in `errors` with
// its line and what the two cells hold.
std::optional<std::pair<Decimal, Decimal>> twoNumbers(const QStringList& row, int a, int b,
                                                      int line, const QString& what,
                                                      QStringList& errors) {
    // Both cells are trimmed before parsing. If either cell does not parse, the row gives one
    // fault that names both raw cells.
    const std::optional<Decimal> first = Decimal::parse(row[a].trimmed());
    const std::optional<Decimal> second = Decimal::parse(row[b].trimmed());
    if (first && second) return std::pair{*first, *second};
    errors << QStringLiteral("Řádek %1: %2 musí být čísla: \"").arg(line).arg(what) + row[a] +
                  QStringLiteral("\", \"") + row[b] + u'"';
    return std::nullopt;
}

}  // namespace

// Names starting with "*" are not table columns: each stands for the price level after the star
// with VAT added, computed in exportWorkbook.
const QStringList& PriceListWorkbooks::offeredColumns() {
    static const QStringList c{
        QStringLiteral("ID"),         QStringLiteral("SKUPINA"),    QStringLiteral("NAZEV"),
        QStringLiteral("POPIS"),      QStringLiteral("PC_A"),       QStringLiteral("*PC_A +DPH"),
        QStringLiteral("PC_B"),       QStringLiteral("*PC_B +DPH"), QStringLiteral("PC_C"),
        QStringLiteral("*PC_C +DPH"), QStringLiteral("PC_D"),       QStringLiteral("*PC_D +DPH"),
        QStringLiteral("PC_E_SDPH"),  QStringLiteral("PC_F_SDPH"),  QStringLiteral("PC_G_SDPH"),
        QStringLiteral("PC_H_SDPH"),  QStringLiteral("UZIV_KOD1"),  QStringLiteral("UZIV_KOD2"),
        QStringLiteral("PART_NO"),    QStringLiteral("AP_KC"),      QStringLiteral("VYROBCE"),
        QStringLiteral("KOMODITA"),   QStringLiteral("UMISTENI"),   QStringLiteral("ID_REMA"),
        QStringLiteral("ZARUKA"),     QStringLiteral("SKLADEM")};
    return c;
}

QStringList PriceListWorkbooks::parseChoice(const QString& iniValue) {
    // Empty parts, names not offered and repeats are dropped and the order is kept, so
    // "ID;X;;ID;NAZEV" gives ID, NAZEV.
    QStringList chosen;
    for (const QString& part : iniValue.split(u';', Qt::SkipEmptyParts))
        if (offeredColumns().contains(part) && !chosen.contains(part)) chosen << part;
    return chosen;
}

QString PriceListWorkbooks::formatChoice(const QStringList& chosen) {
    QString value;
    // Each name is followed by ";", so ID, NAZEV give "ID;NAZEV;", which parseChoice reads back
    // unchanged.
    for (const QString& name : chosen) value += name + u';';
    return value;
}

bool PriceListWorkbooks::exportWorkbook(const QString& stred, const QStringList& chosenNames,
                                        bool onlyWww, const Rates& rates,
                                        const QString& fileName) {
    const StatusScope status(startedText());
    // The round trip through the stored format applies parseChoice's filter to the caller's list.
    const QStringList chosen = parseChoice(formatChoice(chosenNames));
    // These columns are always selected because rows are filtered, grouped and priced by them even
    // when they are not chosen; chosen names are added once each, and starred names are left out.
    QStringList select{QStringLiteral("TYP_POLOZKY"), QStringLiteral("WWW"),
                       QStringLiteral("PC_A"),        QStringLiteral("PC_B"),
                       QStringLiteral("PC_C"),        QStringLiteral("PC_D"),
                       QStringLiteral("SAZBA_DPH"),   QStringLiteral("STRED")};
    for (const QString& name : chosen)
        if (!name.startsWith(u'*') && !select.contains(name)) select << name;
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select ") + select.join(QStringLiteral(", ")) +
             QStringLiteral(" from CENIK where STRED = :STRED order by ID"));
    q.setParam(QStringLiteral("STRED"), stred);
    q.execute();

    TXLS_rq xls(dialogs_);
    xls.NewXLS(fileName);
    xls.SetSheetName(QStringLiteral("cenik"));
    xls.Row = 1;
    // Row 1 holds the chosen names as the header, and items start at row 2.
    for (int c = 0; c < chosen.size(); ++c) xls.SetCell(c + 1, chosen[c]);
    const auto rateOf = [&](const QString& code) {
        // SAZBA_DPH codes map to the caller's rates. Any other code gives a rate of 0, so the
        // starred column is then the plain price rounded.
        if (code == u"22") return rates.basic;
        if (code == u"5") return rates.reduced;
        if (code == u"4") return rates.secondReduced;
        return Decimal();
    };
    int row = 1;
    while (q.next()) {
        const QString type = q.value(0).trimmed();
        // onlyWww drops only goods rows (type Z) whose WWW is not T; rows of every other type
        // stay.
        if (onlyWww && type == u"Z" && q.value(1).trimmed() != u"T") continue;
        const bool group = type == u"I1" || type == u"I2";
        xls.Row = ++row;
        for (int c = 0; c < chosen.size(); ++c) {
            const QString& name = chosen[c];
            const int column = c + 1;
            // Group rows (I1, I2) show only ID, NAZEV and POPIS, yet every chosen cell of the row
            // is made bold and coloured.
            if (group) {
                if (name == u"ID" || name == u"NAZEV" || name == u"POPIS")
                    xls.SetCell(column, q.value(name).trimmed());
                xls.Column = column;
                xls.SetBold();
                xls.SetInteriorColor(TXLS_rq::kColorIndex35);
                continue;
            }
            if (name.startsWith(u'*')) {
                // Example: "*PC_B +DPH" reads PC_B, and a price of 99.50 at a rate of 21 gives
                // 120.395, written as 120.
                const Decimal price = q.value(name.mid(1, 4)).toDecimal();
                const Decimal rate = rateOf(q.value(QStringLiteral("SAZBA_DPH")).trimmed());
                xls.SetNumber(column, (price * (Decimal(1) + rate / Decimal(100))).rounded(0));
                continue;
            }
            const db::Value v = q.value(name);
            // A null leaves the cell empty. Values of a numeric type are written as numbers, and
            // anything else as trimmed text.
            if (v.isNull()) continue;
            if (v.holds<Decimal>() || v.holds<std::int64_t>() || v.holds<double>())
                xls.SetNumber(column, v.toDecimal());
            else
                xls.SetCell(column, v.trimmed());
        }
    }
    xls.SetAllColumnsAutoFit();
    return xls.SaveXLS(fileName);
}

bool PriceListWorkbooks::readRows(const QString& fileName, int firstRow, int columns,
                                  QVector<QStringList>& rows, UpdateResult& result) {
    if (!QFileInfo::exists(fileName)) {
        result.errors << QStringLiteral("Aktualizační soubor neexistuje...");
        return false;
    }
    TXLS_rq xls(dialogs_);
    if (!xls.OpenXLS(fileName)) {
        result.errors << QStringLiteral("Soubor ") + fileName + QStringLiteral(" nelze přečíst.");
        return false;
    }
    // Reading stops at the first row whose first cell is blank, or after kMaxRows rows counted
    // from firstRow.
    for (int r = firstRow; r < firstRow + kMaxRows; ++r) {
        xls.Row = r;
        if (xls.GetCellByIndex(1).trimmed().isEmpty()) break;
        QStringList cells;
        // Texts as written (a description may begin with a blank); IDs and numbers are
        // trimmed where they are read.
        for (int c = 1; c <= columns; ++c) cells << xls.GetCellByIndex(c);
        rows << cells;
    }
    return true;
}

PriceListWorkbooks::UpdateResult PriceListWorkbooks::changeIds(const QString& fileName,
                                                               const Rename& rename) {
    UpdateResult r;
    QVector<QStringList> rows;
    // The sheet starts at row 1 with no header, and its two columns are the old ID and the new ID.
    if (!readRows(fileName, 1, 2, rows, r)) return r;
    const StatusScope status(startedText());
    SharedWork work(firm_, tx_);
    for (const QStringList& row : rows) {
        QString why;
        const QString oldId = row[0].trimmed(), newId = row[1].trimmed();
        status.show(oldId + QStringLiteral(" -> ") + newId);
        // A refused rename is listed with its reason and does not stop the rest; all accepted
        // renames share the one unit of work.
        if (rename(oldId, newId, why))
            ++r.changed;
        else
            r.refused << why + u' ' + oldId + QStringLiteral(" -> ") + newId;
    }
    work.finish();
    r.ok = true;
    return r;
}

PriceListWorkbooks::UpdateResult PriceListWorkbooks::appendDescriptions(const QString& fileName,
                                                                        const QString& stred,
                                                                        const QString& sklad,
                                                                        const QDate& today) {
    UpdateResult r;
    QVector<QStringList> rows;
    if (!readRows(fileName, 1, 2, rows, r)) return r;
    db::Query find(firm_, tx_);
    find.setSql(QStringLiteral(
        "select POPIS from CENIK where ID = :ID and STRED = :STRED and ID_SKLAD = :SKLAD"));
    QHash<QString, QString> popis;  // ID -> the description after the rows so far
    QStringList order;
    for (int i = 0; i < rows.size() && r.errors.size() < kMaxWorkbookErrors; ++i) {
        const QString id = idOf(rows[i][0]);
        const QString& text = rows[i][1];
        // A row with empty text adds nothing, and its ID is not looked up.
        if (text.isEmpty()) continue;
        // The first row of an ID loads the stored POPIS, and later rows of that ID append to the
        // running text. An item that is not found is listed as refused, and a later row with that
        // ID is looked up again.
        if (!popis.contains(id)) {
            find.setParams({{QStringLiteral("ID"), id},
                            {QStringLiteral("STRED"), stred},
                            {QStringLiteral("SKLAD"), sklad}});
            find.execute();
            if (!find.next()) {
                r.refused << notFound(id, text);
                continue;
            }
            popis.insert(id, find.value(0).toString());
            find.close();
            order << id;
        }
        // Example: the stored "Kabel" and a row text " 2m" give "Kabel 2m"; a second row " cerny"
        // then gives "Kabel 2m cerny".
        const QString now = popis.value(id) + text;
        if (now.size() > kPopisLength)
            r.errors << QStringLiteral("Řádek %1: popis položky ").arg(i + 1) + id +
                            QStringLiteral(" by byl delší než %1 znaků.").arg(kPopisLength);
        popis[id] = now;
    }
    // Any description that would grow too long refuses the whole sheet before anything is written.
    if (!r.errors.isEmpty()) return r;
    SharedWork work(firm_, tx_);
    db::Query u(firm_, tx_);
    u.setSql(QStringLiteral(
        "update CENIK set POPIS = :POPIS, POSLEDNI_AKTUALIZACE = :DNES where ID = :ID and "
        "STRED = :STRED and ID_SKLAD = :SKLAD"));
    // There is one update for each ID, in the order the IDs first appeared, with the text built
    // from all of that ID's rows.
    for (const QString& id : order) {
        u.setParams({{QStringLiteral("POPIS"), popis.value(id)},
                     {QStringLiteral("DNES"), today},
                     {QStringLiteral("ID"), id},
                     {QStringLiteral("STRED"), stred},
                     {QStringLiteral("SKLAD"), sklad}});
        u.execute();
        ++r.changed;
    }
    work.finish();
    r.ok = true;
    return r;
}

PriceListWorkbooks::UpdateResult PriceListWorkbooks::openingStates(const QString& fileName,
                                                                   const QString& stred,
                                                                   const QString& sklad,
                                                                   const QDate& today) {
    UpdateResult r;
    QVector<QStringList> rows;
    // Rows start at 2, past the header. The columns are ID, name, opening price and opening
    // quantity.
    if (!readRows(fileName, 2, 4, rows, r)) return r;
    struct Change {
        QString id;
        Decimal price, quantity;
        QString name;
    };
    QVector<Change> changes;
    for (int i = 0; i < rows.size() && r.errors.size() < kMaxWorkbookErrors; ++i) {
        const auto numbers =
            twoNumbers(rows[i], 2, 3, i + 2, QStringLiteral("počáteční cena a stav"), r.errors);
        // The third cell is the price and the fourth the quantity; the name is kept only for the
        // not-found message.
        if (numbers) changes.append({idOf(rows[i][0]), numbers->first, numbers->second, rows[i][1]});
    }
    if (!r.errors.isEmpty()) return r;
    SharedWork work(firm_, tx_);
    db::Query u(firm_, tx_);
    u.setSql(QStringLiteral(
        "update CENIK set POCATECNI_STAV = :KS, POCATECNI_CENA = :CENA, POSLEDNI_AKTUALIZACE = "
        ":DNES where ID = :ID and STRED = :STRED and ID_SKLAD = :SKLAD"));
    for (const Change& c : changes) {
        u.setParams({{QStringLiteral("KS"), c.quantity},
                     {QStringLiteral("CENA"), c.price},
                     {QStringLiteral("DNES"), today},
                     {QStringLiteral("ID"), c.id},
                     {QStringLiteral("STRED"), stred},
                     {QStringLiteral("SKLAD"), sklad}});
        u.execute();
        // When no row matched the ID, centre and warehouse, the item is listed as refused and the
        // other rows are still written.
        if (u.rowsAffected() == 0)
            r.refused << notFound(c.id, c.name);
        else
            ++r.changed;
    }
    work.finish();
    r.ok = true;
    return r;
}

PriceListWorkbooks::UpdateResult PriceListWorkbooks::priceLevelD(const QString& fileName,
                                                                 const QDate& today) {
    UpdateResult r;
    QVector<QStringList> rows;
    // The columns are ID, price and divisor, starting at row 2.
    if (!readRows(fileName, 2, 3, rows, r)) return r;
    QVector<QPair<QString, Decimal>> prices;
    for (int i = 0; i < rows.size() && r.errors.size() < kMaxWorkbookErrors; ++i) {
        const auto numbers =
            twoNumbers(rows[i], 1, 2, i + 2, QStringLiteral("cena a dělitel"), r.errors);
        if (!numbers) continue;
        const auto& [price, divisor] = *numbers;
        // PC_D is the price divided by the divisor, so 120 and 12 give 10. A zero divisor is a
        // fault.
        if (divisor.isZero())
            r.errors << QStringLiteral("Řádek %1: dělitel je 0.").arg(i + 2);
        else
            prices.append({rows[i][0].trimmed(), price / divisor});
    }
    if (!r.errors.isEmpty()) return r;
    SharedWork work(firm_, tx_);
    db::Query u(firm_, tx_);
    // Fixed to centre '000' with no warehouse condition, so one ID may change several rows; "is
    // distinct from" leaves rows that already hold that price untouched.
    u.setSql(QStringLiteral(
        "update CENIK set PC_D = :PC_D, POSLEDNI_AKTUALIZACE = :DNES where STRED = '000' and "
        "ID = :ID and PC_D is distinct from :PC_D"));
    db::Query exists(firm_, tx_);
    exists.setSql(QStringLiteral("select 1 from CENIK where STRED = '000' and ID = :ID rows 1"));
    for (const auto& [id, price] : prices) {
        u.setParams({{QStringLiteral("PC_D"), price},
                     {QStringLiteral("DNES"), today},
                     {QStringLiteral("ID"), id}});
        u.execute();
        // changed counts rows, not IDs.
        r.changed += int(u.rowsAffected());
        // Zero rows may mean the price was already set, so the second query tells that case apart
        // from an ID that does not exist.
        if (u.rowsAffected() == 0) {
            exists.setParam(QStringLiteral("ID"), id);
            exists.execute();
            if (!exists.next()) r.refused << QStringLiteral("nenalezeno ID ") + id;
            exists.close();
        }
    }
    work.finish();
    r.ok = true;
    return r;
}

int PriceListWorkbooks::raiseAToC(const QString& stred, const QString& sklad,
                                  const QStringList& ids, const QDate& today) {
    SharedWork work(firm_, tx_);
    int changed = 0;
    // IDs go in slices of 1000, so 2500 IDs make three updates of 1000, 1000 and 500.
    for (qsizetype start = 0; start < ids.size(); start += 1000) {
        const KeyList keys(ids.mid(start, 1000));
        // The query is built for each slice because the IN list in the SQL depends on the slice's
        // length.
        db::Query u(firm_, tx_);
        // Only rows whose PC_A is below PC_C are raised; rows already at or above PC_C stay as
        // they are.
        u.setSql(QStringLiteral(
                     "update CENIK set PC_A = PC_C, POSLEDNI_AKTUALIZACE = :DNES where STRED = "
                     ":STRED and ID_SKLAD = :SKLAD and PC_A < PC_C and ") +
                 keys.inList("ID"));
        u.setParams({{QStringLiteral("DNES"), today},
                     {QStringLiteral("STRED"), stred},
                     {QStringLiteral("SKLAD"), sklad}});
        keys.bind(u);
        u.execute();
        changed += int(u.rowsAffected());
    }
    work.finish();
    return changed;
}

QString PriceListWorkbooks::startedText() { return QStringLiteral("Aktualizace XLS spuštěna... "); }

QString PriceListWorkbooks::writeErrorList(const QString& dumpDir, const QStringList& lines) {
    // The list goes to a fixed file name in dumpDir, replacing an earlier list, as Windows-1250
    // with CR LF; the path is returned to the caller.
    const QString path = QDir(dumpDir).filePath(QStringLiteral("CenikXLSImport-chyby.txt"));
    PriceListExports::writeLines(path, lines);
    return path;
}
