/*
 * Defines the two shared profile files, null until code creates them.
 */
#include "core/files/ProfilIni.h"

std::unique_ptr<IniFile> Ini_uzivatel;
std::unique_ptr<IniFile> Ini_firma;
