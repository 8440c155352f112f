/*
 * Checks how names written the DOS way, in any letter case and in Windows-1251, are turned into
 * names on a case-sensitive UTF-8 disk, and how names are split into parts. Resolution goes
 * component by component and prefers an exact match to one that differs in case. The part helpers
 * work on the text alone.
 */
#include "common/platform/DosNames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(DosNames, ResolvesLetterCaseAsideComponentByComponent)
{
    testutil::TempDir dir;
    std::filesystem::create_directories(dir.File("Sub/Deeper"));
    testutil::WriteFile(dir.File("Sub/Deeper/prog.asm"), "x");
    // Each component is looked up in the directory already resolved: "SUB" becomes "Sub", and only
    // then is "deeper" sought inside it.
    EXPECT_EQ(DosFiles::NativeName(dir.Path() + "/SUB/deeper/PROG.ASM"), dir.File("Sub/Deeper/prog.asm"));
    // A new file keeps the name as written, in the resolved directory.
    EXPECT_EQ(DosFiles::NativeName(dir.Path() + "/sub/NEW.TXT"), dir.File("Sub/NEW.TXT"));
    EXPECT_TRUE(DosFiles::FileExists(dir.Path() + "/SUB/DEEPER/Prog.Asm"));
    EXPECT_TRUE(DosFiles::DirectoryExists(dir.Path() + "/sub"));
    // The name resolves, but to a directory, and FileExists is true for files only.
    EXPECT_FALSE(DosFiles::FileExists(dir.Path() + "/sub"));
}

// Twins that differ in letter case only: an exact name is never taken for its twin.
TEST(DosNames, DiskNameKeepsTheDisksLetterCase)
{
    testutil::TempDir dir;
    std::filesystem::create_directories(dir.File("coll/abc"));
    std::filesystem::create_directories(dir.File("coll/ABC"));
    testutil::WriteFile(dir.File("coll/abc/lower_only.txt"), "x");
    testutil::WriteFile(dir.File("coll/ABC/upper_only.txt"), "x");
    const std::string root = dir.Path();
    EXPECT_EQ(DosFiles::DiskName(root + "/coll/abc/lower_only.txt"), root + "/coll/abc/lower_only.txt");
    EXPECT_EQ(DosFiles::DiskName(root + "/coll/ABC/upper_only.txt"), root + "/coll/ABC/upper_only.txt");
    // "COLL" has one candidate, while "abc" has two and takes the exact one. Taking "ABC" would
    // make the file unfindable, since lower_only.txt lies in its twin.
    EXPECT_EQ(DosFiles::DiskName(root + "/COLL/abc/LOWER_ONLY.TXT"), root + "/coll/abc/lower_only.txt");
    // The missing file keeps its given spelling, but the directories before it still take the
    // disk's.
    EXPECT_EQ(DosFiles::DiskName(root + "/Coll/abc/New.txt"), root + "/coll/abc/New.txt");
    EXPECT_EQ(DosFiles::NativeName(root + "/coll/abc"), dir.File("coll/abc"));
}

TEST(DosNames, CyrillicNamesCrossTheBoundaryAsUtf8)
{
    testutil::TempDir dir;
    testutil::WriteFile(dir.File("\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82.txt"), "x");  // "Текст.txt"
    // "ТЕКСТ.TXT" in Windows-1251 finds it.
    EXPECT_EQ(DosFiles::NativeName(dir.Path() + "/\xD2\xC5\xCA\xD1\xD2.TXT"),
              dir.File("\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82.txt"));
    // Two UTF-8 bytes become the single byte for "Т". A name with a character outside Windows-1251
    // yields an empty optional instead of a changed name that would no longer open.
    EXPECT_EQ(DosFiles::FromNative("\xD0\xA2"), std::optional<std::string>("\xD2"));
    EXPECT_FALSE(DosFiles::FromNative("\xE4\xB8\xAD").has_value());
}

TEST(DosNames, NameHelpers)
{
    // The path keeps its final slash, and the extension keeps its dot. A dot counts only after the
    // last slash, so "/home/u.d/prog" has no extension and ".BAK" is appended. In "a.b.c" only the
    // last part is replaced, and ".hidden" is all extension, which leaves just ".BAK".
    struct Case { const char* name; const char* path; const char* file; const char* ext; const char* bak; } cases[] = {
        {"/home/u/PROG.ASM", "/home/u/", "PROG.ASM", ".ASM", "/home/u/PROG.BAK"},
        {"/home/u.d/prog", "/home/u.d/", "prog", "", "/home/u.d/prog.BAK"},
        {"a.b.c", "", "a.b.c", ".c", "a.b.BAK"},
        {"/x/.hidden", "/x/", ".hidden", ".hidden", "/x/.BAK"},
    };
    for (auto c : cases) {
        EXPECT_EQ(DosFiles::ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(DosFiles::ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(DosFiles::ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(DosFiles::ChangeFileExt(c.name, ".BAK"), c.bak) << c.name;
    }
    // ".." removes the component before it and "." disappears, though none of these directories
    // need exist.
    EXPECT_EQ(DosFiles::ExpandFileName("/a/b/../c/./d"), "/a/c/d");
}

} // namespace
