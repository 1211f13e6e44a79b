/*
 * Maps logical dataset names to database objects that are built lazily and cached by upper-cased
 * name. Two static tables describe them: dataset definitions, each naming an update object, and
 * standalone update definitions. dataset() builds a db::Dataset bound to the system or firm
 * database and to the single shared transaction IBTransaction1, and updateObject() builds the
 * UpdateSql objects they write through. When the firm database is attached or changed,
 * restartTransaction() must run so that firm-bound cached objects are dropped and the transaction
 * is rebound to both databases.
 */
#include "core/TDM1.h"

#include "platform/db/Error.h"

// Global pointer to the instance, null until something assigns it; nothing in this file sets it.
TDM1* DM1 = nullptr;

namespace {

using db::KeyFill;
using Db = TDM1::Db;

// Splits a comma-separated column list and trims each part, e.g. "CISLO,STRED,PORADI" gives three
// names; empty parts between commas are skipped.
QStringList keyList(const QString& key) {
    QStringList keys;
    for (const QString& k : key.split(u',', Qt::SkipEmptyParts)) keys << k.trimmed();
    return keys;
}

// Normalises cache keys so lookups ignore case and surrounding blanks: " q_Denik" and "Q_DENIK"
// hit the same entry.
QString upperName(const QString& name) { return name.trimmed().toUpper(); }

}  // namespace

// Built once, as a function-local static, on the first call, so pointers into it stay valid for
// the whole run. Several definitions share one update name (q_firmy and T_firmy both use
// ibu_firmy), and they then share one cached UpdateSql.
const std::vector<TDM1::DatasetDef>& TDM1::datasetDefs() {
    const auto s = [](const char* t) { return QString::fromLatin1(t); };
    // Keys drawn from a generator are taken when a row is appended, except the journal
    // DENIK, whose number is drawn when the row is posted.
    static const std::vector<DatasetDef> defs = {
        {s("q_firmy"), s("ibu_firmy"), s("FIRMY"), Db::System, s("ID")},
        {s("T_firmy"), s("ibu_firmy"), s("FIRMY"), Db::System, s("ID")},
        {s("q_uzivatele"), s("ibu_uzivatele"), s("UZIVATEL"), Db::System, s("ID")},
        {s("T_uzivatele"), s("ibu_uzivatele"), s("UZIVATEL"), Db::System, s("ID"),
         s("select * from UZIVATEL order by ID")},
        {s("q_psc"), s("ibu_psc"), s("PSC"), Db::System, s("ID")},
        {s("t_PSC"), s("ibu_psc"), s("PSC"), Db::System, s("ID")},
        {s("Q_sestavy"), s("ibu_sestavy"), s("SESTAVY"), Db::System, s("AIC")},
        {s("Q_filtry"), s("ibu_filtry"), s("FILTRY"), Db::System, s("CISLO"), {}, true, {},
         KeyFill::OnAppend, s("CISLO")},
        {s("ib_sysinfo_F"), s("IBU_sysinfo_f"), s("SYSTEMINFO_F"), Db::Firm, s("ID")},
        {s("q_adresar"), s("ibu_adresar"), s("ADRESAR"), Db::Firm, s("ID,STRED"), {}, false},
        {s("Q_cenik"), s("ibu_cenik"), s("CENIK"), Db::Firm, s("ID,ID_SKLAD,STRED"), {}, false},
        {s("Q_stred"), s("ibu_stred"), s("STRED"), Db::Firm, s("ID")},
        {s("t_stred"), s("ibu_stred"), s("STRED"), Db::Firm, s("ID")},
        {s("q_doklady"), s("ibu_doklady"), s("DOKLADY"), Db::Firm,
         s("CISLO_DOKLADU,DOKLAD_TYP,ROK,STRED"), {}, false},
        {s("q_pohyb"), s("ibu_pohyb"), s("POHYB"), Db::Firm,
         s("CISLO_DOKLADU,DOKLAD_TYP,PORADI,STRED"), {}, false},
        {s("q_pohyb_import"), s("ibu_pohyb_import"), s("POHYBIMP"), Db::Firm,
         s("DOKLAD_TYP,CISLO_DOKLADU,PORADI")},
        {s("T_import"), s("ibu_pohyb_import"), s("POHYBIMP"), Db::Firm,
         s("DOKLAD_TYP,CISLO_DOKLADU,PORADI")},
        {s("q_sklad2"), s("IBU_sklad2"), s("SKLAD2"), Db::Firm, s("STRED,ID_SKLAD,CENIK_ID"), {},
         false},
        {s("q_mal_uzaver"), s("ibu_mal_uzaver"), s("MAL_UZAVER"), Db::Firm,
         s("CISLO_DOKLADU,STRED,ID_SKLAD"), {}, false},
        {s("q_texty"), s("ibu_texty"), s("TEXTY"), Db::Firm, s("STRED,ID"), {}, false},
        {s("q_pokladna"), s("ibu_pokladna"), s("POKLADNA"), Db::Firm, s("AIC"), {}, false,
         s("GEN_POKLADNA_AIC")},
        {s("q_pokladny"), s("ibu_pokladny"), s("POKLADNY"), Db::Firm, s("ID_POKLADNA,STRED"), {},
         false},
        {s("q_prikaz"), s("ibu_prikaz"), s("PRIKAZ"), Db::Firm, s("CISLO,STRED")},
        {s("q_dprikaz"), s("ibu_dprikaz"), s("DPRIKAZ"), Db::Firm, s("CISLO,STRED,PORADI")},
        {s("q_jdenik"), s("ibu_jdenik"), s("JDENIK"), Db::Firm, s("AIC"),
         s("select * from JDENIK order by AIC"), true, s("GEN_JDENIK_AIC")},
        {s("q_jpohyby"), s("ibu_jpohyby"), s("JPOHYBY"), Db::Firm, s("ID")},
        {s("q_jkonto"), s("ibu_jkonto"), s("JKONTO"), Db::Firm, s("ID")},
        {s("q_denik"), s("ibu_denik"), s("DENIK"), Db::Firm, s("AIC"),
         s("select * from DENIK order by AIC"), false, s("GEN_DENIK_AIC"), KeyFill::OnPost},
        {s("q_pom_denik"), s("ibu_pom_denik"), s("POM_DENIK"), Db::Firm, s("ID_UZIVATEL,AIC"), {},
         true, s("GEN_POMDENIK_AIC")},
        {s("q_osnova"), s("ibu_osnova"), s("OSNOVA"), Db::Firm, s("ID"),
         s("select * from OSNOVA order by ID")},
        {s("q_vztah"), s("ibu_vztah"), s("VZTAH"), Db::Firm, s("ID")},
        {s("q_dvztah"), s("ibu_dvztah"), s("DVZTAH"), Db::Firm, s("ID,PORADI")},
        {s("q_vykaz_dph"), s("ibu_vykaz_dph"), s("VYKAZ_DPH"), Db::Firm,
         s("OBDOBI,STRED,DOKLADOVA_RADA,TYP_DPH")},
        {s("q_banka"), s("ibu_banka"), s("BANKA"), Db::Firm, s("NAS_UCET,ID")},
        {s("q_zakazky"), s("ibu_zakazky"), s("ZAKAZKY"), Db::Firm, s("ID,STRED")},
        {s("q_majetek"), s("ibu_majetek"), s("MAJETEK"), Db::Firm, s("ID,STRED")},
        {s("q_doklady_k_uctovani"), s("ibu_doklady_k_uctovani"), s("DOKLADY_K_UCTOVANI"),
         Db::Firm, s("STRED,DOKLAD_TYP,CISLO_DOKLADU"), {}, true, {}, KeyFill::OnAppend,
         s("ROK")},
        {s("q_interni_doklady"), s("ibu_interni_doklady"), s("INTERNI_DOKLADY"), Db::Firm,
         s("STRED,DOKLAD_TYP,CISLO_DOKLADU")},
        {s("q_interni_doklady_detail"), s("ibu_interni_doklady_detail"),
         s("INTERNI_DOKLADY_DETAIL"), Db::Firm, s("STRED,DOKLAD_TYP,CISLO_DOKLADU,PORADI")},
        {s("q_obecnytisk"), s("ibu_obecnytisk"), s("OBECNY_TISK"), Db::Firm,
         s("ID_TISK,ID_UZIVATEL,DETAIL_NO,RADEK")},
        {s("q_jizdy"), s("ibu_jizdy"), s("JIZDY"), Db::Firm, s("AIC")},
        {s("q_obv_trasy"), s("ibu_obv_trasy"), s("OBV_TRASY"), Db::Firm, s("ID")},
        {s("q_auta"), s("ibu_auta"), s("AUTA"), Db::Firm, s("SPZ")},
        {s("q_archiv_uhrad"), s("ibu_archiv_uhrad"), s("ARCHIV_UHRAD"), Db::Firm, s("AIC"), {},
         false},
        {s("q_stavy_skladu"), s("ibu_stavy_skladu"), s("STAVY_SKLADU"), Db::Firm, s("AIC"), {},
         true, s("GEN_UNIVERSAL")},
        {s("q_statistika_doklady"), s("ibu_statistika_doklady"), s("STATISTIKA_DOKLADY"),
         Db::Firm, s("AIC"), {}, true, s("GEN_UNIVERSAL")},
    };
    return defs;
}

// Update objects that no dataset definition names. updateObject() consults them only after the
// dataset definitions, so a name present in both tables resolves to the dataset's table and key.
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

// Linear, case-insensitive scan; the first match wins, and null means unknown. The pointer refers
// into the static vector and never dangles.
const TDM1::DatasetDef* TDM1::findDataset(const QString& name) {
    for (const DatasetDef& d : datasetDefs())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// The transaction starts out covering the system database only and is not started here;
// startSystemTransaction() or restartTransaction() starts it.
TDM1::TDM1() : IBTransaction1(Database_system, db::TxKind::Edit) {}

// Cached datasets were created with a reference to IBTransaction1, so they are released before it
// is committed. Commit errors are swallowed so the destructor never throws.
TDM1::~TDM1() {
    datasets_.clear();
    updates_.clear();
    try {
        if (IBTransaction1.isActive()) IBTransaction1.commit();
    } catch (const db::Error&) {
        // The process ends; the transaction dies with the attachments.
    }
}

// Any value other than Db::System selects the firm database.
db::Database& TDM1::databaseOf(Db which) {
    return which == Db::System ? Database_system : Database_firma;
}

// Does nothing when a transaction is already running, so repeated calls neither restart it nor
// lose uncommitted work.
void TDM1::startSystemTransaction() {
    if (IBTransaction1.isActive()) return;
    IBTransaction1.setDatabases({&Database_system});
    IBTransaction1.start();
}

// The order matters: firm-bound datasets are dropped before the commit so none outlives its
// attachment. The firm database joins only when it is connected; otherwise the transaction covers
// the system database alone, and later requests for firm datasets throw in dataset().
void TDM1::restartTransaction() {
    dropFirmObjects();
    if (IBTransaction1.isActive()) IBTransaction1.commit();
    std::vector<db::Database*> databases{&Database_system};
    if (Database_firma.isConnected()) databases.push_back(&Database_firma);
    IBTransaction1.setDatabases(databases);
    IBTransaction1.start();
}

// Commits while keeping the transaction open, so cached datasets stay usable; it does nothing when
// the transaction is inactive.
void TDM1::commitRetaining() {
    if (IBTransaction1.isActive()) IBTransaction1.commitRetaining();
}

// Removes every cached dataset and update object whose definition targets the firm database, while
// system ones stay cached. Removing a name that is already gone, such as ibu_pohyb_import shared
// by two definitions, is harmless.
void TDM1::dropFirmObjects() {
    for (const DatasetDef& d : datasetDefs()) {
        if (d.db != Db::Firm) continue;
        datasets_.remove(upperName(d.name));
        updates_.remove(upperName(d.update));
    }
    for (const UpdateDef& u : updateDefs())
        if (u.db == Db::Firm) updates_.remove(upperName(u.name));
}

// Unlike dataset(), an unknown name gives false instead of throwing. A known name is available
// only when its database is connected and the table exists there.
bool TDM1::isAvailable(const QString& name) {
    const DatasetDef* def = findDataset(name);
    if (def == nullptr) return false;
    db::Database& database = databaseOf(def->db);
    return database.isConnected() && database.tableExists(def->table);
}

// Resolution order is the cache, then the first dataset definition naming this update, then the
// standalone update definitions. For example, "IBU_FIRMY" is built from q_firmy's table FIRMY and
// key ID. The result lives in the cache until dropFirmObjects() or the destructor clears it.
const db::UpdateSql& TDM1::updateObject(const QString& name) {
    const QString id = upperName(name);
    if (auto it = updates_.find(id); it != updates_.end()) return **it;
    std::shared_ptr<db::UpdateSql> update;
    for (const DatasetDef& d : datasetDefs()) {
        if (upperName(d.update) != id) continue;
        db::Database& database = databaseOf(d.db);
        update = std::make_shared<db::UpdateSql>(db::UpdateSql::forTable(
            database, d.table, keyList(d.key), {}, keyList(d.notWritten)));
        break;
    }
    if (!update) {
        for (const UpdateDef& u : updateDefs()) {
            if (upperName(u.name) != id) continue;
            update = std::make_shared<db::UpdateSql>(
                db::UpdateSql::forTable(databaseOf(u.db), u.table, keyList(u.key)));
            break;
        }
    }
    // Nothing is cached on failure, so a later call with the same name fails the same way.
    if (!update) throw db::Error(QStringLiteral("Neznámý objekt zápisu %1.").arg(name));
    // insert returns an iterator to the stored shared_ptr, so the double dereference yields the
    // cached object.
    return **updates_.insert(id, update);
}

db::Dataset& TDM1::dataset(const QString& name) {
    const QString id = upperName(name);
    if (auto it = datasets_.find(id); it != datasets_.end()) return **it;
    const DatasetDef* def = findDataset(name);
    if (def == nullptr) throw db::Error(QStringLiteral("Neznámý dataset %1.").arg(name));
    db::Database& database = databaseOf(def->db);
    if (!database.isConnected())
        throw db::Error(QStringLiteral("Databáze datasetu %1 není připojena.").arg(def->name));
    auto ds = std::make_shared<db::Dataset>(database, IBTransaction1);
    ds->setParamCheck(def->paramCheck);
    // With no explicit select, the whole table is read, e.g. select * from the quoted "JKONTO".
    ds->setSelectSql(def->select.isEmpty()
                         ? QStringLiteral("select * from ") + db::Database::quote(def->table)
                         : def->select);
    ds->setUpdateSql(updateObject(def->update));
    // The generator fills the last key column, e.g. q_pom_denik with key "ID_UZIVATEL,AIC" gets
    // AIC from GEN_POMDENIK_AIC; the fill setting chooses whether the value is drawn on append or
    // on post.
    if (!def->generator.isEmpty())
        ds->setGenerator(keyList(def->key).constLast(), def->generator, def->fill);
    return **datasets_.insert(id, ds);
}
