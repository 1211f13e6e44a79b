/*
 * A gtest fixture built on DocumentFixture that seeds centre 001, loads a fixed set of invoices
 * and runs files through DocumentXmlExport and TObj_Doklad's XML import inside a temporary
 * directory. Tests call addInvoices, then exportFile, readBytes or writeBytes and importFile. They
 * compare tables() snapshots of DOKLADY and POHYB taken before and after. Every data step ends in
 * commit(), so the shared transaction tx stays open for the next query.
 */
#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "../DocumentFixture.h"
#include "documents/exchange/DocumentXmlExport.h"
#include "documents/exchange/TObj_Doklad.h"

// Documents of centre 001 committed in the firm, and helpers to export, import and compare.
class ExchangeFixture : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // "update or insert ... matching (ID)" upserts the centre, so a row already present from
        // the base setup is updated rather than duplicated.
        run("update or insert into STRED (ID, NAZEV) values ('001', 'Pobočka') matching (ID)");
        commit();
    }
    // Commits and then starts tx again at once, because every later run, query and Dataset in the
    // tests keeps using the same tx object.
    void commit() {
        tx->commit();
        tx->start();
    }
    // Three invoices: a partner with "&" and angle brackets, a two-line note, lines of
    // several rates; a fourth document of another kind.
    void addInvoices() {
        // The column string and the value string both begin with a comma and pair up item by item.
        // The note joins CR and LF with ascii_char, so the stored text holds a real CRLF and a
        // non-Latin-1 character.
        addDocument("VFA", "00001", ", NAZEV, POZNAMKA, FIRMA_ID, CELKEMKC, ZAKL22, DPH22",
                    ", 'Novák & <Syn> \"velkoobchod\"', 'První řádek' || ascii_char(13) || "
                    "ascii_char(10) || 'druhý ☃', 'P01', 1210.5, 1000.4, 210.1");
        addLine("VFA", "00001", 1, "2", "500.2", "1210.5", "21", ", TEXT, CENA_CELKEM, ID_FIRMA",
                ", 'Šroub M6 <velký>', 1000.4, 'P01'");
        // A text-only line: rate null, quantity and prices 0, TYP_POLOZKY 'U'.
        addLine("VFA", "00001", 2, "1", "0", "0", "null", ", TEXT, TYP_POLOZKY, ID_FIRMA",
                ", 'jen text', 'U', 'P01'");
        addDocument("VFA", "00002", ", NAZEV, UZAVRENO, POPIS",
                    ", 'Dvořák', 'T', '¤|¤ & ¤ <a> ''b'' \"c\"'");
        addLine("VFA", "00002", 1, "1", "100", "112", "12", ", CENA_CELKEM", ", 100");
        addDocument("VFA", "00003", ", NAZEV", ", 'Bez řádků'");
        addDocument("DL", "00001", ", NAZEV", ", 'Dodák'");
        addLine("DL", "00001", 1, "3", "10", "36.3", "21", ", CENA_CELKEM", ", 30");
        commit();
    }
    // The paid state of documents nothing pays, as a save or an import sets it.
    void unpaid() {
        run("update DOKLADY set UHRAZENO_KC = 0, KOMPLETNE_UHRAZENO = 'F', UHRADA_DATUM = null");
        commit();
    }
    // Every header and line of the firm as text, in key order.
    QStringList tables() {
        // Each row becomes "NAME=value|NAME=value..." with SQL null written as "null". Both
        // queries sort by the full key, so two snapshots compare equal whatever order the rows
        // were written in.
        QStringList rows;
        for (const char* sql :
             {"select * from DOKLADY order by STRED, DOKLAD_TYP, CISLO_DOKLADU",
              "select * from POHYB order by STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI"}) {
            db::Query q(firm(), *tx);
            q.setSql(sql);
            q.execute();
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.fieldCount(); ++i)
                    row << q.field(i).name + u'=' + (q.isNull(i) ? "null" : q.value(i).toString());
                rows << row.join(u'|');
            }
        }
        return rows;
    }
    // Joining into one string makes a failed EXPECT_EQ print both whole snapshots.
    static std::string rowsText(const QStringList& rows) { return rows.join("\n").toStdString(); }
    QString exportFile(const QVector<DocumentKey>& keys, const QString& name = "doklady.xml") {
        const QString path = dir.filePath(name);
        // EXPECT rather than ASSERT: a failed write is recorded, but the path is still returned.
        EXPECT_TRUE(DocumentXmlExport(firm(), dialogs).WriteFile(path, keys));
        return path;
    }
    // Each call builds a fresh TObj_Doklad, so no import mode, supervisor flag or loaded document
    // carries over between imports.
    XmlImportResult importFile(const QString& path, const QString& mode = "IR",
                               bool supervisor = false) {
        TObj_Doklad doklad(firm(), dialogs);
        doklad.importMode = mode;
        doklad.supervisor = supervisor;
        return doklad.ImportXMLFile(path, dialogs);
    }
    QString writeBytes(const QByteArray& bytes, const QString& name = "in.xml") {
        const QString path = dir.filePath(name);
        QFile f(path);
        // The data reaches disk when f is destroyed at the end of the function, before the caller
        // uses the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray readBytes(const QString& path) {
        QFile f(path);
        // A file that cannot be opened gives an empty array instead of failing the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Only the three VFA invoices; the DL document that addInvoices also creates is left out.
    const QVector<DocumentKey> invoices{
        {"001", "VFA", "00001"}, {"001", "VFA", "00002"}, {"001", "VFA", "00003"}};

    // QTemporaryDir deletes the files written here when the fixture is destroyed.
    QTemporaryDir dir;
};
