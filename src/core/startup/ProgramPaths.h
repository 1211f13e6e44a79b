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
