// The display lines an edit leaves must be the ones a fresh layout of the same text gives, and the
// whole-text layout on many threads must give the lines of one thread.
#include "editor/memo/TextModel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using memo::TextModel;

namespace {

// A proportional measure: bytes of different widths, bold and italic wider, the alternate font fixed.
int Proportional(std::string_view run, std::uint8_t style)
{
    int w = 0;
    for (unsigned char c : run) {
        if (style & memo::kStyleAltFont) {
            w += 9;
            continue;
        }
        w += 4 + int(c % 7);
        if (style & memo::kStyleBold) w += 2;
        if (style & memo::kStyleItalic) w += 1;
    }
    return w;
}
constexpr int kWrap = 400;

struct LineRecord {
    memo::Pos start, length;
    std::int64_t paragraph;
    std::uint8_t style;
    bool operator==(const LineRecord&) const = default;
};

std::vector<LineRecord> Records(const TextModel& m)
{
    std::vector<LineRecord> out;
    const std::int64_t n = m.LineCount();
    out.reserve(std::size_t(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const TextModel::DisplayLine l = m.Line(i);
        out.push_back({l.start, l.length, l.paragraph, l.style});
    }
    return out;
}

void Prepare(TextModel& m)
{
    m.SetMeasure(Proportional, 64);
    m.SetWrapWidth(kWrap);
}

// Where two layouts part, for the failure message.
std::string FirstDifference(const std::vector<LineRecord>& a, const std::vector<LineRecord>& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!(a[i] == b[i]))
            return "line " + std::to_string(i) + ": start " + std::to_string(a[i].start) + " length " +
                   std::to_string(a[i].length) + " style " + std::to_string(a[i].style) +
                   " where a fresh layout has start " +
                   std::to_string(b[i].start) + " length " + std::to_string(b[i].length) + " style " +
                   std::to_string(b[i].style);
    return "line counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

std::string Words(std::mt19937& rng, std::size_t bytes)
{
    static const char* const words[] = {"a", "bc", "def", "ghij", "klmno", "pqrstu", "\xe0\xe1\xe2", "wxyz1234", "\t"};
    std::string out;
    while (out.size() < bytes) {
        out += words[rng() % 9];
        out += rng() % 5 == 0 ? "  " : " ";
    }
    out.resize(bytes);
    return out;
}

// Random edits, style toggles, undo and redo on paragraphs of up to 100 KB; after every step the lines
// equal those of a model that laid out the same text from scratch.
TEST(IncrementalLayout, EveryStepEqualsAFreshLayout)
{
    std::mt19937 rng(16);
    TextModel m;
    Prepare(m);
    std::string text;
    for (const std::size_t size : {300u, 100000u, 40u, 0u, 5000u, 70000u, 120u, 2500u, 60u})
        text += Words(rng, size) + "\r\n";
    m.InsertText(text);
    m.SetUndoMaxSpace(1 << 20);
    const char codes[] = {memo::kCodeBold, memo::kCodeItalic, memo::kCodeUnderline, memo::kCodeAltFont};
    for (int step = 0; step < 400; ++step) {
        const memo::Pos size = m.CharCount();
        const memo::Pos at = memo::Pos(rng() % std::uint32_t(size + 1));
        const memo::Pos span = memo::Pos(rng() % 3 == 0 ? rng() % 6000 : rng() % 300);
        std::string what;
        switch (rng() % 10) {
        case 0:
            m.SetCaret(at);
            m.TypeChar(char('a' + rng() % 26));
            what = "type";
            break;
        case 1:
            m.SetCaret(at);
            m.Enter();
            what = "enter";
            break;
        case 2:
            m.SetCaret(at);
            m.BackspaceKey();
            what = "backspace";
            break;
        case 3:
            m.SetSelection(at, at + span);
            m.InsertText(rng() % 2 ? Words(rng, 1 + rng() % 200) : Words(rng, 30) + "\r\n" + Words(rng, 50));
            what = "replace";
            break;
        case 4:
            m.SetSelection(at, at + span);
            m.DeleteSelection();
            what = "delete";
            break;
        case 5:
        case 6:
            m.SetSelection(rng() % 2 ? at : at + span, rng() % 2 ? at + span : at);
            m.ToggleStyleCode(static_cast<unsigned char>(codes[rng() % 4]));
            what = "toggle";
            break;
        case 7:
            m.SetSelection(at, at);
            m.InsertText(std::string(1, codes[rng() % 4]));
            what = "one code";
            break;
        case 8:
            m.Undo();
            what = "undo";
            break;
        default:
            m.Redo();
            what = "redo";
            break;
        }
        TextModel fresh;
        Prepare(fresh);
        fresh.InsertText(m.Text());
        const std::vector<LineRecord> got = Records(m), want = Records(fresh);
        ASSERT_TRUE(got == want) << "step " << step << " (" << what << "): " << FirstDifference(got, want);
        fresh.SetSelection(m.Anchor(), m.Caret());
        ASSERT_EQ(m.CaretLine(), fresh.CaretLine()) << "step " << step << " (" << what << ")";
    }
}

// Bold over six display lines, then undo, in texts of one to three paragraphs, some over 2,048 bytes, at
// random widths. Undo removes the two codes: the first switches bold off for everything after it, so the
// layout of a later paragraph holding the second must not be re-wrapped from a table still at bold width.
// Every other round the two codes go by two deletions, with nothing read in between.
TEST(IncrementalLayout, BoldOverSixLinesThenUndo)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        TextModel m;
        const int boldExtra = 1 + int(rng() % 3);
        m.SetMeasure(
            [boldExtra](std::string_view run, std::uint8_t style) {
                int w = 0;
                for (unsigned char c : run) w += 5 + c % 6 + ((style & memo::kStyleBold) ? boldExtra : 0);
                return w;
            },
            40);
        m.SetWrapWidth(200 + rng() % 600);
        std::string text;
        const int paras = 1 + int(rng() % 3);
        for (int p = 0; p < paras; ++p)
            text += Words(rng, rng() % 2 ? 2049 + rng() % 4000 : 100 + rng() % 500) + "\r\n";
        m.SetText(text);
        const std::vector<LineRecord> plain = Records(m);
        const std::int64_t n = m.LineCount();
        const std::int64_t first = std::int64_t(rng() % std::uint32_t(n));
        const TextModel::DisplayLine a = m.Line(first), b = m.Line(std::min(n - 1, first + 6));
        const std::uint32_t into = std::uint32_t(std::max<memo::Pos>(1, a.length));
        const memo::Pos s = a.start + (rng() % 3 == 0 ? memo::Pos(rng() % into) : 0);
        const memo::Pos e = rng() % 2 ? b.start : b.start + b.length;
        if (rng() % 2)
            m.SetSelection(s, e);
        else
            m.SetSelection(e, s);
        m.ToggleStyleCode(memo::kCodeBold);
        m.LineCount();
        const bool undo = round % 2 == 0;
        if (undo) {
            m.Undo();
        } else {
            const memo::Pos lo = std::min(s, e), hi = std::max(s, e);
            m.SetSelection(lo, lo + 1);
            m.DeleteSelection();
            m.SetSelection(hi, hi + 1);
            m.DeleteSelection();
        }
        ASSERT_EQ(m.Text(), text) << "round " << round;
        ASSERT_TRUE(Records(m) == plain) << "round " << round << (undo ? ", undo: " : ", two deletions: ")
                                         << FirstDifference(Records(m), plain);
    }
}

// A paragraph's record counts lines up to a limit; its line table counts beyond, through edits too.
TEST(IncrementalLayout, ParagraphOfMoreLinesThanItsRecordHolds)
{
    TextModel m;
    m.SetWrapWidth(1);  // one byte a line
    const std::int64_t n = 4500000;
    m.InsertText("x\r\n" + std::string(std::size_t(n), 'a') + "\r\nz");
    EXPECT_EQ(m.LineCount(), n + 2);
    EXPECT_EQ(m.Line(n + 1).start, n + 5) << "the line after it";
    m.SetCaret(10);
    m.TypeChar('b');
    EXPECT_EQ(m.LineCount(), n + 3);
    EXPECT_EQ(m.LineOfPosition(m.CharCount()), n + 2);
    m.SetCaret(3);
    m.Enter();  // the long paragraph now follows an empty one
    EXPECT_EQ(m.LineCount(), n + 4);
}

// One report per operation, in the numbering after it; an operation that changes nothing says nothing.
TEST(ChangeReports, OnePerOperation)
{
    TextModel m;
    m.SetMeasure([](std::string_view run, std::uint8_t) { return int(run.size()); }, 8);
    m.SetWrapWidth(10);
    m.SetText("aaaa bbbb cccc dddd\r\nxx\r\nyy");  // lines: "aaaa bbbb ", "cccc dddd", "xx", "yy"
    m.LineCount();
    std::vector<memo::TextChange> heard;
    m.SetObserver([&](const memo::TextChange& c) { heard.push_back(c); });

    m.SetSelection(5, 14);  // "bbbb cccc" over two lines
    m.ToggleStyleCode(memo::kCodeBold);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_FALSE(heard[0].text);
    EXPECT_TRUE(heard[0].selectionChanged);
    EXPECT_EQ(heard[0].selFirst, 0);
    EXPECT_EQ(heard[0].selLast, 1);
    EXPECT_TRUE(heard[1].text);
    EXPECT_EQ(heard[1].from, 5);
    EXPECT_EQ(heard[1].newTo, 16);

    heard.clear();
    m.Undo();  // the two linked steps: one replacement, one report
    ASSERT_EQ(heard.size(), 1u);
    const memo::TextChange& u = heard[0];
    EXPECT_TRUE(u.text);
    EXPECT_EQ(u.from, 5);
    EXPECT_EQ(u.oldTo, 16);
    EXPECT_EQ(u.newTo, 14);
    EXPECT_EQ(u.lineShift, 0);
    EXPECT_FALSE(u.restyled) << "a pair switches nothing after it";
    EXPECT_EQ(m.Text(), "aaaa bbbb cccc dddd\r\nxx\r\nyy");

    heard.clear();
    m.SetCaret(23);  // in "xx"
    m.Enter();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].firstLine, 2);
    EXPECT_EQ(heard[1].endLine, 4) << "\"x\" and \"x\"";
    EXPECT_EQ(heard[1].lineShift, 1);
    EXPECT_EQ(heard[1].selFirst, 3) << "the caret's line";

    heard.clear();
    m.SetCaret(0);
    m.InsertText("\x02");  // bold from here on: everything after looks different
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[1].restyled);

    heard.clear();
    m.SetCaret(m.Caret());
    m.Redo();  // nothing to redo
    EXPECT_TRUE(heard.empty());
    m.SetWrapWidth(12);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].whole);
    m.SetText("new");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[1].reloaded);
}

TEST(ParallelLayout, EqualsTheSerialLayout)
{
    std::mt19937 rng(866);
    std::string text;
    for (int i = 0; i < 6000; ++i) {
        std::string para = Words(rng, rng() % 7 == 0 ? 1500 + rng() % 3000 : rng() % 200);
        // Styles switched in one paragraph and ended in a later one.
        if (rng() % 9 == 0) para.insert(para.size() / 2, 1, char(rng() % 2 ? memo::kCodeBold : memo::kCodeAltFont));
        text += para + "\r\n";
    }
    TextModel serial, parallel;
    serial.SetLayoutThreads(1);
    parallel.SetLayoutThreads(8);
    for (TextModel* m : {&serial, &parallel}) {
        Prepare(*m);
        m->SetText(text);
    }
    for (const int width : {kWrap, 173, 2000}) {
        serial.SetWrapWidth(width);
        parallel.SetWrapWidth(width);
        const std::vector<LineRecord> a = Records(parallel), b = Records(serial);
        ASSERT_GT(a.size(), 6000u);
        EXPECT_TRUE(a == b) << "at width " << width << ": " << FirstDifference(a, b);
    }
}

} // namespace
