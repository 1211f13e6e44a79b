#include "stock/Tobj_OLDcenik.h"

#include <QSet>

#include <QFileInfo>

#include <stdexcept>

#include "core/dbhelpers/DB_Support.h"
#include "core/dialogs/LogBuffer.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "stock/Tdm_oldcenik.h"

namespace {

// The same database file: equal "host:path" texts, or one local file by its canonical path.
bool sameDatabase(const QString& a, const QString& b) {
    if (a == b) return true;
    db::ConnectParams pa, pb;
    pa.path = a;
    pb.path = b;
    if (pa.isRemote() || pb.isRemote()) return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString kind(const db::Value& v) { return v.trimmed(); }

}  // namespace

Tobj_OLDcenik::Tobj_OLDcenik(db::Database& openFirm, db::Transaction& openTx)
    : openFirm_(openFirm), openTx_(openTx), dm_(std::make_unique<Tdm_oldcenik>()) {}

Tobj_OLDcenik::~Tobj_OLDcenik() {
    alive_ = false;
    readTx_.reset();  // before the connection it runs on
}

void Tobj_OLDcenik::trace(const QString& line) const {
    if (!debug) return;
    if (log)
        log(line);
    else
        LogBuffer::global().AddLine(line);
}

bool Tobj_OLDcenik::PripojDatabazi(const QString& file, const QString& user,
                                   const QString& password) {
    lastError_.clear();
    readTx_.reset();
    row_.clear();
    onOpenFirm_ = false;
    try {
        if (dm_->Database_firma.isConnected()) dm_->Database_firma.disconnect();
    } catch (const db::Error&) {
        // a connection lost meanwhile is closed anyway
    }
    if (openFirm_.isConnected() && sameDatabase(file, openFirm_.path())) {
        onOpenFirm_ = true;
        trace(QStringLiteral("PripojDatabazi ") + file + QStringLiteral(": otevřená firma"));
        return true;
    }
    db::ConnectParams params;
    params.path = file;
    params.user = user.isEmpty() ? (Akt_program.dbuser.isEmpty() ? QStringLiteral("SYSDBA")
                                                                 : Akt_program.dbuser)
                                 : user;
    params.password = password.isEmpty() ? Akt_program.dbpassword : password;
    // A local file that is not there is refused here: the engine would not create it, but
    // the reason reads better.
    if (!params.isRemote() && !QFileInfo::exists(file)) {
        lastError_ = QStringLiteral("Databáze ") + file + QStringLiteral(" neexistuje.");
        trace(lastError_);
        return false;
    }
    try {
        dm_->Database_firma.connect(params);
        readTx_ = std::make_unique<db::Transaction>(dm_->Database_firma, db::TxKind::ReadList);
        if (!dm_->Database_firma.tableExists(QStringLiteral("CENIK")))
            throw db::Error(QStringLiteral("Databáze nemá tabulku CENIK."));
    } catch (const db::Error& e) {
        lastError_ = QString::fromUtf8(e.what());
        readTx_.reset();
        try {
            dm_->Database_firma.disconnect();
        } catch (const db::Error&) {
        }
        trace(QStringLiteral("PripojDatabazi ") + file + QStringLiteral(": ") + lastError_);
        return false;
    }
    trace(QStringLiteral("PripojDatabazi ") + file + QStringLiteral(" OK"));
    return true;
}

bool Tobj_OLDcenik::isConnected() const {
    return onOpenFirm_ || dm_->Database_firma.isConnected();
}

db::Database& Tobj_OLDcenik::readDb() const {
    if (onOpenFirm_) return openFirm_;
    if (!dm_->Database_firma.isConnected())
        throw std::logic_error("Tobj_OLDcenik: databáze není připojena");
    return dm_->Database_firma;
}

db::Transaction& Tobj_OLDcenik::readTx() const { return onOpenFirm_ ? openTx_ : *readTx_; }

void Tobj_OLDcenik::requireFound() const {
    if (row_.isEmpty()) throw std::logic_error("Tobj_OLDcenik: položka nebyla nalezena");
}

bool Tobj_OLDcenik::Find(const QString& stred, const QString& id, int* count) {
    row_.clear();
    if (count) *count = 0;
    if (!alive_ || !isConnected()) return false;
    db::Query q(readDb(), readTx());
    q.setSql(QStringLiteral("select * from CENIK where STRED = :STRED and ID = :ID"));
    q.setParams({{QStringLiteral("STRED"), stred}, {QStringLiteral("ID"), id}});
    q.execute();
    int n = 0;
    QHash<QString, db::Value> first;
    while (q.next()) {
        if (++n == 1)
            for (int i = 0; i < q.fieldCount(); ++i) first.insert(q.field(i).name, q.value(i));
    }
    if (count) *count = n;
    trace(QStringLiteral("Find ") + stred + u' ' + id + QStringLiteral(": ") + QString::number(n));
    if (n != 1) return false;
    row_ = first;
    stred_ = stred;
    id_ = id;
    return true;
}

QString Tobj_OLDcenik::GetCenikAsString(const QString& column) const {
    requireFound();
    const auto it = row_.constFind(column.trimmed().toUpper());
    if (it == row_.constEnd())
        throw std::invalid_argument(("CENIK nemá sloupec " + column).toStdString());
    return it->toString();
}

Decimal Tobj_OLDcenik::GetCenikAsFloat(const QString& column) const {
    requireFound();
    const auto it = row_.constFind(column.trimmed().toUpper());
    if (it == row_.constEnd())
        throw std::invalid_argument(("CENIK nemá sloupec " + column).toStdString());
    return it->toDecimal();
}

void Tobj_OLDcenik::SetCenikAsString(const QString& column, const QString& text) {
    requireFound();
    if (!onOpenFirm_)
        throw std::runtime_error("Databáze " + readDb().path().toStdString() +
                                 " je otevřena jen pro čtení.");
    const QString quoted = openFirm_.quotedColumn(QStringLiteral("CENIK"), column.trimmed());
    if (quoted.isEmpty() || !row_.contains(column.trimmed().toUpper()))
        throw std::invalid_argument(("CENIK nemá sloupec " + column).toStdString());
    db::Query q(openFirm_, openTx_);
    q.setSql(QStringLiteral("update CENIK set ") + quoted +
             QStringLiteral(" = :V where STRED = :STRED and ID = :ID"));
    q.prepare();
    db::Query probe(openFirm_, openTx_);
    probe.setSql(QStringLiteral("select ") + quoted + QStringLiteral(" from CENIK"));
    probe.prepare();
    db::Value value;
    if (!ImportFieldValue(probe.field(0), text, value) || !FitsColumn(probe.field(0), text))
        throw std::runtime_error(("Hodnota \"" + text + "\" nepatří do pole " + column)
                                     .toStdString());
    q.setParams({{QStringLiteral("V"), value},
                 {QStringLiteral("STRED"), stred_},
                 {QStringLiteral("ID"), id_}});
    q.execute();
    row_.insert(column.trimmed().toUpper(), value);
    trace(QStringLiteral("SetCenikAsString ") + column + QStringLiteral(" := ") + text);
}

bool Tobj_OLDcenik::SpocitejObratkovost() {
    requireFound();
    if (!onOpenFirm_)
        throw std::runtime_error("Databáze " + readDb().path().toStdString() +
                                 " je otevřena jen pro čtení.");
    db::Query q(openFirm_, openTx_);
    q.setSql(QStringLiteral(
        "select DOKLAD_TYP, DATUM, KS, SKLAD from POHYB where ID_CENIK = :ID and STRED = :STRED "
        "order by DATUM, DOKLAD_TYP, CISLO_DOKLADU, PORADI"));
    q.setParams({{QStringLiteral("ID"), id_}, {QStringLiteral("STRED"), stred_}});
    q.execute();
    QDate first, last;
    Decimal credit, debit;
    while (q.next()) {
        const QString typ = kind(q.value(0));
        const QDate datum = q.value(1).toDate();
        const Decimal ks = q.value(2).toDecimal();
        const bool stock = q.value(3).trimmed() == u"T";
        if (typ == u"PFA" || typ == u"PS") {
            if (first.isNull()) first = datum;
            if (stock) credit = credit + ks;
        } else if (typ == u"DPF") {
            if (stock) credit = credit - ks;
        } else if (typ == u"VFA" || typ == u"DL") {
            last = datum;
            if (stock) debit = debit - ks;
        } else if (typ == u"DVF") {
            if (stock) debit = debit + ks;
        }
    }
    // The statistics columns hold two decimals: compare as stored.
    const Decimal cr = credit.rounded(2), dt = debit.rounded(2);
    if (row_.value(QStringLiteral("FIRST_NAKUP_THISY")).toDate() == first &&
        row_.value(QStringLiteral("LAST_PRODEJ_THISY")).toDate() == last &&
        row_.value(QStringLiteral("OBRATY_CR_THISY")).toDecimal() == cr &&
        row_.value(QStringLiteral("OBRATY_DT_THISY")).toDecimal() == dt) {
        trace(QStringLiteral("SpocitejObratkovost ") + id_ + QStringLiteral(": beze změny"));
        return false;
    }
    db::Query u(openFirm_, openTx_);
    u.setSql(QStringLiteral(
        "update CENIK set FIRST_NAKUP_THISY = :F, LAST_PRODEJ_THISY = :L, OBRATY_CR_THISY = :CR, "
        "OBRATY_DT_THISY = :DT where STRED = :STRED and ID = :ID"));
    u.setParams({{QStringLiteral("F"), first},
                 {QStringLiteral("L"), last},
                 {QStringLiteral("CR"), cr},
                 {QStringLiteral("DT"), dt},
                 {QStringLiteral("STRED"), stred_},
                 {QStringLiteral("ID"), id_}});
    u.execute();
    row_.insert(QStringLiteral("FIRST_NAKUP_THISY"), first);
    row_.insert(QStringLiteral("LAST_PRODEJ_THISY"), last);
    row_.insert(QStringLiteral("OBRATY_CR_THISY"), cr);
    row_.insert(QStringLiteral("OBRATY_DT_THISY"), dt);
    trace(QStringLiteral("SpocitejObratkovost ") + id_ + QStringLiteral(": CR ") + cr.toString() +
          QStringLiteral(", DT ") + dt.toString());
    return true;
}

Tobj_OLDcenik::Issues Tobj_OLDcenik::ObratVydejeZaObdobi(const QDate& from, const QDate& to) const {
    requireFound();
    QString sql = QStringLiteral(
        "select DOKLAD_TYP, DATUM, KS from POHYB where ID_CENIK = :ID and STRED = :STRED");
    if (from.isValid()) sql += QStringLiteral(" and DATUM >= :OD");
    if (to.isValid()) sql += QStringLiteral(" and DATUM <= :DO");
    sql += QStringLiteral(
        " and SKLAD = 'T' and DOKLAD_TYP not in ('PRP', 'PRV', 'VFA', 'PFA', 'PS', 'DPF') "
        "order by DATUM, DOKLAD_TYP, CISLO_DOKLADU, PORADI");
    db::Query q(readDb(), readTx());
    q.setSql(sql);
    q.setParams({{QStringLiteral("ID"), id_}, {QStringLiteral("STRED"), stred_}});
    if (from.isValid()) q.setParam(QStringLiteral("OD"), from);
    if (to.isValid()) q.setParam(QStringLiteral("DO"), to);
    q.execute();
    Issues out;
    while (q.next()) {
        const QString typ = kind(q.value(0));
        if (typ == u"DL") {
            out.quantity = out.quantity - q.value(2).toDecimal();
            ++out.lines;
            out.lastDl = q.value(1).toDate();
        } else if (typ == u"DVF") {
            out.quantity = out.quantity + q.value(2).toDecimal();
            ++out.lines;
        }
    }
    trace(QStringLiteral("ObratVydejeZaObdobi ") + id_ + QStringLiteral(": ") +
          out.quantity.toString());
    return out;
}

QHash<QString, Decimal> Tobj_OLDcenik::IssuesByItem(db::Database& database, db::Transaction& tx,
                                                    const QStringList& centres, const QDate& from,
                                                    const QDate& to, const QString& item) {
    QStringList names;
    for (int i = 0; i < centres.size(); ++i) names << QStringLiteral(":S%1").arg(i);
    const QString in = names.join(QStringLiteral(", "));
    const auto bind = [&](db::Query& q) {
        for (int i = 0; i < centres.size(); ++i) q.setParam(QStringLiteral("S%1").arg(i), centres[i]);
        if (!item.isEmpty()) q.setParam(QStringLiteral("ID"), item);
    };
    QSet<QString> single;
    {
        db::Query q(database, tx);
        q.setSql(QStringLiteral("select STRED, ID from CENIK where STRED in (%1)%2 group by STRED, "
                                "ID having count(*) = 1")
                     .arg(in, item.isEmpty() ? QString() : QStringLiteral(" and ID = :ID")));
        bind(q);
        q.execute();
        while (q.next()) single.insert(q.value(0).trimmed() + u'|' + q.value(1).trimmed());
    }
    QString sql = QStringLiteral(
                      "select STRED, ID_CENIK, sum(iif(DOKLAD_TYP = 'DL', -KS, KS)) from POHYB "
                      "where STRED in (%1) and SKLAD = 'T' and DOKLAD_TYP in ('DL', 'DVF')")
                      .arg(in);
    if (!item.isEmpty()) sql += QStringLiteral(" and ID_CENIK = :ID");
    if (from.isValid()) sql += QStringLiteral(" and DATUM >= :OD");
    if (to.isValid()) sql += QStringLiteral(" and DATUM <= :DO");
    sql += QStringLiteral(" group by STRED, ID_CENIK");
    db::Query q(database, tx);
    q.setSql(sql);
    bind(q);
    if (from.isValid()) q.setParam(QStringLiteral("OD"), from);
    if (to.isValid()) q.setParam(QStringLiteral("DO"), to);
    q.execute();
    QHash<QString, Decimal> out;
    while (q.next()) {
        const QString key = q.value(0).trimmed() + u'|' + q.value(1).trimmed();
        if (single.contains(key) && !q.isNull(2)) out.insert(key, q.value(2).toDecimal());
    }
    return out;
}
