#pragma once
// Connects controls to the commands they run. A command runs through RunCommand: an exception that
// leaves it ends that command with the error box, and the program goes on.
#include "common/ui/Application.h"

#include <QObject>

#include <functional>

class QAction;

namespace ui {

// The sender's signal runs command while context lives; the signal's arguments are not passed on.
template <typename Sender, typename Signal, typename Command>
QMetaObject::Connection BindCommand(Sender* sender, Signal signal, QObject* context, Command command)
{
    return QObject::connect(sender, signal, context, [command] { RunCommand(command); });
}

// A menu item: choosing it runs command. Its check mark is its command's to set, so Qt's own toggle of
// a checkable item is undone first.
QMetaObject::Connection BindItem(QAction* item, QObject* context, std::function<void()> command);

} // namespace ui
