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

const QString kWhereDocument =
    QStringLiteral(" where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO and STRED = :STRED");

constexpr int kNumberLength = 10;  // CISLO_DOKLADU

QString quoted(const QString& column) {
    static const QStringList reserved{QStringLiteral("LOCK"), QStringLiteral("VALUE"),
                                      QStringLiteral("USER"), QStringLiteral("TIMESTAMP")};
    return reserved.contains(column) ? u'"' + column + u'"' : column;
}

}  // namespace

LinesWindowRules::LinesWindowRules(db::Database& firm, db::Transaction& tx, DocumentKey key,
                                   QString sklad, DialogService& dialogs)
    : firm_(firm), tx_(tx), key_(std::move(key)), sklad_(std::move(sklad)), dialogs_(dialogs) {
    key_.kind = KindCode(key_.kind);
    reload();
}

LinesWindowRules::~LinesWindowRules() = default;

void LinesWindowRules::reload() {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select * from POHYB") + kWhereDocument +
             QStringLiteral(" order by PORADI + 0"));
    q.setParams({{QStringLiteral("KIND"), key_.kind},
                 {QStringLiteral("CISLO"), key_.number},
                 {QStringLiteral("STRED"), key_.stred}});
    q.execute();
    fields_.clear();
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
    if (row < 0 || row >= rows_.size() || i < 0) return {};
    return rows_[row][i];
}

int LinesWindowRules::rowOf(int poradi) const {
    for (int r = 0; r < count(); ++r)
        if (this->poradi(r) == poradi) return r;
    return -1;
}

int LinesWindowRules::nextPoradi() const { return count() ? poradi(count() - 1) + 1 : 1; }

std::unique_ptr<db::Dataset> LinesWindowRules::lineDataset(int poradi) {
    auto ds = std::make_unique<db::Dataset>(firm_, tx_);
    ds->setSelectSql(QStringLiteral("select * from POHYB") + kWhereDocument +
                     QStringLiteral(" and PORADI = :PORADI"));
    ds->setParam(QStringLiteral("KIND"), key_.kind);
    ds->setParam(QStringLiteral("CISLO"), key_.number);
    ds->setParam(QStringLiteral("STRED"), key_.stred);
    ds->setParam(QStringLiteral("PORADI"), poradi);
    ds->setUpdateSql(
        db::UpdateSql::forTable(firm_, QStringLiteral("POHYB"),
                                {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                                 QStringLiteral("CISLO_DOKLADU"), QStringLiteral("PORADI")}));
    ds->open();
    return ds;
}

std::unique_ptr<db::Dataset> LinesWindowRules::newLine(int poradi, bool rozpustitF) {
    auto ds = lineDataset(poradi);
    ds->append();
    ds->setField(QStringLiteral("DOKLAD_TYP"), key_.kind);
    ds->setField(QStringLiteral("CISLO_DOKLADU"), key_.number);
    ds->setField(QStringLiteral("STRED"), key_.stred);
    ds->setField(QStringLiteral("ID_SKLAD"), sklad_);
    ds->setField(QStringLiteral("PORADI"), poradi);
    if (rozpustitF) ds->setField(QStringLiteral("ROZPUSTIT"), QStringLiteral("F"));
    return ds;
}

std::unique_ptr<db::Dataset> LinesWindowRules::editLine(int poradi) {
    auto ds = lineDataset(poradi);
    if (ds->eof()) return nullptr;
    ds->edit();
    if (ds->field(QStringLiteral("ROZPUSTIT")).trimmed().isEmpty())
        ds->setField(QStringLiteral("ROZPUSTIT"), QStringLiteral("F"));
    return ds;
}

void LinesWindowRules::post(db::Dataset& line) {
    line.setField(QStringLiteral("AKTUALIZUJ"), QStringLiteral("T"));
    line.post();
}

void LinesWindowRules::exec(const QString& sql,
                            std::initializer_list<std::pair<QString, db::Value>> extra) {
    db::Query q(firm_, tx_);
    q.setSql(sql);
    q.setParams({{QStringLiteral("KIND"), key_.kind},
                 {QStringLiteral("CISLO"), key_.number},
                 {QStringLiteral("STRED"), key_.stred}});
    for (const auto& [name, v] : extra) q.setParam(name, v);
    q.execute();
}

void LinesWindowRules::step(const QString& name, const std::function<void()>& work) {
    db::Savepoint sp(firm_, tx_, name);
    work();
    sp.release();
}

void LinesWindowRules::openGap(int poradi) {
    // Last first, so every intermediate key stays unique.
    const QString shift = QStringLiteral("update POHYB set PORADI = PORADI + 1, AKTUALIZUJ = 'T'") +
                          kWhereDocument + QStringLiteral(" and PORADI = :PORADI");
    step(QStringLiteral("LINES_GAP"), [&] {
        for (int r = count() - 1; r >= 0 && this->poradi(r) >= poradi; --r)
            exec(shift, {{QStringLiteral("PORADI"), this->poradi(r)}});
    });
    reload();
}

int LinesWindowRules::move(int poradi, bool up) {
    const int row = rowOf(poradi);
    const int other = up ? row - 1 : row + 1;
    if (row < 0 || other < 0 || other >= count()) return poradi;
    const int b = this->poradi(other);
    const QString set = QStringLiteral("update POHYB set PORADI = :TO, AKTUALIZUJ = 'T'") +
                        kWhereDocument + QStringLiteral(" and PORADI = :FROM");
    step(QStringLiteral("LINES_MOVE"), [&] {
        exec(set, {{QStringLiteral("FROM"), b}, {QStringLiteral("TO"), 0}});
        exec(set, {{QStringLiteral("FROM"), poradi}, {QStringLiteral("TO"), b}});
        exec(set, {{QStringLiteral("FROM"), 0}, {QStringLiteral("TO"), poradi}});
    });
    reload();
    return b;
}

bool LinesWindowRules::remove(int poradi) {
    try {
        exec(QStringLiteral("delete from POHYB") + kWhereDocument +
                 QStringLiteral(" and PORADI = :PORADI"),
             {{QStringLiteral("PORADI"), poradi}});
    } catch (const db::Error& e) {
        dialogs_.error(QStringLiteral("Položku specifikace nelze smazat.\n") +
                       RecordWindowLogic::errorText(e));
        return false;
    }
    reload();
    return true;
}

void LinesWindowRules::removeAll() {
    exec(QStringLiteral("delete from POHYB") + kWhereDocument, {});
    reload();
}

bool LinesWindowRules::applyDiscount(const QString& typed) {
    QString text = typed;
    text.remove(u' ').remove(u'%');
    if (text.isEmpty()) return false;
    const auto percent = Decimal::parse(text);
    if (!percent) {
        dialogs_.showMessage(QStringLiteral("chyba při převodu hodnoty"));
        return false;
    }
    const QString sql = QStringLiteral(
                            "update POHYB set SLEVA = :SLEVA, JEDN_CENA = :JEDN, CENA_CELKEM = "
                            ":CELKEM, CENA_S_DPH = "
                            ":SDPH, AKTUALIZUJ = 'T'") +
                        kWhereDocument + QStringLiteral(" and PORADI = :PORADI");
    step(QStringLiteral("LINES_DISCOUNT"), [&] {
        for (int r = 0; r < count(); ++r) {
            const db::Value zakl = value(r, QStringLiteral("ZAKL_CENA"));
            if (zakl.isNull()) continue;
            const auto p = LinePricing::fromBasePrice(
                zakl.toDecimal(), *percent, value(r, QStringLiteral("KS")).toDecimal(),
                value(r, QStringLiteral("SAZBA_DPH")).toDecimal());
            exec(sql, {{QStringLiteral("SLEVA"), *percent},
                       {QStringLiteral("JEDN"), p.jednCena},
                       {QStringLiteral("CELKEM"), p.cenaCelkem},
                       {QStringLiteral("SDPH"), p.cenaSDph},
                       {QStringLiteral("PORADI"), poradi(r)}});
        }
    });
    reload();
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
        if (!codes.contains(code)) codes << code;
        quantities[code] += value(r, QStringLiteral("KS")).toDecimal();
    }
    int poradi = nextPoradi();
    int made = 0;
    const Decimal factor = basicRate / Decimal(100) + Decimal(1);
    db::Savepoint sp(firm_, tx_, QStringLiteral("LINES_REMA"));
    for (const QString& code : codes) {
        const auto fee = lookup.byId(code);
        if (!fee) continue;
        const Decimal ks = quantities.value(code);
        const Decimal price = fee->pcBezDph[0];
        auto line = newLine(poradi++, false);
        line->setField(QStringLiteral("ID_SKLAD"), QStringLiteral("0"));
        line->setField(QStringLiteral("ID_CENIK"), fee->id);
        line->setField(QStringLiteral("TEXT"), fee->nazev);
        line->setField(QStringLiteral("TYP_POLOZKY"), QStringLiteral("R"));
        line->setField(QStringLiteral("ZAKL_CENA"), price);
        line->setField(QStringLiteral("JEDN_CENA"), price);
        line->setField(QStringLiteral("SLEVA"), Decimal(0));
        line->setField(QStringLiteral("KS"), ks);
        line->setField(QStringLiteral("MJ"), QStringLiteral("rec"));
        line->setField(QStringLiteral("CENA_CELKEM"), ks * price);
        line->setField(QStringLiteral("SAZBA_DPH"), basicRate);
        line->setField(QStringLiteral("CENA_S_DPH"), ks * price * factor);
        post(*line);
        ++made;
    }
    sp.release();
    reload();
    return made;
}

int LinesWindowRules::takeOver(const QString& kind, const QString& number) {
    if (!FindDocumentKind(kind)) {
        dialogs_.showMessage(QStringLiteral("Neznámý druh dokladu: ") + kind);
        return 0;
    }
    if (number.trimmed().size() > kNumberLength) return 0;  // no document has such a number
    db::Query source(firm_, tx_);
    source.setSql(QStringLiteral("select * from POHYB") + kWhereDocument +
                  QStringLiteral(" order by PORADI + 0"));
    source.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                      {QStringLiteral("CISLO"), number.trimmed()},
                      {QStringLiteral("STRED"), key_.stred}});
    source.execute();
    QStringList columns, params;
    for (int i = 0; i < source.fieldCount(); ++i) {
        columns << quoted(source.field(i).name);
        params << QStringLiteral(":C%1").arg(i);
    }
    db::Query insert(firm_, tx_);
    insert.setSql(QStringLiteral("insert into POHYB (") + columns.join(u',') +
                  QStringLiteral(") values (") + params.join(u',') + u')');
    int poradi = nextPoradi();
    int taken = 0;
    QVector<QVector<db::Value>> rows;
    while (source.next()) {
        QVector<db::Value> row(source.fieldCount());
        for (int i = 0; i < source.fieldCount(); ++i) row[i] = source.value(i);
        rows.push_back(row);
    }
    db::Savepoint sp(firm_, tx_, QStringLiteral("LINES_TAKE_OVER"));
    for (const auto& row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            const QString name = source.field(i).name;
            db::Value v = row[i];
            if (name == u"DOKLAD_TYP")
                v = key_.kind;
            else if (name == u"CISLO_DOKLADU")
                v = key_.number;
            else if (name == u"STRED")
                v = key_.stred;
            else if (name == u"PORADI")
                v = poradi;
            else if (name == u"LOCK")
                v = db::Value::null();
            insert.setParam(QStringLiteral("C%1").arg(i), v);
        }
        insert.execute();
        ++poradi;
        ++taken;
    }
    sp.release();
    reload();
    return taken;
}

int LinesWindowRules::search(const QString& text, int fromRow) const {
    if (text.isEmpty() || count() == 0) return fromRow;
    const QString wanted = CzechUpperCase(text);
    for (int r = std::max(0, fromRow); r < count(); ++r) {
        if (CzechUpperCase(value(r, QStringLiteral("ID_CENIK")).toString()).contains(wanted) ||
            CzechUpperCase(value(r, QStringLiteral("TEXT")).toString()).contains(wanted))
            return r;
    }
    return count() - 1;
}
