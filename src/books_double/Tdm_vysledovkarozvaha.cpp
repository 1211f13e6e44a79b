/*
 * Builds, caches and hands out the two statement datasets and one work query, all over TDM1's firm
 * database and main transaction. The definitions are static and shared by every instance. A
 * dataset is built on its first request and reused under its upper-case name after that, and the
 * work query is likewise made once and reused.
 */
#include "books_double/Tdm_vysledovkarozvaha.h"

#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace {

// The update name comes from the table: VYSLEDOVKA gives "ibu_vysledovka". Rows are read ordered
// by TYP and then RADEK.
TDM1::DatasetDef statementTable(const char* name, const char* table) {
    TDM1::DatasetDef d;
    d.name = QString::fromLatin1(name);
    d.update = QStringLiteral("ibu_") + QString::fromLatin1(table).toLower();
    d.table = QString::fromLatin1(table);
    d.db = TDM1::Db::Firm;
    d.key = QStringLiteral("AIC");
    d.select = QStringLiteral("select * from %1 order by TYP, RADEK").arg(d.table);
    d.generator = QStringLiteral("GEN_UNIVERSAL");
    return d;
}

}  // namespace

Tdm_vysledovkarozvaha::Tdm_vysledovkarozvaha(TDM1* main) : main_(main) {}

Tdm_vysledovkarozvaha::~Tdm_vysledovkarozvaha() = default;

const std::vector<TDM1::DatasetDef>& Tdm_vysledovkarozvaha::datasetDefs() {
    // A function-local static built on first call, so findDataset can return pointers into it that
    // stay valid for the run.
    static const std::vector<TDM1::DatasetDef> defs = {statementTable("q_vysledovka", "VYSLEDOVKA"),
                                                       statementTable("q_rozvaha", "ROZVAHA")};
    return defs;
}

const TDM1::DatasetDef* Tdm_vysledovkarozvaha::findDataset(const QString& name) {
    for (const TDM1::DatasetDef& d : datasetDefs())
        if (d.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

TDM1& Tdm_vysledovkarozvaha::main() {
    // DM1 is looked up on every call, so a module built before the global exists works once it is
    // set.
    TDM1* dm = main_ ? main_ : DM1;
    if (!dm) throw db::Error(QStringLiteral("Hlavní datový modul neexistuje."));
    return *dm;
}

db::Dataset& Tdm_vysledovkarozvaha::dataset(const QString& name) {
    const QString id = name.trimmed().toUpper();
    // A cached dataset is returned before the connection check, which applies only when a dataset
    // is first built.
    if (auto it = datasets_.find(id); it != datasets_.end()) return **it;
    const TDM1::DatasetDef* def = findDataset(name);
    if (!def) throw db::Error(QStringLiteral("Neznámý dataset %1.").arg(name));
    TDM1& dm = main();
    if (!dm.Database_firma.isConnected())
        throw db::Error(QStringLiteral("Databáze datasetu %1 není připojena.").arg(def->name));
    auto ds = std::make_shared<db::Dataset>(dm.Database_firma, dm.IBTransaction1);
    ds->setSelectSql(def->select);
    ds->setUpdateSql(db::UpdateSql::forTable(dm.Database_firma, def->table, {def->key}));
    ds->setGenerator(def->key, def->generator, def->fill);
    // The hash holds a shared_ptr, so the returned reference points at the Dataset itself and not
    // at a hash slot that may move.
    return **datasets_.insert(id, ds);
}

db::Query& Tdm_vysledovkarozvaha::work() {
    // Made once and then reused, so every caller of work() shares the same query and its state.
    if (!work_) {
        TDM1& dm = main();
        work_ = std::make_unique<db::Query>(dm.Database_firma, dm.IBTransaction1);
    }
    return *work_;
}
