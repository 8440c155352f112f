/*
 * Converts Cyrillic bytes between KOI8-R and Windows-1251 in both directions. One list of 64
 * letters is the single source: two constexpr builders derive the upper-half tables from it, which
 * are then exported for single characters and widened to 256 entries for whole buffers. Both
 * buffer functions run the same in-place loop and differ only in the map they pass.
 */
#include "common/Koi8Tables.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {
// RFC 1489 letters 0xC0..0xFF ("юабцдефгхийклмнопярстужвьызшэщчъЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ") as
// Windows-1251 bytes.
constexpr unsigned char kKoi8Letters[64] = {0xFE, 0xE0, 0xE1, 0xF6, 0xE4, 0xE5, 0xF4, 0xE3, 0xF5, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xFF, 0xF0, 0xF1, 0xF2, 0xF3, 0xE6, 0xE2, 0xFC, 0xFB, 0xE7, 0xF8, 0xFD, 0xF9, 0xF7, 0xFA, 0xDE, 0xC0, 0xC1, 0xD6, 0xC4, 0xC5, 0xD4, 0xC3, 0xD5, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xDF, 0xD0, 0xD1, 0xD2, 0xD3, 0xC6, 0xC2, 0xDC, 0xDB, 0xC7, 0xD8, 0xDD, 0xD9, 0xD7, 0xDA};

constexpr std::array<unsigned char, 128> MakeKoi8ToWin()
{
    std::array<unsigned char, 128> t{};
    for (int i = 0; i < 64; ++i) t[i] = static_cast<unsigned char>(0x80 + i);
    for (int i = 0; i < 64; ++i) t[64 + i] = kKoi8Letters[i];
    return t;
}

// Inverts the letter list, so 0xC0 becomes 0xFE one way and slot 0xFE - 0x80 = 126 gets 0xC0 back.
// This needs the list to hold each of 0xC0..0xFF once: a duplicate would leave some slot zero.
constexpr std::array<unsigned char, 128> MakeWinToKoi8()
{
    std::array<unsigned char, 128> t{};
    for (int i = 0; i < 64; ++i) t[i] = static_cast<unsigned char>(0x80 + i);
    for (int i = 0; i < 64; ++i) t[kKoi8Letters[i] - 0x80] = static_cast<unsigned char>(0xC0 + i);
    return t;
}

constexpr auto kToWin = MakeKoi8ToWin();
constexpr auto kFromWin = MakeWinToKoi8();
} // namespace

const unsigned char Koi8ToWinTable[128] = {
#define R(i) kToWin[i], kToWin[i + 1], kToWin[i + 2], kToWin[i + 3], kToWin[i + 4], kToWin[i + 5], kToWin[i + 6], kToWin[i + 7]
    R(0), R(8), R(16), R(24), R(32), R(40), R(48), R(56), R(64), R(72), R(80), R(88), R(96), R(104), R(112), R(120)
#undef R
};
const unsigned char WinToKoi8Table[128] = {
#define R(i) kFromWin[i], kFromWin[i + 1], kFromWin[i + 2], kFromWin[i + 3], kFromWin[i + 4], kFromWin[i + 5], kFromWin[i + 6], kFromWin[i + 7]
    R(0), R(8), R(16), R(24), R(32), R(40), R(48), R(56), R(64), R(72), R(80), R(88), R(96), R(104), R(112), R(120)
#undef R
};

namespace Koi8 {
namespace {
// Whole-byte tables, so converting a buffer takes no branch per byte.
struct Full {
    unsigned char map[256];
    constexpr explicit Full(const std::array<unsigned char, 128>& upper) : map{}
    {
        for (int b = 0; b < 128; ++b) map[b] = static_cast<unsigned char>(b);
        for (int b = 0; b < 128; ++b) map[128 + b] = upper[std::size_t(b)];
    }
};
constexpr Full kToWinFull(kToWin);
constexpr Full kFromWinFull(kFromWin);

// Eight bytes read before any is written back; a run of eight below 0x80 is passed over.
void Translate(char* buf, std::size_t count, const unsigned char* map)
{
    // Skipping is right only because the maps leave bytes below 0x80 unchanged.
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, buf + i, 8);
        if ((w & 0x8080808080808080ull) == 0) continue;
        std::uint64_t out = 0;
        // Each byte returns to the shift it came from, so the result doesn't depend on the
        // machine's byte order.
        for (int k = 0; k < 8; ++k) out |= std::uint64_t(map[(w >> (8 * k)) & 0xFF]) << (8 * k);
        std::memcpy(buf + i, &out, 8);
    }
    // Takes the last count % 8 bytes: with 19, the blocks cover 0 to 15 and this loop 16 to 18.
    for (; i < count; ++i) buf[i] = char(map[static_cast<unsigned char>(buf[i])]);
}
} // namespace

void ToWinBuff(char* buf, std::size_t count) { Translate(buf, count, kToWinFull.map); }
void FromWinBuff(char* buf, std::size_t count) { Translate(buf, count, kFromWinFull.map); }
} // namespace Koi8
