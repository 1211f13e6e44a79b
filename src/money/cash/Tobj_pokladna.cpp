/*
 * Business object of the cash documents on top of Tobj_0: it finds a document by GUID or by
 * centre, desk and record number, deletes by GUID, exports chosen documents to XML and imports one
 * record. A successful Find keeps the row's identity (stred_, desk_, cislo_, guid_), which Smazat,
 * foundCislo and the replace path of ImportItemXML then rely on, so a Find must come before them.
 * Export and import run in Tobj_0's transaction, so the GUIDs handed out, the deletion and the
 * insert stand or fall with it.
 */
#include "money/cash/Tobj_pokladna.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include "books_double/ExchangeRecord.h"
#include "core/files/FilesUtils.h"
#include "money/cash/CashDocumentRules.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

namespace {

const QString kTable = QStringLiteral("POKLADNA");

// Only braces and upper-case hex digits match, which is why the import upper-cases the GUID before
// this check.
bool isGuid(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    return form.match(text).hasMatch();
}

}  // namespace

Tobj_pokladna::Tobj_pokladna(db::Database& firm, DialogService& dialogs, DocumentPaymentState::Books books)
    : Tobj_0(firm), dialogs_(dialogs), books_(books) {
    // Settings read by Tobj_0's exchange code: the key attributes of a record and the master
    // fields left out of it.
    keyAttributeFields = QStringLiteral("STRED;ID_POKLADNA;RADA;CISLO_DOKLADU");
    excludedMasterFields = QStringLiteral(";AIC;CISLO;");
    rootElement = QStringLiteral("DATA_POKLADNA");
    hasDetail = false;
}

QString Tobj_pokladna::fileName(const QDateTime& moment) {
    return ExpandDateTemplate(QStringLiteral("$R-$MM-$DD $HH-$NN-$SS pokladna.xml"), moment);
}

void Tobj_pokladna::remember(db::Query& q) {
    stred_ = q.value(QStringLiteral("STRED")).trimmed();
    desk_ = q.value(QStringLiteral("ID_POKLADNA")).trimmed();
    cislo_ = q.value(QStringLiteral("CISLO")).toInt();
    guid_ = q.value(QStringLiteral("GUID")).trimmed();
}

// A blank GUID returns false without querying.
bool Tobj_pokladna::Find(const QString& guid) {
    if (!alive() || guid.trimmed().isEmpty()) return false;
    return findOne(QStringLiteral("GUID = :G"), {{QStringLiteral("G"), guid.trimmed()}});
}

bool Tobj_pokladna::Find(const QString& stred, const QString& desk, int cislo) {
    if (!alive()) return false;
    return findOne(QStringLiteral("STRED = :S and ID_POKLADNA = :D and CISLO = :C"),
                   {{QStringLiteral("S"), stred}, {QStringLiteral("D"), desk}, {QStringLiteral("C"), cislo}});
}

// The condition text is appended to the SQL while the values are bound. remember runs on the first
// row even when a second follows, so with duplicates the identity is kept but false is returned.
bool Tobj_pokladna::findOne(const QString& condition, std::initializer_list<std::pair<QString, db::Value>> params) {
    db::Query& q = master();
    q.close();
    q.setSql(QStringLiteral("select * from POKLADNA where ") + condition);
    q.setParams(params);
    q.execute();
    if (!q.next()) return false;
    remember(q);
    const bool one = !q.next();
    q.close();
    return one;
}

void Tobj_pokladna::Smazat() {
    // Nothing is deleted without a kept GUID; every row carrying that GUID is deleted.
    if (!alive() || guid_.isEmpty()) return;
    db::Query& del = statement(QStringLiteral("delete from POKLADNA where GUID = :G"));
    del.setParam(QStringLiteral("G"), guid_);
    del.execute();
}

bool Tobj_pokladna::ExportXML(const QString& fileName, const QList<qint64>& aics) {
    // GUIDs are handed out in the same transaction as the export, so a failed file write rolls
    // them back with everything else.
    transaction().ensureStarted();
    QStringList records, lines;
    try {
        db::Query& give = statement(QStringLiteral(
            "update POKLADNA set GUID = :G where AIC = :A and coalesce(trim(GUID), '') = ''"));
        for (qint64 aic : aics) {
            give.setParams({{QStringLiteral("G"), CashDocumentRules::newGuid()}, {QStringLiteral("A"), aic}});
            give.execute();
        }
        db::Query& q = master();
        for (qint64 aic : aics) {
            q.close();
            q.setSql(QStringLiteral("select * from POKLADNA where AIC = :A"));
            q.setParam(QStringLiteral("A"), aic);
            q.execute();
            // A key with no document is skipped without a message.
            if (!q.next()) continue;
            ExportItemXML_SL(lines);
            records += lines;
        }
        master().close();
        if (!WriteFile(fileName, rootElement, fileVersion(), records)) {
            transaction().rollback();
            return false;
        }
        transaction().commit();
        return true;
    } catch (const db::Error&) {
        transaction().rollback();
        throw;
    }
}

bool Tobj_pokladna::ImportItemXML(const pugi::xml_document& document, const QString& mode) {
    if (!alive()) return false;
    const pugi::xml_node masterNode = ExchangeRecord::master(document, rootElement, dialogs_);
    if (!masterNode) return false;
    // The record number and the key are this database's own.
    QVector<ImportedField> fields;
    // AIC and CISLO from the file are dropped, because the receiving database assigns its own.
    for (const ImportedField& f : ImportMasterFields(masterNode, kTable))
        if (f.column != QLatin1String("AIC") && f.column != QLatin1String("CISLO")) fields << f;
    QString guid, stred, symbol;
    for (ImportedField& f : fields) {
        if (f.column == QLatin1String("GUID")) {
            // The normalised GUID is written back into the field, so the stored value has the
            // upper-case form that isGuid and Find use.
            guid = f.value.trimmed().toUpper();
            f.value = guid;
        }
        if (f.column == QLatin1String("STRED")) stred = f.value.trimmed();
        if (f.column == QLatin1String("SYMBOL")) symbol = f.value.trimmed();
    }
    if (!isGuid(guid))
        throw RecordImportError(QStringLiteral("doklad bez platného GUID (") + guid +
                                QStringLiteral(") nelze importovat - exportujte jej znovu"));
    {
        // The centre is checked before anything is deleted or inserted, so an unknown centre
        // leaves the database untouched.
        db::Query& centre = statement(QStringLiteral("select count(*) from STRED where ID = :S"));
        centre.setParam(QStringLiteral("S"), stred);
        centre.execute();
        centre.next();
        const bool known = centre.value(0).toInt() > 0;
        centre.close();
        if (!known) throw RecordImportError(QStringLiteral("středisko ") + stred + QStringLiteral(" ve firmě neexistuje"));
    }

    int cislo = 0;
    QString oldStred, oldSymbol;
    // Replacing needs mode 'R' and inserting needs 'I'; without the needed letter the record is
    // skipped with false and nothing changes.
    if (Find(guid)) {
        if (!mode.contains(u'R')) return false;
        db::Query& old = statement(QStringLiteral("select UZAVRENO, STRED, SYMBOL, RADA || '-' || CISLO_DOKLADU "
                                                  "from POKLADNA where GUID = :G"));
        old.setParam(QStringLiteral("G"), guid);
        old.execute();
        old.next();
        const bool closed = old.value(0).trimmed() == QLatin1String("T");
        oldStred = old.value(1).trimmed();
        oldSymbol = old.value(2).trimmed();
        const QString name = old.value(3).trimmed();
        old.close();
        if (closed)
            throw RecordImportError(QStringLiteral("uzavřený doklad ") + name +
                                    QStringLiteral(" nelze nahradit - nejprve jej odemkněte"));
        dialogs_.showMessage(QStringLiteral("Změna ID z ") + QString::number(foundCislo()));
        // The replaced document keeps its record number: the old row is deleted and the new one is
        // inserted under the same CISLO.
        cislo = foundCislo();
        Smazat();
    } else if (!mode.contains(u'I')) {
        return false;
    }
    // A new document gets the centre's highest CISLO plus one, e.g. 42 after 41, and 1 in an empty
    // centre.
    if (cislo <= 0) {
        db::Query& last = statement(QStringLiteral("select coalesce(max(CISLO), 0) from POKLADNA where STRED = :S"));
        last.setParam(QStringLiteral("S"), stred);
        last.execute();
        last.next();
        cislo = last.value(0).toInt() + 1;
        last.close();
    }
    fields.push_back({QStringLiteral("CISLO"), cislo});
    InsertImportedRow(kTable, fields);
    DocumentPaymentState payments(database(), transaction(), books_);
    // Both the symbol the old row settled, under its old centre, and the new one are recomputed,
    // so a replacement that changes the settled document updates both.
    if (!oldSymbol.isEmpty()) payments.updateSymbols(oldStred, {oldSymbol});
    if (!symbol.isEmpty()) payments.updateSymbols(stred, {symbol});
    return true;
}
