#pragma once
// The program, Windows and current directories, as Windows-1251 names without a trailing "/".
#include <string>

namespace WinDirs {

// $VELMORA16_WINDIR when set, else $XDG_CONFIG_HOME/velmora16, else velmora16 in ~/.config, the home
// being $HOME or, without it, the user's entry in the password database. For display: characters that
// Windows-1251 lacks show as "?".
std::string WindowsDir();
// The same in the file system's own bytes, as the environment gives it; the one to open files by.
std::string NativeWindowsDir();
// Makes the Windows directory when it does not exist yet (before the first write into it).
void EnsureWindowsDir();
// The directory of the running executable.
std::string ProgramDir();
std::string CurrentDir();

} // namespace WinDirs
