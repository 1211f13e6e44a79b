#pragma once

#include <QString>

#include "platform/decimal/Decimal.h"

namespace db {
struct ConnectParams;
}

// Where the program, its data and its folders are, and which firm, year, cost centre and
// warehouse are current. Folder fields end with "/" where they serve as prefixes.
struct takt_program {
    QString datadir;     // prefix of every database file name
    QString exedir;      // folder of the executable, with a trailing "/"
    QString basedir;     // folder of VORKA.INI, Profily, PTS, SQL, DUMP; used as a prefix
    QString privatedir;  // basedir + "Private"
    QString netdir;      // basedir + "Netdir"
    QString ptsdir;      // basedir + "PTS"
    QString sqldir;      // basedir + "SQL"
    QString dumpdir;     // BASE (or the program folder) + "/DUMP"
    QString dbuser;
    QString dbpassword;  // never logged or shown
    QString firma;
    QString nazevfirmy;
    QString ico;
    QString dic;
    QString stred;
    QString rok;
    QString sklad;
    bool platcedph = false;
    bool jucto = false;
    QString inifirma;
};

// [Maloobchod]: retail sale.
struct tmalo_params {
    int Cena_pismeno = 4;
    int Typ_vkladani = 0;
    int Cena_dan = 0;
    QString port_tiskarna = QStringLiteral("LPT1:");
    QString kodovani_for = QStringLiteral("LAT2");
    QString kodovani_tiskarna = QStringLiteral("LAT2");
    QString specline2 = QStringLiteral("  #j#K #c  #D");
    QString filename_for;  // basedir + "mprodej.for" when read
    QString suplik_command = QStringLiteral("s");
    QString Uzaverka_MALO = QStringLiteral("01.01.2000");
};

// [Odbyt]: sales. The rounding step of totals is the separate global Odbyt_zaokrouhleni.
struct todbyt_params {
    int Obvykla_splatnost = 14;
    QString Uzaverka_DPH = QStringLiteral("01.01.2000");
    int Cena_PHO = 0;
    int Cena_VFA = 0;
    int Cena_PFA = 0;
    QString Sazba_DPH_VFA;
    QString Sazba_DPH_PFA;
};

// [Sklad]: stock.
struct tsklad_params {
    bool Vydej_do_zaporu = true;
    QString Uzaverka_sklad = QStringLiteral("01.01.2000");
    bool Pouzivat_UKOD1 = false;
    bool Pouzivat_UKOD2 = false;
    int Externi_kod = 0;
    int Cena_PRP = 0;
    bool Svazat_E = false;
    bool Svazat_F = false;
    bool Svazat_G = false;
    bool Svazat_H = false;
    Decimal Zaokrouhleni_svazani = Decimal(1);
};

// [Ucto2]: double-entry cash desk.
struct vorka_params {
    QString Pokladna_ID2;
    QString Pokladna_rada2;
};

extern takt_program Akt_program;
extern tmalo_params Malo_params;
extern todbyt_params Odbyt_params;
extern tsklad_params Sklad_params;
extern vorka_params Pokladna2_params;
extern Decimal Odbyt_zaokrouhleni;  // rounding step of document totals

// [Obecne]: display settings of the list windows.
extern int Velikost_pisma;     // font size, 8..16
extern bool Cele_radky;        // grids select whole rows
extern int Barevne_schema;     // 0 standard, 1 highlighted
extern int RefreshDatapohled;  // refresh period in seconds, 0..1000 (0 = none)
extern bool Prvni_radek;       // results start on the first row
// The author's installation ([Obecne] Autor=1): it numbers and exports the shipped report
// definitions.
extern bool Autor;

// Switches of the main window, both off at start.
extern bool Provadet_log;
extern bool Editace_sestav;

// A database file opened as the program's database user (Akt_program's dbuser and dbpassword).
db::ConnectParams ProgramConnectParams(const QString& path);

// Puts every module setting back to its default (what a missing INI file gives).
void ResetModuleSettings();
