// A settings file beside the program is found before the one in the Windows directory. Writing one there
// reaches every editor test that reads settings, so these tests run alone.
#include "EditorFixture.h"

#include "common/platform/CodePages.h"
#include "common/platform/WinDirs.h"
#include "editor/MainwiState.h"

#include <filesystem>

namespace {

using CodePages::Ansi;

std::string Ini(const char* utf8) { return Ansi(utf8); }

class SettingsBesideTheProgramTest : public EditorTest {};

TEST_F(SettingsBesideTheProgramTest, WinOverTheWindowsDirectory)
{
    Frame().ResolveIniFileName();
    EXPECT_EQ(Mainwi::IniFileName, "VELMO16.INI");
    WriteIni("VELMO16.INI", Ini("[COLORS]\r\nЦвет фона=1\r\n"));
    const std::string beside = WinDirs::ProgramDir() + "/velmo16.ini";  // found letter case aside
    testutil::WriteFile(beside, Ini("[COLORS]\r\nЦвет фона=2\r\n"));
    Frame().FileNewItemClick();
    std::filesystem::remove(beside);
    EXPECT_EQ(Mainwi::IniFileName, WinDirs::ProgramDir() + "/VELMO16.INI");
    EXPECT_EQ(Mainwi::BackColor, 2u);
    // Looked up anew on every access.
    Frame().FileNewItemClick();
    EXPECT_EQ(Mainwi::IniFileName, "VELMO16.INI");
    EXPECT_EQ(Mainwi::BackColor, 1u);
}

} // namespace
