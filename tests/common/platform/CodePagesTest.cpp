#include "common/Koi8Tables.h"
#include "common/platform/CodePages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Byte 0 comes first, so the string has to travel by its length of 256; taken as a C string it
// would look empty.
std::string AllBytes()
{
    std::string s;
    for (int b = 0; b < 256; ++b) s += char(b);
    return s;
}

// Cyrillic letters in Windows-1251: А..я plus Ё ё.
bool IsRussianLetter1251(unsigned char c) { return c >= 0xC0 || c == 0xA8 || c == 0xB8; }

TEST(CodePages, RussianLettersSurviveBothWays)
{
    for (int b = 0; b < 256; ++b) {
        if (!IsRussianLetter1251(b)) continue;
        unsigned char oem = CodePages::AnsiToOemChar(b);
        EXPECT_EQ(CodePages::OemToAnsiChar(oem), b) << std::hex << b;
    }
}

// The cases are the ends of each run of letters. А..п lie 0x40 lower in 866 (0xC0 to 0x80, 0xEF to
// 0xAF), but р..я only 0x10 lower (0xF0 to 0xE0), because 866 keeps 0xB0..0xDF for shading and box
// drawing. One offset for the whole alphabet would fail at 0xF0.
TEST(CodePages, PublishedLetterPositions)
{
    struct Case { unsigned char ansi, oem; } cases[] = {
        {0xC0, 0x80}, {0xDF, 0x9F}, {0xE0, 0xA0}, {0xEF, 0xAF}, {0xF0, 0xE0}, {0xFF, 0xEF},
        {0xA8, 0xF0}, {0xB8, 0xF1}, {'A', 'A'}, {'z', 'z'}, {0x00, 0x00},
    };
    for (auto c : cases) {
        EXPECT_EQ(CodePages::AnsiToOemChar(c.ansi), c.oem) << std::hex << int(c.ansi);
        EXPECT_EQ(CodePages::OemToAnsiChar(c.oem), c.ansi) << std::hex << int(c.oem);
    }
}

TEST(CodePages, EveryByteSurvivesBothWays)
{
    const std::string all = AllBytes();
    EXPECT_EQ(CodePages::OemToAnsi(CodePages::AnsiToOem(all)), all);
    EXPECT_EQ(CodePages::AnsiToOem(CodePages::OemToAnsi(all)), all);
    // 256 distinct results from 256 inputs mean that no two DOS bytes share a Windows-1251 byte.
    std::set<unsigned char> images;
    for (unsigned char c : CodePages::OemToAnsi(all)) images.insert(c);
    EXPECT_EQ(images.size(), 256u);
}

TEST(CodePages, SharedCharactersKeepTheirCounterpartsAndThe51TakeTheRest)
{
    // Every character of 866 that Windows-1251 has maps to it; the 51 it lacks take the 51 byte values
    // of Windows-1251 whose characters 866 lacks, in ascending order.
    std::string lacking866, lacking1251;
    for (int b = 0; b < 256; ++b) {
        // Unicode decides what is shared: a negative answer means that Windows-1251 has no such
        // character, and the byte joins the list in ascending order.
        const int ansi = CodePages::UnicodeToAnsi(CodePages::OemToUnicode(b));
        if (ansi >= 0)
            EXPECT_EQ(CodePages::OemToAnsiChar(b), ansi) << std::hex << b;
        else
            lacking1251 += char(b);
        if (CodePages::UnicodeToOem(CodePages::AnsiToUnicode(b)) < 0) lacking866 += char(b);
    }
    // 0xB0..0xDF gives 48 bytes, and 0xF9, 0xFB and 0xFE bring the list to 51.
    std::string expected;
    for (int b = 0xB0; b <= 0xDF; ++b) expected += char(b);
    expected += "\xF9\xFB\xFE";
    EXPECT_EQ(lacking1251, expected);
    ASSERT_EQ(lacking866.size(), 51u);
    // Both lists ascend, so the comparison pairs them by position: 0xB0, the first DOS byte
    // without a counterpart, must land on 0x80, the first Windows-1251 byte whose character 866
    // lacks.
    EXPECT_EQ(CodePages::OemToAnsi(lacking1251), lacking866);
    struct Case { unsigned char oem, ansi; } shared[] = {
        {0xF0, 0xA8}, {0xF1, 0xB8}, {0xFC, 0xB9}, {0xF8, 0xB0}, {0xFA, 0xB7}, {0xFF, 0xA0}, {0xFD, 0xA4},
    };
    for (auto c : shared) EXPECT_EQ(CodePages::OemToAnsiChar(c.oem), c.ansi) << std::hex << int(c.oem);
}

TEST(CodePages, DosViewShowsEveryByteAsTheDosCharacter)
{
    for (int b = 0; b < 256; ++b) {
        // The byte that stands for DOS byte b in converted text. The DOS view reads it back as the
        // 866 character, not as the Windows-1251 one it would otherwise show.
        const unsigned char held = CodePages::OemToAnsiChar(b);
        EXPECT_EQ(CodePages::DosViewToUnicode(held), CodePages::OemToUnicode(b)) << std::hex << b;
        EXPECT_EQ(CodePages::UnicodeToDosView(CodePages::OemToUnicode(b)), held) << std::hex << b;
    }
    EXPECT_EQ(CodePages::DosViewToUnicode(CodePages::OemToAnsiChar(0xC4)), u'\u2500');  // ─
    // In 866 itself 0xD1 is a box character, so the view must take its argument as an already
    // converted byte.
    EXPECT_EQ(CodePages::DosViewToUnicode(0xD1), u'\u0421');                            // С stays С
    EXPECT_EQ(CodePages::UnicodeToDosView(0x20AC), -1);                                  // € is no DOS character
}

// Characters that 866 lacks give way to a similar plain one, and those it has keep their
// Windows-1251 byte. The result is thus still Windows-1251 text, seven bytes in and seven out.
TEST(CodePages, OemConvertGivesLookAlikes)
{
    EXPECT_EQ(CodePages::OemConvert("a\x88\x89\xA8\xB9\xC0\x96"), "aE%\xA8\xB9\xC0-");  // € ‰ Ё № А –
}

TEST(CodePages, BuffersConvertInPlace)
{
    std::string s = "\x8F\xE0\xA8\xA2\xA5\xE2";  // "Привет" in 866
    // Source and destination are the same buffer, which works because each byte yields exactly one
    // byte.
    CodePages::OemToAnsiBuff(s.data(), s.data(), s.size());
    EXPECT_EQ(s, "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(CodePages::AnsiToOem(s), "\x8F\xE0\xA8\xA2\xA5\xE2");
}

TEST(CodePages, UnicodeRoundTrip)
{
    // All 256 values must have a Unicode value of their own, control characters and NUL included,
    // or the way back would differ.
    const std::string all = AllBytes();
    std::string utf8 = CodePages::AnsiToUtf8(all);
    auto back = CodePages::Utf8ToAnsi(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
    EXPECT_EQ(CodePages::AnsiToUtf8("\xC0\xFF\xA8"), "\xD0\x90\xD1\x8F\xD0\x81");  // А я Ё
    EXPECT_FALSE(CodePages::Utf8ToAnsi("\xE4\xB8\xAD").has_value());                // a CJK character
    EXPECT_FALSE(CodePages::Utf8ToAnsi("\xD0").has_value());                        // cut short
    EXPECT_EQ(CodePages::UnicodeToOem(0x2500), 0xC4);
    EXPECT_EQ(CodePages::UnicodeToAnsi(0x2500), -1);
}

TEST(CodePages, LetterCaseByWindows1251Rules)
{
    // The distance between small and capital varies: 0x20 for а, 0x10 for ё, ї and є, and 1 for і
    // (0xB3 to 0xB2) and ў (0xA2 to 0xA1).
    struct Case { const char* in; const char* upper; } cases[] = {
        {"abc xyz", "ABC XYZ"},
        {"\xE0\xFF\xB8", "\xC0\xDF\xA8"},      // а я ё
        {"\xC0\xDF\xA8", "\xC0\xDF\xA8"},
        {"\xB3\xBF\xBA\xA2", "\xB2\xAF\xAA\xA1"},  // і ї є ў
        {"1-2_\xB5", "1-2_\xB5"},             // µ has no capital in 1251
    };
    for (auto c : cases) EXPECT_EQ(CodePages::AnsiUpper(c.in), c.upper) << c.in;
    EXPECT_EQ(CodePages::AnsiLower("\xC0\xDF\xA8Q"), "\xE0\xFF\xB8q");
    // Latin alone: the bytes next to a..z and every Cyrillic letter stay.
    EXPECT_EQ(CodePages::LatinUpper("`az{AZ@[\xE0\xFF\xB8\xB5"), "`AZ{AZ@[\xE0\xFF\xB8\xB5");
    // "При" against "пРИ": letter case is ignored for Cyrillic as well. Below, a string that
    // merely continues the other one sorts after it.
    EXPECT_EQ(CodePages::lstrcmpi("\xCF\xF0\xE8", "\xEF\xD0\xC8"), 0);
    EXPECT_LT(CodePages::lstrcmpi("abc", "abd"), 0);
    EXPECT_GT(CodePages::lstrcmpi("abcd", "ABC"), 0);
}

TEST(Koi8Tables, InverseOfEachOtherAndOnlyLettersMove)
{
    std::set<int> images;
    for (int i = 0; i < 128; ++i) {
        // Both tables cover the upper half only and are indexed by byte minus 0x80, while their
        // entries are full byte values. Hence the subtraction before the second lookup.
        EXPECT_EQ(WinToKoi8Table[Koi8ToWinTable[i] - 0x80], 0x80 + i);
        // Indexes 0..63 are bytes 0x80..0xBF, which map to themselves; from 0xC0 up each byte
        // moves, but stays within 0xC0..0xFF.
        if (i < 64) {
            EXPECT_EQ(Koi8ToWinTable[i], 0x80 + i);
            EXPECT_EQ(WinToKoi8Table[i], 0x80 + i);
        } else {
            EXPECT_NE(Koi8ToWinTable[i], 0x80 + i);
            EXPECT_GE(Koi8ToWinTable[i], 0xC0);
        }
        images.insert(Koi8ToWinTable[i]);
    }
    EXPECT_EQ(images.size(), 128u);
    // KOI8-R "а" 0xC1, "я" 0xD1, "Ю" 0xE0, "Ъ" 0xFF
    EXPECT_EQ(Koi8::ToWin(0xC1), 0xE0);
    EXPECT_EQ(Koi8::ToWin(0xD1), 0xFF);
    EXPECT_EQ(Koi8::ToWin(0xE0), 0xDE);
    EXPECT_EQ(Koi8::ToWin(0xFF), 0xDA);
    for (int shared : {0xB3, 0xA3, 0x9A, 0x9C, 0x9E, 0xBF}) EXPECT_EQ(Koi8::ToWin(shared), shared);
}

} // namespace
