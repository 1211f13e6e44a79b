#pragma once

// Reading and writing VORKA.INI (basedir + "VORKA.INI", Windows-1250).

enum class IniPart {
    Modules = 0,  // [Maloobchod], [Odbyt], [Sklad], [Obecne], [Ucto2]: read at each login
    Data = 1,     // [Data]: data folder, database user and password, base folder; read at start
};

// Flag 1 reads [Data] only: it may replace datadir, dbuser, dbpassword and basedir, and it
// sets dumpdir and creates that folder. Flag 0 reads the module settings with their
// defaults and clamps. A missing file or a broken value gives the default.
void ReadIni(int flag);
inline void ReadIni(IniPart part) { ReadIni(static_cast<int>(part)); }

// Writes every module setting back (never [Data]); other sections of the file stay.
// False when the file cannot be written.
bool WriteIni();
