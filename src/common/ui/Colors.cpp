#include "common/ui/Colors.h"

#include <QApplication>
#include <QPalette>

namespace ui {

QColor FromColorRef(std::uint32_t value)
{
    if (value & 0x80000000u) {
        // The few system colours the forms use, from the palette that stands for them here.
        QPalette pal = QApplication::palette();
        switch (value & 0xFF) {
        case 5: return pal.color(QPalette::Base);          // window
        case 8: return pal.color(QPalette::Text);          // window text
        case 15: return QColor(192, 192, 192);             // button face
        case 18: return pal.color(QPalette::ButtonText);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

std::uint32_t ToColorRef(const QColor& c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

} // namespace ui
