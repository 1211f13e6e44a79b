/*
 * Builds the catalogue of data views, Tdatapohled records keyed by view name, from two static
 * tables. The first holds one ViewDef per general view; the second holds one DocumentDef per
 * document kind, and each kind becomes a view over DOKLADY filtered by doklad_typ and cost centre.
 * InitDataViews resets a template record, rebuilds every view from it, binds the :STRED and
 * :ID_SKLAD values into each view's parameters and bumps a generation counter. Callers read a view
 * by name, write an edited record back, and refresh a window's copy with FollowCostCentre. The one
 * instance comes from DataViews().
 */
#include "core/catalogue/DataViewCatalogue.h"

#include <stdexcept>

namespace {

// Null pointers, used for texts a ViewDef omits, become an empty QString.
QString u(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// One view other than the documents; null texts stay empty.
struct ViewDef {
    const char* name;
    const char* kod;
    const char* titulek;
    const char* tabulka;
    char db;  // 'F' firm, 'S' system
    const char* select;
    // Delete text for the view's rows; some, like UZIV's, use placeholders other than :STRED and
    // :ID_SKLAD, which bindValues does not fill.
    const char* del;
    // A second delete for detail rows, run with the same placeholders as the main one, e.g. PRIKAZ
    // removes DPrikaz rows of the cost centre.
    const char* delDetail = nullptr;
    const char* pozice = nullptr;
    const char* id = nullptr;
    // Key columns separated by semicolons, unlike the comma lists in TDM1.
    const char* klicova = nullptr;
    const char* hlavni = nullptr;
    const char* jdiVelka = nullptr;
    const char* zakazane = nullptr;
    const char* sloupce = nullptr;
    // Leading count, then COLUMN/number entries; the count matches the entries, e.g.
    // "2;STRED/56;ID/140;" for MAJETEK.
    const char* rozlozeni = nullptr;
    // Only a non-null detail select makes Ma_detail 1 in addOtherViews.
    const char* detail = nullptr;
    const char* podminka = nullptr;
    // Text before the semicolon, then a comma-separated column list, e.g. "Název;NAZEV,ID".
    const char* trideni = nullptr;
    const char* tabulkaDetail = nullptr;
    // These three defaults equal the template's Rezim, Priznak1 and Na_konec. Only Dokl_zauc sets
    // rezim 2, only POKLADNY sets priznak 0 and only ZAKU sets naKonec 1.
    std::uint8_t rezim = 0;
    std::uint8_t priznak = 1;
    std::uint8_t naKonec = 0;
};

// Shared by the DOKLADY view and every document view, so a change here alters all of them.
const char* const kDocColumns =
    "DOKLAD_TYP,CISLO_DOKLADU,FIRMA_ID,DATUM_DPH,UHRAZENO_KC,CELKEMKC,NEDODANO_KC,SAZBY_DPH,"
    "UZAVRENO,ROK,STRED,ID_SKLAD,CELKEM_BEZ_DPH,KOMPLETNE_UHRAZENO";
// Fourteen entries, matching the leading 14; shared like kDocColumns.
const char* const kDocLayout =
    "14;DOKLAD_TYP/40;CISLO_DOKLADU/78;FIRMA_ID/72;NAZEV/180;DATUM_DPH/75;SPLATNOST/90;"
    "CELKEM_BEZ_DPH/93;CELKEMKC/78;UHRAZENO_KC/85;ROZDIL_DOKLAD_SKLAD/86;TYP_DOKLADU/40;"
    "MESTO/250;ICO/135;STRED/54;";

// The cost centre and warehouse appear as :STRED and :ID_SKLAD.
const ViewDef kViews[] = {
    {.name = "UZIV",
     .kod = "UZIV",
     .titulek = "Uživatelé",
     .tabulka = "uzivatel",
     .db = 'S',
     .select = "Select * from uzivatel order by ID",
     .del = "Delete from uzivatel where ID <> 'SUPER' and ID <> :ME",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID",
     .jdiVelka = "ID",
     .sloupce = "ID,JMENO,FIRMA,STREDISKO,OBDOBI,SUPERVISOR,MUSI_ZMENIT,SYSTEM,MODULY",
     .rozlozeni = "6;ID/60;JMENO/284;FIRMA/70;STREDISKO/66;OBDOBI/74;MODULY/144;"},
    {.name = "DPH",
     .kod = "DPH",
     .titulek = "Výkaz DPH",
     .tabulka = "vykaz_dph",
     .db = 'F',
     .select = "Select * from vykaz_dph order by OBDOBI, STRED",
     .del = "Delete from vykaz_dph",
     .pozice = "Obdobi",
     .id = "Obdobi",
     .klicova = "OBDOBI;STRED;DOKLADOVA_RADA;TYP_DPH",
     .zakazane = "OKHJZ",
     .rozlozeni = "8;OBDOBI/56;STRED/56;DOKLADOVA_RADA/56;TYP_DPH/40;Z0/85;Z5/85;Z22/85;DPH5/85;"},
    {.name = "Dokl_zauc",
     .kod = "Dokl_zauc",
     .titulek = "Doklady k zaúčtování",
     .tabulka = "doklady_k_uctovani",
     .db = 'F',
     .select = "Select * from doklady_k_uctovani order by stred,doklad_typ,rok,cislo_dokladu",
     .del = "Delete from doklady_k_uctovani",
     .pozice = "stred;doklad_typ;cislo_dokladu",
     .id = "cislo_dokladu",
     .klicova = "stred;doklad_typ;cislo_dokladu",
     .zakazane = "DKOKHJZ",
     .rozlozeni = "8;STRED/56;DOKLAD_TYP/40;CISLO_DOKLADU/70;ROK/60;DATUM_DPH/75;FIRMA_ID/56;NAZEV/"
                  "250;UCTO_PREDKONTACE/70;",
     .rezim = 2},
    {.name = "MAJETEK",
     .kod = nullptr,
     .titulek = "MAJET",
     .tabulka = "majetek",
     .db = 'F',
     .select = "Select * from majetek order by STRED,ID",
     .del = "Delete from majetek",
     .pozice = "STRED;ID",
     .id = "ID",
     .klicova = "STRED;ID",
     .zakazane = "OKHJZ",
     .rozlozeni = "2;STRED/56;ID/140;"},
    {.name = "BANKA",
     .kod = nullptr,
     .titulek = "BANVYP",
     .tabulka = "banka",
     .db = 'F',
     .select = "Select * from banka order by NAS_UCET,DATUM,ID",
     .del = "Delete from banka",
     .pozice = "ID",
     .id = "ID",
     .klicova = "NAS_UCET;ID",
     .zakazane = "K",
     .rozlozeni = "8;NAS_UCET/140;ID/189;MENA/56;DATUM/75;CASTKA/85;VS/84;SS/84;KS/70;",
     .podminka = "typ_banka='T'"},
    {.name = "ADR",
     .kod = "ADR",
     .titulek = "Adresář",
     .tabulka = "adresar",
     .db = 'F',
     .select = "Select * from ADRESAR where (stred=:STRED) order by ID",
     .del = "Delete from adresar where (stred=:STRED)",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID;STRED",
     .hlavni = "ID",
     .jdiVelka = "ID;SKUPINA;",
     .sloupce = "*",
     .rozlozeni = "7;ID/83;NAZEV/202;ULICE/171;MESTO/191;ICO/69;UTVAR/250;STRED/42;",
     .trideni = "Název;NAZEV,ID"},
    {.name = "POKL",
     .kod = "POKL",
     .titulek = "Pokladna",
     .tabulka = "pokladna",
     .db = 'F',
     .select = "Select * from POKLADNA where (stred=:STRED) order by DATUM",
     .del = "Delete from pokladna where (stred=:STRED)",
     .pozice = "AIC",
     .id = "CISLO",
     .klicova = "AIC",
     .hlavni = "Datum",
     .jdiVelka = "ID_POKLADNA;",
     .zakazane = "K",
     .rozlozeni =
         "8;AIC/60;CISLO/60;ID_POKLADNA/56;STRED/56;RADA/40;CISLO_DOKLADU/49;DATUM/75;CASTKA/85;",
     .podminka = "typ_pokladna='T'",
     .trideni = "Datum;Datum"},
    {.name = "POKLADNY",
     .kod = "POKLADNY",
     .titulek = "Pokladny",
     .tabulka = "Pokladny",
     .db = 'F',
     .select = "Select * from POKLADNY where (STRED=:STRED) order by ID_POKLADNA",
     .del = "Delete from POKLADNY where (STRED=:STRED)",
     .pozice = "ID_POKLADNA",
     .id = "ID_POKLADNA",
     .klicova = "ID_POKLADNA;STRED",
     .hlavni = "ID_POKLADNA",
     .jdiVelka = "ID_POKLADNA;",
     .rozlozeni = "5;ID_POKLADNA/56;STRED/56;MENA/56;POCATECNI_STAV/85;UZAVRENO/40;",
     .priznak = 0},
    {.name = "PRIKAZ",
     .kod = "PRIKAZ",
     .titulek = "Příkazy",
     .tabulka = "prikaz",
     .db = 'F',
     .select = "Select * from PRIKAZ where (stred=:STRED) order by CISLO",
     .del = "Delete from prikaz where (stred=:STRED)",
     .delDetail = "Delete from DPrikaz where stred=:STRED ",
     .pozice = "CISLO",
     .id = "CISLO",
     .klicova = "STRED;CISLO",
     .hlavni = "Datum",
     .jdiVelka = "STRED;CISLO",
     .rozlozeni = "8;STRED/56;CISLO/60;DATUM/75;SPLATNOST/75;UCET/210;KOD_BANKY/70;VS/70;SS/70;",
     .detail = "Select * from DPRIKAZ order by STRED,CISLO,PORADI",
     .tabulkaDetail = "DPRIKAZ"},
    {.name = "INT",
     .kod = "INT",
     .titulek = "Interní doklady",
     .tabulka = "interni_doklady",
     .db = 'F',
     .select = "Select * from INTERNI_DOKLADY where ((stred=:STRED)  and (doklad_typ='INT')) "
               "order by rok,CISLO_DOKLADU",
     .del = "Delete from INTERNI_DOKLADY where ((stred=:STRED)  and (doklad_typ='INT'))",
     .delDetail =
         "Delete from INTERNI_DOKLADY_DETAIL where ((stred=:STRED)  and (doklad_typ='INT'))",
     .pozice = "CISLO_DOKLADU",
     .id = "CISLO_DOKLADU",
     .klicova = "STRED;DOKLAD_TYP;CISLO_DOKLADU",
     .hlavni = "Cislo_dokladu",
     .jdiVelka = "STRED;DOKLAD_TYP;CISLO_DOKLADU",
     .rozlozeni =
         "8;STRED/56;DOKLAD_TYP/40;CISLO_DOKLADU/70;ROK/60;DATUM/75;ZAKL0/85;ZAKL5/85;ZAKL22/85;",
     .detail =
         "Select * from INTERNI_DOKLADY_DETAIL order by STRED,DOKLAD_TYP,CISLO_DOKLADU,PORADI",
     .tabulkaDetail = "INTERNI_DOKLADY_DETAIL"},
    {.name = "IND",
     .kod = "IND",
     .titulek = "Interní daňové doklady",
     .tabulka = "interni_doklady",
     .db = 'F',
     .select = "Select * from INTERNI_DOKLADY where ((stred=:STRED)  and (doklad_typ='IND')) "
               "order by CISLO_DOKLADU",
     .del = "Delete from INTERNI_DOKLADY where ((stred=:STRED)  and (doklad_typ='IND'))",
     .delDetail =
         "Delete from INTERNI_DOKLADY_DETAIL where ((stred=:STRED)  and (doklad_typ='IND'))",
     .pozice = "CISLO_DOKLADU",
     .id = "CISLO_DOKLADU;",
     .klicova = "STRED;DOKLAD_TYP;CISLO_DOKLADU",
     .hlavni = "Cislo_dokladu",
     .jdiVelka = "STRED;DOKLAD_TYP;CISLO_DOKLADU",
     .rozlozeni =
         "8;STRED/56;DOKLAD_TYP/40;CISLO_DOKLADU/70;ROK/60;DATUM/75;ZAKL0/85;ZAKL5/85;ZAKL22/85;",
     .tabulkaDetail = "INTERNI_DOKLADY_DETAIL"},
    {.name = "MUZAVER",
     .kod = "MUZAVER",
     .titulek = "Uzávěrky maloobchodního prodeje",
     .tabulka = "MAL_UZAVER",
     .db = 'F',
     .select = "Select * from MAL_UZAVER where (stred=:STRED)  and (id_sklad=:ID_SKLAD) "
               "order by DATUM,CISLO_DOKLADU",
     .del = "Delete from MAL_UZAVER where (stred=:STRED) and (id_sklad=:ID_SKLAD)",
     .pozice = "CISLO_DOKLADU",
     .klicova = "CISLO_DOKLADU;STRED;ID_SKLAD",
     .hlavni = "CISLO_DOKLADU",
     .zakazane = "HJRK",
     .rozlozeni = "8;CISLO_DOKLADU/70;STRED/56;ID_SKLAD/56;DATUM/75;POSLEDNI_DOKLAD_MAL/"
                  "70;TRZBA_HOTOVE/85;TRZBA_KARTOU/85;UHRADA_DOKLADU/85;"},
    {.name = "FIR",
     .kod = "FIR",
     .titulek = "Firmy",
     .tabulka = "firmy",
     .db = 'S',
     .select = "Select * from FIRMY order by ID",
     .del = "Delete from FIRMY",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID",
     .jdiVelka = "ID",
     .zakazane = "K",
     .rozlozeni = "4;ID/60;NAZEV/249;ICO/74;MESTO/249;"},
    {.name = "STRED",
     .kod = "STRED",
     .titulek = "Střediska",
     .tabulka = "STRED",
     .db = 'F',
     .select = "Select * from STRED order by ID",
     .del = "Delete from STRED",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID",
     .jdiVelka = "ID",
     .rozlozeni = "2;ID/46;NAZEV/144;"},
    {.name = "FILTRY",
     .kod = "FILTRY",
     .titulek = "Filtry",
     .tabulka = "filtry",
     .db = 'S',
     .select = "Select * from filtry order by ID_databaze, poradi",
     .del = "Delete from Filtry",
     .pozice = "Cislo",
     .id = "Cislo",
     .klicova = "CISLO",
     .rozlozeni =
         "7;CISLO/60;PORADI/85;ID_DATABAZE/224;NAZEV/250;INTERNI/40;AKTIVNI/40;AUTOR/250;"},
    {.name = "CISELNIK",
     .kod = "CISELNIK",
     .titulek = "Číselníky",
     .tabulka = "ciselnik",
     .db = 'S',
     .select = "Select * from Ciselnik",
     .del = "Delete from ciselnik",
     .pozice = "CISLO_DOKLADU",
     .klicova = "ID;PORADI",
     .jdiVelka = "ID",
     .rozlozeni = "6;ID/250;PORADI/60;HODNOTA/250;TYP/70;HODNOTA2/250;HODNOTA3/250;"},
    {.name = "ArchivJU",
     .kod = "ArchivJU",
     .titulek = "Archiv",
     .tabulka = "archiv_uhrad",
     .db = 'F',
     .select = "Select * from Archiv_uhrad",
     .del = "Delete from archiv_uhrad",
     .pozice = "CISLO_DOKLADU",
     .klicova = "AIC",
     .jdiVelka = "AIC",
     .rozlozeni = "8;AIC/60;DATUM/75;CISLO_DOKLADU/210;KC/85;ZAKL0/85;ZAKL5/85;DPH5/85;ZAKL22/85;"},
    {.name = "SEST",
     .kod = "SEST",
     .titulek = "Sestavy",
     .tabulka = "Sestavy",
     .db = 'S',
     .select = "Select * from Sestavy order by ID_DATABAZE, AIC",
     .del = "Delete from sestavy",
     .pozice = "AIC",
     .id = "AIC",
     .klicova = "AIC",
     .jdiVelka = "ID_DATABAZE",
     .rozlozeni = "8;AIC/60;ID_DATABAZE/224;NAZEV/250;NAZEV_PTS/140;PORADI/85;SESTAVA/40;DETAIL/"
                  "40;AKTIVNI/40;"},
    {.name = "PSC",
     .kod = "PSC",
     .titulek = "PSČ",
     .tabulka = "psc",
     .db = 'S',
     .select = "Select * from psc order by mesto",
     .del = "Delete from psc",
     .pozice = "MESTO;PSC",
     .klicova = "ID",
     .jdiVelka = "PSC",
     .rozlozeni = "4;ID/60;MESTO/250;PSC/70;UTO/40;"},
    {.name = "CEN",
     .kod = "CEN",
     .titulek = "Ceník",
     .tabulka = "cenik",
     .db = 'F',
     .select = "Select * from cenik where (stred=:STRED) and (id_sklad=:ID_SKLAD) order by ID",
     .del = "delete from cenik where (stred=:STRED) and (id_sklad=:ID_SKLAD)",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID;STRED;ID_SKLAD",
     .hlavni = "ID",
     .jdiVelka = "STRED;ID;ID_SKLAD;SKUPINA",
     .sloupce = "ID,NAZEV,TYP_POLOZKY,STRED,ID_SKLAD,SKLADEM,PC_A",
     .rozlozeni = "10;ID/112;EAN/60;NAZEV/369;TYP_POLOZKY/29;PC_A/62;SKLADEM/39;MJ/90;"
                  "SKLADOVA_CENA/76;STRED/53;ID_SKLAD/72;",
     .trideni = "Název;NAZEV,ID"},
    {.name = "POHYB",
     .kod = "POHYB",
     .titulek = "Pohyb",
     .tabulka = "Pohyb",
     .db = 'F',
     .select = "Select * from pohyb order by doklad_typ,cislo_dokladu,poradi",
     .del = "delete from pohyb",
     .pozice = "DOKLAD_TYP",
     .klicova = "DOKLAD_TYP;STRED;CISLO_DOKLADU;PORADI",
     .hlavni = "CISLO_DOKLADU",
     .jdiVelka = "DOKLAD_TYP;STRED",
     .zakazane = "ZTSDOK",
     .rozlozeni = "8;DOKLAD_TYP/40;STRED/56;CISLO_DOKLADU/70;PORADI/60;DATUM/75;ID_FIRMA/"
                  "56;TYP_POLOZKY/40;TEXT/250;",
     .trideni = "Datum;DATUM,DOKLAD_TYP,CISLO_DOKLADU,PORADI"},
    {.name = "DOKLADY",
     .kod = "DOKLADY",
     .titulek = "Všechny doklady",
     .tabulka = "doklady",
     .db = 'F',
     .select = "Select * from doklady order by doklad_typ,rok,cislo_dokladu",
     .del = "delete from doklady",
     .pozice = "CISLO_DOKLADU",
     .klicova = "CISLO_DOKLADU;DOKLAD_TYP;STRED",
     .hlavni = "CISLO_DOKLADU",
     .jdiVelka = "DOKLAD_TYP;STRED",
     .zakazane = "ZDOK",
     .sloupce = kDocColumns,
     .rozlozeni = kDocLayout,
     .trideni = "Datum DPH;DATUM_DPH,DOKLAD_TYP,CISLO_DOKLADU",
     .tabulkaDetail = "POHYB"},
    {.name = "TEXTY",
     .kod = "TEXTY",
     .titulek = "Texty",
     .tabulka = "texty",
     .db = 'F',
     .select = "Select * from TEXTY  order by ID,STRED",
     .del = "delete from TEXTY ",
     .pozice = "ID",
     .id = "ID",
     .klicova = "STRED;ID",
     .hlavni = "ID",
     .jdiVelka = "DOKLAD_TYP;STRED",
     .rozlozeni = "4;STRED/56;ID/56;POPIS/210;RADY/250;"},
    {.name = "JDENIK",
     .kod = "JDENIK",
     .titulek = "JDENIK",
     .tabulka = "JDENIK",
     .db = 'F',
     .select = "Select * from JDENIK order by CISLO",
     .del = "delete from JDENIK",
     .pozice = "AIC",
     .id = "AIC",
     .klicova = "AIC",
     .hlavni = "AIC",
     .jdiVelka = "DOKLAD_TYP;STRED",
     .rozlozeni =
         "8;AIC/60;CISLO/60;DATUM/75;CISLO_DOKLADU/210;POPIS/250;PRIJEM/85;VYDEJ/85;B_PRIJEM/85;"},
    {.name = "JIZDY",
     .kod = "JIZDY",
     .titulek = "JIZDY",
     .tabulka = "JIZDY",
     .db = 'F',
     .select = "Select * from JIZDY order by DATUM,PORADI",
     .del = "delete from JIZDY",
     .pozice = "AIC",
     .id = "AIC",
     .klicova = "AIC",
     .hlavni = "AIC",
     .jdiVelka = "DATUM;PORADI",
     .rozlozeni =
         "8;AIC/60;AUTO_SPZ/84;DATUM/75;PORADI/60;ID/140;POPIS/250;UCEL/250;ZAKAZNIK_ID/112;"},
    {.name = "AUTA",
     .kod = "AUTA",
     .titulek = "AUTA",
     .tabulka = "AUTA",
     .db = 'F',
     .select = "Select * from AUTA order by SPZ",
     .del = "delete from AUTA",
     .pozice = "SPZ",
     .id = "SPZ",
     .klicova = "SPZ",
     .hlavni = "SPZ",
     .jdiVelka = "SPZ",
     .rozlozeni = "8;SPZ/84;POPIS/250;PHM/112;SPOTREBA/85;NAHRADA1/85;POC_STAV_KM/85;KONC_STAV_KM/"
                  "85;FIREMNICH_KM/85;"},
    {.name = "TRASY",
     .kod = "TRASY",
     .titulek = "TRASY",
     .tabulka = "OBV_TRASY",
     .db = 'F',
     .select = "Select * from OBV_TRASY order by ID",
     .del = "delete from OBV_TRASY",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID",
     .hlavni = "ID",
     .jdiVelka = "ID",
     .rozlozeni = "8;ID/140;POPIS/250;ZAKAZNIK_ID/112;UCEL/250;KM_1/85;KM_2/85;KMS_1/85;KMS_2/85;"},
    {.name = "JKONTO",
     .kod = "JKONTO",
     .titulek = "JKonto",
     .tabulka = "JKONTO",
     .db = 'F',
     .select = "Select * from JKONTO order by ID",
     .del = "delete from JKONTO",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID",
     .hlavni = "ID",
     .jdiVelka = "ID",
     .rozlozeni = "8;ID/56;NAZEV/250;TYP/40;PP/40;KOEF_POSOBNI/85;KOEF_PZBOZI/85;KOEF_PSLUZBY/"
                  "85;KOEF_POSTATNI/85;"},
    {.name = "JPOHYBY",
     .kod = "JPOHYBY",
     .titulek = "JPohyby",
     .tabulka = "JPOHYBY",
     .db = 'F',
     .select = "Select * from JPOHYBY order by ID",
     .del = "delete from JPOHYBY",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID",
     .hlavni = "ID",
     .jdiVelka = "DOKLAD_TYP;STRED",
     .rozlozeni = "3;ID/56;NAZEV/250;TYP/40;"},
    {.name = "DENIK",
     .kod = "DENIK",
     .titulek = "DENIK",
     .tabulka = "DENIK",
     .db = 'F',
     .select = "Select * from DENIK order by AIC",
     .del = "delete from DENIK",
     .pozice = "AIC",
     .id = "AIC",
     .klicova = "AIC",
     .hlavni = "AIC",
     .zakazane = "DKZ",
     .rozlozeni = "8;AIC/60;DATUM/75;CISLO_DOKLADU/210;POPIS/250;CASTKA/85;UCET_MD/56;UCET_DAL/"
                  "56;SYMBOL/210;"},
    {.name = "OSNOVA",
     .kod = "OSNOVA",
     .titulek = "OSNOVA",
     .tabulka = "OSNOVA",
     .db = 'F',
     .select = "Select * from OSNOVA order by ID",
     .del = "delete from OSNOVA",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID",
     .hlavni = "ID",
     .rozlozeni = "3;ID/75;NAZEV/354;TYP/25;"},
    {.name = "VZTAH",
     .kod = "VZTAH",
     .titulek = "VZTAH",
     .tabulka = "VZTAH",
     .db = 'F',
     .select = "Select * from VZTAH order by ID",
     .del = "delete from VZTAH",
     .delDetail = "delete from dvztah",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID",
     .hlavni = "ID",
     .jdiVelka = "DOKLAD_TYP;STRED",
     .rozlozeni =
         "8;ID/56;NAZEV/250;TYP/40;TYP_VFA/40;TYP_PFA/40;TYP_DVF/40;TYP_DPF/40;TYP_PRO/40;",
     .detail = "Select * from DVZTAH",
     .tabulkaDetail = "DVZTAH"},
    {.name = "ZAKU",
     .kod = "ZAKU",
     .titulek = "zakazky",
     .tabulka = "zakazky",
     .db = 'F',
     .select = "Select * from zakazky where (stred=:STRED) order by ID",
     .del = "delete from zakazky where (stred=:STRED)",
     .pozice = "ID",
     .id = "ID",
     .klicova = "ID;STRED",
     .hlavni = "ID",
     .jdiVelka = "ID",
     .rozlozeni =
         "8;ID/154;STRED/56;POPIS/250;NAKLADY/85;VYNOSY/85;DATUM_OD/75;DATUM_DO/75;UZAVRENO/40;",
     .naKonec = 1},
};

// The kind code serves as view name, doklad_typ filter value and Kod_nahradni; a null condition
// leaves Podminka empty.
struct DocumentDef {
    const char* kind;
    const char* titulek;
    const char* podminka;
};

// Seventeen kinds; this order is the order documentKinds() returns. No kind equals a kViews name,
// and a clash would let the document view replace the general one.
const DocumentDef kDocuments[] = {
    {"VFA", "Vydané faktury", "typ_vfa='T'"},
    {"PRO", "Proforma faktury", "typ_pro='T'"},
    {"PFA", "Přijaté faktury", "typ_pfa='T'"},
    {"OBJ", "Objednávky odběratelů", nullptr},
    {"PS", "Příjemky na sklad", "typ_ps='T'"},
    {"DL", "Dodací listy", "typ_dl='T'"},
    {"ZAK", "Zakázky", nullptr},
    {"MAL", "Maloobchod", "typ_mal='T'"},
    {"PHO", "Prodej za hotové", "typ_pho='T'"},
    {"VOB", "Vlastní objednávky", nullptr},
    {"DPF", "Dobropis přijaté faktury", "typ_dpf='T'"},
    {"DVF", "Dobropis vydané faktury", "typ_dvf='T'"},
    {"PRP", "Převodka příjem", "typ_prp='T'"},
    {"PRV", "Převodka výdej", "typ_prv='T'"},
    {"NAB", "Nabídky", nullptr},
    {"OBV", "Objednávka vlastní (vlastní)", nullptr},
    {"OBC", "Objednávka cizí (zákaznická)", nullptr},
};

// Sets the parameter values the view's texts use.
void bindValues(Tdatapohled& v, const QString& stred, const QString& sklad) {
    // All four SQL texts are searched, so a placeholder in any of them gets a value. Clearing
    // first drops values from a previous build. For example, CEN gets STRED and ID_SKLAD, while
    // FIR gets none. The match is case-sensitive, and every placeholder shown is upper case.
    const QString all = v.SQL_select + v.SQL_delete + v.SQL_delete_detail + v.SQL_detail;
    v.Parametry.clear();
    if (all.contains(QLatin1String(":STRED"))) v.Parametry.insert(QStringLiteral("STRED"), stred);
    if (all.contains(QLatin1String(":ID_SKLAD")))
        v.Parametry.insert(QStringLiteral("ID_SKLAD"), sklad);
}

}  // namespace

// Built with null cost centre and warehouse, so views using :STRED or :ID_SKLAD hold empty values
// until InitDataViews runs again.
DataViewCatalogue::DataViewCatalogue() { InitDataViews(QString(), QString()); }

// Built once from kDocuments and not affected by InitDataViews.
const QStringList& DataViewCatalogue::documentKinds() {
    static const QStringList kinds = [] {
        QStringList k;
        for (const DocumentDef& d : kDocuments) k << u(d.kind);
        return k;
    }();
    return kinds;
}

// operator[] inserts a record when the name is new; either way the record is reset to the
// template, so a repeated name starts over. Zaznam keeps the name for FollowCostCentre.
Tdatapohled& DataViewCatalogue::add(const QString& name) {
    Tdatapohled& v = views_[name];
    v = vzor_;
    v.Zaznam = name;
    return v;
}

// Steps run in a fixed order: store the values, reset the template, clear, add general views, add
// document views, bind, then count the rebuild. The clear also discards records stored by putBack,
// and references from Datapohled stop being valid.
void DataViewCatalogue::InitDataViews(const QString& costCentre, const QString& warehouse) {
    stred_ = costCentre;
    sklad_ = warehouse;
    // Fields the builders leave unset keep these template values; document views keep Databaze "F"
    // and Pole_pozice "CISLO_DOKLADU" this way.
    vzor_ = Tdatapohled();
    vzor_.Databaze = QStringLiteral("F");
    vzor_.Priznak1 = 1;
    vzor_.Rezim = 0;
    vzor_.Pole_pozice = QStringLiteral("CISLO_DOKLADU");
    vzor_.Na_konec = 0;
    views_.clear();
    addOtherViews();
    addDocumentViews();
    // Binding runs after both builders, so every view, document views included, gets parameters.
    for (Tdatapohled& v : views_) bindValues(v, stred_, sklad_);
    // Rises by one on every rebuild, including the one the constructor runs.
    ++generation_;
}

// Every text field is overwritten, so an omitted one ends up empty rather than keeping the
// template's value. IND and DOKLADY name a detail table but have no detail select, so their
// Ma_detail is 0, while PRIKAZ, INT and VZTAH get 1.
void DataViewCatalogue::addOtherViews() {
    for (const ViewDef& d : kViews) {
        Tdatapohled& v = add(u(d.name));
        v.Kod = u(d.kod);
        v.Titulek = u(d.titulek);
        v.Tabulka = u(d.tabulka);
        // The 'F' or 'S' character becomes a one-character string.
        v.Databaze = QString(QLatin1Char(d.db));
        v.SQL_select = u(d.select);
        v.SQL_delete = u(d.del);
        v.SQL_delete_detail = u(d.delDetail);
        v.Pole_pozice = u(d.pozice);
        v.Pole_ID = u(d.id);
        v.Klicova_pole = u(d.klicova);
        v.Pole_hlavni = u(d.hlavni);
        v.Pole_jdi_velka = u(d.jdiVelka);
        v.Zakazane_akce = u(d.zakazane);
        v.Sloupce = u(d.sloupce);
        v.Rozlozeni_default = u(d.rozlozeni);
        v.SQL_detail = u(d.detail);
        v.Ma_detail = d.detail ? 1 : 0;
        v.Podminka = u(d.podminka);
        v.Trideni_default = u(d.trideni);
        v.Tabulka_detail = u(d.tabulkaDetail);
        v.Rezim = d.rezim;
        v.Priznak1 = d.priznak;
        v.Na_konec = d.naKonec;
    }
}

// For PFA the select reads "Select * from DOKLADY where (doklad_typ='PFA') and (stred=:STRED)
// order by rok,CISLO_DOKLADU". VFA and PHO get one more blank before "order", making two. The
// deletes of DOKLADY and POHYB reuse the same condition, so both are limited to one kind and one
// cost centre.
void DataViewCatalogue::addDocumentViews() {
    for (const DocumentDef& d : kDocuments) {
        const QString kind = u(d.kind);
        const QString where = QStringLiteral("(doklad_typ='%1') and (stred=:STRED) ").arg(kind);
        const bool twoBlanks = kind == QLatin1String("VFA") || kind == QLatin1String("PHO");
        Tdatapohled& v = add(kind);
        v.SQL_select = QStringLiteral("Select * from DOKLADY where ") + where +
                       (twoBlanks ? QStringLiteral(" ") : QString()) +
                       QStringLiteral("order by rok,CISLO_DOKLADU");
        v.SQL_delete = QStringLiteral("delete from Doklady where ") + where;
        v.SQL_delete_detail = QStringLiteral("delete from pohyb where ") + where;
        v.Tabulka_detail = QStringLiteral("POHYB");
        v.Sloupce = u(kDocColumns);
        v.Rozlozeni_default = u(kDocLayout);
        v.Tabulka = QStringLiteral("doklady");
        v.Titulek = u(d.titulek);
        v.Kod_nahradni = kind;
        v.Pole_hlavni = QStringLiteral("CISLO_DOKLADU");
        v.Pole_ID = QStringLiteral("CISLO_DOKLADU");
        v.Klicova_pole = QStringLiteral("STRED;DOKLAD_TYP;CISLO_DOKLADU");
        v.Pole_jdi_velka = QStringLiteral("DOKLAD_TYP;STRED");
        v.Podminka = u(d.podminka);
        v.Trideni_default = QStringLiteral("Datum DPH;DATUM_DPH,CISLO_DOKLADU");
    }
}

// The lookup is exact and case-sensitive, and an unknown name throws std::out_of_range. The
// reference stays valid until the next InitDataViews, since only that inserts or clears.
const Tdatapohled& DataViewCatalogue::Datapohled(const QString& name) const {
    const auto it = views_.constFind(name);
    if (it == views_.constEnd()) throw std::out_of_range("unknown data view " + name.toStdString());
    return *it;
}

// Replaces an existing record whole, parameters included, without rebinding; it never adds a name
// and throws for an unknown one.
void DataViewCatalogue::putBack(const QString& name, const Tdatapohled& record) {
    auto it = views_.find(name);
    if (it == views_.end()) throw std::out_of_range("unknown data view " + name.toStdString());
    *it = record;
}

// The sort is case-sensitive by code point, so "Dokl_zauc" comes after "DVF": "DENIK", "DL",
// "DOKLADY", "DPF", "DPH", "DVF", "Dokl_zauc".
QStringList DataViewCatalogue::names() const {
    QStringList n = views_.keys();
    n.sort();
    return n;
}

// The copy is matched by its Zaznam; false means unknown, and the copy is then unchanged. For
// example, a copy holding STRED=01 plus a key of its own gets STRED from the catalogue and keeps
// its own key.
bool DataViewCatalogue::FollowCostCentre(Tdatapohled& copy) const {
    const auto it = views_.constFind(copy.Zaznam);
    if (it == views_.constEnd()) return false;
    // The catalogue's values replace those it has; a window's own parameters stay.
    for (auto p = it->Parametry.cbegin(); p != it->Parametry.cend(); ++p)
        copy.Parametry.insert(p.key(), p.value());
    return true;
}

// Constructed on first call, with C++11 thread-safe static initialisation, and kept until the
// program exits.
DataViewCatalogue& DataViews() {
    static DataViewCatalogue catalogue;
    return catalogue;
}
