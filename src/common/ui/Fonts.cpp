/*
 * Turns a program font name into a QFont in two steps: InstalledFamily() picks the family, trying
 * preferred faces in order before the system default, and ProgramFont() adds size, weight and
 * pitch. Weight is decided only in ProgramFont(), so code that uses InstalledFamily() alone gets
 * no bold from the name. Names are compared exactly, case included.
 */
#include "common/ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ui {
namespace {

QString FirstInstalled(std::initializer_list<const char*> families, const QString& fallback)
{
    const QStringList installed = QFontDatabase::families();
    for (const char* f : families)
        if (installed.contains(QString::fromLatin1(f))) return QString::fromLatin1(f);
    return fallback;
}

} // namespace

QString InstalledFamily(const QString& name)
{
    if (name == QLatin1String("Terminal"))
        return FirstInstalled({"DejaVu Sans Mono", "Liberation Mono"},
                              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    if (name == QLatin1String("System") || name == QLatin1String("MS Sans Serif"))
        // Narrow enough for the captions at the widths the forms give them.
        return FirstInstalled({"Liberation Sans", "DejaVu Sans"},
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    if (name == QLatin1String("Impact"))
        return FirstInstalled({"Liberation Sans Narrow", "DejaVu Sans Condensed", "DejaVu Sans"},
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    return name;
}

QFont ProgramFont(const QString& name, int height, bool bold)
{
    QFont f(InstalledFamily(name));
    // -13 gives 13 pixels and 10 gives 10 points; 0 sets neither and leaves Qt's default size.
    if (height < 0)
        f.setPixelSize(-height);
    else if (height > 0)
        f.setPointSize(height);
    // The old "System" font is bold; "Impact" is a heavy face.
    f.setBold(bold || name == QLatin1String("System") || name == QLatin1String("Impact"));
    if (name == QLatin1String("Terminal")) {
        // The hint steers Qt to a typewriter face if the family itself cannot be matched.
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    }
    return f;
}

} // namespace ui
