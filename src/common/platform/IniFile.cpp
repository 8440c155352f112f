#include "common/platform/IniFile.h"

#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"
#include "common/platform/Errors.h"
#include "common/platform/WinDirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <optional>
#include <vector>

namespace Platform {
namespace {

constexpr std::size_t kMaxName = 127;   // section and key names are passed cut to this

std::string_view Cut(std::string_view s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// One line of the file without its line end.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // for a key: the text after "=", leading blanks removed
};

Line Classify(std::string_view text)
{
    Line line;
    std::string_view t = TrimLeft(text);
    if (t.empty() || t.front() == ';') return line;
    if (t.front() == '[') {
        t.remove_prefix(1);
        auto close = t.find(']');
        line.kind = Line::Section;
        line.name = Trim(close == std::string_view::npos ? t : t.substr(0, close));
        return line;
    }
    auto eq = t.find('=');
    if (eq == std::string_view::npos) return line;
    line.kind = Line::Key;
    line.name = Trim(t.substr(0, eq));
    line.value = TrimLeft(t.substr(eq + 1));
    return line;
}

// Splits the file's bytes into lines; each view excludes its line end (CR LF, LF or a lone CR).
struct Split {
    std::string_view text;
    std::size_t end;   // offset just past the line end
};

template <typename F>
void ForEachLine(std::string_view bytes, F&& f)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t stop = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        std::size_t next = stop;
        if (next < bytes.size()) next += bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n' ? 2 : 1;
        std::string_view text = bytes.substr(pos, stop - pos);
        if (!f(Split{text, next}, pos)) return;
        pos = next;
    }
}

// The whole file; nullopt when it cannot be read (absent, a directory, no permission).
std::optional<std::string> Load(const std::string& native)
{
    struct stat st;
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::ifstream in(native, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Settings name the programs the build commands run: a file, or a directory holding it, that another
// user owns or may change is not read. Root's own count as the user's. Empty when trusted, else why not.
std::string Distrust(const std::string& native, const char* kind)
{
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) return {};
    const char* why = nullptr;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) why = ": owned by another user";
    else if (st.st_mode & (S_IWGRP | S_IWOTH)) why = ": writable by group or others";
    if (!why) return {};
    return std::string(kind) + " " + DosFiles::FromNativeLossy(native) + " is not read" + why;
}

std::function<void(const std::string&)>& DistrustHandler()
{
    static std::function<void(const std::string&)> handler;
    return handler;
}

bool Trusted(const std::string& native)
{
    const auto slash = native.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    std::string why = Distrust(dir, "Settings directory");
    if (why.empty()) why = Distrust(native, "Settings file");
    if (why.empty()) return true;
    // Told once per file and reason, not at every access.
    static std::set<std::string> told;
    if (told.insert(why).second && DistrustHandler()) DistrustHandler()(why);
    return false;
}

std::optional<std::string> Lookup(const std::string& native, std::string_view section, std::string_view ident)
{
    if (!Trusted(native)) return std::nullopt;
    auto bytes = Load(native);
    if (!bytes) return std::nullopt;
    section = Trim(Cut(section, kMaxName));
    ident = Trim(Cut(ident, kMaxName));
    bool inSection = false, seenSection = false;
    std::optional<std::string> found;
    ForEachLine(*bytes, [&](const Split& s, std::size_t) {
        Line line = Classify(s.text);
        if (line.kind == Line::Section) {
            // Only the first section of that name counts.
            if (seenSection) return false;
            inSection = CodePages::lstrcmpi(line.name, section) == 0;
            seenSection = inSection;
        } else if (line.kind == Line::Key && inSection && CodePages::lstrcmpi(line.name, ident) == 0) {
            found = std::string(line.value);
            return false;
        }
        return true;
    });
    return found;
}

// Decimal with an optional sign, or "0x"/"0X" and up to eight hexadecimal digits (taken as 32 bits).
std::optional<std::int32_t> ParseInteger(std::string_view s)
{
    s = Trim(s);
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        if (s.empty() || s.size() > 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : s) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return std::nullopt;
            v = v * 16 + std::uint32_t(d);
        }
        return static_cast<std::int32_t>(v);
    }
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 10) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Replaces the file's contents so that a reader in the other program sees either the old or the new file,
// never half of one: a sibling file renamed over it. Where the directory refuses new files, the file is
// rewritten in place.
bool Store(const std::string& native, std::string_view bytes, const struct stat* old)
{
    std::string target = native;
    if (old) {
        if (char* real = ::realpath(native.c_str(), nullptr)) {  // keep a symbolic link a link
            target = real;
            std::free(real);
        }
    }
    static std::atomic<unsigned> counter{0};
    std::string tmp = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        bool ok = WriteAll(fd, bytes);
        if (ok && old) {
            ok = ::fchmod(fd, old->st_mode & 07777) == 0;
            if (ok && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()))
                (void)!::fchown(fd, old->st_uid, old->st_gid);
        }
        ok = ::close(fd) == 0 && ok;
        if (ok && ::rename(tmp.c_str(), target.c_str()) == 0) return true;
        ::unlink(tmp.c_str());
        if (!ok) return false;
    }
    fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    return ::close(fd) == 0 && ok;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A bare name in the Windows directory, matched letter case aside; that directory's own bytes are kept as
// the environment gives them.
std::string NativeInWindowsDir(const std::string& name)
{
    const std::string dir = WinDirs::NativeWindowsDir();
    if (DIR* d = ::opendir(dir.c_str())) {
        std::string found;
        while (const dirent* e = ::readdir(d)) {
            const auto ansi = DosFiles::FromNative(e->d_name);
            if (ansi && CodePages::lstrcmpi(*ansi, name) == 0) {
                found = e->d_name;
                if (*ansi == name) break;
            }
        }
        ::closedir(d);
        if (!found.empty()) return dir + "/" + found;
    }
    return dir + "/" + CodePages::AnsiToUtf8(name);
}

} // namespace

void SetDistrustHandler(std::function<void(const std::string& message)> handler)
{
    DistrustHandler() = std::move(handler);
}

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName))
{
    const bool bare = fileName_.find('/') == std::string::npos;
    path_ = bare ? WinDirs::WindowsDir() + "/" + fileName_ : fileName_;
    native_ = bare ? NativeInWindowsDir(fileName_) : DosFiles::NativeName(fileName_);
}

std::string IniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const
{
    if (auto v = Lookup(native_, section, ident)) return *v;
    return std::string(def);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view ident, std::int32_t def) const
{
    if (auto v = Lookup(native_, section, ident))
        if (auto n = ParseInteger(*v)) return *n;
    return def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value)
{
    section = Trim(Cut(section, kMaxName));
    ident = Trim(Cut(ident, kMaxName));
    // A line break would split the entry and change the meaning of the lines after it.
    if (HasLineBreak(section) || HasLineBreak(ident) || HasLineBreak(value)) throw EIniFileError(fileName_);
    if (fileName_.find('/') == std::string::npos) WinDirs::EnsureWindowsDir();

    const std::string& native = native_;
    struct stat st;
    bool exists = ::stat(native.c_str(), &st) == 0;
    // The read-only attribute is the owner's write bit; it holds for every user, as it did on DOS.
    if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))) throw EIniFileError(fileName_);
    std::string bytes;
    if (exists) {
        auto loaded = Load(native);
        if (!loaded) throw EIniFileError(fileName_);
        bytes = std::move(*loaded);
    }

    const std::string entry = std::string(ident) + "=" + std::string(value) + "\r\n";
    bool inSection = false, done = false;
    std::optional<std::size_t> insertAt;  // just past the section's last non-blank line
    std::string out;
    ForEachLine(bytes, [&](const Split& s, std::size_t start) {
        Line line = Classify(s.text);
        if (line.kind == Line::Section) {
            if (inSection) return false;  // the key is not in the first section of that name
            inSection = CodePages::lstrcmpi(line.name, section) == 0;
            if (inSection) insertAt = s.end;
        } else if (inSection) {
            if (line.kind == Line::Key && CodePages::lstrcmpi(line.name, ident) == 0) {
                out = bytes.substr(0, start) + entry + bytes.substr(s.end);
                done = true;
                return false;
            }
            if (!Trim(s.text).empty()) insertAt = s.end;
        }
        return true;
    });
    if (!done) {
        if (insertAt) {
            std::string head = bytes.substr(0, *insertAt);
            if (!head.empty() && head.back() != '\n' && head.back() != '\r') head += "\r\n";
            out = head + entry + bytes.substr(*insertAt);
        } else {
            out = bytes;
            if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
            if (!out.empty()) out += "\r\n";
            out += "[" + std::string(section) + "]\r\n" + entry;
        }
    }
    if (!Store(native, out, exists ? &st : nullptr)) throw EIniFileError(fileName_);
}

void IniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value)
{
    WriteString(section, ident, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

} // namespace Platform
