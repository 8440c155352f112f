/*
 * Checks the DOS-style file search: how masks match names, and which directory entries FindFirst
 * and FindNext report with which attributes. Matching is tested on bare strings, the search on a
 * scratch directory holding one entry of each awkward kind, such as links, a pipe and a name
 * outside Windows-1251. Names and masks are Windows-1251 on the program's side, while the disk
 * holds UTF-8. A search starts with FindFirst, goes on with FindNext as long as the result is 0,
 * and ends with FindClose.
 */
#include "common/platform/DosFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace DosFiles;

struct MaskCase {
    const char* name;
    const char* mask;
    bool matches;
};

// "*.*" also takes names without a dot, "*." takes only those, and "READ.*" takes plain "read". A
// "?" needs one character, so "nts.txt" fails "n?tes.*". "a*b*c" shows that more than one star may
// stand in a mask, and the last three cases fold Cyrillic letters too.
TEST(DosFilesMask, MatchesLikeDos)
{
    const MaskCase cases[] = {
        {"readme.txt", "*.*", true},
        {"Makefile", "*.*", true},
        {".", "*.*", true},
        {"a.b.c", "*", true},
        {"notes.txt", "*.TXT", true},
        {"NOTES.TXT", "*.txt", true},
        {"notes.txt.bak", "*.txt", false},
        {"a.b.txt", "*.txt", true},
        {"notes.txt", "n?tes.*", true},
        {"nts.txt", "n?tes.*", false},
        {"read", "READ.*", true},
        {"readme", "READ.*", false},
        {"Makefile", "*.", true},
        {"make.file", "*.", false},
        {"abc", "a*c", true},
        {"abcd", "a*c", false},
        {"aXbXc", "a*b*c", true},
        {"", "*", true},
        {"\xC4\xEE\xEA.txt", "\xE4\xEE\xEA.*", true},      // "Док.txt" against "док.*"
        {"\xDF\xF0.asm", "\xFF\xD0.ASM", true},            // "Яр.asm" against "яР.ASM"
        {"\xC4\xEE\xEA.txt", "\xC4\xEE\xE2.*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " / " << c.mask;
}

// The defaulted comparison lets whole result lists be compared, so an extra entry, a missing one
// or a wrong attribute bit fails the test.
struct Found {
    std::string name;
    unsigned attr;
    bool operator==(const Found&) const = default;
};

// Results keep the order in which the search gives them, so the expected lists fix that order as
// well. FindClose also runs when FindFirst found nothing.
std::vector<Found> List(const std::string& path, unsigned attr)
{
    std::vector<Found> out;
    TSearchRec rec;
    for (int r = FindFirst(path, attr, rec); r == 0; r = FindNext(rec)) out.push_back({rec.Name, rec.Attr()});
    FindClose(rec);
    return out;
}

class DosFilesFind : public ::testing::Test {
protected:
    // Permission bits become attributes: 0444 and 0555 give faReadOnly, and a leading dot gives
    // faHidden. The links, the pipe and the Japanese name are there to show what is left out.
    void SetUp() override
    {
        dir.Write("b.txt", "b");
        dir.Write("A.TXT", "a");
        dir.Write(".hidden", "h");
        dir.Write("locked.txt", "r");
        ::chmod(dir.File("locked.txt").c_str(), 0444);
        ::mkdir(dir.File("sub").c_str(), 0755);
        ::mkdir(dir.File("ro").c_str(), 0555);
        ::mkdir(dir.File(".git").c_str(), 0755);
        ::symlink("sub", dir.File("linkdir").c_str());
        ::symlink("b.txt", dir.File("linkfile").c_str());
        ::symlink("nowhere", dir.File("dangling").c_str());
        ::mkfifo(dir.File("fifo").c_str(), 0644);
        // "日本.txt": Windows-1251 has no such letters.
        dir.Write("\xE6\x97\xA5\xE6\x9C\xAC.txt", "j");
        // "Ёлка.txt" in UTF-8 comes back as Windows-1251.
        dir.Write("\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0.txt", "e");
    }
    // Runs before the member dir is destroyed, so ro is writable again when the scratch directory
    // goes.
    void TearDown() override { ::chmod(dir.File("ro").c_str(), 0755); }
    testutil::TempDir dir;
};

// A link to a file counts as the file it leads to. The link to a directory, the dangling link, the
// pipe and the name that Windows-1251 cannot spell stay out, as do directories and hidden entries,
// which were not asked for.
TEST_F(DosFilesFind, OrdinaryFilesOnlyWithReadOnlyAndArchive)
{
    std::vector<Found> want = {
        {"A.TXT", faArchive},
        {"b.txt", faArchive},
        {"linkfile", faArchive},
        {"locked.txt", faArchive | faReadOnly},
        {"\xA8\xEB\xEA\xE0.txt", faArchive},
    };
    EXPECT_EQ(List(dir.Path() + "/*.*", faReadOnly | faArchive), want);
}

// Attributes asked for add to the ordinary files and do not filter them: with faDirectory alone,
// plain and read-only files still come back. linkdir is absent here too.
TEST_F(DosFilesFind, DirectoriesAddedWhenAsked)
{
    std::vector<Found> want = {
        {".", faDirectory},
        {"..", faDirectory},
        {"A.TXT", faArchive},
        {"b.txt", faArchive},
        {"linkfile", faArchive},
        {"locked.txt", faArchive | faReadOnly},
        {"ro", faDirectory | faReadOnly},
        {"sub", faDirectory},
        {"\xA8\xEB\xEA\xE0.txt", faArchive},
    };
    EXPECT_EQ(List(dir.Path() + "/*.*", faDirectory), want);
}

TEST_F(DosFilesFind, HiddenEntriesAddedWhenAsked)
{
    std::vector<Found> want = {
        {".", faDirectory},
        {"..", faDirectory},
        {".git", faDirectory | faHidden},
        {".hidden", faArchive | faHidden},
    };
    EXPECT_EQ(List(dir.Path() + "/.*", faHidden | faDirectory), want);
    // Leaves "." and "..", which start with a dot but do not count as hidden.
    want.resize(2);
    EXPECT_EQ(List(dir.Path() + "/.*", faDirectory), want);
}

TEST_F(DosFilesFind, MaskAndDirectoryResolvedLetterCaseAside)
{
    // Only the last component, the scratch directory's own name, is put in capitals; 32 is the
    // distance between small and capital Latin letters. The search must then find the directory
    // under its real name.
    std::string upperDir = dir.Path();
    auto slash = upperDir.rfind('/');
    for (std::size_t i = slash + 1; i < upperDir.size(); ++i)
        if (upperDir[i] >= 'a' && upperDir[i] <= 'z') upperDir[i] = char(upperDir[i] - 32);
    std::vector<Found> want = {{"A.TXT", faArchive}, {"b.txt", faArchive}};
    EXPECT_EQ(List(upperDir + "/?.txt", faArchive), want);
}

TEST_F(DosFilesFind, TheEntryOpensAndTellsItsSize)
{
    TSearchRec rec;
    ASSERT_EQ(FindFirst(dir.Path() + "/\xA8*", faArchive, rec), 0);
    EXPECT_EQ(rec.Name, "\xA8\xEB\xEA\xE0.txt");
    EXPECT_EQ(rec.Size(), 1);
    EXPECT_FALSE(rec.IsDirectory());
    // NativePath gives the name as the disk has it, so it can go straight to ordinary file calls,
    // unlike the Windows-1251 rec.Name.
    EXPECT_EQ(testutil::ReadFile(rec.NativePath()), "e");
    // The descriptor belongs to the caller, who closes it; closing the search is a separate
    // matter.
    int fd = rec.OpenRead();
    ASSERT_GE(fd, 0);
    char buf[4] = {};
    EXPECT_EQ(::read(fd, buf, sizeof buf), 1);
    EXPECT_EQ(buf[0], 'e');
    ::close(fd);
    EXPECT_NE(FindNext(rec), 0);
}

// No match, a missing directory and a file used as a directory all end in the same non-zero
// result, not in an exception.
TEST_F(DosFilesFind, NothingFound)
{
    TSearchRec rec;
    EXPECT_NE(FindFirst(dir.Path() + "/*.none", faAnyFile, rec), 0);
    EXPECT_NE(FindFirst(dir.Path() + "/missing/*.*", faAnyFile, rec), 0);
    EXPECT_NE(FindFirst(dir.File("b.txt") + "/*.*", faAnyFile, rec), 0);
}

TEST(DosFilesFindCurrentDir, MaskWithoutDirectory)
{
    testutil::TempDir dir;
    dir.Write("one.c", "");
    // The current directory is shared by the whole process. It is put back before the ASSERT,
    // which leaves the function on failure, and before the scratch directory is removed.
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    auto found = List("*.C", faArchive);
    std::filesystem::current_path(old);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "one.c");
}

} // namespace
