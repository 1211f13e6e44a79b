/*
 * Writes price-list items out to files: an XML record set through Tobj_cenik, an xlsx stock
 * workbook through WorkbookRowWriter, and two CSV layouts that both end in writeLines. The
 * instance methods read CENIK with queries on the database and transaction given to the
 * constructor, while exportXml is static and reads through its own Tobj_cenik. Every writer builds
 * the whole content in memory first and then writes it in one step. A failed write throws
 * std::runtime_error naming the file or carrying the workbook's error.
 */
#include "stock/PriceListExports.h"

#include <QSaveFile>

#include <stdexcept>

#include "core/workbooks/WorkbookRowWriter.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/textcodec/TextCodec.h"
#include "stock/Tobj_cenik.h"

int PriceListExports::exportXml(db::Database& firm, const QVector<QPair<QString, QString>>& items,
                                const QString& fileName) {
    Tobj_cenik cenik(firm);
    QStringList records, lines;
    int written = 0;
    for (const auto& [stred, id] : items) {
        // Items (centre, ID) that are not found are skipped and not counted, so the returned
        // number can be smaller than items.size().
        if (!cenik.Find(stred, id)) continue;
        cenik.ExportItemXML_SL(lines);
        records += lines;
        ++written;
    }
    // The reads end with the commit of cenik's transaction before the file is written, so a failed
    // write throws after the reads have ended.
    cenik.transaction().commit();
    if (!Tobj_0::WriteFile(fileName, cenik.rootElement, QStringLiteral("Cenik.v1"), records))
        throw std::runtime_error(("Soubor " + fileName + " nelze zapsat").toStdString());
    return written;
}

void PriceListExports::writeLines(const QString& fileName, const QStringList& lines) {
    QString text;
    // Every line ends in CR LF, the last one included, and an empty list gives an empty file.
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    // QSaveFile writes into a temporary file and replaces fileName only on commit(), so a failure
    // at any step leaves an earlier file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(TextCodec::encode(text, CodePage::Windows1250)) < 0 || !file.commit())
        throw std::runtime_error(("Soubor " + fileName + " nelze zapsat").toStdString());
}

QString PriceListExports::stockWorkbook(const QString& stred, const QString& fileName,
                                        QStringList* log) {
    if (log) *log << QStringLiteral("Start ");
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "select STRED, ID, UZIV_KOD1, NAZEV, POPIS, SKLADEM, SKLADOVA_CENA from CENIK where "
        "STRED = :STRED and SKLADEM <> 0 order by ID"));
    q.setParam(QStringLiteral("STRED"), stred);
    q.execute();
    if (log) *log << QStringLiteral("krok 1");
    WorkbookRowWriter book(fileName, QStringLiteral("List1"));
    using K = WorkbookRowWriter::Kind;
    book.setKinds({K::Text, K::Text, K::Text, K::Text, K::Text, K::Number, K::Number});
    book.header({QStringLiteral("Středisko"), QStringLiteral("ID"), QStringLiteral("UKOD1"),
                 QStringLiteral("Název"), QStringLiteral("Popis"), QStringLiteral("Skladem ks"),
                 QStringLiteral("Skladová cena")});
    if (log) *log << QStringLiteral("krok 2");
    while (q.next()) {
        const QString id = q.value(1).trimmed();
        if (log) *log << QStringLiteral("Zařazuji ") + id;
        QVector<db::Value> row;
        // The first five columns go in as trimmed texts, and SKLADEM and SKLADOVA_CENA go in as
        // read, to match the two Number kinds set above.
        for (int i = 0; i < 5; ++i) row << db::Value(q.value(i).trimmed());
        row << q.value(5) << q.value(6);
        book.row(row);
        if (log) *log << QStringLiteral("Hotovo ") + id;
    }
    if (!book.close()) throw std::runtime_error(book.error().toStdString());
    return book.fileName();
}

void PriceListExports::pricesCsv(const QString& sklad,
                                 const QVector<QPair<QString, QString>>& items,
                                 const QString& fileName) {
    QStringList lines{QStringLiteral(
        "\"STRED\"\t\"ID_CENIK\"\tCENA_A\tCENA_B\tCENA_C\tCENA_D\tCENA_E\tCENA_F\tCENA_G\tCENA_H")};
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "select PC_A, PC_B, PC_C, PC_D, PC_E_SDPH, PC_F_SDPH, PC_G_SDPH, PC_H_SDPH from CENIK "
        "where STRED = :STRED and ID = :ID and ID_SKLAD = :SKLAD"));
    for (const auto& [stred, id] : items) {
        q.setParams({{QStringLiteral("STRED"), stred},
                     {QStringLiteral("ID"), id},
                     {QStringLiteral("SKLAD"), sklad}});
        // One query is reused, and each item binds all three parameters again; an item with no row
        // in this warehouse gets no line.
        q.execute();
        if (!q.next()) continue;
        QStringList fields{u'"' + stred + u'"', u'"' + id + u'"'};
        // The eight price columns follow the two quoted keys in select order, so each line has the
        // ten fields of the header.
        for (int i = 0; i < q.fieldCount(); ++i) fields << q.value(i).toString();
        q.close();
        lines << fields.join(u'\t');
    }
    writeLines(fileName, lines);
}

void PriceListExports::allColumnsCsv(const QString& stred, const QString& fileName) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select * from CENIK where STRED = :STRED order by ID"));
    q.setParam(QStringLiteral("STRED"), stred);
    q.execute();
    // Example: a;b"c becomes "a;b""c", while b"c alone becomes b""c, because only a value holding
    // ";" is wrapped in quotes.
    const auto value = [](QString v) {
        v.replace(u'\n', u' ').replace(u'\f', u' ').replace(u'\r', u' ');
        v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return v.contains(u';') ? u'"' + v + u'"' : v;
    };
    QStringList header;
    // The header comes from the result's field names, so the columns follow the table's order
    // under "select *".
    for (int i = 0; i < q.fieldCount(); ++i) header << q.field(i).name;
    QStringList lines{header.join(u';')};
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.fieldCount(); ++i) fields << value(q.value(i).toString());
        lines << fields.join(u';');
    }
    writeLines(fileName, lines);
}
