/*
 * Feeds key bytes through the typed-key translation and compares the result with tables written
 * out by hand. The first flag alone selects the code page 866 letters, both flags together select
 * the box characters, and the second flag alone changes nothing. The last test goes to the box map
 * directly and counts how often each result occurs.
 */
#include "editor/KeyMaps.h"

#include <gtest/gtest.h>

namespace {

using KeyMaps::TranslateTypedKey;

TEST(KeyMaps, OemKeyMapPutsEveryLetterAtItsCodePage866Place)
{
    // The small letters split in two because code page 866 keeps 0xB0 to 0xDF for box characters:
    // 0xEF becomes 0xAF, but 0xF0 jumps to 0xE0.
    for (int k = 0; k < 256; ++k) {
        unsigned char expected;
        if (k >= 0xC0 && k <= 0xDF) expected = static_cast<unsigned char>(0x80 + (k - 0xC0));
        else if (k >= 0xE0 && k <= 0xEF) expected = static_cast<unsigned char>(0xA0 + (k - 0xE0));
        else if (k >= 0xF0) expected = static_cast<unsigned char>(0xE0 + (k - 0xF0));
        else if (k == 0xA8) expected = 0xF0;
        else if (k == 0xB8) expected = 0xF1;
        else expected = static_cast<unsigned char>(k);  // no entry: passes unchanged
        EXPECT_EQ(TranslateTypedKey(static_cast<unsigned char>(k), true, false), expected) << k;
        EXPECT_EQ(TranslateTypedKey(static_cast<unsigned char>(k), false, false), k) << k;
        EXPECT_EQ(TranslateTypedKey(static_cast<unsigned char>(k), false, true), k) << k;
    }
}

TEST(KeyMaps, PseudoGraphicsDrawBoxes)
{
    struct Case { unsigned char key, stored; } cases[] = {
        // й ц у / ф ы в / я ч с: a single-lined box; к а: its lines
        {0xE9, 0xDA}, {0xF6, 0xC2}, {0xF3, 0xBF}, {0xF4, 0xC3}, {0xFB, 0xC5}, {0xE2, 0xB4},
        {0xFF, 0xC0}, {0xF7, 0xC1}, {0xF1, 0xD9}, {0xEA, 0xC4}, {0xE0, 0xB3},
        // the same keys with Shift: double-lined
        {0xC9, 0xC9}, {0xD6, 0xCB}, {0xD3, 0xBB}, {0xD4, 0xCC}, {0xDB, 0xCE}, {0xC2, 0xB9},
        {0xDF, 0xC8}, {0xD7, 0xCA}, {0xD1, 0xBC}, {0xCA, 0xCD}, {0xC0, 0xBA},
        {0xDD, 0x20}, {0xDE, 0x20}, {0xFE, 0x7F}, {0xA8, 0xF0}, {0xB8, 0xF1},
        {'A', 'A'}, {'7', '7'}, {0xA9, 0xA9}, {0xB7, 0xB7}, {0xB9, 0xB9}, {0xBF, 0xBF},
    };
    for (auto c : cases) EXPECT_EQ(TranslateTypedKey(c.key, true, true), c.stored) << int(c.key);
}

TEST(KeyMaps, EveryBoxCharacterIsReachableFromExactlyOneKey)
{
    // 64 keys serve 48 box codes, so 16 keys must land outside the checked range.
    int hits[256] = {};
    for (int k = 0xC0; k <= 0xFF; ++k) ++hits[KeyMaps::PseudoGraphKeyMap(static_cast<unsigned char>(k))];
    for (int c = 0xB0; c <= 0xDF; ++c) EXPECT_EQ(hits[c], 1) << std::hex << c;
}

} // namespace
