/*
 * Arranges the windows of a QMdiArea and adjusts their close key. TileHorizontally() collects the
 * windows to tile, takes the row of minimised ones off the client area and gives each window its
 * strip from HorizontalTiles(), which is plain arithmetic without widgets. UseChildCloseKey()
 * stands apart and works on one window's system menu.
 */
#include "common/ui/MdiWindows.h"

#include <QMdiArea>
#include <QAction>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

namespace ui {

std::vector<QRect> HorizontalTiles(const QRect& area, int count)
{
    std::vector<QRect> tiles;
    for (int i = 0; i < count; ++i) {
        // Each edge is computed from the whole height, so rounding does not add up and the strips
        // meet without gaps: height 100 for 3 windows gives edges 0, 33, 66, 100 and heights 33,
        // 33, 34. A count of 0 skips the loop and its division.
        const int top = area.top() + area.height() * i / count;
        const int bottom = area.top() + area.height() * (i + 1) / count;
        tiles.emplace_back(area.left(), top, area.width(), bottom - top);
    }
    return tiles;
}

void TileHorizontally(QMdiArea* area)
{
    QList<QMdiSubWindow*> windows;
    int iconRow = 0;
    const auto stacking = area->subWindowList(QMdiArea::StackingOrder);
    // Qt lists the topmost window last, hence the reverse walk.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if ((*it)->isMinimized())
            iconRow = std::max(iconRow, (*it)->height());
        else if ((*it)->isVisible())
            windows << *it;
    }
    QRect client = area->viewport()->rect();
    client.setBottom(client.bottom() - iconRow);
    const std::vector<QRect> tiles = HorizontalTiles(client, int(windows.size()));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        // Leaves the maximised state first, so that the tile becomes the window's normal geometry.
        if (windows[i]->isMaximized()) windows[i]->showNormal();
        windows[i]->setGeometry(tiles[std::size_t(i)]);
    }
}

void UseChildCloseKey(QMdiSubWindow* window)
{
    // Qt gives the close item the desktop's close key (Ctrl+W), which belongs to a menu item of the frame.
    const QList<QKeySequence> desktopClose = QKeySequence::keyBindings(QKeySequence::Close);
    for (QAction* a : window->systemMenu()->actions())
        if (!a->isSeparator() && a->shortcuts() == desktopClose) a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
}

} // namespace ui
