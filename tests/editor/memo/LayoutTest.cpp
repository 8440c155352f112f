// Display lines: word wrap, the caret's line and column, virtual blanks and the Lines list.
#include "editor/memo/TextModel.h"

#include <gtest/gtest.h>

#include <random>

using memo::TextModel;
using Motion = memo::TextModel::Motion;

namespace {

// Every byte one unit wide, bold ones two: a wrap width is then a count of plain bytes.
int Width(std::string_view run, std::uint8_t style)
{
    return int(run.size()) * ((style & memo::kStyleBold) ? 2 : 1);
}

std::vector<std::string> Lines(const TextModel& m)
{
    std::vector<std::string> out;
    for (std::int64_t i = 0; i < m.LineCount(); ++i) out.push_back(m.LineText(i));
    return out;
}

struct WrapCase {
    std::string text;
    int width;
    std::vector<std::string> lines;
};

TEST(Layout, WordWrap)
{
    const WrapCase cases[] = {
        {"aaaa bbbb cccc", 10, {"aaaa bbbb ", "cccc"}},
        {"aaaa bbbb cccc", 14, {"aaaa bbbb cccc"}},
        {"aaaa bbbb cccc", 0, {"aaaa bbbb cccc"}},             // no wrapping
        {"abcdefghijklmno", 10, {"abcdefghij", "klmno"}},       // a word wider than the line
        {"ab    cd", 4, {"ab    ", "cd"}},                       // blanks stay on the line they end
        {"\tab\tcd", 10, {"\tab\t", "cd"}},                     // tab stops every 8
        {"x\r\n\r\nyy", 1, {"x", "", "y", "y"}},
        {"\x02" "aaaa" "\x02" "bb", 5, {"\x02" "aa", "aa" "\x02" "b", "b"}},   // bold bytes are wider
        {"", 10, {""}},
    };
    for (const auto& c : cases) {
        TextModel m;
        m.SetMeasure(Width, 8);
        m.SetWrapWidth(c.width);
        m.SetText(c.text);
        EXPECT_EQ(Lines(m), c.lines) << c.text << " at " << c.width;
        EXPECT_EQ(m.LineCount(), std::int64_t(c.lines.size()));
    }
}

TEST(Layout, CaretLineAndColumnFollowTheWidth)
{
    TextModel m;
    m.SetMeasure(Width, 8);
    m.SetText("aaaa bbbb cccc\r\nxy");
    m.SetCaret(12);  // in "cccc"
    m.SetWrapWidth(10);
    EXPECT_EQ(m.CaretLine(), 1);
    EXPECT_EQ(m.CaretColumn(), 2);
    m.SetWrapWidth(5);
    EXPECT_EQ(m.LineCount(), 4);
    EXPECT_EQ(m.CaretLine(), 2);
    EXPECT_EQ(m.CaretColumn(), 2);
    m.SetWrapWidth(100);
    EXPECT_EQ(m.CaretLine(), 0);
    EXPECT_EQ(m.CaretColumn(), 12);
    m.SetCaret(17);
    EXPECT_EQ(m.CaretLine(), 1);
    EXPECT_EQ(m.CaretColumn(), 1);
}

TEST(Layout, EndOfAWrappedLineKeepsTheCaretOnIt)
{
    TextModel m;
    m.SetMeasure(Width, 8);
    m.SetWrapWidth(10);
    m.SetText("aaaa bbbb cccc");
    m.SetCaret(2);
    m.Move(Motion::End, false);
    EXPECT_EQ(m.Caret(), 10);
    EXPECT_EQ(m.CaretLine(), 0);
    EXPECT_EQ(m.CaretColumn(), 10);
    m.Move(Motion::Home, false);
    EXPECT_EQ(m.Caret(), 0);
    m.SetCaret(10);
    EXPECT_EQ(m.CaretLine(), 1) << "the same position, not at a line end, starts the next line";
}

TEST(Layout, VirtualBlanksCountInTheColumn)
{
    TextModel m;
    m.SetMeasure(Width, 8);
    m.SetText("0123456789\r\n0123456789AB");
    m.SetCaret(24);  // end of the second line, column 12
    m.Move(Motion::Up, false);
    EXPECT_EQ(m.Caret(), 10);
    EXPECT_EQ(m.VirtualBlanks(), 2);
    EXPECT_EQ(m.CaretColumn(), 12);
    m.Move(Motion::Down, false);
    EXPECT_EQ(m.Caret(), 24) << "the column was kept";
    // Typing at a virtual place types at the line end.
    m.Move(Motion::Up, false);
    m.TypeChar('!');
    EXPECT_EQ(m.Paragraph(0), "0123456789!");

    TextModel plain;
    plain.SetMeasure(Width, 8);
    plain.SetOptions(TMemoOptions(kMemoOptionsAutoIndent).Exclude(pmoKeepColumnPos));
    plain.SetText("0123456789\r\n0123456789AB");
    plain.SetCaret(24);
    plain.Move(Motion::Up, false);
    EXPECT_EQ(plain.VirtualBlanks(), 0);
    EXPECT_EQ(plain.CaretColumn(), 10);
}

TEST(Layout, ClickBeyondALineEnd)
{
    TextModel m;
    m.SetMeasure(Width, 8);
    m.SetText("abc\r\nabcdef");
    std::int64_t vb = -1;
    EXPECT_EQ(m.PositionAtX(0, 6, &vb), 3);
    EXPECT_EQ(vb, 3);
    EXPECT_EQ(m.PositionAtX(1, 2, &vb), 7);
    EXPECT_EQ(vb, 0);
    EXPECT_EQ(m.XOfPosition(8), 3);
}

TEST(Layout, StatusCountsOfASmallText)
{
    TextModel m;
    m.SetMeasure(Width, 8);
    m.SetWrapWidth(100);
    m.SetText("A\r\nB");
    EXPECT_EQ(m.CharCount(), 4);
    EXPECT_EQ(m.LineCount(), 2);
    m.SetText("");
    EXPECT_EQ(m.CharCount(), 0);
    EXPECT_EQ(m.LineCount(), 1);
    EXPECT_EQ(m.CaretLine(), 0);
    EXPECT_EQ(m.CaretColumn(), 0);
}

TEST(LinesList, CountItemAndDelete)
{
    TextModel m;
    m.SetMeasure(Width, 8);
    m.SetWrapWidth(10);
    m.SetText("aaaa bbbb cccc\r\nlast\r\n");
    EXPECT_EQ(m.LineCount(), 4);
    EXPECT_EQ(m.LinesCount(), 3) << "the empty line after the final line end is not counted";
    EXPECT_EQ(m.LineText(1), "cccc");
    EXPECT_EQ(m.LineText(3), "");
    EXPECT_EQ(m.LineText(99), "");
    m.DeleteLine(3);  // not below the count
    EXPECT_EQ(m.Text(), "aaaa bbbb cccc\r\nlast\r\n");
    m.DeleteLine(0);  // a wrapped line: only it goes
    EXPECT_EQ(m.Text(), "cccc\r\nlast\r\n");
    m.DeleteLine(0);  // the last line of its paragraph takes its line end
    EXPECT_EQ(m.Text(), "last\r\n");
    m.Undo();
    EXPECT_EQ(m.Text(), "cccc\r\nlast\r\n");
    m.SetText("one\r\ntwo");
    m.DeleteLine(1);  // the last paragraph has no line end: an empty line stays
    EXPECT_EQ(m.Text(), "one\r\n");
    EXPECT_EQ(m.LinesCount(), 1);
}

TEST(LinesList, EveryLineOfALongText)
{
    TextModel m;
    m.SetMeasure(Width, 8);
    m.SetWrapWidth(100);
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + "\r\n";
    m.SetText(text);
    EXPECT_EQ(m.LinesCount(), 40000);
    EXPECT_EQ(m.LineText(39999), "line 39999");
    const std::string whole(1000, 'w');
    m.SetText(whole);
    m.SetWrapWidth(0);
    EXPECT_EQ(m.LineText(0), whole) << "an item is the whole line";
}

// Edits inside a long paragraph re-lay only part of it; the result must equal a fresh layout.
TEST(Layout, EditedLongParagraphMatchesAFreshLayout)
{
    std::mt19937 rng(7);
    const char alphabet[] = "abc de\tfg \x02hi";
    std::string text;
    for (int i = 0; i < 20000; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
    TextModel m;
    m.SetMeasure(Width, 8);
    m.SetWrapWidth(37);
    m.SetText(text);
    ASSERT_GT(m.LineCount(), 100);
    for (int round = 0; round < 300; ++round) {
        const std::int64_t at = std::int64_t(rng() % std::uint32_t(m.CharCount() + 1));
        m.SetCaret(at);
        switch (rng() % 4) {
        case 0: m.TypeChar(alphabet[rng() % (sizeof alphabet - 1)] == '\x02' ? 'x' : ' '); break;
        case 1: m.InsertText(std::string(1 + rng() % 30, 'k')); break;
        case 2: m.BackspaceKey(); break;
        default: m.InsertText(std::string(1, '\x02')); break;
        }
        if (round % 25 == 0 || round == 299) {
            TextModel fresh;
            fresh.SetMeasure(Width, 8);
            fresh.SetWrapWidth(37);
            fresh.SetText(m.Text());
            ASSERT_EQ(Lines(m), Lines(fresh)) << "round " << round;
            ASSERT_EQ(m.CaretLine(), [&] {
                fresh.SetCaret(m.Caret());
                return fresh.CaretLine();
            }());
        }
    }
}

// Many short paragraphs: a style switch in one moves the breaks of all after it.
TEST(Layout, StyleSwitchRelaysTheParagraphsAfterIt)
{
    std::string text;
    for (int i = 0; i < 300; ++i) text += "abcde fghij\r\n";
    TextModel m;
    m.SetMeasure(Width, 8);
    m.SetWrapWidth(12);
    m.SetText(text);
    EXPECT_EQ(m.LineCount(), 301);
    m.SetCaret(0);
    m.InsertText("\x02");  // everything after is bold now: each paragraph takes two lines
    EXPECT_EQ(m.LineCount(), 601);
    m.Undo();
    EXPECT_EQ(m.LineCount(), 301);
    m.SetCaret(0);
    m.ToggleStyleCode(2);  // a pair switches nothing after it
    EXPECT_EQ(m.LineCount(), 301);
}

} // namespace
