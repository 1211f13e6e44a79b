#pragma once

#include <QString>

class BatchMove;
class DialogService;

// "Import systémových tabulek": the shipped report definitions (the author's rows of
// SESTAVY by AUTOR_ID), filters (FILTRY by CISLO) and code lists (CISELNIK by ID and
// PORADI) copied from the program folder's "ImpSestavy/system.gdb" into the system database,
// each table replacing the rows whose key it brings (mode 2), so running it twice leaves one
// copy. Also run at login when "ImpSestavy/UPDATE.NOW" is there.
class SystemTablesImport {
public:
    // Akt_program.exedir + "ImpSestavy/system.gdb".
    static QString sourcePath();

    // Copies the three tables through the mover (whose target is the system database); after
    // each the "… OK" message, or the table's error in its place. A missing source file is
    // said and nothing is copied. True when every table was copied whole.
    static bool run(BatchMove& mover, DialogService& dialogs, const QString& source);
};
