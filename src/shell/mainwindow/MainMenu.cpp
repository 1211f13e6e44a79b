/*
 * Holds the main window's menu as one constant table and answers look-ups in it by name. Each row
 * gives its item's name, the name of its parent row (empty for a top-level menu), the caption, the
 * shortcut text (empty for none), a one-character field and the name of its click handler (empty
 * where there is none). Rows may also carry flags OR-ed together from the aliases below. Rows nest
 * through the parent name up to four levels, as in mnu_system, mnu_Komunikace1, Exportydatabz1,
 * Epxortadresar1. items() hands out the table as written, find() picks one row by name and
 * children() returns the rows directly under a parent; none of them filters by flags.
 */
#include "shell/mainwindow/MainMenu.h"

namespace {

// Disabled. The three Volba rows of &Soubor combine it with B, the four kniha Jízd rows and
// mnu_vyrcisla carry it alone, and every other row with D also carries H.
constexpr unsigned D = MainMenuItem::Disabled;
// Hidden. Flags are written per row: mnu_KnihaJizd is hidden while its four rows carry D alone,
// and Pracovnzakzky1 is hidden while its rows carry no flags. find() and children() return hidden
// rows like any other.
constexpr unsigned H = MainMenuItem::Hidden;
// SupervisorOnly. Each of the seven rows that carry it also carries B: restore, both export
// wizards, the import of system tables, the SQL command and both initialisations.
constexpr unsigned SV = MainMenuItem::SupervisorOnly;
// BlockedWhileBusy. Besides the supervisor rows, it marks login, the three Volba rows, the three
// backups, Konec, the import from the previous period and sending the data files. These four
// aliases are unsigned and OR together into a row's last field. MainMenuItem's Submenu, Checkable
// and Checked flags are written out in full where used.
constexpr unsigned B = MainMenuItem::BlockedWhileBusy;
// The three char aliases fill a row's fifth field; other rows put a letter literal there instead.
// Untouched appears on many submenu heads, such as mnu_soubor and mnu_system, and on plain items
// such as Konec and Kalkulačka.
constexpr char U = MainMenuItem::Untouched;
// Everyone. It also marks five submenu heads: mnu_zalohy, mnu_ucto1, mnu_ucto2, mnu_Komunikace1
// and mnu_ciselniky. Other rows under those heads carry U or a letter instead.
constexpr char E = MainMenuItem::Everyone;
// Nobody. Each of its four rows (mnu_zl, mnu_ukoly, mnu_rev and mnu_rec) is also D | H and has no
// handler name.
constexpr char N = MainMenuItem::Nobody;

// clang-format off
const std::vector<MainMenuItem> kItems = {
    // &Soubor
    {"mnu_soubor", "", "&Soubor", "", U, ""},
    {"mnu_prihlaseni", "mnu_soubor", "Přihlášení uživatele", "", U, "mnu_prihlaseniClick", B},
    {"mnu_volbafirmy", "mnu_soubor", "Volba firmy", "", 'F', "mnu_volbafirmyClick", D | B},
    {"mnu_volbaroku", "mnu_soubor", "Volba roku", "", 'R', "mnu_volbarokuClick", D | B},
    {"mnu_volbastrediska", "mnu_soubor", "Volba střediska", "", 'E', "mnu_volbastrediskaClick", D | B},
    {"mnu_adresar", "mnu_soubor", "&Adresář", "Ctrl+Shift+A", E, "mnu_adresarClick"},
    {"ManulkmoduluZKLAD1", "mnu_soubor", "Manuál k modulu ZÁKLAD", "", U, "", D | H},
    {"mnu_zalohy", "mnu_soubor", "Zálohy dat (lokálně)", "", E, ""},
    {"Zlohaaktulnfirmyasystmovdatabze1", "mnu_zalohy",
     "Záloha aktuální firmy (tento rok) a systémové databáze", "", U,
     "Zlohaaktulnfirmyasystmovdatabze1Click", B},
    {"Zlohaaktulnfirmyvechnyrokyasystmovdatabze1", "mnu_zalohy",
     "Záloha aktuální firmy (všechny roky) a systémové databáze", "", U,
     "Zlohaaktulnfirmyvechnyrokyasystmovdatabze1Click", B},
    {"Zlohavechdatovchsouborvechfiremasystmovdatabze1", "mnu_zalohy",
     "Záloha všech datových souborů všech firem a systémové databáze", "", U,
     "Zlohavechdatovchsouborvechfiremasystmovdatabze1Click", B},
    {"mnu_obnova", "mnu_zalohy", "Obnova dat ze zálohy", "", U, "mnu_obnovaClick", SV | B},
    {"mnu_exportS", "mnu_soubor", "Průvodce exportem dat", "", E, "mnu_exportSClick", H | SV | B},
    {"mnu_konec", "mnu_soubor", "Konec", "Alt+F4", U, "mnu_konecClick", B},

    // &Odbyt
    {"mnu_odbyt", "", "&Odbyt", "", U, ""},
    {"mnu_vfa", "mnu_odbyt", "Vydané &faktury", "Ctrl+Shift+F", 'O', "mnu_vfaClick"},
    {"mnu_pho", "mnu_odbyt", "Prodej za &hotové", "Ctrl+Shift+H", 'O', "mnu_phoClick"},
    {"mnu_pro", "mnu_odbyt", "Pr&oforma faktura", "Ctrl+Shift+O", 'O', "mnu_proClick"},
    {"mnu_pfa", "mnu_odbyt", "&Přijaté faktury", "Ctrl+Shift+P", 'O', "mnu_pfaClick"},
    {"mnu_dvf", "mnu_odbyt", "Dobropis &vydané faktury", "", 'O', "mnu_dvfClick"},
    {"mnu_dpf", "mnu_odbyt", "Dobropis př&ijaté faktury", "", 'O', "mnu_dpfClick"},
    {"mnu_nab", "mnu_odbyt", "Nabídka", "", 'O', "mnu_nabClick"},
    {"mnu_obv", "mnu_odbyt", "Objednávka vlastní (naše)", "", 'O', "mnu_obvClick"},
    {"mnu_obc", "mnu_odbyt", "Objednávka cizí (zákaznická)", "", 'O', "mnu_obcClick"},
    {"Manulkmoduluodbyt1", "mnu_odbyt", "Manuály", "", U, "", D | H},
    {"Poizovndoklad1", "Manulkmoduluodbyt1", "Pořizování dokladů", "", U, ""},
    {"modulOdbyt1", "Manulkmoduluodbyt1", "modul Odbyt", "", U, ""},

    // s&Klad
    {"mnu_sklad", "", "s&Klad", "", U, ""},
    {"mnu_cenik", "mnu_sklad", "Ceník", "Ctrl+Shift+C", 'K', "mnu_cenikClick"},
    {"mnu_dl", "mnu_sklad", "&Dodací listy", "Ctrl+Shift+D", 'K', "mnu_dlClick"},
    {"mnu_ps", "mnu_sklad", "Příjemky na &sklad", "Ctrl+Shift+S", 'K', "mnu_psClick"},
    {"mnu_prp", "mnu_sklad", "Převodka př&íjem", "Ctrl+Shift+I", 'K', "mnu_prpClick"},
    {"mnu_prv", "mnu_sklad", "Převodka výd&ej", "Ctrl+Shift+E", 'K', "mnu_prvClick"},
    {"mnu_aktualizaceSkladu", "mnu_sklad", "Aktualizace skladu", "", 'K', "mnu_aktualizaceSkladuClick"},
    {"mnu_skladdatum", "mnu_sklad", "Aktualizace skladu k datu", "", 'K', "mnu_skladdatumClick", H},
    {"mnu_inventura", "mnu_sklad", "Inventura", "", U, ""},
    {"mnu_inventuraProvest", "mnu_inventura", "Provést inventuru", "", 'K', "mnu_inventuraProvestClick"},
    {"mnu_inventuraTisk", "mnu_inventura", "Vytisknout sestavu", "", 'K', "mnu_inventuraTiskClick"},
    {"mnu_zl", "mnu_sklad", "Zakázkové listy", "Ctrl+Shift+Z", N, "", D | H},
    {"mnu_autorS", "mnu_sklad", "Autorské funkce", "", U, "", H},
    {"aktivnskladydoExcelu1", "mnu_autorS", "aktivní sklady do Excelu", "", U,
     "aktivnskladydoExcelu1Click", H},
    {"Dalfunkce1", "mnu_autorS", "Další funkce", "", U, "", H},
    {"Exportstatisitkyobrtkovost1", "Dalfunkce1", "Export statisitky obrátkovost", "", U,
     "Exportstatisitkyobrtkovost1Click"},
    {"Exportortkovostiakoncovchstav1", "Dalfunkce1",
     "Export obrátkovosti a koncových stavů (upraveno obratkovost5)", "", U,
     "Exportortkovostiakoncovchstav1Click"},
    {"Statistikaobrtkovosti1", "Dalfunkce1", "Výpočet OBRATY_CR_THISY...", "", U,
     "Statistikaobrtkovosti1Click"},
    {"maintainindexesCENIKPOHYBSKLAD21", "Dalfunkce1", "maintain indexes CENIK,POHYB,SKLAD2", "", U,
     "maintainindexesCENIKPOHYBSKLAD21Click"},
    {"NastavenFIRSTNAKUPBEFOREna11trkdejePOCSTAV01", "Dalfunkce1",
     "Nastavení FIRST_NAKUP_BEFORE na 1.1.t.r. kde je POC_STAV<>0", "", U,
     "NastavenFIRSTNAKUPBEFOREna11trkdejePOCSTAV01Click"},
    {"PenosSTATCENIKzminulhoroku1", "Dalfunkce1", "Přenos STAT_CENIK z minulého roku", "", U,
     "PenosSTATCENIKzminulhoroku1Click"},
    {"SloueninformaceonkupechdojinhostediskaK010001", "Dalfunkce1",
     "Sloučení informace o nákupech do jiného střediska (K01->000)", "", U,
     "SloueninformaceonkupechdojinhostediskaK010001Click"},
    {"Uivatelskfunkce1", "mnu_autorS", "Uživatelské funkce", "", U, "", H},
    {"ExportaktulnhoskladudoXLS1", "mnu_sklad", "Export aktuálního skladu do XLS", "", U,
     "ExportaktulnhoskladudoXLS1Click", D | H},
    {"ManulkmoduluSKLAD1", "mnu_sklad", "Manuál k modulu SKLAD", "", U, "", D | H},

    // m&Aloobchod
    {"mnu_malo", "", "m&Aloobchod", "", U, ""},
    {"mnu_mal", "mnu_malo", "&Zjednodušené zadávání dokladů maloobchodu", "Ctrl+Shift+Z", 'A',
     "mnu_malClick"},
    {"mnu_mal2", "mnu_malo", "&Maloobchodní prodej", "Ctrl+Shift+M", 'A', "mnu_mal2Click"},
    {"mnu_uza", "mnu_malo", "Uzá&věrka prodeje", "", 'A', "mnu_uzaClick"},
    {"mnu_cenikM", "mnu_malo", "&Ceník", "Ctrl+Shift+C", 'A', "mnu_cenikClick"},
    {"mnu_dphM", "mnu_malo", "Výkaz DPH", "", 'T', "mnu_dph1Click"},
    {"mnu_kasa", "mnu_malo", "Přihlášení na kasu", "", U, "", D | H},
    {"mnu_malostat", "mnu_malo", "Statistiky maloprodeje", "", U, "", D | H},

    // &Daňová evidence
    {"mnu_ucto1", "", "&Daňová evidence", "", E, ""},
    {"mnu_u1_denik", "mnu_ucto1", "Deník", "", 'T', "mnu_u1_denikClick"},
    {"mnu_u1_pohyby", "mnu_ucto1", "Pohyby (banka, pokladna..)", "", 'T', "mnu_u1_pohybyClick"},
    {"mnu_u1_konto", "mnu_ucto1", "Typy zápisů (SOC,ZDR,REZ,OSO...)", "", 'T', "mnu_u1_kontoClick"},
    {"mnu_dph1", "mnu_ucto1", "Výkaz DPH", "", 'T', "mnu_dph1Click"},
    {"Kotnrolnhlen1", "mnu_ucto1", "Kontrolní hlášení", "", U, "Kotnrolnhlen1Click"},
    {"mnu_banka1", "mnu_ucto1", "Bankovní výpis", "", 'T', "mnu_banka1Click"},
    {"mnu_prikazy1", "mnu_ucto1", "Příkazy k úhradě", "", 'T', "mnu_prikazy1Click"},
    {"Pomocnselnky1", "mnu_ucto1", "Pomocné číselníky", "", U, "", MainMenuItem::Submenu},
    {"mnu_archivJU", "mnu_ucto1", "Archív úhrad z předchozích let", "", 'T', "mnu_archivJUClick"},

    // &Účetnictví
    {"mnu_ucto2", "", "&Účetnictví", "", E, ""},
    {"mnu_u2_uctovani", "mnu_ucto2", "Účtování do deníku", "", 'T', "mnu_u2_uctovaniClick"},
    {"mnu_u2_denik2", "mnu_ucto2", "Účetní deník", "", 'T', "mnu_u2_denik2Click"},
    {"mnu_u2_int", "mnu_ucto2", "Interní doklady", "", 'T', "mnu_u2_intClick"},
    {"mnu_u2_osnova", "mnu_ucto2", "Osnova", "Ctrl+Shift+O", 'T', "mnu_u2_osnovaClick"},
    {"mnu_U2_predkontace", "mnu_ucto2", "Předkontace", "", 'T', "mnu_U2_predkontaceClick"},
    {"mnu_dph2", "mnu_ucto2", "Výkaz DPH", "", 'T', "mnu_dph1Click"},
    {"N35", "mnu_ucto2", "Kontrolní hlášení (měsíční)", "", U, "N35Click"},
    {"mnu_u2_pokladna", "mnu_ucto2", "Pokladna", "", 'T', "mnu_u2_pokladnaClick"},
    {"mnu_u2_banka", "mnu_ucto2", "Bankovní výpis", "", 'T', "mnu_u2_bankaClick"},
    {"mnu_prikazy2", "mnu_ucto2", "Příkazy k úhradě", "", 'T', "mnu_prikazy2Click"},
    {"mnu_u2_aktualizace", "mnu_ucto2", "Aktualizace úhrad dokladů", "", 'T', "mnu_u2_aktualizaceClick"},
    {"mnu_u2_predvaha", "mnu_ucto2", "Obratová předvaha", "", 'T', "mnu_u2_predvahaClick"},
    {"mnu_u2_tiskdeniku", "mnu_ucto2", "Tisk deníku a jednotlivých účtů, hlavní knihy", "", 'T',
     "mnu_u2_tiskdenikuClick"},
    {"mnu_u2_uzaverka", "mnu_ucto2", "Finanční uzávěrka", "", 'T', "mnu_u2_uzaverkaClick"},
    {"mnu_u2_pom", "mnu_ucto2", "Pomocné číselníky", "", U, "", MainMenuItem::Submenu},
    {"mnu_u2_doklady", "mnu_ucto2", "Doklady k zaúčtování - zobrazit", "", 'T', "mnu_u2_dokladyClick"},
    {"mnu_u2_pokladny", "mnu_ucto2", "Pokladny", "", 'T', "mnu_u2_pokladnyClick"},
    {"Vsledovka1", "mnu_ucto2", "Výsledovka", "", U, "Vsledovka1Click"},
    {"Vsledovkav10001", "mnu_ucto2", "Výsledovka v 1000", "", U, "Vsledovkav10001Click"},
    {"Rozvaha1", "mnu_ucto2", "Rozvaha", "", U, "Rozvaha1Click"},
    {"Rozvahav10001", "mnu_ucto2", "Rozvaha v 1000", "", U, "Rozvahav10001Click"},
    {"mnu_UcZakazky", "mnu_ucto2", "Účetní zakázky", "", 'T', "mnu_UcZakazkyClick", H},
    {"ManulkmoduluUCTO1", "mnu_ucto2", "Manuál k modulu UCTO", "", U, "", D | H},

    // &Další moduly
    {"mnu_zakazky", "", "&Další moduly", "", U, ""},
    {"mnu_KnihaJizd", "mnu_zakazky", "kniha &Jízd", "", U, "", H},
    {"mnu_jizdy", "mnu_KnihaJizd", "&Jízdy", "", 'J', "mnu_jizdyClick", D},
    {"mnu_jizdyhromadne", "mnu_KnihaJizd", "&Hromadné přidání jízd", "", 'J', "mnu_jizdyhromadneClick", D},
    {"mnu_trasy", "mnu_KnihaJizd", "Obvyklé &trasy", "", 'J', "mnu_trasyClick", D},
    {"mnu_auta", "mnu_KnihaJizd", "&Auta", "", 'J', "mnu_autaClick", D},
    {"Pracovnzakzky1", "mnu_zakazky", "Pracovní zakázky", "", U, "", H},
    {"mnu_pracZak", "Pracovnzakzky1", "Pracovní zakázky", "", 'K', "mnu_pracZakClick"},
    {"mnu_hodSaz", "Pracovnzakzky1", "Hodinové sazby", "", 'K', "mnu_hodSazClick"},
    {"mnu_hodsazupr", "Pracovnzakzky1", "Hodinové sazby upravené", "", 'K', "mnu_hodsazuprClick"},
    {"mnu_vykazprace", "Pracovnzakzky1", "Výkaz práce", "", 'K', "mnu_vykazpraceClick"},
    {"mnu_vyuctovani", "Pracovnzakzky1", "Vyúčtování", "", 'K', ""},
    {"mnu_ukoly", "mnu_zakazky", "Úkoly", "", N, "", D | H},
    {"mnu_rev", "mnu_zakazky", "Reklamace vlastní", "", N, "", D | H},
    {"mnu_rec", "mnu_zakazky", "Reklamace cizí", "", N, "", D | H},
    {"mnu_vyrcisla", "mnu_zakazky", "Evidence výrobních čísel", "", 'O', "mnu_vyrcislaClick", D},
    {"Manuly1", "mnu_zakazky", "Manuály", "", U, "", D | H},

    // systé&M
    {"mnu_system", "", "systé&M", "", U, ""},
    {"mnu_Uzivatele", "mnu_system", "&Uživatelé", "", E, "mnu_UzivateleClick"},
    {"mnu_firmy", "mnu_system", "&Firmy", "", E, "mnu_firmyClick"},
    {"mnu_strediska", "mnu_system", "&Střediska", "", E, "mnu_strediskaClick"},
    {"mnu_sestavy", "mnu_system", "&Sestavy a tisky", "", E, "mnu_sestavyClick"},
    {"mnu_filtry", "mnu_system", "Filt&ry", "", E, "mnu_filtryClick"},
    {"mnu_texty", "mnu_system", "Texty na doklady", "", E, "mnu_textyClick"},
    {"mnu_Komunikace1", "mnu_system", "Komunikace", "", E, ""},
    {"mnu_exportM", "mnu_Komunikace1", "Průvodce exportem a importem dat", "", E, "mnu_exportMClick",
     H | SV | B},
    {"mnu_importsestav", "mnu_Komunikace1", "Import systémových tabulek", "", U,
     "mnu_importsestavClick", H | SV | B},
    {"mnu_minuleobdobi", "mnu_Komunikace1", "Import z minulého účetního období", "", U,
     "mnu_minuleobdobiClick", B},
    {"Importdoklad1", "mnu_Komunikace1", "Import dokladů XML", "", U, "Importdoklad1Click"},
    {"ImportdokladCSVZIP1", "mnu_Komunikace1", "Import dokladů CSV (ZIP)", "", U,
     "ImportdokladCSVZIP1Click"},
    {"Exportdokladxml1", "mnu_Komunikace1", "Export dokladů xml", "", U, "Exportdokladxml1Click"},
    {"Exportydatabz1", "mnu_Komunikace1", "Exporty_databází", "", U, ""},
    {"Epxortadresar1", "Exportydatabz1", "Export adresar", "", U, "Epxortadresar1Click"},
    {"Exportcnik1", "Exportydatabz1", "Export cenik", "", U, "Exportcnik1Click"},
    {"Exportosnova1", "Exportydatabz1", "Export osnova", "", U, "Exportosnova1Click"},
    {"Exportsouvztanosti1", "Exportydatabz1", "Export souvztažnosti", "", U, "Exportsouvztanosti1Click"},
    {"Importydatabz1", "mnu_Komunikace1", "Importy_databází", "", U, ""},
    {"Importadresar1", "Importydatabz1", "Import adresar", "", U, "Importadresar1Click"},
    {"Importcenik1", "Importydatabz1", "Import cenik", "", U, "Importcenik1Click"},
    {"Importetnosnovy11", "Importydatabz1", "Import účetní osnovy", "", U, "Importetnosnovy11Click"},
    {"Importsouvztanosti1", "Importydatabz1", "Import souvztažnosti", "", U, "Importsouvztanosti1Click"},
    {"Importydatabzautor1", "mnu_Komunikace1", "Importy databází autor", "", U, ""},
    {"Importetnosnovy1", "Importydatabzautor1", "Import účetní osnovy", "", U, "Importetnosnovy1Click"},
    {"Importsouvztanosti2", "Importydatabzautor1", "Import souvztažnosti", "", U,
     "Importsouvztanosti2Click"},
    {"mnu_ciselniky", "mnu_system", "Pomocné číselníky a funkce", "", E, ""},
    {"Mnu_PSC", "mnu_ciselniky", "PSČ", "", E, "Mnu_PSCClick"},
    {"mnu_interniciselnik", "mnu_ciselniky", "Interní číselník", "", U, "mnu_interniciselnikClick"},
    {"mnu_doklady", "mnu_ciselniky", "&Doklady (celá firma)", "", U, "mnu_dokladyClick"},
    {"mnu_pohyby", "mnu_ciselniky", "&Pohyby (celá firma)", "", U, "mnu_pohybyClick"},
    {"mnu_databaze1", "mnu_ciselniky", "Databázové funkce", "", U, ""},
    {"mnu_sql", "mnu_databaze1", "Provedení SQL příkazu", "", U, "mnu_sqlClick", SV | B},
    {"mnu_initstred", "mnu_databaze1", "Inicializace celého střediska", "", U, "mnu_initstredClick",
     SV | B},
    {"mnu_initfirma", "mnu_databaze1", "Inicializace celé firmy", "", U, "mnu_initfirmaClick", SV | B},
    {"mnu_editace", "mnu_databaze1", "Editovat tiskové sestavy", "", E, "mnu_editaceClick",
     MainMenuItem::Checkable},
    {"mnu_LOG1", "mnu_system", "LOG soubor", "", U, ""},
    {"mnu_log", "mnu_LOG1", "Provádět log", "", U, "mnu_logClick",
     MainMenuItem::Checkable | MainMenuItem::Checked},
    {"mnu_showlog", "mnu_LOG1", "Zobrazení LOG souboru", "", U, "mnu_showlogClick"},
    {"OdeslatLOGmailem1", "mnu_LOG1", "Odeslat LOG mailem", "", U, "OdeslatLOGmailem1Click"},
    {"VymaznLOGsouboru1", "mnu_LOG1", "Vymazání LOG souboru", "", U, "VymaznLOGsouboru1Click"},
    {"mnu_konfig", "mnu_system", "&Konfigurace programu", "", E, "mnu_konfigClick"},
    {"OpravastarhosouboruV1", "mnu_system", "Oprava starého souboru V", "", U,
     "OpravastarhosouboruV1Click", D | H},
    {"testobjcenik1", "mnu_system", "test obj_cenik", "", U, "testobjcenik1Click", D | H},

    // &Nápověda
    {"mnu_napoveda", "", "&Nápověda", "", U, ""},
    {"menu_manualyPDF", "mnu_napoveda", "Manuály k programu v PDF", "", U, "menu_manualyPDFClick"},
    {"mnu_rychlanapoveda", "mnu_napoveda", "Rychlá nápověda - poučení", "", U, "mnu_rychlanapovedaClick"},
    {"mnu_kalkulacka", "mnu_napoveda", "Kalkulačka", "Ctrl+Shift+F12", U, "mnu_kalkulackaClick"},
    {"mnu_kalendar", "mnu_napoveda", "Kalendář", "Ctrl+Shift+F11", U, "mnu_kalendarClick"},
    {"mnu_tiskRTF", "mnu_napoveda", "Prohlížení a tisk TXT souborů", "Ctrl+Shift+F10", E,
     "mnu_tiskRTFClick"},
    {"mnu_podminkypodpora", "mnu_napoveda",
     "Podmínky a obsah služby TECHNICKÁ PODPORA V-ORKA (soubor PDF)", "", U,
     "mnu_podminkypodporaClick", H},
    {"mnu_LicencniPodminky", "mnu_napoveda", "Licenční smlouva k V-ORKA SQL (soubor PDF)", "", U,
     "mnu_LicencniPodminkyClick", H},
    {"mnu_odeslatDATA", "mnu_napoveda", "Odeslat datové soubory mailem", "", E,
     "mnu_odeslatDATAClick", B},
    {"mnu_vzdalenapomocspc", "mnu_napoveda", "Vzdálená pomoc s PC", "", U, "mnu_vzdalenapomocspcClick"},
    {"mnu_novaverze", "mnu_napoveda", "Zjistit novou verzi", "", U, "mnu_novaverzeClick"},
    {"mnu_downloadwww", "mnu_napoveda", "Download centrum (centrum stažení software)", "", U,
     "mnu_downloadwwwClick"},
    {"mnu_oprogramu", "mnu_napoveda", "&O programu", "", U, "mnu_oprogramuClick"},
};
// clang-format on

}  // namespace

// Returns the whole table in written order, with each top-level menu followed by its rows and
// their submenus. kItems is a const object with static storage, so this reference and every
// pointer returned by find() and children() stay valid for the rest of the run and always see the
// same rows.
const std::vector<MainMenuItem>& MainMenu::items() { return kItems; }

// Finds one row by name. Only the argument is trimmed, and the whole name is compared
// case-insensitively: " mnu_CENIK " finds mnu_cenik under s&Klad but not mnu_cenikM. A blank name,
// or a name that no row has, gives nullptr.
const MainMenuItem* MainMenu::find(const QString& name) {
    // A linear scan from the top; if two names differed only in case, the earlier row would win.
    for (const MainMenuItem& item : kItems)
        if (item.nameText().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return &item;
    // The caller must check for nullptr before using the result.
    return nullptr;
}

// Returns the rows directly under a parent, in table order; grandchildren are not included. For
// example, children("mnu_sklad") includes mnu_autorS but none of the seven rows under its child
// Dalfunkce1.
std::vector<const MainMenuItem*> MainMenu::children(const QString& parent) {
    // Holds pointers into kItems, not copies of the rows.
    std::vector<const MainMenuItem*> out;
    // Unlike find(), the name is compared as given, exactly, case-sensitively and without
    // trimming. "MNU_INVENTURA" or " mnu_inventura" gives nothing, while "mnu_inventura" gives its
    // two rows, Provést inventuru and Vytisknout sestavu. An empty name yields the nine top-level
    // menus.
    for (const MainMenuItem& item : kItems)
        if (item.parentText() == parent) out.push_back(&item);
    // The result is empty when no row names the parent, as for any leaf row. This also holds for
    // Pomocnselnky1 and mnu_u2_pom, which carry the Submenu flag but have no rows under them.
    return out;
}
