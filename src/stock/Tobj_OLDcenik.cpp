/*
 * Reads and writes one price-list item either in the open firm's database or in another firm
 * database. PripojDatabazi either marks the reader as standing on the open firm, when the file is
 * the same, or opens the other file on the data module's own connection with a read-list
 * transaction. readDb and readTx then pick one of the two for every later read. Find loads one
 * CENIK row into row_ and keeps its centre and ID; the column getters and setter, the turnover
 * recount and the issue sum all need that found row. Writes go through write and then update row_,
 * so later reads see what was stored; IssuesByItem is static and runs on whatever database and
 * transaction it is given.
 */
#include "stock/Tobj_OLDcenik.h"

#include <QSet>

#include <QFileInfo>

#include <stdexcept>

#include "core/dbhelpers/DB_Support.h"
#include "core/dialogs/LogBuffer.h"
#include "core/login/FirmLogin.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "stock/Tdm_oldcenik.h"

namespace {

// The same database file: equal "host:path" texts, or one local file by its canonical path.
bool sameDatabase(const QString& a, const QString& b) {
    // Equal texts match without touching the file system, so two equal "host:path" texts count as
    // one database.
    if (a == b) return true;
    db::ConnectParams pa, pb;
    pa.path = a;
    pb.path = b;
    // A remote text cannot be resolved locally, so any two differing texts where one is remote
    // count as different databases.
    if (pa.isRemote() || pb.isRemote()) return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; the isEmpty check keeps two
    // missing files from matching.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Document types are compared trimmed, so trailing blanks in the stored value do not break the
// matches below.
QString kind(const db::Value& v) { return v.trimmed(); }

// The turnover of one item of the year: first purchase, last sale, credit and debit
// quantities of its stock lines.
struct Turnover {
    QDate first;
    QDate last;
    Decimal credit;
    Decimal debit;
};

// The item's turnover from the lines of its centre in the database it is read from.
Turnover readTurnover(db::Database& database, db::Transaction& tx, const QString& stred,
                      const QString& id) {
    db::Query q(database, tx);
    q.setSql(QStringLiteral(
        "select DOKLAD_TYP, DATUM, KS, SKLAD from POHYB where ID_CENIK = :ID and STRED = :STRED "
        "order by DATUM, DOKLAD_TYP, CISLO_DOKLADU, PORADI"));
    q.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("STRED"), stred}});
    q.execute();
    Turnover t;
    // Lines come in date order, so the first PFA or PS line sets the earliest purchase and each
    // VFA or DL line overwrites the last sale. With KS as stored, a DL line of 3 and a DVF line of
    // 1 leave debit at -3 + 1 = -2.
    while (q.next()) {
        const QString typ = kind(q.value(0));
        const QDate datum = q.value(1).toDate();
        const Decimal ks = q.value(2).toDecimal();
        // Only lines with SKLAD 'T' move the quantities; the dates are taken from every line of
        // the matching types.
        const bool stock = q.value(3).trimmed() == u"T";
        if (typ == u"PFA" || typ == u"PS") {
            if (t.first.isNull()) t.first = datum;
            if (stock) t.credit = t.credit + ks;
        } else if (typ == u"DPF") {
            if (stock) t.credit = t.credit - ks;
        } else if (typ == u"VFA" || typ == u"DL") {
            t.last = datum;
            if (stock) t.debit = t.debit - ks;
        } else if (typ == u"DVF") {
            if (stock) t.debit = t.debit + ks;
        }
    }
    // The statistics columns hold two decimals: compare as stored.
    t.credit = t.credit.rounded(2);
    t.debit = t.debit.rounded(2);
    return t;
}

// Updates the four statistics columns on each CENIK row with the centre and ID, in the transaction
// it is given.
void storeTurnover(db::Database& database, db::Transaction& tx, const QString& stred,
                   const QString& id, const Turnover& t) {
    db::Query u(database, tx);
    u.setSql(QStringLiteral(
        "update CENIK set FIRST_NAKUP_THISY = :F, LAST_PRODEJ_THISY = :L, OBRATY_CR_THISY = :CR, "
        "OBRATY_DT_THISY = :DT where STRED = :STRED and ID = :ID"));
    u.setParams({{QStringLiteral("F"), t.first},
                 {QStringLiteral("L"), t.last},
                 {QStringLiteral("CR"), t.credit},
                 {QStringLiteral("DT"), t.debit},
                 {QStringLiteral("STRED"), stred},
                 {QStringLiteral("ID"), id}});
    u.execute();
}

}  // namespace

// The data module is made at once, but its connection stays closed until PripojDatabazi opens it.
Tobj_OLDcenik::Tobj_OLDcenik(db::Database& openFirm, db::Transaction& openTx)
    : openFirm_(openFirm), openTx_(openTx), dm_(std::make_unique<Tdm_oldcenik>()) {}

Tobj_OLDcenik::~Tobj_OLDcenik() {
    // Find returns false once this flag is cleared.
    alive_ = false;
    readTx_.reset();  // before the connection it runs on
}

// Writes nothing unless debug is on; a set log callback takes the line, otherwise the program's
// global log buffer does.
void Tobj_OLDcenik::trace(const QString& line) const {
    if (!debug) return;
    if (log)
        log(line);
    else
        LogBuffer::global().AddLine(line);
}

bool Tobj_OLDcenik::PripojDatabazi(const QString& file, const QString& user,
                                   const QString& password) {
    // Each call starts afresh: the read transaction, the found row and the open-firm flag are
    // dropped and any earlier connection is closed, so a failed call leaves the reader
    // unconnected.
    lastError_.clear();
    readTx_.reset();
    row_.clear();
    onOpenFirm_ = false;
    try {
        if (dm_->Database_firma.isConnected()) dm_->Database_firma.disconnect();
    } catch (const db::Error&) {
        // a connection lost meanwhile is closed anyway
    }
    // For the open firm's own file no second connection is opened; readDb and readTx then return
    // the caller's database and transaction.
    if (openFirm_.isConnected() && sameDatabase(file, openFirm_.path())) {
        onOpenFirm_ = true;
        trace(QStringLiteral("PripojDatabazi ") + file + QStringLiteral(": otevřená firma"));
        return true;
    }
    db::ConnectParams params = ProgramConnectParams(file);
    // The user is taken from the program's parameters, SYSDBA when those have none, and an
    // explicit argument overrides both; a given password likewise overrides the program's.
    if (params.user.isEmpty()) params.user = QStringLiteral("SYSDBA");
    if (!user.isEmpty()) params.user = user;
    if (!password.isEmpty()) params.password = password;
    // A local file that is not there is refused here: the engine would not create it, but
    // the reason reads better. A cut or damaged firm file is refused before the engine opens
    // it, as the firm login does: the engine writes into every file it opens.
    if (!params.isRemote()) {
        lastError_ = QFileInfo::exists(file)
                         ? FirmLogin::damagedFileFault(file)
                         : QStringLiteral("Databáze ") + file + QStringLiteral(" neexistuje.");
        // An existing local file goes on to the connect only when damagedFileFault gives an empty
        // text.
        if (!lastError_.isEmpty()) {
            trace(lastError_);
            return false;
        }
    }
    try {
        dm_->Database_firma.connect(params);
        // The read transaction is opened right after connecting; a database without CENIK throws
        // into the same handler, so it is closed again and false returned.
        readTx_ = std::make_unique<db::Transaction>(dm_->Database_firma, db::TxKind::ReadList);
        if (!dm_->Database_firma.tableExists(QStringLiteral("CENIK")))
            throw db::Error(QStringLiteral("Databáze nemá tabulku CENIK."));
    } catch (const db::Error& e) {
        lastError_ = QString::fromUtf8(e.what());
        // The transaction is dropped before disconnecting, as in the destructor; a failing
        // disconnect is ignored so lastError_ keeps the first reason.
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

// Throws std::logic_error when neither the open firm nor the own connection is in use.
db::Database& Tobj_OLDcenik::readDb() const {
    if (onOpenFirm_) return openFirm_;
    if (!dm_->Database_firma.isConnected())
        throw std::logic_error("Tobj_OLDcenik: databáze není připojena");
    return dm_->Database_firma;
}

db::Transaction& Tobj_OLDcenik::readTx() const { return onOpenFirm_ ? openTx_ : *readTx_; }

void Tobj_OLDcenik::write(const std::function<void(db::Database&, db::Transaction&)>& step) {
    // On the open firm nothing is committed here: the caller's commit or rollback decides whether
    // the step stays.
    if (onOpenFirm_) {
        step(openFirm_, openTx_);
        return;
    }
    // readDb throws before any unit of work is opened when the reader is not connected.
    db::Database& target = readDb();
    db::UnitOfWork work(target);  // rolled back when the step or the commit throws
    step(target, work.tx());
    work.commit();
}

// row_ is empty exactly when no item is found, since Find clears it first and fills it only on a
// single match.
void Tobj_OLDcenik::requireFound() const {
    if (row_.isEmpty()) throw std::logic_error("Tobj_OLDcenik: položka nebyla nalezena");
}

bool Tobj_OLDcenik::Find(const QString& stred, const QString& id, int* count) {
    // The previous found item goes first, so a failed Find leaves no item and count reads 0 even
    // when not connected.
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
        // Every matching row is counted, but only the first row's columns are kept, by the names
        // the query reports.
        if (++n == 1)
            for (int i = 0; i < q.fieldCount(); ++i) first.insert(q.field(i).name, q.value(i));
    }
    if (count) *count = n;
    trace(QStringLiteral("Find ") + stred + u' ' + id + QStringLiteral(": ") + QString::number(n));
    if (n != 1) return false;
    row_ = first;
    // The key is replaced only on success; the write methods use it, not the arguments of a failed
    // Find.
    stred_ = stred;
    id_ = id;
    return true;
}

QString Tobj_OLDcenik::GetCenikAsString(const QString& column) const {
    requireFound();
    // Lookup by the trimmed upper-case name, so "cena " and "CENA" reach the same column; an
    // unknown name throws std::invalid_argument.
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
    const QString name = column.trimmed().toUpper();
    db::Value value;
    write([&](db::Database& target, db::Transaction& tx) {
        // An empty quoted name is treated as a column CENIK lacks, as is a name the found row does
        // not hold.
        const QString quoted = target.quotedColumn(QStringLiteral("CENIK"), column.trimmed());
        if (quoted.isEmpty() || !row_.contains(name))
            throw std::invalid_argument(("CENIK nemá sloupec " + column).toStdString());
        db::Query probe(target, tx);
        probe.setSql(QStringLiteral("select ") + quoted + QStringLiteral(" from CENIK"));
        // The probe is only prepared, never executed: it gives the column's field type and size
        // for the conversion and the fit check.
        probe.prepare();
        if (!ImportFieldValue(probe.field(0), text, value) || !FitsColumn(probe.field(0), text))
            throw std::runtime_error(("Hodnota \"" + text + "\" nepatří do pole " + column)
                                         .toStdString());
        db::Query q(target, tx);
        q.setSql(QStringLiteral("update CENIK set ") + quoted +
                 QStringLiteral(" = :V where STRED = :STRED and ID = :ID"));
        // The update has no warehouse condition, so every row of the item in its centre gets the
        // value.
        q.setParams({{QStringLiteral("V"), value},
                     {QStringLiteral("STRED"), stred_},
                     {QStringLiteral("ID"), id_}});
        q.execute();
    });
    // row_ changes only after write returns; a conversion or write that throws leaves the cached
    // row as it was.
    row_.insert(name, value);
    trace(QStringLiteral("SetCenikAsString ") + column + QStringLiteral(" := ") + text);
}

bool Tobj_OLDcenik::SpocitejObratkovost() {
    requireFound();
    Turnover t;
    bool written = false;
    // The turnover is read from the same database and transaction the write uses, and compared
    // with the cached row, not a fresh read; when all four values match, nothing is written and
    // false is returned.
    write([&](db::Database& target, db::Transaction& tx) {
        t = readTurnover(target, tx, stred_, id_);
        if (row_.value(QStringLiteral("FIRST_NAKUP_THISY")).toDate() == t.first &&
            row_.value(QStringLiteral("LAST_PRODEJ_THISY")).toDate() == t.last &&
            row_.value(QStringLiteral("OBRATY_CR_THISY")).toDecimal() == t.credit &&
            row_.value(QStringLiteral("OBRATY_DT_THISY")).toDecimal() == t.debit)
            return;
        storeTurnover(target, tx, stred_, id_, t);
        written = true;
    });
    if (!written) {
        trace(QStringLiteral("SpocitejObratkovost ") + id_ + QStringLiteral(": beze změny"));
        return false;
    }
    row_.insert(QStringLiteral("FIRST_NAKUP_THISY"), t.first);
    row_.insert(QStringLiteral("LAST_PRODEJ_THISY"), t.last);
    row_.insert(QStringLiteral("OBRATY_CR_THISY"), t.credit);
    row_.insert(QStringLiteral("OBRATY_DT_THISY"), t.debit);
    trace(QStringLiteral("SpocitejObratkovost ") + id_ + QStringLiteral(": CR ") +
          t.credit.toString() + QStringLiteral(", DT ") + t.debit.toString());
    return true;
}

Tobj_OLDcenik::Issues Tobj_OLDcenik::ObratVydejeZaObdobi(const QDate& from, const QDate& to) const {
    requireFound();
    // Either bound may be invalid; its condition and parameter are then both left out, so the
    // placeholders always match the bound values.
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
    // One placeholder per centre, :S0, :S1, ..., bound by index in bind.
    for (int i = 0; i < centres.size(); ++i) names << QStringLiteral(":S%1").arg(i);
    const QString in = names.join(QStringLiteral(", "));
    const auto bind = [&](db::Query& q) {
        for (int i = 0; i < centres.size(); ++i) q.setParam(QStringLiteral("S%1").arg(i), centres[i]);
        // :ID is bound only when an item is given, matching the condition appended only then.
        if (!item.isEmpty()) q.setParam(QStringLiteral("ID"), item);
    };
    QSet<QString> single;
    {
        db::Query q(database, tx);
        // The pairs with exactly one CENIK row, the same rule Find applies through its count.
        q.setSql(QStringLiteral("select STRED, ID from CENIK where STRED in (%1)%2 group by STRED, "
                                "ID having count(*) = 1")
                     .arg(in, item.isEmpty() ? QString() : QStringLiteral(" and ID = :ID")));
        bind(q);
        q.execute();
        while (q.next()) single.insert(q.value(0).trimmed() + u'|' + q.value(1).trimmed());
    }
    // DL lines count as -KS and DVF lines as KS, the signs ObratVydejeZaObdobi uses.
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
        // Keys are built from trimmed values, "STRED|ID"; an item with no DL or DVF stock line in
        // the range has no entry.
        const QString key = q.value(0).trimmed() + u'|' + q.value(1).trimmed();
        if (single.contains(key) && !q.isNull(2)) out.insert(key, q.value(2).toDecimal());
    }
    return out;
}
