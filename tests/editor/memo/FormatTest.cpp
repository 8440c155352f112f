// Reading and writing the document file format.
#include "MemoTestStreams.h"
#include "editor/memo/TextModel.h"
#include "support/TempDir.h"

#include "common/platform/Errors.h"

#include <gtest/gtest.h>

using memo::TextModel;
using memotest::B;
using memotest::RecordingStream;

namespace {

std::vector<std::string> Paragraphs(const TextModel& m)
{
    std::vector<std::string> out;
    for (std::int64_t i = 0; i < m.ParagraphCount(); ++i) out.push_back(m.Paragraph(i));
    return out;
}

// What a save would produce. This can differ from Text(), because empty style pairs are left out
// on the way to the stream.
std::string Written(const TextModel& m)
{
    RecordingStream s;
    m.SaveToStream(s);
    return s.data;
}

// The paragraphs are those expected in memory after loading, the last field the bytes expected
// when saving again.
struct LoadCase {
    const char* name;
    std::string file;
    std::vector<std::string> paragraphs;
    std::string written;
};

class LoadAndWrite : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadAndWrite, ParagraphsAndWrittenBytes)
{
    const LoadCase& c = GetParam();
    TextModel m;
    RecordingStream in(c.file);
    m.LoadFromStream(in);
    EXPECT_EQ(Paragraphs(m), c.paragraphs);
    EXPECT_EQ(Written(m), c.written);
    // A line end counts as two characters, and the last paragraph has none, hence the 2 taken off
    // at the end. For "A" and "B" that is 3 + 3 - 2 = 4, the size of "A\r\nB".
    std::int64_t chars = 0;
    for (const auto& p : c.paragraphs) chars += std::int64_t(p.size()) + 2;
    EXPECT_EQ(m.CharCount(), chars - 2);
}

// Longer than the 65500 bytes of the largest single read, so the paragraph has to be put together
// from several chunks.
const std::string k70000(70000, 'q');

// CR and LF next to each other, in either order, are one line end; the same byte twice is two. A
// third byte starts another, so CR LF CR gives an empty paragraph in between. All of them are
// written back as CR LF. In the chunk case 65499 letters and the CR fill a read of 65500, and the
// LF arrives with the next one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadAndWrite,
    ::testing::Values(
        LoadCase{"CrLf", "A\r\nB", {"A", "B"}, "A\r\nB"},
        LoadCase{"LfAlone", "A\nB", {"A", "B"}, "A\r\nB"},
        LoadCase{"LfCr", "A\n\rB", {"A", "B"}, "A\r\nB"},
        LoadCase{"CrAlone", "A\rB", {"A", "B"}, "A\r\nB"},
        LoadCase{"CrCr", "A\r\rB", {"A", "", "B"}, "A\r\n\r\nB"},
        LoadCase{"LfLf", "A\n\nB", {"A", "", "B"}, "A\r\n\r\nB"},
        LoadCase{"CrLfCr", "A\r\n\rB", {"A", "", "B"}, "A\r\n\r\nB"},
        LoadCase{"LfCrLf", "A\n\r\nB", {"A", "", "B"}, "A\r\n\r\nB"},
        LoadCase{"CrLfLf", "A\r\n\nB", {"A", "", "B"}, "A\r\n\r\nB"},
        LoadCase{"EndsInLineEnd", "A\r\n", {"A", ""}, "A\r\n"},
        LoadCase{"NoFinalLineEnd", "A\r\nB", {"A", "B"}, "A\r\nB"},
        LoadCase{"Empty", "", {""}, ""},
        LoadCase{"OnlyLineEnd", "\r\n", {"", ""}, "\r\n"},
        // Every byte is kept: NUL does not end the text, byte 5 stays.
        LoadCase{"NulKept", B({'A', 0, 'B'}), {B({'A', 0, 'B'})}, B({'A', 0, 'B'})},
        LoadCase{"Byte5Kept", B({'x', 5, 'y'}), {B({'x', 5, 'y'})}, B({'x', 5, 'y'})},
        LoadCase{"StyleCodesKept", B({2, 'x', 2, 1, 21, 3, 4}), {B({2, 'x', 2, 1, 21, 3, 4})},
                 B({2, 'x', 2, 1, 21, 3, 4})},
        // A long run without a line end stays one paragraph.
        LoadCase{"LongRunNotSplit", k70000, {k70000}, k70000},
        LoadCase{"Exactly65400ThenCrLf", std::string(65400, 'z') + "\r\n", {std::string(65400, 'z'), ""},
                 std::string(65400, 'z') + "\r\n"},
        // A CR LF split over two read chunks is still one line end.
        LoadCase{"CrLfAcrossChunks", std::string(65499, 'k') + "\r\nB", {std::string(65499, 'k'), "B"},
                 std::string(65499, 'k') + "\r\nB"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty text still has one display line, yet LinesCount reports 0. The two counts must not be
// exchanged for one another.
TEST(Format, EmptyFileGivesEmptyText)
{
    TextModel m;
    RecordingStream in("");
    m.LoadFromStream(in);
    EXPECT_EQ(m.LineCount(), 1);
    EXPECT_EQ(m.CharCount(), 0);
    EXPECT_EQ(m.LinesCount(), 0);
    EXPECT_TRUE(m.Modified());
}

TEST(Format, ReadsInChunksOfAtMost65500FromTheCurrentPosition)
{
    std::string file = "XY" + std::string(200000, 'a');
    RecordingStream in(file);
    // Loading starts where the stream stands and does not rewind, so "XY" is skipped and 200000
    // characters remain.
    in.pos = 2;
    TextModel m;
    m.LoadFromStream(in);
    EXPECT_EQ(m.CharCount(), 200000);
    EXPECT_EQ(m.Paragraph(0), std::string(200000, 'a'));
    ASSERT_FALSE(in.reads.empty());
    for (std::size_t n : in.reads) EXPECT_LE(n, 65500u);
}

// An empty paragraph still causes a write, of zero bytes. The last paragraph gets no line end,
// which gives five writes here.
TEST(Format, OneWritePerParagraphAndPerLineEnd)
{
    TextModel m;
    m.SetText("A\r\n\r\nBC");
    RecordingStream out;
    m.SaveToStream(out);
    EXPECT_EQ(out.writes, (std::vector<std::string>{"A", "\r\n", "", "\r\n", "BC"}));
}

struct PairCase {
    std::string paragraph, written;
};

// Removing one pair can make another: in 3 4 3 4 the two 3s go first, leaving 4 4, which then
// vanishes as well. With a letter between them the codes stay, as in 2 x 2 with a real x.
TEST(Format, EmptyStylePairsAreDroppedOnlyWhenWritten)
{
    // x stands for a code other than the pair's (the pair is then empty) or for a letter (it is not).
    const PairCase cases[] = {
        {B({2, 21, 2}), B({21})},             // 2 x 2 gives x
        {B({2, 1, 2}), B({1})},               // 2 1 2 gives 1
        {B({2, 21, 1}), B({2, 21, 1})},       // 2 x 1 stays
        {B({2, 'x', 1}), B({2, 'x', 1})},
        {B({2, 1, 1, 2}), ""},                // 2 1 1 2 vanishes
        {B({2, 'x', 2}), B({2, 'x', 2})},     // a bold letter keeps its codes
        {B({'a', 2, 2, 'b'}), "ab"},
        {B({2, 2, 2}), B({2})},
        {B({3, 4, 3, 4}), ""},
        {B({21, 2, 1, 21, 'k', 2, 2}), B({2, 1, 'k'})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextModel::DropEmptyPairs(c.paragraph), c.written);
        TextModel m;
        m.SetText(c.paragraph);
        EXPECT_EQ(Written(m), c.written);
        EXPECT_EQ(m.Paragraph(0), c.paragraph) << "the text in memory keeps its codes";
    }
}

TEST(Format, LoadSetsModifiedAndEmptiesHistoryAndSelection)
{
    // Sets up an undo step, a selection and a cleared modified flag, so that each check below sees
    // a state the load had to change.
    TextModel m;
    m.InsertText("abc");
    m.SetSelection(1, 2);
    m.SetModified(false);
    RecordingStream in("new");
    m.LoadFromStream(in);
    EXPECT_TRUE(m.Modified());
    EXPECT_FALSE(m.UndoAvailable());
    EXPECT_EQ(m.Caret(), 0);
    EXPECT_FALSE(m.HasSelection());
}

// A load that breaks off leaves neither the old text nor the part already read, but one empty
// paragraph. Modified is set because the old text is gone.
TEST(Format, FailedReadLeavesTheTextEmpty)
{
    TextModel m;
    m.SetText("old text");
    m.SetModified(false);
    RecordingStream in(std::string(200000, 'a'));
    in.failReadAt = 1;
    try {
        m.LoadFromStream(in);
        FAIL() << "no error";
    } catch (const Platform::EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    EXPECT_EQ(m.CharCount(), 0);
    EXPECT_EQ(m.ParagraphCount(), 1);
    EXPECT_EQ(m.LineCount(), 1);
    EXPECT_TRUE(m.Modified());
}

TEST(Format, FailedWriteLeavesTextAndModified)
{
    TextModel m;
    m.SetText("A\r\nB\r\nC");
    m.SetModified(true);
    RecordingStream out;
    // Writes are counted from 0: "A" and its line end get through and "B" fails. The stream keeps
    // that partial output, while the model keeps its text and stays modified, so a save can be
    // tried again.
    out.failWriteAt = 2;
    try {
        m.SaveToStream(out);
        FAIL() << "no error";
    } catch (const Platform::EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
    EXPECT_EQ(out.data, "A\r\n");
    EXPECT_EQ(m.Text(), "A\r\nB\r\nC");
    EXPECT_TRUE(m.Modified());
}

TEST(Format, Files)
{
    testutil::TempDir dir;
    dir.Write("in.txt", "one\ntwo\r\n");
    TextModel m;
    m.LoadFromFile(dir.File("in.txt"));
    EXPECT_EQ(m.Text(), "one\r\ntwo\r\n");
    m.SaveToFile(dir.File("out.txt"));
    EXPECT_EQ(dir.Read("out.txt"), "one\r\ntwo\r\n");
    // Creating truncates.
    m.SetText("x");
    m.SaveToFile(dir.File("out.txt"));
    EXPECT_EQ(dir.Read("out.txt"), "x");
}

// A file that cannot be opened must fail before the old text is touched, unlike a read that fails
// midway and empties it.
TEST(Format, FileErrorsCarryTheirNamesAndLeaveTheText)
{
    testutil::TempDir dir;
    TextModel m;
    m.SetText("keep");
    m.SetModified(false);
    const std::string missing = dir.File("missing.txt");
    try {
        m.LoadFromFile(missing);
        FAIL() << "no error";
    } catch (const Platform::EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
    }
    EXPECT_THROW(m.LoadFromFile(dir.Path()), Platform::EFOpenError) << "a directory is no file";
    EXPECT_EQ(m.Text(), "keep");
    EXPECT_FALSE(m.Modified());
    // The directories in this path do not exist, so creating the file fails.
    const std::string bad = dir.File("no/such/dir/out.txt");
    try {
        m.SaveToFile(bad);
        FAIL() << "no error";
    } catch (const Platform::EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + bad);
    }
}

// Clearing an empty text is no change. Clearing a filled one sets the modified flag and also drops
// the undo history, so it cannot be taken back.
TEST(Format, ClearOnlyChangesANonEmptyText)
{
    TextModel m;
    m.Clear();
    EXPECT_FALSE(m.Modified());
    m.InsertText("abc");
    m.SetModified(false);
    m.Clear();
    EXPECT_TRUE(m.Modified());
    EXPECT_EQ(m.CharCount(), 0);
    EXPECT_FALSE(m.UndoAvailable());
}

TEST(Format, StreamCopyAndBuffers)
{
    RecordingStream src(std::string(150000, 'c'));
    RecordingStream dst;
    // A count of 0 means the whole source, here 150000 bytes, moved in pieces of at most 61440.
    EXPECT_EQ(dst.CopyFrom(src, 0), 150000);
    EXPECT_EQ(dst.data, src.data);
    for (std::size_t n : src.reads) EXPECT_LE(n, 61440u);
    char buf[4];
    // Only two bytes are left from here, and ReadBuffer throws rather than return fewer than the
    // four asked for.
    src.SetPosition(149998);
    EXPECT_THROW(src.ReadBuffer(buf, 4), Platform::EReadError);
}

} // namespace
