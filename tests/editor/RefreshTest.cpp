/*
 * Checks which menu items and toolbar buttons are enabled, checked or pressed once the main window
 * has refreshed them, from no document up to two. A test brings the window into a state, refreshes
 * it through Settle or by calling UpdateMenuItems, and compares a snapshot of the controls with a
 * list of expected names. UpdateMenuItems is called directly where single refreshes must be told
 * apart or where program settings were just set by hand.
 */
#include "EditorFixture.h"

#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QToolButton>

namespace {

// The controls the refresh sets: Enabled of each, and Checked / Down where it sets those.
const char* const kEnabledItems[] = {
    "FileCloseItem", "N12", "Redo1", "N14", "N16", "N19", "N36", "FileSaveItem", "FileSaveAsItem", "CutItem",
    "CopyItem", "PasteItem", "Search1", "Replace2", "Fonts1", "N28", "N4", "N7", "N18", "N11", "N9", "N22",
    "N23", "N24", "WindowCascadeItem", "WindowTileItem", "WindowArrangeItem", "WindowMinimizeItem", "OEM1",
    "Ansi1",
};
// A control named in neither list is not part of the comparison, so one newly handled by the
// refresh has to be added here before these tests can notice it.
const char* const kEnabledButtons[] = {
    "SpeedButton9", "SpeedButton10", "SpeedButton12", "SpeedButton3", "SpeedBtnBold", "SpeedBtnItalic",
    "SpeedBtnUn", "SaveBtn", "CutBtn", "CopyBtn", "PasteBtn", "SpeedButton1", "SpeedButton11", "SpeedButton2",
    "SpeedButton4", "SpeedButton5", "SpeedButton6", "SpeedButton7", "SpeedButton8", "SpeedButton15",
    "SpeedButton16",
};

struct State {
    QStringList enabled;  // names of the enabled controls among the lists above
    // The down flags belong to toolbar buttons that stay pressed, the checked flags to menu items.
    bool dosDown, koi8Down, fDown, oemChecked, ansiChecked;
};

class RefreshTest : public EditorTest {
protected:
    State Read()
    {
        State s{};
        // The names are gathered in list order, items before buttons, which is why comparisons
        // sort both sides.
        for (const char* n : kEnabledItems)
            if (Item(n)->isEnabled()) s.enabled << QString::fromLatin1(n);
        for (const char* n : kEnabledButtons)
            if (Button(n)->isEnabled()) s.enabled << QString::fromLatin1(n);
        s.dosDown = Button("SpeedButton15")->isChecked();
        s.koi8Down = Button("SpeedButton16")->isChecked();
        s.fDown = Button("SpeedButton3")->isChecked();
        s.oemChecked = Item("OEM1")->isChecked();
        s.ansiChecked = Item("Ansi1")->isChecked();
        return s;
    }
    static QStringList L(std::initializer_list<const char*> names)
    {
        QStringList l;
        for (const char* n : names) l << QString::fromLatin1(n);
        return l;
    }
    // Every control a single document enables without selection, clipboard or build settings.
    static QStringList OneDocument()
    {
        return L({"FileCloseItem", "FileSaveItem", "FileSaveAsItem", "Search1", "Replace2", "Fonts1", "N28", "N4",
                  "N7", "N18", "N11", "N9", "N22", "N23", "N24", "WindowArrangeItem", "WindowMinimizeItem", "OEM1",
                  "Ansi1", "SpeedButton3", "SpeedBtnBold", "SpeedBtnItalic", "SpeedBtnUn", "SaveBtn",
                  "SpeedButton1", "SpeedButton11", "SpeedButton2", "SpeedButton5", "SpeedButton6", "SpeedButton7",
                  "SpeedButton8", "SpeedButton15", "SpeedButton16"});
    }
    static QStringList Sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    void ExpectEnabled(const QStringList& expected)
    {
        // The whole lists must match, so a control enabled by mistake fails just like one that is
        // missing. A name given twice in the expected list would fail too.
        EXPECT_EQ(Sorted(Read().enabled), Sorted(expected));
    }
};

TEST_F(RefreshTest, NoDocument)
{
    Settle();
    // N28 is the one listed control that stays available with no document open.
    ExpectEnabled(L({"N28"}));
    State s = Read();
    EXPECT_FALSE(s.dosDown || s.koi8Down || s.fDown || s.oemChecked || s.ansiChecked);
    EXPECT_TRUE(Item("N9")->isChecked());   // left as it was
    EXPECT_TRUE(Item("N11")->isChecked());
}

TEST_F(RefreshTest, OneAndTwoDocuments)
{
    Frame().FileNewItemClick();
    Settle();
    ExpectEnabled(OneDocument());
    EXPECT_TRUE(Read().fDown);
    Frame().FileNewItemClick();
    Settle();
    // Cascading and tiling need a second window; everything else stays as with one document.
    ExpectEnabled(OneDocument() + L({"WindowCascadeItem", "WindowTileItem"}));
}

TEST_F(RefreshTest, SelectionAndClipboard)
{
    Frame().FileNewItemClick();
    TMDIChild* child = Frame().ActiveMDIChild();
    // The text is inserted and then selected, since insertion alone leaves nothing to cut or copy.
    // The clipboard is filled separately because pasting depends on it and not on the selection.
    child->Memo1->SetSelText("abc");
    child->Memo1->SelectAll();
    QApplication::clipboard()->setText(QStringLiteral("x"));
    Settle();
    ExpectEnabled(OneDocument() + L({"CutItem", "CopyItem", "CutBtn", "CopyBtn", "PasteItem", "PasteBtn"}));
}

TEST_F(RefreshTest, TerminalFontDisablesTheViewsFromTheNextRefreshOnAndEnablesPseudographics)
{
    Frame().FileNewItemClick();
    TMDIChild* child = Frame().ActiveMDIChild();
    FocusMemo(child);
    TMemoFont terminal = child->Memo1->Font();
    terminal.Name = "Terminal";
    child->Memo1->SetFont(terminal);
    // Direct calls show the state after each single refresh. This one records the font in
    // ChildWin::TerminalFont too late for the view controls, which therefore stay enabled once
    // more.
    Frame().UpdateMenuItems();  // step 3 sees the font only now
    EXPECT_TRUE(Item("N36")->isEnabled());
    EXPECT_TRUE(Item("OEM1")->isEnabled());
    EXPECT_TRUE(ChildWin::TerminalFont);
    // The second call finds TerminalFont already set and disables the DOS and KOI8 views with
    // their menu items.
    Frame().UpdateMenuItems();
    EXPECT_FALSE(Item("OEM1")->isEnabled());
    EXPECT_FALSE(Item("Ansi1")->isEnabled());
    EXPECT_FALSE(Button("SpeedButton15")->isEnabled());
    EXPECT_FALSE(Button("SpeedButton16")->isEnabled());
}

TEST_F(RefreshTest, DosViewDisablesTheKoi8Controls)
{
    Frame().FileNewItemClick();
    Frame().SpeedButton15Click();
    Settle();
    State s = Read();
    EXPECT_TRUE(s.dosDown);
    EXPECT_TRUE(s.oemChecked);
    EXPECT_FALSE(Item("Ansi1")->isEnabled());
    EXPECT_FALSE(Button("SpeedButton16")->isEnabled());
    // The control of the active view itself stays enabled, so the view can be switched off again.
    EXPECT_TRUE(Item("OEM1")->isEnabled());
}

TEST_F(RefreshTest, BuildCommandsFollowTheExtension)
{
    // A build command needs a non-empty program and an extension equal to that of the current
    // document. Two empty extensions are equal, so the third case is enabled, while ".ASM" against
    // an empty one is not.
    struct Case { const char* program; const char* asmExt; const char* curExt; bool enabled; } cases[] = {
        {"tasm", ".ASM", ".ASM", true},
        {"tasm", ".asm", ".ASM", false},  // CurExt is upper case, compared exactly
        {"tasm", "", "", true},           // an untitled text with no extension set
        {"tasm", ".ASM", "", false},
        {"", ".ASM", ".ASM", false},
    };
    Frame().FileNewItemClick();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.asmExt + " " + c.curExt);
        // All three programs get the same value, so the assemble, link and run commands can be
        // checked against one expected result per case.
        Mainwi::AsmProgram = Mainwi::LinkProgram = Mainwi::RunProgram = c.program;
        Mainwi::AsmExt = c.asmExt;
        // The extension is set after the document was created, and the refresh follows at once so
        // that it works with exactly these values.
        ChildWin::CurExt = c.curExt;
        Frame().UpdateMenuItems();
        for (const char* n : {"N14", "N16", "N19"}) EXPECT_EQ(Item(n)->isEnabled(), c.enabled) << n;
        for (const char* n : {"SpeedButton9", "SpeedButton10", "SpeedButton12"})
            EXPECT_EQ(Button(n)->isEnabled(), c.enabled) << n;
    }
}

TEST_F(RefreshTest, ClosingTheLastDocumentRaisesTheButtonsAndKeepsTheMarks)
{
    Frame().FileNewItemClick();
    Frame().SpeedButton15Click();
    Settle();
    Frame().FileCloseItemClick();
    // Closing can leave events pending; they are handled before the refresh is judged, so that the
    // window no longer counts as open.
    QCoreApplication::processEvents();
    Settle();
    ExpectEnabled(L({"N28"}));
    State s = Read();
    EXPECT_FALSE(s.dosDown || s.koi8Down || s.fDown || s.oemChecked || s.ansiChecked);
    EXPECT_TRUE(Item("N9")->isChecked());
    EXPECT_TRUE(Item("N11")->isChecked());
}

// Counts the paint events of every widget of the application.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        // Returning false passes the event on, so counting does not keep widgets from painting.
        return false;
    }
};

TEST_F(RefreshTest, ARefreshThatChangesNothingRepaintsNothing)
{
    Frame().FileNewItemClick();
    Frame().show();
    // Showing the window causes paints of its own. Several rounds let them finish before counting
    // starts, or they would be blamed on the refresh.
    for (int i = 0; i < 5; ++i) Settle();
    PaintCounter counter;
    // A filter on the application object sees the events of every widget, so no control has to be
    // watched separately.
    qApp->installEventFilter(&counter);
    for (int i = 0; i < 20; ++i) {
        Frame().UpdateMenuItems();
        QCoreApplication::processEvents();
    }
    // Even one control set to a different value and back in each refresh would show up here as
    // flicker.
    EXPECT_EQ(counter.paints, 0);
    // The counter does see a real change.
    Frame().ActiveMDIChild()->Memo1->SetSelText("x");
    Frame().UpdateMenuItems();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&counter);
    // Without this check the zero above could also mean that the filter never saw a paint event.
    EXPECT_GT(counter.paints, 0);
}

TEST_F(RefreshTest, FindAgainButtonFollowsTheMenuItemEvenWithoutDocuments)
{
    Settle();
    EXPECT_FALSE(Button("SpeedButton4")->isEnabled());
    // The item is enabled by hand, with no document open. The refresh must leave it so and copy
    // its state to the button.
    Item("SearchAgain2")->setEnabled(true);
    Settle();
    EXPECT_TRUE(Button("SpeedButton4")->isEnabled());
}

} // namespace
