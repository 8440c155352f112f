/*
 * Works out the program, Windows and current directories from the environment, the password
 * database and /proc. NativeWindowsDir makes the choice of the Windows directory; WindowsDir and
 * EnsureWindowsDir both start from it, so the name shown and the directory made agree. Nothing is
 * cached, so a changed environment variable counts from the next call.
 */
#include "common/platform/WinDirs.h"

#include "common/platform/DosNames.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace WinDirs {
namespace {

std::string Home()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Never a shared directory: without $HOME the home is the user's own from the password database.
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return "/nonexistent";
}

} // namespace

std::string NativeWindowsDir()
{
    if (const char* w = std::getenv("VELMORA16_WINDIR"); w && *w) return w;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/velmora16";
    return Home() + "/.config/velmora16";
}

std::string WindowsDir() { return DosFiles::FromNativeLossy(NativeWindowsDir()); }

void EnsureWindowsDir()
{
    std::string dir = NativeWindowsDir();
    // Makes each parent in turn: "/a/b" gives "/a", then "/a/b". Starting at 1 keeps the leading
    // "/" from yielding an empty name.
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            std::string part = dir.substr(0, pos);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        }
    }
}

std::string ProgramDir()
{
    std::vector<char> buf(4096);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return CurrentDir();
    std::string exe(buf.data(), std::size_t(n));
    auto slash = exe.rfind('/');
    // For an executable directly in the root, the substring before the slash would be empty.
    return DosFiles::FromNativeLossy(slash == 0 ? std::string("/") : exe.substr(0, slash));
}

std::string CurrentDir()
{
    std::vector<char> buf(4096);
    return DosFiles::FromNativeLossy(::getcwd(buf.data(), buf.size()) ? buf.data() : "/");
}

} // namespace WinDirs
