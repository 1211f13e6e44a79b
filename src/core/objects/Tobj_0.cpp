/*
 * Base for exporting records of a firm database to XML and importing them back. Export renders the
 * current row of master_, and every row of detail_ when hasDetail is set, as a RECORD element with
 * key attributes, a MASTER block and POLOZKA items; WriteFile wraps the records in header and
 * footer and writes them in windows-1250 through a save file. Import reads a file record by record
 * inside one transaction, hands each parsed record to the overridable ImportItemXML and commits
 * only when all succeed; ImportField and the row writers serve those overrides with cached column
 * descriptions and prepared statements.
 */
#include "core/objects/Tobj_0.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <pugixml.hpp>

#include "core/dbhelpers/DB_Support.h"
#include "core/objects/XmlRecordReader.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/textcodec/TextCodec.h"

namespace {

// Only the first five names of keyAttributeFields become RECORD attributes; any further ones are
// ignored.
constexpr int kMaxKeyAttributes = 5;

// Decides whether EscapeXml must build a new string; a double quote counts only for attribute
// values, since element text may hold it as is.
bool needsEscaping(const QString& text, bool attribute) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'&' || u == u'<' || u == u'>' || u == u'\r' || (attribute && u == u'"'))
            return true;
    }
    return false;
}

// Builds " (NAME=value, ...)" from the RECORD attributes for import error messages; empty when the
// node has none, as for a missing RECORD.
QString recordLabel(const pugi::xml_node& record) {
    QStringList parts;
    for (const pugi::xml_attribute& a : record.attributes())
        parts << QString::fromUtf8(a.name()) + u'=' + QString::fromUtf8(a.value());
    return parts.isEmpty() ? QString()
                           : QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
}

}  // namespace

// All four queries run in the one transaction tx_ opened on the firm database given here.
Tobj_0::Tobj_0(db::Database& firm, db::TxKind kind)
    : db_(firm),
      tx_(firm, kind),
      master_(std::make_unique<db::Query>(firm, tx_)),
      work1_(std::make_unique<db::Query>(firm, tx_)),
      work2_(std::make_unique<db::Query>(firm, tx_)),
      detail_(std::make_unique<db::Query>(firm, tx_)),
      alive_(true) {}

Tobj_0::~Tobj_0() { alive_ = false; }

// --- Export ------------------------------------------------------------------------------

QString Tobj_0::EscapeXml(const QString& text, bool attribute) {
    if (!needsEscaping(text, attribute)) return text;  // most values: shared, not copied
    // Example: "a<b & c" becomes "a&lt;b &amp; c".
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                out += QStringLiteral("&amp;");
                break;
            case u'<':
                out += QStringLiteral("&lt;");
                break;
            case u'>':
                out += QStringLiteral("&gt;");
                break;
            case u'\r':
                // A parser turns a bare CR into LF; the reference keeps it.
                out += QStringLiteral("&#13;");
                break;
            // A double quote is escaped only in attribute values; in element text it falls through
            // and is copied.
            case u'"':
                if (attribute) {
                    out += QStringLiteral("&quot;");
                    break;
                }
                [[fallthrough]];
            default:
                out += c;
        }
    }
    return out;
}

// Exported values are trimmed, so leading and trailing spaces never reach the file.
QString Tobj_0::FieldText(const db::Value& value) { return value.trimmed(); }

// Reads the key fields from the current row of master_, so that query must stand on the record
// being exported; "CISLO;RADA" with values 12 and A gives "  <RECORD CISLO="12" RADA="A">", and a
// key name master_ lacks throws std::out_of_range.
QString Tobj_0::recordStartTag() const {
    QString tag = QStringLiteral("  <RECORD");
    const QStringList keys = keyAttributeFields.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < keys.size() && i < kMaxKeyAttributes; ++i) {
        const QString& name = keys[i];
        if (master_->fieldIndex(name) < 0)
            throw std::out_of_range("Field '" + name.toStdString() + "' not found");
        tag += u' ' + name + QStringLiteral("=\"") +
               EscapeXml(FieldText(master_->value(name)), true) + u'"';
    }
    return tag + u'>';
}

void Tobj_0::appendFields(QStringList& lines, const db::Query& query, const QString& excluded,
                          const QString& indent) const {
    // The excluded names (";A;B;"), taken apart once per record rather than searched for
    // every field.
    const QStringList skip = excluded.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < query.fieldCount(); ++i) {
        const QString& name = query.field(i).name;
        // A NULL field writes no element at all while an empty text writes an empty one, so the
        // two differ in the file.
        if (query.isNull(i) || skip.contains(name)) continue;
        const QString text = EscapeXml(FieldText(query.value(i)));
        QString line;
        // Reserved length: the indent, the name twice and the text, plus 5 for "<", ">", "</" and
        // ">".
        line.reserve(indent.size() + 2 * name.size() + text.size() + 5);
        line.append(indent).append(u'<').append(name).append(u'>').append(text);
        line.append(QLatin1String("</")).append(name).append(u'>');
        lines << line;
    }
}

// Same elements as the line version, appended to one text with CRLF after each.
void Tobj_0::appendFields(QString& text, const db::Query& query, const QString& excluded,
                          const QString& indent) const {
    const QStringList skip = excluded.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < query.fieldCount(); ++i) {
        const QString& name = query.field(i).name;
        if (query.isNull(i) || skip.contains(name)) continue;
        text.append(indent).append(u'<').append(name).append(u'>');
        text.append(EscapeXml(FieldText(query.value(i))));
        text.append(QLatin1String("</")).append(name).append(QLatin1String(">\r\n"));
    }
}

// detail_ is executed anew for each record, so its SQL and parameters must already select the
// items of the current master row.
bool Tobj_0::ExportItemXML(QString& text) {
    // Appends a line ending in CRLF, the same ending EncodeFile uses.
    const auto line = [&text](const QString& l) { text.append(l).append(QLatin1String("\r\n")); };
    line(recordStartTag());
    line(QStringLiteral("      <MASTER>"));
    appendFields(text, *master_, excludedMasterFields, QString(8, u' '));
    line(QStringLiteral("      </MASTER>"));
    if (hasDetail) {
        line(QStringLiteral("      <DETAIL>"));
        detail_->execute();
        while (detail_->next()) {
            line(QStringLiteral("        <POLOZKA>"));
            appendFields(text, *detail_, excludedDetailFields, QString(10, u' '));
            line(QStringLiteral("        </POLOZKA>"));
        }
        line(QStringLiteral("      </DETAIL>"));
    }
    line(QStringLiteral("  </RECORD>"));
    return true;
}

// The list is cleared first and holds lines without endings; EncodeFile adds CRLF when the file is
// written.
bool Tobj_0::ExportItemXML_SL(QStringList& lines) {
    lines.clear();
    lines << recordStartTag() << QStringLiteral("      <MASTER>");
    appendFields(lines, *master_, excludedMasterFields, QString(8, u' '));
    lines << QStringLiteral("      </MASTER>");
    if (hasDetail) {
        lines << QStringLiteral("      <DETAIL>");
        detail_->execute();
        while (detail_->next()) {
            lines << QStringLiteral("        <POLOZKA>");
            appendFields(lines, *detail_, excludedDetailFields, QString(10, u' '));
            lines << QStringLiteral("        </POLOZKA>");
        }
        lines << QStringLiteral("      </DETAIL>");
    }
    lines << QStringLiteral("  </RECORD>");
    return true;
}

// The declared encoding matches EncodeText, which writes windows-1250.
QStringList Tobj_0::FileHeader(const QString& rootElement, const QString& version) {
    return {QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"),
            u'<' + rootElement + QStringLiteral(" nazevSW=\"V-ORKA SQL\" verzeData=\"") + version +
                QStringLiteral("\">")};
}

QString Tobj_0::FileFooter(const QString& rootElement) {
    return QStringLiteral("</") + rootElement + u'>';
}

QByteArray Tobj_0::EncodeFile(const QStringList& lines) {
    QByteArray out;
    qsizetype size = 0;
    // Each line is counted as its UTF-16 length plus CRLF, exact for ASCII lines; character
    // references make the result grow past it.
    for (const QString& line : lines) size += line.size() + 2;
    out.reserve(size);
    for (const QString& line : lines) {
        EncodeText(line, out);
        out += "\r\n";
    }
    return out;
}

void Tobj_0::EncodeText(QStringView text, QByteArray& out) {
    // Keyed by code point and kept per thread, so the codec is asked once for each non-ASCII
    // character and no lock is needed.
    thread_local QHash<char32_t, QByteArray> encoded;  // characters above ASCII met so far
    const char16_t* u = text.utf16();
    const qsizetype n = text.size();
    out.reserve(out.size() + n);
    for (qsizetype i = 0; i < n;) {
        // A run of ASCII (tags, numbers, codes: most of a file) is copied byte for byte.
        qsizetype end = i;
        while (end < n && u[end] < 0x80) ++end;
        if (end > i) {
            const qsizetype at = out.size();
            out.resize(at + (end - i));
            char* p = out.data() + at;
            // Code points below 0x80 are the same byte in windows-1250, so a cast suffices.
            for (qsizetype k = i; k < end; ++k) *p++ = char(u[k]);
            i = end;
            continue;
        }
        const QChar c(u[i]);
        // A high surrogate with any unit after it is joined with that unit into one code point;
        // otherwise the single unit is encoded alone.
        const bool pair = c.isHighSurrogate() && i + 1 < n;
        const char32_t code = pair ? QChar::surrogateToUcs4(c, QChar(u[i + 1])) : c.unicode();
        const QStringView one = text.mid(i, pair ? 2 : 1);
        i += pair ? 2 : 1;
        auto it = encoded.find(code);
        if (it == encoded.end()) {
            QByteArray bytes = TextCodec::encode(one, CodePage::Windows1250, '\0');
            // More than one byte, none, or the NUL substitute means windows-1250 cannot hold the
            // character, so a hexadecimal character reference is written instead: U+1F600 from a
            // surrogate pair becomes "&#x1F600;".
            if (bytes.size() != 1 || bytes[0] == '\0')
                bytes = "&#x" + QByteArray::number(quint32(code), 16).toUpper() + ';';
            it = encoded.insert(code, bytes);
        }
        out += *it;
    }
}

bool Tobj_0::WriteFile(const QString& fileName, const QString& rootElement, const QString& version,
                       const QStringList& recordLines) {
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed open
    // or write leaves an existing file as it was; commit reports a failed write.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    QStringList lines = FileHeader(rootElement, version);
    lines += recordLines;
    lines << FileFooter(rootElement);
    file.write(EncodeFile(lines));
    return file.commit();
}

// --- Import ------------------------------------------------------------------------------

bool Tobj_0::ImportItemXML(const pugi::xml_document&, const QString&) { return false; }

// Parses one record's text into its own document; errors from the subclass's ImportItemXML are
// rethrown as RecordImportError prefixed with the 1-based record number and its key attributes, as
// "Záznam 3 (CISLO=12): reason".
void Tobj_0::importRecord(const XmlRecordReader& reader, const QString& text, int number) {
    pugi::xml_document document;
    reader.parse(text, document, number);
    // Used only for the error label; a root without RECORD gives a null node and an empty label.
    const pugi::xml_node record = document.document_element().child("RECORD");
    try {
        ImportItemXML(document, importMode);
    } catch (const RecordImportError& e) {
        throw RecordImportError(
            QStringLiteral("Záznam %1%2: %3").arg(number).arg(recordLabel(record), e.reason()));
    } catch (const db::Error& e) {
        throw RecordImportError(
            QStringLiteral("Záznam %1%2: %3").arg(number).arg(recordLabel(record), e.message()));
    }
}

// All records share one transaction: a RecordImportError or db::Error from any record or from
// beforeImportCommit rolls back every row, sets records to 0 and shows the error with the note
// that nothing changed. A file that cannot be opened is reported before any transaction starts.
XmlImportResult Tobj_0::ImportXMLFile(const QString& fileName, DialogService& dialogs) {
    XmlImportResult result;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.ok = false;
        result.error = QStringLiteral("Soubor %1 nelze otevřít.").arg(fileName);
        dialogs.error(result.error);
        return result;
    }
    // Started before the first record so every insert and update joins the one transaction
    // committed or rolled back below.
    tx_.ensureStarted();
    try {
        result.records = ImportRecords(file);
        beforeImportCommit();
        tx_.commit();
    } catch (const RecordImportError& e) {
        tx_.rollback();
        result.ok = false;
        result.error = e.reason();
    } catch (const db::Error& e) {
        tx_.rollback();
        result.ok = false;
        result.error = e.message();
    }
    if (result.ok) {
        dialogs.showMessage(QStringLiteral("Soubor %1 byl zpracován").arg(fileName));
    } else {
        result.records = 0;
        dialogs.error(QStringLiteral("Soubor %1 nebyl načten, v databázi se nic nezměnilo.\n%2")
                          .arg(fileName, result.error));
    }
    return result;
}

// Records are numbered from 1 in file order; the last number given is also the count returned.
int Tobj_0::ImportRecords(QIODevice& input) {
    XmlRecordReader reader(input, rootElement);
    QString record;
    int records = 0;
    while (reader.next(record)) importRecord(reader, record, ++records);
    return records;
}

// Stores column descriptions for a table under its trimmed upper-case name, replacing any kept
// ones, so columnOf does not ask the database for that table.
void Tobj_0::setColumns(const QString& table, const QList<db::FieldInfo>& columns) {
    QHash<QString, db::FieldInfo>& fields = columns_[table.trimmed().toUpper()];
    fields.clear();
    for (const db::FieldInfo& f : columns) fields.insert(f.name, f);
}

void Tobj_0::beforeImportCommit() {}

// An empty name from pickFile marks the result cancelled, with no dialog and no transaction.
XmlImportResult Tobj_0::ImportLargeXMLFile(const std::function<QString()>& pickFile,
                                           DialogService& dialogs) {
    const QString fileName = pickFile();
    if (fileName.isEmpty()) {
        XmlImportResult cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    return ImportXMLFile(fileName, dialogs);
}

// Table names are trimmed and upper-cased for the cache, column names are matched exactly. On the
// first request for a table, select * is prepared but not executed, only to read its field
// descriptions; nullptr means the column is not in the table.
const db::FieldInfo* Tobj_0::columnOf(const QString& table, const QString& column) {
    const QString t = table.trimmed().toUpper();
    auto it = columns_.find(t);
    if (it == columns_.end()) {
        db::Query describe(db_, tx_);
        describe.setSql(QStringLiteral("select * from ") + db::Database::quote(t));
        describe.prepare();
        QHash<QString, db::FieldInfo> fields;
        for (const db::FieldInfo& f : describe.fields()) fields.insert(f.name, f);
        it = columns_.insert(t, fields);
    }
    const auto field = it->constFind(column);
    return field == it->constEnd() ? nullptr : &*field;
}

// Checks in order that the column exists, that the text fits its length and that it converts, each
// failure throwing RecordImportError with its reason; the returned name is the column name as the
// description spells it.
ImportedField Tobj_0::ImportField(const QString& table, const QString& column,
                                  const QString& text) {
    const db::FieldInfo* info = columnOf(table, column);
    if (!info)
        throw RecordImportError(QStringLiteral("pole %1 v tabulce %2 není").arg(column, table));
    if (!FitsColumn(*info, text))
        throw RecordImportError(QStringLiteral("hodnota \"%1\" pole %2 je delší než %3 znaků")
                                    .arg(text, column)
                                    .arg(info->charLength));
    db::Value value;
    if (!ImportFieldValue(*info, text, value))
        throw RecordImportError(
            QStringLiteral("hodnotu \"%1\" pole %2 nelze převést").arg(text, column));
    return {info->name, value};
}

QVector<ImportedField> Tobj_0::ImportMasterFields(const pugi::xml_node& fields,
                                                  const QString& table) {
    QVector<ImportedField> out;
    // Only element children count; each one's name is the column and its text the value, "" for an
    // empty element.
    for (const pugi::xml_node& child : fields.children()) {
        if (child.type() != pugi::node_element) continue;
        out.push_back(ImportField(table, QString::fromUtf8(child.name()),
                                  QString::fromUtf8(child.child_value())));
    }
    return out;
}

// Parameters are numbered by field position: fields A and B give quoted "(A, B) values (:P0,
// :P1)". The SQL text keys the statement cache, so records with the same columns reuse one
// prepared statement.
void Tobj_0::InsertImportedRow(const QString& table, const QVector<ImportedField>& fields) {
    QStringList columns, params;
    for (int i = 0; i < fields.size(); ++i) {
        columns << db::Database::quote(fields[i].column);
        params << QStringLiteral(":P%1").arg(i);
    }
    db::Query& write =
        statement(QStringLiteral("insert into ") + db::Database::quote(table.trimmed().toUpper()) +
                  QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(") values (") + params.join(QStringLiteral(", ")) + u')');
    for (int i = 0; i < fields.size(); ++i)
        write.setParam(QStringLiteral("P%1").arg(i), fields[i].value);
    write.execute();
}

// close() ends the last execution of a reused statement before new parameters are bound; the
// reference stays valid while statements_ keeps the entry.
db::Query& Tobj_0::statement(const QString& sql) {
    // Records of one file mostly carry the same columns: each statement is prepared once.
    std::unique_ptr<db::Query>& q = statements_[sql];
    if (!q) {
        q = std::make_unique<db::Query>(db_, tx_);
        q->setSql(sql);
    }
    q->close();
    return *q;
}

// Key values come from the imported fields themselves, and a key missing from them throws
// RecordImportError; keys bind as K0.. and fields as P0.., so the two never clash in the update.
bool Tobj_0::WriteImportedRow(const QString& table, const QString& keyFields,
                              const QVector<ImportedField>& fields, const QString& mode) {
    const QString t = db::Database::quote(table.trimmed().toUpper());
    auto valueOf = [&](const QString& column) -> const db::Value* {
        for (const ImportedField& f : fields)
            if (f.column == column) return &f.value;
        return nullptr;
    };
    QStringList where;
    QVector<db::Value> keyValues;
    for (const QString& key : keyFields.split(u';', Qt::SkipEmptyParts)) {
        const db::Value* v = valueOf(key);
        if (!v) throw RecordImportError(QStringLiteral("chybí klíčové pole %1").arg(key));
        where << db::Database::quote(key) + QStringLiteral(" = :K%1").arg(keyValues.size());
        keyValues << *v;
    }
    auto bindKeys = [&](db::Query& q) {
        for (int i = 0; i < keyValues.size(); ++i)
            q.setParam(QStringLiteral("K%1").arg(i), keyValues[i]);
    };
    db::Query find(db_, tx_);
    find.setSql(QStringLiteral("select count(*) from ") + t + QStringLiteral(" where ") +
                where.join(QStringLiteral(" and ")));
    bindKeys(find);
    find.execute();
    find.next();
    // Counting rows by the key decides between insert and update.
    const bool exists = find.value(0).toInt() > 0;
    find.close();
    // Mode letter 'R' allows replacing an existing row and 'I' inserting a new one; a case not
    // allowed returns false and writes nothing, so mode "I" with the key already present returns
    // false.
    if (exists ? !mode.contains(u'R') : !mode.contains(u'I')) return false;

    if (!exists) {
        InsertImportedRow(table, fields);
        return true;
    }
    // The update sets every imported field, keys included, and is built anew each call rather than
    // taken from the statement cache.
    QStringList sets;
    for (int i = 0; i < fields.size(); ++i)
        sets << db::Database::quote(fields[i].column) + QStringLiteral(" = :P%1").arg(i);
    db::Query write(db_, tx_);
    write.setSql(QStringLiteral("update ") + t + QStringLiteral(" set ") +
                 sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") +
                 where.join(QStringLiteral(" and ")));
    bindKeys(write);
    for (int i = 0; i < fields.size(); ++i)
        write.setParam(QStringLiteral("P%1").arg(i), fields[i].value);
    write.execute();
    return true;
}
