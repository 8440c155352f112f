#pragma once
// Private-profile (INI) files as the class library's TIniFile used them. Every call reads (or rewrites) the
// file on disk, so two programs sharing one file see each other's writes at once. Names and values are
// Windows-1251 bytes; section and key names match letter case aside.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

class IniFile {
public:
    // A name without "/" lies in the Windows directory.
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    // The file's full name, the Windows directory put in front of a bare name.
    const std::string& Path() const { return path_; }

    // The whole value; the default when the key is absent. A file, or a directory holding it, that another
    // user owns or may write is not read: every read gives its default.
    std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
    // Decimal or "0x"/"0X" hexadecimal; anything else gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view ident, std::int32_t def) const;
    // Any non-zero integer is true.
    bool ReadBool(std::string_view section, std::string_view ident, bool def) const;

    // Creates file, section and key as needed and keeps every other line; throws EIniFileError
    // ("Unable to write to %s") when the file cannot be written.
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);  // "1" / "0"

private:
    std::string fileName_;  // as given
    std::string path_;      // resolved
    std::string native_;    // the file system's own bytes
};

// Told, once per file and reason, why a settings file is not read; the programs show it in the error box.
void SetDistrustHandler(std::function<void(const std::string& message)> handler);

} // namespace Platform
