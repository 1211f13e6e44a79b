#pragma once

#include <QString>

// The program's folders in Akt_program. Folder prefixes end with "/".

// folder + "/" + name, without doubling a separator the folder already ends with.
QString JoinPath(const QString& folder, const QString& name);

// Program folder = exeFolder (trailing "/" added), base folder = program folder,
// data folder = program folder + "Data/".
void InitProgramPaths(const QString& exeFolder);

// Private, Netdir, PTS and SQL as base folder + name. The base folder is a prefix: a BASE
// setting without a trailing "/" glues the names to its last folder name.
void SetBaseFolders();

// basedir + "VORKA.INI".
QString IniFilePath();

// The folder of a firm's preset document texts for a year: program folder + "data/" + firm +
// "/" + year. Built from the firm and the year, never by replacing digits in another path.
QString PresetTextFolder(const QString& firm, const QString& year);
// The older place of those texts: program folder + firm + "/" + year.
QString OldPresetTextFolder(const QString& firm, const QString& year);

// Where the till keeps a copy of every receipt it prints: program folder + "Data/MAL doklady".
QString TillReceiptFolder(const QString& exeFolder);

// Where the backups of "Zálohy dat (lokálně)" go: base folder + "Zálohy dat".
QString BackupFolder();
// Where the support archives go: base folder + "Zálohy pro support".
QString SupportBackupFolder();
// The prefix of the working folder (a RunFolder) a backup makes in those folders.
QString BackupRunPrefix();
