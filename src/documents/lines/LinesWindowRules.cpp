/*
 * Keeps the lines of one document, the POHYB rows with its kind, number and centre, for the lines
 * window. readRows caches every column of every line in PORADI order, and value, sum, rowOf and
 * search answer from that cache. Each change goes through hold(), which hands the write to
 * db::Savepoint::holdTried with readRows as the re-read, so the cache follows the held state.
 * Reads of lines go through readThroughHeld for the same reason. Errors from held writes are
 * reported in post and remove and passed to the caller elsewhere.
 */
#include "documents/lines/LinesWindowRules.h"

#include <QHash>

#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LinePricing.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/mainwindow/LookupServices.h"

namespace {

// Numbers longer than this cannot belong to a document, so takeOver skips the query for them.
constexpr int kNumberLength = 10;  // CISLO_DOKLADU

using Extra = QList<std::pair<QString, db::Value>>;

db::UpdateSql lineUpdate(db::Database& firm) {
    // The line's key for the generated insert and update statements: centre, kind, number and
    // PORADI.
    return db::UpdateSql::forTable(firm, QStringLiteral("POHYB"),
                                   {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                                    QStringLiteral("CISLO_DOKLADU"), QStringLiteral("PORADI")});
}

// A held statement, prepared when it first runs and kept with its values: the held writes run again before
// every read of the lines, so a receipt of fifty lines would otherwise prepare fifty
// statements for each read.
std::shared_ptr<db::Query> heldStatement(db::Database& firm, db::Transaction& tx, const QString& sql) {
    auto q = std::make_shared<db::Query>(firm, tx);
    q->setSql(sql);
    return q;
}

void runStatement(db::Query& q, const DocumentKey& key, const Extra& extra) {
    // The document key is bound first, then each extra pair; an empty extra runs the statement
    // with the key alone, as removeAll does.
    q.setParams({{QStringLiteral("KIND"), key.kind},
                 {QStringLiteral("CISLO"), key.number},
                 {QStringLiteral("STRED"), key.stred}});
    for (const auto& [name, v] : extra) q.setParam(name, v);
    q.execute();
}

// The line's values bound to the statement by column name (absent ones null).
void bindRow(db::Query& q, const QHash<QString, db::Value>& values) {
    // Parameters are cleared first because holdInserts reuses one query for many rows, and a
    // column that is null in this row must not keep the previous row's value.
    q.clearParams();
    for (const QString& p : q.paramNames())
        if (const db::Value v = values.value(p); !v.isNull()) q.setParam(p, v);
}

// One line written by a statement with its values bound; an update that meets no line fails.
void writeRow(db::Query& q) {
    q.execute();
    // Only statements starting with "update" are checked; an insert or delete that meets no row
    // does not throw here.
    if (q.sql().startsWith(QStringLiteral("update"), Qt::CaseInsensitive) && q.rowsAffected() == 0)
        throw db::Error(QStringLiteral(
            "Záznam nebyl uložen: mezitím jej jiný uživatel smazal nebo změnil jeho klíč."));
}

}  // namespace

LinesWindowRules::LinesWindowRules(db::Database& firm, db::Transaction& tx, DocumentKey key,
                                   QString sklad, DialogService& dialogs)
    : firm_(firm), tx_(tx), key_(std::move(key)), sklad_(std::move(sklad)), dialogs_(dialogs) {
    // The kind is turned into its code once, and the statements here all bind that form.
    key_.kind = KindCode(key_.kind);
    reload();
}

LinesWindowRules::~LinesWindowRules() = default;

void LinesWindowRules::reload() {
    db::Savepoint::readThroughHeld(firm_, tx_, [this] { readRows(); });
}

void LinesWindowRules::readRows() {
    db::Query q(firm_, tx_);
    // nextPoradi and openGap rely on this order, in which the last cached row has the highest
    // PORADI.
    q.setSql(QStringLiteral("select * from POHYB") + kWhereDocument +
             QStringLiteral(" order by PORADI + 0"));
    q.setParams({{QStringLiteral("KIND"), key_.kind},
                 {QStringLiteral("CISLO"), key_.number},
                 {QStringLiteral("STRED"), key_.stred}});
    q.execute();
    fields_.clear();
    // Column names are re-read on each load, so value() and sum() find their columns by name.
    for (const auto& f : q.fields()) fields_ << f.name;
    rows_.clear();
    while (q.next()) {
        QVector<db::Value> row(q.fieldCount());
        for (int i = 0; i < q.fieldCount(); ++i) row[i] = q.value(i);
        rows_.push_back(row);
    }
}

db::Value LinesWindowRules::value(int row, const QString& field) const {
    const int i = fields_.indexOf(field);
    // A row out of range or an unknown column gives a null value instead of failing.
    if (row < 0 || row >= rows_.size() || i < 0) return {};
    return rows_[row][i];
}

Decimal LinesWindowRules::sum(const QString& field) const {
    const int i = fields_.indexOf(field);
    Decimal total;
    // An unknown column sums to zero.
    if (i < 0) return total;
    for (const QVector<db::Value>& row : rows_) total += row[i].toDecimal();
    return total;
}

int LinesWindowRules::rowOf(int poradi) const {
    for (int r = 0; r < count(); ++r)
        if (this->poradi(r) == poradi) return r;
    return -1;
}

int LinesWindowRules::nextPoradi() const { return count() ? poradi(count() - 1) + 1 : 1; }

std::unique_ptr<db::Dataset> LinesWindowRules::lineDataset(int poradi) {
    // Selects the document's line with this PORADI; its update statement addresses the line by the
    // four key columns.
    auto ds = std::make_unique<db::Dataset>(firm_, tx_);
    ds->setSelectSql(QStringLiteral("select * from POHYB") + kWhereDocument +
                     QStringLiteral(" and PORADI = :PORADI"));
    ds->setParam(QStringLiteral("KIND"), key_.kind);
    ds->setParam(QStringLiteral("CISLO"), key_.number);
    ds->setParam(QStringLiteral("STRED"), key_.stred);
    ds->setParam(QStringLiteral("PORADI"), poradi);
    ds->setUpdateSql(lineUpdate(firm_));
    ds->open();
    return ds;
}

std::unique_ptr<db::Dataset> LinesWindowRules::newLine(int poradi, bool rozpustitF) {
    auto ds = lineDataset(poradi);
    ds->append();
    // The key columns are set on the new row so the insert writes it into this document at this
    // position.
    ds->setField(QStringLiteral("DOKLAD_TYP"), key_.kind);
    ds->setField(QStringLiteral("CISLO_DOKLADU"), key_.number);
    ds->setField(QStringLiteral("STRED"), key_.stred);
    ds->setField(QStringLiteral("ID_SKLAD"), sklad_);
    ds->setField(QStringLiteral("PORADI"), poradi);
    if (rozpustitF) ds->setField(QStringLiteral("ROZPUSTIT"), QStringLiteral("F"));
    return ds;
}

std::unique_ptr<db::Dataset> LinesWindowRules::editLine(int poradi) {
    // The line as the held changes left it; the dataset keeps it while the editor is open.
    std::unique_ptr<db::Dataset> ds;
    db::Savepoint::readThroughHeld(firm_, tx_, [&] { ds = lineDataset(poradi); });
    // No line with this PORADI gives nullptr.
    if (ds->eof()) return nullptr;
    ds->edit();
    // An empty ROZPUSTIT is set to "F" on opening, which makes it a changed field of the edit.
    if (ds->field(QStringLiteral("ROZPUSTIT")).trimmed().isEmpty())
        ds->setField(QStringLiteral("ROZPUSTIT"), QStringLiteral("F"));
    return ds;
}

bool LinesWindowRules::post(db::Dataset& line, bool markChanged) {
    // AKTUALIZUJ is set before the values are collected, so it is written with the line.
    if (markChanged) line.setField(QStringLiteral("AKTUALIZUJ"), QStringLiteral("T"));
    const db::UpdateSql update = line.updateSql();
    QHash<QString, db::Value> values;
    for (const QString& name : line.fieldNames()) values.insert(name, line.field(name));
    QString sql = update.insertSql;
    // An edit writes only the changed columns, and the key columns' current values are bound again
    // under OLD_ names.
    if (line.state() != db::DatasetState::Insert) {
        sql = update.modifyOnly(line.changedFields());
        if (sql.isEmpty()) return true;  // nothing changed
        for (const QString& k : update.keyFields)
            values.insert(QStringLiteral("OLD_") + k, values.value(k));
    }
    // The statement is bound once here; the held closure shares the query and reruns it with those
    // values.
    auto q = heldStatement(firm_, tx_, sql);
    bindRow(*q, values);
    try {
        hold([q] { writeRow(*q); });
    } catch (const db::Error& e) {
        // Said as a save says it: a line another workstation's save holds (its stock update
        // writes every line of the item) is refused in words, nothing of it is held, and the
        // line can be posted again.
        dialogs_.error(RecordWindowLogic::errorText(e));
        return false;
    }
    return true;
}

void LinesWindowRules::hold(std::function<void()> write) {
    // readRows is the re-read given to holdTried, so rows_ follows each held change.
    db::Savepoint::holdTried(firm_, tx_, std::move(write), [this] { readRows(); });
}

void LinesWindowRules::holdStatements(const QString& sql, QList<Extra> extras) {
    // The key is copied into the closure, so every rerun uses the key of this moment.
    hold([q = heldStatement(firm_, tx_, sql), key = key_, extras] {
        for (const Extra& extra : extras) runStatement(*q, key, extra);
    });
}

void LinesWindowRules::holdInserts(QList<QHash<QString, db::Value>> rows) {
    hold([q = heldStatement(firm_, tx_, lineUpdate(firm_).insertSql), rows] {
        for (const auto& row : rows) {
            bindRow(*q, row);
            writeRow(*q);
        }
    });
}

void LinesWindowRules::openGap(int poradi) {
    // Last first, so every intermediate key stays unique.
    QList<Extra> shifted;
    for (int r = count() - 1; r >= 0 && this->poradi(r) >= poradi; --r)
        shifted << Extra{{QStringLiteral("PORADI"), this->poradi(r)}};
    holdStatements(QStringLiteral("update POHYB set PORADI = PORADI + 1, AKTUALIZUJ = 'T'") +
                       kWhereDocument + QStringLiteral(" and PORADI = :PORADI"),
                   shifted);
}

int LinesWindowRules::move(int poradi, bool up) {
    const int row = rowOf(poradi);
    const int other = up ? row - 1 : row + 1;
    // The first line does not move up, the last does not move down, and an unknown PORADI stays;
    // in these cases the given PORADI is returned.
    if (row < 0 || other < 0 || other >= count()) return poradi;
    const int b = this->poradi(other);
    const auto step = [](int from, int to) {
        return Extra{{QStringLiteral("FROM"), from}, {QStringLiteral("TO"), to}};
    };
    // A swap through PORADI 0: moving 3 up past 2 runs 2 → 0, 3 → 2, 0 → 3, and the moved line's
    // new PORADI is returned.
    holdStatements(QStringLiteral("update POHYB set PORADI = :TO, AKTUALIZUJ = 'T'") +
                       kWhereDocument + QStringLiteral(" and PORADI = :FROM"),
                   {step(b, 0), step(poradi, b), step(0, poradi)});
    return b;
}

bool LinesWindowRules::remove(int poradi) {
    try {
        holdStatements(QStringLiteral("delete from POHYB") + kWhereDocument +
                           QStringLiteral(" and PORADI = :PORADI"),
                       {Extra{{QStringLiteral("PORADI"), poradi}}});
    } catch (const db::Error& e) {
        dialogs_.error(QStringLiteral("Položku specifikace nelze smazat.\n") +
                       RecordWindowLogic::errorText(e));
        return false;
    }
    return true;
}

void LinesWindowRules::removeAll() {
    // One run with an empty extra deletes every line of the document.
    holdStatements(QStringLiteral("delete from POHYB") + kWhereDocument, {Extra{}});
}

bool LinesWindowRules::applyDiscount(const QString& typed) {
    QString text = typed;
    // Spaces and percent signs are dropped, so " -10 %" becomes "-10", which fromBasePrice turns
    // into a factor of 0.9.
    text.remove(u' ').remove(u'%');
    if (text.isEmpty()) return false;
    const auto percent = Decimal::parse(text);
    if (!percent) {
        dialogs_.showMessage(QStringLiteral("chyba při převodu hodnoty"));
        return false;
    }
    QList<Extra> changed;
    for (int r = 0; r < count(); ++r) {
        const db::Value zakl = value(r, QStringLiteral("ZAKL_CENA"));
        // Lines without a base price are left alone.
        if (zakl.isNull()) continue;
        // Only the discount and the derived columns change; ZAKL_CENA stays as it is and is the
        // input of the recount.
        const auto p = LinePricing::fromBasePrice(zakl.toDecimal(), *percent,
                                                  value(r, QStringLiteral("KS")).toDecimal(),
                                                  value(r, QStringLiteral("SAZBA_DPH")).toDecimal());
        changed << Extra{{QStringLiteral("SLEVA"), *percent},
                         {QStringLiteral("JEDN"), p.jednCena},
                         {QStringLiteral("CELKEM"), p.cenaCelkem},
                         {QStringLiteral("SDPH"), p.cenaSDph},
                         {QStringLiteral("PORADI"), poradi(r)}};
    }
    holdStatements(QStringLiteral("update POHYB set SLEVA = :SLEVA, JEDN_CENA = :JEDN, "
                                  "CENA_CELKEM = :CELKEM, CENA_S_DPH = :SDPH, AKTUALIZUJ = 'T'") +
                       kWhereDocument + QStringLiteral(" and PORADI = :PORADI"),
                   changed);
    dialogs_.showMessage(QStringLiteral("Hotovo, provedena úprava cen..."));
    return true;
}

int LinesWindowRules::addRemaLines(Decimal basicRate) {
    CenikLookup lookup(firm_, tx_, key_.stred, QStringLiteral("0"));
    QStringList codes;
    QHash<QString, Decimal> quantities;
    for (int r = 0; r < count(); ++r) {
        const QString id = value(r, QStringLiteral("ID_CENIK")).trimmed();
        const auto item = id.isEmpty() ? std::nullopt : lookup.byId(id);
        // A line whose item is not in the price list (a text line too) is first reported as
        // the item look-up reports it, then as a line without a fee code.
        if (!item) dialogs_.showMessage(LookupServices::notFoundText(id));
        const QString code = item ? item->idRema : QString();
        if (code.isEmpty()) {
            dialogs_.showMessage(QStringLiteral("Položka specifikace ") + id +
                                 QStringLiteral(" nemá uveden REMA kód."));
            continue;
        }
        // Codes keep the order in which they first appear, and quantities add up per code: two
        // lines with the same code and quantities 2 and 3 give one fee line of 5.
        if (!codes.contains(code)) codes << code;
        quantities[code] += value(r, QStringLiteral("KS")).toDecimal();
    }
    int poradi = nextPoradi();
    // Fee lines take the basic rate given, not the rates of the lines they come from.
    const Decimal factor = basicRate / Decimal(100) + Decimal(1);
    QList<QHash<QString, db::Value>> fees;
    for (const QString& code : codes) {
        const auto fee = lookup.byId(code);
        // A fee code missing from the price list adds no line and no message.
        if (!fee) continue;
        const Decimal ks = quantities.value(code);
        // The fee's first price level without VAT is both base and unit price, with no discount;
        // CENA_S_DPH rounds the total first, as fromBasePrice does.
        const Decimal price = fee->pcBezDph[0];
        fees << QHash<QString, db::Value>{{QStringLiteral("DOKLAD_TYP"), key_.kind},
                                          {QStringLiteral("CISLO_DOKLADU"), key_.number},
                                          {QStringLiteral("STRED"), key_.stred},
                                          {QStringLiteral("PORADI"), poradi++},
                                          {QStringLiteral("ID_SKLAD"), QStringLiteral("0")},
                                          {QStringLiteral("ID_CENIK"), fee->id},
                                          {QStringLiteral("TEXT"), fee->nazev},
                                          {QStringLiteral("TYP_POLOZKY"), QStringLiteral("R")},
                                          {QStringLiteral("ZAKL_CENA"), price},
                                          {QStringLiteral("JEDN_CENA"), price},
                                          {QStringLiteral("SLEVA"), Decimal(0)},
                                          {QStringLiteral("KS"), ks},
                                          {QStringLiteral("MJ"), QStringLiteral("rec")},
                                          {QStringLiteral("CENA_CELKEM"), RoundMoney(ks * price)},
                                          {QStringLiteral("SAZBA_DPH"), basicRate},
                                          {QStringLiteral("CENA_S_DPH"), RoundMoney(RoundMoney(ks * price) * factor)},
                                          {QStringLiteral("AKTUALIZUJ"), QStringLiteral("T")}};
    }
    if (!fees.isEmpty()) holdInserts(fees);
    // The number of fee lines held, which is 0 when no line had a fee code.
    return int(fees.size());
}

int LinesWindowRules::takeOver(const QString& kind, const QString& number) {
    // An unknown kind is reported and nothing is copied.
    if (!FindDocumentKind(kind)) {
        dialogs_.showMessage(QStringLiteral("Neznámý druh dokladu: ") + kind);
        return 0;
    }
    if (number.trimmed().size() > kNumberLength) return 0;  // no document has such a number
    int poradi = nextPoradi();
    QList<QHash<QString, db::Value>> rows;
    // The source document is read as the held writes leave it.
    db::Savepoint::readThroughHeld(firm_, tx_, [&] {
        db::Query source(firm_, tx_);
        source.setSql(QStringLiteral("select * from POHYB") + kWhereDocument +
                      QStringLiteral(" order by PORADI + 0"));
        source.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                          {QStringLiteral("CISLO"), number.trimmed()},
                          {QStringLiteral("STRED"), key_.stred}});
        source.execute();
        while (source.next()) {
            QHash<QString, db::Value> row;
            for (int i = 0; i < source.fieldCount(); ++i)
                row.insert(source.field(i).name, source.value(i));
            // Every column is copied as it is except the key, which moves into this document at
            // the next free positions, and LOCK, which is cleared.
            row.insert(QStringLiteral("DOKLAD_TYP"), key_.kind);
            row.insert(QStringLiteral("CISLO_DOKLADU"), key_.number);
            row.insert(QStringLiteral("STRED"), key_.stred);
            row.insert(QStringLiteral("PORADI"), poradi++);
            row.insert(QStringLiteral("LOCK"), db::Value());
            rows << row;
        }
    });
    // All copied lines are inserted in one held write.
    if (!rows.isEmpty()) holdInserts(rows);
    return int(rows.size());
}

int LinesWindowRules::search(const QString& text, int fromRow) const {
    // An empty search text or an empty list leaves the position where it was.
    if (text.isEmpty() || count() == 0) return fromRow;
    const QString wanted = CzechUpperCase(text);
    // Matching is by substring on Czech upper case in ID_CENIK or TEXT, from fromRow on; a
    // negative start counts from 0.
    for (int r = std::max(0, fromRow); r < count(); ++r) {
        if (CzechUpperCase(value(r, QStringLiteral("ID_CENIK")).toString()).contains(wanted) ||
            CzechUpperCase(value(r, QStringLiteral("TEXT")).toString()).contains(wanted))
            return r;
    }
    return count() - 1;
}
