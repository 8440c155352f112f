#pragma once
// Colour values as the settings file stores them: 0x00BBGGRR, or a system colour (0x80000000 | index).
#include <QColor>

#include <cstdint>

namespace ui {

QColor FromColorRef(std::uint32_t value);
std::uint32_t ToColorRef(const QColor& color);

} // namespace ui
