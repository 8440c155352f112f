/*
 * Translates between Windows-1251 names and native UTF-8 paths, and takes paths apart as text.
 * NativeName is the centre: it walks a path component by component, asking the disk for the real
 * spelling, and the existence tests and DiskName go through it. The Extract and Change helpers
 * never touch the disk, and ExpandFileName asks it only for the current directory.
 */
#include "common/platform/DosNames.h"

#include "common/platform/CodePages.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace DosFiles {
namespace {

// lstat does not follow links, so a dangling link counts as existing and keeps its spelling.
bool Exists(const std::string& native)
{
    struct stat st;
    return ::lstat(native.c_str(), &st) == 0;
}

// The entry of dir that equals want (Windows-1251) letter case aside.
std::optional<std::string> MatchEntry(const std::string& dir, std::string_view want)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d)) {
        auto name = FromNative(e->d_name);
        if (name && CodePages::lstrcmpi(*name, want) == 0) {
            // The name is copied because d_name belongs to the directory stream, which is closed
            // below. If several entries differ only in case, the first one readdir returns wins.
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

// For "Docs//READ.ME" with "docs/read.me" on disk, "Docs" is matched to "docs", the doubled slash
// collapses, and "READ.ME" is then looked up in "docs/". Each lookup depends on the components
// before it being resolved already.
std::string NativeName(std::string_view name)
{
    std::string out;
    std::size_t pos = 0;
    if (!name.empty() && name[0] == '/') {
        out.push_back('/');
        pos = 1;
    }
    bool resolving = true;
    while (pos <= name.size()) {
        std::size_t slash = name.find('/', pos);
        if (slash == std::string_view::npos) slash = name.size();
        std::string_view comp = name.substr(pos, slash - pos);
        if (!comp.empty()) {
            std::string native = CodePages::AnsiToUtf8(comp);
            if (resolving && comp != "." && comp != "..") {
                std::string dir = out;
                // The exact spelling is tried first, so it wins over a sibling differing in case
                // and spares a directory scan.
                if (!Exists(dir + native)) {
                    if (auto m = MatchEntry(dir.empty() ? std::string(".") : dir, comp))
                        native = *m;
                    else
                        resolving = false;
                }
            }
            out += native;
            // A trailing slash is kept: "dir/" stays a directory path.
            if (slash < name.size()) out += '/';
        } else if (slash < name.size() && !out.empty() && out.back() != '/') {
            out += '/';
        }
        pos = slash + 1;
    }
    return out;
}

std::optional<std::string> FromNative(std::string_view native)
{
    return CodePages::Utf8ToAnsi(native);
}

std::string DiskName(std::string_view name)
{
    auto ansi = FromNative(NativeName(name));
    // The disk's spelling may contain characters Windows-1251 lacks; the caller's own name is then
    // returned unchanged.
    return ansi ? *ansi : std::string(name);
}

std::string FromNativeLossy(std::string_view native)
{
    if (auto s = FromNative(native)) return *s;
    std::string out;
    for (unsigned char c : native) {
        if (c < 0x80) out += char(c);
        else if ((c & 0xC0) != 0x80) out += '?';
    }
    return out;
}

bool FileExists(std::string_view name)
{
    struct stat st;
    return ::stat(NativeName(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view name)
{
    struct stat st;
    return ::stat(NativeName(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExtractFilePath(std::string_view name)
{
    auto slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view name)
{
    auto slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view name)
{
    auto dot = name.rfind('.');
    auto slash = name.rfind('/');
    // A dot before the last slash belongs to a directory: "/a.b/c" has no extension. The result
    // includes the dot, as in ".txt".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return std::string(name.substr(dot));
}

// ext must bring its own dot: "a.b/c" with ".txt" becomes "a.b/c.txt". An empty ext strips the
// extension.
std::string ChangeFileExt(std::string_view name, std::string_view ext)
{
    auto dot = name.rfind('.');
    auto slash = name.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(name) + std::string(ext);
    return std::string(name.substr(0, dot)) + std::string(ext);
}

// Works on the text alone, so ".." removes the component before it even where that is a symbolic
// link. "/a/./b/../c/" becomes "/a/c", without the trailing slash.
std::string ExpandFileName(std::string_view name)
{
    std::string full;
    if (!name.empty() && name[0] == '/') {
        full = name;
    } else {
        std::vector<char> buf(4096);
        std::string cwd = ::getcwd(buf.data(), buf.size()) ? FromNativeLossy(buf.data()) : std::string("/");
        // In the root directory cwd is already "/", and a second slash is not added.
        full = cwd + (cwd.size() > 1 ? "/" : "") + std::string(name);
    }
    std::vector<std::string> parts;
    std::size_t pos = 1;
    while (pos <= full.size()) {
        std::size_t slash = full.find('/', pos);
        if (slash == std::string::npos) slash = full.size();
        std::string comp = full.substr(pos, slash - pos);
        if (comp == "..") {
            // ".." at the root has nothing to remove and is ignored.
            if (!parts.empty()) parts.pop_back();
        } else if (!comp.empty() && comp != ".") {
            parts.push_back(comp);
        }
        pos = slash + 1;
    }
    std::string out;
    for (auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

} // namespace DosFiles
