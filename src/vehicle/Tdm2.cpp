#include "vehicle/Tdm2.h"

Tdm2::Tdm2() = default;

const std::vector<Tdm2::WorkTable>& Tdm2::workTables() {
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
    for (const WorkTable& t : workTables())
        if (t.view.compare(viewOrTable, Qt::CaseInsensitive) == 0 ||
            t.table.compare(viewOrTable, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

Tdatapohled Tdm2::ownView(const QString& view, const QString& centre) {
    Tdatapohled v;
    const WorkTable* t = findWorkTable(view);
    if (!t) return v;
    v.Kod = t->view;
    v.Tabulka = t->table;
    v.Titulek = t->title;
    v.Databaze = QStringLiteral("F");
    const bool rates = t->table.startsWith(QLatin1String("HOD_SAZ"));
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
    v.Klicova_pole = QStringLiteral("AIC");
    v.Pole_pozice = t->pickField;
    v.Pole_hlavni = t->pickField;
    return v;
}
