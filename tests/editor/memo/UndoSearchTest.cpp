// The undo history and searching.
#include "MemoTestStreams.h"
#include "editor/memo/TextModel.h"

#include <gtest/gtest.h>

using memo::TextModel;
using memotest::B;

namespace {

// Feeds the text one character at a time through TypeChar, as a keyboard would. The tests need
// this: keystrokes may merge into one undo step, while a string given to InsertText is a step of
// its own.
void Type(TextModel& m, std::string_view s)
{
    for (char c : s) m.TypeChar(c);
}

TEST(Undo, TypingAtAdjacentPositionsIsOneStep)
{
    TextModel m;
    Type(m, "abc");
    EXPECT_EQ(m.UndoSteps(), 1u);
    // Typing "abc" left the caret at 3. Moving it to 1 makes the X land away from the end of the
    // last step, so it opens a second one.
    m.SetCaret(1);
    Type(m, "X");
    EXPECT_EQ(m.Text(), "aXbc");
    EXPECT_EQ(m.UndoSteps(), 2u);
    m.Undo();
    EXPECT_EQ(m.Text(), "abc");
    m.Undo();
    EXPECT_EQ(m.Text(), "");
    EXPECT_FALSE(m.UndoAvailable());
    EXPECT_TRUE(m.RedoAvailable());
    m.Redo();
    EXPECT_EQ(m.Text(), "abc");
    EXPECT_EQ(m.Caret(), 3);
    m.Redo();
    EXPECT_EQ(m.Text(), "aXbc");
    EXPECT_FALSE(m.RedoAvailable());
}

TEST(Undo, PasteAndTypingAreSeparateSteps)
{
    TextModel m;
    Type(m, "ab");
    // The paste begins where the typing ended and "cd" begins where the paste ended, so adjacency
    // alone must not merge them.
    m.InsertText("PASTE\r\nD");
    Type(m, "cd");
    EXPECT_EQ(m.Text(), "abPASTE\r\nDcd");
    m.Undo();
    EXPECT_EQ(m.Text(), "abPASTE\r\nD");
    m.Undo();
    EXPECT_EQ(m.Text(), "ab");
    m.Redo();
    EXPECT_EQ(m.Text(), "abPASTE\r\nD");
}

TEST(Undo, StyleToggleIsUndoneInOnePiece)
{
    TextModel m;
    m.SetText("hello");
    // Offsets 1 to 4 cover "ell". The toggle puts one code byte at each end, which is why the
    // history grows by 2 and not by the length of the block.
    m.SetSelection(1, 4);
    m.ToggleStyleCode(2);
    EXPECT_EQ(m.UndoSpace(), 2u) << "the history holds the codes, not the block";
    m.SetCaret(m.CharCount());
    Type(m, "!");
    m.Undo();  // the typing
    m.Undo();  // both codes at once
    EXPECT_EQ(m.Text(), "hello");
    EXPECT_FALSE(m.UndoAvailable());
    m.Redo();
    // The literal is split because e is a hex digit and would otherwise be read as part of the \x
    // escape.
    EXPECT_EQ(m.Text(), "h\x02" "ell\x02" "o");
}

TEST(Undo, ANewEditDropsTheRedoableSteps)
{
    TextModel m;
    Type(m, "ab");
    m.Undo();
    EXPECT_TRUE(m.RedoAvailable());
    Type(m, "c");
    EXPECT_FALSE(m.RedoAvailable());
    EXPECT_EQ(m.Text(), "c");
}

TEST(Undo, UndoSetsModifiedAndDeletionComesBack)
{
    TextModel m;
    m.InsertText("one\r\ntwo");
    // The range runs from the e at 2 to the w at 6 and so takes in the line end at 3 and 4.
    // Deleting it joins both paragraphs into "onwo".
    m.SetSelection(2, 6);
    m.DeleteKey();
    EXPECT_EQ(m.Text(), "onwo");
    // Cleared here so that the flag checked at the end can come from Undo alone.
    m.SetModified(false);
    m.Undo();
    EXPECT_EQ(m.Text(), "one\r\ntwo");
    EXPECT_EQ(m.Selection(), "e\r\nt");
    EXPECT_TRUE(m.Modified());
}

TEST(Undo, SizeBoundDropsTheOldestSteps)
{
    TextModel m;
    m.InsertText(std::string(40000, 'a'));
    // 40,000 and 20,000 bytes fit the default bound of 65,536. The next 10,000 make 70,000, and
    // dropping the oldest step brings the history down to 30,000.
    m.InsertText(std::string(20000, 'b'));
    EXPECT_EQ(m.UndoSteps(), 2u);
    m.InsertText(std::string(10000, 'c'));
    EXPECT_LE(m.UndoSpace(), 65536u);
    EXPECT_EQ(m.UndoSteps(), 2u) << "the 40,000-byte step went";
    m.Undo();
    m.Undo();
    // The text of the dropped step stays in the document; what is lost is the means to undo it.
    EXPECT_EQ(m.Text(), std::string(40000, 'a'));
    EXPECT_FALSE(m.UndoAvailable());
}

TEST(Undo, AStepBeyondTheBoundEmptiesTheHistory)
{
    TextModel m;
    Type(m, "x");
    // This step alone is larger than the bound, so neither it nor the older typing step is kept.
    m.InsertText(std::string(70000, 'p'));
    EXPECT_FALSE(m.UndoAvailable());
    EXPECT_EQ(m.UndoSpace(), 0u);
}

TEST(Undo, RedoableStepsAreDroppedFirst)
{
    TextModel m;
    m.InsertText("aaaa");
    m.InsertText("bbbb");
    m.InsertText("cccc");
    m.Undo();
    // Three steps of 4 bytes are held, one of them undone. Dropping the redoable "cccc" already
    // gives 8; had "aaaa" gone first, the two undos below would leave it in the text.
    m.SetUndoMaxSpace(8);
    EXPECT_FALSE(m.RedoAvailable());
    EXPECT_EQ(m.UndoSteps(), 2u);
    m.Undo();
    m.Undo();
    EXPECT_EQ(m.Text(), "");
}

// A style toggle records two linked steps; the size bound drops them together or not at all, so no
// undo or redo ever leaves half a pair in the text.
TEST(Undo, TheBoundDropsALinkedPairWhole)
{
    {
        TextModel m;
        m.SetUndoMaxSpace(3);
        m.ToggleStyleCode(memo::kCodeBold);  // two one-byte steps, the oldest in the history
        Type(m, "x");
        Type(m, "y");                        // 4 bytes: the oldest steps must go
        // The pair and x fill the bound of 3, and y makes 4. Dropping one code would be enough,
        // but both go, which leaves 2 bytes.
        EXPECT_EQ(m.UndoSteps(), 2u) << "x and y";
        EXPECT_EQ(m.UndoSpace(), 2u);
        m.Undo();
        m.Undo();
        // The history is empty by now, so this third undo must change nothing.
        m.Undo();
        EXPECT_EQ(m.Text(), "\x02\x02") << "the pair stays whole";
    }
    {
        TextModel m;
        Type(m, "x");
        m.ToggleStyleCode(memo::kCodeBold);
        m.Undo();                            // the pair can be redone now
        // One byte for x and two for the undone pair are held. The redoable pair goes first, and x
        // just fits.
        m.SetUndoMaxSpace(1);
        EXPECT_FALSE(m.RedoAvailable());
        m.Redo();
        EXPECT_EQ(m.Text(), "x");
        m.Undo();
        EXPECT_EQ(m.Text(), "");
    }
}

TEST(Undo, LongTypingStaysWithinTheBound)
{
    TextModel m;
    m.SetUndoMaxSpace(100);
    // If all 250 letters grew into a single step, it would pass the bound and empty the history.
    // An undo must still be possible afterwards, though how much it takes back is left open.
    Type(m, std::string(250, 't'));
    EXPECT_LE(m.UndoSpace(), 100u);
    EXPECT_TRUE(m.UndoAvailable());
    m.Undo();
    EXPECT_LT(m.CharCount(), 250);
}

struct SearchCase {
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores.
    const char* name;
    std::string text;
    std::int64_t anchor, caret;
    std::string pattern;
    bool down, matchCase, wholeWord;
    bool found;
    // A match found downwards has its anchor at the start and its caret at the end; upwards it is
    // the other way round. After a miss these repeat the selection given above.
    std::int64_t selAnchor, selCaret;  // the selection after the search
};

// The table runs as suite Table/Search, apart from the plain tests named Search below.
class Search : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Search, Finds)
{
    const SearchCase& c = GetParam();
    TextModel m;
    m.SetText(c.text);
    m.SetSelection(c.anchor, c.caret);
    EXPECT_EQ(m.SearchText(c.pattern, c.down, c.matchCase, c.wholeWord), c.found);
    EXPECT_EQ(m.Anchor(), c.selAnchor);
    EXPECT_EQ(m.Caret(), c.selCaret);
}

// Downwards a match may start at the caret or after it; upwards it must start before the caret,
// though it may end behind it. In "xabcx" with the caret at 2, the match from 1 to 4 is therefore
// found. Repeated searches move on: up from caret 5 in "ab ab ab" gives 5 to 3, and from caret 3
// gives 2 to 0. Ignoring case folds Latin letters but not the Cyrillic bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, Search,
    ::testing::Values(
        SearchCase{"LatinFoldedWithoutCase", "Hello WORLD", 0, 0, "world", true, false, false, true, 6, 11},
        SearchCase{"MatchCaseMisses", "Hello WORLD", 0, 0, "world", true, true, false, false, 0, 0},
        SearchCase{"CyrillicAlwaysExact", "\xC0\xC1\xC2", 0, 0, "\xE0\xE1", true, false, false, false, 0, 0},
        SearchCase{"CyrillicSameCase", "x\xE0\xE1", 0, 0, "\xE0\xE1", true, false, false, true, 1, 3},
        SearchCase{"MatchAtCaretCounts", "abab", 2, 2, "ab", true, true, false, true, 2, 4},
        SearchCase{"DownFromMatchEndFindsNext", "ab ab ab", 0, 2, "ab", true, true, false, true, 3, 5},
        SearchCase{"UpFromMatchEndFindsItAgain", "ab ab ab", 3, 5, "ab", false, true, false, true, 5, 3},
        SearchCase{"UpFromMatchStart", "ab ab ab", 5, 3, "ab", false, true, false, true, 2, 0},
        SearchCase{"UpMatchMayRunPastCaret", "xabcx", 2, 2, "abc", false, true, false, true, 4, 1},
        SearchCase{"WholeWordBeforeComma", "abcd abc, x", 0, 0, "abc", true, true, true, true, 5, 8},
        SearchCase{"WholeWordAtParagraphEnd", "abcd\r\nxabc abc", 0, 0, "abc", true, true, true, true, 11, 14},
        SearchCase{"WholeWordRejectsLetters", "abcd xabc", 0, 0, "abc", true, true, true, false, 0, 0},
        SearchCase{"WholeWordUp", "abc abcd abc", 12, 12, "abc", false, true, true, true, 12, 9},
        SearchCase{"DownIntoNextParagraph", "one\r\ntwo\r\nthree", 0, 0, "t", true, true, false, true, 5, 6},
        SearchCase{"UpIntoEarlierParagraph", "tea\r\nno\r\nend", 12, 12, "t", false, true, false, true, 1, 0},
        SearchCase{"NoMatchAcrossParagraphs", "ab\r\ncd", 0, 0, "b\r\nc", true, true, false, false, 0, 0},
        SearchCase{"CodesAreCompared", "a\x02" "b", 0, 0, "ab", true, true, false, false, 0, 0},
        SearchCase{"CodesCanBeFound", "a\x02" "b", 0, 0, "\x02" "B", true, false, false, true, 1, 3},
        SearchCase{"NotFoundKeepsSelection", "abcdef", 1, 3, "zz", true, false, false, false, 1, 3},
        SearchCase{"EmptyPatternNeverMatches", "abc", 0, 0, "", true, false, false, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Search, SearchAfterReplaceStartsBehindTheInsertedText)
{
    TextModel m;
    m.SetText("aa aa");
    ASSERT_TRUE(m.SearchText("aa", true, true, false));
    // The text becomes "aaaa aa" with the caret behind the new letters, so the next match starts
    // at 5. A search from the start of the replacement would find its own output again.
    m.SetSelText("aaaa");
    ASSERT_TRUE(m.SearchText("aa", true, true, false));
    EXPECT_EQ(m.SelStart(), 5);
}

TEST(Search, InsideAnEditedParagraph)
{
    TextModel m;
    m.SetText(std::string(5000, 'x') + "needle" + std::string(5000, 'y'));
    m.SetCaret(2000);
    // The added letter lies before the needle and shifts it from 5000 to 5001.
    m.TypeChar('z');  // the paragraph now lives in a gap buffer
    m.SetCaret(0);
    ASSERT_TRUE(m.SearchText("NEEDLE", true, false, false));
    EXPECT_EQ(m.SelStart(), 5001);
}

} // namespace
