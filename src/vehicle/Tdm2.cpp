/*
 * Keeps two catalogues built on first use: the work tables and the module's datasets. From them it
 * makes the list-window views and the datasets with their update statements and key generators.
 * Lookups match view or table names, or dataset or update-object names, ignoring case. Each
 * dataset takes its generator from the work table of the same name, so VYUCTOVANI, which has none,
 * gets no generator.
 */
#include "vehicle/Tdm2.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/UpdateSql.h"

Tdm2::Tdm2() = default;

const std::vector<Tdm2::WorkTable>& Tdm2::workTables() {
    // The per-centre tables ZAKP and VYKAZ_PRACE pick ID_ZAKP and AIC. The two rate tables pick
    // ID_SAZ and hold rows of all centres.
    static const std::vector<WorkTable> tables = {
        {QStringLiteral("ZAKP"), QStringLiteral("ZAKP"), QStringLiteral("Zakázky pracovní"),
         QStringLiteral("GEN_ZAKP_AIC"), QStringLiteral("ID_ZAKP"), true},
        {QStringLiteral("VYKAZ_PRACE"), QStringLiteral("VYKAZ_PRACE"), QStringLiteral("Výkaz práce"),
         QStringLiteral("GEN_VYKAZ_PRACE_AIC"), QStringLiteral("AIC"), true},
        {QStringLiteral("HOD_SAZ"), QStringLiteral("HOD_SAZ"), QStringLiteral("Hodinové sazby"),
         QStringLiteral("GEN_HOD_SAZ_AIC"), QStringLiteral("ID_SAZ"), false},
        {QStringLiteral("HOD_SAZ2"), QStringLiteral("HOD_SAZ2"), QStringLiteral("Hodinové sazby upravené"),
         QStringLiteral("GEN_HOD_SAZ2_AIC"), QStringLiteral("ID_SAZ"), false},
    };
    return tables;
}

const Tdm2::WorkTable* Tdm2::findWorkTable(const QString& viewOrTable) {
    // View and table names are equal in every entry, so either name finds the same entry; the
    // first match is returned.
    for (const WorkTable& t : workTables())
        if (t.view.compare(viewOrTable, Qt::CaseInsensitive) == 0 ||
            t.table.compare(viewOrTable, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

Tdatapohled Tdm2::ownView(const QString& view, const QString& centre) {
    Tdatapohled v;
    const WorkTable* t = findWorkTable(view);
    // An unknown view returns a default Tdatapohled with an empty Kod.
    if (!t) return v;
    v.Kod = t->view;
    v.Tabulka = t->table;
    v.Titulek = t->title;
    v.Databaze = QStringLiteral("F");
    // rates picks the default sort: ID_SAZ for HOD_SAZ and HOD_SAZ2, AIC for the others.
    const bool rates = t->table.startsWith(QLatin1String("HOD_SAZ"));
    // Both the select and the delete of a per-centre table bind :STRED, so deleting clears only
    // that centre's rows. The other tables' delete clears every row.
    if (t->perCentre) {
        v.SQL_select = QStringLiteral("Select * from ") + t->table +
                       QStringLiteral(" where (stred=:STRED) order by AIC");
        v.SQL_delete = QStringLiteral("delete from ") + t->table + QStringLiteral(" where (stred=:STRED) ");
        v.Parametry.insert(QStringLiteral("STRED"), centre);
    } else {
        v.SQL_select = QStringLiteral("Select * from ") + t->table + QStringLiteral(" order by ID_SAZ");
        v.SQL_delete = QStringLiteral("delete from ") + t->table;
    }
    v.Trideni_default = rates ? QStringLiteral("ID sazby;ID_SAZ") : QStringLiteral("AIC;AIC");
    // Every table is keyed by AIC, including those picked by ID_SAZ.
    v.Klicova_pole = QStringLiteral("AIC");
    v.Pole_pozice = t->pickField;
    v.Pole_hlavni = t->pickField;
    return v;
}

const std::vector<Tdm2::DatasetDef>& Tdm2::datasetDefs() {
    static const std::vector<DatasetDef> defs = [] {
        // Names follow the table, e.g. HOD_SAZ gives q_hod_saz and ibu_hod_saz.
        const auto def = [](const QString& table, const QString& generator) {
            const QString lower = table.toLower();
            return DatasetDef{QStringLiteral("q_") + lower, QStringLiteral("ibu_") + lower, table,
                              generator};
        };
        std::vector<DatasetDef> list;
        for (const char* table : {"HOD_SAZ", "HOD_SAZ2", "ZAKP", "VYUCTOVANI", "VYKAZ_PRACE"}) {
            const QString name = QString::fromLatin1(table);
            const WorkTable* work = findWorkTable(name);
            list.push_back(def(name, work ? work->generator : QString()));
        }
        return list;
    }();
    return defs;
}

const Tdm2::DatasetDef* Tdm2::findDataset(const QString& name) {
    for (const DatasetDef& d : datasetDefs())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0 ||
            d.update.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

db::UpdateSql Tdm2::updateObject(db::Database& firm, const QString& name) {
    const DatasetDef* def = findDataset(name);
    // An unknown name throws before any SQL is built.
    if (!def) throw db::Error(QStringLiteral("Neznámý objekt zápisu %1.").arg(name));
    // The update statements key the rows on AIC alone.
    return db::UpdateSql::forTable(firm, def->table, {QStringLiteral("AIC")});
}

std::unique_ptr<db::Dataset> Tdm2::dataset(db::Database& firm, db::Transaction& tx,
                                           const QString& name) {
    const DatasetDef* def = findDataset(name);
    if (!def) throw db::Error(QStringLiteral("Neznámý dataset %1.").arg(name));
    auto ds = std::make_unique<db::Dataset>(firm, tx);
    ds->setSelectSql(QStringLiteral("select * from ") + db::Database::quote(def->table));
    // findDataset also accepts update names, so def->update resolves to the same entry again.
    ds->setUpdateSql(updateObject(firm, def->update));
    // Only a dataset with a generator fills AIC on append; for the others, whoever appends the row
    // gives it.
    if (!def->generator.isEmpty())
        ds->setGenerator(QStringLiteral("AIC"), def->generator, db::KeyFill::OnAppend);
    return ds;
}
