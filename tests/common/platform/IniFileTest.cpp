/*
 * Checks the settings files: how values are found and parsed, what a write changes in the file,
 * where a bare file name lies and when a file is refused. Each test writes raw bytes into a
 * scratch directory, goes through IniFile and compares values or the complete file afterwards.
 * IniFile keeps no contents between calls, so each access works on the file as it is at that
 * moment. Bare names depend on the environment variable VELMORA16_WINDIR, which the tests swap and
 * restore, and refusals are reported through a handler shared by the whole process.
 */
#include "common/platform/Errors.h"
#include "common/platform/IniFile.h"
#include "common/platform/WinDirs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Platform::IniFile;

// "NOBAK" / "Не создавать .BAK файл", "COLORS" / "Цвет фона", "FONT" / "Имя шрифта" in Windows-1251.
const std::string kNoBakKey = "\xCD\xE5 \xF1\xEE\xE7\xE4\xE0\xE2\xE0\xF2\xFC .BAK \xF4\xE0\xE9\xEB";
const std::string kBackKey = "\xD6\xE2\xE5\xF2 \xF4\xEE\xED\xE0";
// The same key in capitals, for checking that names match without regard to Cyrillic letter case.
const std::string kBackKeyUpper = "\xD6\xC2\xC5\xD2 \xD4\xCE\xCD\xC0";  // "ЦВЕТ ФОНА"
const std::string kFontKey = "\xC8\xEC\xFF \xF8\xF0\xE8\xF4\xF2\xE0";
const std::string kSearchSection = "\xCF\xEE\xE8\xF1\xEA";               // "Поиск"
const std::string kSearchSectionLower = "\xEF\xEE\xE8\xF1\xEA";          // "поиск"

// Points the Windows directory at a scratch directory for one test.
class WindowsDirScope {
public:
    // The old value is copied because the pointer from getenv may no longer hold it after setenv.
    // setenv copies its argument too, so a temporary string may be passed.
    explicit WindowsDirScope(const std::string& dir)
    {
        if (const char* old = std::getenv("VELMORA16_WINDIR")) old_ = old;
        ::setenv("VELMORA16_WINDIR", dir.c_str(), 1);
    }
    // An empty old value stands for "was not set", so a variable that was set but empty is removed
    // here.
    ~WindowsDirScope()
    {
        if (old_.empty()) ::unsetenv("VELMORA16_WINDIR");
        else ::setenv("VELMORA16_WINDIR", old_.c_str(), 1);
    }

private:
    std::string old_;
};

TEST(IniFile, ReadsStringsFromTheStoredBytes)
{
    // One file with the awkward forms together: a key before the first section, a repeated section
    // and a repeated key, mixed line ends, a comment, a line without "=", a header without its
    // bracket and a last line without an end.
    const std::string file =
        "key=outside any section\r\n"
        "[FONT]\r\n" + kFontKey + "=Terminal\r\n"
        "[font]\r\n" + kFontKey + "=second section of that name\r\n"
        "[" + kSearchSection + "]\n"
        "  Path =  /home/u/a b \n"
        "; Empty=comment\n"
        "Empty=\n"
        "Quoted=\"x\"\n"
        "Dup=first\n"
        "dup=second\n"
        "Bytes=\xC0\xFF\x01\xD0\xB0\n"
        "NoEq\n"
        "[Last\n"
        "Tail=no line end";
    // Blanks around the key and before the value are dropped, those after the value stay: "  Path
    // =  /home/u/a b " gives "/home/u/a b ". Where a name occurs twice, the first wins, for
    // sections and keys alike. Since a repeated section is not merged, a key standing only in the
    // second one would not be found.
    struct Case { std::string section, key, def, expected; } cases[] = {
        {"FONT", kFontKey, "System", "Terminal"},
        {"font", kFontKey, "System", "Terminal"},                         // only the first section counts
        {"Font", "Other", "System", "System"},
        {"", "key", "d", "d"},                                            // lines before a section belong to none
        {kSearchSectionLower, "PATH", "", "/home/u/a b "},               // names Cyrillic, case aside; blanks kept after the value
        {kSearchSection, "Empty", "d", ""},                              // present but empty: not the default
        {kSearchSection, "; Empty", "d", "d"},                           // a comment is no key
        {kSearchSection, "Quoted", "", "\"x\""},
        {kSearchSection, "DUP", "", "first"},
        {kSearchSection, "Bytes", "", "\xC0\xFF\x01\xD0\xB0"},           // never re-encoded
        {kSearchSection, "NoEq", "d", "d"},
        {"Last", "Tail", "", "no line end"},                             // a header without "]"
        {"Absent", "Path", "def", "def"},
    };
    testutil::TempDir dir;
    dir.Write("A.INI", file);
    IniFile ini(dir.File("A.INI"));
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, c.def), c.expected) << c.section << " / " << c.key;
}

TEST(IniFile, StringsAndDefaultsComeBackWhole)
{
    testutil::TempDir dir;
    // 300 characters, and below a value of exactly 255, show that no fixed buffer length cuts a
    // value or spends a character on a terminator. The default has to come back whole as well.
    std::string longValue;
    for (int i = 0; i < 300; ++i) longValue += char('A' + i % 26);
    dir.Write("A.INI", "[S]\r\nLong=" + longValue + "\r\nExact=" + longValue.substr(0, 255) + "\r\n");
    IniFile ini(dir.File("A.INI"));
    EXPECT_EQ(ini.ReadString("S", "Long", ""), longValue);
    EXPECT_EQ(ini.ReadString("S", "Exact", ""), longValue.substr(0, 255));
    EXPECT_EQ(ini.ReadString("S", "Absent", longValue), longValue);
}

TEST(IniFile, ReadsIntegersDecimalOrHexElseTheDefault)
{
    // The whole value must be a number once the blanks around it are gone; a valid start such as
    // "12abc" is not enough. Decimal values must fit the signed range, while hex may use all 32
    // bits, so 0xFFFFFFFF reads as -1. A sign is accepted before decimal digits only. -99 is the
    // default and is stored nowhere, so it marks a refusal.
    struct Case { const char* stored; std::int32_t expected; } cases[] = {
        {"65280", 65280},
        {"0x00FF00", 65280},
        {"0X00ff00", 65280},
        {"-5", -5},
        {"+7", 7},
        {" 42 ", 42},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"0xFFFFFFFF", -1},          // hex fills the 32 bits
        {"0x80000000", INT32_MIN},
        {"2147483648", -99},         // out of range
        {"0x100000000", -99},
        {"", -99},
        {"abc", -99},
        {"12abc", -99},
        {"0x", -99},
        {"0xG1", -99},
        {"-0x10", -99},
        {"$FF", -99},
        {"1 2", -99},
    };
    testutil::TempDir dir;
    std::string file = "[COLORS]\r\n";
    // The key carries the index of its case, K0, K1 and so on, so the second loop can find each
    // stored text again.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        file += "K" + std::to_string(i) + "=" + cases[i].stored + "\r\n";
    dir.Write("A.INI", file);
    IniFile ini(dir.File("A.INI"));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInteger("COLORS", "K" + std::to_string(i), -99), cases[i].expected)
            << '"' << cases[i].stored << '"';
    EXPECT_EQ(ini.ReadInteger("COLORS", "Absent", 17), 17);
}

TEST(IniFile, ReadsBooleansAsAnyNonZeroInteger)
{
    // The value is read by the integer rules first: "0x10" is 16 and therefore true. Text that is
    // no integer, the empty one included, gives the default, which is why "yes" appears with both
    // defaults.
    struct Case { const char* stored; bool def; bool expected; } cases[] = {
        {"1", false, true}, {"2", false, true}, {"-1", false, true}, {"0x10", false, true},
        {"0", true, false},
        {"yes", true, true}, {"yes", false, false}, {"", true, true},
    };
    testutil::TempDir dir;
    for (const auto& c : cases) {
        dir.Write("A.INI", "[NOBAK]\r\n" + kNoBakKey + "=" + c.stored + "\r\n");
        EXPECT_EQ(IniFile(dir.File("A.INI")).ReadBool("nobak", kNoBakKey, c.def), c.expected)
            << '"' << c.stored << "\" default " << c.def;
    }
    EXPECT_TRUE(IniFile(dir.File("A.INI")).ReadBool("NOBAK", "Absent", true));
}

// A missing file, a missing directory and a directory in the file's place all read like an empty
// file, without an exception.
TEST(IniFile, AbsentFileOrDirectoryGivesDefaults)
{
    testutil::TempDir dir;
    std::filesystem::create_directory(dir.File("Sub.ini"));
    for (const std::string& name : {dir.File("NONE.INI"), dir.File("no/such/dir/A.INI"), dir.File("Sub.ini")}) {
        IniFile ini(name);
        EXPECT_EQ(ini.ReadString("S", "K", "d"), "d") << name;
        EXPECT_EQ(ini.ReadInteger("S", "K", 5), 5) << name;
        EXPECT_FALSE(ini.ReadBool("S", "K", false)) << name;
    }
    EXPECT_FALSE(dir.Exists("NONE.INI"));  // reading never creates the file
}

// What a write leaves in the file, byte for byte.
TEST(IniFile, WriteKeepsEveryOtherLine)
{
    // A byte-order mark, UTF-8, a NUL and a lone CR on a line of their own.
    const std::string kNoise("\xEF\xBB\xBF\xD0\xA2\0\x01" "garbage\r\r\n", 17);
    // Only the line that is written gets CR LF; the others keep the line ends they had, so files
    // with mixed ends are expected in "after". The key takes the caller's spelling, but an
    // existing header keeps its own: "colors" writes below "[COLORS]". A new key goes after the
    // last entry and before the blank lines that part the sections. If the file's last line has no
    // end, it gets one first, or the new text would run on from it.
    struct Case { const char* what; std::string before, section, key, value, after; } cases[] = {
        {"creates the file", "", "NOBAK", kNoBakKey, "1",
         "[NOBAK]\r\n" + kNoBakKey + "=1\r\n"},
        {"replaces the key in place, letter case aside",
         "; settings\n[COLORS]\n" + kBackKey + "=5\nOther=x\n\n[FONT]\nA=b\n", "colors", kBackKeyUpper, "0x10",
         "; settings\n[COLORS]\n" + kBackKeyUpper + "=0x10\r\nOther=x\n\n[FONT]\nA=b\n"},
        {"adds a key after the section's last entry",
         "[COLORS]\r\nA=1\r\n\r\n[FONT]\r\nB=2\r\n", "COLORS", "C", "3",
         "[COLORS]\r\nA=1\r\nC=3\r\n\r\n[FONT]\r\nB=2\r\n"},
        {"adds a key to the last section without a line end",
         "[S]\r\nA=1", "s", "B", "2",
         "[S]\r\nA=1\r\nB=2\r\n"},
        {"adds a key to an empty section",
         "[S]\n[T]\n", "S", "K", "v",
         "[S]\nK=v\r\n[T]\n"},
        {"appends a section after a blank line",
         "[A]\r\nx=1", "B", "y", "2",
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"changes the first section of a name only",
         "[S]\nK=1\n[T]\n[S]\nK=2\n", "S", "K", "9",
         "[S]\nK=9\r\n[T]\n[S]\nK=2\n"},
        {"keeps bytes that are not Windows-1251 text",
         kNoise + "[S]\nK=\xFF\xFE\n", "S", "K", "\xC0\xC1",
         kNoise + "[S]\nK=\xC0\xC1\r\n"},
        {"stores an empty value", "[S]\r\nK=v\r\n", "S", "K", "", "[S]\r\nK=\r\n"},
    };
    testutil::TempDir dir;
    for (const auto& c : cases) {
        // An empty "before" means that there is no file at all, not an empty one, so the first
        // case tests creation.
        if (c.before.empty()) std::filesystem::remove(dir.File("A.INI"));
        else dir.Write("A.INI", c.before);
        IniFile ini(dir.File("A.INI"));
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(dir.Read("A.INI"), c.after) << c.what;
        // The same object reads the value back, with a default that differs from all the stored
        // values, so a key that was not found would show.
        EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.value) << c.what;
    }
}

TEST(IniFile, WritesIntegersAndBooleansInTheirStoredForms)
{
    testutil::TempDir dir;
    IniFile ini(dir.File("A.INI"));
    ini.WriteInteger("COLORS", kBackKey, -5);
    ini.WriteInteger("COLORS", "Max", INT32_MAX);
    ini.WriteBool("NOBAK", kNoBakKey, true);
    ini.WriteBool("NOBAK", "Off", false);
    // Integers are stored in decimal and booleans as 1 or 0, the forms ReadInteger and ReadBool
    // accept. Later keys of a section follow the earlier ones, and the second section starts after
    // a blank line.
    EXPECT_EQ(dir.Read("A.INI"), "[COLORS]\r\n" + kBackKey + "=-5\r\nMax=2147483647\r\n\r\n"
                                 "[NOBAK]\r\n" + kNoBakKey + "=1\r\nOff=0\r\n");
    EXPECT_EQ(ini.ReadInteger("COLORS", kBackKey, 0), -5);
    EXPECT_TRUE(ini.ReadBool("NOBAK", kNoBakKey, false));
    EXPECT_FALSE(ini.ReadBool("NOBAK", "Off", true));
}

TEST(IniFile, BareNameLiesInTheWindowsDirectoryMadeOnFirstWrite)
{
    testutil::TempDir dir;
    // Neither "win" nor "win/sub" exists yet. The read must leave it so, and the write has to make
    // both levels.
    WindowsDirScope scope(dir.File("win/sub"));
    IniFile ini("TARVIK16.INI");
    // FileName returns the name as given, not the path it resolves to.
    EXPECT_EQ(ini.FileName(), "TARVIK16.INI");
    EXPECT_EQ(ini.ReadString("Load", "FileName", "none"), "none");
    EXPECT_FALSE(std::filesystem::exists(dir.File("win")));
    ini.WriteString("Load", "FileName", "/home/u/PROG.ASM");
    EXPECT_EQ(testutil::ReadFile(dir.File("win/sub/TARVIK16.INI")), "[Load]\r\nFileName=/home/u/PROG.ASM\r\n");
    // A second object on the same name sees the value: nothing is cached.
    EXPECT_EQ(IniFile("TARVIK16.INI").ReadString("LOAD", "filename", ""), "/home/u/PROG.ASM");
}

TEST(IniFile, NamesResolveLetterCaseAside)
{
    testutil::TempDir dir;
    WindowsDirScope scope(dir.Path());
    dir.Write("velmo16.ini", "[FONT]\r\nA=1\r\n");
    dir.Write("\xD0\xBD\xD0\xB0\xD1\x81\xD1\x82\xD1\x80.ini", "[S]\r\nK=cyr\r\n");  // "настр.ini"
    EXPECT_EQ(IniFile("VELMO16.INI").ReadInteger("FONT", "A", 0), 1);
    EXPECT_EQ(IniFile(dir.Path() + "/VELMO16.INI").ReadInteger("FONT", "A", 0), 1);
    EXPECT_EQ(IniFile(dir.Path() + "/\xCD\xC0\xD1\xD2\xD0.INI").ReadString("S", "K", ""), "cyr");  // "НАСТР.INI"
    // The write must go into the existing small-letter file. Creating VELMO16.INI beside it would
    // leave two files for one name, with the old settings in one and the new in the other.
    IniFile("VELMO16.INI").WriteInteger("FONT", "B", 2);
    EXPECT_EQ(dir.Read("velmo16.ini"), "[FONT]\r\nA=1\r\nB=2\r\n");
    EXPECT_FALSE(dir.Exists("VELMO16.INI"));
}

TEST(IniFile, EveryAccessSeesTheFileAsItIsNow)
{
    testutil::TempDir dir;
    // One object is kept throughout while the file appears, changes and is written through another
    // object, so a value remembered from an earlier read would show. At the end "" is a stored
    // value, distinct from the default "-".
    IniFile ini(dir.File("A.INI"));
    EXPECT_EQ(ini.ReadString("Load", "FileName", "-"), "-");
    dir.Write("A.INI", "[Load]\nFileName=one\n");
    EXPECT_EQ(ini.ReadString("Load", "FileName", "-"), "one");
    dir.Write("A.INI", "[Load]\nFileName=two\n");
    EXPECT_EQ(ini.ReadString("Load", "FileName", "-"), "two");
    IniFile other(dir.File("A.INI"));
    other.WriteString("Load", "FileName", "");
    EXPECT_EQ(ini.ReadString("Load", "FileName", "-"), "");
}

TEST(IniFile, RefusedWriteThrowsWithTheNameAsGivenAndLosesNothing)
{
    testutil::TempDir dir;
    const std::string before = "[S]\r\nK=old\r\n";
    dir.Write("RO.INI", before);
    ::chmod(dir.File("RO.INI").c_str(), 0444);
    std::filesystem::create_directory(dir.File("DIR.INI"));
    // The first name is spelled in small letters although the file is RO.INI, and the message must
    // repeat it that way. The mode bits have to be looked at, since for root an ordinary open
    // would succeed despite 0444.
    struct Case { std::string name; } cases[] = {
        {dir.Path() + "/ro.ini"},                   // read-only, even for the superuser
        {dir.File("DIR.INI")},                      // a directory
        {dir.File("missing/dir/A.INI")},            // a directory that does not exist
    };
    for (const auto& c : cases) {
        IniFile ini(c.name);
        try {
            ini.WriteString("S", "K", "new");
            // Reached only if the write returned without throwing; otherwise control is already in
            // the handler.
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const Platform::EIniFileError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + c.name);
        }
    }
    EXPECT_EQ(dir.Read("RO.INI"), before);
    EXPECT_EQ(IniFile(dir.File("RO.INI")).ReadString("S", "K", ""), "old");
    // A directory named in a full path is not made on writing, unlike the Windows directory for a
    // bare name.
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST(IniFile, LineBreakInANameOrValueIsRefused)
{
    testutil::TempDir dir;
    const std::string before = "[S]\r\nK=old\r\n";
    dir.Write("A.INI", before);
    IniFile ini(dir.File("A.INI"));
    // A line break would turn one entry into several lines: the first value would add a section T
    // with a key X. A lone CR or LF is enough for refusal, in the section, the key or the value,
    // and the file must be unchanged afterwards.
    struct Case { const char* section; const char* key; const char* value; } cases[] = {
        {"S", "K", "a\r\n[T]\r\nX=1"}, {"S", "K", "a\nb"}, {"S\r", "K", "v"}, {"S", "K\nL", "v"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), Platform::EIniFileError) << c.value;
    EXPECT_EQ(dir.Read("A.INI"), before);
}

TEST(IniFile, WriteKeepsTheFilesModeAndALink)
{
    testutil::TempDir dir;
    dir.Write("real.ini", "[S]\nK=1\n");
    ::chmod(dir.File("real.ini").c_str(), 0640);
    // The write has to follow the link: the target gets the new value and the link remains a link.
    // Replacing LINK.INI by a fresh file would leave real.ini with the old value.
    std::filesystem::create_symlink(dir.File("real.ini"), dir.File("LINK.INI"));
    IniFile(dir.File("LINK.INI")).WriteString("S", "K", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("LINK.INI")));
    EXPECT_EQ(dir.Read("real.ini"), "[S]\nK=2\r\n");
    struct stat st;
    ASSERT_EQ(::stat(dir.File("real.ini").c_str(), &st), 0);
    // The mask strips the file type bits that st_mode also holds. 0640 must survive, so the
    // rewritten file may not fall back to a default mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No scratch file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(IniFile, MalformedOrHugeFilesGiveValuesOrDefaults)
{
    testutil::TempDir dir;
    // Random bytes, NULs, lone CRs, brackets and "=" everywhere; a key after the noise still counts.
    std::string noise;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same 200000 bytes
    // on each run, so a failure can be repeated. Bits 16 to 23 are taken.
    unsigned x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        noise += char((x >> 16) & 0xFF);
    }
    std::string file = noise + "\n[S]\nK=found\n";
    dir.Write("NOISE.INI", file);
    IniFile noisy(dir.File("NOISE.INI"));
    EXPECT_EQ(noisy.ReadString("Absent", "K", "d"), "d");
    EXPECT_EQ(noisy.ReadInteger("Absent", "K", 3), 3);
    // The noise must come through a write byte for byte. The file already ends in a line end, so
    // just a blank line and the new section are added.
    noisy.WriteString("New", "K", "v");
    EXPECT_EQ(dir.Read("NOISE.INI"), file + "\r\n[New]\r\nK=v\r\n");

    // A 40 MB file with one 20 MB line and the wanted key at the end.
    std::string huge = "[S]\r\nLong=" + std::string(20 << 20, 'x') + "\r\n" + std::string(20 << 20, '\n') +
                       "[T]\r\nN=0x7F\r\n";
    dir.Write("HUGE.INI", huge);
    IniFile big(dir.File("HUGE.INI"));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 20 MB strings on failure.
    EXPECT_TRUE(big.ReadString("S", "Long", "") == std::string(20 << 20, 'x'));
    EXPECT_EQ(big.ReadInteger("T", "N", 0), 127);
    EXPECT_EQ(big.ReadInteger("T", "Absent", -1), -1);
}

} // namespace

namespace {

TEST(IniFile, ALoneCrEndsALineAndIsKeptWhenRewritten)
{
    testutil::TempDir dir;
    // A lone CR is a complete line end, so in the first case "n=1" follows it directly, with no LF
    // put in between. A line that is rewritten ends in CR LF, as "a=1" shows, while its neighbours
    // keep their CR. In the third case the "\r\n" after "k=7\r" is the blank line before the new
    // section.
    struct Case { const char* stored; const char* section; const char* key; const char* written; } cases[] = {
        {"[S]\r\nk=7\r", "S", "n", "[S]\r\nk=7\rn=1\r\n"},
        {"[S]\rk=7\ra=2\r", "S", "a", "[S]\rk=7\ra=1\r\n"},
        {"[S]\r\nk=7\r", "T", "n", "[S]\r\nk=7\r\r\n[T]\r\nn=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        dir.Write("C.INI", c.stored);
        IniFile ini(dir.File("C.INI"));
        // The value must be "7" without the CR, and the same again after the write, which touches
        // another key.
        EXPECT_EQ(ini.ReadString("S", "k", ""), "7");
        ini.WriteString(c.section, c.key, "1");
        EXPECT_EQ(dir.Read("C.INI"), c.written);
        EXPECT_EQ(ini.ReadString("S", "k", ""), "7");
        EXPECT_EQ(ini.ReadString(c.section, c.key, ""), "1");
    }
}

// Captures what the settings layer tells about files it refuses.
struct Told {
    std::vector<std::string> messages;
    Told()
    {
        // The handler holds a pointer to this object, so the object must stay where it is while
        // installed. The destructor takes the handler away before messages is gone.
        Platform::SetDistrustHandler([this](const std::string& m) { messages.push_back(m); });
    }
    ~Told() { Platform::SetDistrustHandler(nullptr); }
};

TEST(IniFile, SettingsAnotherUserOwnsOrMayChangeAreNotRead)
{
    testutil::TempDir dir;
    Told told;
    // A null "why" marks the case that is read; the others name the expected message, with %s for
    // the path. Write permission for the group or for others is enough, on the file or on its
    // directory. Mode 01777 is refused although its sticky bit limits who may delete files there.
    struct Case { const char* what; mode_t fileMode, dirMode; bool otherOwner; const char* why; } cases[] = {
        {"own file", 0644, 0700, false, nullptr},
        {"file writable by the group", 0664, 0700, false, "Settings file %s is not read: writable by group or others"},
        {"file writable by all", 0646, 0700, false, "Settings file %s is not read: writable by group or others"},
        {"directory writable by all", 0644, 01777, false, "Settings directory %s is not read: writable by group or others"},
        {"file of another user", 0644, 0700, true, "Settings file %s is not read: owned by another user"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && ::geteuid() != 0) continue;  // only root can give a file away
        // A subdirectory per case, so that modes and owners set for one do not reach the next.
        const std::string sub = dir.File("w" + std::to_string(n++));
        std::filesystem::create_directory(sub);
        testutil::WriteFile(sub + "/VELMO16.INI", "[ASSEMBLER]\r\nAsm=run-me\r\n");
        ::chmod((sub + "/VELMO16.INI").c_str(), c.fileMode);
        ::chmod(sub.c_str(), c.dirMode);
        if (c.otherOwner) {
            // Done after the mode is set, and 0644 alone would be accepted, so ownership is the
            // only ground for refusal in this case.
            ASSERT_EQ(::chown((sub + "/VELMO16.INI").c_str(), 4321, 4321), 0);
        }
        WindowsDirScope scope(sub);
        // told lives across the loop, so messages from an earlier case have to go before this one
        // is counted.
        told.messages.clear();
        IniFile ini("VELMO16.INI");
        // Two reads must both give the default but only one message, which the count of 1 below
        // confirms.
        for (int access = 0; access < 2; ++access)
            EXPECT_EQ(ini.ReadString("ASSEMBLER", "Asm", "default"), c.why ? "default" : "run-me");
        if (!c.why) {
            EXPECT_TRUE(told.messages.empty());
            continue;
        }
        // The wording tells which path the message must name: the directory itself or the file in
        // it.
        const bool aboutDir = std::string(c.why).find("directory") != std::string::npos;
        ASSERT_EQ(told.messages.size(), 1u) << "told once";
        EXPECT_EQ(told.messages[0], Platform::FormatMessage(c.why, aboutDir ? sub : sub + "/VELMO16.INI"));
    }
}

TEST(IniFile, WindowsDirectoryComesFromTheEnvironmentInItsOwnBytesOrTheUsersHome)
{
    testutil::TempDir dir;
    // The variable's bytes are used as they are. Passing them through Windows-1251 would lose both
    // characters, and the file would land elsewhere or nowhere. The file name within that
    // directory still matches without regard to letter case.
    const std::string native = dir.File("\xE8\xA8\xAD\xE5\xAE\x9A");  // 設定, which Windows-1251 lacks
    {
        WindowsDirScope scope(native);
        IniFile ini("TARVIK16.INI");
        ini.WriteString("Load", "FileName", "x");
        EXPECT_EQ(testutil::ReadFile(native + "/TARVIK16.INI"), "[Load]\r\nFileName=x\r\n");
        EXPECT_EQ(IniFile("tarvik16.ini").ReadString("load", "filename", ""), "x");
    }
    // Without HOME (nor the other variables) the home is the user's own from the password database.
    std::string saved[3];
    const char* names[] = {"VELMORA16_WINDIR", "XDG_CONFIG_HOME", "HOME"};
    // All three variables have to go, as each could decide the directory before the password
    // database is asked. An empty value is saved like an unset one and is not set again.
    for (int i = 0; i < 3; ++i) {
        if (const char* v = std::getenv(names[i])) saved[i] = v;
        ::unsetenv(names[i]);
    }
    // Called while the variables are unset. They are restored right after it, before the ASSERT,
    // which would leave the function on failure and pass the bare environment on to later tests.
    const std::string windir = WinDirs::NativeWindowsDir();
    for (int i = 0; i < 3; ++i)
        if (!saved[i].empty()) ::setenv(names[i], saved[i].c_str(), 1);
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(windir, std::string(pw->pw_dir) + "/.config/velmora16");
    // Searching backwards from position 0 can match only at the start, so npos means that the path
    // does not begin with /tmp.
    EXPECT_EQ(windir.rfind("/tmp", 0), std::string::npos);
}

} // namespace
