#pragma once

#include <QString>

#include <functional>

class TFmain;

// The handlers of the backups ("Zálohy dat (lokálně)" and "Obnova dat ze zálohy"), of
// "Odeslat datové soubory mailem" and "Odeslat LOG mailem", registered on the main window;
// the restore is also the one the window offers when the login refused a damaged firm file.
namespace BackupMenu {

void Register(TFmain& window);
// The choice of the archive to restore from (a file dialog in the program); tests replace it.
void setArchivePicker(std::function<QString(const QString& folder)> picker);

// The support's name and address: VORKA.INI [Support] Jmeno and Adresa (shipped empty).
QString supportAddress();

}  // namespace BackupMenu
