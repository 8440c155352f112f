// Inserting, typing, the editing keys and the style toggles.
#include "MemoTestStreams.h"
#include "editor/memo/TextModel.h"

#include <gtest/gtest.h>

using memo::TextModel;
using memotest::B;
using Motion = memo::TextModel::Motion;

namespace {

// A text with the caret at "|" and the anchor at "^" (when given); codes and line ends as they are.
void Place(TextModel& m, std::string marked)
{
    // The caret mark is required: without it find gives npos and erase throws std::out_of_range.
    // The anchor mark is optional and is looked up only after the caret mark is gone.
    const auto caret = marked.find('|');
    marked.erase(caret, 1);
    auto anchor = marked.find('^');
    std::size_t c = caret;
    if (anchor != std::string::npos) {
        marked.erase(anchor, 1);
        // An anchor mark in front of the caret shifts it by one when erased. For "ab^cd|ef" the
        // caret is found at 5 and the anchor at 2, so the caret becomes 4 in "abcdef".
        if (anchor < c) --c;
    }
    m.SetText(marked);
    // Cleared after the text is set, so that a later Modified() answers for the tested action
    // alone.
    m.SetModified(false);
    // Without an anchor mark both ends are the caret, which means no selection. An anchor behind
    // the caret makes a backward selection.
    m.SetSelection(std::int64_t(anchor == std::string::npos ? c : anchor), std::int64_t(c));
}

// The text with the caret marked.
std::string Marked(const TextModel& m)
{
    const std::string t = m.Text();
    const std::size_t c = std::size_t(m.Caret());
    std::string out(t, 0, c);
    out.push_back('|');
    out.append(t, c, std::string::npos);
    return out;
}

// On insertion a CR, with or without a following LF, ends a paragraph, while an LF without a CR
// before it is ordinary text. So "a\n\rb" keeps the LF in its first paragraph and breaks at the
// CR. Loading from a stream differs: there a lone LF also ends a paragraph.
TEST(Inserting, InsertingRules)
{
    struct Case {
        std::string inserted;
        std::vector<std::string> paragraphs;
    } cases[] = {
        {"a\rb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a\nb"}},                 // a lone LF stays a byte
        {"a\r\n\nb", {"a", "\nb"}},
        {"a\n\rb", {"a\n", "b"}},
        {B({'a', 5, 'b'}), {B({'a', 5, 'b'})}},  // byte 5 stays
        {"\r", {"", ""}},
    };
    for (const auto& c : cases) {
        TextModel m;
        m.InsertText(c.inserted);
        std::vector<std::string> got;
        for (std::int64_t i = 0; i < m.ParagraphCount(); ++i) got.push_back(m.Paragraph(i));
        EXPECT_EQ(got, c.paragraphs);
        EXPECT_TRUE(m.Modified());
        EXPECT_FALSE(m.HasSelection());
        EXPECT_EQ(m.Caret(), m.CharCount()) << "the caret ends behind the inserted text";
    }
}

// The caret ends behind the new text whether it was at the front or the back of the selection. In
// the last case the selection covers two line ends, so three paragraphs shrink to two.
TEST(Inserting, ReplacesTheSelectionEitherWay)
{
    TextModel m;
    Place(m, "ab^cd|ef");
    m.InsertText("X\rY");
    EXPECT_EQ(Marked(m), "abX\r\nY|ef");
    Place(m, "ab|cd^ef");
    m.InsertText("Z");
    EXPECT_EQ(Marked(m), "abZ|ef");
    // Across paragraphs.
    Place(m, "one\r\nt^wo\r\nthr|ee");
    m.InsertText("-");
    EXPECT_EQ(Marked(m), "one\r\nt-|ee");
    EXPECT_EQ(m.ParagraphCount(), 2);
}

// Setting an empty text must not leave an undo step or the modified flag when there is nothing to
// replace. With a selection the same call is a deletion.
TEST(Inserting, EmptyWithNothingSelectedChangesNothing)
{
    TextModel m;
    Place(m, "ab|c");
    m.SetSelText("");
    EXPECT_FALSE(m.Modified());
    EXPECT_FALSE(m.UndoAvailable());
    Place(m, "a^b|c");
    m.SetSelText("");
    EXPECT_EQ(Marked(m), "a|c");
}

// SelText is cut at 254 bytes in either selection direction, while Selection returns the full 300.
// Setting has its own limit: of the 300 bytes offered 255 go in, so the 304 bytes of text grow to
// 559.
TEST(Inserting, SelTextLimits)
{
    TextModel m;
    const std::string text(300, 'x');
    m.SetText(text + "tail");
    m.SetSelection(0, 300);
    EXPECT_EQ(m.SelText(), std::string(254, 'x'));
    m.SetSelection(300, 0);
    EXPECT_EQ(m.SelText(), std::string(254, 'x'));
    EXPECT_EQ(m.Selection().size(), 300u);
    m.SetSelection(3, 3);
    EXPECT_EQ(m.SelText(), "");
    m.SetSelText(std::string(300, 'y'));
    EXPECT_EQ(m.CharCount(), 304 + 255);
}

// CR is at 2 and LF at 3, so position 3 would part them and is moved back to 2. Positions outside
// the text are pulled to its ends, here 0 and 6.
TEST(Inserting, PositionsNeverSplitALineEnd)
{
    TextModel m;
    m.SetText("ab\r\ncd");
    m.SetSelection(3, 3);  // between CR and LF
    EXPECT_EQ(m.Caret(), 2);
    m.SetSelection(-5, 100);
    EXPECT_EQ(m.SelStart(), 0);
    EXPECT_EQ(m.SelEnd(), 6);
}

// Runs through the whole byte range: codes up to 27 and code 127 insert nothing, with 13 as the
// exception that breaks the line. Bytes from 128 up must pass as characters, even where char is
// signed and they arrive as negative values.
TEST(Typing, CharactersTable)
{
    for (int c = 0; c < 256; ++c) {
        TextModel m;
        Place(m, "a|b");
        m.SetOptions(kMemoOptionsNoIndent);
        m.TypeChar(char(c));
        if (c == 13)
            EXPECT_EQ(Marked(m), "a\r\n|b");
        else if (c > 27 && c != 127)
            EXPECT_EQ(Marked(m), std::string("a") + char(c) + "|b") << c;
        else
            EXPECT_EQ(Marked(m), "a|b") << c;
    }
}

TEST(Typing, Overwrite)
{
    // The literals with "\x02" are split in two because a hex escape takes in as many hex digits
    // as follow, and b and c are hex digits.
    struct Case {
        std::string before, typed, after;
    } cases[] = {
        {"a|bc", "X", "aX|c"},
        {"ab|\r\ncd", "X", "abX|\r\ncd"},          // at a paragraph end it inserts
        {"a|\x02" "bc", "X", "a\x02" "X|c"},  // the code stays, the letter goes
        {"a^b|c", "X", "aX|c"},                      // a selection is replaced
    };
    for (const auto& c : cases) {
        TextModel m;
        Place(m, c.before);
        m.SetOverwrite(true);
        for (char ch : c.typed) m.TypeChar(ch);
        EXPECT_EQ(Marked(m), c.after);
    }
}

// In overwrite mode Enter is only a caret movement: first to the start of the next line, then,
// with no further line, to the end of the text. The text stays unmodified throughout.
TEST(Typing, EnterInOverwriteModeMovesToTheNextLine)
{
    TextModel m;
    Place(m, "ab|c\r\ndef");
    m.SetOverwrite(true);
    m.Enter();
    EXPECT_EQ(Marked(m), "abc\r\n|def");
    m.Enter();
    EXPECT_EQ(Marked(m), "abc\r\ndef|");
    EXPECT_FALSE(m.Modified());
}

// The new line copies the leading blanks of the old one byte for byte, so two spaces and a tab
// stay just that. No more is copied than stands before the caret: in " |   x" the indent is four
// wide, but one space is taken.
TEST(Typing, AutoIndent)
{
    struct Case {
        TMemoOptions options;
        std::string before, after;
    } cases[] = {
        {kMemoOptionsAutoIndent, "  \tab|", "  \tab\r\n  \t|"},
        {kMemoOptionsAutoIndent, "    x|y", "    x\r\n    |y"},
        {kMemoOptionsAutoIndent, " |   x", " \r\n |   x"},   // at most the caret's column
        {kMemoOptionsAutoIndent, "x|", "x\r\n|"},
        {kMemoOptionsNoIndent, "  \tab|", "  \tab\r\n|"},
        {kMemoOptionsAutoIndent, "  a^b|c", "  a\r\n|c"},    // a selection: plain line end
    };
    for (const auto& c : cases) {
        TextModel m;
        Place(m, c.before);
        m.SetOptions(c.options);
        m.TypeChar('\r');
        EXPECT_EQ(Marked(m), c.after);
    }
}

// One row of the key table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits only.
struct KeyCase {
    const char* name;
    std::string before;
    // Gets the whole model rather than a key code, so that a row can set options before it acts.
    std::function<void(TextModel&)> key;
    std::string after;
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, Act)
{
    TextModel m;
    Place(m, GetParam().before);
    GetParam().key(m);
    EXPECT_EQ(Marked(m), GetParam().after);
}

// The code that switches bold on and off, as a one-byte string for joining into the rows.
const std::string b2 = B({2});

// Style codes are no stops for the caret: moving or deleting takes them along with the
// neighbouring letter. Backspace at the end of an indent goes back to the indent of the nearest
// earlier line that is indented less, passing over empty lines: from 8 past "b" at 8 to "a" at 4.
// If the caret is still inside the blanks, a single byte goes.
INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    ::testing::Values(
        KeyCase{"DeleteByte", "a|bc", [](TextModel& m) { m.DeleteKey(); }, "a|c"},
        KeyCase{"DeleteCodesWithNextByte", "a|" + b2 + "bc", [](TextModel& m) { m.DeleteKey(); }, "a|c"},
        KeyCase{"DeleteLineEnd", "ab|\r\ncd", [](TextModel& m) { m.DeleteKey(); }, "ab|cd"},
        KeyCase{"DeleteAtTextEnd", "ab|", [](TextModel& m) { m.DeleteKey(); }, "ab|"},
        KeyCase{"DeleteSelection", "a^bc|d", [](TextModel& m) { m.DeleteKey(); }, "a|d"},
        KeyCase{"BackspaceByte", "ab|c", [](TextModel& m) { m.BackspaceKey(); }, "a|c"},
        KeyCase{"BackspaceWithCodesBefore", "ab" + b2 + "|c", [](TextModel& m) { m.BackspaceKey(); }, "a|c"},
        KeyCase{"BackspaceJoins", "ab\r\n|cd", [](TextModel& m) { m.BackspaceKey(); }, "ab|cd"},
        KeyCase{"BackspaceAtTextStart", "|ab", [](TextModel& m) { m.BackspaceKey(); }, "|ab"},
        KeyCase{"BackspaceSelection", "a|bc^d", [](TextModel& m) { m.BackspaceKey(); }, "a|d"},
        KeyCase{"ShiftDeleteByteBefore", "ab|c", [](TextModel& m) { m.ShiftDeleteKey(); }, "a|c"},
        KeyCase{"ShiftDeleteLineEndBefore", "ab\r\n|c", [](TextModel& m) { m.ShiftDeleteKey(); }, "ab|c"},
        KeyCase{"CtrlDeleteToLineEnd", "ab|cd\r\nef", [](TextModel& m) { m.DeleteToLineEnd(); }, "ab|\r\nef"},
        KeyCase{"CtrlBackspaceWord", "one two|", [](TextModel& m) { m.DeleteWordBack(); }, "one |"},
        KeyCase{"CtrlBackspaceOverSeparators", "one, two, |x", [](TextModel& m) { m.DeleteWordBack(); },
                "one, |x"},
        KeyCase{"Tab", "a|b", [](TextModel& m) { m.InsertTab(); }, "a\t|b"},
        KeyCase{"CtrlP", "a|b", [](TextModel& m) { m.InsertPageBreak(); }, "a\r\n\x10\r\n|b"},
        KeyCase{"BackIndentToLessIndentedLine", "    a\r\n        b\r\n\r\n        |c",
                [](TextModel& m) { m.BackspaceKey(); }, "    a\r\n        b\r\n\r\n    |c"},
        KeyCase{"BackIndentToLineStart", "x\r\n    |c", [](TextModel& m) { m.BackspaceKey(); }, "x\r\n|c"},
        KeyCase{"BackIndentOff", "    a\r\n        |c",
                [](TextModel& m) {
                    m.SetOptions(kMemoOptionsNoIndent);
                    m.BackspaceKey();
                },
                "    a\r\n       |c"},
        KeyCase{"BackIndentOnlyAtIndentEnd", "    a\r\n      |  c", [](TextModel& m) { m.BackspaceKey(); },
                "    a\r\n     |  c"},
        KeyCase{"RightStepsOverCodes", "a|" + b2 + b2 + "bc", [](TextModel& m) { m.Move(Motion::Right, false); },
                "a" + b2 + b2 + "b|c"},
        KeyCase{"LeftStepsOverCodes", "ab" + b2 + "|c", [](TextModel& m) { m.Move(Motion::Left, false); },
                "a|b" + b2 + "c"},
        KeyCase{"RightWrapsToNextParagraph", "ab|\r\ncd", [](TextModel& m) { m.Move(Motion::Right, false); },
                "ab\r\n|cd"},
        KeyCase{"RightWithoutWrapCaret", "ab|\r\ncd",
                [](TextModel& m) {
                    // Without this option Right stops at the paragraph's end instead of going on
                    // to the next paragraph.
                    m.SetOptions(TMemoOptions(kMemoOptionsNoIndent).Exclude(pmoWrapCaret));
                    m.Move(Motion::Right, false);
                },
                "ab|\r\ncd"},
        KeyCase{"LeftToPreviousParagraphEnd", "ab\r\n|cd", [](TextModel& m) { m.Move(Motion::Left, false); },
                "ab|\r\ncd"},
        KeyCase{"WordRight", "|one, two", [](TextModel& m) { m.Move(Motion::WordRight, false); }, "one, |two"},
        KeyCase{"WordLeft", "one, two|", [](TextModel& m) { m.Move(Motion::WordLeft, false); }, "one, |two"},
        KeyCase{"WordRightAtParagraphEnd", "one|\r\ntwo", [](TextModel& m) { m.Move(Motion::WordRight, false); },
                "one\r\n|two"},
        KeyCase{"HomeEnd", "ab|cd", [](TextModel& m) { m.Move(Motion::End, false); }, "abcd|"},
        KeyCase{"Home", "ab\r\ncd|", [](TextModel& m) { m.Move(Motion::Home, false); }, "ab\r\n|cd"},
        KeyCase{"TextStartEnd", "ab\r\nc|d", [](TextModel& m) { m.Move(Motion::TextStart, false); }, "|ab\r\ncd"},
        KeyCase{"Down", "a|bc\r\ndef", [](TextModel& m) { m.Move(Motion::Down, false); }, "abc\r\nd|ef"},
        KeyCase{"UpAtFirstLineStays", "a|bc", [](TextModel& m) { m.Move(Motion::Up, false); }, "a|bc"},
        KeyCase{"PageDown", "a|b\r\nc\r\nd\r\nef", [](TextModel& m) { m.Move(Motion::PageDown, false, 3); },
                "ab\r\nc\r\nd\r\ne|f"},
        KeyCase{"LeftCollapsesSelection", "a^bc|d", [](TextModel& m) { m.Move(Motion::Left, false); }, "a|bcd"}),
    [](const auto& info) { return std::string(info.param.name); });

// The anchor stays at 2 while the caret goes to 4 and then back to 1, so the signed length runs
// from 2 to -1. A plain selection size could not show that the caret has crossed the anchor.
TEST(Keys, ShiftExtendsTheSelection)
{
    TextModel m;
    Place(m, "ab|cd");
    m.Move(Motion::Right, true);
    m.Move(Motion::Right, true);
    EXPECT_EQ(m.SelLength(), 2);
    m.Move(Motion::Left, true);
    m.Move(Motion::Left, true);
    m.Move(Motion::Left, true);
    EXPECT_EQ(m.SelLength(), -1);
    EXPECT_EQ(m.Anchor(), 2);
}

// Each code on its own sets one bit of the caret style. Position 0 is still in front of the code
// and has no style; position 5 is the "c" behind the code, two letters and the line end.
TEST(Styles, CaretStyleBits)
{
    const struct {
        unsigned char code;
        std::uint8_t bit;
    } cases[] = {{2, 1}, {1, 2}, {21, 4}, {3, 16}, {4, 32}};
    for (const auto& c : cases) {
        TextModel m;
        m.SetText(std::string(1, char(c.code)) + "ab\r\ncd");
        m.SetCaret(1);
        EXPECT_EQ(m.CaretStyle(), c.bit);
        m.SetCaret(5);  // the state runs on across the paragraph break
        EXPECT_EQ(m.CaretStyle(), c.bit);
        m.SetCaret(0);
        EXPECT_EQ(m.CaretStyle(), 0);
    }
}

// The caret lands between the two new codes, so that text typed next takes the style and what
// follows does not.
TEST(Styles, ToggleWithNothingSelected)
{
    TextModel m;
    Place(m, "ab|cd");
    m.ToggleStyleCode(2);
    EXPECT_EQ(Marked(m), "ab" + b2 + "|" + b2 + "cd");
    EXPECT_EQ(m.CaretStyle() & 1, 1);
    EXPECT_TRUE(m.Modified());
    memotest::RecordingStream out;
    m.SaveToStream(out);
    EXPECT_EQ(out.data, "abcd") << "the empty pair is not written";
}

// Both new codes fall inside the selection, which grows from 1..3 to 1..5 and keeps its direction.
// Toggling backward therefore leaves the anchor at 5 and the caret at 1.
TEST(Styles, ToggleKeepsTheSelectionOverTheBlock)
{
    TextModel m;
    Place(m, "a^bc|d");
    m.ToggleStyleCode(1);
    EXPECT_EQ(m.Text(), "a\x01" "bc\x01" "d");
    EXPECT_EQ(m.Anchor(), 1);
    EXPECT_EQ(m.Caret(), 5);
    EXPECT_EQ(m.CaretStyle(), 0) << "the caret stands just outside the run";
    Place(m, "a|bc^d");
    m.ToggleStyleCode(21);
    EXPECT_EQ(m.Anchor(), 5);
    EXPECT_EQ(m.Caret(), 1);
    EXPECT_EQ(m.SelLength(), -4);
}

// The limit lies between 65432 and 65433 selected bytes. Below it the two codes bring 70001 bytes
// to 70003; from there on neither the text nor the modified flag may change.
TEST(Styles, TooLongASelectionIsLeftAlone)
{
    for (std::int64_t n : {65432, 65433, 70000}) {
        TextModel m;
        m.SetText(std::string(70001, 'q'));
        m.SetModified(false);
        m.SetSelection(0, n);
        m.ToggleStyleCode(2);
        EXPECT_EQ(m.CharCount(), n < 65433 ? 70003 : 70001) << n;
        EXPECT_EQ(m.Modified(), n < 65433) << n;
    }
}

// One pair of codes is enough for both paragraphs, since a style runs on over a line end. Nothing
// is inserted at the break itself.
TEST(Styles, ToggleAcrossParagraphs)
{
    TextModel m;
    Place(m, "a^b\r\nc|d");
    m.ToggleStyleCode(2);
    EXPECT_EQ(m.Text(), "a" + b2 + "b\r\nc" + b2 + "d");
    EXPECT_EQ(m.SelText(), b2 + "b\r\nc" + b2);
}

// Position 5 is inside "two" and 10 inside "three"; the comma between them bounds a word just as a
// space does.
TEST(Selection, SelectAllAndWord)
{
    TextModel m;
    m.SetText("one two,three\r\nx");
    m.SelectAll();
    EXPECT_EQ(m.SelStart(), 0);
    EXPECT_EQ(m.Caret(), m.CharCount());
    m.SelectWordAt(5);
    EXPECT_EQ(m.Selection(), "two");
    m.SelectWordAt(10);
    EXPECT_EQ(m.Selection(), "three");
}

} // namespace
