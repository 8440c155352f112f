/*
 * Starts programs directly, without a shell. WinExec and WinExecWithFile split the command line
 * into arguments and pass them to Spawn, which gives them to the hook if one is set, or else finds
 * the executable through FindProgram and runs it in a detached process. Names and arguments stay
 * Windows-1251 until Spawn converts them to UTF-8.
 */
#include "common/platform/WinExec.h"

#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"
#include "common/platform/WinDirs.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Platform {
namespace {

bool IsExecutable(const std::string& native)
{
    struct stat st;
    // The regular-file test matters because directories usually pass X_OK too.
    return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(native.c_str(), X_OK) == 0;
}

// The candidate names for a bare program name: as written, and for NAME.EXE (.COM, .BAT) the stem.
std::vector<std::string> Candidates(std::string_view program)
{
    // Order is preference: "NOTES.EXE" gives "NOTES.EXE", "notes", "NOTES".
    std::vector<std::string> names{std::string(program)};
    std::string ext = CodePages::AnsiUpper(DosFiles::ExtractFileExt(program));
    if (ext == ".EXE" || ext == ".COM" || ext == ".BAT") {
        std::string stem = DosFiles::ChangeFileExt(program, "");
        names.push_back(CodePages::AnsiLower(stem));
        names.push_back(stem);
    }
    return names;
}

WinExecHook& Hook()
{
    static WinExecHook hook;
    return hook;
}

unsigned Spawn(std::vector<std::string> args)
{
    // The hook comes before the lookup, so it works without an executable, and its result is
    // returned unchanged.
    if (Hook()) return Hook()(args);
    std::string exe = FindProgram(args[0]);
    if (exe.empty()) return 2;
    std::vector<std::string> native;
    native.reserve(args.size());
    for (auto& a : args) native.push_back(CodePages::AnsiToUtf8(a));
    // argv points into the strings of native, which must stay unchanged until the exec.
    std::vector<char*> argv;
    for (auto& a : native) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Two forks: the grandchild runs the program and is adopted by init, so nothing is left to reap here.
    pid_t child = ::fork();
    if (child < 0) return 0;
    if (child == 0) {
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    // Only the middle child is waited for, and it exits right after its own fork; a signal must
    // not cut this short, or it would stay a zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return 33;
}

} // namespace

void SetWinExecHook(WinExecHook hook) { Hook() = std::move(hook); }

std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> args;
    std::string cur;
    // have tells an empty quoted argument from none at all: a "" b gives three arguments. Quotes
    // may also open inside a word, so a"b c"d gives ab cd.
    bool inQuotes = false, have = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            have = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (have) args.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) args.push_back(cur);
    return args;
}

std::string FindProgram(std::string_view program)
{
    if (program.empty()) return {};
    if (program.find('/') != std::string_view::npos) {
        for (auto& name : Candidates(program)) {
            std::string native = DosFiles::NativeName(name);
            if (IsExecutable(native)) return native;
        }
        return {};
    }
    std::vector<std::string> dirs{WinDirs::ProgramDir()};
    if (const char* path = std::getenv("PATH")) {
        std::string_view p(path);
        std::size_t pos = 0;
        while (pos <= p.size()) {
            std::size_t colon = p.find(':', pos);
            if (colon == std::string_view::npos) colon = p.size();
            // An empty PATH entry is skipped, not taken as the current directory.
            if (colon > pos) dirs.push_back(DosFiles::FromNativeLossy(p.substr(pos, colon - pos)));
            pos = colon + 1;
        }
    }
    // All candidate names are tried in one directory before the next, so an earlier directory
    // outweighs a closer spelling.
    for (auto& dir : dirs)
        for (auto& name : Candidates(program)) {
            std::string native = DosFiles::NativeName(dir + "/" + name);
            if (IsExecutable(native)) return native;
        }
    return {};
}

unsigned WinExec(std::string_view commandLine, int)
{
    auto args = SplitCommandLine(commandLine);
    // Spawn reads args[0], so a blank line must stop here.
    if (args.empty()) return 2;
    return Spawn(std::move(args));
}

unsigned WinExecWithFile(std::string_view command, std::string_view fileName, int)
{
    auto args = SplitCommandLine(command);
    if (args.empty()) return 2;
    // Goes through the native name to pick up its spelling on disk, then back, since Spawn expects
    // Windows-1251.
    args.push_back(DosFiles::FromNativeLossy(DosFiles::NativeName(fileName)));
    return Spawn(std::move(args));
}

} // namespace Platform
