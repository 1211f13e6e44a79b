/*
 * Holds the fixed tables and small pure rules behind the main menu's modules: which view, window
 * rule and mode each handler id opens, which kinds are documents, the price-level defaults of new
 * document lines, and the clamping of years. Each table is a function-local static built on the
 * first call and shared afterwards. The functions that fill LineParams read Odbyt_params,
 * Sklad_params and Malo_params when they run, so a setting changed later reaches only the next
 * call.
 */
#include "shell/mainwindow/ModuleOpening.h"

#include "core/catalogue/DataViewCatalogue.h"
#include "core/startup/ProgramState.h"

using R = ModuleOpening::Rule;
using M = ModuleOpening::Mode;

// Handler ids are unique in this table but views repeat: PRIKAZ and BANKA each appear twice with
// different modes, and ModuleOpener keeps windows by view, so both items of a pair share one
// window.
const std::vector<ModuleOpening::Module>& ModuleOpening::modules() {
    static const std::vector<Module> m = {
        {"mnu_adresarClick", "ADR", R::Recreated, false},
        {"mnu_cenikClick", "CEN", R::Recreated, false},
        {"mnu_dokladyClick", "DOKLADY", R::Kept, false},
        {"mnu_pohybyClick", "POHYB", R::Kept, false},
        {"mnu_UzivateleClick", "UZIV", R::Kept, false},
        {"mnu_firmyClick", "FIR", R::Kept, false},
        {"mnu_strediskaClick", "STRED", R::Kept, false},
        {"mnu_filtryClick", "FILTRY", R::Kept, false},
        {"mnu_sestavyClick", "SEST", R::Kept, false},
        {"mnu_textyClick", "TEXTY", R::Kept, false},
        {"Mnu_PSCClick", "PSC", R::Kept, false},
        {"mnu_uzaClick", "MUZAVER", R::Kept, false},
        {"mnu_u1_denikClick", "JDENIK", R::Kept, false},
        {"mnu_u1_pohybyClick", "JPOHYBY", R::Kept, false},
        {"mnu_u1_kontoClick", "JKONTO", R::Kept, false},
        {"mnu_dph1Click", "DPH", R::Kept, false},
        {"mnu_u2_pokladnyClick", "POKLADNY", R::Kept, false},
        {"mnu_archivJUClick", "ArchivJU", R::Kept, false},
        {"mnu_u2_dokladyClick", "Dokl_zauc", R::Kept, false},
        {"mnu_UcZakazkyClick", "ZAKU", R::Kept, false},
        {"mnu_autaClick", "AUTA", R::Kept, false},
        {"mnu_jizdyClick", "JIZDY", R::Kept, false},
        {"mnu_trasyClick", "TRASY", R::Kept, false},
        {"mnu_banka1Click", "BANKA", R::Kept, false, M::SingleEntry},
        {"mnu_u2_pokladnaClick", "POKL", R::Recreated, true},
        {"mnu_prikazy1Click", "PRIKAZ", R::Recreated, true, M::SingleEntry},
        {"mnu_prikazy2Click", "PRIKAZ", R::Recreated, true, M::DoubleEntry},
        {"mnu_u2_denik2Click", "DENIK", R::Recreated, true},
        {"mnu_u2_osnovaClick", "OSNOVA", R::Recreated, true},
        {"mnu_U2_predkontaceClick", "VZTAH", R::Recreated, true},
        {"mnu_u2_intClick", "INT", R::Recreated, true},
        {"mnu_u2_bankaClick", "BANKA", R::Recreated, true, M::DoubleEntry},
        {"mnu_pracZakClick", "ZAKP", R::Kept, false},
        {"mnu_hodSazClick", "HOD_SAZ", R::Kept, false},
        {"mnu_hodsazuprClick", "HOD_SAZ2", R::Kept, false},
        {"mnu_vykazpraceClick", "VYKAZ_PRACE", R::Kept, false},
    };
    return m;
}

const ModuleOpening::Module* ModuleOpening::module(const QString& action) {
    // This is a linear, case-sensitive match on the handler id ("Mnu_PSCClick" must come with its
    // capital M), and it returns nullptr when nothing matches.
    for (const Module& m : modules())
        if (action == QLatin1String(m.action)) return &m;
    return nullptr;
}

const std::vector<ModuleOpening::DocumentItem>& ModuleOpening::documentItems() {
    static const std::vector<DocumentItem> d = {
        {"mnu_vfaClick", "VFA"}, {"mnu_phoClick", "PHO"}, {"mnu_proClick", "PRO"},
        {"mnu_pfaClick", "PFA"}, {"mnu_dvfClick", "DVF"}, {"mnu_dpfClick", "DPF"},
        {"mnu_nabClick", "NAB"}, {"mnu_obvClick", "OBV"}, {"mnu_obcClick", "OBC"},
        {"mnu_dlClick", "DL"},   {"mnu_psClick", "PS"},   {"mnu_mal2Click", "MAL"},
    };
    return d;
}

bool ModuleOpening::isDocumentKind(const QString& kind) {
    // Every kind of documentItems() is here; ZAK, VOB, OBJ, PRP and PRV also count as documents
    // though that table has no item for them.
    static const QStringList kinds = {
        QStringLiteral("VFA"), QStringLiteral("PHO"), QStringLiteral("PRO"), QStringLiteral("NAB"),
        QStringLiteral("OBV"), QStringLiteral("OBC"), QStringLiteral("DL"),  QStringLiteral("PS"),
        QStringLiteral("ZAK"), QStringLiteral("MAL"), QStringLiteral("PFA"), QStringLiteral("VOB"),
        QStringLiteral("OBJ"), QStringLiteral("DVF"), QStringLiteral("PRP"), QStringLiteral("PRV"),
        QStringLiteral("DPF")};
    return kinds.contains(kind);
}

bool ModuleOpening::prepareLineParams(const QString& kind, LineParams& params) {
    // An unknown kind returns false before anything in params is touched.
    if (!isDocumentKind(kind)) return false;
    // Only priceLevel survives the reset, and only VOB and OBJ keep it. For example, priceLevel 3
    // with kind OBJ gives chbEan 1, psPismeno 0, no prefix, koeficient "1" and priceLevel 3, while
    // NAB or ZAK take Cena_VFA.
    const int keptLevel = params.priceLevel;
    params = LineParams();
    params.priceLevel = keptLevel;
    if (kind == QLatin1String("PHO"))
        params.priceLevel = Odbyt_params.Cena_PHO;
    else if (kind == QLatin1String("PS") || kind == QLatin1String("PFA") ||
             kind == QLatin1String("DPF"))
        params.priceLevel = Odbyt_params.Cena_PFA;
    else if (kind == QLatin1String("PRP") || kind == QLatin1String("PRV"))
        params.priceLevel = Sklad_params.Cena_PRP;
    else if (kind == QLatin1String("MAL")) {
        params.priceLevel = Malo_params.Cena_pismeno;
        // MAL is the only kind that also takes its entry type from the retail settings.
        params.chbEan = Malo_params.Typ_vkladani;
    } else if (kind != QLatin1String("VOB") && kind != QLatin1String("OBJ"))
        params.priceLevel = Odbyt_params.Cena_VFA;
    return true;
}

void ModuleOpening::prepareRetailLineParams(LineParams& params) {
    // psPismeno and priceLevel both take Cena_pismeno, so a partner level left by an earlier
    // document does not carry into the sale.
    params.chbEan = Malo_params.Typ_vkladani;
    params.psPismeno = Malo_params.Cena_pismeno;
    params.priceLevel = Malo_params.Cena_pismeno;
    params.prefix.clear();
    params.koeficient = QStringLiteral("1");
}

void ModuleOpening::resetLineParams(LineParams& params) {
    // psPismeno is left as it stands; only the entry, price level, prefix and coefficient go back
    // to their defaults.
    params.chbEan = 1;
    params.priceLevel = 0;
    params.prefix.clear();
    params.koeficient = QStringLiteral("1");
}

void ModuleOpening::takePartnerLevel(LineParams& params, const QString& level,
                                     const QString& coefficient, const QString& prefix) {
    static const QStringList levels = {
        QStringLiteral("PC_A"), QStringLiteral("PC_B"), QStringLiteral("PC_C"),
        QStringLiteral("PC_D"), QStringLiteral("PC_E"), QStringLiteral("PC_F"),
        QStringLiteral("PC_G"), QStringLiteral("PC_H"), QStringLiteral("SKLAD")};
    // The prefix is always replaced, even by an empty one.
    params.prefix = prefix.trimmed();
    const QString name = level.trimmed();
    // Without a level the coefficient argument is ignored and psPismeno copies priceLevel.
    if (name.isEmpty()) {
        params.psPismeno = params.priceLevel;
        params.koeficient = QStringLiteral("1,00");
        return;
    }
    // Positions follow the list: PC_A is 0 through PC_H at 7, and SKLAD is 8. For example, " PC_C
    // " trims to index 2. The match is case-sensitive, and an unlisted name keeps psPismeno.
    if (const qsizetype index = levels.indexOf(name); index >= 0) params.psPismeno = int(index);
    const QString k = coefficient.trimmed();
    params.koeficient = k.isEmpty() ? QStringLiteral("1,00") : k;
}

int ModuleOpening::yearInRange(int year, std::optional<int> minYear, std::optional<int> maxYear) {
    // The upper bound is checked first, so with inverted bounds (min 2025, max 2020) year 2030
    // gives 2020 and year 2010 gives 2025.
    if (maxYear && year > *maxYear) return *maxYear;
    if (minYear && year < *minYear) return *minYear;
    return year;
}

std::pair<int, int> ModuleOpening::yearChoice(int current, std::optional<int> minYear,
                                              std::optional<int> maxYear) {
    // Missing bounds fall back to the current year. With current 2024 and only max 2022 the range
    // is 2022 to 2022; with only min 2026 it is 2026 to 2026; with neither it is just 2024.
    const int from = minYear.value_or(std::min(current, maxYear.value_or(current)));
    const int to = maxYear.value_or(std::max(current, from));
    // to is raised to from, so min 2026 with max 2025 offers the single year 2026.
    return {from, std::max(from, to)};
}

bool ModuleOpening::buildsOwnView(const QString& view) {
    // These four views are the last Kept entries of modules().
    static const QStringList own = {QStringLiteral("ZAKP"), QStringLiteral("HOD_SAZ"),
                                    QStringLiteral("HOD_SAZ2"), QStringLiteral("VYKAZ_PRACE")};
    return own.contains(view);
}

bool ModuleOpening::needsModuleWindow(const QString& view) {
    static const QStringList others = {
        QStringLiteral("DOKLADY"),  QStringLiteral("POKL"),      QStringLiteral("BANKA"),
        QStringLiteral("PRIKAZ"),   QStringLiteral("JDENIK"),    QStringLiteral("DENIK"),
        QStringLiteral("INT"),      QStringLiteral("IND"),       QStringLiteral("OSNOVA"),
        QStringLiteral("VZTAH"),    QStringLiteral("Dokl_zauc"), QStringLiteral("JPOHYBY"),
        QStringLiteral("JKONTO"),   QStringLiteral("ArchivJU"),  QStringLiteral("POKLADNY"),
        QStringLiteral("DPH"),      QStringLiteral("JIZDY")};
    // Besides the fixed list, every kind the catalogue reports in documentKinds() counts, so kinds
    // added there need no change here.
    return others.contains(view) || DataViewCatalogue::documentKinds().contains(view);
}

Tdatapohled ModuleOpening::forBaseWindow(const QString& view, Tdatapohled record) {
    // The price list's rows are edited in its card window: until the module registers it,
    // new and edit (D, O) stay off rather than doing nothing.
    const QString letters = needsModuleWindow(view)          ? QStringLiteral("DOKZ")
                            : view == QLatin1String("CEN") ? QStringLiteral("DO")
                                                           : QString();
    // For example, a DOKLADY record with Zakazane_akce "OK" comes back as "OKDZ", with each letter
    // added at most once; views in neither group come back unchanged.
    for (const QChar letter : letters)
        if (!record.Zakazane_akce.contains(letter)) record.Zakazane_akce += letter;
    return record;
}
