#include "common/Koi8Tables.h"
#include "common/platform/CodePages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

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

TEST(CodePages, BoxDrawingHasLookAlikes)
{
    // ─ │ ┌ ╬ ░ of code page 866
    EXPECT_EQ(CodePages::OemToAnsiChar(0xC4), '-');
    EXPECT_EQ(CodePages::OemToAnsiChar(0xB3), '|');
    EXPECT_EQ(CodePages::OemToAnsiChar(0xDA), '+');
    EXPECT_EQ(CodePages::OemToAnsiChar(0xCE), '+');
    EXPECT_EQ(CodePages::OemToAnsiChar(0xB0), '#');
}

TEST(CodePages, BuffersConvertInPlace)
{
    std::string s = "\x8F\xE0\xA8\xA2\xA5\xE2";  // "Привет" in 866
    CodePages::OemToAnsiBuff(s.data(), s.data(), s.size());
    EXPECT_EQ(s, "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(CodePages::AnsiToOem(s), "\x8F\xE0\xA8\xA2\xA5\xE2");
}

TEST(CodePages, UnicodeRoundTrip)
{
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
    EXPECT_EQ(CodePages::lstrcmpi("\xCF\xF0\xE8", "\xEF\xD0\xC8"), 0);
    EXPECT_LT(CodePages::lstrcmpi("abc", "abd"), 0);
    EXPECT_GT(CodePages::lstrcmpi("abcd", "ABC"), 0);
}

TEST(Koi8Tables, InverseOfEachOtherAndOnlyLettersMove)
{
    std::set<int> images;
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(WinToKoi8Table[Koi8ToWinTable[i] - 0x80], 0x80 + i);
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
