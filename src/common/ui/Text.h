#pragma once
// Where the programs' Windows-1251 (or 866) bytes meet Qt's Unicode.
#include <QString>

#include <string>
#include <string_view>

namespace ui {

QString FromAnsi(std::string_view s);
QString FromOem(std::string_view s);
// Characters that Windows-1251 lacks are dropped.
std::string ToAnsi(const QString& s);
std::string ToOem(const QString& s);

} // namespace ui
