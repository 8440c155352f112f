// The view follows the model by itself: after each operation what the screen holds equals a fresh
// paint of the same state, though only the changed rows were repainted and moved rows were scrolled.
#include "editor/memo/VelmoMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Long and short paragraphs, wrapped in a proportional font; the view holds part of them.
std::string Text()
{
    std::string t;
    for (int i = 0; i < 40; ++i) {
        // Paragraphs 0, 3, 6 and so on get 40 words, the others 4 to 8: paragraph 4 gets 8. The
        // number added at the end makes each paragraph differ, so a row left in the wrong place
        // can't pass for its neighbour.
        const int words = i % 3 == 0 ? 40 : 4 + i % 5;
        static const char* const kWords[] = {"alpha ", "be ", "gamma, ", "d "};
        for (int w = 0; w < words; ++w) t += kWords[w % 4];
        t += "no." + std::to_string(i) + "\r\n";
    }
    return t;
}

// Holds two pictures of the same memo against each other: the pixels its window has now, which
// depend on the repaints the memo asked for, and a full rendering made on the spot, which doesn't.
// Any row that was forgotten or scrolled wrongly differs between them.
class Repaint : public ::testing::Test {
public:
    void SetUp() override
    {
        memo.resize(420, 260);
        TMemoFont f;
        f.Name = "DejaVu Sans";
        f.SetHeight(-14);
        memo.SetFont(f);
        memo.SetColor(Qt::white);
        memo.show();
        QApplication::setActiveWindow(&memo);
        // The screen grabs need a window that is really shown, so the test stops here if it never
        // gets exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
        memo.SetFocus();
        memo.Model().SetText(Text());
        memo.SetSelStart(0);
        Settle();
    }
    void Settle()
    {
        // Handling one event may post others, such as a paint after a scroll, so one round could
        // leave work pending.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // What the window's backing store holds in the text area.
    QImage OnScreen()
    {
        Settle();
        // grabWindow takes coordinates relative to the window, so the viewport's offset is mapped
        // first; the scroll bar stays out of the picture.
        const QRect area(memo.viewport()->mapTo(&memo, QPoint(0, 0)), memo.viewport()->size());
        return memo.screen()->grabWindow(memo.winId(), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // QWidget::grab runs the paint code into a new pixmap, whatever the window holds. Both
    // pictures are converted to one format so that their bytes can be compared.
    QImage Fresh() { return memo.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The scroll bar as the screen holds it and as it would be drawn now.
    bool ScrollBarShown()
    {
        Settle();
        QScrollBar* bar = memo.verticalScrollBar();
        const QRect area(bar->mapTo(&memo, QPoint(0, 0)), bar->size());
        const QImage screen = memo.screen()
                                  ->grabWindow(memo.winId(), area.x(), area.y(), area.width(), area.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        return screen == bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The first row of pixels where the screen and a fresh paint differ, or -1.
    int DifferingRow()
    {
        // The order matters: OnScreen settles pending paints first, and only then is the state
        // rendered again for comparison.
        const QImage screen = OnScreen(), fresh = Fresh();
        // Pictures of different sizes count as differing from the first row. Below, RGB32 takes
        // four bytes a pixel, so a scan line has no padding that could differ by chance.
        if (screen.size() != fresh.size()) return 0;
        for (int y = 0; y < screen.height(); ++y)
            if (std::memcmp(screen.constScanLine(y), fresh.constScanLine(y), std::size_t(screen.bytesPerLine())) != 0)
                return y;
        return -1;
    }
    void Select(std::int64_t from, std::int64_t length)
    {
        memo.SetSelStart(from);
        memo.SetSelLength(length);
    }
    // Display lines, not paragraphs: the result holds only for the current layout, so take it
    // before an edit that moves line breaks.
    std::int64_t LineStart(std::int64_t line) { return memo.Model().Line(line).start; }

    TVelmoMemo memo;
};

struct Case {
    const char* name;
    // May be null; the case then starts from what SetUp left, the caret at position 0.
    std::function<void(Repaint&, TVelmoMemo&)> before;  // the state on screen first
    std::function<void(Repaint&, TVelmoMemo&)> act;     // the operation the menu or a key runs
};

// GoogleTest finds this by its name and the argument's namespace, and prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RepaintCases : public Repaint, public ::testing::WithParamInterface<Case> {};

TEST_P(RepaintCases, ScreenEqualsAFreshPaint)
{
    const Case& c = GetParam();
    // Calling an empty std::function throws, hence the test.
    if (c.before) c.before(*this, memo);
    Settle();
    // Without this a row already stale from the preparation would be blamed on the operation.
    ASSERT_EQ(DifferingRow(), -1) << "before";
    // Kept to prove that the operation changes the picture; a case that did nothing would
    // otherwise pass with no row repainted.
    const QImage shown = OnScreen();
    c.act(*this, memo);
    EXPECT_NE(Fresh(), shown) << "the operation changes what is seen";
    EXPECT_EQ(DifferingRow(), -1) << "rows not repainted";
}

// Bold over six wrapped lines of a long paragraph, so that undo moves line breaks.
void BoldSixLines(Repaint& t, TVelmoMemo& m)
{
    const std::int64_t from = t.LineStart(1), to = t.LineStart(7);
    t.Select(from, to - from);
    m.ToggleBold();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RepaintCases,
    ::testing::Values(
        Case{"Undo", BoldSixLines, [](Repaint&, TVelmoMemo& m) { m.Undo(); }},
        Case{"Redo",
             [](Repaint& t, TVelmoMemo& m) {
                 // Bold and undo belong to the preparation, so that only the redo is measured.
                 BoldSixLines(t, m);
                 m.Undo();
             },
             [](Repaint&, TVelmoMemo& m) { m.Redo(); }},
        Case{"UndoOfDeletedLines",
             [](Repaint& t, TVelmoMemo& m) {
                 // Seven display lines, 2 to 8, are cut here; the undo then has to push the rows
                 // below them down again.
                 t.Select(t.LineStart(2), t.LineStart(9) - t.LineStart(2));
                 m.CutToClipboard();
             },
             [](Repaint&, TVelmoMemo& m) { m.Undo(); }},
        Case{"Cut",
             [](Repaint& t, TVelmoMemo&) { t.Select(t.LineStart(3) + 2, t.LineStart(5) - t.LineStart(3)); },
             [](Repaint&, TVelmoMemo& m) { m.CutToClipboard(); }},
        Case{"Paste",
             [](Repaint& t, TVelmoMemo& m) {
                 // Two line ends in the text split the paragraph at the caret and push the rows
                 // after it down. Setting the clipboard here keeps the case independent of those
                 // that cut.
                 QGuiApplication::clipboard()->setText(QStringLiteral("one\r\ntwo words\r\nthree"));
                 m.SetSelStart(t.LineStart(4) + 3);
             },
             [](Repaint&, TVelmoMemo& m) { m.PasteFromClipboard(); }},
        Case{"DeleteLine", [](Repaint&, TVelmoMemo& m) { m.SetSelStart(m.Model().Line(6).start); },
             [](Repaint&, TVelmoMemo& m) { m.Lines.Delete(5); }},
        Case{"Enter", [](Repaint& t, TVelmoMemo& m) { m.SetSelStart(t.LineStart(5) + 4); },
             [](Repaint&, TVelmoMemo& m) { QTest::keyClick(&m, Qt::Key_Return); }},
        Case{"BackspaceJoinsParagraphs",
             [](Repaint&, TVelmoMemo& m) { m.SetSelStart(m.Model().Line(m.Model().LineOfPosition(0) + 4).start); },
             [](Repaint& t, TVelmoMemo& m) {
                 m.SetSelStart(t.LineStart(m.Model().Line(8).lastOfParagraph ? 9 : 8));
                 QTest::keyClick(&m, Qt::Key_Backspace);
             }},
        Case{"TypedByte", [](Repaint& t, TVelmoMemo& m) { m.SetSelStart(t.LineStart(2) + 5); },
             [](Repaint&, TVelmoMemo& m) { QTest::keyClicks(&m, "xyz"); }},
        Case{"EnterAtTheBottomScrolls",
             [](Repaint& t, TVelmoMemo& m) { m.SetSelStart(t.LineStart(m.VisibleLines() - 1) + 1); },
             [](Repaint&, TVelmoMemo& m) { QTest::keyClick(&m, Qt::Key_Return); }},
        Case{"LineDownScrollsThePixels",
             [](Repaint& t, TVelmoMemo& m) { m.SetSelStart(t.LineStart(m.VisibleLines() - 1)); },
             [](Repaint&, TVelmoMemo& m) { QTest::keyClick(&m, Qt::Key_Down); }},
        Case{"BackspaceAtTheTopScrollsBack",
             [](Repaint& t, TVelmoMemo& m) {
                 std::int64_t k = 10;
                 while (m.Model().Line(k).lineInParagraph != 0) ++k;
                 m.verticalScrollBar()->setValue(int(k));
                 m.SetSelStart(t.LineStart(k));
             },
             [](Repaint&, TVelmoMemo& m) { QTest::keyClick(&m, Qt::Key_Backspace); }},
        Case{"ScrollBar", nullptr, [](Repaint&, TVelmoMemo& m) { m.verticalScrollBar()->setValue(3); }},
        Case{"PageDown", nullptr, [](Repaint&, TVelmoMemo& m) { QTest::keyClick(&m, Qt::Key_PageDown); }},
        Case{"CtrlEnd", nullptr,
             [](Repaint&, TVelmoMemo& m) { QTest::keyClick(&m, Qt::Key_End, Qt::ControlModifier); }},
        Case{"ShiftDownExtends", [](Repaint& t, TVelmoMemo& m) { m.SetSelStart(t.LineStart(3) + 3); },
             [](Repaint&, TVelmoMemo& m) {
                 // The first press starts a selection and the second extends one already on
                 // screen, so both kinds of change are painted.
                 QTest::keyClick(&m, Qt::Key_Down, Qt::ShiftModifier);
                 QTest::keyClick(&m, Qt::Key_Down, Qt::ShiftModifier);
             }},
        Case{"BoldCodeSwitchesAllAfter", [](Repaint& t, TVelmoMemo& m) { m.SetSelStart(t.LineStart(2) + 1); },
             [](Repaint&, TVelmoMemo& m) { m.SetSelText("\x02"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The bar is drawn again only when what it shows changes; it must never show a stale slider.
TEST_F(Repaint, ScrollBarFollowsTheText)
{
    // The steps run in order on one memo, each from the state the last one left: Enter types at
    // the end that Ctrl+End reached, and undo brings back what the cut took.
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"Ctrl+End", [&] { QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier); }},
        {"Enter", [&] { QTest::keyClick(&memo, Qt::Key_Return); }},
        {"forty Enters",
         [&] {
             for (int i = 0; i < 40; ++i) QTest::keyClick(&memo, Qt::Key_Return);
         }},
        {"Page Up", [&] { QTest::keyClick(&memo, Qt::Key_PageUp); }},
        {"Ctrl+Home", [&] { QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier); }},
        {"cut of most lines",
         [&] {
             Select(LineStart(2), memo.CharCount() - LineStart(2));
             memo.CutToClipboard();
         }},
        {"undo", [&] { memo.Undo(); }},
    };
    for (const auto& step : steps) {
        step.act();
        // EXPECT lets the later steps run after a failure, and ScrollBarShown settles the events
        // itself.
        EXPECT_TRUE(ScrollBarShown()) << "after " << step.what;
    }
}

// Several operations before one paint: the repaints they ask for add up.
TEST_F(Repaint, OperationsBetweenTwoPaints)
{
    // Settle isn't called until DifferingRow at the end. Enter moves rows down, Backspace and the
    // deletion above the caret move them up, and typing changes a row in place, so rows marked by
    // an earlier step must still be right after the later ones have shifted them.
    memo.SetSelStart(LineStart(4));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Backspace);
    memo.Lines.Delete(1);
    QTest::keyClicks(&memo, "ab");
    EXPECT_EQ(DifferingRow(), -1);
}

} // namespace
