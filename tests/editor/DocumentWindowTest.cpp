// The document window's frame: its size, its system menu and the child-close key.
#include "EditorFixture.h"

#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

namespace {

using DocumentWindowTest = EditorTest;

// The new window opens maximised, so the size only shows after showNormal. Cascading must then
// give both windows that same 435 by 300, including the one never restored by hand.
TEST_F(DocumentWindowTest, RestoredAndCascadedWindowsHaveTheFormsSize)
{
    Frame().resize(1000, 800);
    Frame().show();
    Item("FileNewItem")->trigger();
    Item("FileNewItem")->trigger();
    Settle();
    QMdiSubWindow* sub = Frame().ActiveMDIChild()->SubWindow();
    EXPECT_TRUE(sub->isMaximized());
    sub->showNormal();
    EXPECT_EQ(sub->size(), QSize(435, 300));
    Item("WindowCascadeItem")->trigger();
    Settle();
    for (QMdiSubWindow* w : Frame().MdiArea()->subWindowList()) EXPECT_EQ(w->size(), QSize(435, 300));
}

TEST_F(DocumentWindowTest, RestoredWindowShowsTheWholeStatusLineBesideTheModifiedMark)
{
    Frame().resize(1000, 800);
    Frame().show();
    Item("FileNewItem")->trigger();
    TMDIChild* child = Frame().ActiveMDIChild();
    child->SubWindow()->showNormal();
    // Inserting 32 characters leaves the caret behind them, and the status line counts columns
    // from one, hence 1 : 33 with a size of 32 bytes. It also sets the modified mark that the text
    // must not touch.
    child->Memo1->SetSelText(std::string(32, 'x'));
    Settle();
    ASSERT_EQ(child->StatusBar1->text(), QStringLiteral("Курсор: 1 : 33    Строк: 1        Размер текста: 32  байт"));
    EXPECT_EQ(child->Panel2->text(), QStringLiteral("*"));
    // The right edge is computed from the label's own font, since the label's geometry says
    // nothing about how far its text really reaches.
    const int textRight = child->StatusBar1->contentsRect().left() +
                          QFontMetrics(child->StatusBar1->font()).horizontalAdvance(child->StatusBar1->text());
    EXPECT_LT(textRight, child->Panel2->geometry().left());
    EXPECT_TRUE(child->Panel2->autoFillBackground());  // a longer text runs under the mark, not through it
}

TEST_F(DocumentWindowTest, SystemMenuSpeaksRussianAndClosesWithCtrlF4)
{
    Item("FileNewItem")->trigger();
    QMdiSubWindow* sub = Frame().ActiveMDIChild()->SubWindow();
    QStringList texts;
    QAction* close = nullptr;
    for (QAction* a : sub->systemMenu()->actions()) {
        if (a->isSeparator()) continue;
        texts << a->text();
        // Ctrl+W belongs to the frame's N9 command, so no entry of the system menu may claim it.
        EXPECT_NE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
        if (a->text() == QStringLiteral("&Закрыть")) close = a;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("&Восстановить"))) << texts.join(QLatin1Char(' ')).toStdString();
    // An assertion, not an expectation, because the next check dereferences the pointer. The
    // joined texts show which entries were there instead.
    ASSERT_NE(close, nullptr) << texts.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
}

TEST_F(DocumentWindowTest, CtrlF4ClosesTheActiveWindowThroughItsQuestion)
{
    Item("FileNewItem")->trigger();
    TMDIChild* child = Frame().ActiveMDIChild();
    child->Memo1->SetSelText("text");
    FocusMemo(child);
    // The answer has to be queued before the key press, which raises the question at once.
    dialogs->AnswerButton(ui::IDCANCEL);
    QTest::keyClick(child->Memo1, Qt::Key_F4, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].text, QStringLiteral("Текст в файле Untitled был изменен. Сохранить?"));
    EXPECT_EQ(Frame().MDIChildCount(), 1);  // Cancel keeps it

    // The recorded calls are not cleared between the two presses, so this second question brings
    // the total to 2.
    dialogs->AnswerButton(ui::IDNO);
    QTest::keyClick(child->Memo1, Qt::Key_F4, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(dialogs->calls.size(), 2u);
    EXPECT_EQ(Frame().MDIChildCount(), 0);
}

TEST_F(DocumentWindowTest, CtrlWWithTheFixedPitchItemDisabledDoesNotCloseTheWindow)
{
    Item("FileNewItem")->trigger();
    TMDIChild* child = Frame().ActiveMDIChild();
    FocusMemo(child);
    // With N9 disabled its shortcut no longer takes Ctrl+W, so the key goes on to whatever else is
    // bound to it. A close shortcut left on the sub-window would show up here.
    Item("N9")->setEnabled(false);
    QTest::keyClick(child->Memo1, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame().MDIChildCount(), 1);
}

} // namespace
