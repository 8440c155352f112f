#include "common/ui/Text.h"

#include "common/platform/CodePages.h"

namespace ui {
namespace {

QString FromTable(std::string_view s, char16_t (*map)(unsigned char))
{
    QString out;
    out.resize(qsizetype(s.size()));
    QChar* d = out.data();
    for (std::size_t i = 0; i < s.size(); ++i) d[i] = QChar(map(static_cast<unsigned char>(s[i])));
    return out;
}

std::string ToTable(const QString& s, int (*map)(char32_t))
{
    std::string out;
    out.reserve(std::size_t(s.size()));
    for (QChar c : s) {
        int b = map(c.unicode());
        if (b >= 0) out += char(b);
    }
    return out;
}

} // namespace

QString FromAnsi(std::string_view s) { return FromTable(s, CodePages::AnsiToUnicode); }
QString FromOem(std::string_view s) { return FromTable(s, CodePages::OemToUnicode); }
std::string ToAnsi(const QString& s) { return ToTable(s, CodePages::UnicodeToAnsi); }
std::string ToOem(const QString& s) { return ToTable(s, CodePages::UnicodeToOem); }

} // namespace ui
