/*
 * Positions shared datasets and runs small queries for the main window's look-ups. The price-list
 * functions go through findItem, which first uses standsOn to check whether the dataset's current
 * row already has the wanted ID, ID_SKLAD and STRED. If it does not, findItem rebuilds the query
 * with reopen and checks again, so a call on an already positioned query runs no query at all.
 * Keys are bound as parameters, and the one column name supplied by a caller goes through the
 * database's quotedColumn first. Failures are told through the given DialogService and returned as
 * false or an empty string.
 */
#include "shell/mainwindow/LookupServices.h"

#include "core/text/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Removes spaces only; other whitespace stays. For example, "K 01 " becomes "K01".
QString noBlanks(QString s) { return s.remove(u' '); }

bool standsOn(const db::Dataset& q, const QString& item, const QString& centre,
              const QString& warehouse) {
    // The three fields are trimmed before an exact, case-sensitive compare, while the wanted
    // values are compared as passed. A closed query, or one past its last row, never counts as
    // positioned.
    return q.isOpen() && !q.eof() && q.field(QStringLiteral("ID")).trimmed() == item &&
           q.field(QStringLiteral("ID_SKLAD")).trimmed() == warehouse &&
           q.field(QStringLiteral("STRED")).trimmed() == centre;
}

void reopen(db::Dataset& q, const QString& sql,
            std::initializer_list<std::pair<const char*, QString>> params) {
    // The query is closed first so that the new select and parameters replace the old ones before
    // it opens again. Parameters are set only after the SQL that names them.
    q.close();
    q.setParamCheck(true);
    q.setSelectSql(sql);
    for (const auto& [name, value] : params) q.setParam(QString::fromLatin1(name), value);
    q.open();
}

bool findItem(db::Dataset& q, const QString& item, const QString& centre,
              const QString& warehouse) {
    if (standsOn(q, item, centre, warehouse)) return true;
    reopen(q,
           QStringLiteral(
               "Select * from CENIK where STRED = :STRED and ID_SKLAD = :ID_SKLAD and ID = :ID"),
           {{"STRED", centre}, {"ID_SKLAD", warehouse}, {"ID", item}});
    // Checked again after opening: a select that returns no row leaves the query at eof, which
    // standsOn rejects.
    return standsOn(q, item, centre, warehouse);
}

}  // namespace

bool LookupServices::SetSQLCenik2(db::Dataset& qCenik, const QString& item,
                                  const QString& costCentre, bool report, const QString& warehouse,
                                  DialogService& dialogs) {
    // This first test uses the cost centre as passed, before its blanks are removed. With "K 01"
    // it fails against a STRED of "K01"; findItem's own test with "K01" then succeeds without
    // reopening.
    if (standsOn(qCenik, item, costCentre, warehouse)) return true;
    const bool found = findItem(qCenik, item, noBlanks(costCentre), warehouse);
    // A message is shown only for a failed look-up with report set; the return value is the same
    // either way.
    if (!found && report) dialogs.showMessage(notFoundText(item));
    return found;
}

QString LookupServices::notFoundText(const QString& item) {
    // The item is wrapped in underscores so that its edges show: "A1 " is written "_A1 _". The \r
    // separates the item from the sentence.
    return QStringLiteral("SetSQLCenik2 nenalezlo v ceniku požadovaný záznam \r_") + item +
           QStringLiteral("_");
}

bool LookupServices::SetSQLCenik(db::Dataset& qCenik, const db::Dataset& source,
                                 DialogService& dialogs) {
    // Every key is trimmed from the source row. Unlike SetSQLCenik2, the cost centre keeps its
    // inner blanks.
    const QString item = source.field(QStringLiteral("ID")).trimmed();
    const bool found = findItem(qCenik, item, source.field(QStringLiteral("STRED")).trimmed(),
                                source.field(QStringLiteral("ID_SKLAD")).trimmed());
    if (!found)
        dialogs.showMessage(QStringLiteral("SetSQLCenik nenalezlo v ceniku požadovaný záznam \r") +
                            item);
    return found;
}

bool LookupServices::SetSQLSklad2(db::Dataset& qCenik, const QString& costCentre,
                                  const QString& warehouse) {
    const QString centre = noBlanks(costCentre);
    // The item is not a condition here, so the query holds every item of the centre and warehouse
    // and stands on the first one.
    reopen(qCenik,
           QStringLiteral("Select * from CENIK where STRED = :STRED and ID_SKLAD = :ID_SKLAD"),
           {{"STRED", centre}, {"ID_SKLAD", warehouse}});
    // True when the first row carries the centre and warehouse; an empty result gives false. The
    // query is left open in both cases.
    return !qCenik.eof() && qCenik.field(QStringLiteral("ID_SKLAD")).trimmed() == warehouse &&
           qCenik.field(QStringLiteral("STRED")).trimmed() == centre;
}

bool LookupServices::SetSQLSklad(db::Dataset& qCenik, const db::Dataset& source) {
    return SetSQLSklad2(qCenik, source.field(QStringLiteral("STRED")).trimmed(),
                        source.field(QStringLiteral("ID_SKLAD")).trimmed());
}

QString LookupServices::GetAdresarPolozka(db::Database& firm, db::Transaction& tx,
                                          const QString& costCentre, const QString& partner,
                                          const QString& column, const QString& defaultValue) {
    // An empty partner gives an empty string, not the default, and runs no query.
    if (partner.isEmpty()) return {};
    const QString quoted = firm.quotedColumn(QStringLiteral("ADRESAR"), column.trimmed());
    // When quotedColumn returns nothing, the default is returned without a query. Only this
    // returned name is built into the SQL text; the partner and the cost centre are bound.
    if (quoted.isEmpty()) return defaultValue;
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select ") + quoted +
             QStringLiteral(" from ADRESAR where ID = :ID and STRED = :STRED"));
    q.setParam(QStringLiteral("ID"), partner);
    q.setParam(QStringLiteral("STRED"), costCentre);
    q.execute();
    // Only the first column of the first row is read; when there is no row, the default is
    // returned.
    const QString value = q.next() ? q.value(0).toString() : defaultValue;
    q.close();
    return value;
}

void LookupServices::ZobrazZpravuAdresare(db::Database& firm, db::Transaction& tx,
                                          const QString& costCentre, const QString& partner,
                                          DialogService& dialogs) {
    const QString message =
        GetAdresarPolozka(firm, tx, costCentre, partner, QStringLiteral("ZPRAVA"), {});
    // Because the default is empty, a missing partner, a missing column and an empty ZPRAVA all
    // show nothing.
    if (!message.isEmpty())
        dialogs.showMessage(QStringLiteral("Zpráva z ADRESAR k ID=") + partner +
                            QStringLiteral("\r") + message);
}

QString LookupServices::PositionDocument(db::Dataset& qDoklady, const QString& kind,
                                         const QString& costCentre, const QString& number) {
    // Once only: whoever opens the shared query next gets its own select again.
    qDoklady.openOnce(
        QStringLiteral("Select * from doklady where DOKLAD_TYP = :DOKLAD_TYP and STRED = :STRED "
                       "and CISLO_DOKLADU = :CISLO_DOKLADU"),
        {{QStringLiteral("DOKLAD_TYP"), kind},
         {QStringLiteral("STRED"), costCentre},
         {QStringLiteral("CISLO_DOKLADU"), number}});
    // An empty number gives an empty description even when a row came back.
    if (number.isEmpty() || qDoklady.eof()) return {};
    // For example, FIRMA_ID " 123 " and NAZEV "Alfa " give "[123]  Alfa celkem = " followed by the
    // total as FormatMoney writes it.
    return QStringLiteral("[") + qDoklady.field(QStringLiteral("FIRMA_ID")).trimmed() +
           QStringLiteral("]  ") + qDoklady.field(QStringLiteral("NAZEV")).trimmed() +
           QStringLiteral(" celkem = ") + FormatMoney(qDoklady.field(QStringLiteral("CELKEMKC")).toDecimal());
}

QString LookupServices::getdokladyid(DialogService& dialogs) {
    // Makes no look-up and always returns an empty string after the message.
    dialogs.showMessage(QStringLiteral("Fmain.getdokladyid: Tato funkce nefunguje s AIC... :-("));
    return {};
}
