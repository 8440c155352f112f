// The text control's widget on the offscreen platform: keys, typed characters, clipboard, mouse, drawing.
#include "editor/memo/VelmoMemo.h"

#include "MemoTestStreams.h"
#include "common/platform/Errors.h"
#include "common/ui/Text.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using memotest::B;

namespace {

// Shows a focused memo with a known size, font and colour. GoogleTest builds a new fixture for
// each test, so text, undo history and options do not carry over.
class Memo : public ::testing::Test {
protected:
    void SetUp() override
    {
        memo.resize(400, 200);
        TMemoFont f;
        f.Name = "Courier New";
        // The mouse and wrapping tests work out positions from a single column width, which needs
        // a fixed-pitch font.
        f.Pitch = TFontPitch::fpFixed;
        f.SetHeight(-16);
        memo.SetFont(f);
        memo.SetColor(Qt::white);
        memo.show();
        // Qt gives keyboard focus to a widget in the active window, so the window is activated
        // before the focus is set.
        QApplication::setActiveWindow(&memo);
        memo.SetFocus();
    }
    // Text with the caret at "|".
    void Place(std::string marked)
    {
        // The mark must be present: without it find returns npos and erase throws. Its index is
        // also the caret offset once it is removed, so "a|bc" gives the text "abc" and caret 1. A
        // second bar would stay in the text.
        const auto at = marked.find('|');
        marked.erase(at, 1);
        memo.Model().SetText(marked);
        // Clears the flag after the text is set, so a test that looks at Modified sees the effect
        // of its own keys.
        memo.SetModified(false);
        memo.SetSelStart(std::int64_t(at));
    }
    // The reverse of Place, working on a copy of the text. It shows the caret but not the anchor,
    // so a selection has to be checked separately.
    std::string Marked() const
    {
        std::string t = memo.Model().Text();
        t.insert(std::size_t(memo.Model().Caret()), "|");
        return t;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&memo, key, mods); }
    // Characters the way a keyboard layout gives them: a key event carrying the text.
    void TypeText(const QString& text)
    {
        for (QChar ch : text) {
            // With an unknown key code, the widget can learn the character from the event's text
            // alone. No release event is sent.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&memo, &press);
        }
    }

    TVelmoMemo memo;
};

struct KeyCase {
    const char* name;
    // Both texts use the bar notation: Place reads this one, and Marked must produce the one in
    // after.
    std::string before;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::string after;
};

// Adds the parameter to the existing fixture, so the table cases get the same SetUp as the plain
// tests.
class MemoKeys : public Memo, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MemoKeys, DriveTheModel)
{
    const KeyCase& c = GetParam();
    Place(c.before);
    Key(c.key, c.mods);
    EXPECT_EQ(Marked(), c.after);
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// Some rows are easy to misread. Enter repeats the indent of the line it leaves. Backspace among
// leading blanks goes back to the indent of the line above, here from 4 blanks to 2. Shift+Delete
// removes the character before the caret, as Backspace does. The style keys insert a pair of codes
// and leave the caret between them. Ctrl+Delete stops before the line end. The page keys keep the
// column and stop at the first or last line.
INSTANTIATE_TEST_SUITE_P(
    Table, MemoKeys,
    ::testing::Values(
        KeyCase{"Enter", "  ab|", Qt::Key_Return, kNone, "  ab\r\n  |"},
        KeyCase{"Tab", "a|b", Qt::Key_Tab, kNone, "a\t|b"},
        KeyCase{"ShiftTab", "a|b", Qt::Key_Backtab, kShift, "a\t|b"},
        KeyCase{"CtrlT", "a|b", Qt::Key_T, kCtrl, "a\t|b"},
        KeyCase{"CtrlP", "a|b", Qt::Key_P, kCtrl, "a\r\n\x10\r\n|b"},
        KeyCase{"CtrlB", "a|b", Qt::Key_B, kCtrl, "a\x02|\x02" "b"},
        KeyCase{"CtrlI", "a|b", Qt::Key_I, kCtrl, "a\x01|\x01" "b"},
        KeyCase{"CtrlU", "a|b", Qt::Key_U, kCtrl, "a\x15|\x15" "b"},
        KeyCase{"CtrlH", "a|b", Qt::Key_H, kCtrl, "a\x03|\x03" "b"},
        KeyCase{"CtrlF", "a|b", Qt::Key_F, kCtrl, "a\x04|\x04" "b"},
        KeyCase{"Delete", "a|bc", Qt::Key_Delete, kNone, "a|c"},
        KeyCase{"ShiftDelete", "ab|c", Qt::Key_Delete, kShift, "a|c"},
        KeyCase{"CtrlDelete", "a|bc\r\nd", Qt::Key_Delete, kCtrl, "a|\r\nd"},
        KeyCase{"Backspace", "ab|c", Qt::Key_Backspace, kNone, "a|c"},
        KeyCase{"ShiftBackspace", "ab|c", Qt::Key_Backspace, kShift, "a|c"},
        KeyCase{"BackIndent", "  x\r\n    |y", Qt::Key_Backspace, kNone, "  x\r\n  |y"},
        KeyCase{"CtrlBackspace", "one two|", Qt::Key_Backspace, kCtrl, "one |"},
        KeyCase{"Left", "ab|c", Qt::Key_Left, kNone, "a|bc"},
        KeyCase{"Right", "ab|c", Qt::Key_Right, kNone, "abc|"},
        KeyCase{"Up", "abc\r\na|b", Qt::Key_Up, kNone, "a|bc\r\nab"},
        KeyCase{"Down", "a|bc\r\nab", Qt::Key_Down, kNone, "abc\r\na|b"},
        KeyCase{"Home", "ab|c", Qt::Key_Home, kNone, "|abc"},
        KeyCase{"End", "a|bc", Qt::Key_End, kNone, "abc|"},
        KeyCase{"CtrlHome", "ab\r\nc|d", Qt::Key_Home, kCtrl, "|ab\r\ncd"},
        KeyCase{"CtrlEnd", "a|b\r\ncd", Qt::Key_End, kCtrl, "ab\r\ncd|"},
        KeyCase{"CtrlLeft", "one, two|", Qt::Key_Left, kCtrl, "one, |two"},
        KeyCase{"CtrlRight", "|one, two", Qt::Key_Right, kCtrl, "one, |two"},
        KeyCase{"PageDown", "|a\r\nb", Qt::Key_PageDown, kNone, "a\r\n|b"},
        KeyCase{"PageUp", "a\r\nb|", Qt::Key_PageUp, kNone, "a|\r\nb"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Memo, TypedCharacters)
{
    Place("|");
    QTest::keyClicks(&memo, "Ab1 ");
    TypeText(QStringLiteral("Привет"));
    EXPECT_EQ(memo.Model().Text(), "Ab1 " + ui::ToAnsi(QStringLiteral("Привет")));
    Key(Qt::Key_Escape);
    Key(Qt::Key_A, kCtrl);  // character 1: nothing
    // Four characters from the first call and six Cyrillic letters of one byte each. Escape and
    // Ctrl+A must add nothing.
    EXPECT_EQ(memo.CharCount(), 10);
    EXPECT_TRUE(memo.Modified());
}

TEST_F(Memo, ShiftExtendsAndUndoRedoKeys)
{
    Place("ab|cd");
    Key(Qt::Key_Right, kShift);
    Key(Qt::Key_Right, kShift);
    EXPECT_EQ(memo.SelText(), "cd");
    EXPECT_EQ(memo.SelLength(), 2);
    // X replaces the selected "cd" and Y follows it. A single undo takes back both letters and the
    // deletion together.
    QTest::keyClicks(&memo, "XY");
    EXPECT_EQ(memo.Model().Text(), "abXY");
    Key(Qt::Key_Z, kCtrl);
    EXPECT_EQ(memo.Model().Text(), "abcd");
    EXPECT_TRUE(memo.RedoAvailable());
    Key(Qt::Key_Z, kCtrl | kShift);
    EXPECT_EQ(memo.Model().Text(), "abXY");
}

TEST_F(Memo, InsertTogglesOverwrite)
{
    Place("a|bc");
    Key(Qt::Key_Insert);
    EXPECT_TRUE(memo.Overwrite());
    // In overwrite mode the X takes the place of b instead of pushing it to the right.
    QTest::keyClicks(&memo, "X");
    EXPECT_EQ(Marked(), "aX|c");
    Key(Qt::Key_Insert);
    EXPECT_FALSE(memo.Overwrite());
    // With this option excluded, the Insert key must leave the mode as it is.
    memo.SetOptions(TMemoOptions(893).Exclude(pmoInsertKeyActive));
    Key(Qt::Key_Insert);
    EXPECT_FALSE(memo.Overwrite());
}

TEST_F(Memo, OnKeyPressRunsFirstAndMayChangeOrDropTheByte)
{
    std::vector<int> seen;
    memo.OnKeyPress = [&seen](char& k) {
        // Records the byte before changing it, so the list below shows what the widget passed in.
        // The cast keeps bytes from 0x80 up positive where char is signed.
        seen.push_back(static_cast<unsigned char>(k));
        if (k == 'a') k = char(0x80);
        // Setting the byte to zero drops the character: q is seen by the handler but does not
        // reach the text.
        if (k == 'q') k = 0;
    };
    Place("|");
    QTest::keyClicks(&memo, "aqz");
    Key(Qt::Key_Return);
    EXPECT_EQ(memo.Model().Text(), "\x80z\r\n");
    // Enter reaches the handler as 13, one call for the whole line end.
    EXPECT_EQ(seen, (std::vector<int>{'a', 'q', 'z', 13}));
    // A handler that turns Enter into a letter stops the line end.
    memo.OnKeyPress = [](char& k) {
        if (k == 13) k = 'E';
    };
    Key(Qt::Key_Return);
    EXPECT_EQ(memo.Model().Text(), "\x80z\r\nE");
}

TEST_F(Memo, ClipboardTakesTheWholeSelectionThroughTheAnsiTable)
{
    QClipboard* cb = QGuiApplication::clipboard();
    const std::string big(40000, 'c');
    memo.Model().SetText(big + ui::ToAnsi(QStringLiteral("Ж")) + "\r\nz");
    memo.SelectAll();
    memo.CopyToClipboard();
    // The Cyrillic letter is one byte in the model and one QChar on the clipboard, and the line
    // end counts as two, so 40,004 characters are expected with nothing cut off.
    EXPECT_EQ(cb->text().size(), 40000 + 1 + 2 + 1);
    EXPECT_TRUE(cb->text().contains(QStringLiteral("Ж\r\nz")));
    memo.CutToClipboard();
    EXPECT_EQ(memo.CharCount(), 0);
    memo.PasteFromClipboard();
    EXPECT_EQ(memo.Model().Text(), big + ui::ToAnsi(QStringLiteral("Ж")) + "\r\nz");
    // Ctrl+C with nothing selected leaves the clipboard alone; Ctrl+V and Ctrl+X are typed characters.
    cb->setText(QStringLiteral("keep"));
    // Leaves the caret at the start with nothing selected. The copy below must then keep the
    // clipboard, and the paste lands in front of the long text.
    memo.SetSelStart(0);
    Key(Qt::Key_C, kCtrl);
    EXPECT_EQ(cb->text(), QStringLiteral("keep"));
    Key(Qt::Key_V, kCtrl);
    EXPECT_EQ(memo.Model().Text().substr(0, 4), "keep");
    memo.SetSelStart(0);
    // Selects the four pasted letters, so removing them must restore the earlier text exactly.
    memo.SetSelLength(4);
    Key(Qt::Key_X, kCtrl);
    EXPECT_EQ(memo.Model().Text(), big + ui::ToAnsi(QStringLiteral("Ж")) + "\r\nz");
    EXPECT_EQ(cb->text(), QStringLiteral("keep"));
}

TEST_F(Memo, PasteRules)
{
    // The clipboard belongs to the application and outlives a test, so its content is set here
    // before the first paste.
    QClipboard* cb = QGuiApplication::clipboard();
    Place("|");
    // There is no CR LF anywhere in this text, so the lone LF counts as a line end and two
    // paragraphs result.
    cb->setText(QString::fromLatin1("one\ntwo"));  // line ends as other programs here give them
    memo.PasteFromClipboard();
    EXPECT_EQ(memo.Model().ParagraphCount(), 2);
    memo.Model().SetText("");
    cb->setText(QString::fromLatin1("a\r\nb\nc") + QChar(5));  // with CR LF, a lone LF stays a byte
    memo.PasteFromClipboard();
    EXPECT_EQ(memo.Model().Paragraph(1), B({'b', '\n', 'c', 5}));
    // An empty clipboard must leave the text as it is, both for the direct call and for
    // Shift+Insert below.
    cb->clear();
    memo.PasteFromClipboard();
    EXPECT_EQ(memo.Model().Paragraph(1), B({'b', '\n', 'c', 5}));
    Key(Qt::Key_Insert, kShift);
    EXPECT_EQ(memo.Model().ParagraphCount(), 2);
}

TEST_F(Memo, StatusAndLines)
{
    testutil::TempDir dir;
    dir.Write("t.txt", "A\nB");
    memo.Lines.LoadFromFile(dir.File("t.txt"));
    EXPECT_TRUE(memo.Modified());
    // The lone LF of the file becomes CR LF in the model: A, CR, LF and B make 4. The offset 4
    // used below is thus behind the B.
    EXPECT_EQ(memo.CharCount(), 4);
    EXPECT_EQ(memo.LineCount(), 2);
    EXPECT_EQ(memo.Lines.Count(), 2);
    EXPECT_EQ(memo.Lines[1], "B");
    memo.SetSelStart(4);
    // Lines and columns count from 0, so this is the second line, behind its first character.
    EXPECT_EQ(memo.CaretLine(), 1);
    EXPECT_EQ(memo.CaretColumn(), 1);
    // Takes the line end along with the line, so no empty line stays in front of the B.
    memo.Lines.Delete(0);
    EXPECT_EQ(memo.Model().Text(), "B");
    memo.Lines.SaveToFile(dir.File("o.txt"));
    EXPECT_EQ(dir.Read("o.txt"), "B");
    memo.Clear();
    // An empty text still has one line for the caret to stand on, while the list of lines reports
    // none.
    EXPECT_EQ(memo.LineCount(), 1);
    EXPECT_EQ(memo.Lines.Count(), 0);
    EXPECT_THROW(memo.Lines.LoadFromFile(dir.File("none")), Platform::EFOpenError);
}

TEST_F(Memo, WrapFollowsTheClientWidth)
{
    // One long word without blanks, so a line can break at any column and the first one is filled
    // completely.
    memo.Model().SetText(std::string(200, 'w'));
    const std::int64_t wide = memo.LineCount();
    memo.resize(200, 200);
    // Lets pending events such as the resize be handled before the lines are counted again.
    QApplication::processEvents();
    EXPECT_GT(memo.LineCount(), wide);
    // The text area is the client width less both margins.
    const int w = memo.Model().GetMetrics().width[0]['w'];  // 1/64 pixel
    // The pixels are multiplied by 64 to match the unit of the widths, and the division drops a
    // partial column. With a viewport of 200 and letters 10 pixels wide, 184 * 64 / 640 gives 18.
    const int cols = (memo.viewport()->width() - 16) * 64 / w;
    // Lines holds the wrapped lines, not whole paragraphs; otherwise the first would have 200
    // characters.
    EXPECT_EQ(memo.Lines[0].size(), std::size_t(cols));
}

TEST_F(Memo, ScrollCaretIntoView)
{
    std::string text;
    for (int i = 0; i < 500; ++i) text += "line\r\n";
    memo.Model().SetText(text);
    EXPECT_EQ(memo.TopLine(), 0);
    memo.Model().SetCaret(memo.CharCount());
    memo.ScrollCaretIntoView();
    EXPECT_GT(memo.TopLine(), 400);
    EXPECT_GE(memo.CaretLine(), memo.TopLine());
    EXPECT_LT(memo.CaretLine(), memo.TopLine() + memo.VisibleLines());
    ASSERT_TRUE(memo.SearchText("line", false, true, false));
    // The key has to scroll by itself, without a call to ScrollCaretIntoView.
    Key(Qt::Key_Home, kCtrl);
    EXPECT_EQ(memo.TopLine(), 0);
}

TEST_F(Memo, Mouse)
{
    memo.Model().SetText("alpha beta, gamma\r\nsecond");
    const int cw = QFontMetrics(ResolveFont(memo.Font())).horizontalAdvance('x');
    const int lh = QFontMetrics(ResolveFont(memo.Font())).height();
    // Turns a column and line into a point one pixel inside the left edge of the cell and halfway
    // down the line, so rounding does not pick a neighbour.
    auto at = [&](int col, int line) { return QPoint(TVelmoMemo::LeftMargin + col * cw + 1, line * lh + lh / 2); };
    // In a Qt scroll area the mouse events arrive at the viewport, and its coordinates are the
    // ones the points are built in.
    QWidget* vp = memo.viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at(6, 0));
    EXPECT_EQ(memo.Model().Caret(), 6);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, at(2, 1));
    EXPECT_EQ(memo.SelStart(), 6);
    // The first line has 17 characters and its line end two, so the second starts at 19 and column
    // 2 there is offset 21. The anchor stays at 6.
    EXPECT_EQ(memo.SelLength(), 21 - 6);
    // Column 14 is inside "gamma", which begins at 12; the double click must find both ends of the
    // word.
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, at(14, 0));
    EXPECT_EQ(memo.SelText(), "gamma");
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at(1, 0));
    QTest::mouseMove(vp, at(4, 0));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at(4, 0));
    EXPECT_EQ(memo.SelText(), "lph");
    // Beyond the line end the caret stands on virtual blanks.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at(9, 1));
    EXPECT_EQ(memo.CaretColumn(), 9);
    // "second" has 6 letters, so the column can be 9 while the text offset stays at the end of the
    // text.
    EXPECT_EQ(memo.Model().Caret(), memo.CharCount());
}

TEST_F(Memo, FontColourAndFocus)
{
    TMemoFont f = memo.Font();
    f.Name = "Terminal";
    f.SetSize(12);
    memo.SetFont(f);
    EXPECT_EQ(memo.Font().Name, "Terminal");
    EXPECT_EQ(memo.Font().Size(), 12);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, kept as a negative height.
    EXPECT_EQ(memo.Font().Height(), -16);
    memo.SetColor(QColor(1, 2, 3));
    EXPECT_EQ(memo.Color(), QColor(1, 2, 3));
    EXPECT_TRUE(memo.Focused());
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    EXPECT_FALSE(memo.Focused());
}

// ---- drawing ----

int Ink(const QImage& img, QRect r, const std::function<bool(QColor)>& is)
{
    int n = 0;
    // Clipping keeps pixelColor within the image. A rectangle fully outside becomes empty and
    // counts 0.
    r = r.intersected(img.rect());
    // QRect's bottom and right are the last pixels inside it, hence the inclusive comparisons.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += is(img.pixelColor(x, y));
    return n;
}

TEST_F(Memo, StyledLineShowsBoldAndHighlightPixels)
{
    TMemoFont f = memo.Font();
    f.SetHeight(-28);
    f.Color = Qt::black;
    memo.SetFont(f);
    memo.resize(600, 120);
    // Four plain, four bold, four highlighted letters of the same kind.
    memo.Model().SetText("MMMM\x02MMMM\x02\x03MMMM\x03");
    memo.Model().SetCaret(memo.CharCount());
    // Without the focus no caret is painted, which would otherwise add ink to the picture.
    memo.clearFocus();
    QApplication::processEvents();
    const QImage img = memo.viewport()->grab().toImage();
    // Position 4 is the end of the plain run, and the result is in 1/64 pixel. The codes take no
    // width, so the bold and highlighted runs follow at one and two times this distance.
    const int cw = int(memo.Model().XOfPosition(4) / 64);
    const int lh = QFontMetrics(ResolveFont(memo.Font())).height();
    const QRect plain(TVelmoMemo::LeftMargin, 0, cw, lh);
    const QRect bold = plain.translated(cw, 0);
    const QRect high = plain.translated(2 * cw, 0);
    // Both tests leave a gap between them, so the blended pixels at the letters' edges count as
    // neither dark nor red.
    auto dark = [](QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; };
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    const int plainInk = Ink(img, plain, dark), boldInk = Ink(img, bold, dark);
    EXPECT_GT(plainInk, 50);
    // Asks for at least a fifth more ink, so a few stray edge pixels cannot pass for bold.
    EXPECT_GT(boldInk, plainInk + plainInk / 5) << "bold letters carry more ink";
    EXPECT_GT(Ink(img, high, red), 50) << "highlighted letters are red";
    EXPECT_EQ(Ink(img, plain, red), 0);
    EXPECT_EQ(Ink(img, high, dark), 0);
}

TEST_F(Memo, UnderlinedRunHasALineUnderIt)
{
    TMemoFont f = memo.Font();
    f.SetHeight(-28);
    f.Color = Qt::black;
    memo.SetFont(f);
    memo.resize(600, 120);
    memo.Model().SetText("____\x15____\x15");
    memo.clearFocus();
    const QImage underlined = memo.viewport()->grab().toImage();
    // The same eight characters without codes serve as the reference. The first four must match in
    // ink, and the second four may differ by the underline alone.
    memo.Model().SetText("________");
    const QImage plain = memo.viewport()->grab().toImage();
    const int cw = int(memo.Model().XOfPosition(4) / 64);
    const int lh = QFontMetrics(ResolveFont(memo.Font())).height();
    auto dark = [](QColor c) { return c.value() < 100; };
    const QRect first(TVelmoMemo::LeftMargin, 0, cw, lh), second = first.translated(cw, 0);
    EXPECT_EQ(Ink(underlined, first, dark), Ink(plain, first, dark));
    EXPECT_GT(Ink(underlined, second, dark), Ink(plain, second, dark)) << "the underline adds ink";
}

TEST_F(Memo, TerminalShowsCodePage866)
{
    auto draw = [&](const std::string& name, const std::string& bytes) {
        TMemoFont f = memo.Font();
        f.Name = name;
        f.SetHeight(-20);
        memo.SetFont(f);
        memo.Model().SetText(bytes);
        // Whole pictures are compared below, so a caret in one of them would spoil the result.
        memo.clearFocus();
        return memo.viewport()->grab().toImage();
    };
    // 0x80 is А in code page 866, 0xC0 is А in Windows-1251; "Terminal" stands for DejaVu Sans Mono.
    const QImage dos = draw("Terminal", "\x80\x80");
    const QImage win = draw("DejaVu Sans Mono", "\xC0\xC0");
    const QImage other = draw("Terminal", "\xC0\xC0");
    EXPECT_EQ(dos, win);
    // The same byte under the other font name must give another glyph: 0xC0 is a line-drawing
    // character in code page 866.
    EXPECT_NE(dos, other);
}

TEST_F(Memo, CaretAndControlBytes)
{
    memo.Model().SetText("");
    memo.Model().SetCaret(0);
    memo.SetFocus();
    memo.SetSelStart(0);  // shows the caret
    QImage img = memo.viewport()->grab().toImage();
    auto dark = [](QColor c) { return c.value() < 60; };
    const int lh = QFontMetrics(ResolveFont(memo.Font())).height();
    ASSERT_TRUE(memo.Focused());
    // In an empty text the caret stands at the left margin, 8 pixels in. Both of its columns must
    // be dark over the full line height, hence exactly 2 * lh.
    EXPECT_EQ(Ink(img, QRect(8, 0, 2, lh), dark), 2 * lh) << "a caret 2 pixels wide";
    EXPECT_EQ(Ink(img, QRect(10, 0, 20, lh), dark), 0);
    // Switches to overwrite mode, whose caret must reach into the area that was just found blank.
    Key(Qt::Key_Insert);
    img = memo.viewport()->grab().toImage();
    EXPECT_GT(Ink(img, QRect(10, 0, 20, lh), dark), 0) << "the overwrite caret is wide";
    // A NUL byte is drawn, a style code is not.
    memo.clearFocus();
    // Two style codes with nothing between them must take no room, so the picture has to equal
    // that of "ab".
    memo.Model().SetText(B({'a', 2, 2, 'b'}));
    const QImage codes = memo.viewport()->grab().toImage();
    memo.Model().SetText("ab");
    const QImage plain = memo.viewport()->grab().toImage();
    EXPECT_EQ(codes, plain);
    // The bytes are given as a list because a plain string literal would end at the NUL when
    // converted to a string.
    memo.Model().SetText(B({'a', 0, 'b'}));
    EXPECT_NE(memo.viewport()->grab().toImage(), plain);
}

} // namespace
