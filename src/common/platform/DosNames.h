#pragma once
// File names as the programs hold them (Windows-1251, "/" as delimiter) against the Linux file system
// (UTF-8). Names are resolved as a DOS file system would: a component that does not exist as written is
// matched to the existing entry that equals it letter case aside.
#include <optional>
#include <string>
#include <string_view>

namespace DosFiles {

// The native (UTF-8) path for a Windows-1251 name, resolved letter case aside; components that match
// nothing stay as written, so a new file is created as written.
std::string NativeName(std::string_view name);
// The Windows-1251 form of a native name; nullopt when Windows-1251 cannot hold it.
std::optional<std::string> FromNative(std::string_view native);
// The name as the disk spells it (Windows-1251): each component that exists in another letter case only
// takes the disk's; the rest stays as written.
std::string DiskName(std::string_view name);
// Windows-1251 bytes of a native name, characters without a counterpart as "?"; only for display.
std::string FromNativeLossy(std::string_view native);

bool FileExists(std::string_view name);      // a regular file (or a link to one)
bool DirectoryExists(std::string_view name);

// The class library's name helpers, on "/".
std::string ExtractFilePath(std::string_view name);   // up to and including the last "/"
std::string ExtractFileName(std::string_view name);
std::string ExtractFileExt(std::string_view name);    // from the last "." of the name part, "" if none
std::string ChangeFileExt(std::string_view name, std::string_view ext);
std::string ExpandFileName(std::string_view name);    // absolute, "." and ".." removed

} // namespace DosFiles
