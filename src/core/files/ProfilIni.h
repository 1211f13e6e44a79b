#pragma once

#include <memory>

#include "core/files/IniFile.h"

// The profile files loaded at login: the user's (Profily/<name>.ini: grid layouts, list
// settings) and the firm's (Profily/_firma_<firm>.ini: record-window label overrides).
// Each login replaces them without saving the previous ones.
extern std::unique_ptr<IniFile> Ini_uzivatel;
extern std::unique_ptr<IniFile> Ini_firma;
