/*
 * Connects a menu item's trigger to a command, which sees the check state the item had before it
 * was chosen.
 */
#include "common/ui/Commands.h"

#include <QAction>
#include <QSignalBlocker>

namespace ui {

QMetaObject::Connection BindItem(QAction* item, QObject* context, std::function<void()> command)
{
    return QObject::connect(item, &QAction::triggered, context, [item, command = std::move(command)] {
        if (item->isCheckable()) {
            // Signals are blocked only while the mark is put back, not while the command runs.
            QSignalBlocker block(item);
            item->setChecked(!item->isChecked());
        }
        RunCommand(command);
    });
}

} // namespace ui
