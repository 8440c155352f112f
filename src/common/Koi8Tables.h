#pragma once
// KOI8-R letters against Windows-1251. Indexed by the byte less 0x80; only 0xC0..0xFF differ, so the
// characters both code pages hold outside their letter ranges (Ё, ё, no-break space, degree sign, middle
// dot, 0xBF) stay as they are.
#include <string>
#include <string_view>

extern const unsigned char Koi8ToWinTable[128];
extern const unsigned char WinToKoi8Table[128];

namespace Koi8 {
inline unsigned char ToWin(unsigned char c) { return c < 0x80 ? c : Koi8ToWinTable[c - 0x80]; }
inline unsigned char FromWin(unsigned char c) { return c < 0x80 ? c : WinToKoi8Table[c - 0x80]; }
void ToWinBuff(char* buf, std::size_t count);
void FromWinBuff(char* buf, std::size_t count);
} // namespace Koi8
