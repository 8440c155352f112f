/*
 * Drives the editor's find and replace commands the way a user would, with key presses and tool
 * buttons on the frame and scripted presses inside the two search dialogs, and then checks the
 * memo's selection, its text and the recorded dialog calls. A test makes a document with
 * NewDocument, opens a dialog with OpenFind or OpenReplace, and hands a request to
 * FindNextInFindDialog or InReplaceDialog. The find dialog holds the text that F8 and both
 * dialogs' find-next use, while replacing uses the replace dialog's own text. Dialog calls pile up
 * in one list for the length of a test, so checks either count them or compare with an earlier
 * count.
 */
#include "EditorFixture.h"

#include "common/platform/CodePages.h"
#include "common/ui/Text.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <optional>
#include <string>

namespace {

using CodePages::Ansi;
using ui::FindAction;

// Records the screen cursor each message box is shown under.
class CursorDialogs : public ui::ScriptedDialogs {
public:
    // One entry per message box, in call order, so index 0 belongs to the first box of the test.
    // An empty optional means that no override cursor was set at that moment.
    std::vector<std::optional<Qt::CursorShape>> cursors;
    int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) override
    {
        // The cursor has to be read before the base class answers, because the point is what the
        // user would see while the box is up. overrideCursor returns null when nothing overrides
        // the cursor.
        const QCursor* c = QApplication::overrideCursor();
        cursors.push_back(c ? std::optional(c->shape()) : std::nullopt);
        return ScriptedDialogs::MessageBox(parent, text, caption, flags);
    }
};

// Builds the fields a user would fill in. The defaults give a downward, case-blind search for any
// part of a word, with an empty replacement. Both texts are read as UTF-8, while NewDocument takes
// the memo's own single-byte text, so Cyrillic is written differently in the two places.
ui::FindRequest Request(const char* utf8Find, bool down = true, bool matchCase = false, bool wholeWord = false,
                        const char* utf8Replace = "")
{
    ui::FindRequest r;
    r.findText = QString::fromUtf8(utf8Find);
    r.replaceText = QString::fromUtf8(utf8Replace);
    r.down = down;
    r.matchCase = matchCase;
    r.wholeWord = wholeWord;
    return r;
}

// Adds cursor-recording dialogs to the common editor fixture, along with helpers that let events
// settle around each user action.
class FindReplaceTest : public EditorTest {
protected:
    void SetUp() override
    {
        // The base goes first so that its own dialogs exist before the ones here are put in front
        // of them. TearDown undoes this in the reverse order.
        EditorTest::SetUp();
        cursorDialogs = std::make_unique<CursorDialogs>();  // in front of the fixture's own
    }
    void TearDown() override
    {
        cursorDialogs.reset();
        EditorTest::TearDown();
    }
    // Gives the scripted dialogs without the cursor list; tests that need the cursors read
    // cursorDialogs directly.
    ui::ScriptedDialogs& D() { return *cursorDialogs; }

    // Leaves a focused document with the given bytes and the caret at 0. Inserting the text moves
    // the caret, so without the reset a downward search would have nothing below it to find.
    TMDIChild* NewDocument(const std::string& bytes)
    {
        Frame().FileNewItemClick();
        TMDIChild* child = Frame().ActiveMDIChild();
        child->Memo1->SetSelText(bytes);
        child->Memo1->SetSelStart(0);
        FocusMemo(child);
        Settle();
        return child;
    }
    // F7 / Ctrl+F7 through the menu's key handling, then a press of one of the dialog's buttons.
    void OpenFind() { Press(Qt::Key_F7); }
    void OpenReplace() { Press(Qt::Key_F7, Qt::ControlModifier); }
    // Sends the key to whichever widget has the focus, or to the frame when there is none, as
    // happens after the last document is closed. Settling before the key matters as much as after
    // it, since focus and the enabled state of the menu items depend on earlier events.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Settle();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &Frame();
        QTest::keyClick(target, key, mods);
        Settle();
    }
    // The first argument of PressFind picks the dialog: false for find, true for replace.
    // FindShown uses the same convention.
    void FindNextInFindDialog(const ui::FindRequest& r) { D().PressFind(false, FindAction::Find, r); Settle(); }
    void InReplaceDialog(FindAction a, const ui::FindRequest& r) { D().PressFind(true, a, r); Settle(); }
    // (start, signed length) of the selection.
    static std::pair<std::int64_t, std::int64_t> Sel(TMDIChild* c)
    {
        // The length is negative when the caret stands at the start of the selection, which is how
        // an upward match shows: S(6, -2) covers positions 6 and 7 with the caret at 6.
        return {c->Memo1->SelStart(), c->Memo1->SelLength()};
    }
    static std::pair<std::int64_t, std::int64_t> S(std::int64_t start, std::int64_t length) { return {start, length}; }
    // Picks the recorded calls of one kind, in the order they happened. The result points into
    // D().calls and copies nothing, so fetch it again after any step that may record another call.
    std::vector<const ui::DialogCall*> Calls(const char* kind)
    {
        std::vector<const ui::DialogCall*> out;
        for (const ui::DialogCall& c : D().calls)
            if (c.kind == QLatin1String(kind)) out.push_back(&c);
        return out;
    }
    std::unique_ptr<CursorDialogs> cursorDialogs;
};

// The caret starts at 0 and each search resumes behind the current match, so the three matches
// come at 0, 6 and 13 before the box appears.
TEST_F(FindReplaceTest, FindSelectsClosesTheDialogAndF8WalksToTheNotFoundBox)
{
    TMDIChild* child = NewDocument("ab xx ab\rzz ab");
    // An open document is not enough to enable find-again; opening the find dialog is what does
    // it, even before any search has run.
    EXPECT_FALSE(Item("SearchAgain2")->isEnabled());
    EXPECT_FALSE(Button("SpeedButton4")->isEnabled());
    OpenFind();
    ASSERT_EQ(Calls("ShowFind").size(), 1u);
    EXPECT_FALSE(Calls("ShowFind")[0]->replace);
    EXPECT_TRUE(Item("SearchAgain2")->isEnabled());
    EXPECT_TRUE(Button("SpeedButton4")->isEnabled());
    EXPECT_TRUE(D().FindShown(false));

    FindNextInFindDialog(Request("ab"));
    EXPECT_EQ(Sel(child), S(0, 2));
    EXPECT_FALSE(D().FindShown(false));  // closed after each find step
    EXPECT_TRUE(child->Memo1->Focused());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    Press(Qt::Key_F8);
    // The first match ends at 2, so this search passes over "xx" and stops at 6.
    EXPECT_EQ(Sel(child), S(6, 2));
    Button("SpeedButton4")->click();
    Settle();
    // The first paragraph fills 0 to 7, the break 8 and 9, and "zz " 10 to 12, which puts the
    // match at 13.
    EXPECT_EQ(Sel(child), S(13, 2));  // in the next paragraph, positions counting the break as 2
    EXPECT_TRUE(Calls("MessageBox").empty());

    Press(Qt::Key_F8);
    ASSERT_EQ(Calls("MessageBox").size(), 1u);
    const ui::DialogCall& box = *Calls("MessageBox")[0];
    // The box text is compared as bytes after conversion, so a wrong letter or space in the
    // message fails here.
    EXPECT_EQ(ui::ToAnsi(box.text), std::string("\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED\xEE : \"ab\"."));
    EXPECT_EQ(box.flags, unsigned(ui::MB_OK | ui::MB_ICONINFORMATION));
    EXPECT_EQ(box.caption, QStringLiteral("Information"));
    ASSERT_EQ(cursorDialogs->cursors.size(), 1u);
    EXPECT_EQ(cursorDialogs->cursors[0], std::optional(Qt::WaitCursor));  // the hour glass stays meanwhile
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Sel(child), S(13, 2));  // the last match stays selected
    EXPECT_TRUE(child->Memo1->Focused());
}

// With the caret left at the start of each match, the next upward search looks only at the text
// above it, giving 6, 3 and 0 in "ab ab ab".
TEST_F(FindReplaceTest, UpwardsF8WalksBackwardsAndLeavesTheCaretAtEachMatchStart)
{
    TMDIChild* child = NewDocument("ab ab ab");
    // Position 8 is the end of the text. From 0 an upward search would have nothing to look
    // through.
    child->Memo1->SetSelStart(8);
    OpenFind();
    FindNextInFindDialog(Request("ab", false));
    EXPECT_EQ(Sel(child), S(6, -2));
    Press(Qt::Key_F8);
    EXPECT_EQ(Sel(child), S(3, -2));
    Press(Qt::Key_F8);
    EXPECT_EQ(Sel(child), S(0, -2));
    EXPECT_TRUE(Calls("MessageBox").empty());
    Press(Qt::Key_F8);  // no wrap at the start
    EXPECT_EQ(Sel(child), S(0, -2));
    ASSERT_EQ(Calls("MessageBox").size(), 1u);
}

// Each row changes one option. Without match case "abc" stops at "ABC" on 3, with it at 7. Whole
// word rejects the "abc" in "abcd" at 0 but takes the one at 5, since a comma ends a word. The
// upper-case Cyrillic word at 0 is passed over even without match case, so the lower-case one at 4
// is found.
TEST_F(FindReplaceTest, TheDialogsOptionsReachTheSearch)
{
    struct Case {
        const char* text;
        ui::FindRequest request;
        std::int64_t start;  // -1: not found
    } cases[] = {
        {"xx ABC abc", Request("abc"), 3},
        {"xx ABC abc", Request("abc", true, true), 7},
        {"abcd abc, ab", Request("abc", true, false, true), 5},
        {"abcd", Request("abc", true, false, true), -1},
        {"\xC0\xC1\xC2 \xE0\xE1\xE2", Request("абв"), 4},  // Cyrillic compares exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TMDIChild* child = NewDocument(c.text);
        OpenFind();
        // Boxes of earlier cases are still in the list, so a miss shows as one more than this
        // count.
        const std::size_t boxes = Calls("MessageBox").size();
        FindNextInFindDialog(c.request);
        if (c.start < 0) {
            EXPECT_EQ(Calls("MessageBox").size(), boxes + 1);
            EXPECT_EQ(Sel(child), S(0, 0));
        } else {
            // The length is counted in QString characters, which equals the memo's single-byte
            // count: "абв" is 3 in both, though it takes 6 bytes in UTF-8.
            EXPECT_EQ(Sel(child), S(c.start, c.request.findText.size()));
        }
        // Each case discards its window before the next one starts, so every search runs in a
        // document of its own.
        child->Memo1->SetModified(false);
        child->Release();
        QCoreApplication::processEvents();
    }
}

// The searched text goes into the message as typed: quotes inside it are neither doubled nor
// escaped. The caret is put at 3 so that an unwanted jump to the start would show.
TEST_F(FindReplaceTest, NotFoundTextByteForByte)
{
    TMDIChild* child = NewDocument("nothing here");
    child->Memo1->SetSelStart(3);
    OpenFind();
    FindNextInFindDialog(Request("слово \"в\" кавычках"));
    ASSERT_EQ(Calls("MessageBox").size(), 1u);
    EXPECT_EQ(ui::ToAnsi(Calls("MessageBox")[0]->text), Ansi("Не найдено : \"слово \"в\" кавычках\"."));
    EXPECT_EQ(Sel(child), S(3, 0));  // caret and selection as they were
    EXPECT_EQ(child->Memo1->Model().Text(), "nothing here");
    // A failed search closes the find dialog just as a successful one does.
    EXPECT_FALSE(D().FindShown(false));
}

TEST_F(FindReplaceTest, AnEmptyFindTextNeverMatches)
{
    TMDIChild* child = NewDocument("text");
    // The replace dialog's find-next searches with the find dialog's text, never entered yet.
    OpenReplace();
    ASSERT_TRUE(D().FindShown(true));
    // The document does contain "text", so a match here would mean that the replace dialog's own
    // field had been used.
    InReplaceDialog(FindAction::Find, Request("text"));
    ASSERT_EQ(Calls("MessageBox").size(), 1u);
    EXPECT_EQ(ui::ToAnsi(Calls("MessageBox")[0]->text), Ansi("Не найдено : \"\"."));
    EXPECT_EQ(Sel(child), S(0, 0));
    EXPECT_TRUE(D().FindShown(true));  // the replace dialog stays open
    EXPECT_TRUE(child->Memo1->Focused());

    // F8 after F7 without a press of the find dialog's button.
    OpenFind();
    // F8 uses the same empty text as the press above and so ends in an identical message.
    Press(Qt::Key_F8);
    ASSERT_EQ(Calls("MessageBox").size(), 2u);
    EXPECT_EQ(Calls("MessageBox")[1]->text, Calls("MessageBox")[0]->text);
}

// The words start at 0, 4, 8 and 12. After "two" at 4, the find dialog's text leads to 12, while
// the replace dialog's "one" would have led to 8.
TEST_F(FindReplaceTest, ReplaceDialogsFindNextUsesTheFindDialogsTextAndClosesOnlyTheFindDialog)
{
    TMDIChild* child = NewDocument("one two one two");
    OpenFind();
    FindNextInFindDialog(Request("two"));
    ASSERT_EQ(Sel(child), S(4, 3));
    OpenFind();  // shown again: keeps its contents
    EXPECT_EQ(D().find.state.findText, QStringLiteral("two"));
    OpenReplace();
    InReplaceDialog(FindAction::Find, Request("one", true, false, false, "1"));
    EXPECT_EQ(Sel(child), S(12, 3));  // "two" again, not the replace dialog's "one"
    // Find-next pressed in the replace dialog closes the find dialog, which was opened again
    // above, and leaves its own dialog open.
    EXPECT_FALSE(D().FindShown(false));
    EXPECT_TRUE(D().FindShown(true));
    EXPECT_TRUE(child->Memo1->Focused());
    EXPECT_TRUE(Calls("MessageBox").empty());
    EXPECT_EQ(child->Memo1->Model().Text(), "one two one two");
}

// Replace works in two steps with different rules: the selection is compared with the find text
// without regard to case, then the search for the next match obeys match case. So the selected
// "ABC" becomes "x", yet the later "ABC" at 4 is skipped.
TEST_F(FindReplaceTest, ReplaceTakesACaseDifferentSelectionEvenWithMatchCase)
{
    TMDIChild* child = NewDocument("ABC abc ABC abc");
    // Only the length is set, because NewDocument has left the start at 0.
    child->Memo1->SetSelLength(3);  // "ABC"
    OpenReplace();
    const ui::FindRequest r = Request("abc", true, true, false, "x");
    InReplaceDialog(FindAction::Replace, r);
    EXPECT_EQ(child->Memo1->Model().Text(), "x abc ABC abc");
    EXPECT_EQ(Sel(child), S(2, 3));  // the next match of the case-sensitive search
    InReplaceDialog(FindAction::Replace, r);
    EXPECT_EQ(child->Memo1->Model().Text(), "x x ABC abc");
    EXPECT_EQ(Sel(child), S(8, 3));  // "ABC" is passed over by the search
    EXPECT_TRUE(Calls("MessageBox").empty());
    InReplaceDialog(FindAction::Replace, r);
    EXPECT_EQ(child->Memo1->Model().Text(), "x x ABC x");
    // The third press still replaces the selected "abc"; only the search that follows it fails and
    // brings up the box.
    ASSERT_EQ(Calls("MessageBox").size(), 1u);
    EXPECT_EQ(ui::ToAnsi(Calls("MessageBox")[0]->text), Ansi("Не найдено : \"abc\"."));
    EXPECT_TRUE(D().FindShown(true));
    // The find step shows its box under the wait cursor, as the first test checks, so the two
    // paths must stay distinct.
    EXPECT_EQ(cursorDialogs->cursors[0], std::nullopt);  // the replace step leaves the cursor alone
}

// With nothing selected, the first press only searches and the text stays as it was. The second
// press starts from a matching selection and therefore replaces it.
TEST_F(FindReplaceTest, ReplaceSelectsTheFirstMatchWhenTheSelectionIsNone)
{
    TMDIChild* child = NewDocument("aXa \xC0\xC1 \xE0\xE1");
    OpenReplace();
    // Cyrillic letters compare case-blind in the selection test (Windows-1251 rules), exactly in the
    // search.
    const ui::FindRequest r = Request("аб", true, false, false, "=");
    InReplaceDialog(FindAction::Replace, r);
    EXPECT_EQ(child->Memo1->Model().Text(), "aXa \xC0\xC1 \xE0\xE1");
    // The upper-case pair at 4 is passed over because the search compares Cyrillic exactly, so the
    // lower-case pair at 7 is selected.
    EXPECT_EQ(Sel(child), S(7, 2));
    child->Memo1->SetSelStart(4);
    child->Memo1->SetSelLength(2);  // "АБ"
    InReplaceDialog(FindAction::Replace, r);
    EXPECT_EQ(child->Memo1->Model().Text(), "aXa = \xE0\xE1");
    // Two letters became one character, which moves the lower-case pair from 7 to 6.
    EXPECT_EQ(Sel(child), S(6, 2));
}

// Each search must resume behind the text just inserted. Looking into it again would find the "a"
// in "aa" and never come to an end. The lone "\r" put into the document reads back as "\r\n".
TEST_F(FindReplaceTest, ReplaceAllWithAReplacementHoldingTheFindTextEnds)
{
    TMDIChild* child = NewDocument("a a\ra");
    OpenReplace();
    InReplaceDialog(FindAction::ReplaceAll, Request("a", true, false, false, "aa"));
    EXPECT_EQ(child->Memo1->Model().Text(), "aa aa\r\naa");
    EXPECT_TRUE(Calls("MessageBox").empty());  // replace all ends silently
    EXPECT_TRUE(D().FindShown(true));
}

// The words start at 0, 4, 8 and 12. From position 6, inside the second word, only those at 8 and
// 12 lie ahead, and replace all does not wrap round to the first two.
TEST_F(FindReplaceTest, ReplaceAllFromTheMiddleLeavesTheMatchesAboveTheCaret)
{
    TMDIChild* child = NewDocument("cat cat cat cat");
    child->Memo1->SetSelStart(6);
    OpenReplace();
    InReplaceDialog(FindAction::ReplaceAll, Request("CAT", true, false, false, "dog"));
    EXPECT_EQ(child->Memo1->Model().Text(), "cat cat dog dog");
    child->Memo1->SetSelStart(0);
    // Without that first step the search would begin behind the selection and leave the first
    // "cat". Both words go and their spaces stay, hence the two leading blanks.
    child->Memo1->SetSelLength(3);  // a matching selection is replaced first
    InReplaceDialog(FindAction::ReplaceAll, Request("cat", true, false, false, ""));
    EXPECT_EQ(child->Memo1->Model().Text(), "  dog dog");
}

// Closing the last document leaves both dialogs open and find-again enabled, so every one of these
// commands can still arrive with no document to work on and must return without effect.
TEST_F(FindReplaceTest, AfterTheLastWindowClosedFindNextAndOpenDialogsDoNothing)
{
    TMDIChild* child = NewDocument("ab");
    OpenFind();
    OpenReplace();
    ASSERT_TRUE(D().FindShown(false) && D().FindShown(true));
    child->Release();
    QCoreApplication::processEvents();
    Settle();
    ASSERT_EQ(Frame().MDIChildCount(), 0);
    ASSERT_TRUE(Item("SearchAgain2")->isEnabled());  // never disabled again
    ASSERT_TRUE(Button("SpeedButton4")->isEnabled());
    // Taken after both dialogs were opened and the window closed. The six actions below must add
    // nothing to the list.
    const std::size_t before = D().calls.size();

    Press(Qt::Key_F8);
    Button("SpeedButton4")->click();
    FindNextInFindDialog(Request("ab"));
    InReplaceDialog(FindAction::Find, Request("ab"));
    InReplaceDialog(FindAction::Replace, Request("ab", true, false, false, "x"));
    InReplaceDialog(FindAction::ReplaceAll, Request("ab", true, false, false, "x"));
    EXPECT_EQ(D().calls.size(), before);  // no box, no dialog closed
    EXPECT_TRUE(D().FindShown(false));
    EXPECT_TRUE(D().FindShown(true));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Both commands that open a dialog are disabled without a document.
    EXPECT_FALSE(Item("Search1")->isEnabled());
    EXPECT_FALSE(Item("Replace2")->isEnabled());
}

// Each dialog keeps its own find text: a fresh replace dialog starts empty although "beta" was
// just searched, and entering "alpha" there does not alter the find dialog.
TEST_F(FindReplaceTest, TheTwoDialogsShareNothingAndKeepTheirTextsForTheRun)
{
    TMDIChild* child = NewDocument("alpha beta");
    Button("SpeedButton2")->click();
    FindNextInFindDialog(Request("beta"));
    Button("SpeedButton5")->click();
    ASSERT_EQ(Calls("ShowFind").size(), 2u);
    EXPECT_TRUE(Calls("ShowFind")[1]->replace);
    EXPECT_EQ(Calls("ShowFind")[1]->find.findText, QString());  // not the find dialog's text
    // The selection is "beta", so it is not replaced, and "alpha" lies above the caret, out of
    // reach of the downward search.
    InReplaceDialog(FindAction::Replace, Request("alpha", true, false, false, "A"));
    OpenFind();
    EXPECT_EQ(Calls("ShowFind").back()->find.findText, QStringLiteral("beta"));
    // The texts are kept in the frame's dialog objects, so they outlast each showing of a dialog.
    EXPECT_EQ(Frame().ReplaceDialog1.findText, QStringLiteral("alpha"));
    EXPECT_EQ(Frame().FindDialog1.findText, QStringLiteral("beta"));
    EXPECT_EQ(child->Memo1->Model().Text(), "alpha beta");  // "beta" was selected, not "alpha"
}

} // namespace
