#pragma once
// The pictures of the frame's tool buttons and the program icon, drawn rather than stored.
#include <QIcon>

namespace ToolGlyphs {

enum class Face {
    None, New, Open, Save, Print, SelectAll, Font, Color, Cut, Copy, Paste, NoBak, Find, FindAgain, Replace,
    Assemble, Link, Run, CloseWindow, Exit,
};

QIcon Icon(Face face);
QIcon ProgramIcon();
QIcon DocumentIcon();

} // namespace ToolGlyphs
