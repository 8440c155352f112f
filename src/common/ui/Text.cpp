/*
 * Converts between single-byte text and Unicode with two loops, FromTable() and ToTable(), that
 * take the code page as a function; the public conversions only choose that function. Decoding
 * yields one UTF-16 unit per byte, whereas encoding yields one byte per code point, so the result
 * can be shorter than the string. ShownChar() makes a similar choice of code page for a single
 * byte.
 */
#include "common/ui/Text.h"

#include "common/platform/CodePages.h"

#include <QList>
#include <QStringView>

namespace ui {
namespace {

QString FromTable(std::string_view s, char16_t (*map)(unsigned char))
{
    QString out;
    out.resize(qsizetype(s.size()));
    QChar* d = out.data();
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xC0 is looked up as 192,
    // not -64.
    for (std::size_t i = 0; i < s.size(); ++i) d[i] = QChar(map(static_cast<unsigned char>(s[i])));
    return out;
}

// By code point, so a character outside the basic plane is one "?", not two.
std::string ToTable(const QString& s, int (*map)(char32_t))
{
    std::string out;
    out.reserve(std::size_t(s.size()));
    for (const uint u : QStringView(s).toUcs4()) {
        const int b = map(u);
        // A negative result means the code page has no such character.
        out += b >= 0 ? char(b) : '?';
    }
    return out;
}

} // namespace

QString FromAnsi(std::string_view s) { return FromTable(s, CodePages::AnsiToUnicode); }
QString FromOem(std::string_view s) { return FromTable(s, CodePages::OemToUnicode); }
std::string ToAnsi(const QString& s) { return ToTable(s, CodePages::UnicodeToAnsi); }
std::string ToOem(const QString& s) { return ToTable(s, CodePages::UnicodeToOem); }
QString FromDosView(std::string_view s) { return FromTable(s, CodePages::DosViewToUnicode); }
std::string ToDosView(const QString& s) { return ToTable(s, CodePages::UnicodeToDosView); }

char16_t ShownChar(unsigned char b, bool terminalFont, bool dosView)
{
    // The font decides first, so dosView has no effect under it.
    if (terminalFont) return CodePages::OemToUnicode(b);
    return dosView ? CodePages::DosViewToUnicode(b) : CodePages::AnsiToUnicode(b);
}

} // namespace ui
