#pragma once
// Menu short cuts as Windows menus take them: a key is offered to a window's menu before the focused
// control. The first item in menu order that carries the key (invisible items too) runs when it and its
// menus are enabled, and the key is used up; when that item is disabled the key goes on to the control
// and no later item is tried. Qt's own short cuts cannot do this (two actions on one key are ambiguous to
// them), so the items carry their key as data and this dispatcher does the rest.
#include <QKeySequence>
#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;
class QWidget;

namespace ui {

// Gives an item its short cut: shown right of its caption, dispatched by MenuShortcuts.
void SetShortCut(QAction* action, const QKeySequence& key);
QKeySequence ShortCut(const QAction* action);

class MenuShortcuts : public QObject {
    Q_OBJECT
public:
    // Watches key presses anywhere inside window (its child windows included) and offers them to menuBar.
    MenuShortcuts(QWidget* window, QMenuBar* menuBar);
    ~MenuShortcuts() override;

    // The item that carries key, first in menu order; null when none does.
    QAction* FindItem(const QKeySequence& key) const;
    // Runs the key as the menu would; true when it was used up.
    bool Dispatch(const QKeySequence& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QPointer<QMenuBar> menuBar_;
};

} // namespace ui
