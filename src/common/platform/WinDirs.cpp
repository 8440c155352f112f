#include "common/platform/WinDirs.h"

#include "common/platform/DosNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace WinDirs {
namespace {

std::string NativeWindowsDir()
{
    if (const char* w = std::getenv("VELMORA16_WINDIR"); w && *w) return w;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/velmora16";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/velmora16";
}

} // namespace

std::string WindowsDir() { return DosFiles::FromNativeLossy(NativeWindowsDir()); }

void EnsureWindowsDir()
{
    std::string dir = NativeWindowsDir();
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
    return DosFiles::FromNativeLossy(slash == 0 ? std::string("/") : exe.substr(0, slash));
}

std::string CurrentDir()
{
    std::vector<char> buf(4096);
    return DosFiles::FromNativeLossy(::getcwd(buf.data(), buf.size()) ? buf.data() : "/");
}

} // namespace WinDirs
