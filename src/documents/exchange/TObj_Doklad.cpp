/*
 * Works on one document: its header row in DOKLADY and its lines in POHYB, under the key of
 * centre, kind and number. Find binds that key to the master and detail queries and keeps it,
 * trimmed and with the kind code, for every later statement. Header reads look first in changed_,
 * where SetHlavickaAsString keeps what it wrote. GetZakladyDane classes the lines' sums by rate
 * and checks them against the header. Imports from an XML record or a CSV pair check keys and
 * lines before writing and collect stock items and imported keys; beforeImportCommit settles stock
 * and payments before the commit.
 */
#include "documents/exchange/TObj_Doklad.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <pugixml.hpp>

#include "core/login/SazbyDPH.h"
#include "core/objects/Tobj_csv9.h"
#include "core/startup/MainWindowLink.h"
#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "stock/StockUpdate.h"

namespace {

const QString kHeaderTable = QStringLiteral("DOKLADY");
const QString kLineTable = QStringLiteral("POHYB");
// Every statement about one document filters by this key, and bindKey fills its three parameters.
const QString kKeyWhere =
    QStringLiteral(" where DOKLAD_TYP = :T and CISLO_DOKLADU = :C and STRED = :S");
// Line columns that come from the header on import.
const QStringList kLineKeyColumns{QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                                  QStringLiteral("CISLO_DOKLADU"), QStringLiteral("ID_FIRMA")};

// The parameter names match kKeyWhere; any query built on it must be bound here before it runs.
void bindKey(db::Query& q, const QString& centre, const QString& kind, const QString& number) {
    q.setParams({{QStringLiteral("T"), kind},
                 {QStringLiteral("C"), number},
                 {QStringLiteral("S"), centre}});
}

QString amount(const Decimal& d) { return FloatToStrWD(d, 10, 2); }

// Returns the first field named `column`, found by a linear scan, or null. The pointer points into
// `fields` and is good only while that vector is unchanged.
const db::Value* valueOf(const QVector<ImportedField>& fields, const QString& column) {
    for (const ImportedField& f : fields)
        if (f.column == column) return &f.value;
    return nullptr;
}

// A missing column and an empty value both give an empty text, which checkKeyText then reports as
// a missing key field.
QString textOf(const QVector<ImportedField>& fields, const QString& column) {
    const db::Value* v = valueOf(fields, column);
    return v ? v->trimmed() : QString();
}

}  // namespace

TObj_Doklad::TObj_Doklad(db::Database& firm, DialogService& dialogs, db::TxKind kind)
    : Tobj_0(firm, kind), dialogs_(dialogs) {
    hasDetail = true;
    keyAttributeFields = QStringLiteral("STRED;DOKLAD_TYP;CISLO_DOKLADU");
    excludedDetailFields = QStringLiteral(";DOKLAD_TYP;CISLO_DOKLADU;STRED;ID_FIRMA;");
    rootElement = QStringLiteral("DATA_DOKLADY");
    master().setSql(QStringLiteral("select * from DOKLADY") + kKeyWhere);
    // "PORADI + 0": a plain PORADI lets the engine walk the index on PORADI alone through
    // every line of the firm; this way it finds the key's few lines and sorts them.
    detail().setSql(QStringLiteral("select * from POHYB") + kKeyWhere +
                    QStringLiteral(" order by PORADI + 0"));
}

bool TObj_Doklad::Find(const QString& centre, const QString& kind, const QString& number,
                       int* count) {
    // count is zeroed first, so every false return leaves it at 0.
    if (count) *count = 0;
    if (!alive()) return false;
    transaction().ensureStarted();
    bindKey(master(), centre, kind, number);
    // The detail query gets the same key now, though only the master runs here, so the lines can
    // be read later for this key without binding again.
    bindKey(detail(), centre, kind, number);
    master().execute();
    if (!master().next()) return false;  // the key is the primary key: one row or none
    if (count) *count = 1;
    // Values written for the previously found document must not show through headerValue.
    changed_.clear();
    centre_ = centre.trimmed();
    kind_ = KindCode(kind);
    number_ = number.trimmed();
    // The reference names the document in messages as kind-number (year;centre). Later update and
    // delete statements use this trimmed key with the kind code, not the arguments as passed.
    reference_ = kind_ + u'-' + number_ + QStringLiteral(" (") + master().value("ROK").toString() +
                 u';' + centre_ + u')';
    return true;
}

bool TObj_Doklad::FindByDS(const db::Dataset& dataset, int* count) {
    if (count) *count = 0;
    if (!alive()) return false;
    // A std::exception raised while reading the row's fields or inside Find ends in a message and
    // false.
    try {
        return Find(dataset.field(QStringLiteral("STRED")).toString(),
                    dataset.field(QStringLiteral("DOKLAD_TYP")).toString(),
                    dataset.field(QStringLiteral("CISLO_DOKLADU")).toString(), count);
    } catch (const std::exception&) {
        dialogs_.showMessage(QStringLiteral("TObj_doklad.FindByDS - chyba v provedení příkazu"));
        return false;
    }
}

db::Value TObj_Doklad::headerValue(const QString& column) const {
    // The name is upper-cased, so a column is found in changed_ however the caller spells it.
    const QString name = column.toUpper();
    if (const auto it = changed_.constFind(name); it != changed_.constEnd()) return *it;
    const int index = master().hasRow() ? master().fieldIndex(name) : -1;
    // Both a missing row and an unknown column throw, so a misspelt column never reads as an empty
    // value.
    if (index < 0) throw std::out_of_range("Field '" + column.toStdString() + "' not found");
    return master().value(index);
}

QString TObj_Doklad::GetHlavickaAsString(const QString& column) const {
    return Tobj_0::FieldText(headerValue(column));
}

Decimal TObj_Doklad::GetHlavickaAsFloat(const QString& column) const {
    return headerValue(column).toDecimal();
}

void TObj_Doklad::SetHlavickaAsString(const QString& column, const QString& text) {
    // The comparison uses the text the getter gives, so setting the same value again writes
    // nothing.
    if (GetHlavickaAsString(column) == text) return;
    // ImportField turns the text into the column's value as an import would, and the column name
    // it returns is quoted into the statement.
    const ImportedField field = ImportField(kHeaderTable, column.toUpper(), text);
    db::Query update(database(), transaction());
    update.setSql(QStringLiteral("update DOKLADY set ") + db::Database::quote(field.column) +
                  QStringLiteral(" = :V") + kKeyWhere);
    bindKey(update, centre_, kind_, number_);
    update.setParam(QStringLiteral("V"), field.value);
    update.execute();
    // The master row is not read again, so changed_ is what makes the new value visible to the
    // getters.
    changed_.insert(field.column, field.value);
}

void TObj_Doklad::SmazatDoklad() {
    if (!alive()) return;
    // The lines are deleted before the header, both by the key of the last Find; nothing happens
    // when the object is not alive.
    for (const QString& table : {kLineTable, kHeaderTable}) {
        db::Query& erase = statement(QStringLiteral("delete from ") + table + kKeyWhere);
        bindKey(erase, centre_, kind_, number_);
        erase.execute();
    }
}

Decimal TObj_Doklad::GetSumOfSpec_SazbaDane() {
    db::Query& q = statement(QStringLiteral("select sum(CENA_S_DPH) from POHYB") + kKeyWhere);
    bindKey(q, centre_, kind_, number_);
    q.execute();
    // With no result row, the total is a default Decimal.
    const Decimal total = q.next() ? q.value(0).toDecimal() : Decimal();
    q.close();
    return total;
}

DocumentRates TObj_Doklad::ratesOfDocument(Tobj_dph& rates) const {
    // This goes through headerValue, so a rate set or tax date changed in this object is the one
    // used.
    return DocumentRates::ofDocument(GetHlavickaAsString("SAZBY_DPH"),
                                     headerValue("DATUM_DPH").toDate(), rates);
}

VatBases TObj_Doklad::GetZakladyDane(const DocumentRates& rates, bool check) {
    VatRateClasses classes(rates);
    // One grouped query over the lines instead of one query per rate.
    db::Query& q = statement(QStringLiteral("select SAZBA_DPH, sum(CENA_CELKEM), sum(CENA_S_DPH - "
                                            "CENA_CELKEM), sum(CENA_S_DPH), count(*) from POHYB") +
                             kKeyWhere + QStringLiteral(" group by SAZBA_DPH"));
    bindKey(q, centre_, kind_, number_);
    q.execute();
    // Each row holds one rate with its base, tax and gross sums and its line count; a null rate is
    // passed on as no rate.
    while (q.next()) {
        const std::optional<Decimal> rate =
            q.isNull(0) ? std::nullopt : std::optional<Decimal>(q.value(0).toDecimal());
        classes.add(rate, q.value(1).toDecimal(), q.value(2).toDecimal(), q.value(3).toDecimal(),
                    q.value(4).toInt());
    }
    // The classes are measured against the header's stored bases and taxes, read through changed_.
    const VatHeaderAmounts header{GetHlavickaAsFloat("ZAKL0"), GetHlavickaAsFloat("ZAKL22"),
                                  GetHlavickaAsFloat("DPH22"), GetHlavickaAsFloat("ZAKL5"),
                                  GetHlavickaAsFloat("DPH5")};
    const VatBases out = classes.result(header);
    // A document without lines is neither checked nor reported, though its bases are still logged
    // when log is set.
    if (!classes.noLines()) {
        if (check) checkHeader(classes, header, out);
        TellUnclassified(dialogs_, reference_, out);
    }
    if (log) LogBases(kind_, number_, out);
    return out;
}

void TObj_Doklad::checkHeader(const VatRateClasses& classes, const VatHeaderAmounts& header,
                              const VatBases& out) const {
    // Differences of up to one unit are tolerated: a header of 100.00 against lines of 100.80
    // passes, while against 101.50 it gives a message.
    const Decimal one(1);
    if (classes.linesZeroTax().abs() > one)
        dialogs_.showMessage(QStringLiteral("Chybný výpočet pro Zákl0 u dokladu ") + reference_);
    // The header's amount against the sum of the document's lines, in the program's own words.
    const auto compare = [&](const QString& what, Decimal inHeader, Decimal inLines) {
        if ((inHeader - inLines).abs() <= one) return;
        dialogs_.showMessage(QStringLiteral("U dokladu %1 nesouhlasí %2\rdoklad %3\rdle spec %4")
                                 .arg(reference_, what, amount(inHeader), amount(inLines)));
    };
    compare(QStringLiteral("Zákl pro základní sazbu"), header.zakl22, classes.linesBasic());
    compare(QStringLiteral("Daň pro základní sazbu"), header.dph22, classes.linesBasicTax());
    // The reduced rates are compared with the sums of both reduced classes in the result, not with
    // raw line sums.
    compare(QStringLiteral("Zákl pro snížené sazby"), header.zakl5, out.reduced1 + out.reduced2);
    compare(QStringLiteral("Daň pro snížené sazby"), header.dph5,
            out.reduced1Tax + out.reduced2Tax);
}

void TObj_Doklad::TellUnclassified(DialogService& dialogs, const QString& reference,
                                   const VatBases& bases) {
    // Nothing is shown when no line fell outside the document's rates.
    if (bases.unclassifiedLines <= 0) return;
    dialogs.showMessage(QStringLiteral("U dokladu %1 mají řádky (%2) sazbu DPH mimo sazby dokladu, "
                                       "základ %3 není v žádné sazbě.")
                            .arg(reference)
                            .arg(bases.unclassifiedLines)
                            .arg(FormatMoney(bases.unclassified)));
}

void TObj_Doklad::LogBases(const QString& kind, const QString& number, const VatBases& bases) {
    // Logs one line naming the document, then one line per base and tax as name=value with two
    // decimals.
    MainWindowLink& window = MainWindowLink::instance();
    window.addLog(QStringLiteral("Doklad ") + kind + u'-' + number);
    const std::pair<const char*, Decimal> values[] = {
        {"zd0=", bases.zero},     {"zd1=", bases.basic},    {"zd2=", bases.reduced1},
        {"zd3=", bases.reduced2}, {"d1=", bases.basicTax}, {"d2=", bases.reduced1Tax},
        {"d3=", bases.reduced2Tax}};
    for (const auto& [name, value] : values)
        window.addLog(QString::fromLatin1(name) + value.toString(2));
}

bool TObj_Doklad::exportRecord(QStringList& lines) { return ExportItemXML_SL(lines); }

// --- Import -----------------------------------------------------------------------------

void TObj_Doklad::checkKeyText(const QString& centre, const QString& kind, const QString& number) {
    // Empty key fields are checked in the order STRED, DOKLAD_TYP, CISLO_DOKLADU, and only the
    // first is reported; then the kind must be a known document kind. Nothing here reads the
    // database.
    const std::pair<const char*, QString> key[] = {
        {"STRED", centre}, {"DOKLAD_TYP", kind}, {"CISLO_DOKLADU", number}};
    for (const auto& [column, value] : key)
        if (value.isEmpty())
            throw RecordImportError(QStringLiteral("chybí klíčové pole %1").arg(column));
    if (!FindDocumentKind(kind))
        throw RecordImportError(
            QStringLiteral("neznámý druh dokladu \"%1\" (pole DOKLAD_TYP)").arg(kind));
}

void TObj_Doklad::checkKey(const QString& centre, const QString& kind, const QString& number) {
    checkKeyText(centre, kind, number);
    // Each centre is looked up once per object: a file of 500 documents of one centre costs one
    // query.
    if (knownCentres_.contains(centre)) return;
    db::Query& q = statement(QStringLiteral("select count(*) from STRED where ID = :ID"));
    q.setParam(QStringLiteral("ID"), centre);
    q.execute();
    // A zero count and a missing row both mean the centre is unknown.
    const bool known = q.next() && q.value(0).toInt() > 0;
    q.close();
    if (!known)
        throw RecordImportError(
            QStringLiteral("středisko \"%1\" (pole STRED) v této firmě není").arg(centre));
    knownCentres_.insert(centre);
}

void TObj_Doklad::assumeCentres(const QStringList& centres) {
    // Marks centres as known, so checkKey skips the query for them.
    for (const QString& centre : centres) knownCentres_.insert(centre);
}

void TObj_Doklad::checkReplaceAllowed() {
    // This reads the found document's header, so Find must have succeeded first; a supervisor may
    // replace any document.
    if (supervisor) return;
    // Any of the three flags set to T blocks the replacement, and the error names the first one
    // found.
    for (const char* column : {"UZAVRENO", "ZAUCTOVANO", "ZAUCTOVANO2"})
        if (GetHlavickaAsString(column) == QLatin1String("T"))
            throw RecordImportError(
                QStringLiteral("doklad %1 je uzavřený nebo zaúčtovaný (pole %2), nahradit jej "
                               "smí jen správce")
                    .arg(reference_, QLatin1String(column)));
}

void TObj_Doklad::insertLines(const QVector<QVector<ImportedField>>& lines,
                              const QVector<ImportedField>& header) {
    // Each line is taken as a copy, so the caller's lines keep their own key columns.
    for (QVector<ImportedField> line : lines) {
        // The key columns the file gave are dropped and the header's are appended, so every line
        // carries exactly its header's key. ID_FIRMA comes from the header's FIRMA_ID, and a
        // column the header lacks is left off the line.
        line.erase(std::remove_if(
                       line.begin(), line.end(),
                       [](const ImportedField& f) { return kLineKeyColumns.contains(f.column); }),
                   line.end());
        for (const QString& column : kLineKeyColumns) {
            const db::Value* v = valueOf(
                header, column == QLatin1String("ID_FIRMA") ? QStringLiteral("FIRMA_ID") : column);
            if (v) line.push_back({column, *v});
        }
        InsertImportedRow(kLineTable, line);
    }
}

void TObj_Doklad::CheckRecord(const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    // Only the record's shape and key texts are checked, without the database, so a record can be
    // rejected before anything is read or written.
    if (QString::fromUtf8(root.name()) != QLatin1String("DATA_DOKLADY"))
        throw RecordImportError(QStringLiteral(
            "Tato datová věta XML není určena pro tento import - očekáváno <DATA_DOKLADY>"));
    const pugi::xml_node record = root.child("RECORD");
    if (!record.child("MASTER")) throw RecordImportError(QStringLiteral("chybí element MASTER"));
    // DETAIL must be present even when it holds no items.
    if (!record.child("DETAIL")) throw RecordImportError(QStringLiteral("chybí element DETAIL"));
    const pugi::xml_node master = record.child("MASTER");
    auto text = [&](const char* key) {
        return QString::fromUtf8(master.child(key).child_value()).trimmed();
    };
    checkKeyText(text("STRED"), text("DOKLAD_TYP"), text("CISLO_DOKLADU"));
}

bool TObj_Doklad::ImportItemXML(const pugi::xml_document& document, const QString& mode) {
    if (!alive()) return false;
    // CheckRecord runs first, so a foreign or malformed record fails before any field is
    // converted.
    CheckRecord(document);
    const pugi::xml_node record = document.document_element().child("RECORD");
    const pugi::xml_node masterNode = record.child("MASTER");
    const pugi::xml_node detailNode = record.child("DETAIL");
    const QVector<ImportedField> header = ImportMasterFields(masterNode, kHeaderTable);
    const QString centre = textOf(header, QStringLiteral("STRED"));
    const QString kind = textOf(header, QStringLiteral("DOKLAD_TYP"));
    const QString number = textOf(header, QStringLiteral("CISLO_DOKLADU"));
    checkKey(centre, kind, number);
    // Every line is read and checked before anything is written.
    QVector<QVector<ImportedField>> lines;
    for (const pugi::xml_node& item : detailNode.children("POLOZKA")) {
        try {
            lines << ImportMasterFields(item, kLineTable);
        } catch (const RecordImportError& e) {
            // The number is the failing item's position counted from 1, because that item was
            // never appended: a bad third POLOZKA gives "položka 3".
            throw RecordImportError(
                QStringLiteral("položka %1: %2").arg(lines.size() + 1).arg(e.reason()));
        }
    }
    const bool found = Find(centre, kind, number);
    if (found ? !mode.contains(u'R') : !mode.contains(u'I')) return false;
    if (found) {
        checkReplaceAllowed();
        // The old lines' goods are noted under the old warehouse before those lines are deleted,
        // so goods the new lines drop are recounted too.
        noteStockItems(centre, kind, number, GetHlavickaAsString("ID_SKLAD"));
        SmazatDoklad();
    }
    InsertImportedRow(kHeaderTable, header);
    insertLines(lines, header);
    // Noted again after the insert, this time from the new lines and the new warehouse.
    noteStockItems(centre, kind, number, textOf(header, QStringLiteral("ID_SKLAD")));
    imported_.append({centre, KindCode(kind), number});
    return true;
}

void TObj_Doklad::noteStockItems(const QString& centre, const QString& kind, const QString& number,
                                 const QString& warehouse) {
    // Kinds without stock flags touch no stock. The items are read from POHYB, so this must run
    // while the lines in question are in the database.
    if (SkladovePriznakyDruhu(kind).isEmpty()) return;
    // Nulls are passed over here: "ID_CENIK is not null" would let the engine walk the whole
    // ID_CENIK index instead of the key's few lines.
    db::Query& q = statement(QStringLiteral("select ID_CENIK from POHYB") + kKeyWhere);
    bindKey(q, centre, kind, number);
    q.execute();
    // Items are grouped by centre and warehouse, each id kept once: lines A, B, A and one without
    // an item give A, B.
    QStringList& items = stockItems_[qMakePair(centre, warehouse)];
    while (q.next()) {
        const QString id = q.value(0).trimmed();
        if (!id.isEmpty() && !items.contains(id)) items << id;
    }
}

void TObj_Doklad::beforeImportCommit() {
    // Stock is recounted once per centre and warehouse, covering all items gathered across the
    // import.
    for (auto it = stockItems_.cbegin(); it != stockItems_.cend(); ++it)
        if (!it.value().isEmpty())
            UpdateStockItems(database(), transaction(), it.key().first, it.key().second,
                             it.value());
    stockItems_.clear();
    // The file's paid amount, date and flag belong to the firm that wrote it: here a document
    // is paid by what the payments naming it give, as after any save.
    for (const DocumentKey& key : imported_)
        DocumentPaymentState::updateSaved(database(), transaction(), key);
    // Both lists are now empty, so a second call does nothing; the call must come inside the
    // transaction, before the commit.
    imported_.clear();
}

// --- CSV --------------------------------------------------------------------------------

namespace {

// Returns the current CSV line's fields in the file's column order, each converted for `table`;
// GetLine must already have chosen the line.
QVector<ImportedField> csvFields(Tobj_0& object, Tobj_csv9& csv, const QString& table) {
    QVector<ImportedField> out;
    for (int c = 0; c < csv.FieldCount(); ++c)
        out.push_back(object.ImportField(table, csv.FieldName(c), csv.FieldValue(c)));
    return out;
}

// Every column name in the file must exist in the table. This runs before any row, so a wrong
// heading fails the whole file at once.
void checkColumns(Tobj_0& object, const Tobj_csv9& csv, const QString& table, const QString& file) {
    for (int c = 0; c < csv.FieldCount(); ++c)
        if (!object.columnOf(table, csv.FieldName(c)))
            throw RecordImportError(QStringLiteral("Soubor %1: sloupec %2 v tabulce %3 není")
                                        .arg(file, csv.FieldName(c), table));
}

}  // namespace

bool TObj_Doklad::ImportCSV(const QString& headersFile, const QString& linesFile) {
    Tobj_csv9 headers(dialogs_), lines(dialogs_);
    if (!headers.LoadFromFile(headersFile)) return false;
    // A lines file of no lines is fine (documents without lines); a missing one is not.
    if (!lines.LoadFromFile(linesFile) && !QFileInfo::exists(linesFile)) return false;
    // Everything, stock and payment updates included, is committed together or rolled back, with a
    // message that nothing changed.
    transaction().ensureStarted();
    try {
        importCsvRows(headers, lines, QFileInfo(headersFile).fileName(),
                      QFileInfo(linesFile).fileName());
        beforeImportCommit();
        transaction().commit();
        return true;
    } catch (const RecordImportError& e) {
        transaction().rollback();
        dialogs_.error(QStringLiteral("Doklady nebyly načteny, v databázi se nic nezměnilo.\n") +
                       e.reason());
    } catch (const db::Error& e) {
        transaction().rollback();
        dialogs_.error(QStringLiteral("Doklady nebyly načteny, v databázi se nic nezměnilo.\n") +
                       e.message());
    }
    return false;
}

void TObj_Doklad::importCsvRows(Tobj_csv9& headers, Tobj_csv9& lines, const QString& headersName,
                                const QString& linesName) {
    checkColumns(*this, headers, kHeaderTable, headersName);
    // An empty lines file has no heading to check.
    if (lines.lineCount() > 0) checkColumns(*this, lines, kLineTable, linesName);
    auto at = [](int n, const QString& file, const QString& reason) {
        return RecordImportError(
            QStringLiteral("Řádek %1 souboru %2: %3").arg(n).arg(file, reason));
    };
    // Identifiers and keys first: a repeated one would lose or misplace lines.
    QHash<QString, int> ids;
    QSet<QString> keys;
    // Row 0 is the heading, so data rows start at 1 and errors report that row number.
    for (int n = 1; n < headers.lineCount(); ++n) {
        headers.GetLine(n);
        const QString id = headers.GetID();
        if (id.isEmpty()) throw at(n, headersName, QStringLiteral("chybí identifikátor _CSV9_ID"));
        if (ids.contains(id))
            throw at(n, headersName,
                     QStringLiteral("identifikátor _CSV9_ID \"%1\" se opakuje").arg(id));
        ids.insert(id, n);
        // The key texts are trimmed and the kind is reduced to its code, so one document written
        // twice with different spacing or spelling of its kind is still caught.
        const QString key = headers.FieldValueByName(QStringLiteral("STRED")).trimmed() + u'|' +
                            KindCode(headers.FieldValueByName(QStringLiteral("DOKLAD_TYP"))) +
                            u'|' +
                            headers.FieldValueByName(QStringLiteral("CISLO_DOKLADU")).trimmed();
        if (keys.contains(key))
            throw at(n, headersName, QStringLiteral("doklad %1 se opakuje").arg(key));
        keys.insert(key);
    }
    // Every line must point at a header identifier of this file before any document is written.
    for (int n = 1; n < lines.lineCount(); ++n) {
        const QString master = Tobj_csv9::ExtractField(lines.lines()[n], 1);
        if (!ids.contains(master))
            throw at(n, linesName,
                     QStringLiteral("řádek nepatří k žádnému dokladu (_CSV9_ID_MASTER \"%1\")")
                         .arg(master));
    }
    // In this second pass each header is converted, checked and inserted together with its lines;
    // every error carries the file's row number.
    for (int n = 1; n < headers.lineCount(); ++n) {
        headers.GetLine(n);
        QVector<ImportedField> header;
        try {
            header = csvFields(*this, headers, kHeaderTable);
            checkKey(textOf(header, QStringLiteral("STRED")),
                     textOf(header, QStringLiteral("DOKLAD_TYP")),
                     textOf(header, QStringLiteral("CISLO_DOKLADU")));
        } catch (const RecordImportError& e) {
            throw at(n, headersName, e.reason());
        }
        const QString centre = textOf(header, QStringLiteral("STRED"));
        const QString kind = textOf(header, QStringLiteral("DOKLAD_TYP"));
        const QString number = textOf(header, QStringLiteral("CISLO_DOKLADU"));
        QVector<QVector<ImportedField>> rows;
        // These are the rows of the lines file whose master identifier is this header's.
        for (const int ln : lines.DetailLines(headers.GetID())) {
            lines.GetLine(ln);
            try {
                rows << csvFields(*this, lines, kLineTable);
            } catch (const RecordImportError& e) {
                throw at(ln, linesName, e.reason());
            }
            const QString lineCentre = textOf(rows.last(), QStringLiteral("STRED"));
            const QString lineKind = textOf(rows.last(), QStringLiteral("DOKLAD_TYP"));
            const QString lineNumber = textOf(rows.last(), QStringLiteral("CISLO_DOKLADU"));
            // A key field that a line leaves empty is later filled from the header by insertLines.
            // One that the line does give must match the header, with the kind compared by
            // SameKind rather than as text.
            if ((!lineCentre.isEmpty() && lineCentre != centre) ||
                (!lineKind.isEmpty() && !SameKind(lineKind, kind)) ||
                (!lineNumber.isEmpty() && lineNumber != number))
                throw at(ln, linesName,
                         QStringLiteral("klíč řádku %1 %2 %3 nesouhlasí s dokladem %4 %5 %6")
                             .arg(lineCentre, lineKind, lineNumber, centre, kind, number));
        }
        // An existing document is skipped only after its lines were checked, so an error in them
        // still stops the whole import. Skipped documents add nothing to the stock or payment
        // updates.
        if (Find(centre, kind, number)) continue;  // an existing document stays as it is
        try {
            InsertImportedRow(kHeaderTable, header);
            insertLines(rows, header);
        } catch (const db::Error& e) {
            // Database errors from the insert are reported with the header's row number.
            throw at(n, headersName, e.message());
        }
        noteStockItems(centre, kind, number, textOf(header, QStringLiteral("ID_SKLAD")));
        imported_.append({centre, KindCode(kind), number});
    }
}
