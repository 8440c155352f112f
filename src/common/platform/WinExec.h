#pragma once
// Starting a program by command line, as Windows did: no shell, no waiting, the result mostly ignored.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

constexpr int SW_SHOWNORMAL = 1;

// Splits a Windows-1251 command line at blanks, double quotes grouping (the quotes are dropped).
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The executable a program name stands for (native path), or "" when none is found: a name with "/" is
// taken as a path; a bare name is looked up beside the running program, then on PATH; a DOS name such as
// NAME.EXE also finds the executable "name". Letter case is set aside as a DOS file system would.
std::string FindProgram(std::string_view program);

// Starts the command line detached; returns a value above 31 when it started, 2 when no program was found.
unsigned WinExec(std::string_view commandLine, int cmdShow = SW_SHOWNORMAL);

// The command line split as WinExec does, then fileName as one more argument whatever it holds (resolved
// letter case aside): a name with blanks, quotes, ";" or "$" reaches the program whole.
unsigned WinExecWithFile(std::string_view command, std::string_view fileName, int cmdShow = SW_SHOWNORMAL);

// Tests that must not start a real program (the other deliverable, the help viewer) record the split
// command line here instead; an empty hook puts real starts back.
using WinExecHook = std::function<unsigned(const std::vector<std::string>& args)>;
void SetWinExecHook(WinExecHook hook);

} // namespace Platform
