// The store keeps most paragraphs in small records and the rest beside them: both must give back what
// was put in, and a text whose paragraphs sit on either side of the limits must read and lay out alike.
#include "editor/memo/ParagraphStore.h"
#include "editor/memo/TextModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using memo::PackedPara;
using memo::Para;
using memo::TextModel;

namespace {

// Only addresses are compared, never read.
const char* At(std::uintptr_t a) { return reinterpret_cast<const char*>(a); }

TEST(PackedPara, GivesBackWhatWasPut)
{
    constexpr std::uintptr_t kBase = std::uintptr_t(1) << 40;
    struct Case {
        const char* what;
        std::uintptr_t arena;  // 0: none
        std::uint32_t len, lines;
        std::uint8_t xorStyle, layoutIdx;
        bool compact;
    };
    const Case cases[] = {
        {"empty, no bytes", 0, 0, 1, 0, 0, true},
        {"at the base", kBase, 5, 1, 0, 0, true},
        {"longest and most lines a record holds", kBase + 100, PackedPara::kMaxLen, PackedPara::kMaxLines, 63, 7,
         true},
        {"a byte too long", kBase + 100, PackedPara::kMaxLen + 1, 3, 1, 2, false},
        {"a line too many", kBase + 100, 40, PackedPara::kMaxLines + 1, 0, 1, false},
        {"farthest offset", kBase + 0xFFFFFFFEu, 10, 2, 5, 4, true},
        {"one beyond it", kBase + 0xFFFFFFFFu, 10, 2, 5, 4, false},
        {"before the base", kBase - 1, 10, 2, 0, 0, false},
        {"many lines", kBase + 7, 4000000, 4500000, 33, 5, false},
    };
    for (const Case& c : cases) {
        const char* base = At(kBase);
        Para p;
        p.arena = c.arena ? At(c.arena) : nullptr;
        p.len = c.len;
        p.lines = c.lines;
        p.xorStyle = c.xorStyle;
        p.layoutIdx = c.layoutIdx;
        PackedPara q;
        q.Put(p, base);
        EXPECT_EQ(q.IsExt(), !c.compact) << c.what;
        EXPECT_EQ(q.Len(), c.len) << c.what;
        EXPECT_EQ(q.Lines(), c.lines) << c.what;
        EXPECT_EQ(q.XorStyle(), c.xorStyle) << c.what;
        const Para g = q.Get(base);
        EXPECT_EQ(g.isExt, !c.compact) << c.what;
        EXPECT_EQ(g.isExt ? g.ext->arena : g.arena, p.isExt ? p.ext->arena : p.arena) << c.what;
        EXPECT_EQ(g.len, c.len) << c.what;
        EXPECT_EQ(g.lines, c.lines) << c.what;
        EXPECT_EQ(g.xorStyle, c.xorStyle) << c.what;
        EXPECT_EQ(g.layoutIdx, c.layoutIdx) << c.what;
        if (q.IsExt()) delete q.Ext();
    }
}

TEST(PackedPara, FirstArenaBecomesTheBase)
{
    const char* base = nullptr;
    Para p;
    p.arena = At(std::uintptr_t(1) << 40);
    p.len = 3;
    PackedPara q;
    q.Put(p, base);
    EXPECT_EQ(base, p.arena);
    EXPECT_FALSE(q.IsExt());
    EXPECT_EQ(q.Get(base).arena, p.arena);
}

std::vector<std::pair<memo::Pos, memo::Pos>> Lines(const TextModel& m)
{
    std::vector<std::pair<memo::Pos, memo::Pos>> out;
    for (std::int64_t i = 0; i < m.LineCount(); ++i) out.emplace_back(m.Line(i).start, m.Line(i).length);
    return out;
}

// Paragraphs on both sides of the record's limits, one byte a line: read back, edited and pasted over, they
// lay out as a fresh model of the same text does.
TEST(PackedPara, ParagraphsAroundTheLimitsLayOutAsAFreshText)
{
    std::string text;
    for (const std::size_t n : {std::size_t(0), std::size_t(2046), std::size_t(2047), std::size_t(2048),
                                std::size_t(2049), std::size_t(1), std::size_t(70000)})
        text += std::string(n, char('a' + n % 26)) + "\r\n";
    text += "end";
    auto check = [](TextModel& m, const char* step) {
        TextModel fresh;
        fresh.SetWrapWidth(1);
        fresh.SetText(m.Text());
        EXPECT_EQ(m.LineCount(), fresh.LineCount()) << step;
        EXPECT_TRUE(Lines(m) == Lines(fresh)) << step;
    };
    TextModel m;
    m.SetWrapWidth(1);
    m.SetText(text);
    ASSERT_EQ(m.Text(), text);
    EXPECT_EQ(m.LineCount(), 1 + 2046 + 2047 + 2048 + 2049 + 1 + 70000 + 3);  // "end" takes three
    EXPECT_EQ(m.Paragraph(2).size(), 2047u);
    check(m, "loaded");

    m.SetCaret(2046 + 2 + 10);  // the paragraph of 2047 bytes grows past the limit
    m.TypeChar('x');
    check(m, "typed");
    // More lines than a block holds, pasted into the middle: the block splits.
    std::string many;
    for (int i = 0; i < 3000; ++i) many += std::string(std::size_t(1 + i % 5), char('k' + i % 3)) + "\r\n";
    m.SetCaret(2046 + 2 + 100);
    m.InsertText(many);
    check(m, "pasted");
    m.Undo();
    check(m, "undone");
    m.Undo();
    EXPECT_EQ(m.Text(), text);
    check(m, "both undone");
    m.Redo();
    m.Redo();
    check(m, "redone");
    m.SetWrapWidth(0);
    EXPECT_EQ(m.LineCount(), 8 + 3000);
}

} // namespace
