/*
 * Exercises the phrase search from single bytes up to a whole directory tree. The first tests pin
 * how KOI8-R and 866 bytes become Windows-1251; the next write one file into a scratch directory
 * and ask a PhraseMatcher whether it holds a phrase; the last run a full search, where
 * CollectSearchDirs fills the directory list and SearchFiles walks it, reporting through the
 * FileEvents callbacks. The expected lists are in the order of reporting, so a change in the order
 * of directories or files fails here as surely as a lost file. The files use Linux features such
 * as /proc, FIFOs, symbolic links and permission bits.
 */
#include "search/SearchEngine.h"

#include "common/platform/CodePages.h"
#include "common/platform/Errors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace SearchEngine;
using namespace std::string_literals;

TEST(SearchRecode, TablesAsTabled)
{
    // One byte of 866 and the Windows-1251 byte it must become. Several 866 bytes may share a
    // target: 0xB0, 0xC4, 0xDB and 0xDF all become 0x2D, a hyphen, so the recoding cannot be
    // reversed.
    struct Case {
        unsigned char oem, win;
    };
    // Letters, then shades and box drawing as look-alikes, then the last row.
    const Case oem[] = {
        {0x80, 0xC0}, {0x9F, 0xDF}, {0xA0, 0xE0}, {0xAF, 0xEF}, {0xE0, 0xF0}, {0xEF, 0xFF},
        {0xB0, 0x2D}, {0xB3, 0xA6}, {0xB4, 0x2B}, {0xB7, 0xAC}, {0xBF, 0xAC}, {0xC0, 0x4C},
        {0xC2, 0x54}, {0xC4, 0x2D}, {0xC9, 0xE3}, {0xCD, 0x3D}, {0xCE, 0x2B}, {0xD3, 0x4C},
        {0xD6, 0xE3}, {0xDB, 0x2D}, {0xDD, 0xA6}, {0xDF, 0x2D}, {0xF0, 0xA8}, {0xF1, 0xB8},
        {0xF6, 0xA1}, {0xF8, 0xB0}, {0xF9, 0x95}, {0xFA, 0xB7}, {0xFB, 0x76}, {0xFC, 0xB9},
        {0xFD, 0xA4}, {0xFE, 0xA6}, {0xFF, 0xA0},
    };
    // The cast to int makes a failure print the byte as a hexadecimal number; an unsigned char
    // would go to the stream as a raw character.
    for (const auto& c : oem) EXPECT_EQ(OemCharToWin(c.oem), c.win) << std::hex << int(c.oem);
    // KOI8-R: only the letters move.
    EXPECT_EQ(Koi8CharToWin(0xC1), 0xE0);  // а
    // KOI8-R keeps small letters below capitals and Windows-1251 the other way round, so 0xC1 goes
    // up to 0xE0 while 0xE1 goes down to 0xC0.
    EXPECT_EQ(Koi8CharToWin(0xE1), 0xC0);  // А
    EXPECT_EQ(Koi8CharToWin(0xFF), 0xDA);  // Ъ
    // KOI8-R has Ё at this place, apart from the block of the other capitals, and the byte is
    // expected to come through unchanged.
    EXPECT_EQ(Koi8CharToWin(0xB3), 0xB3);
}

// The count is in bytes from the start of the string and includes those that do not change. With
// 2, "a" and the first 0xC1 are used up and the second 0xC1 stays; with 99, longer than the
// string, the recoding ends at the string's end; with 0, even a box-drawing byte is left alone.
TEST(SearchRecode, OnlyTheFirstCountBytesFromHighHalf)
{
    EXPECT_EQ(RecodeKoi8ToWin("a\xC1\xC1z", 2), "a\xE0\xC1z");
    EXPECT_EQ(RecodeKoi8ToWin("a\xC1\xC1z", 99), "a\xE0\xE0z");
    EXPECT_EQ(RecodeOemToWin("\xAF\xE0\xA8\xA2\xA5\xE2", 6), "\xEF\xF0\xE8\xE2\xE5\xF2");  // привет
    EXPECT_EQ(RecodeOemToWin("\xC4\x7F", 0), "\xC4\x7F");
}

// One file content and one question about it. The bytes are in the file's own character set, while
// the phrase is in Windows-1251 whichever set is chosen, because the matcher compares recoded text
// with it.
struct HoldCase {
    const char* what;
    std::string bytes;
    std::string phrase;
    Charset charset;
    bool caseSensitive;
    bool holds;
};

// Windows-1251, KOI8-R and 866 forms of "ПРИВЕТ" and "привет".
const std::string kWinUpper = "\xCF\xD0\xC8\xC2\xC5\xD2", kWinLower = "\xEF\xF0\xE8\xE2\xE5\xF2";
const std::string kKoiUpper = "\xF0\xF2\xE9\xF7\xE5\xF4", kKoiLower = "\xD0\xD2\xC9\xD7\xC5\xD4";
const std::string kOemUpper = "\x8F\x90\x88\x82\x85\x92", kOemLower = "\xAF\xE0\xA8\xA2\xA5\xE2";
// Longer than 255 bytes, so that a phrase placed behind it starts at offset 300. The neighbouring
// row with 253 bytes puts "begin" at offsets 253 to 257, across the 255 mark.
const std::string kLong(300, 'x');

// Literals such as "\x1A" "begin" are split because a hexadecimal escape would otherwise swallow
// the "be" after it. Rows with a zero byte carry the s suffix, since a plain literal would be cut
// at that byte on its way into std::string. In the look-alike row 0xFB is recoded to a small "v"
// and then meets "V" because letter case is aside. An empty phrase is found nowhere, and a phrase
// with a line end in it cannot match, as no line contains one.
const HoldCase kHoldCases[] = {
    {"plain", "program begin end\r\n", "begin", Charset::Win1251, true, true},
    {"case counts", "BEGIN\r\n", "begin", Charset::Win1251, true, false},
    {"case aside", "BEGIN\r\n", "begin", Charset::Win1251, false, true},
    {"cyrillic case counts", kWinUpper + " \xEC\xE8\xF0", kWinLower, Charset::Win1251, true, false},
    {"cyrillic case aside", kWinUpper + " \xEC\xE8\xF0", kWinLower, Charset::Win1251, false, true},
    {"yo case aside", "\xA8\xCB\xCA\xC0", "\xB8\xEB\xEA\xE0", Charset::Win1251, false, true},
    {"koi8", "x " + kKoiLower + " y", kWinLower, Charset::Koi8, true, true},
    {"koi8 text read as 1251", "x " + kKoiLower + " y", kWinLower, Charset::Win1251, true, false},
    {"1251 text read as koi8", "x " + kWinLower + " y", kWinLower, Charset::Koi8, true, false},
    {"koi8 case counts", kKoiUpper, kWinLower, Charset::Koi8, true, false},
    {"koi8 case aside", kKoiUpper, kWinLower, Charset::Koi8, false, true},
    {"866", "x " + kOemLower + " y", kWinLower, Charset::Oem, true, true},
    {"1251 text read as 866", "x " + kWinLower + " y", kWinLower, Charset::Oem, true, false},
    {"866 case aside", kOemUpper, kWinLower, Charset::Oem, false, true},
    {"866 box drawing as hyphen", "a\xC4\xC4" "b", "a--b", Charset::Oem, true, true},
    {"866 box drawing unread", "a\xC4\xC4" "b", "a--b", Charset::Win1251, true, false},
    {"866 look-alike letter case aside", "\xFB", "V", Charset::Oem, false, true},
    {"lf only", "one\ntwo begin\nthree\n", "begin", Charset::Win1251, true, true},
    {"not across lf", "beg\nin\n", "begin", Charset::Win1251, true, false},
    {"not across cr", "beg\rin\r", "begin", Charset::Win1251, true, false},
    {"not across cr lf", "beg\r\nin\r\n", "begin", Charset::Win1251, true, false},
    {"cr lf", "first\r\nbegin\r\n", "begin", Charset::Win1251, true, true},
    {"beyond byte 255", kLong + "begin\r\n", "begin", Charset::Win1251, true, true},
    {"across byte 255", std::string(253, 'x') + "begin", "begin", Charset::Win1251, true, true},
    {"after ctrl+z", "abc\x1A" "begin", "begin", Charset::Win1251, true, false},
    {"before ctrl+z", "begin\x1A" "abc", "begin", Charset::Win1251, true, true},
    {"phrase ends at ctrl+z", "xbegin\x1A", "begin", Charset::Win1251, true, true},
    {"after nul", "ab\0cd begin"s, "begin", Charset::Win1251, true, true},
    {"nul in phrase", "ab\0cd"s, "b\0c"s, Charset::Win1251, true, true},
    {"tab in phrase", "a\tb", "a\tb", Charset::Win1251, true, true},
    {"empty file", "", "begin", Charset::Win1251, true, false},
    {"phrase is the file", "begin", "begin", Charset::Win1251, true, true},
    {"empty phrase", "begin", "", Charset::Win1251, true, false},
    {"line end in phrase", "a\nb", "a\nb", Charset::Win1251, true, false},
};

// Runs each row at several read sizes, with the search in the file's own bytes allowed and
// forbidden. The answer may depend on neither.
TEST(SearchFileHolds, TableAtEveryBlockSize)
{
    testutil::TempDir dir;
    // At blocks of 1 and 2 bytes the five letters of "begin" never arrive in one read, so a match
    // has to be carried over from block to block; the same goes for a CR LF pair split between two
    // reads. The last size is the one used by default.
    for (std::size_t block : {std::size_t(1), std::size_t(2), std::size_t(5), std::size_t(64), PhraseMatcher::kBlockSize}) {
        for (const auto& c : kHoldCases) {
            dir.Write("f.txt", c.bytes);
            for (bool ownBytes : {true, false}) {
                PhraseMatcher m(c.phrase, c.charset, c.caseSensitive, block, ownBytes);
                // The first argument is the path that gets opened, the second only the name shown
                // in an error.
                EXPECT_EQ(m.FileHolds(dir.File("f.txt"), "F.TXT"), c.holds)
                    << c.what << ", block " << block << ", own bytes " << ownBytes;
            }
        }
    }
}

// Each byte value, deep inside a long line (where whole runs of bytes are recoded at once) and near its
// end, is compared as its recoded, upper-cased form.
TEST(SearchFileHolds, EveryByteInLongText)
{
    testutil::TempDir dir;
    for (Charset cs : {Charset::Win1251, Charset::Koi8, Charset::Oem}) {
        for (bool caseSensitive : {true, false}) {
            for (int b = 0; b < 256; ++b) {
                // These three end a line or the whole text, so a phrase spanning them could not be
                // found.
                if (b == '\r' || b == '\n' || b == 0x1A) continue;
                std::string raw(1, char(b));
                std::string win = cs == Charset::Koi8 ? RecodeKoi8ToWin(raw, 1)
                                : cs == Charset::Oem  ? RecodeOemToWin(raw, 1)
                                                      : raw;
                // The phrase is given already in capitals when case is aside, so a hit shows that
                // the file's byte was recoded first and raised to upper case after.
                if (!caseSensitive) win = CodePages::AnsiUpper(win);
                // The line has 200 bytes: offset 77 lies well inside it, and offset 190 leaves
                // nine bytes behind it.
                for (std::size_t at : {std::size_t(77), std::size_t(190)}) {
                    std::string text(200, '#');
                    // The brackets tie the hit to this one byte. Without them, the byte "#" would
                    // be found in the filler whatever happened at the tested offset.
                    text[at - 1] = '<';
                    text[at] = char(b);
                    text[at + 1] = '>';
                    dir.Write("b.txt", text);
                    PhraseMatcher m("<" + win + ">", cs, caseSensitive);
                    EXPECT_TRUE(m.FileHolds(dir.File("b.txt"), "B.TXT"))
                        << "byte " << b << " charset " << int(cs) << " case " << caseSensitive << " at " << at;
                }
            }
        }
    }
}

// The block search against the lines of the file taken one by one, on random files of a small alphabet
// full of line ends, Ctrl+Z and letters of both cases.
TEST(SearchFileHolds, SameAsLineByLine)
{
    const char alphabet[] = {'a', 'A', 'b', '\r', '\n', '\x1A', '\0', '\xE0', '\xC0', '\xC1', '\xE1'};
    // A fixed seed gives the same files on each run, so the round number in a failure message is
    // enough to reproduce it.
    std::mt19937 rng(1234);
    auto pick = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += alphabet[rng() % sizeof alphabet];
        return s;
    };
    // Letter case of the few letters the alphabet and the recoded bytes hold: a-z and а-я.
    auto upper = [](std::string s) {
        for (auto& ch : s) {
            auto u = static_cast<unsigned char>(ch);
            // Small and capital letters lie 32 apart in both ranges: 0x61 becomes 0x41, and 0xE0
            // becomes 0xC0. The upper range runs to 0xFF, the last small letter of Windows-1251.
            if ((u >= 'a' && u <= 'z') || u >= 0xE0) ch = char(u - 32);
        }
        return s;
    };
    testutil::TempDir dir;
    int hits = 0;
    for (int round = 0; round < 3000; ++round) {
        // About one file in four may reach 299 bytes; the others stay below 40, where line ends
        // and Ctrl+Z fall close to the phrase and to the end of the file.
        std::string file = pick(rng() % 4 == 0 ? rng() % 300 : rng() % 40);
        std::string phrase;
        const char letters[] = {'a', 'A', 'b', '\xE0', '\xC0'};
        // The phrase has one to three letters and never a line end or Ctrl+Z, so the line by line
        // answer below is well defined. The count is drawn once, in the loop's initializer;
        // drawing it in the condition would change it at each step.
        for (std::size_t i = 0, n = 1 + rng() % 3; i < n; ++i) phrase += letters[rng() % sizeof letters];
        // Covers the three character sets as long as their enumerators are numbered 0, 1 and 2.
        auto charset = Charset(rng() % 3);
        bool caseSensitive = rng() % 2;

        bool expected = false;
        // Text ends before the first Ctrl+Z. When there is none, find returns npos and substr
        // takes the whole file.
        std::string text = file.substr(0, file.find('\x1A'));
        std::size_t start = 0;
        // The comparison includes text.size(), so the empty line after a final line end is visited
        // too. A last line without an end sets end to text.size(), start then passes it, and the
        // loop stops.
        while (start <= text.size() && !expected) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (charset == Charset::Koi8) line = RecodeKoi8ToWin(line, line.size());
            if (charset == Charset::Oem) line = RecodeOemToWin(line, line.size());
            // The line has been recoded by now and the phrase is in Windows-1251 already, so only
            // letter case is left to level, on both sides alike.
            expected = caseSensitive ? line.find(phrase) != std::string::npos
                                     : upper(line).find(upper(phrase)) != std::string::npos;
            // CR LF counts as one line end: in "a\r\nb" end moves from 1 to 2 and the next line
            // starts at 3. Taking it as two would only add an empty line, which cannot hold a
            // phrase of one letter or more.
            if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
            start = end + 1;
        }
        hits += expected;
        dir.Write("r.txt", file);
        // Sizes around the phrase length of one to three bytes make matches straddle reads; one
        // size is drawn per round to keep 3000 rounds quick.
        const std::size_t blocks[] = {1, 2, 3, 5, 6, 64, 100, PhraseMatcher::kBlockSize};
        const bool ownBytes = rng() % 2;
        PhraseMatcher m(phrase, charset, caseSensitive, blocks[rng() % std::size(blocks)], ownBytes);
        // Stops at the first wrong round, since the later ones would mostly repeat the same
        // failure.
        ASSERT_EQ(m.FileHolds(dir.File("r.txt"), "R.TXT"), expected) << "round " << round << " own bytes " << ownBytes;
    }
    EXPECT_GT(hits, 300);  // the rounds exercise both answers
}

// An error must come out as an exception and not as "phrase not found". The opening error names
// the file by the second argument, not by the path that was tried.
TEST(SearchFileHolds, FailuresRaiseTheRunTimeErrors)
{
    testutil::TempDir dir;
    PhraseMatcher m("begin", Charset::Win1251, true);
    try {
        m.FileHolds(dir.File("missing.txt"), "/X/MISSING.TXT");
        FAIL() << "no error";
    } catch (const Platform::EFOpenError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file /X/MISSING.TXT");
    }
    // The memory of the reading process itself: a regular file that opens but cannot be read at offset 0.
    EXPECT_THROW(m.FileHolds("/proc/self/mem", "MEM"), Platform::EReadError);
}

// Where the phrase is looked for as the file's own bytes: letter case counting, and every phrase byte made
// by exactly one byte of the character set. KOI8-R only permutes letters; in 866 "г" has three sources
// (the letter and two box-drawing bytes) and "-" several.
TEST(SearchFileHolds, OwnBytesExactlyWhereOnePreimage)
{
    struct Case {
        const char* what;
        std::string phrase;
        Charset charset;
        bool caseSensitive;
        bool ownBytes;
    };
    // In the hyphen row a search for the raw byte 0x2D would miss the box-drawing bytes that also
    // turn into a hyphen, so the text has to be recoded. "begin" qualifies because no other byte
    // of 866 turns into one of its letters.
    const Case cases[] = {
        {"1251 needs nothing", kWinLower, Charset::Win1251, true, false},
        {"koi8 letters", kWinLower, Charset::Koi8, true, true},
        {"koi8 case aside", kWinLower, Charset::Koi8, false, false},
        {"866 letters", kWinLower, Charset::Oem, true, true},
        {"866 ghe", "ã", Charset::Oem, true, false},
        {"866 hyphen", "a-b", Charset::Oem, true, false},
        {"866 latin only", "begin", Charset::Oem, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhraseMatcher(c.phrase, c.charset, c.caseSensitive).OwnBytes(), c.ownBytes) << c.what;
    // The last constructor argument can only forbid the shortcut. This phrase would qualify for
    // it, and with false the matcher recodes the text; the comparing tests rely on this to reach
    // both routes.
    EXPECT_FALSE(PhraseMatcher(kWinLower, Charset::Koi8, true, PhraseMatcher::kBlockSize, false).OwnBytes());
}

// What stands in place of a listed file when it is opened decides: a FIFO or a device holds nothing and
// never holds the search up; a file of the kernel's own file systems is read without blocking.
TEST(SearchFileHolds, OnlyRegularFilesAreRead)
{
    testutil::TempDir dir;
    dir.Write("a.txt", "begin");
    PhraseMatcher m("begin", Charset::Win1251, true);
    // A way to put something else under the name of a file that was already listed.
    struct Swap {
        const char* what;
        std::function<void(const std::string&)> put;
    };
    const Swap swaps[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
        {"link to /dev/null", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); }},
        {"directory", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }},
    };
    // The order matters: the file must be an ordinary one when FindFirst fills the record, and
    // only then be replaced, so that the matcher meets the change at the moment of opening.
    for (const auto& s : swaps) {
        dir.Write("a.txt", "begin");
        DosFiles::TSearchRec rec;
        ASSERT_EQ(DosFiles::FindFirst(dir.Path() + "/a.txt", DosFiles::faArchive, rec), 0);
        // The name has to be free first, as mkfifo, symlink and mkdir all fail on one that exists.
        ASSERT_EQ(::unlink(dir.File("a.txt").c_str()), 0);
        s.put(dir.File("a.txt"));
        // This overload takes the search record, as a search over a listing does, in place of a
        // path.
        EXPECT_FALSE(m.FileHolds(rec, "A.TXT")) << s.what;
        DosFiles::FindClose(rec);
        // rmdir succeeds for the directory only; the FIFO and the links make it fail and are
        // unlinked. Unlinking a link removes the link and leaves the device it points to.
        if (::rmdir(dir.File("a.txt").c_str()) != 0) ::unlink(dir.File("a.txt").c_str());
    }
    // Regular to stat, with no size and no end known in advance.
    EXPECT_TRUE(PhraseMatcher("Name:", Charset::Win1251, true).FileHolds("/proc/self/status", "STATUS"));
    // A phrase that is not there forces reading to the end, so this line also shows that the
    // reading of such a file terminates.
    EXPECT_FALSE(PhraseMatcher("begin", Charset::Win1251, true).FileHolds("/proc/self/status", "STATUS"));
}

// A file that grows faster than it can be read is read up to the size it had when opened.
TEST(SearchFileHolds, FileGrowingWhileRead)
{
    // The writer appends 64 KiB at a time while the matcher reads 64 bytes at a time, about 16384
    // reads for the first MiB alone. A reader that went on until the end of the file might never
    // reach it.
    testutil::TempDir dir;
    dir.Write("log.txt", std::string(1 << 20, 'x'));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        int fd = ::open(dir.File("log.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const std::string chunk(1 << 16, 'y');
        while (!stop && fd >= 0) (void)!::write(fd, chunk.data(), chunk.size());
        if (fd >= 0) ::close(fd);
    });
    PhraseMatcher m("begin", Charset::Win1251, true, 64);
    // Must stay an EXPECT: an ASSERT would leave the test with the writer still running, and
    // destroying a std::thread that was not joined terminates the program. Neither filler letter
    // can form the phrase, so the whole opening size is read.
    EXPECT_FALSE(m.FileHolds(dir.File("log.txt"), "LOG.TXT"));
    // Has to come before the join, which would otherwise wait for a loop that nobody ends.
    stop = true;
    writer.join();
}

// A scratch tree: directories and files named as given, the files holding their bytes.
class SearchTree : public ::testing::Test {
protected:
    // Creates one level only, so a parent must be made before its children. Names here are the
    // disk's, in UTF-8.
    void Dir(const std::string& name, mode_t mode = 0755) { ASSERT_EQ(::mkdir(tmp.File(name).c_str(), mode), 0) << name; }
    void File(const std::string& name, const std::string& bytes) { tmp.Write(name, bytes); }
    std::string Root() const { return tmp.Path(); }
    // The path as the search reports it. Non-Latin names must be given in Windows-1251 here,
    // unlike in File and Dir, which take the UTF-8 name.
    std::string Shown(const std::string& rel) const { return tmp.Path() + "/" + rel; }

    // What one search produced: the directories visited, the files announced before reading, and
    // those holding the phrase. The count starts at 1 because the search directory itself is in
    // the list from the outset.
    struct Run {
        std::vector<std::string> dirs;
        int dirCount = 1;
        std::vector<std::string> searched, found;
        int foundCount = 0;
    };
    // Runs the two steps in their required order: the directory list is seeded with the start
    // directory, CollectSearchDirs extends it, and SearchFiles then goes through it. The phrase is
    // matched with letter case counting. The callbacks write into the local result, which outlives
    // them as they run only inside SearchFiles.
    Run Search(const std::string& dir, bool subDirs, const std::string& mask = "*.*",
               const std::string& phrase = "begin", Charset cs = Charset::Win1251, unsigned threads = DefaultThreads())
    {
        Run r;
        r.dirs = {dir};
        int levels = 0;
        // The callback is counted to check that it is called at least once, even without
        // subdirectories.
        CollectSearchDirs(r.dirs, r.dirCount, dir, subDirs, [&] { ++levels; });
        EXPECT_GE(levels, 1);
        PhraseMatcher m(phrase, cs, true);
        FileEvents ev;
        ev.searching = [&](const std::string& f) { r.searched.push_back(f); };
        ev.found = [&](const std::string& f) { r.found.push_back(f); };
        r.foundCount = SearchFiles(r.dirs, r.dirCount, mask, m, ev, threads);
        return r;
    }
    void TearDown() override
    {
        // Runs before the temporary directory is destroyed: for an ordinary user the files in a
        // directory without write permission cannot be deleted, so the scratch tree would stay
        // behind.
        for (const auto& d : readOnly) ::chmod(tmp.File(d).c_str(), 0755);
    }
    std::vector<std::string> readOnly;
    testutil::TempDir tmp;
};

// Both directories of the first level come before any of the second, so a/a1 follows b. Files are
// reported directory by directory in that same order, which puts z.txt of the root first. Six
// files are announced and five are found, w.txt being the one without the phrase.
TEST_F(SearchTree, BreadthFirstDirectoriesAndResults)
{
    Dir("a");
    Dir("a/a1");
    Dir("a/a1/a11");
    Dir("b");
    Dir("b/b1");
    File("z.txt", "begin");
    File("a/a1/a11/deep.txt", "begin");
    File("a/a1/x.txt", "begin");
    File("b/y.txt", "begin");
    File("b/b1/w.txt", "nothing");
    File("a/v.txt", "begin\r\nbegin\r\nxx begin begin\r\n");  // many hits, one entry
    Run r = Search(Root(), true);
    std::vector<std::string> dirs = {Root(), Root() + "/a", Root() + "/b", Root() + "/a/a1", Root() + "/b/b1",
                                     Root() + "/a/a1/a11"};
    EXPECT_EQ(r.dirs, dirs);
    EXPECT_EQ(r.dirCount, 6);
    std::vector<std::string> found = {Shown("z.txt"), Shown("a/v.txt"), Shown("b/y.txt"), Shown("a/a1/x.txt"),
                                      Shown("a/a1/a11/deep.txt")};
    EXPECT_EQ(r.found, found);
    EXPECT_EQ(r.foundCount, 5);
    EXPECT_EQ(r.searched.size(), 6u);
}

TEST_F(SearchTree, WithoutSubdirectoriesOnlyTheSearchDirectory)
{
    Dir("sub");
    File("sub/in.txt", "begin");
    File("top.txt", "begin");
    Run r = Search(Root(), false);
    EXPECT_EQ(r.dirs, std::vector<std::string>{Root()});
    EXPECT_EQ(r.dirCount, 1);
    EXPECT_EQ(r.found, std::vector<std::string>{Shown("top.txt")});
}

TEST_F(SearchTree, SkippedEntries)
{
    File("plain.txt", "begin");
    File(".hidden.txt", "begin");
    File("WIN386.SWP", "begin");
    File("\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0.txt", "begin");  // Ёлка: Windows-1251 0xA8 first
    File("\xD1\x91\xD0\xB6.txt", "begin");                  // ёж: 0xB8 first
    File("\xD0\xAF\xD1\x80.txt", "begin");                  // Яр: 0xDF first, searched
    File("locked.txt", "begin");
    ::chmod(tmp.File("locked.txt").c_str(), 0444);          // read-only files are searched
    Dir(".git");
    File(".git/h.txt", "begin");
    Dir("ro");
    File("ro/r.txt", "begin");
    ::chmod(tmp.File("ro").c_str(), 0555);
    // Noted for TearDown, which gives the directory its write permission back.
    readOnly.push_back("ro");
    ASSERT_EQ(::symlink("..", tmp.File("loop").c_str()), 0);  // would loop if followed
    ASSERT_EQ(::symlink(".", tmp.File("self").c_str()), 0);
    ASSERT_EQ(::mkfifo(tmp.File("pipe.txt").c_str(), 0644), 0);  // would hang if opened
    Run r = Search(Root(), true);
    // Only the root remains: the dot directory, the read-only directory and both links to
    // directories are left out.
    EXPECT_EQ(r.dirs, std::vector<std::string>{Root()});
    std::vector<std::string> found = {Shown("locked.txt"), Shown("plain.txt"), Shown("\xDF\xF0.txt")};
    // The last name was created in UTF-8 and comes back in Windows-1251, where 0xDF 0xF0 spells
    // the same two letters.
    EXPECT_EQ(r.found, found);
    // Skipped entries are not even announced. Each file holds the phrase, so any that slipped
    // through would show up in both lists.
    EXPECT_EQ(r.searched, found);
}

TEST_F(SearchTree, MaskAndUpperCasedSearchDirectory)
{
    Dir("Docs");
    File("Docs/a.txt", "begin");
    File("Docs/b.doc", "begin");
    File("Docs/c.TXT", "begin");
    // A directory typed in another letter case than the disk's still reaches the files, and stays as typed.
    Run r = Search(Root() + "/DOCS", true, "*.txt");
    std::vector<std::string> found = {Shown("DOCS/a.txt"), Shown("DOCS/c.TXT")};
    // The mask ignores letter case, so c.TXT matches *.txt. The directory part stays as typed,
    // while the file names keep the spelling of the disk.
    EXPECT_EQ(r.found, found);
}

TEST_F(SearchTree, KoiFilesFoundOnlyAsKoi)
{
    File("koi.txt", "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2\r\n");  // "Привет, мир" in KOI8-R
    File("win.txt", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n");  // the same in Windows-1251
    // In KOI8-R the word is stored as CD C9 D2, which is recoded to EC E8 F0 and matches. Read as
    // Windows-1251 those bytes stay as they are and do not match, and the other file fails the
    // opposite way.
    std::string phrase = "\xEC\xE8\xF0";                           // "мир"
    EXPECT_EQ(Search(Root(), false, "*.*", phrase, Charset::Koi8).found, std::vector<std::string>{Shown("koi.txt")});
    EXPECT_EQ(Search(Root(), false, "*.*", phrase, Charset::Win1251).found, std::vector<std::string>{Shown("win.txt")});
}

// A start directory that does not exist is no error: it stays in the list as its only entry, and
// no file is announced.
TEST_F(SearchTree, MissingDirectoryFindsNothing)
{
    Run r = Search(Root() + "/none", true);
    EXPECT_EQ(r.dirCount, 1);
    EXPECT_EQ(r.foundCount, 0);
    EXPECT_TRUE(r.searched.empty());
}

TEST_F(SearchTree, UnreadableFileEndsTheSearchWithWhatWasFound)
{
    File("a.txt", "begin");
    // The link leads to a file that opens but fails on its first read, and its name sorts between
    // the two good files.
    ASSERT_EQ(::symlink("/proc/self/mem", tmp.File("b.txt").c_str()), 0);
    File("c.txt", "begin");
    std::vector<std::string> dirs = {Root()}, found;
    PhraseMatcher m("begin", Charset::Win1251, true);
    FileEvents ev;
    ev.found = [&](const std::string& f) { found.push_back(f); };
    EXPECT_THROW(SearchFiles(dirs, 1, "*.*", m, ev), Platform::EReadError);
    // SearchFiles throws and so returns no count; what was reported through the callback before
    // the error is all the caller has. c.txt is missing because the search ends at b.txt.
    EXPECT_EQ(found, std::vector<std::string>{Shown("a.txt")});
}

TEST_F(SearchTree, FileThatCannotBeOpened)
{
    // Permission bits do not stop root, so the open would succeed and no error would come.
    if (::geteuid() == 0) GTEST_SKIP() << "root opens any file";
    File("closed.txt", "begin");
    ::chmod(tmp.File("closed.txt").c_str(), 0);
    std::vector<std::string> dirs = {Root()};
    PhraseMatcher m("begin", Charset::Win1251, true);
    try {
        SearchFiles(dirs, 1, "*.*", m, {});
        FAIL() << "no error";
    } catch (const Platform::EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + Shown("closed.txt"));
    }
}

// Twin directories that differ in letter case only: each is searched and shown as the disk names it.
TEST_F(SearchTree, TwinDirectoriesKeepTheirOwnCase)
{
    // Needs a file system that tells letter case apart; on another the second mkdir would fail.
    Dir("coll");
    Dir("coll/abc");
    Dir("coll/ABC");
    File("coll/abc/lower_only.txt", "begin");
    File("coll/ABC/upper_only.txt", "begin");
    EXPECT_EQ(Search(Root() + "/coll/abc", true).found, std::vector<std::string>{Shown("coll/abc/lower_only.txt")});
    EXPECT_EQ(Search(Root() + "/coll/ABC", true).found, std::vector<std::string>{Shown("coll/ABC/upper_only.txt")});
    Run both = Search(Root() + "/coll", true);
    // ABC comes before abc, as capitals have the lower byte values.
    EXPECT_EQ(both.dirs, (std::vector<std::string>{Root() + "/coll", Root() + "/coll/ABC", Root() + "/coll/abc"}));
    EXPECT_EQ(both.found,
              (std::vector<std::string>{Shown("coll/ABC/upper_only.txt"), Shown("coll/abc/lower_only.txt")}));
}

// A listed file that turns into a FIFO or a link to a device before it is read is passed over.
TEST_F(SearchTree, SpecialFileSwappedInAfterListing)
{
    File("a.txt", "begin");
    File("b.txt", "begin");
    File("c.txt", "begin");
    File("d.txt", "begin");
    std::vector<std::string> dirs = {Root()}, searched, found;
    PhraseMatcher m("begin", Charset::Win1251, true);
    FileEvents ev;
    // The announcement of a.txt serves as the moment of the swap: the directory has been listed by
    // then, but b.txt and c.txt have not been opened.
    ev.searching = [&](const std::string& f) {
        searched.push_back(f);
        if (f != Shown("a.txt")) return;
        ::unlink(tmp.File("b.txt").c_str());
        ::mkfifo(tmp.File("b.txt").c_str(), 0644);
        ::unlink(tmp.File("c.txt").c_str());
        ::symlink("/dev/zero", tmp.File("c.txt").c_str());
    };
    ev.found = [&](const std::string& f) { found.push_back(f); };
    // One thread is essential here. With reading ahead, b.txt and c.txt could be read before a.txt
    // is announced, and the swap would come too late.
    EXPECT_EQ(SearchFiles(dirs, 1, "*.*", m, ev, 1), 2);
    EXPECT_EQ(found, (std::vector<std::string>{Shown("a.txt"), Shown("d.txt")}));
    // The swapped files are still announced; they just yield no hit and do not end the search.
    EXPECT_EQ(searched, (std::vector<std::string>{Shown("a.txt"), Shown("b.txt"), Shown("c.txt"), Shown("d.txt")}));
}

// Reading ahead on several threads reports the same files in the same order as one by one, and the first
// file that cannot be read ends the search there, however many files after it were read already.
TEST_F(SearchTree, ReadAheadKeepsTheOrderAndTheFirstError)
{
    std::mt19937 rng(77);
    for (int d = 0; d < 6; ++d) {
        std::string dir = "d" + std::to_string(d);
        Dir(dir);
        for (int f = 0; f < 300; ++f) {
            std::string body(rng() % 3000, 'x');
            // About one file in five of the 1800 gets the phrase, at any offset including the very
            // end, so some 360 hits are expected, well above the 100 asked for below.
            if (rng() % 5 == 0) body.insert(rng() % (body.size() + 1), "begin");
            File(dir + "/f" + std::to_string(f) + ".txt", body);
        }
    }
    // The run on one thread is the reference for the others. It is taken before the unreadable
    // file exists, so that file is absent from its lists.
    const Run one = Search(Root(), true, "*.*", "begin", Charset::Win1251, 1);
    ASSERT_GT(one.foundCount, 100);
    for (unsigned threads : {2u, 8u, 16u}) {
        Run r = Search(Root(), true, "*.*", "begin", Charset::Win1251, threads);
        EXPECT_EQ(r.found, one.found) << threads;
        EXPECT_EQ(r.searched, one.searched) << threads;
    }

    ASSERT_EQ(::symlink("/proc/self/mem", tmp.File("d2/f150.txt.mem").c_str()), 0);  // sorts after f150.txt
    for (unsigned threads : {1u, 2u, 8u, 16u}) {
        std::vector<std::string> dirs = {Root()}, searched, found;
        int dirCount = 1;
        CollectSearchDirs(dirs, dirCount, Root(), true);
        PhraseMatcher m("begin", Charset::Win1251, true);
        FileEvents ev;
        ev.searching = [&](const std::string& f) { searched.push_back(f); };
        ev.found = [&](const std::string& f) { found.push_back(f); };
        EXPECT_THROW(SearchFiles(dirs, dirCount, "*.*", m, ev, threads), Platform::EReadError) << threads;
        // What one by one finds up to the file before the unreadable one.
        auto last = std::find(one.searched.begin(), one.searched.end(), Shown("d2/f150.txt"));
        // Ends the test if the file is missing, since last + 1 would then point beyond the end of
        // the vector.
        ASSERT_NE(last, one.searched.end());
        std::vector<std::string> before;
        // Keeps the found files that the reference run announced no later than f150.txt; for one
        // announced later, find gives back last + 1.
        for (const auto& f : one.found)
            if (std::find(one.searched.begin(), last + 1, f) != last + 1) before.push_back(f);
        std::vector<std::string> shown(one.searched.begin(), last + 1);
        // The unreadable file is announced before its error is raised, so it closes the announced
        // list but does not appear among the found.
        shown.push_back(Shown("d2/f150.txt.mem"));
        EXPECT_EQ(searched, shown) << threads;
        EXPECT_EQ(found, before) << threads;
    }
}

// The same lists whether the phrase is searched as the file's own bytes or in the recoded text, for
// phrases in each character set, with letter case counting and aside.
TEST_F(SearchTree, OwnBytesListsEqualRecodedLists)
{
    // "Привет, мир -- г" in each character set, and the box-drawing look-alikes of 866.
    File("win.txt", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0 -- \xE3\r\n");
    File("koi.txt", "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2 -- \xC7\r\n");
    File("oem.txt", "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0 -- \xA3\r\n");
    // Read as 866 these bytes become two hyphens, twice the letter "г", a space and "=", so three
    // of the phrases below are found here through box drawing alone.
    File("box.txt", "\xC4\xC4\xC9\xD6 \xCD\r\n");
    File("upper.txt", "\xCF\xD0\xC8\xC2\xC5\xD2 \xCC\xC8\xD0\r\n");
    const std::string phrases[] = {
        "\xEC\xE8\xF0",          // мир
        "\xCF\xF0\xE8\xE2\xE5\xF2", // Привет
        "\xEF\xF0\xE8\xE2\xE5\xF2", // привет
        "--",
        "\xE3",                  // г
        "=",
        ", \xEC",
        "\x98",                  // no byte of 866 becomes it
    };
    int found = 0;
    for (const auto& phrase : phrases) {
        for (Charset cs : {Charset::Win1251, Charset::Koi8, Charset::Oem}) {
            for (bool caseSensitive : {true, false}) {
                // Indexed by the ownBytes flag: the first list comes from recoded text, the second
                // from a matcher allowed to search the file's own bytes where the phrase permits.
                std::vector<std::string> lists[2];
                for (bool ownBytes : {false, true}) {
                    std::vector<std::string> dirs = {Root()};
                    PhraseMatcher m(phrase, cs, caseSensitive, PhraseMatcher::kBlockSize, ownBytes);
                    FileEvents ev;
                    ev.found = [&](const std::string& f) { lists[ownBytes].push_back(f); };
                    SearchFiles(dirs, 1, "*.*", m, ev);
                }
                EXPECT_EQ(lists[1], lists[0]) << phrase << " charset " << int(cs) << " case " << caseSensitive;
                found += int(lists[0].size());
            }
        }
    }
    // Two empty lists are equal as well, so the total makes sure that the comparisons had real
    // hits to compare.
    EXPECT_GT(found, 30);
}

} // namespace
