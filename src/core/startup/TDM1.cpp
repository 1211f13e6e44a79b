/*
 * Holds the data module's two databases, the one edit transaction over them, and the named
 * datasets and update objects, which are built only when first requested. datasetDefs and
 * updateDefs are static tables that are searched by name without regard to case. dataset() and
 * updateObject() build each object once and cache it under its trimmed upper-case name, then
 * return the cached object on later calls. The transaction starts on the system database alone,
 * and restartTransaction widens it to the firm database once that is connected. Before widening,
 * it drops the cached firm objects so they are rebuilt later.
 */
#include "core/startup/TDM1.h"

#include "core/login/PromenneSestav.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

// Starts null; nothing in this file assigns it.
TDM1* DM1 = nullptr;

namespace {

using db::KeyFill;
using Db = TDM1::Db;

// Splits a comma list and trims each part, skipping empty parts. For example, "ID, STRED,," gives
// ID and STRED, and an empty text gives an empty list.
QStringList keyList(const QString& key) {
    QStringList keys;
    for (const QString& k : key.split(u',', Qt::SkipEmptyParts)) keys << k.trimmed();
    return keys;
}

// This is the cache key, so " q_Firmy" and "Q_FIRMY" share one entry.
QString upperName(const QString& name) { return name.trimmed().toUpper(); }

}  // namespace

namespace {

// One row of the table below, with the options that differ from the usual ones.
struct Row {
    TDM1::DatasetDef def;
    // Fields not set here or by the chained setters keep DatasetDef's own defaults.
    Row(const char* name, const char* update, const char* table, Db db, const char* key) {
        def.name = QString::fromLatin1(name);
        def.update = QString::fromLatin1(update);
        def.table = QString::fromLatin1(table);
        def.db = db;
        def.key = QString::fromLatin1(key);
    }
    Row& select(const char* sql) {
        def.select = QString::fromLatin1(sql);
        return *this;
    }
    // Turns parameter checking off; dataset() passes the flag to setParamCheck.
    Row& noParams() {
        def.paramCheck = false;
        return *this;
    }
    // dataset() applies the generator to the last column of the row's key list.
    Row& generator(const char* name, KeyFill when = KeyFill::OnAppend) {
        def.generator = QString::fromLatin1(name);
        def.fill = when;
        return *this;
    }
    // A comma list that updateObject hands to the update builder as columns not to write.
    Row& notWritten(const char* columns) {
        def.notWritten = QString::fromLatin1(columns);
        return *this;
    }
};

}  // namespace

// Built once, on the first call, in a function-local static, so the pointers that findDataset
// returns stay valid for the rest of the run.
const std::vector<TDM1::DatasetDef>& TDM1::datasetDefs() {
    constexpr Db S = Db::System;
    constexpr Db F = Db::Firm;
    // Keys drawn from a generator are taken when a row is appended, except the journal
    // DENIK, whose number is drawn when the row is posted.
    static const std::vector<DatasetDef> defs = [] {
        const Row rows[] = {
            Row("q_firmy", "ibu_firmy", "FIRMY", S, "ID"),
            Row("T_firmy", "ibu_firmy", "FIRMY", S, "ID"),
            Row("q_uzivatele", "ibu_uzivatele", "UZIVATEL", S, "ID"),
            Row("T_uzivatele", "ibu_uzivatele", "UZIVATEL", S, "ID")
                .select("select * from UZIVATEL order by ID"),
            Row("q_psc", "ibu_psc", "PSC", S, "ID"),
            Row("t_PSC", "ibu_psc", "PSC", S, "ID"),
            Row("Q_sestavy", "ibu_sestavy", "SESTAVY", S, "AIC"),
            // The database numbers new filters; no statement writes CISLO.
            Row("Q_filtry", "ibu_filtry", "FILTRY", S, "CISLO").notWritten("CISLO"),
            Row("ib_sysinfo_F", "IBU_sysinfo_f", "SYSTEMINFO_F", F, "ID"),
            Row("q_adresar", "ibu_adresar", "ADRESAR", F, "ID,STRED").noParams(),
            Row("Q_cenik", "ibu_cenik", "CENIK", F, "ID,ID_SKLAD,STRED").noParams(),
            Row("Q_stred", "ibu_stred", "STRED", F, "ID"),
            Row("t_stred", "ibu_stred", "STRED", F, "ID"),
            Row("q_doklady", "ibu_doklady", "DOKLADY", F, "CISLO_DOKLADU,DOKLAD_TYP,ROK,STRED")
                .noParams(),
            Row("q_pohyb", "ibu_pohyb", "POHYB", F, "CISLO_DOKLADU,DOKLAD_TYP,PORADI,STRED")
                .noParams(),
            Row("q_pohyb_import", "ibu_pohyb_import", "POHYBIMP", F,
                "DOKLAD_TYP,CISLO_DOKLADU,PORADI"),
            Row("T_import", "ibu_pohyb_import", "POHYBIMP", F, "DOKLAD_TYP,CISLO_DOKLADU,PORADI"),
            Row("q_sklad2", "IBU_sklad2", "SKLAD2", F, "STRED,ID_SKLAD,CENIK_ID").noParams(),
            Row("q_mal_uzaver", "ibu_mal_uzaver", "MAL_UZAVER", F, "CISLO_DOKLADU,STRED,ID_SKLAD")
                .noParams(),
            Row("q_texty", "ibu_texty", "TEXTY", F, "STRED,ID").noParams(),
            Row("q_pokladna", "ibu_pokladna", "POKLADNA", F, "AIC")
                .noParams()
                .generator("GEN_POKLADNA_AIC"),
            Row("q_pokladny", "ibu_pokladny", "POKLADNY", F, "ID_POKLADNA,STRED").noParams(),
            Row("q_prikaz", "ibu_prikaz", "PRIKAZ", F, "CISLO,STRED"),
            Row("q_dprikaz", "ibu_dprikaz", "DPRIKAZ", F, "CISLO,STRED,PORADI"),
            Row("q_jdenik", "ibu_jdenik", "JDENIK", F, "AIC")
                .select("select * from JDENIK order by AIC")
                .generator("GEN_JDENIK_AIC"),
            Row("q_jpohyby", "ibu_jpohyby", "JPOHYBY", F, "ID"),
            Row("q_jkonto", "ibu_jkonto", "JKONTO", F, "ID"),
            Row("q_denik", "ibu_denik", "DENIK", F, "AIC")
                .select("select * from DENIK order by AIC")
                .noParams()
                .generator("GEN_DENIK_AIC", KeyFill::OnPost),
            Row("q_pom_denik", "ibu_pom_denik", "POM_DENIK", F, "ID_UZIVATEL,AIC")
                .generator("GEN_POMDENIK_AIC"),
            Row("q_osnova", "ibu_osnova", "OSNOVA", F, "ID")
                .select("select * from OSNOVA order by ID"),
            Row("q_vztah", "ibu_vztah", "VZTAH", F, "ID"),
            Row("q_dvztah", "ibu_dvztah", "DVZTAH", F, "ID,PORADI"),
            Row("q_vykaz_dph", "ibu_vykaz_dph", "VYKAZ_DPH", F,
                "OBDOBI,STRED,DOKLADOVA_RADA,TYP_DPH"),
            Row("q_banka", "ibu_banka", "BANKA", F, "NAS_UCET,ID"),
            Row("q_zakazky", "ibu_zakazky", "ZAKAZKY", F, "ID,STRED"),
            Row("q_majetek", "ibu_majetek", "MAJETEK", F, "ID,STRED"),
            Row("q_doklady_k_uctovani", "ibu_doklady_k_uctovani", "DOKLADY_K_UCTOVANI", F,
                "ID_UZIVATEL,STRED,DOKLAD_TYP,CISLO_DOKLADU")
                .notWritten("ROK"),
            Row("q_interni_doklady", "ibu_interni_doklady", "INTERNI_DOKLADY", F,
                "STRED,DOKLAD_TYP,CISLO_DOKLADU"),
            Row("q_interni_doklady_detail", "ibu_interni_doklady_detail", "INTERNI_DOKLADY_DETAIL",
                F, "STRED,DOKLAD_TYP,CISLO_DOKLADU,PORADI"),
            Row("q_obecnytisk", "ibu_obecnytisk", "OBECNY_TISK", F,
                "ID_TISK,ID_UZIVATEL,DETAIL_NO,RADEK"),
            Row("q_jizdy", "ibu_jizdy", "JIZDY", F, "AIC"),
            Row("q_obv_trasy", "ibu_obv_trasy", "OBV_TRASY", F, "ID"),
            Row("q_auta", "ibu_auta", "AUTA", F, "SPZ"),
            Row("q_archiv_uhrad", "ibu_archiv_uhrad", "ARCHIV_UHRAD", F, "AIC").noParams(),
            Row("q_stavy_skladu", "ibu_stavy_skladu", "STAVY_SKLADU", F, "AIC")
                .generator("GEN_UNIVERSAL"),
            Row("q_statistika_doklady", "ibu_statistika_doklady", "STATISTIKA_DOKLADY", F, "AIC")
                .generator("GEN_UNIVERSAL"),
        };
        // The definitions are copied in table order, which is the order findDataset and the walks
        // over firm datasets follow.
        std::vector<DatasetDef> list;
        for (const Row& r : rows) list.push_back(r.def);
        return list;
    }();
    return defs;
}

// Update objects that no dataset row names. updateObject looks here only after searching the
// dataset table.
const std::vector<TDM1::UpdateDef>& TDM1::updateDefs() {
    const auto s = [](const char* t) { return QString::fromLatin1(t); };
    static const std::vector<UpdateDef> defs = {
        // SESTAVY has no ID column; its own key AIC addresses the row.
        {s("ibu_sestavy2"), s("SESTAVY"), Db::System, s("AIC")},
        {s("ibu_cenik15"), s("CENIK"), Db::Firm, s("ID,ID_SKLAD,STRED")},
        {s("ibu_doklady15"), s("DOKLADY"), Db::Firm, s("STRED,DOKLAD_TYP,CISLO_DOKLADU")},
        {s("ibu_pohyb15"), s("POHYB"), Db::Firm, s("CISLO_DOKLADU,DOKLAD_TYP,PORADI,STRED")},
        {s("ibu_prikazy"), s("PRIKAZ"), Db::Firm, s("CISLO,STRED")},
        // Keyed by the order alone: its delete removes every line of the order.
        {s("ibu_dprikaz_alone"), s("DPRIKAZ"), Db::Firm, s("CISLO,STRED")},
    };
    return defs;
}

// Linear search that compares names exactly apart from case; unlike the cache key, the name is not
// trimmed.
const TDM1::DatasetDef* TDM1::findDataset(const QString& name) {
    for (const DatasetDef& d : datasetDefs())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// The transaction is bound to the system database from construction. startSystemTransaction sets
// its database list again before starting it.
TDM1::TDM1() : IBTransaction1(Database_system, db::TxKind::Edit) {}

TDM1::~TDM1() {
    // Datasets and update objects are released first, while the transaction they were built on
    // still exists, and only then is the transaction committed.
    datasets_.clear();
    updates_.clear();
    try {
        if (IBTransaction1.isActive()) IBTransaction1.commit();
    } catch (const db::Error&) {
        // The process ends; the transaction dies with the attachments.
    }
}

// Any value other than System means the firm database.
db::Database& TDM1::databaseOf(Db which) {
    return which == Db::System ? Database_system : Database_firma;
}

void TDM1::startSystemTransaction() {
    // Does nothing while a transaction is active, so a second call keeps the first transaction and
    // its database list.
    if (IBTransaction1.isActive()) return;
    IBTransaction1.setDatabases({&Database_system});
    IBTransaction1.start();
}

void TDM1::restartTransaction() {
    // Firm objects are dropped first, so the next dataset() or updateObject() call builds them
    // again under the new transaction.
    dropFirmObjects();
    if (IBTransaction1.isActive()) IBTransaction1.commit();
    std::vector<db::Database*> databases{&Database_system};
    // The firm database joins only when it is connected. Otherwise the new transaction covers the
    // system database alone.
    if (Database_firma.isConnected()) databases.push_back(&Database_firma);
    IBTransaction1.setDatabases(databases);
    IBTransaction1.start();
}

void TDM1::commitRetaining() {
    // Commits while keeping the transaction active. Nothing happens when no transaction is active.
    if (IBTransaction1.isActive()) IBTransaction1.commitRetaining();
}

void TDM1::withFirmStatementsFreed(const std::function<void()>& work) {
    std::vector<std::shared_ptr<db::Dataset>> reopen;
    for (const DatasetDef& d : datasetDefs()) {
        // Only firm datasets that were already built are touched. Definitions never requested have
        // nothing to release.
        if (d.db != Db::Firm) continue;
        const auto it = datasets_.find(upperName(d.name));
        if (it == datasets_.end()) continue;
        // The open state is noted before the release, so that only these datasets are reopened
        // afterwards.
        if ((*it)->isOpen()) reopen.push_back(*it);
        (*it)->release();
    }
    // Whatever `work` does, the datasets open before are open again after it.
    struct Reopen {
        // Refers to the local list, which is declared before the guard and so is destroyed after
        // the guard's destructor has run.
        std::vector<std::shared_ptr<db::Dataset>>& datasets;
        // The destructor also runs when work throws, so the reopening happens on every way out,
        // and the exception then carries on.
        ~Reopen() {
            for (const auto& d : datasets) {
                try {
                    // Each dataset is reopened separately, so one failure does not keep the others
                    // closed.
                    d->open();
                } catch (const db::Error&) {
                    // stays closed; its next use opens it and says why it cannot
                }
            }
        }
    } again{reopen};
    work();
}

void TDM1::dropFirmObjects() {
    for (const DatasetDef& d : datasetDefs()) {
        if (d.db != Db::Firm) continue;
        // Removing a name that is not cached does nothing, so repeated calls change nothing
        // further. The update object named by the row goes too.
        datasets_.remove(upperName(d.name));
        updates_.remove(upperName(d.update));
    }
    // Firm update objects listed only in the second table are dropped as well.
    for (const UpdateDef& u : updateDefs())
        if (u.db == Db::Firm) updates_.remove(upperName(u.name));
}

bool TDM1::isAvailable(const QString& name) {
    // An unknown name gives false, whereas dataset() throws for it.
    const DatasetDef* def = findDataset(name);
    if (def == nullptr) return false;
    db::Database& database = databaseOf(def->db);
    // The connection is tested first, so tableExists is only asked of a connected database.
    return database.isConnected() && database.tableExists(def->table);
}

const db::UpdateSql& TDM1::updateObject(const QString& name) {
    const QString id = upperName(name);
    // A cached object is returned as it is, with no rebuild.
    if (auto it = updates_.find(id); it != updates_.end()) return **it;
    std::shared_ptr<db::UpdateSql> update;
    // Dataset rows are searched first. Several rows can share an update name: q_firmy and T_firmy
    // both use ibu_firmy, and the first matching row's table, key and unwritten columns build it.
    for (const DatasetDef& d : datasetDefs()) {
        if (upperName(d.update) != id) continue;
        db::Database& database = databaseOf(d.db);
        update = std::make_shared<db::UpdateSql>(
            db::UpdateSql::forTable(database, d.table, keyList(d.key), {}, keyList(d.notWritten)));
        break;
    }
    if (!update) {
        // Only names that no dataset row uses reach this table. Its entries pass no unwritten
        // columns.
        for (const UpdateDef& u : updateDefs()) {
            if (upperName(u.name) != id) continue;
            update = std::make_shared<db::UpdateSql>(
                db::UpdateSql::forTable(databaseOf(u.db), u.table, keyList(u.key)));
            break;
        }
    }
    // An unknown name throws before anything is cached, so a later call with it searches again.
    if (!update) throw db::Error(QStringLiteral("Neznámý objekt zápisu %1.").arg(name));
    // The returned reference stays valid while the cache holds the shared pointer; dropFirmObjects
    // removes the firm entries.
    return **updates_.insert(id, update);
}

db::Dataset& TDM1::dataset(const QString& name) {
    const QString id = upperName(name);
    // A cached dataset is returned without testing its connection again.
    if (auto it = datasets_.find(id); it != datasets_.end()) return **it;
    const DatasetDef* def = findDataset(name);
    if (def == nullptr) throw db::Error(QStringLiteral("Neznámý dataset %1.").arg(name));
    db::Database& database = databaseOf(def->db);
    // Refused before anything is built, for example a firm dataset while Database_firma is
    // disconnected.
    if (!database.isConnected())
        throw db::Error(QStringLiteral("Databáze datasetu %1 není připojena.").arg(def->name));
    // Every dataset shares the one edit transaction, IBTransaction1.
    auto ds = std::make_shared<db::Dataset>(database, IBTransaction1);
    ds->setParamCheck(def->paramCheck);
    // Without its own select, a dataset reads the whole table. For example, q_firmy selects * from
    // FIRMY, with the table name passed through quote().
    ds->setSelectSql(def->select.isEmpty()
                         ? QStringLiteral("select * from ") + db::Database::quote(def->table)
                         : def->select);
    // This builds or fetches the update object, and it can throw for an unknown update name before
    // the dataset is cached.
    ds->setUpdateSql(updateObject(def->update));
    if (!def->generator.isEmpty())
        ds->setGenerator(keyList(def->key).constLast(), def->generator, def->fill);
    return **datasets_.insert(id, ds);
}

std::optional<ExpandedSql> TDM1::ExpandSqlMacros(const QStringList& lines) {
    // Macros expand against the current cost centre, the current warehouse and today's date.
    const MacroContext context{Akt_program.stred, Akt_program.sklad, QDate::currentDate()};
    std::optional<ExpandedSql> out =
        SqlMacros::expand(lines, context, parameterDialog, DialogService::instance());
    // Only a non-empty summary is stored as the filters report variable. An empty one leaves that
    // variable as it was.
    if (out && !out->summary.isEmpty()) NastavPromennouSestavy(PromenneIndex::Filtry, out->summary);
    return out;
}
