#include "EditorFixture.h"

#include "common/platform/CodePages.h"
#include "common/ui/MenuShortcuts.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

#include <string>

namespace {

using CodePages::Ansi;

class EditingTest : public EditorTest {
protected:
    static std::string Text(TMDIChild* child) { return child->Memo1->Model().Text(); }
    void SetTerminal(TMDIChild* child)
    {
        TMemoFont f = child->Memo1->Font();
        f.Name = "Terminal";
        child->Memo1->SetFont(f);
        FocusMemo(child);
        Settle();  // the active window publishes its font
    }
    // The ways a command is given: its menu item, its tool button, its key sent to the text area.
    void RunItem(const char* name)
    {
        Settle();
        ASSERT_TRUE(Item(name)->isEnabled()) << name;
        Item(name)->trigger();
        Settle();
    }
    void ClickButton(const char* name)
    {
        Settle();
        ASSERT_TRUE(Button(name)->isEnabled()) << name;
        Button(name)->click();
        Settle();
    }
    void Key(TMDIChild* child, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        Settle();
        QTest::keyClick(child->Memo1, key, mods);
        Settle();
    }
    // A typed character that has no key of its own on a Latin keyboard.
    void TypeText(TMDIChild* child, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(child->Memo1, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
        QApplication::sendEvent(child->Memo1, &release);
    }
    // Every mark of the editing commands: "+" checked or down, "-" not.
    std::string Marks()
    {
        std::string s;
        auto put = [&](const char* label, bool on) { s += std::string(label) + (on ? "+ " : "- "); };
        put("N9", Item("N9")->isChecked());
        put("F", Button("SpeedButton3")->isChecked());
        put("N11", Item("N11")->isChecked());
        put("N36", Item("N36")->isChecked());
        put("N23", Item("N23")->isChecked());
        put("B", Button("SpeedBtnBold")->isChecked());
        put("N24", Item("N24")->isChecked());
        put("I", Button("SpeedBtnItalic")->isChecked());
        put("N22", Item("N22")->isChecked());
        put("U", Button("SpeedBtnUn")->isChecked());
        return s;
    }
    static constexpr const char* kStartMarks = "N9+ F+ N11+ N36- N23- B- N24- I- N22- U- ";
};

TEST_F(EditingTest, UndoRedoClipboardAndSelectAllOnARealDocument)
{
    TMDIChild* child = NewDocument("hello world");
    TVelmoMemo* m = child->Memo1;
    QApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_EQ(Marks(), kStartMarks);

    m->SetSelStart(6);
    m->SetSelLength(5);
    ClickButton("CutBtn");
    EXPECT_EQ(Text(child), "hello ");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("world"));
    EXPECT_EQ(Marks(), kStartMarks);

    RunItem("N12");  // undo
    EXPECT_EQ(Text(child), "hello world");
    RunItem("Redo1");
    EXPECT_EQ(Text(child), "hello ");
    EXPECT_EQ(Marks(), kStartMarks);

    RunItem("PasteItem");
    EXPECT_EQ(Text(child), "hello world");
    ClickButton("PasteBtn");
    EXPECT_EQ(Text(child), "hello worldworld");

    ClickButton("SpeedButton7");  // select all
    EXPECT_EQ(m->SelStart(), 0);
    EXPECT_EQ(m->SelLength(), 16);
    RunItem("CopyItem");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello worldworld"));

    m->SetSelStart(0);
    m->SetSelLength(5);
    ClickButton("CopyBtn");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
    RunItem("CutItem");
    EXPECT_EQ(Text(child), " worldworld");
    RunItem("N4");
    EXPECT_EQ(m->SelLength(), 11);
    EXPECT_EQ(Marks(), kStartMarks);
}

struct StyleRow {
    const char* item;
    const char* button;
    Qt::Key key;
    char code;
};
const StyleRow kStyles[] = {
    {"N23", "SpeedBtnBold", Qt::Key_B, '\x02'},
    {"N24", "SpeedBtnItalic", Qt::Key_I, '\x01'},
    {"N22", "SpeedBtnUn", Qt::Key_U, '\x15'},
};

TEST_F(EditingTest, EachStyleWithNothingSelectedInsertsAPairAndSetsOnlyItsOwnMarks)
{
    for (const StyleRow& r : kStyles) {
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(std::string(r.item) + " way " + std::to_string(way));
            TMDIChild* child = NewDocument("ab");
            const std::string before = Marks();
            if (way == 0) RunItem(r.item);
            if (way == 1) ClickButton(r.button);
            if (way == 2) Key(child, r.key);
            EXPECT_EQ(Text(child), std::string("ab") + r.code + r.code);
            EXPECT_EQ(child->Memo1->SelStart(), 3);  // between the codes
            EXPECT_TRUE(Item(r.item)->isChecked());
            EXPECT_TRUE(Button(r.button)->isChecked());
            // The other styles' marks as they were.
            for (const StyleRow& o : kStyles) {
                if (&o == &r) continue;
                EXPECT_EQ(Item(o.item)->isChecked(), before.find(std::string(o.item) + "+") != std::string::npos);
                EXPECT_EQ(Button(o.button)->isChecked(), Item(o.item)->isChecked());
            }
            // Toggled again at the same place: a second pair, the caret inside both, style off.
            RunItem(r.item);
            EXPECT_EQ(Text(child), std::string("ab") + r.code + r.code + r.code + r.code);
            EXPECT_FALSE(Item(r.item)->isChecked());
            EXPECT_FALSE(Button(r.button)->isChecked());
            RunItem(r.item);  // leaves this style's marks on for the next row
            EXPECT_TRUE(Item(r.item)->isChecked());
            Frame().ActiveMDIChild()->Memo1->SetModified(false);
        }
    }
    EXPECT_EQ(Marks(), "N9+ F+ N11+ N36- N23+ B+ N24+ I+ N22+ U+ ");
}

TEST_F(EditingTest, BoldOverASelectionLeavesTheCaretOutsideTheRunForwardsAndBackwards)
{
    TMDIChild* child = NewDocument("one two");
    TVelmoMemo* m = child->Memo1;
    // Marks down first, so that the selection's toggle visibly raises them.
    m->SetSelStart(0);
    RunItem("N23");
    ASSERT_TRUE(Item("N23")->isChecked());
    m->Undo();
    ASSERT_EQ(Text(child), "one two");

    m->SetSelStart(4);
    m->SetSelLength(3);  // forwards over "two"
    RunItem("N23");
    EXPECT_EQ(Text(child), "one \x02two\x02");
    EXPECT_EQ(m->SelStart(), 4);
    EXPECT_EQ(m->SelLength(), 5);  // still selected, caret behind the closing code
    EXPECT_FALSE(Item("N23")->isChecked());
    EXPECT_FALSE(Button("SpeedBtnBold")->isChecked());

    m->Undo();
    m->SetSelStart(7);
    m->SetSelLength(-3);  // backwards over "two"
    ASSERT_EQ(m->SelText(), "two");
    ClickButton("SpeedBtnBold");
    EXPECT_EQ(Text(child), "one \x02two\x02");
    EXPECT_EQ(m->SelStart(), 4);
    EXPECT_EQ(m->SelLength(), -5);  // caret before the opening code
    EXPECT_FALSE(Item("N23")->isChecked());
    EXPECT_FALSE(Button("SpeedBtnBold")->isChecked());
}

TEST_F(EditingTest, ASelectionTooLongToStyleLeavesTheTextAndShowsTheStyleAtTheCaret)
{
    TMDIChild* child = OpenDocument(std::string(70000, 'a'));
    TVelmoMemo* m = child->Memo1;
    m->SetSelStart(m->CharCount());
    RunItem("N22");
    ASSERT_TRUE(Item("N22")->isChecked());
    m->Undo();
    const std::string text = Text(child);
    ASSERT_EQ(text.size(), 70000u);
    ClickButton("SpeedButton7");
    ClickButton("SpeedBtnUn");
    EXPECT_EQ(Text(child), text);
    EXPECT_FALSE(Item("N22")->isChecked());  // no underline at the caret
    EXPECT_FALSE(Button("SpeedBtnUn")->isChecked());
}

TEST_F(EditingTest, StyleMarksStayThroughCaretMovesWindowSwitchesAndClosingEveryWindow)
{
    TMDIChild* first = NewDocument("plain text");
    first->Memo1->SetSelStart(5);
    RunItem("N24");  // italic on, between the codes
    ASSERT_TRUE(Item("N24")->isChecked());
    first->Memo1->SetSelStart(0);  // a click into unstyled text
    Settle();
    EXPECT_TRUE(Item("N24")->isChecked());
    EXPECT_TRUE(Button("SpeedBtnItalic")->isChecked());

    TMDIChild* second = NewDocument("other");
    EXPECT_TRUE(Item("N24")->isChecked());
    EXPECT_TRUE(Button("SpeedBtnItalic")->isChecked());
    EXPECT_TRUE(Button("SpeedBtnItalic")->isEnabled());

    for (TMDIChild* c : {second, first}) {
        c->Memo1->SetModified(false);
        c->Release();
        QCoreApplication::processEvents();
    }
    Settle();
    ASSERT_EQ(Frame().MDIChildCount(), 0);
    EXPECT_TRUE(Item("N24")->isChecked());
    EXPECT_TRUE(Button("SpeedBtnItalic")->isChecked());
    EXPECT_FALSE(Button("SpeedBtnItalic")->isEnabled());
    EXPECT_FALSE(Item("N24")->isEnabled());
}

TEST_F(EditingTest, FixedPitchTwiceIsBackAtFixedAndANewWindowIsFixedWhateverTheMark)
{
    TMDIChild* child = NewDocument("text");
    ASSERT_EQ(child->Memo1->Font().Pitch, TFontPitch::fpFixed);
    RunItem("N9");
    EXPECT_EQ(child->Memo1->Font().Pitch, TFontPitch::fpVariable);
    EXPECT_EQ(Marks(), "N9- F- N11+ N36- N23- B- N24- I- N22- U- ");
    // "System" stands for a proportional face: the window now draws with one.
    EXPECT_FALSE(QFontInfo(ResolveFont(child->Memo1->Font())).fixedPitch());

    ClickButton("SpeedButton3");
    EXPECT_EQ(child->Memo1->Font().Pitch, TFontPitch::fpFixed);
    EXPECT_EQ(Marks(), kStartMarks);
    EXPECT_TRUE(QFontInfo(ResolveFont(child->Memo1->Font())).fixedPitch());

    RunItem("N9");
    ASSERT_FALSE(Item("N9")->isChecked());
    TMDIChild* next = NewDocument();
    EXPECT_EQ(next->Memo1->Font().Pitch, TFontPitch::fpFixed);
    EXPECT_EQ(child->Memo1->Font().Pitch, TFontPitch::fpVariable);  // each document keeps its own
    EXPECT_EQ(Marks(), "N9- F- N11+ N36- N23- B- N24- I- N22- U- ");
    // The command decides from the mark: the fixed document gets fixed pitch again.
    RunItem("N9");
    EXPECT_EQ(next->Memo1->Font().Pitch, TFontPitch::fpFixed);
    EXPECT_EQ(Marks(), kStartMarks);
}

// Fails while the document window's own close short cut (Ctrl+W, Qt's for a sub-window) takes the key
// before the frame's menu sees it.
TEST_F(EditingTest, CtrlWReachesTheFixedPitchCommand)
{
    TMDIChild* child = NewDocument("text");
    Key(child, Qt::Key_W);
    EXPECT_FALSE(Item("N9")->isChecked());
    EXPECT_EQ(child->Memo1->Font().Pitch, TFontPitch::fpVariable);
    EXPECT_TRUE(dialogs->calls.empty());  // no close question
    EXPECT_EQ(Frame().MDIChildCount(), 1);
}

TEST_F(EditingTest, AutoIndentOffInOneWindowAndANewWindowStillIndents)
{
    TMDIChild* child = NewDocument("  x");
    RunItem("N11");
    EXPECT_EQ(child->Memo1->Options().Value(), 125);
    EXPECT_EQ(Marks(), "N9+ F+ N11- N36- N23- B- N24- I- N22- U- ");
    Key(child, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(Text(child), "  x\r\n");

    TMDIChild* next = NewDocument("  y");
    EXPECT_EQ(next->Memo1->Options().Value(), 893);
    EXPECT_FALSE(Item("N11")->isChecked());
    Key(next, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(Text(next), "  y\r\n  ");

    RunItem("N11");  // from the mark: 893 again, no visible change
    EXPECT_EQ(next->Memo1->Options().Value(), 893);
    EXPECT_EQ(Marks(), kStartMarks);
    EXPECT_EQ(child->Memo1->Options().Value(), 125);
}

TEST_F(EditingTest, PseudographicsFlagIsClearedByEveryNewWindow)
{
    // New windows take the font "Terminal" from the settings file.
    WriteIni("VELMO16.INI", Ansi("[FONT]\r\nИмя шрифта=Terminal\r\n"));
    TMDIChild* first = NewDocument();
    ASSERT_EQ(first->Memo1->Font().Name, "Terminal");
    RunItem("N36");
    EXPECT_TRUE(ChildWin::PseudoGraph);
    EXPECT_EQ(Marks(), "N9+ F+ N11+ N36+ N23- B- N24- I- N22- U- ");
    TypeText(first, QStringLiteral("й"));
    EXPECT_EQ(Text(first), "\xDA");  // the single-lined corner

    TMDIChild* second = NewDocument();
    EXPECT_FALSE(ChildWin::PseudoGraph);
    TypeText(second, QStringLiteral("й"));
    EXPECT_EQ(Text(second), "\xA9");  // the DOS letter
    // The flag is global: the first window types DOS letters now too.
    Frame().MdiArea()->setActiveSubWindow(first->SubWindow());
    FocusMemo(first);
    TypeText(first, QStringLiteral("й"));
    EXPECT_EQ(Text(first), "\xDA\xA9");
}

// Fails while a refresh runs in the middle of creating a window (the focus passes through no widget
// while the window is shown maximised, which counts as a change of the active form): that refresh sees
// the new window's font before it became "Terminal" and clears the mark.
TEST_F(EditingTest, PseudographicsMarkSurvivesANewTerminalWindow)
{
    WriteIni("VELMO16.INI", Ansi("[FONT]\r\nИмя шрифта=Terminal\r\n"));
    NewDocument();
    RunItem("N36");
    ASSERT_TRUE(ChildWin::PseudoGraph);
    NewDocument();
    EXPECT_FALSE(ChildWin::PseudoGraph);
    EXPECT_TRUE(Item("N36")->isChecked());
    RunItem("N36");  // decided from the mark: only the mark goes
    EXPECT_FALSE(ChildWin::PseudoGraph);
    EXPECT_FALSE(Item("N36")->isChecked());
    RunItem("N36");
    EXPECT_TRUE(ChildWin::PseudoGraph);
    EXPECT_TRUE(Item("N36")->isChecked());
}

TEST_F(EditingTest, CtrlTFlipsPseudographicsInATerminalWindowAndTypesATabElsewhere)
{
    TMDIChild* plain = NewDocument("a");
    Key(plain, Qt::Key_T);
    EXPECT_EQ(Text(plain), "a\t");
    EXPECT_FALSE(ChildWin::PseudoGraph);
    EXPECT_FALSE(Item("N36")->isChecked());

    TMDIChild* dos = NewDocument("b");
    SetTerminal(dos);
    ASSERT_TRUE(Item("N36")->isEnabled());
    Key(dos, Qt::Key_T);
    EXPECT_EQ(Text(dos), "b");  // the key was used up by the menu
    EXPECT_TRUE(ChildWin::PseudoGraph);
    EXPECT_TRUE(Item("N36")->isChecked());
    Key(dos, Qt::Key_T);
    EXPECT_FALSE(ChildWin::PseudoGraph);
    EXPECT_FALSE(Item("N36")->isChecked());
    EXPECT_EQ(Text(dos), "b");

    // Back in the plain window the item is disabled (and unchecked by the refresh) and the key types.
    Key(dos, Qt::Key_T);
    ASSERT_TRUE(ChildWin::PseudoGraph);
    Frame().MdiArea()->setActiveSubWindow(plain->SubWindow());
    FocusMemo(plain);
    Settle();
    EXPECT_FALSE(Item("N36")->isEnabled());
    EXPECT_FALSE(Item("N36")->isChecked());
    EXPECT_TRUE(ChildWin::PseudoGraph);  // the refresh leaves the flag alone
    Key(plain, Qt::Key_T);
    EXPECT_EQ(Text(plain), "a\t\t");
}

TEST_F(EditingTest, CtrlCCopiesASelectionAndNeverOpensTheColourDialog)
{
    TMDIChild* child = NewDocument("copy me");
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    ASSERT_TRUE(Item("N18")->isEnabled());  // the colour item shows the same key

    Key(child, Qt::Key_C);  // nothing selected: the copy item is disabled, the control copies nothing
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(Text(child), "copy me");

    child->Memo1->SetSelStart(0);
    child->Memo1->SetSelLength(4);
    Key(child, Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copy"));
    EXPECT_EQ(Text(child), "copy me");
    for (const ui::DialogCall& c : dialogs->calls) EXPECT_NE(c.kind, QStringLiteral("ChooseColor"));
    EXPECT_TRUE(dialogs->calls.empty());
}

TEST_F(EditingTest, DeleteLineTakesTheCaretsDisplayLine)
{
    struct Case {
        const char* text;
        int caret;
        const char* after;
    } cases[] = {
        {"one\r\ntwo\r\nthree", 6, "one\r\nthree"},  // a middle line with its line end
        {"one\r\ntwo", 6, "one\r\n"},               // the last line: an empty line stays
        {"one\r\n\r\ntwo", 5, "one\r\ntwo"},         // an empty line
        {"one\r\n", 5, "one\r\n"},                   // the empty line after the final line end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TMDIChild* child = NewDocument(c.text);
        child->Memo1->SetSelStart(c.caret);
        Key(child, Qt::Key_Y);
        EXPECT_EQ(Text(child), c.after);
        EXPECT_EQ(Marks(), kStartMarks);
        child->Memo1->SetModified(false);
        child->Release();
        QCoreApplication::processEvents();
    }
}

TEST_F(EditingTest, DeleteLineInAWrappedParagraphTakesOnlyThatDisplayLine)
{
    std::string para;
    for (int i = 0; i < 30; ++i) para += "word" + std::to_string(i) + " ";
    TMDIChild* child = OpenDocument(para + "\r\nnext");
    TVelmoMemo* m = child->Memo1;
    child->SubWindow()->showNormal();
    child->SubWindow()->resize(220, 200);
    QCoreApplication::processEvents();
    ASSERT_GE(m->Lines.Count(), 4) << "the paragraph must wrap";
    const std::string line0 = m->Lines.Item(0), line1 = m->Lines.Item(1), line2 = m->Lines.Item(2);
    m->SetSelStart(std::int64_t(line0.size()) + 2);  // inside the second display line
    ASSERT_EQ(m->CaretLine(), 1);
    Key(child, Qt::Key_Y);
    EXPECT_EQ(Text(child), line0 + para.substr(line0.size() + line1.size()) + "\r\nnext");
    EXPECT_EQ(m->Lines.Item(0), line0);
}

TEST_F(EditingTest, DeleteLineBeyondLine32767)
{
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "L" + std::to_string(i) + "\r\n";
    TMDIChild* child = OpenDocument(text);
    TVelmoMemo* m = child->Memo1;
    ASSERT_EQ(m->Lines.Count(), 40000);
    // The caret at the start of display line 35,000.
    std::int64_t pos = 0;
    for (int i = 0; i < 35000; ++i) pos += std::int64_t(("L" + std::to_string(i) + "\r\n").size());
    m->SetSelStart(pos);
    ASSERT_EQ(m->CaretLine(), 35000);
    Key(child, Qt::Key_Y);
    EXPECT_EQ(m->Lines.Count(), 39999);
    EXPECT_EQ(m->Lines.Item(34999), "L34999");
    EXPECT_EQ(m->Lines.Item(35000), "L35001");
}

TEST_F(EditingTest, DeleteLineWithNoWindowDoesNothing)
{
    Settle();
    Frame().show();
    QApplication::setActiveWindow(&Frame());
    QTest::keyClick(&Frame(), Qt::Key_Y, Qt::ControlModifier);
    Item("N27")->trigger();
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_EQ(Frame().MDIChildCount(), 0);
}

TEST_F(EditingTest, StyleKeysGoToTheFrameAndCtrlFZToTheTextArea)
{
    TMDIChild* child = NewDocument("x");
    Key(child, Qt::Key_F);  // the control's own alternate-font toggle
    EXPECT_EQ(Text(child), "x\x04\x04");
    EXPECT_EQ(Marks(), kStartMarks);
    Key(child, Qt::Key_Z);  // the control's own undo
    EXPECT_EQ(Text(child), "x");
    Key(child, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(child), "x\x04\x04");
    // Ctrl+H is the font command's: no highlight codes reach the text.
    Key(child, Qt::Key_H);
    EXPECT_EQ(Text(child), "x\x04\x04");
    ASSERT_FALSE(dialogs->calls.empty());
    EXPECT_EQ(dialogs->calls.back().kind, QStringLiteral("ChooseFont"));
}

} // namespace
