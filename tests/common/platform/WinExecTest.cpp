/*
 * Starts small shell scripts through Platform::WinExec and checks which program was found and
 * which arguments reached it. WriteRecorder makes a script that saves its arguments, WinExec or
 * WinExecWithFile starts it, and WaitForFile polls for the saved file. The fixture puts a
 * temporary bin directory first on PATH, so recorders written there are found by bare name.
 * Results follow the Windows rule: above 31 means started, 2 means file not found.
 */
#include "common/platform/WinDirs.h"
#include "common/platform/WinExec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// A program of the test's own that writes each argument on a line of its own into $OUT_DIR/NAME.out.
void WriteRecorder(const std::string& path, const std::string& outFile)
{
    // The output gets its final name by a rename at the end, so whoever sees that name reads
    // complete contents. The quoted "$@" keeps an argument with blanks whole.
    testutil::WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + outFile + ".tmp'\n"
                              "mv '" + outFile + ".tmp' '" + outFile + "'\n");
    ::chmod(path.c_str(), 0755);
}

std::string WaitForFile(const std::string& path)
{
    // A hundred tries 50 ms apart give the started program about five seconds.
    for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists(path)) return testutil::ReadFile(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "<not started>";
}

class WinExecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (dir.Path() + "/bin:" + oldPath_).c_str(), 1);
        std::filesystem::create_directories(dir.File("bin"));
    }
    void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }
    testutil::TempDir dir;
    std::string oldPath_;
};

TEST(SplitCommandLine, BlanksSplitAndQuotesGroup)
{
    // Quotes may open inside a word: a"b c"d becomes ab cd. An empty pair still makes an argument,
    // while blanks alone make none.
    struct Case { const char* line; std::vector<std::string> args; } cases[] = {
        {"tasm  /zi prog.asm", {"tasm", "/zi", "prog.asm"}},
        {"\"/opt/my tools/tasm\" a", {"/opt/my tools/tasm", "a"}},
        {"run a\"b c\"d", {"run", "ab cd"}},
        {"   ", {}},
        {"x \"\"", {"x", ""}},
    };
    for (auto& c : cases) EXPECT_EQ(Platform::SplitCommandLine(c.line), c.args) << c.line;
}

TEST_F(WinExecTest, FindsProgramOnPathAndByDosName)
{
    WriteRecorder(dir.File("bin/rec"), dir.File("rec.out"));
    EXPECT_EQ(Platform::FindProgram("rec"), dir.File("bin/rec"));
    EXPECT_EQ(Platform::FindProgram("REC.EXE"), dir.File("bin/rec"));
    EXPECT_EQ(Platform::FindProgram("Rec.Com"), dir.File("bin/rec"));
    EXPECT_EQ(Platform::FindProgram(dir.Path() + "/BIN/REC"), dir.File("bin/rec"));
    EXPECT_EQ(Platform::FindProgram("no-such-program-here"), "");
}

TEST_F(WinExecTest, BesideTheProgramComesBeforePath)
{
    // This recorder lies outside the temporary directory, so the test has to remove it itself. The
    // two recorders write to different files, which tells which one ran.
    std::string beside = WinDirs::ProgramDir() + "/velmora_probe_beside";
    WriteRecorder(beside, dir.File("beside.out"));
    WriteRecorder(dir.File("bin/velmora_probe_beside"), dir.File("path.out"));
    EXPECT_EQ(Platform::FindProgram("VELMORA_PROBE_BESIDE.EXE"), beside);
    EXPECT_GT(Platform::WinExec("velmora_probe_beside one"), 31u);
    EXPECT_EQ(WaitForFile(dir.File("beside.out")), "one\n");
    std::filesystem::remove(beside);
}

TEST_F(WinExecTest, ArgumentsReachTheProgramWithoutAShell)
{
    WriteRecorder(dir.File("bin/rec"), dir.File("rec.out"));
    // The line is split at blanks only, so $(touch and the path with its closing bracket arrive as
    // two plain arguments.
    EXPECT_GT(Platform::WinExec("REC.EXE a;b && $(touch " + dir.File("pwned") + ") `x` \"c d\""), 31u);
    EXPECT_EQ(WaitForFile(dir.File("rec.out")),
              "a;b\n&&\n$(touch\n" + dir.File("pwned") + ")\n`x`\nc d\n");
    EXPECT_FALSE(dir.Exists("pwned"));
}

TEST_F(WinExecTest, AppendedFileNameIsOneArgumentWhateverItHolds)
{
    WriteRecorder(dir.File("bin/rec"), dir.File("rec.out"));
    std::filesystem::create_directories(dir.File("My Dir"));
    testutil::WriteFile(dir.File("My Dir/a \"q\";$x.asm"), "");
    // The name is matched to the file on disk without regard to case, and the program receives the
    // disk's spelling.
    EXPECT_GT(Platform::WinExecWithFile("rec -l", dir.Path() + "/MY DIR/A \"q\";$X.ASM"), 31u);
    EXPECT_EQ(WaitForFile(dir.File("rec.out")), "-l\n" + dir.File("My Dir/a \"q\";$x.asm") + "\n");
}

TEST_F(WinExecTest, MissingProgramIsReportedNowhere)
{
    EXPECT_EQ(Platform::WinExec("no-such-program-here arg"), 2u);
    EXPECT_EQ(Platform::WinExec(""), 2u);
    // With an empty command the file name is not taken for the program.
    EXPECT_EQ(Platform::WinExecWithFile("", "x"), 2u);
    // A file that is there but may not run is as good as missing.
    testutil::WriteFile(dir.File("bin/plain"), "data");
    EXPECT_EQ(Platform::WinExec("plain"), 2u);
}

} // namespace
