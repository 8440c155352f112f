#pragma once
// The program, Windows and current directories, as Windows-1251 names without a trailing "/".
#include <string>

namespace WinDirs {

// $VELMORA16_WINDIR when set, else $XDG_CONFIG_HOME/velmora16 (~/.config/velmora16).
std::string WindowsDir();
// Makes the Windows directory when it does not exist yet (before the first write into it).
void EnsureWindowsDir();
// The directory of the running executable.
std::string ProgramDir();
std::string CurrentDir();

} // namespace WinDirs
