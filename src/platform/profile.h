#pragma once
// The application profile: the program's settings file KORVELAN32.INI, beside
// the executable unless pointed elsewhere (tests, mapping files).
#include "platform/ini_file.h"

namespace kv {

IniFile& profile();
// An empty path goes back to the default beside the executable.
void setProfilePath(const QString& path);
QString defaultProfilePath();

} // namespace kv
