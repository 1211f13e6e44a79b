/*
 * Moves CENIK items between installations as semicolon-separated CSV: exportFile writes the
 * columns() of a centre and warehouse, and importFile reads such a file back. The import runs in
 * two passes. First read() parses and converts every line, asking a callback for the column
 * descriptions. Only when it found no fault does importFile open a SharedWork and write row by
 * row, matching each row to an item of the centre by EAN, else by ID, and updating that item or
 * inserting a new one into the given warehouse. A database error or a refused rename returns
 * before the work is finished.
 */
#include "stock/PriceListSync.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include "core/dbhelpers/CsvOfView.h"
#include "core/dbhelpers/DB_Support.h"
#include "core/startup/MainWindowLink.h"
#include "core/startup/SteppedStatus.h"
#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/SharedWork.h"

namespace {

// Cap on the faults read() collects: once 30 are listed, no further lines are checked.
constexpr int kMaxErrors = 30;

}  // namespace

// Built once on the first call. The order is the export's column order, and read() accepts header
// names only from this list.
const QStringList& PriceListSync::columns() {
    static const QStringList c{
        QStringLiteral("ID"),           QStringLiteral("EAN"),
        QStringLiteral("NAZEV"),        QStringLiteral("POPIS"),
        QStringLiteral("MJ"),           QStringLiteral("POZNAMKY"),
        QStringLiteral("PC_A"),         QStringLiteral("PC_B"),
        QStringLiteral("PC_C"),         QStringLiteral("PC_D"),
        QStringLiteral("PC_E_SDPH"),    QStringLiteral("PC_F_SDPH"),
        QStringLiteral("PC_G_SDPH"),    QStringLiteral("PC_H_SDPH"),
        QStringLiteral("DODAVATEL"),    QStringLiteral("DODAVATEL_ID"),
        QStringLiteral("DODAVATEL_EAN"), QStringLiteral("SKUPINA"),
        QStringLiteral("TYP_POLOZKY"),  QStringLiteral("PRODUKT"),
        QStringLiteral("PRIDRUZENA_POLOZKA"), QStringLiteral("DODAVATELSKE_KODY"),
        QStringLiteral("SHODA"),        QStringLiteral("WWW"),
        QStringLiteral("OBRAZEK_NAME"), QStringLiteral("SAZBA_DPH"),
        QStringLiteral("ZARUKA"),       QStringLiteral("DOKLADOVA_POZNAMKA"),
        QStringLiteral("ID_REMA"),      QStringLiteral("NOT_AVAL"),
        QStringLiteral("VYROBCE"),      QStringLiteral("KOMODITA"),
        QStringLiteral("AP_KC"),        QStringLiteral("UZIV_KOD1"),
        QStringLiteral("UZIV_KOD2")};
    return c;
}

QString PriceListSync::folder(const QString& basedir) {
    // Example: "C:/data" gives "C:/data/SYNCHRONIZACE DAT".
    return QDir(basedir).filePath(QStringLiteral("SYNCHRONIZACE DAT"));
}

QStringList PriceListSync::exportFile(const QString& stred, const QString& sklad,
                                      const QDate& since, const QString& fileName) {
    db::Dataset items(firm_, tx_);
    QString sql = QStringLiteral("select ") + columns().join(QStringLiteral(", ")) +
                  QStringLiteral(" from CENIK where STRED = :STRED and ID_SKLAD = :SKLAD");
    // An invalid since, such as a default QDate, adds no date condition, so every item of the
    // centre and warehouse is exported.
    if (since.isValid()) sql += QStringLiteral(" and POSLEDNI_AKTUALIZACE >= :OD");
    sql += QStringLiteral(" order by ID");
    items.setSelectSql(sql);
    items.setParam(QStringLiteral("STRED"), stred);
    items.setParam(QStringLiteral("SKLAD"), sklad);
    if (since.isValid()) items.setParam(QStringLiteral("OD"), since);
    // ExportDataSetCSV writes the dataset with ";" as the separator and returns the names of the
    // files it wrote.
    return ExportDataSetCSV(fileName, u';', items, {});
}

PriceListSync::ReadFile PriceListSync::read(const QByteArray& bytes, const ColumnsOf& columnsOf) {
    ReadFile f;
    // Blank lines at the end are dropped after decoding, so a final newline is not taken as an
    // empty line; blank lines inside the file are still faults.
    QStringList lines = CsvOfView::decodeLines(bytes);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) {
        f.empty = true;
        return f;
    }

    // The header: every name one of the file's columns, each once, the ID among them.
    QStringList& names = f.names;
    for (QString name : CsvOfView::splitLine(lines.first(), u';')) {
        // Quotes are stripped and the name is trimmed and upper-cased, so nazev and a quoted NAZEV
        // both match NAZEV.
        name.remove(u'"');
        name = CzechUpperCase(name.trimmed());
        if (!columns().contains(name))
            f.errors << QStringLiteral("Řádek 1: sloupec \"") + name +
                            QStringLiteral("\" do synchronizačního souboru nepatří.");
        else if (names.contains(name))
            f.errors << QStringLiteral("Řádek 1: sloupec ") + name +
                            QStringLiteral(" je v záhlaví dvakrát.");
        // Unknown and repeated names are kept too, so the indexes of names stay aligned with the
        // fields of each line.
        names << name;
    }
    // Example: the header ID;NAZEV;MJ gives idColumn 0 and eanColumn -1, and then no row is
    // matched by EAN.
    f.idColumn = int(names.indexOf(QStringLiteral("ID")));
    f.eanColumn = int(names.indexOf(QStringLiteral("EAN")));
    if (f.idColumn < 0) f.errors << QStringLiteral("Řádek 1: v záhlaví chybí sloupec ID.");
    // Header faults stop here, before columnsOf, so the callback only gets known, unique names,
    // from which it builds SQL.
    if (!f.errors.isEmpty()) return f;
    const QList<db::FieldInfo> fields = columnsOf(names);

    // Every line read and converted before anything is written.
    f.rows.reserve(lines.size() - 1);
    for (int n = 1; n < lines.size() && f.errors.size() < kMaxErrors; ++n) {
        const QString where = QStringLiteral("Řádek %1").arg(n + 1);
        if (lines[n].isEmpty()) {
            f.errors << where + QStringLiteral(": prázdný řádek.");
            continue;
        }
        const QStringList texts = CsvOfView::splitLine(lines[n], u';');
        if (texts.size() != names.size()) {
            f.errors << where + QStringLiteral(": %1 polí, záhlaví má %2.")
                                    .arg(texts.size())
                                    .arg(names.size());
            continue;
        }
        QVector<db::Value> values(names.size());
        for (int c = 0; c < names.size(); ++c) {
            // A value must both convert to the column's type and fit the column; each failing cell
            // adds a fault, but the row is still stored.
            if (!ImportFieldValue(fields[c], texts[c], values[c]) || !FitsColumn(fields[c], texts[c]))
                f.errors << where + QStringLiteral(", sloupec ") + names[c] +
                                QStringLiteral(": hodnota \"") + texts[c] +
                                QStringLiteral("\" neodpovídá poli.");
        }
        if (texts[f.idColumn].trimmed().isEmpty()) f.errors << where + QStringLiteral(": chybí ID.");
        // Rows are stored even with faults. They are used only when errors is empty, and then
        // rows[i] is line i + 2 of the file.
        f.rows << values;
    }
    return f;
}

PriceListSync::ImportResult PriceListSync::importFile(const QString& fileName,
                                                      const QString& stred, const QString& sklad,
                                                      const Rename& rename) {
    ImportResult r;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        r.errors << QStringLiteral("Soubor ") + fileName + QStringLiteral(" nelze otevřít.");
        return r;
    }
    // The size is checked before readAll, so a file over kMaxFileBytes is never loaded.
    if (file.size() > kMaxFileBytes) {
        r.errors << QStringLiteral("Soubor ") + fileName + QStringLiteral(" je příliš velký.");
        return r;
    }
    db::Query probe(firm_, tx_);
    // The callback prepares a select of the header's columns without running it, so probe.field(c)
    // gives each column's description for the conversion.
    const ReadFile read = PriceListSync::read(file.readAll(), [&](const QStringList& names) {
        probe.setSql(QStringLiteral("select ") + names.join(QStringLiteral(", ")) +
                     QStringLiteral(" from CENIK"));
        probe.prepare();
        QList<db::FieldInfo> fields;
        for (int c = 0; c < names.size(); ++c) fields << probe.field(c);
        return fields;
    });
    if (read.empty) {
        r.errors << QStringLiteral("Soubor ") + fileName + QStringLiteral(" je prázdný.");
        return r;
    }
    r.errors = read.errors;
    if (!r.errors.isEmpty()) return r;
    const QStringList& names = read.names;
    const QVector<QVector<db::Value>>& rows = read.rows;
    const int idColumn = read.idColumn, eanColumn = read.eanColumn;

    QStringList sets, insertColumns{QStringLiteral("STRED"), QStringLiteral("ID_SKLAD")},
        insertValues{QStringLiteral(":STRED"), QStringLiteral(":SKLAD")};
    for (int c = 0; c < names.size(); ++c) {
        // Example: names ID, NAZEV give "ID = :C0, NAZEV = :C1", and insert columns STRED,
        // ID_SKLAD, ID, NAZEV with values :STRED, :SKLAD, :C0, :C1.
        sets << names[c] + QStringLiteral(" = :C%1").arg(c);
        insertColumns << names[c];
        insertValues << QStringLiteral(":C%1").arg(c);
    }
    SharedWork work(firm_, tx_);
    db::Query byEan(firm_, tx_), byId(firm_, tx_), update(firm_, tx_), insert(firm_, tx_);
    // By the EAN index alone: the centre's index would put every item of the centre into a
    // bitmap for each line ("|| ''" keeps it out of the plan).
    byEan.setSql(QStringLiteral(
        "select ID, ID_SKLAD from CENIK where EAN = :EAN and STRED || '' = :STRED rows 2"));
    // "rows 2" in both lookups fetches at most two rows, which is enough for single() to tell one
    // match from several.
    byId.setSql(QStringLiteral(
        "select ID, ID_SKLAD from CENIK where ID = :ID and STRED = :STRED rows 2"));
    // KID and KSKLAD are the found row's keys. An item matched in another warehouse of the centre
    // is updated there, while inserts go into sklad.
    update.setSql(QStringLiteral("update CENIK set ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" where ID = :KID and STRED = :STRED and ID_SKLAD = :KSKLAD"));
    insert.setSql(QStringLiteral("insert into CENIK (") + insertColumns.join(QStringLiteral(", ")) +
                  QStringLiteral(") values (") + insertValues.join(QStringLiteral(", ")) +
                  u')');
    // The one row of the centre the query finds: its ID and warehouse; empty for none or more.
    const auto single = [&](db::Query& q, const QString& param, const QString& value,
                            int* count) -> QPair<QString, QString> {
        q.setParam(param, value);
        q.setParam(QStringLiteral("STRED"), stred);
        q.execute();
        QPair<QString, QString> found;
        int n = 0;
        while (q.next()) {
            // Only the first row is kept, but n still counts a second one, so two rows give an
            // empty pair and count 2.
            if (++n == 1) found = {q.value(0).toString(), q.value(1).toString()};
        }
        if (count) *count = n;
        return n == 1 ? found : QPair<QString, QString>{};
    };
    SteppedStatus status([](const QString& text) { MainWindowLink::instance().showStatus(text); });
    for (int i = 0; i < rows.size(); ++i) try {
        const QVector<db::Value>& values = rows[i];
        const QString id = values[idColumn].toString().trimmed();
        const QString ean = eanColumn >= 0 ? values[eanColumn].toString().trimmed() : QString();
        // due() limits how often the status line is refreshed, so not every row is shown.
        if (status.due())
            status.show(QStringLiteral("Provádím update pro EAN = ") + ean +
                        QStringLiteral(" ID = ") + id);
        QPair<QString, QString> match;
        bool byEanCode = false;
        if (!ean.isEmpty()) {
            int count = 0;
            match = single(byEan, QStringLiteral("EAN"), ean, &count);
            byEanCode = !match.first.isEmpty();
            // When several items hold this EAN, the row falls back to the ID match and the message
            // is kept for the caller.
            if (count > 1)
                r.messages << QStringLiteral("EAN je uvedeno v CENIK více než jednou \rEAN ") +
                                  ean + QStringLiteral("\rNebude proveden import dle EANu");
        }
        if (match.first.isEmpty()) match = single(byId, QStringLiteral("ID"), id, nullptr);
        // Neither EAN nor ID matched, so the row becomes a new item of the centre in the import's
        // warehouse.
        if (match.first.isEmpty()) {
            for (int c = 0; c < names.size(); ++c)
                insert.setParam(QStringLiteral("C%1").arg(c), values[c]);
            insert.setParam(QStringLiteral("STRED"), stred);
            insert.setParam(QStringLiteral("SKLAD"), sklad);
            insert.execute();
            ++r.inserted;
            continue;
        }
        // The stored ID is trimmed before it is compared with the file's trimmed ID.
        if (byEanCode && match.first.trimmed() != id) {
            QString why;
            if (!rename || !rename(match.first.trimmed(), id, why)) {
                r.errors << QStringLiteral("EAN ") + ean + QStringLiteral(": ID ") +
                                match.first.trimmed() + QStringLiteral(" -> ") + id +
                                QStringLiteral(": ") + why;
                return r;  // the unit of work is taken back
            }
            // After the rename the item carries the file's ID, so the update below must key on the
            // new ID, not on the one the EAN query returned.
            match.first = id;
        }
        for (int c = 0; c < names.size(); ++c)
            update.setParam(QStringLiteral("C%1").arg(c), values[c]);
        update.setParam(QStringLiteral("KID"), match.first);
        update.setParam(QStringLiteral("STRED"), stred);
        update.setParam(QStringLiteral("KSKLAD"), match.second);
        update.execute();
        ++r.updated;
    } catch (const db::Error& e) {
        r.errors << QStringLiteral("Řádek %1: ").arg(i + 2) + QString::fromUtf8(e.what());
        return r;  // the unit of work is taken back
    }
    // Reached only when every row went through; the early returns above leave without calling
    // finish().
    work.finish();
    r.ok = true;
    return r;
}
