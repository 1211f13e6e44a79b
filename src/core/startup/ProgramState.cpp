/*
 * Defines the program-wide state and module settings declared in the header. ResetModuleSettings
 * gives back the same start values these definitions have.
 */
#include "core/startup/ProgramState.h"

#include "platform/db/Database.h"

takt_program Akt_program;
tmalo_params Malo_params;
todbyt_params Odbyt_params;
tsklad_params Sklad_params;
vorka_params Pokladna2_params;
Decimal Odbyt_zaokrouhleni = Decimal::fromRaw(500000);

// Only the path, user and password are set. Every other connection field keeps the default of
// db::ConnectParams.
db::ConnectParams ProgramConnectParams(const QString& path) {
    db::ConnectParams p;
    p.path = path;
    p.user = Akt_program.dbuser;
    p.password = Akt_program.dbpassword;
    return p;
}

int Velikost_pisma = 10;
bool Autor = false;
bool Cele_radky = true;
int Barevne_schema = 0;
int RefreshDatapohled = 0;
bool Prvni_radek = false;

bool Provadet_log = false;
bool Editace_sestav = false;

// Akt_program, Provadet_log and Editace_sestav are left as they are. Only the module and display
// settings go back to their start values.
void ResetModuleSettings() {
    Malo_params = {};
    Odbyt_params = {};
    Sklad_params = {};
    Pokladna2_params = {};
    Odbyt_zaokrouhleni = Decimal::fromRaw(500000);
    Velikost_pisma = 10;
    Autor = false;
    Cele_radky = true;
    Barevne_schema = 0;
    RefreshDatapohled = 0;
    Prvni_radek = false;
}
