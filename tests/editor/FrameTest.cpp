/*
 * Checks the main window as it stands at start and how its menus, short-cuts, tool buttons and
 * window commands behave. Tables list the expected menus and buttons, and two tests compare the
 * live frame with them row by row. The other tests trigger items by object name or send key and
 * mouse events, then look at signal counts, window geometry, recorded dialog calls or a hooked
 * program start. Menu order matters beyond looks, because the first item carrying a short-cut is
 * the one the key belongs to.
 */
#include "EditorFixture.h"

#include "common/platform/Errors.h"
#include "common/platform/WinExec.h"
#include "common/ui/MenuShortcuts.h"
#include "editor/Aboutv16.h"
#include "editor/MainwiState.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QMdiArea>

#include <algorithm>
#include <cstdlib>

namespace {

// One expected menu item. An empty caption marks a separator, for which only the name and the
// separator state are compared.
struct ItemRow {
    const char* name;
    const char* caption;
    const char* shortCut;  // as shown right of the caption
    // Compared with the action's status tip, which is the text for the status line.
    const char* hint;
    // For a hidden item only the checked and visible columns count; its enabled value is not
    // compared.
    bool enabled, checked, visible;
};

// Every item of the six menus as the frame shows them at start, in menu order.
const ItemRow kItems[] = {
    {"FileNewItem", "&1 Новый", "Shift+F3", "Открыть новое пустое окно", true, false, true},
    {"FileOpenItem", "&2 Открыть", "F3", "Открыть текстовый файл в новое окно", true, false, true},
    {"FileCloseItem", "&4 Закрыть", "Ctrl+F3", "Закрыть текущее окно", false, false, true},
    {"FileSaveItem", "&5 Сохранить", "F2", "Сохранить в файле содержимое текущего окна", false, false, true},
    {"FileSaveAsItem", "&6 Записать как...", "Ctrl+F2", "Записать содержимое текущего окна в файл с именем ...", false, false, true},
    {"N1", "", "", "", true, false, true},
    {"N7", "&7 Печать", "Ctrl+P", "Печатать содержимое текущего окна", false, false, true},
    {"N3", "&8 Свойства принтера", "Ctrl+S", "Свойства принтера", true, false, true},
    {"N8", "&9 Шрифт принтера", "Ctrl+Q", "Выбор шрифта принтера", true, false, true},
    {"N6", "", "", "", true, false, true},
    {"FileExitItem", "&0 Выход", "Esc", "Выход из программы", true, false, true},
    {"N12", "&1 Отменить", "Alt+BkSp", "", false, false, true},
    {"Redo1", "&2 Вернуть", "Shift+Alt+BkSp", "", false, false, true},
    {"CutItem", "&3 Вырезать", "Ctrl+X", "Cut to clipboard", false, false, true},
    {"CopyItem", "&4 Копировать", "Ctrl+C", "Copy to clipboard", false, false, true},
    {"PasteItem", "&5 Вставить", "Ctrl+V", "Paste from clipboard", false, false, true},
    {"N4", "&6 Выделить все", "Ctrl+A", "", false, false, true},
    {"OEM1", "DOS - Символы", "Ctrl+D", "", false, false, true},
    {"Ansi1", "KOI8 - Символы", "Ctrl+K", "", false, false, true},
    {"N2", "", "", "", true, false, true},
    {"Fonts1", "&Шрифт...", "Ctrl+H", "", false, false, true},
    {"N9", "&Фиксированный шрифт", "Ctrl+W", "", false, true, true},
    {"N36", "Ввод псевдогра&фики", "Ctrl+T", "", false, false, true},
    {"N23", "&Полужирный", "Ctrl+B", "", false, false, true},
    {"N24", "&Наклонный", "Ctrl+I", "", false, false, true},
    {"N22", "Под&черкнутый", "Ctrl+U", "", false, false, true},
    {"N261", "", "", "", true, false, true},
    {"BAK1", "&7 Не создавать BAK файл", "Ctrl+N", "", true, false, true},
    {"N11", "&8 Автоотступ", "", "", false, true, true},
    {"N14", "&1 Ассемблирование", "F4", "", false, false, true},
    {"N16", "&2 Линкование", "F5", "", false, false, true},
    {"N19", "&3 Запуск на выполнение", "F9", "", false, false, true},
    {"DOS1", "&4 Выполнить файл", "Ctrl+F9", "", true, false, true},
    {"N15", "&5 Рабочие установки", "F10", "", true, false, true},
    {"N32", "", "", "", true, false, true},
    {"lst1", "&6 Загружать файл .lst", "Ctrl+L", "", true, false, true},
    {"N331", "", "", "", true, false, true},
    {"N26", "&7 Калькулятор", "F6", "", true, false, true},
    {"WindowCascadeItem", "&Каскад", "Ctrl+F5", "", false, false, true},
    {"WindowTileItem", "&Черепица", "Shift+F5", "", false, false, true},
    {"WindowArrangeItem", "&Аранжировать значки", "Ctrl+F10", "", false, false, true},
    {"WindowMinimizeItem", "&Минимизировать все", "Shift+F10", "", false, false, true},
    {"N21", "", "", "", true, false, true},
    {"N18", "&Цвет фона", "Ctrl+C", "", false, false, true},
    {"Search1", "&1 Найти", "F7", "", false, false, true},
    {"SearchAgain2", "&2 Найти еще раз", "F8", "", false, false, true},
    {"Replace2", "&3 Найти и заменить", "Ctrl+F7", "", false, false, true},
    {"N28", "&4 Поиск в файлах", "Ctrl+F8", "", true, false, true},
    {"N20", "&1 Справка", "F1", "", true, false, true},
    {"HelpAboutItem", "&2 Информация", "Ctrl+F1", "", true, false, true},
    {"N27", "Удаление строки", "Ctrl+Y", "", true, false, false},
};

// One top-level menu: object name, caption with its accelerator mark, and status tip.
struct TopRow { const char* name; const char* caption; const char* hint; };
// Compared by position, so the rows have to stand in the order of the menu bar. Moving a menu also
// means moving its block of rows in kItems.
const TopRow kTops[] = {
    {"File1", "&1 Файлы", "Файловое меню"},
    {"Edit1", "&2 Редактор", ""},
    {"N171", "&4 Работа с программой", ""},
    {"Window1", "&5 Окна", "Window related commands such as Tile and Cascade"},
    {"N5", "&6 Поиск", ""},
    {"Help1", "&7 Помощь", "Help topics"},
};

// One expected tool button. Only the horizontal place is given, because the test expects each
// button at the top of the panel with a height of 25.
struct ButtonRow {
    const char* name;
    // Neighbours may overlap a little: SpeedButton13 covers 0 to 24 while OpenBtn already starts
    // at 23.
    int x, width;
    const char* caption;  // "" for a picture face
    const char* tip;
    const char* status;
    // A non-zero group must make the button checkable and also appear in its GroupIndex property.
    int group;  // 0: no toggle
    bool enabled, down;
};

// Rows are looked up by name, so their order is free. A button added to the frame without a row
// here is not noticed by the test.
const ButtonRow kButtons[] = {
    {"SpeedButton13", 0, 25, "", "Новый", "Открыть новое пустое окно", 0, true, false},
    {"OpenBtn", 23, 25, "", "Открыть", "Открыть текстовый файл в новое окно", 0, true, false},
    {"SaveBtn", 47, 25, "", "Сохранить", "Сохранить в файле содержимое текущего окна", 0, false, false},
    {"SpeedButton1", 72, 25, "", "Печать", "Печатать содержимое текущего окна", 0, false, false},
    {"SpeedButton7", 104, 25, "", "Выделить все", "Выделить все", 0, false, false},
    {"SpeedButton6", 128, 25, "", "Шрифт", "Шрифт", 0, false, false},
    {"SpeedButton11", 152, 25, "", "Цвет фона", "Цвет фона", 0, false, false},
    {"CutBtn", 184, 25, "", "Вырезать", "Вырезать", 0, false, false},
    {"CopyBtn", 208, 25, "", "Копировать", "Копировать", 0, false, false},
    {"PasteBtn", 232, 25, "", "Вставить", "Вставить", 0, false, false},
    {"SpeedButton14", 256, 25, "", "Не создавать BAK файл", "Не создавать BAK файл", 2, true, false},
    {"SpeedButton2", 288, 25, "", "Найти", "Найти", 0, false, false},
    {"SpeedButton4", 312, 25, "", "Найти еще раз", "Найти еще раз", 0, false, false},
    {"SpeedButton5", 336, 25, "", "Заменить", "Заменить", 0, false, false},
    {"SpeedButton9", 368, 25, "", "Ассемблировать", "Ассемблировать", 0, false, false},
    {"SpeedButton10", 392, 25, "", "Линковать", "Линковать", 0, false, false},
    {"SpeedButton12", 416, 25, "", "Запуск на выполнение", "Запуск на выполнение", 0, false, false},
    {"SpeedButton15", 448, 25, "DOS", "DOS символы", "DOS символы", 3, false, false},
    {"SpeedButton16", 472, 25, "KOI8", "KOI8 символы", "KOI8 символы", 4, false, false},
    {"SpeedBtnBold", 504, 17, "B", "Полужирный", "Полужирный", 6, false, false},
    {"SpeedBtnItalic", 520, 17, "I", "Наклонный", "Наклонный", 7, false, false},
    {"SpeedBtnUn", 536, 17, "U", "Подчеркнутый", "Подчеркнутый", 8, false, false},
    {"SpeedButton3", 552, 25, "F", "Фиксированный шрифт", "Фиксированный шрифт", 1, false, true},
    {"SpeedButton8", 576, 25, "", "Закрыть окно", "Закрыть текущее окно", 0, true, false},
    {"ExitBtn", 600, 25, "", "Выход", "Выход из программы", 0, true, false},
};

// The tables hold UTF-8 literals, so they need this conversion before being compared with Qt's
// strings.
QString U(const char* s) { return QString::fromUtf8(s); }

using FrameTest = EditorTest;

// The window title and the application title are separate texts; the application title also
// appears as the caption of the error box checked further down. The about box exists from the
// start, before anyone opens it.
TEST_F(FrameTest, CaptionAndTitle)
{
    EXPECT_EQ(Frame().windowTitle(), U("Текстовый редактор Velmora16"));
    EXPECT_EQ(ui::Application::Instance()->Title(), U("Velmora16"));
    EXPECT_NE(Mainwi::AboutBox, nullptr);
    EXPECT_TRUE(Mainwi::SearchToolAbsent);
}

// Flattens the six menus into one list in menu order and compares it with kItems index by index,
// so a missing, extra or moved item fails.
TEST_F(FrameTest, EveryMenuItemAsAtStart)
{
    // Menu order, depth first, as the short-cut dispatch walks it.
    QList<QAction*> order;
    // The loop below indexes the actions by row number, so a differing count has to stop the test
    // here.
    ASSERT_EQ(Frame().MainMenu1->actions().size(), qsizetype(std::size(kTops)));
    for (int t = 0; t < int(std::size(kTops)); ++t) {
        QAction* top = Frame().MainMenu1->actions()[t];
        EXPECT_EQ(top->objectName(), U(kTops[t].name));
        EXPECT_EQ(top->text(), U(kTops[t].caption));
        EXPECT_EQ(top->statusTip(), U(kTops[t].hint));
        // Actions without an object name are left out. The separators that belong to the table do
        // have names and so are kept.
        for (QAction* a : top->menu()->actions())
            if (!a->objectName().isEmpty()) order << a;  // the window list comes later
    }
    // Guards the indexing in the next loop; with unequal lengths the rows would no longer line up.
    ASSERT_EQ(order.size(), qsizetype(std::size(kItems)));
    for (int i = 0; i < int(std::size(kItems)); ++i) {
        const ItemRow& r = kItems[i];
        QAction* a = order[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(a->objectName(), U(r.name));
        // A separator has no caption, short-cut or hint worth comparing, so the row ends here.
        if (*r.caption == 0) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        // The short-cut is part of the item's text behind a tab, which Qt draws in its own column.
        // FileOpenItem, for example, must read "&2 Открыть", a tab, then "F3".
        QString expected = U(r.caption);
        if (*r.shortCut) expected += QLatin1Char('\t') + U(r.shortCut);
        EXPECT_EQ(a->text(), expected);
        EXPECT_EQ(a->statusTip(), U(r.hint));
        EXPECT_EQ(a->isVisible(), r.visible);
        if (r.visible) {
            EXPECT_EQ(a->isEnabled(), r.enabled);
        }
        EXPECT_EQ(a->isChecked(), r.checked);
    }
}

// Compares place, face, hints, toggle group and state of each listed button with the frame before
// any document is open.
TEST_F(FrameTest, EveryToolButtonAsAtStart)
{
    for (const ButtonRow& r : kButtons) {
        SCOPED_TRACE(r.name);
        QToolButton* b = Button(r.name);
        // Stops the test when a name is unknown, since the checks that follow use the pointer.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->geometry(), QRect(r.x, 0, r.width, 25));
        EXPECT_EQ(b->text(), U(r.caption));
        // An empty caption means that the button shows a picture, so an icon has to be present.
        if (!*r.caption) {
            EXPECT_FALSE(b->icon().isNull());
        }
        EXPECT_EQ(b->toolTip(), U(r.tip));
        EXPECT_EQ(b->statusTip(), U(r.status));
        EXPECT_EQ(b->isCheckable(), r.group != 0);
        if (r.group) {
            EXPECT_EQ(b->property("GroupIndex").toInt(), r.group);
        }
        EXPECT_EQ(b->isEnabled(), r.enabled);
        EXPECT_EQ(b->isChecked(), r.down);
    }
    EXPECT_EQ(Frame().SpeedPanel->height(), 25);
}

// Both CopyItem and N18 carry Ctrl+C, and CopyItem comes earlier in menu order. A disabled first
// item does not pass the key on to the second, so N18 can be reached only by menu or button.
TEST_F(FrameTest, CtrlCRunsTheCopyItemAndNeverTheBackgroundColour)
{
    // A plain line edit takes the focus in place of a memo. It is declared in the test itself and
    // so is destroyed, and taken off the frame, when the test ends.
    QLineEdit focus;
    focus.setParent(&Frame());
    Frame().show();
    focus.setFocus();
    // The spies count how often each action fires, whatever its command then does.
    QSignalSpy copy(Item("CopyItem"), &QAction::triggered);
    QSignalSpy colour(Item("N18"), &QAction::triggered);
    // N18 starts disabled. Left that way, its count of 0 would prove nothing about which item the
    // key belongs to.
    Item("N18")->setEnabled(true);

    // Copy disabled: the key goes on to the control; the later item is not tried.
    QTest::keyClick(&focus, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copy.count(), 0);
    EXPECT_EQ(colour.count(), 0);

    // With the earlier item enabled, the same key now fires it once and still leaves N18 alone.
    Item("CopyItem")->setEnabled(true);
    QTest::keyClick(&focus, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(colour.count(), 0);
}

// A short-cut whose item is disabled must not be swallowed, or the focused control would lose its
// own editing keys.
TEST_F(FrameTest, ShortCutOfADisabledItemReachesTheFocusedControl)
{
    QLineEdit focus;
    focus.setParent(&Frame());
    Frame().show();
    focus.setFocus();
    focus.setText(QStringLiteral("abc"));
    focus.selectAll();
    ASSERT_FALSE(Item("N4")->isEnabled());
    // The text is fully selected, so one Backspace empties the field. The menu uses that key only
    // together with Alt or Shift+Alt.
    QTest::keyClick(&focus, Qt::Key_Backspace);  // no item carries a plain BkSp
    EXPECT_EQ(focus.text(), QString());
    focus.setText(QStringLiteral("abc"));
    // Puts the caret at the end with nothing selected, so the selection found afterwards can come
    // only from Ctrl+A.
    focus.setCursorPosition(3);
    QTest::keyClick(&focus, Qt::Key_A, Qt::ControlModifier);  // N4 disabled: the line edit selects all
    EXPECT_EQ(focus.selectedText(), QStringLiteral("abc"));
}

// N27 is hidden and serves only to carry Ctrl+Y. Dispatch is called directly here, and its true
// result says that the key was used.
TEST_F(FrameTest, InvisibleItemKeepsItsShortCut)
{
    QSignalSpy deleteLine(Item("N27"), &QAction::triggered);
    EXPECT_TRUE(Frame().Shortcuts()->Dispatch(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_EQ(deleteLine.count(), 1);
}

// RunCommand is what turns an exception into an error box. Commands have to run inside it, because
// an exception must not escape through Qt's signal handling.
TEST_F(FrameTest, ExceptionInACommandShowsTheErrorBoxAndTheNextCommandWorks)
{
    QAction failing(&Frame());
    QObject::connect(&failing, &QAction::triggered, [] {
        // The error type carries the file name, and the box text below is built from it.
        ui::RunCommand([] { throw Platform::EFCreateError("/nowhere/PROG.ASM"); });
    });
    failing.trigger();
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].caption, U("Velmora16"));
    EXPECT_EQ(dialogs->calls[0].text, U("Cannot create file /nowhere/PROG.ASM."));
    // Only the icon bits are compared, so the choice of buttons in the box is left open.
    EXPECT_EQ(dialogs->calls[0].flags & 0xF0, unsigned(ui::MB_ICONSTOP));
    // A normal command directly afterwards shows that the failure left nothing blocked.
    Item("FileNewItem")->trigger();
    EXPECT_EQ(Frame().MDIChildCount(), 1);
}

// Sends the status tip event that Qt would send when the pointer enters the button, so no real
// mouse movement is needed. The event has to travel up from the button to the frame, which shows
// the text in StatusLine.
TEST_F(FrameTest, HintsReachTheStatusLine)
{
    QStatusTipEvent tip(Button("SaveBtn")->statusTip());
    QCoreApplication::sendEvent(Button("SaveBtn"), &tip);
    EXPECT_EQ(Frame().StatusLine->text(), U("Сохранить в файле содержимое текущего окна"));
}

TEST_F(FrameTest, WindowCommands)
{
    Item("FileNewItem")->trigger();
    Item("FileNewItem")->trigger();
    // Items that depend on the number of windows change at the refresh, so the check has to wait
    // for it.
    Settle();
    EXPECT_TRUE(Item("WindowCascadeItem")->isEnabled());
    Item("WindowMinimizeItem")->trigger();
    for (int i = 0; i < Frame().MDIChildCount(); ++i)
        EXPECT_TRUE(Frame().MDIChildren(i)->SubWindow()->isMinimized());
    // The window menu lists the open document windows after its items.
    Frame().Window1->aboutToShow();
    QStringList listed;
    // The menu's own items have object names, so an unnamed action that is no separator is an
    // entry for a window.
    for (QAction* a : Frame().Window1->actions())
        if (a->objectName().isEmpty() && !a->isSeparator()) listed << a->text();
    // Both windows have the same title, so the number in front is what tells them apart.
    EXPECT_EQ(listed, QStringList({U("&1 Untitled"), U("&2 Untitled")}));
}

// Every round adds a window and tiles again, which covers one, two and three windows. They must
// lie one below another, without gaps or overlaps, and fill the client area.
TEST_F(FrameTest, TileStacksTheWindowsEachTheFullWidth)
{
    Frame().resize(800, 600);
    Frame().show();
    for (int count = 1; count <= 3; ++count) {
        SCOPED_TRACE(count);
        Item("FileNewItem")->trigger();
        Settle();
        // The menu item needs two windows (the refresh); the tiling itself takes any number.
        Frame().WindowTileItemClick();
        Settle();
        // Taken anew in each round, after settling, so that it matches the layout the windows were
        // tiled into.
        const QRect client = Frame().MdiArea()->viewport()->rect();
        std::vector<QRect> seen;
        for (QMdiSubWindow* w : Frame().MdiArea()->subWindowList()) {
            EXPECT_FALSE(w->isMaximized());
            seen.push_back(w->geometry());
        }
        // The list order of the sub-windows says nothing about their places, so they are sorted
        // from top to bottom before being walked.
        std::sort(seen.begin(), seen.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
        ASSERT_EQ(int(seen.size()), count);
        // Holds where the next window has to begin: first the top of the client area, then the row
        // below the window just checked.
        int top = client.top();
        for (const QRect& r : seen) {
            EXPECT_EQ(r.left(), client.left());
            EXPECT_EQ(r.width(), client.width());
            EXPECT_EQ(r.top(), top);
            // The height rarely divides evenly, so one pixel either way is allowed. With 500
            // pixels and three windows the quotient is 166 and 2 pixels are left to spread.
            EXPECT_LE(std::abs(r.height() - client.height() / count), 1);
            // QRect's bottom is the last row inside the rectangle, so the next window starts one
            // further down.
            top = r.bottom() + 1;
        }
        // After the last window the running position must be just past the client area, so any
        // leftover pixels have been given to some window.
        EXPECT_EQ(top, client.bottom() + 1);
    }
}

// The hook catches the program start, so no viewer is really run. The program name and the help
// file must arrive as two separate arguments.
TEST_F(FrameTest, HelpStartsTheHelpViewerCommandLine)
{
    std::vector<std::vector<std::string>> started;
    // The hook stores into a local variable by reference, so it has to be removed before the test
    // ends.
    Platform::SetWinExecHook([&](const std::vector<std::string>& args) {
        started.push_back(args);
        return 2u;  // not found: reported nowhere
    });
    Item("N20")->trigger();
    Platform::SetWinExecHook({});
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"WinHelp", "Velmo16.hlp"}}));
    // Even with the start reported as failed, the user gets no message.
    EXPECT_TRUE(dialogs->calls.empty());
}

TEST_F(FrameTest, DoubleClickOnTheToolBarChangesNothing)
{
    // The last button, ExitBtn, ends at 624, so a click at 700 hits the bare panel.
    QTest::mouseDClick(Frame().SpeedPanel, Qt::LeftButton, {}, QPoint(700, 10));
    EXPECT_EQ(Frame().MDIChildCount(), 0);
    EXPECT_TRUE(dialogs->calls.empty());
}

// Reads the texts and the size straight from the box made at start, without showing it.
TEST_F(FrameTest, AboutBoxTexts)
{
    TAboutBox& box = *Mainwi::AboutBox;
    EXPECT_EQ(box.windowTitle(), U("Информация"));
    EXPECT_EQ(box.ProductName->text(), U("Velmora16 - multi-windows text editor"));
    // The leading "&" belongs to the stored text, so it is part of the comparison.
    EXPECT_EQ(box.Label2->text(), U("& Windows - session OS/2"));
    EXPECT_EQ(box.size(), QSize(289, 313));
}

} // namespace
