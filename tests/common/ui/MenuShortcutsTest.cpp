/*
 * Sends keys to a control in a window with a menu bar and checks whether a menu item or the
 * control gets them. Frame builds the window, gives its items keys through ui::SetShortCut and
 * counts how often each runs, while KeySink records what passes by the menu. The first item
 * carrying a key decides: enabled, it runs and the key is used up; disabled, the key goes on to
 * the control. The keys are kept apart from QAction's own shortcut, so Qt never dispatches them
 * itself.
 */
#include "common/ui/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A control that records the keys that reach it.
class KeySink : public QWidget {
public:
    QList<QKeySequence> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // A simulated Ctrl+C also sends a press of Ctrl itself; leaving out bare modifiers keeps
        // one entry for each key pressed.
        if (e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift && e->key() != Qt::Key_Alt)
            keys << QKeySequence(e->keyCombination());
    }
};

// The menus, their items and the sink belong to the window, which deletes them. The connections
// capture this, so a Frame has to stay where it was built.
struct Frame {
    QMainWindow window;
    QMenu* edit;
    QMenu* window1;
    QMenu* help;
    QAction* copy;
    QAction* colour;
    QAction* hidden;
    KeySink* sink;
    int copies = 0, colours = 0, hiddens = 0;
    ui::MenuShortcuts* shortcuts;

    Frame()
    {
        edit = window.menuBar()->addMenu(QStringLiteral("&2 Редактор"));
        copy = edit->addAction(QStringLiteral("&4 Копировать"));
        window1 = window.menuBar()->addMenu(QStringLiteral("&5 Окна"));
        colour = window1->addAction(QStringLiteral("&Цвет фона"));
        help = window.menuBar()->addMenu(QStringLiteral("&7 Помощь"));
        hidden = help->addAction(QStringLiteral("Удаление строки"));
        hidden->setVisible(false);
        ui::SetShortCut(copy, QKeySequence(Qt::CTRL | Qt::Key_C));
        // The same key as for copy, on purpose: copy stands in an earlier menu, so this item must
        // not run.
        ui::SetShortCut(colour, QKeySequence(Qt::CTRL | Qt::Key_C));
        ui::SetShortCut(hidden, QKeySequence(Qt::CTRL | Qt::Key_Y));
        QObject::connect(copy, &QAction::triggered, [this] { ++copies; });
        QObject::connect(colour, &QAction::triggered, [this] { ++colours; });
        QObject::connect(hidden, &QAction::triggered, [this] { ++hiddens; });
        sink = new KeySink;
        sink->setFocusPolicy(Qt::StrongFocus);
        window.setCentralWidget(sink);
        shortcuts = new ui::MenuShortcuts(&window, window.menuBar());
        window.show();
        sink->setFocus();
    }
};

TEST(MenuShortcuts, FirstItemCarryingTheKeyRunsAndUsesItUp)
{
    Frame f;
    QTest::keyClick(f.sink, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(f.copies, 1);
    EXPECT_EQ(f.colours, 0);
    EXPECT_TRUE(f.sink->keys.isEmpty());
}

TEST(MenuShortcuts, DisabledFirstItemLetsTheKeyGoOnAndNoLaterItemIsTried)
{
    Frame f;
    // The search ends at the first item with the key even when it is disabled: the second item is
    // not run in its place, and the control gets the key.
    f.copy->setEnabled(false);
    QTest::keyClick(f.sink, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(f.copies, 0);
    EXPECT_EQ(f.colours, 0);
    ASSERT_EQ(f.sink->keys.size(), 1);
    EXPECT_EQ(f.sink->keys[0], QKeySequence(Qt::CTRL | Qt::Key_C));
}

TEST(MenuShortcuts, DisabledMenuAboveTheItemCountsAsDisabled)
{
    Frame f;
    // Only the menu's own entry in the bar is disabled; the item's flag is left alone, so the
    // menus above an item have to be looked at too.
    f.edit->menuAction()->setEnabled(false);
    QTest::keyClick(f.sink, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(f.copies, 0);
    EXPECT_EQ(f.sink->keys.size(), 1);
}

TEST(MenuShortcuts, InvisibleItemTakesItsKey)
{
    Frame f;
    QTest::keyClick(f.sink, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.hiddens, 1);
    EXPECT_TRUE(f.sink->keys.isEmpty());
}

TEST(MenuShortcuts, QtsOwnShortCutsDoNotTakeAKeyTheMenuRuns)
{
    Frame f;
    int qtShortcut = 0;
    auto* competing = new QAction(&f.window);
    // Registers the key of the hidden item with Qt as well. Qt asks with a ShortcutOverride event
    // before it runs such a shortcut, and accepting that event keeps the key from it.
    competing->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    competing->setShortcutContext(Qt::WindowShortcut);
    f.window.addAction(competing);
    QObject::connect(competing, &QAction::triggered, [&] { ++qtShortcut; });
    // A window shortcut can fire only in the active window; without this line the count of 0 below
    // would prove nothing.
    QApplication::setActiveWindow(&f.window);
    f.sink->setFocus();
    QTest::keyClick(f.sink, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.hiddens, 1);
    EXPECT_EQ(qtShortcut, 0);
}

TEST(MenuShortcuts, KeyWithoutItemReachesTheControl)
{
    Frame f;
    QTest::keyClick(f.sink, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(f.sink, Qt::Key_A);
    EXPECT_EQ(f.sink->keys.size(), 2);
}

// A key as X delivers it in a Russian-only layout: the Cyrillic letter, the key code of the Latin key.
void PressRussian(QWidget* w, char16_t letter, quint32 keyCode, Qt::KeyboardModifiers mods)
{
    const QString text(QChar(letter).toLower());
    // The same order as Qt's own: first the override question, then the press.
    for (QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress}) {
        // The key is the Cyrillic letter, as Qt reports it, and the X key code travels as the
        // native scan code.
        QKeyEvent e(type, letter, mods, keyCode, 0, 0, text);
        QApplication::sendEvent(w, &e);
    }
}

TEST(MenuShortcuts, MenuKeysGoByTheKeyInARussianLayout)
{
    struct Row {
        char16_t letter;  // what the key types in the Russian layout
        quint32 keyCode;  // the X key code
        Qt::KeyboardModifiers mods;
        int copies, hiddens;
        bool reachesTheControl;
    } rows[] = {
        {u'С', 54, Qt::ControlModifier, 1, 0, false},  // the key of C
        {u'Н', 29, Qt::ControlModifier, 0, 1, false},  // the key of Y
        {u'С', 54, Qt::NoModifier, 0, 0, true},        // typed: a Russian letter, untouched
        {u'С', 54, Qt::ShiftModifier, 0, 0, true},
        {u'Х', 34, Qt::ControlModifier, 0, 0, true},   // "[" on the US layout: no letter, no item
        {u'С', 0, Qt::ControlModifier, 0, 0, true},    // no key code known: the letter itself
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keyCode);
        // A fresh window for each row, so the counts start at zero.
        Frame f;
        PressRussian(f.sink, r.letter, r.keyCode, r.mods);
        EXPECT_EQ(f.copies, r.copies);
        EXPECT_EQ(f.hiddens, r.hiddens);
        EXPECT_EQ(f.sink->keys.size(), r.reachesTheControl ? 1 : 0);
    }
}

TEST(MenuShortcuts, ShortCutIsShownInTheMenuAsTheOldMenusWroteIt)
{
    QMenu menu;
    struct Case { QKeySequence key; const char* shown; } cases[] = {
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), "Shift+F3"},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), "Alt+BkSp"},
        {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace), "Shift+Alt+BkSp"},
        {QKeySequence(Qt::Key_Escape), "Esc"},
        {QKeySequence(Qt::CTRL | Qt::Key_F9), "Ctrl+F9"},
    };
    for (auto& c : cases) {
        QAction* a = menu.addAction(QStringLiteral("&1 Новый"));
        ui::SetShortCut(a, c.key);
        // The key is written after a tab, which Qt's menus show in the column for shortcuts.
        EXPECT_EQ(a->text(), QStringLiteral("&1 Новый\t") + QString::fromLatin1(c.shown));
        EXPECT_EQ(ui::ShortCut(a), c.key);
        EXPECT_TRUE(a->shortcut().isEmpty());  // never Qt's own dispatch
    }
}

} // namespace
