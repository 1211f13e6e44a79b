#include "books_double/PostingTemplateEdit.h"

#include <QHash>

#include <algorithm>

#include "books_double/LedgerRules.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"

PostingTemplateEdit::PostingTemplateEdit(db::Database& firm) : db_(firm) {}

const QList<std::pair<QString, QString>>& PostingTemplateEdit::seriesFlags() {
    static const QList<std::pair<QString, QString>> flags = {
        {QStringLiteral("TYP_VFA"), QStringLiteral("VFA")},
        {QStringLiteral("TYP_DVF"), QStringLiteral("DVF")},
        {QStringLiteral("TYP_PRO"), QStringLiteral("PRO")},
        {QStringLiteral("TYP_DL"), QStringLiteral("DL")},
        {QStringLiteral("TYP_PRV"), QStringLiteral("PRV")},
        {QStringLiteral("TYP_BANKA"), QStringLiteral("BANKA")},
        {QStringLiteral("TYP_INT"), QStringLiteral("INT")},
        {QStringLiteral("TYP_MAL"), QStringLiteral("MAL")},
        {QStringLiteral("TYP_PFA"), QStringLiteral("PFA")},
        {QStringLiteral("TYP_DPF"), QStringLiteral("DPF")},
        {QStringLiteral("TYP_PHO"), QStringLiteral("PHO")},
        {QStringLiteral("TYP_PS"), QStringLiteral("PS")},
        {QStringLiteral("TYP_PRP"), QStringLiteral("PRP")},
        {QStringLiteral("TYP_POKLADNA"), QStringLiteral("POKLADNA")},
        {QStringLiteral("TYP_INTDAN"), QStringLiteral("INT DAN")},
    };
    return flags;
}

const QList<std::pair<QString, QString>>& PostingTemplateEdit::amountCodes() {
    static const QList<std::pair<QString, QString>> codes = {
        {QStringLiteral("Z0"), QStringLiteral("Z0 - Základ 0")},
        {QStringLiteral("Z5"), QStringLiteral("Z5 - Základ 10")},
        {QStringLiteral("Z2"), QStringLiteral("Z2 - Základ 20")},
        {QStringLiteral("D5"), QStringLiteral("D5 - DPH 10")},
        {QStringLiteral("D2"), QStringLiteral("D2 - DPH 20")},
        {QStringLiteral("CB"), QStringLiteral("CB - Celkem bez DPH")},
        {QStringLiteral("CD"), QStringLiteral("CD - Celkem DPH")},
        {QStringLiteral("CS"), QStringLiteral("CS - Celkem s DPH")},
        {QStringLiteral("ZA"), QStringLiteral("ZA - Zaokrouhlení")},
    };
    return codes;
}

void PostingTemplateEdit::prepareNew(db::Dataset& header) {
    for (const auto& [column, caption] : seriesFlags()) header.setField(column, QStringLiteral("F"));
    id_.clear();
    isNew_ = true;
    rows.clear();
}

void PostingTemplateEdit::open(db::Dataset& header) {
    for (const auto& [column, caption] : seriesFlags())
        if (header.field(column).trimmed().isEmpty()) header.setField(column, QStringLiteral("F"));
    id_ = header.field(QStringLiteral("ID")).trimmed();
    isNew_ = false;
    rows.clear();
    db::Transaction tx(db_, db::TxKind::Report);
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select * from DVZTAH where ID = :ID order by PORADI"));
    q.setParam(QStringLiteral("ID"), id_);
    q.execute();
    while (q.next()) {
        TemplateRow r;
        r.poradi = int(q.value(QStringLiteral("PORADI")).toInt());
        r.polozka = q.value(QStringLiteral("POLOZKA")).trimmed();
        r.md = q.value(QStringLiteral("UCET_MD")).trimmed();
        r.dal = q.value(QStringLiteral("UCET_DAL")).trimmed();
        r.koef = q.value(QStringLiteral("KOEF")).toDecimal();
        r.varMd = q.value(QStringLiteral("VARUCET_MD")).trimmed() == QLatin1String("T");
        r.varDal = q.value(QStringLiteral("VARUCET_DAL")).trimmed() == QLatin1String("T");
        rows << r;
    }
    q.close();
    tx.commit();
}

TemplateRow PostingTemplateEdit::newRow() const {
    TemplateRow r;
    int last = 0;
    for (const TemplateRow& x : rows) last = std::max(last, x.poradi);
    r.poradi = last + 1;
    return r;
}

namespace {

bool exists(db::Database& d, db::Transaction& tx, const QString& sql, const QString& value) {
    db::Query q(d, tx);
    q.setSql(sql);
    q.setParam(QStringLiteral("V"), value);
    q.execute();
    const bool found = q.next();
    q.close();
    return found;
}

const QString kTemplateExists = QStringLiteral("select first 1 1 from VZTAH where ID = :V");

}  // namespace

void PostingTemplateEdit::save(db::Dataset& header) {
    const QString id = header.field(QStringLiteral("ID")).trimmed();
    if (id.isEmpty()) throw db::Error(QStringLiteral("ID předkontace musí být vyplněno !"));
    const db::UpdateSql update =
        db::UpdateSql::forTable(db_, QStringLiteral("VZTAH"), {QStringLiteral("ID")});
    db::UnitOfWork unit(db_);
    db::Transaction& tx = unit.tx();
    // A new template under an ID in use would take over that template's rows.
    if (isNew_ && exists(db_, tx, kTemplateExists, id))
        throw db::Error(QStringLiteral("Toto ID již v databázi existuje - prosím zvolte jiné !"));
    db::Query head(db_, tx);
    head.setSql(isNew_ ? update.insertSql : update.modifySql);
    for (const QString& name : head.paramNames())
        head.setParam(name, name == QLatin1String("OLD_ID") ? db::Value(id_)
                            : name == QLatin1String("ID")   ? db::Value(id)
                            : header.fieldIndex(name) >= 0  ? header.field(name)
                                                            : db::Value());
    head.execute();
    db::Query del(db_, tx);
    del.setSql(QStringLiteral("delete from DVZTAH where ID = :ID"));
    del.setParam(QStringLiteral("ID"), isNew_ ? id : id_);
    del.execute();
    db::Query ins(db_, tx);
    ins.setSql(QStringLiteral(
        "insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, "
        "VARUCET_DAL) values (:ID, :PORADI, :POLOZKA, :MD, :DAL, :KOEF, :VMD, :VDAL)"));
    int poradi = 0;
    for (const TemplateRow& r : rows) {
        const QString md = LedgerRules::normaliseAccount(r.md);
        const QString dal = LedgerRules::normaliseAccount(r.dal);
        ins.setParams({{QStringLiteral("ID"), id},
                       {QStringLiteral("PORADI"), ++poradi},
                       {QStringLiteral("POLOZKA"), r.polozka.isEmpty() ? db::Value() : db::Value(r.polozka)},
                       {QStringLiteral("MD"), md.isEmpty() ? db::Value() : db::Value(md)},
                       {QStringLiteral("DAL"), dal.isEmpty() ? db::Value() : db::Value(dal)},
                       {QStringLiteral("KOEF"), r.koef},
                       // A flag whose box is off for the account is not left on.
                       {QStringLiteral("VMD"), r.varMd && mayVaryMd(md) ? QStringLiteral("T")
                                                                        : QStringLiteral("F")},
                       {QStringLiteral("VDAL"), r.varDal && mayVaryDal(dal) ? QStringLiteral("T")
                                                                            : QStringLiteral("F")}});
        ins.execute();
    }
    unit.commit();
    for (int i = 0; i < rows.size(); ++i) rows[i].poradi = i + 1;
    id_ = id;
    isNew_ = false;
}

bool PostingTemplateEdit::changeId(const QString& oldId, const QString& newId, QString& message) {
    // Template IDs are upper case, as the record window types them.
    const QString to = newId.trimmed().toUpper();
    if (to.isEmpty() || to == oldId) {
        message.clear();
        return false;
    }
    db::UnitOfWork unit(db_);
    db::Transaction& tx = unit.tx();
    if (exists(db_, tx, kTemplateExists, to)) {
        message = QStringLiteral("Toto ID již v databázi existovalo - změna nemohla být provedena !");
        return false;
    }
    const char* const statements[] = {
        "update VZTAH set ID = :NEW where ID = :OLD",
        "update DVZTAH set ID = :NEW where ID = :OLD",
        "update DOKLADY set UCTO_PREDKONTACE = :NEW where UCTO_PREDKONTACE = :OLD",
        "update POKLADNA set UCTO_PREDKONTACE = :NEW where UCTO_PREDKONTACE = :OLD",
        "update BANKA set PREDKONTACE = :NEW where PREDKONTACE = :OLD",
    };
    for (const char* sql : statements) {
        db::Query q(db_, tx);
        q.setSql(QString::fromLatin1(sql));
        q.setParams({{QStringLiteral("NEW"), to}, {QStringLiteral("OLD"), oldId}});
        q.execute();
    }
    unit.commit();
    message = QStringLiteral("Úspěšně provedeno");
    return true;
}

void PostingTemplateEdit::copyRows(db::Transaction& tx, const QString& fromId, const QString& toId) {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral(
        "insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, VARUCET_DAL) "
        "select :NEW, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, VARUCET_DAL from DVZTAH "
        "where ID = :OLD order by PORADI"));
    q.setParams({{QStringLiteral("NEW"), toId}, {QStringLiteral("OLD"), fromId}});
    q.execute();
}

QList<std::pair<QString, QStringList>> PostingTemplateEdit::missingAccounts() {
    QList<std::pair<QString, QStringList>> result;
    db::Transaction tx(db_, db::TxKind::Report);
    QHash<QString, bool> known;
    db::Query look(db_, tx);
    look.setSql(QStringLiteral("select first 1 1 from OSNOVA where ID = :V"));
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select D.ID, D.UCET_MD, D.UCET_DAL from VZTAH V join DVZTAH D on "
                            "D.ID = V.ID order by V.ID, D.PORADI"));
    q.execute();
    QString current;
    QStringList lines;
    auto flush = [&] {
        if (!lines.isEmpty()) result.append({current, lines});
        lines.clear();
    };
    while (q.next()) {
        const QString id = q.value(0).trimmed();
        if (id != current) {
            flush();
            current = id;
        }
        for (int side = 1; side <= 2; ++side) {
            const QString account = q.value(side).trimmed();
            if (account == LedgerRules::missingAccount()) continue;
            auto it = known.find(account);
            if (it == known.end()) {
                look.setParam(QStringLiteral("V"), account);
                look.execute();
                it = known.insert(account, look.next());
                look.close();
            }
            if (!*it) lines << QStringLiteral("Účet %1 neexistuje ").arg(account);
        }
    }
    flush();
    tx.commit();
    return result;
}
