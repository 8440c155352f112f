#pragma once
// Document windows as the system's multiple-document frames give them: horizontal tiling (each window the
// full width of the client area, one above the other) and the child-close key.
#include <QRect>

#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace ui {

// count windows in area, top to bottom; the heights differ by at most one pixel.
std::vector<QRect> HorizontalTiles(const QRect& area, int count);

// Tiles the area's windows that are not minimised, the topmost first; the row of minimised windows at
// the bottom of the area stays free.
void TileHorizontally(QMdiArea* area);

// The window's system menu closes it with the platform's child-close key, Ctrl+F4, and shows that key.
void UseChildCloseKey(QMdiSubWindow* window);

} // namespace ui
