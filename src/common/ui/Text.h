#pragma once
// Where the programs' Windows-1251 (or 866) bytes meet Qt's Unicode.
#include <QString>

#include <string>
#include <string_view>

namespace ui {

QString FromAnsi(std::string_view s);
QString FromOem(std::string_view s);
// A character that the code page lacks becomes "?", as the platform's own conversion makes it.
std::string ToAnsi(const QString& s);
std::string ToOem(const QString& s);
// A DOS text held in Windows-1251 (the DOS view), shown, copied and pasted as code page 866 characters.
QString FromDosView(std::string_view s);
std::string ToDosView(const QString& s);
// How the text control shows a byte: as code page 866 under the "Terminal" font, else as the DOS view or
// Windows-1251 holds it.
char16_t ShownChar(unsigned char b, bool terminalFont, bool dosView);

} // namespace ui
