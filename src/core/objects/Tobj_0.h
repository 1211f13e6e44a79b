#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/Value.h"

class DialogService;
class QIODevice;
class XmlRecordReader;

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

// A record of an exchange file that cannot be imported; the message names the reason.
class RecordImportError : public std::runtime_error {
public:
    explicit RecordImportError(const QString& reason)
        : std::runtime_error(reason.toStdString()), reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// One field of an imported record: a table column and the value to bind.
struct ImportedField {
    QString column;
    db::Value value;
};

// What an import of an exchange file did.
struct XmlImportResult {
    bool ok = true;
    bool cancelled = false;
    int records = 0;  // records handed to ImportItemXML (all rolled back when not ok)
    QString error;    // names the record and the reason
};

// Base of the business objects that load, save, export and import one record of a table
// with its detail rows (address book, price list, documents, cash desk, posting templates).
// It owns the queries every descendant uses on the firm database, all in one transaction of
// its own, and the record exchange through XML files with the root element "DATA_<table>".
//
// Export: the descendant positions master() on the record (execute + next) and sets the SQL
// and parameters of detail(); ExportItemXML_SL writes the RECORD element's lines. The file
// frame (declaration, root tags, Windows-1250 bytes) comes from the static helpers.
// Import: ImportLargeXMLFile cuts the file into records and hands each one, parsed, to the
// descendant's ImportItemXML; the whole file is one unit of work (committed only when every
// record was taken). ImportMasterFields and WriteImportedRow do the common part of a
// descendant's import.
class Tobj_0 {
public:
    // `kind`: Edit for loading and importing, Report for one consistent export snapshot.
    explicit Tobj_0(db::Database& firm, db::TxKind kind = db::TxKind::Edit);
    virtual ~Tobj_0();
    Tobj_0(const Tobj_0&) = delete;
    Tobj_0& operator=(const Tobj_0&) = delete;

    bool alive() const { return alive_; }

    // Set by the descendants. Field lists: ";NAME;" marks an excluded field (exact case);
    // key attribute fields: up to five names separated by ";".
    QString excludedMasterFields;
    QString excludedDetailFields;
    QString keyAttributeFields;
    QString importMode = QStringLiteral("IR");  // "I" insert new keys, "R" replace existing
    bool hasDetail = false;
    // The root element an import file must have ("DATA_DOKLADY"); empty takes any root.
    QString rootElement;

    db::Database& database() const { return db_; }
    db::Transaction& transaction() { return tx_; }
    db::Query& master() { return *master_; }
    const db::Query& master() const { return *master_; }
    db::Query& detail() { return *detail_; }
    db::Query& work1() { return *work1_; }
    db::Query& work2() { return *work2_; }

    // Clears `lines` and fills it with the RECORD element of master()'s current row and, with
    // the detail flag, every row of detail() (run here). A key attribute field that the master
    // query lacks throws std::out_of_range.
    bool ExportItemXML_SL(QStringList& lines);
    // The same element as one text, each line ended by CR LF, appended to `text` (a file of
    // many records is written without a list of lines per record).
    bool ExportItemXML(QString& text);

    // Imports one record held in `document` (root element with one RECORD child) by the
    // letters of `mode`. The base does nothing and returns false. Throws RecordImportError
    // (or db::Error) for a record that cannot be taken.
    virtual bool ImportItemXML(const pugi::xml_document& document, const QString& mode);

    // Imports every record of the file through ImportItemXML in this object's transaction:
    // committed when all were taken, rolled back (nothing changed) at the first bad record,
    // for another root, a file cut short or one without records (see XmlRecordReader).
    // Shows "Soubor <path> byl zpracován" or an error naming the record and the reason.
    XmlImportResult ImportXMLFile(const QString& fileName, DialogService& dialogs);
    // Lets the user pick the file through `pickFile` (the window's file-open dialog with the
    // filter "Datové soubory XML (*.xml)"; empty for cancel) and imports it as above.
    XmlImportResult ImportLargeXMLFile(const std::function<QString()>& pickFile,
                                       DialogService& dialogs);

    // --- Helpers for the descendants' imports ------------------------------------------
    // The children of `fields` (MASTER or POLOZKA) as values for the table's columns.
    // An element whose name is not a column of the table, or whose text does not convert,
    // throws RecordImportError.
    QVector<ImportedField> ImportMasterFields(const pugi::xml_node& fields, const QString& table);
    // One value for a column of the table: the column must be the table's own (exact name),
    // the text must fit its length and read as its type; else RecordImportError naming
    // the column and the value.
    ImportedField ImportField(const QString& table, const QString& column, const QString& text);
    // The column's description; null when the table has no such column (exact name).
    const db::FieldInfo* columnOf(const QString& table, const QString& column);
    // Inserts one row of the given columns (bound values).
    void InsertImportedRow(const QString& table, const QVector<ImportedField>& fields);
    // Inserts or replaces the row whose key fields (";"-list) carry the values given:
    // "I" in `mode` inserts a new key, "R" replaces the given columns of an existing row.
    // Returns true when a row was written. A key field missing from `fields` throws.
    bool WriteImportedRow(const QString& table, const QString& keyFields,
                          const QVector<ImportedField>& fields, const QString& mode);

    // --- The exchange file's frame ------------------------------------------------------
    // The escaped text of a value ("&", "<", ">", CR as "&#13;"; in an attribute also the
    // double quote), in one pass so no escape is escaped again.
    static QString EscapeXml(const QString& text, bool attribute = false);
    // A field value as the exchange files write it: dates d.M.yyyy, decimal comma, T/F,
    // without the blank padding of CHAR columns.
    static QString FieldText(const db::Value& value);
    // Lines 1 and 2 of an exchange file, e.g. root "DATA_CENIK", version "Cenik.v1".
    static QStringList FileHeader(const QString& rootElement, const QString& version);
    static QString FileFooter(const QString& rootElement);
    // The lines as Windows-1250 bytes ended by CR LF; a character the code page lacks is
    // written as a character reference "&#x…;".
    static QByteArray EncodeFile(const QStringList& lines);
    // A text in the same code page, appended to `out` (line ends are the text's own).
    static void EncodeText(QStringView text, QByteArray& out);
    // Writes the whole file (header, the records' lines, footer); false when it cannot.
    static bool WriteFile(const QString& fileName, const QString& rootElement,
                          const QString& version, const QStringList& recordLines);

protected:
    // Reads the records of an exchange file from `input` and hands each, parsed, to
    // ImportItemXML; the transaction is the caller's. Returns the number of records taken;
    // throws RecordImportError (naming the record) or db::Error.
    int ImportRecords(QIODevice& input);
    // Takes the table's columns as given instead of describing the table in the database
    // (the readers checked without a database, as under the fuzzer).
    void setColumns(const QString& table, const QList<db::FieldInfo>& columns);
    // A statement of this object's transaction, prepared once per SQL text and kept.
    db::Query& statement(const QString& sql);
    // Runs when every record of a file was taken, just before the commit, in the same
    // transaction (e.g. to recount what the imported rows touch); may throw to roll back.
    virtual void beforeImportCommit();

private:
    void appendFields(QStringList& lines, const db::Query& query, const QString& excluded,
                      const QString& indent) const;
    void appendFields(QString& text, const db::Query& query, const QString& excluded,
                      const QString& indent) const;
    QString recordStartTag() const;
    void importRecord(const XmlRecordReader& reader, const QString& text, int number);

    db::Database& db_;
    db::Transaction tx_;
    std::unique_ptr<db::Query> master_;
    std::unique_ptr<db::Query> work1_;
    std::unique_ptr<db::Query> work2_;
    std::unique_ptr<db::Query> detail_;
    std::map<QString, std::unique_ptr<db::Query>> statements_;
    QHash<QString, QHash<QString, db::FieldInfo>> columns_;  // by table, by column
    bool alive_ = false;
};
