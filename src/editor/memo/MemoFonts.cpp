/*
 * Turns a program font into an installed QFont and converts its height to and from points; both
 * ResolveFont overloads end in ApplyPitch, which settles fixed pitch and kerning.
 */
#include "editor/memo/MemoFonts.h"

#include "common/ui/Fonts.h"
#include "common/ui/Text.h"

#include <QFontInfo>

#include <cstdlib>

int TMemoFont::Size() const
{
    const int h = std::abs(height_);
    // Adding half the divisor rounds to the nearest point: height -13 gives (936 + 48) / 96 = 10.
    return (h * 72 + 48) / 96;
}

// 10 points give (960 + 36) / 72 = 13, stored as -13.
void TMemoFont::SetSize(int points) { height_ = -((std::abs(points) * 96 + 36) / 72); }

namespace {

void ApplyPitch(QFont& f, bool fixedPitch)
{
    if (fixedPitch && !QFontInfo(f).fixedPitch()) f.setFamily(ui::InstalledFamily(QStringLiteral("Terminal")));
    if (fixedPitch) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    // Widths are taken glyph by glyph; pairs must not move closer when drawn.
    f.setKerning(false);
}

} // namespace

QFont ResolveFont(const QString& name, int pointSize, bool fixedPitch)
{
    QFont f(ui::InstalledFamily(name));
    f.setPointSize(pointSize > 0 ? pointSize : 10);
    ApplyPitch(f, fixedPitch || name == QLatin1String("Terminal"));
    return f;
}

QFont ResolveFont(const TMemoFont& font)
{
    const QString name = ui::FromAnsi(font.Name);
    QFont f(ui::InstalledFamily(name));
    // Qt refuses a pixel size of 0, so height 0 becomes 1.
    f.setPixelSize(std::max(1, std::abs(font.Height())));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    ApplyPitch(f, font.Pitch == TFontPitch::fpFixed || name == QLatin1String("Terminal"));
    return f;
}
