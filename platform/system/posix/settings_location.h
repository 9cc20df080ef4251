// Where the per-user settings file lives: Orbanel/Vexmora.reg in the user's
// configuration folder.
#pragma once

#include <string>

// The file under configHome ($XDG_CONFIG_HOME), or under home/.config when
// configHome is null, empty or not absolute. Empty when no absolute folder is known.
std::string settingsFilePathFor(const char* configHome, const char* home);

// The same from this process's environment; the home folder falls back to
// the user database when HOME is unset or not absolute.
std::string userSettingsFilePath();
