#pragma once
// Windows-1251 ("ANSI") and code page 866 ("OEM"): conversion between the two, to and from Unicode for
// display and the clipboard, and letter case by the Windows-1251 rules.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace CodePages {

unsigned char OemToAnsiChar(unsigned char c);
unsigned char AnsiToOemChar(unsigned char c);
// Each table is the inverse of the other: no byte is lost either way. In place is allowed (src == dst).
void OemToAnsiBuff(const char* src, char* dst, std::size_t count);
void AnsiToOemBuff(const char* src, char* dst, std::size_t count);
std::string OemToAnsi(std::string_view s);
std::string AnsiToOem(std::string_view s);
// What an edit control that converts to the DOS character set and back (OEMConvert) leaves of a text: the
// characters code page 866 lacks become look-alikes, as the system's best-fit conversion makes them.
std::string OemConvert(std::string_view s);

char16_t AnsiToUnicode(unsigned char c);
char16_t OemToUnicode(unsigned char c);
// -1 when the code page lacks the character.
int UnicodeToAnsi(char32_t u);
int UnicodeToOem(char32_t u);
// A DOS text held in Windows-1251 (the DOS view): every byte as the code page 866 character it stands for,
// so the bytes that 866's own characters (box drawing) became show as those; -1 when 866 lacks u.
char16_t DosViewToUnicode(unsigned char c);
int UnicodeToDosView(char32_t u);

// UTF-8 at the boundary to Linux (file names, arguments, environment).
std::string AnsiToUtf8(std::string_view s);
std::string OemToUtf8(std::string_view s);
// nullopt when a character has no Windows-1251 byte (or the UTF-8 is malformed).
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);
// A text of the programs' own, written in UTF-8 in the source, as the Windows-1251 bytes it stands for.
std::string Ansi(std::string_view utf8);

// The Latin letters alone, every other byte unchanged.
constexpr unsigned char LatinUpperChar(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
std::string LatinUpper(std::string_view s);

unsigned char AnsiUpperChar(unsigned char c);
unsigned char AnsiLowerChar(unsigned char c);
std::string AnsiUpper(std::string_view s);
std::string AnsiLower(std::string_view s);
// Letter case aside, Windows-1251 rules: <0, 0, >0.
int lstrcmpi(std::string_view a, std::string_view b);

} // namespace CodePages
