#pragma once

#include <QString>

#include <optional>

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
// False when the file cannot be written or a value could not be kept in it exactly.
bool WriteIni();

// One module setting by its section and key (compared without regard to case), as the file
// holds it: integers as digits, booleans as 1 and 0, decimals with a comma ("0,5"), texts as
// they are. Unknown keys give std::nullopt.
std::optional<QString> ModuleSettingText(const QString& section, const QString& key);
// Whether the text is a value of that setting that the file can keep: a whole number for an
// integer (within the setting's range), 0 or 1 for a boolean, a number for a decimal, a
// text without line breaks and in Windows-1250 for a text.
bool ModuleSettingAccepts(const QString& section, const QString& key, const QString& text);
// Sets the global of the setting from such a text; false, and nothing changes, when the
// setting is unknown or does not accept the text.
bool SetModuleSetting(const QString& section, const QString& key, const QString& text);
