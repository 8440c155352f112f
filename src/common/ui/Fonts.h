#pragma once
// The font names the programs know ("System", "Terminal", "MS Sans Serif", "Impact") mapped to installed
// fonts; any other name is taken as an installed family.
#include <QFont>
#include <QString>

namespace ui {

// height < 0: character height in pixels (as the forms give it); height > 0: size in points.
QFont ProgramFont(const QString& name, int height, bool bold = false);
// The family a program font name stands for on this machine.
QString InstalledFamily(const QString& name);

} // namespace ui
