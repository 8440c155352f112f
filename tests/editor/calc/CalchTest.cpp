// The calculator dialog: its sequences of digits and operations by button and by key, the division by
// zero, the base switch, the clipboard buttons and the modal run that keeps the value between openings.
#include "editor/calc/calch.h"

#include "common/ui/Dialogs.h"
#include "common/ui/Text.h"
#include "editor/calc/HexEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds strings of characters such as "2+3=" to a real THexCalc, as button clicks or as typed
// keys, and checks the display, the stored first operand and the pending sign. State lies partly
// in the dialog's controls and partly in calch, where NewNumber tells whether the next digit
// replaces the display or extends it. A clean start therefore needs calch::ResetState and then a
// new dialog, in that order. Most tests work on the hidden dialog; those about opening and closing
// go through RunModal, which passes a number in and out by calch::RunCalculator.
enum class Input { Buttons, Keys };

class CalcTest : public ::testing::Test {
protected:
    CalcTest()
    {
        // The calch variables outlive a dialog, so without this a test would begin with what the
        // last one left.
        calch::ResetState();
        calc = std::make_unique<THexCalc>();
    }

    std::string Display() const { return calc->HexEdit1->Text(); }
    // The first operand is kept as text in a hidden edit, written in the current base: after "FF+"
    // and a switch to Dec it reads "255".
    std::string Operand() const { return calc->HexEdit2->Text(); }
    // Empty when no operation waits for its second operand.
    std::string Pending() const { return ui::ToAnsi(calc->Panel1->text()); }

    // Button numbers do not follow the digits: "2" is Button4 and "5" is Button2. The backslash
    // stands for the reset button. An unknown character fails the test but does not stop it; the
    // null result makes Press skip it.
    QPushButton* ButtonFor(char c) const
    {
        THexCalc& f = *calc;
        switch (c) {
        case '0': return f.Button6;  case '1': return f.Button1;  case '2': return f.Button4;
        case '3': return f.Button7;  case '4': return f.Button10; case '5': return f.Button2;
        case '6': return f.Button5;  case '7': return f.Button8;  case '8': return f.Button11;
        case '9': return f.Button3;  case 'A': return f.Button9;  case 'B': return f.Button12;
        case 'C': return f.Button13; case 'D': return f.Button14; case 'E': return f.Button15;
        case 'F': return f.Button16; case '+': return f.Button17; case '-': return f.Button18;
        case '*': return f.Button19; case '/': return f.Button20; case '=': return f.Button22;
        case '\\': return f.Button21;
        default: ADD_FAILURE() << "no button for " << c; return nullptr;
        }
    }

    // Where a typed key arrives: the focused control of the dialog, else the dialog.
    QWidget* KeyTarget() const
    {
        // There is no focus widget while the window is inactive, and after a message box the focus
        // may be elsewhere; in both cases the key goes to the dialog itself.
        QWidget* w = QApplication::focusWidget();
        return w && w->window() == calc.get() ? w : calc.get();
    }

    void Press(const std::string& seq, Input how = Input::Buttons)
    {
        for (char c : seq) {
            if (how == Input::Buttons) {
                // click() does nothing on a disabled button, so a digit outside the base is
                // dropped here as it is by key.
                if (QPushButton* b = ButtonFor(c)) b->click();
            } else {
                // The target is looked up again for each key, as handling the previous one can
                // move the focus.
                QTest::keyClick(KeyTarget(), c);
            }
        }
    }

    // Clicks the item as a user would, so the conversion runs too. 0 is Hex, 1 Oct, 2 Bin, 3 Dec.
    void SelectBase(int index) { calc->RadioGroup1->Item(index)->click(); }

    // Runs the frame's command; inside runs once the dialog is up and must close it.
    void RunModal(std::int32_t& value, const std::function<void()>& inside)
    {
        bool ran = false;
        // Queued first, because RunCalculator returns only once the dialog has closed.
        QTimer::singleShot(0, calc.get(), [&] {
            ran = true;
            inside();
        });
        // Ends a dialog that inside left open, after ten seconds, so that the run fails instead of
        // hanging. As a local it is destroyed on return and cannot fire into a later opening.
        QTimer guard;
        guard.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            calc->done(0);
        });
        guard.start(10000);
        // value works both ways: it is shown on opening and replaced by the number on the display
        // at closing.
        calch::RunCalculator(*calc, value);
        // Without this, checks placed in inside would pass unnoticed if it had not run.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(timedOut) << "the dialog did not close";
        EXPECT_FALSE(calc->isVisible());
    }

    // Built before the dialog and destroyed after it. The box of a division by zero is recorded
    // here, where a real one would wait for a user.
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<THexCalc> calc;
};

} // namespace

TEST_F(CalcTest, FormStartsAsDesigned)
{
    EXPECT_EQ(calc->windowTitle(), QStringLiteral("Калькулятор Hex, Oct, Bin, Dec форматов"));
    EXPECT_EQ(calc->size(), QSize(346, 296));
    // The first digit replaces the "0" instead of following it.
    EXPECT_TRUE(calch::NewNumber);
    EXPECT_EQ(Display(), "0");
    EXPECT_EQ(Operand(), "0");
    EXPECT_EQ(Pending(), "");
    EXPECT_FALSE(calc->HexEdit1->isEnabled());
    // isHidden and not isVisible: the dialog is not shown yet, so every child would count as not
    // visible.
    EXPECT_TRUE(calc->HexEdit2->isHidden());
    EXPECT_EQ(calc->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(calc->RadioGroup1->title(), QStringLiteral("Формат представления числа"));
    const QStringList items{"Hex", "Oct", "Bin", "Dec"};
    ASSERT_EQ(calc->RadioGroup1->Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(calc->RadioGroup1->Item(i)->text(), items[i]);

    struct Place { QWidget* w; const char* caption; QRect rect; };
    THexCalc& f = *calc;
    // HexEdit2 lies within the rectangle of HexEdit1, both ending at x = 297, so it would cover
    // part of the display if it were shown.
    const std::vector<Place> places = {
        {f.HexEdit1, nullptr, {8, 8, 289, 24}},     {f.RadioGroup1, nullptr, {8, 56, 329, 33}},
        {f.Panel1, nullptr, {312, 6, 25, 25}},      {f.HexEdit2, nullptr, {144, 8, 153, 20}},
        {f.Button1, "1", {8, 136, 49, 25}},         {f.Button4, "2", {72, 136, 49, 25}},
        {f.Button7, "3", {136, 136, 49, 25}},       {f.Button10, "4", {200, 136, 49, 25}},
        {f.Button17, "+", {264, 136, 75, 25}},      {f.Button2, "5", {8, 168, 49, 25}},
        {f.Button5, "6", {72, 168, 49, 25}},        {f.Button8, "7", {136, 168, 49, 25}},
        {f.Button11, "8", {200, 168, 49, 25}},      {f.Button18, "-", {264, 168, 75, 25}},
        {f.Button3, "9", {8, 200, 49, 25}},         {f.Button6, "0", {72, 200, 49, 25}},
        {f.Button9, "A", {136, 200, 49, 25}},       {f.Button12, "B", {200, 200, 49, 25}},
        {f.Button19, "*", {264, 200, 75, 25}},      {f.Button13, "C", {8, 232, 49, 25}},
        {f.Button14, "D", {72, 232, 49, 25}},       {f.Button15, "E", {136, 232, 49, 25}},
        {f.Button16, "F", {200, 232, 49, 25}},      {f.Button20, "/", {264, 232, 75, 25}},
        {f.Button23, "Закрыть", {8, 264, 113, 25}}, {f.Button21, "Сброс", {136, 264, 113, 25}},
        {f.Button22, "=", {264, 264, 73, 25}},
        {f.Button24, "Результат в окно обмена", {8, 104, 161, 25}},
        {f.Button25, "Вставить из окна обмена", {184, 104, 153, 25}},
    };
    for (const auto& p : places) {
        ASSERT_NE(p.w, nullptr);
        // Geometry is relative to the parent, so the rectangles mean something only for direct
        // children.
        EXPECT_EQ(p.w->parentWidget(), calc.get());
        EXPECT_EQ(p.w->geometry(), p.rect) << (p.caption ? p.caption : "");
        if (p.caption) {
            auto* b = qobject_cast<QPushButton*>(p.w);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->text(), QString::fromUtf8(p.caption));
            // Holds for A to F too, because the form starts in Hex.
            EXPECT_TRUE(b->isEnabled()) << p.caption;
        }
    }
}

TEST_F(CalcTest, TabOrderFollowsTheForm)
{
    THexCalc& f = *calc;
    // The radio group is represented by its first item.
    const std::vector<QWidget*> expected = {
        f.RadioGroup1->Item(0), f.Button1, f.Button2, f.Button3, f.Button4, f.Button5, f.Button6, f.Button7,
        f.Button8, f.Button9, f.Button10, f.Button11, f.Button12, f.Button13, f.Button14, f.Button15, f.Button16,
        f.Button17, f.Button18, f.Button19, f.Button20, f.Button21, f.Button22, f.Button23, f.Button24, f.Button25};
    std::vector<QWidget*> chain;
    QWidget* w = f.HexEdit1;
    // Walks the ring once from HexEdit1. Widgets outside the list, such as the other radio items,
    // are passed over, so only the relative order counts; a missing one makes the lists differ.
    // The bound ends a ring that does not return to its start.
    for (int guard = 0; guard < 200; ++guard) {
        w = w->nextInFocusChain();
        if (w == f.HexEdit1) break;
        if (std::find(expected.begin(), expected.end(), w) != expected.end()) chain.push_back(w);
    }
    EXPECT_EQ(chain, expected);
}

TEST_F(CalcTest, SequencesGiveTheseDisplaysByButtonAndByKey)
{
    struct Row { const char* name; const char* seq; const char* display; const char* pending; };
    // Numbers are hexadecimal and 32 bits wide, and a result with bit 31 set is shown as 0. In
    // "2+3-4=" the minus is ignored while "+" waits, so the 4 extends the 3: 2 + 34 = 36. In "5+="
    // the untouched display is the second operand: 5 + 5 = A. FFFFFFFF is stored as 0 when it
    // comes first, giving 0 + 1 = 1, but counts as -1 when it comes second, giving 1 - 1 = 0.
    // 10001 * 10000 is 100010000, whose low 32 bits are 10000.
    const std::vector<Row> rows = {
        {"a negative result shows 0", "3-5=", "0", ""},
        {"a sum that wraps negative shows 0", "7FFFFFFF+1=", "0", ""},
        {"operations do not chain", "2+3-4=", "36", ""},
        {"the ignored sign leaves the first one pending", "2+3-4", "34", "+"},
        {"the display is the second operand", "5+=", "A", ""},
        {"a first operand that reads negative is stored as 0", "FFFFFFFF+1=", "1", ""},
        {"a second operand is used as it reads", "1+FFFFFFFF=", "0", ""},
        {"product", "10000*7FFF=", "7FFF0000", ""},
        {"product with bit 31 set", "10000*8000=", "0", ""},
        {"product of 2^32 keeps the low bits", "10000*10000=", "0", ""},
        {"product wraps to a positive number", "10001*10000=", "10000", ""},
        {"difference", "9-2=", "7", ""},
        {"quotient truncated", "7/2=", "3", ""},
        {"negative quotient shows 0", "8/FFFFFFFE=", "0", ""},
        {"an operation right after = takes the result", "2+3=+4=", "9", ""},
        {"a digit after = starts a new number", "2+3=7", "7", ""},
        {"a digit after an operation starts a new number", "5+3", "3", "+"},
        {"an operation keeps the display", "5+", "5", "+"},
        {"= with nothing pending", "5=", "5", ""},
        {"a leading zero is replaced", "007", "7", ""},
        {"every hex digit", "1234567890ABCDEF", "1234567890ABCDEF", ""},
        {"digits beyond 32 bits count by the low bits", "123456789+0=", "23456789", ""},
        {"reset", "5+3\\", "0", ""},
        {"a digit after reset replaces the 0", "5+3\\7", "7", ""},
        {"division by zero keeps everything", "0/0=", "0", "/"},
        {"reset after a division by zero", "0/0=\\", "0", ""},
    };
    for (Input how : {Input::Buttons, Input::Keys}) {
        for (const auto& r : rows) {
            // Each row starts afresh; the sign left by "0/0=" would otherwise make the next row's
            // operation be ignored.
            calch::ResetState();
            calc = std::make_unique<THexCalc>();
            Press(r.seq, how);
            const char* mode = how == Input::Buttons ? "buttons: " : "keys: ";
            EXPECT_EQ(Display(), r.display) << mode << r.name << " (" << r.seq << ')';
            EXPECT_EQ(Pending(), r.pending) << mode << r.name << " (" << r.seq << ')';
        }
    }
}

TEST_F(CalcTest, OperandIsStoredByTheOperationKey)
{
    Press("2A");
    Press("*");
    EXPECT_EQ(Operand(), "2A");
    EXPECT_TRUE(calch::NewNumber);
    Press("3-");  // ignored while "*" is pending
    EXPECT_EQ(Operand(), "2A");
    // The ignored minus left 3 on the display: 2A * 3 is 42 * 3 = 126, or 7E.
    Press("=");
    EXPECT_EQ(Display(), "7E");
    EXPECT_TRUE(calch::NewNumber);
}

TEST_F(CalcTest, DivisionByZeroShowsItsBoxEachTime)
{
    Press("6/0=");
    ASSERT_EQ(dialogs.calls.size(), 1u);
    const ui::DialogCall& call = dialogs.calls[0];
    EXPECT_EQ(call.kind, "MessageBox");
    EXPECT_EQ(call.text, QStringLiteral("На ноль делить нельзя !!!"));
    EXPECT_EQ(call.caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(call.flags, 16u);
    EXPECT_EQ(Display(), "0");
    EXPECT_EQ(Operand(), "6");
    EXPECT_EQ(Pending(), "/");
    // The failed division does not start a new number, yet the 3 typed below gives "3" and not
    // "03", since a lone zero is replaced.
    EXPECT_FALSE(calch::NewNumber);

    // The display is still 0, so the same division is tried again.
    Press("=");
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[1].text, QStringLiteral("На ноль делить нельзя !!!"));
    EXPECT_EQ(Pending(), "/");

    // The division still waits for its divisor.
    Press("3=");
    // The operand 6 outlived both boxes: 6 / 3 = 2.
    EXPECT_EQ(Display(), "2");
    EXPECT_EQ(Pending(), "");
    EXPECT_EQ(dialogs.calls.size(), 2u);
}

TEST_F(CalcTest, DisplayShowsItsNumberInBlack)
{
    calc->show();
    Press("88888888");
    // Inside the frame of the edit: the text alone.
    const QImage shot = calc->HexEdit1->grab(calc->HexEdit1->rect().adjusted(3, 3, -3, -3)).toImage();
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    // The minimum over all pixels is compared, so one dark pixel is enough.
    EXPECT_LT(darkest, 40);
}

// A real box takes the focus while it is shown; the dialog gets it back only later.
class FocusTakingDialogs : public ui::ScriptedDialogs {
public:
    int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) override
    {
        // Happens in the middle of handling the key, so the code that runs after the box finds no
        // focused control.
        if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
        return ScriptedDialogs::MessageBox(parent, text, caption, flags);
    }
};

TEST_F(CalcTest, TypedEqualsDividingByZeroShowsOneBox)
{
    calc->show();
    // Focus is given only within the active window; without this the keys would go to the dialog
    // and the controls would not be tested.
    QApplication::setActiveWindow(calc.get());
    // A push button and a radio button, the two kinds of control that can have the focus here.
    for (QWidget* focus : {static_cast<QWidget*>(calc->Button1), static_cast<QWidget*>(calc->RadioGroup1->Item(0))}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        // Created after the fixture's recorder, it receives the boxes while it is in scope, with a
        // new count for each control.
        FocusTakingDialogs boxes;
        // The round before leaves "/" pending, which would make this round's "/" be ignored.
        calc->Button21->click();
        focus->setFocus();
        Press("6/0=", Input::Keys);
        // A key can be seen by the focused control and then by the dialog. A second handling of
        // "=" would divide by zero again and raise a second box.
        EXPECT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(Pending(), "/");
    }
}

TEST_F(CalcTest, BaseSwitchConvertsBothNumbersAndEnablesTheDigits)
{
    // Leaves FF both on the display and as the operand, so one expected text serves for both.
    Press("FF+");
    struct Row { int index; const char* display; const char* enabled; };
    // Each switch reads the numbers in the base of the row before, so 255 goes through Bin and Oct
    // and has to return as FF.
    const std::vector<Row> rows = {
        {3, "255", "0123456789"},
        {2, "11111111", "01"},
        {1, "377", "01234567"},
        {0, "FF", "0123456789ABCDEF"},
    };
    const std::string digits = "0123456789ABCDEF";
    for (const auto& r : rows) {
        SelectBase(r.index);
        EXPECT_EQ(calc->RadioGroup1->ItemIndex(), r.index);
        EXPECT_EQ(Display(), r.display) << r.index;
        EXPECT_EQ(Operand(), r.display) << r.index;
        for (char d : digits)
            EXPECT_EQ(ButtonFor(d)->isEnabled(), std::string(r.enabled).find(d) != std::string::npos)
                << "digit " << d << " with item " << r.index;
        EXPECT_EQ(Pending(), "+");
        EXPECT_TRUE(calch::NewNumber);  // left as it was
    }
    // The pending sum goes on in the new base.
    SelectBase(3);
    // NewNumber is still set, so the 5 replaces 255 instead of making 2555; then 255 + 5 = 260 in
    // decimal.
    Press("5=");
    EXPECT_EQ(Display(), "260");
}

TEST_F(CalcTest, BaseSwitchShowsANegativeReadingDisplayAsZero)
{
    // Pasting does not interpret the text. Only the switch reads it, with bit 31 as the sign, and
    // a negative number is shown as 0.
    QGuiApplication::clipboard()->setText("80000000");
    calc->Button25Click();
    SelectBase(3);
    EXPECT_EQ(Display(), "0");
}

TEST_F(CalcTest, KeysOutsideTheBaseDoNothing)
{
    struct Row { int index; const char* typed; const char* display; };
    // Keys are dropped one by one and the rest goes on: in Oct "7890" loses 8 and 9 and leaves
    // "70". Small hex letters count as capitals.
    const std::vector<Row> rows = {
        {2, "1023456789ABCDEFabcdef", "10"},
        {1, "7890", "70"},
        {3, "12abcdefABCDEF", "12"},
        {0, "1abcdef", "1ABCDEF"},
        {0, "gG .,", "0"},
    };
    for (const auto& r : rows) {
        calch::ResetState();
        calc = std::make_unique<THexCalc>();
        SelectBase(r.index);
        Press(r.typed, Input::Keys);
        EXPECT_EQ(Display(), r.display) << r.typed << " with item " << r.index;
    }
    // A disabled digit button does nothing either.
    SelectBase(2);
    calc->Button16->click();
    EXPECT_EQ(Display(), "0");
}

TEST_F(CalcTest, DigitsBeyond255CharactersAreLost)
{
    // The first call replaces the "0", the others append until 255 characters are reached.
    for (int i = 0; i < 300; ++i) calc->Button1Click();
    EXPECT_EQ(Display(), std::string(255, '1'));
    // Another digit, C, shows that at the limit the new one is lost and the old text is not
    // shifted.
    calc->Button13Click();
    EXPECT_EQ(Display(), std::string(255, '1'));
}

TEST_F(CalcTest, PasteTakesAnyTextUnchanged)
{
    Press("5+");
    struct Row { QString clip; std::string display; };
    // The text is not checked against the base or upper-cased; only the length is held to 255.
    const std::vector<Row> rows = {
        {"12 xyZ", "12 xyZ"},
        {"ff", "ff"},
        {QStringLiteral("Привет"), ui::ToAnsi(QStringLiteral("Привет"))},
        {QString(300, QLatin1Char('7')), std::string(255, '7')},
    };
    for (const auto& r : rows) {
        QGuiApplication::clipboard()->setText(r.clip);
        calc->Button25->click();
        EXPECT_EQ(Display(), r.display);
        EXPECT_EQ(Pending(), "+");
        // Pasting leaves NewNumber set, so a digit typed next would replace the pasted text.
        EXPECT_TRUE(calch::NewNumber);
    }
    EXPECT_EQ(calc->HexEdit1->text(), QString(255, QLatin1Char('7')));

    // A clipboard without text empties the display instead of setting "0". The clipboard takes
    // ownership of the QMimeData.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    calc->Button25->click();
    EXPECT_EQ(Display(), "");
}

TEST_F(CalcTest, CopyPutsTheDisplayAsShown)
{
    Press("7FF");
    calc->Button24->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "7FF");
    QGuiApplication::clipboard()->setText(QStringLiteral("00a Ж"));
    calc->Button25->click();
    // Overwrites the clipboard, which would otherwise still hold the expected text even if copying
    // did nothing.
    QGuiApplication::clipboard()->setText("other");
    calc->Button24->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("00a Ж"));
}

TEST_F(CalcTest, ClosingInEveryWayTakesTheDisplayIntoTheValue)
{
    struct Row { const char* name; std::function<void()> close; };
    const std::vector<Row> rows = {
        {"Закрыть", [this] { calc->Button23->click(); }},
        {"Esc", [this] { QTest::keyClick(KeyTarget(), Qt::Key_Escape); }},
        {"the window's close", [this] { calc->close(); }},
    };
    for (const auto& r : rows) {
        std::int32_t value = 0;
        RunModal(value, [&] {
            // The dialog is the same one for all rows, so the backslash clears what the last
            // opening left before 2A, decimal 42, is typed.
            Press("\\2A", Input::Keys);
            r.close();
        });
        EXPECT_EQ(value, 42) << r.name;
        // The result is the same for the three ways, and the value is taken in spite of it.
        EXPECT_EQ(calc->result(), 2) << r.name;  // Cancel
    }
}

TEST_F(CalcTest, EscWithANegativeDisplayThenTheNextOpeningShowsZero)
{
    std::int32_t value = 0;
    RunModal(value, [&] {
        Press("80000000", Input::Keys);
        QTest::keyClick(KeyTarget(), Qt::Key_Escape);
    });
    // Typing alone does not turn the number into 0; closing reads the eight digits with bit 31 as
    // the sign.
    EXPECT_EQ(value, INT_MIN);

    std::string shown;
    RunModal(value, [&] {
        shown = Display();
        calc->Button23->click();
    });
    EXPECT_EQ(shown, "0");
    // The opening showed 0 for the negative value and the closing took that 0 back, so opening and
    // closing alone changed it.
    EXPECT_EQ(value, 0);
}

TEST_F(CalcTest, StateIsKeptAcrossOpenings)
{
    std::int32_t value = 0;
    RunModal(value, [&] {
        // Closed in the middle of a sum: the value is the display, 5, while the operand and the
        // sign wait in the dialog.
        Press("5+");
        calc->Button23->click();
    });
    EXPECT_EQ(value, 5);

    std::string shown, pending;
    RunModal(value, [&] {
        shown = Display();
        pending = Pending();
        Press("3=");
        calc->Button23->click();
    });
    EXPECT_EQ(shown, "5");
    EXPECT_EQ(pending, "+");
    // The sum begun in the first opening is finished in the second: 5 + 3.
    EXPECT_EQ(value, 8);

    // The base stays too; each opening only replaces the display with the kept value.
    RunModal(value, [&] {
        SelectBase(3);
        calc->Button23->click();
    });
    // Changed between openings, as the caller may do; in the kept base Dec it has to appear as
    // "255" and not "FF".
    value = 255;
    bool lettersEnabled = true;
    RunModal(value, [&] {
        shown = Display();
        // Button9 is the A, which is disabled in Dec. The variable starts as true, so it fails if
        // this line is not reached.
        lettersEnabled = calc->Button9->isEnabled();
        calc->Button23->click();
    });
    EXPECT_EQ(shown, "255");
    EXPECT_FALSE(lettersEnabled);
    EXPECT_EQ(value, 255);

    value = -7;
    RunModal(value, [&] {
        shown = Display();
        calc->Button23->click();
    });
    EXPECT_EQ(shown, "0");
    EXPECT_EQ(value, 0);
}

TEST_F(CalcTest, AKeyOnAFocusedControlActsOnce)
{
    std::int32_t value = 0;
    std::string afterDigit, afterEnter, afterButton;
    RunModal(value, [&] {
        QApplication::setActiveWindow(calc.get());
        calc->Button17->setFocus();
        // A failure here leaves only the lambda; the dialog then stays open until the guard in
        // RunModal ends it.
        ASSERT_EQ(QApplication::focusWidget(), calc->Button17);
        // The "+" button has the focus, but the key has to enter a digit and not press that
        // button.
        QTest::keyClick(KeyTarget(), '1');
        afterDigit = Display();
        // Enter on the radio group: there is no default button, so nothing is pressed.
        calc->RadioGroup1->Item(0)->setFocus();
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        // The sign is appended so that a stray operation would show, as in "1+".
        afterEnter = Display() + Pending();
        // On a focused button Enter presses it.
        calc->Button4->setFocus();
        // Button4 is the "2", so one press gives "12"; handling the key twice would give "122".
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        afterButton = Display();
        calc->Button23->click();
    });
    EXPECT_EQ(afterDigit, "1");
    EXPECT_EQ(afterEnter, "1");
    EXPECT_EQ(afterButton, "12");
}
