// The numeric edit control as a widget: its value kept only as text, the setters, the focus steps and
// the keys as a user types them.
#include "editor/calc/HexEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace HexEdits;

namespace {

// Drives the real widget through its setters and through Qt events, then reads back its text and,
// where it matters, the clipboard. The number lives in the text alone: GetValue parses it, while
// the setters and the loss of focus parse it and write it back clamped in the current base. Key
// events pass the filters before the line edit acts on them, so a refused key leaves the text
// unchanged. The clipboard is shared by the whole process, so tests that depend on its content set
// or clear it first. Widgets can only be built while a QApplication exists.
void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
// An empty QMimeData makes a clipboard with no text at all, which a paste check treats differently
// from an empty text. The clipboard takes ownership of the object, so it is not deleted here.
void ClearClipboard() { QGuiApplication::clipboard()->setMimeData(new QMimeData); }

// sendEvent delivers at once and does not take the event over, so it can live on the stack and its
// effects are visible on return. The widget need not be shown or hold the focus.
void FocusOut(QWidget& w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&w, &e);
}

} // namespace

// The bounds start as 0..0, which would hold every value at 0 if they applied; with Validate off
// they do not.
TEST(HexEdit, NewControlShowsZero)
{
    THexEdit e;
    EXPECT_EQ(e.text(), "0");
    EXPECT_EQ(e.GetValue(), 0);
    EXPECT_EQ(e.NumBase(), ebHex);
    EXPECT_EQ(e.MinValue(), 0);
    EXPECT_EQ(e.MaxValue(), 0);
    EXPECT_FALSE(e.Validate());
    EXPECT_TRUE(e.AutoSelect());
}

TEST(HexEdit, ValueIsWrittenClampedInTheBase)
{
    struct Case { std::int32_t value; TEditBase base; const char* text; };
    const std::vector<Case> cases = {
        {-5, ebHex, "0"}, {INT_MIN, ebDec, "0"},
        {255, ebHex, "FF"}, {255, ebDec, "255"}, {255, ebOct, "377"}, {255, ebBin, "11111111"},
        {INT_MAX, ebHex, "7FFFFFFF"},
    };
    for (const auto& c : cases) {
        THexEdit e;
        e.SetNumBase(c.base);
        e.SetValue(c.value);
        EXPECT_EQ(e.text(), c.text) << c.value << " base " << int(c.base);
        // The number comes back by parsing the text just written, so this also checks that writing
        // and reading agree in the base.
        EXPECT_EQ(e.GetValue(), e.ClampValue(c.value));
    }
}

// Assigning a text goes past the key filters and the clamp, and GetValue reads whatever is there
// at that moment. A number remembered beside the text would be out of date after setText.
TEST(HexEdit, TheTextIsTheOnlyStorage)
{
    THexEdit e;
    e.setText("FF");
    EXPECT_EQ(e.GetValue(), 255);
    e.setText("FFFFFFFF");
    EXPECT_EQ(e.GetValue(), -1);  // read without a clamp
    e.setText("00A");
    EXPECT_EQ(e.GetValue(), 10);
    EXPECT_EQ(e.text(), "00A");  // an assigned text stays as assigned
    e.SetText("12zz");
    EXPECT_EQ(e.Text(), "12zz");
}

// The text must be read in the old base before the new one takes effect. Read as decimal, "FF"
// would give 15 * 10 + 15 = 165 instead of 255.
TEST(HexEdit, NumBaseSwitchKeepsTheNumber)
{
    THexEdit e;
    e.setText("FF");
    e.SetNumBase(ebDec);
    EXPECT_EQ(e.text(), "255");
    e.SetNumBase(ebBin);
    EXPECT_EQ(e.text(), "11111111");
    e.SetNumBase(ebOct);
    EXPECT_EQ(e.text(), "377");

    THexEdit negative;
    negative.setText("FFFFFFFF");
    negative.SetNumBase(ebDec);
    // "FFFFFFFF" reads as -1, and the switch writes through the clamp, so the number is not kept
    // here but becomes 0.
    EXPECT_EQ(negative.text(), "0");

    // Also the same base renders anew.
    THexEdit same;
    same.setText("00a");
    same.SetNumBase(ebHex);
    EXPECT_EQ(same.text(), "2A");  // "a" reads 42
}

// A setter stores a negative bound as 0 and then writes the current number again under the new
// rules, so the text can change without a call to SetValue.
TEST(HexEdit, BoundsNeverNegativeAndAppliedWithValidate)
{
    THexEdit e;
    e.SetValidate(true);
    e.SetMaxValue(20);
    e.SetMinValue(10);
    EXPECT_EQ(e.text(), "A");  // the setters re-render: 0 became 10
    e.SetValue(5);
    EXPECT_EQ(e.text(), "A");
    e.SetValue(30);
    EXPECT_EQ(e.text(), "14");
    e.SetMinValue(-3);
    EXPECT_EQ(e.MinValue(), 0);
    // Stored as 0, which makes the range 0..0 and takes the 20 on display down to 0.
    e.SetMaxValue(-1);
    EXPECT_EQ(e.MaxValue(), 0);
    EXPECT_EQ(e.text(), "0");

    THexEdit crossed;
    crossed.SetNumBase(ebDec);
    crossed.SetValidate(true);
    crossed.SetMinValue(20);
    crossed.SetMaxValue(10);
    // 19 is below the lower bound and becomes 20; the 20 set afterwards passes that test, exceeds
    // 10 and becomes 10.
    crossed.SetValue(19);
    EXPECT_EQ(crossed.text(), "20");
    crossed.SetValue(20);
    EXPECT_EQ(crossed.text(), "10");

    // Without Validate the bounds are kept but not applied, until Validate is switched on.
    THexEdit later;
    later.SetValue(255);
    later.SetMaxValue(20);
    EXPECT_EQ(later.text(), "FF");
    later.SetValidate(true);
    EXPECT_EQ(later.text(), "14");
}

TEST(HexEdit, ValuesAtAndJustPastEachBoundAreWrittenAsTheBound)
{
    struct Case { std::int32_t value; const char* text; };
    const std::vector<Case> cases = {
        {9, "10"}, {10, "10"}, {11, "11"}, {19, "19"}, {20, "20"}, {21, "20"}, {INT_MAX, "20"},
    };
    // One control serves all rows, because SetValue replaces the text whatever the row before left
    // in it.
    THexEdit e;
    e.SetNumBase(ebDec);
    e.SetValidate(true);
    e.SetMaxValue(20);
    e.SetMinValue(10);
    for (const auto& c : cases) {
        e.SetValue(c.value);
        EXPECT_EQ(e.text(), c.text) << c.value;
        EXPECT_EQ(e.GetValue(), std::stoi(c.text)) << c.value;
    }
}

// Leaving reads the text and writes it back clamped: "00A" is 10 and shows as "A", an empty text
// reads 0, and "FFFFFFFF" is -1 and becomes 0. With the upper bound of 20, "FF" ends as 20, which
// is "14" in hex.
TEST(HexEdit, LeavingTheControlReRendersItsText)
{
    struct Case { const char* typed; const char* shown; };
    const std::vector<Case> cases = {{"00A", "A"}, {"", "0"}, {"FFFFFFFF", "0"}, {"1F", "1F"}};
    for (const auto& c : cases) {
        THexEdit e;
        e.setText(c.typed);
        FocusOut(e);
        EXPECT_EQ(e.text(), c.shown) << c.typed;
    }
    THexEdit bounded;
    bounded.SetValidate(true);
    bounded.SetMaxValue(20);
    bounded.setText("FF");
    FocusOut(bounded);
    EXPECT_EQ(bounded.text(), "14");
}

// Fixes the order within the focus-out step: editingFinished is emitted first and the text is
// written anew afterwards. The other way round, the handler would already see "A".
TEST(HexEdit, ExitHandlerSeesTheTextAsTyped)
{
    THexEdit e;
    QString seen;
    QObject::connect(&e, &QLineEdit::editingFinished, [&] { seen = e.text(); });
    e.setText("00A");
    FocusOut(e);
    EXPECT_EQ(seen, "00A");
    EXPECT_EQ(e.text(), "A");
}

TEST(HexEdit, EnteringSelectsAllWithAutoSelect)
{
    THexEdit e;
    e.SetValue(0x1234);
    // Puts the caret in the middle with nothing selected, so a selection found later can only come
    // from the focus event.
    e.setCursorPosition(2);
    // Not from the keyboard, where the line edit would select all by itself.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(&e, &in);
    EXPECT_EQ(e.selectedText(), "1234");

    THexEdit plain;
    plain.SetAutoSelect(false);
    plain.SetValue(0x1234);
    plain.setCursorPosition(2);
    QFocusEvent other(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(&plain, &other);
    EXPECT_EQ(plain.selectedText(), "");
}

namespace {

// A typed sequence on a control set up for one row.
struct KeyRow {
    const char* name;
    TEditBase base;
    bool validate;
    std::int32_t min, max;
    const char* text;
    int selStart, selLength;  // selLength 0: the caret at selStart
    // A function rather than a string, so that one row can mix typed characters with special keys,
    // as the Ctrl+Z row does.
    std::function<void(QWidget*)> keys;
    const char* result;
};

// The text goes in after the setters, since those write it anew: the row that starts from "2" with
// bounds 10..20 would otherwise begin as "10". The caret or selection comes last, because setText
// drops the selection and moves the caret to the end.
void RunRow(const KeyRow& r)
{
    THexEdit e;
    e.SetNumBase(r.base);
    e.SetMaxValue(r.max);
    e.SetMinValue(r.min);
    e.SetValidate(r.validate);
    e.setText(r.text);
    if (r.selLength > 0)
        e.setSelection(r.selStart, r.selLength);
    else
        e.setCursorPosition(r.selStart);
    r.keys(&e);
    EXPECT_EQ(e.text(), r.result) << r.name;
}

// Only the pointer is captured, so the string must live until the row has run; the literals in the
// tables do.
auto Type(const char* s) { return [s](QWidget* w) { QTest::keyClicks(w, s); }; }
// Characters the test library has no key for arrive with their text only, as a keyboard layout gives them.
auto TypeText(const QString& s)
{
    // The text is captured by value, so the returned function does not depend on the caller's
    // string.
    return [s](QWidget* w) {
        for (QChar c : s) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    };
}
auto Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return [k, m](QWidget* w) { QTest::keyClick(w, k, m); }; }

} // namespace

// A refused key does not stop the sequence: of "8970" typed in octal, 8 and 9 are dropped and 7
// and 0 still arrive, giving "770". With bounds 10..20, both 1 and 5 after "2" are refused, as 21
// and 25 are too big.
TEST(HexEdit, TypedKeysAreFilteredByTheBase)
{
    ClearClipboard();
    const std::vector<KeyRow> rows = {
        {"binary refuses 2..9 and A..F", ebBin, false, 0, 0, "1", 1, 0, Type("23456789ABCDEFabcdef"), "1"},
        {"binary takes 0 and 1", ebBin, false, 0, 0, "1", 1, 0, Type("01"), "101"},
        {"octal refuses 8 and 9", ebOct, false, 0, 0, "7", 1, 0, Type("8970"), "770"},
        {"decimal refuses letters", ebDec, false, 0, 0, "9", 1, 0, Type("Aa9"), "99"},
        {"hex upper-cases", ebHex, false, 0, 0, "F", 1, 0, Type("abc"), "FABC"},
        {"G, space and signs nowhere", ebHex, false, 0, 0, "F", 1, 0, Type("Gg -+.:"), "F"},
        {"Enter refused", ebDec, false, 0, 0, "5", 1, 0, Key(Qt::Key_Return), "5"},
        {"Cyrillic refused", ebHex, false, 0, 0, "5", 1, 0, TypeText(QStringLiteral("аА")), "5"},
        {"digit replaces the selection", ebDec, false, 0, 0, "123", 1, 1, Type("9"), "193"},
        {"bounds refuse a digit", ebDec, true, 10, 20, "2", 1, 0, Type("15"), "2"},
        {"bounds take a digit", ebDec, true, 10, 20, "1", 1, 0, Type("5"), "15"},
        {"backspace at the start", ebDec, false, 0, 0, "5", 0, 0, Key(Qt::Key_Backspace), "5"},
        {"backspace", ebDec, false, 0, 0, "5", 1, 0, Key(Qt::Key_Backspace), ""},
        {"backspace of the last digit above the bound", ebDec, true, 5, 9, "5", 1, 0, Key(Qt::Key_Backspace), "5"},
        {"backspace of a selection", ebDec, true, 10, 99, "123", 1, 1, Key(Qt::Key_Backspace), "13"},
        {"delete", ebDec, false, 0, 0, "5", 0, 0, Key(Qt::Key_Delete), ""},
        {"delete of the last digit above the bound", ebDec, true, 5, 9, "5", 0, 0, Key(Qt::Key_Delete), "5"},
        {"Ctrl+Delete judged as one character", ebDec, false, 0, 0, "123", 0, 0, Key(Qt::Key_Delete, Qt::ControlModifier), "23"},
        {"Ctrl+Backspace refused", ebDec, false, 0, 0, "123", 3, 0, Key(Qt::Key_Backspace, Qt::ControlModifier), "123"},
        {"Ctrl+Z refused", ebDec, false, 0, 0, "1", 1, 0, [](QWidget* w) {
             // Typed first so that there is a step to undo; "12" still standing afterwards shows
             // that the undo did not run.
             QTest::keyClicks(w, "2");
             QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
         }, "12"},
        {"cursor keys pass", ebHex, false, 0, 0, "12", 2, 0, [](QWidget* w) {
             // Home must get through the filter and move the caret, or the "F" would land at the
             // end as "12F".
             QTest::keyClick(w, Qt::Key_Home);
             QTest::keyClicks(w, "F");
         }, "F12"},
    };
    for (const auto& r : rows) RunRow(r);
}

// The selection decides the paste: over all of "FF" the result is hex 12, or 18, while beside it
// "FF12" would exceed 255. In binary the 2 alone is enough to refuse.
TEST(HexEdit, ClipboardKeysAreJudgedWithTheSelectionReplaced)
{
    SetClipboard("12");
    const std::vector<KeyRow> rows = {
        {"Ctrl+V over all", ebHex, true, 0, 255, "FF", 0, 2, Key(Qt::Key_V, Qt::ControlModifier), "12"},
        {"Shift+Insert over all", ebHex, true, 0, 255, "FF", 0, 2, Key(Qt::Key_Insert, Qt::ShiftModifier), "12"},
        {"Ctrl+V beside", ebHex, true, 0, 255, "FF", 2, 0, Key(Qt::Key_V, Qt::ControlModifier), "FF"},
        {"Shift+Insert in binary", ebBin, false, 0, 0, "1", 1, 0, Key(Qt::Key_Insert, Qt::ShiftModifier), "1"},
        {"Ctrl+X of the last digit above the bound", ebDec, true, 5, 9, "5", 0, 1, Key(Qt::Key_X, Qt::ControlModifier), "5"},
        {"Shift+Delete of the last digit above the bound", ebDec, true, 5, 9, "5", 0, 1, Key(Qt::Key_Delete, Qt::ShiftModifier), "5"},
    };
    for (const auto& r : rows) RunRow(r);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");  // the refused cuts put nothing there

    // A paste is taken or refused as a whole: the "1A" at the end is not picked out of the text.
    SetClipboard("hex 1A");
    RunRow({"a text with other characters", ebHex, false, 0, 0, "F", 1, 0, Key(Qt::Key_V, Qt::ControlModifier), "F"});
}

TEST(HexEdit, WithoutClipboardTextPasteKeysAreDropped)
{
    // Without text there is nothing to judge, so the paste is refused even though these rows set
    // no bounds.
    ClearClipboard();
    const std::vector<KeyRow> rows = {
        {"Ctrl+V", ebHex, false, 0, 0, "F", 1, 0, Key(Qt::Key_V, Qt::ControlModifier), "F"},
        {"Shift+Insert", ebHex, false, 0, 0, "F", 1, 0, Key(Qt::Key_Insert, Qt::ShiftModifier), "F"},
    };
    for (const auto& r : rows) RunRow(r);
}

TEST(HexEdit, CutAndCopyKeysReachTheClipboard)
{
    // text is what the control keeps after the key, and clip is what the clipboard then holds.
    struct Row { const char* name; Qt::Key key; Qt::KeyboardModifiers mods; const char* text; const char* clip; };
    const std::vector<Row> rows = {
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "15", "15"},
        {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, "15", "15"},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "", "15"},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, "", "15"},
    };
    for (const auto& r : rows) {
        // Reset for each row, so that a "15" found afterwards was put there by this row's key and
        // not by the one before.
        SetClipboard("old");
        THexEdit e;
        e.SetNumBase(ebDec);
        e.SetValue(15);
        e.selectAll();
        QTest::keyClick(&e, r.key, r.mods);
        EXPECT_EQ(e.text(), r.text) << r.name;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), r.clip) << r.name;
    }
    // Copy passes even where a cut would be refused.
    SetClipboard("old");
    THexEdit locked;
    // No value is set: with Validate on and bounds 5..9, the setters themselves turn the initial 0
    // into 5. Cutting that digit would leave 0, below the bound, yet copying it is allowed.
    locked.SetNumBase(ebDec);
    locked.SetValidate(true);
    locked.SetMaxValue(9);
    locked.SetMinValue(5);
    locked.selectAll();
    QTest::keyClick(&locked, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "5");
}

TEST(HexEdit, ADescendantAcceptsOtherCharacters)
{
    // The widget's key handling has to reach the overridden check, so that a descendant can widen
    // the accepted characters without touching the filters.
    class TSignedEdit : public THexEdit {
    public:
        bool IsValidChar(char key) const override { return key == '-' || THexEdit::IsValidChar(key); }
    };
    TSignedEdit e;
    e.SetNumBase(ebDec);
    // The minus sign has to go in front of the initial "0". The "x" that follows is refused by the
    // inherited check, so "-0" remains.
    e.setCursorPosition(0);
    QTest::keyClicks(&e, "-x");
    EXPECT_EQ(e.text(), "-0");
}
