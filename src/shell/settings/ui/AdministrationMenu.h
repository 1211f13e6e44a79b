#pragma once

class TFmain;

// The administrator's items of the main menu that are not list windows: "&Konfigurace
// programu", "Import systémových tabulek", "Inicializace celého střediska", "Inicializace
// celé firmy" and "Vzdálená pomoc s PC", registered on the main window.
namespace AdministrationMenu {
void Register(TFmain& window);
}
