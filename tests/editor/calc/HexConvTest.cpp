// The numeric edit control's conversions and checks, without a widget.
#include "editor/calc/HexConv.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace HexEdits;

namespace {

// Checks the numeric edit's arithmetic and key decisions as plain functions: rules (base, bounds,
// validate switch) and an edit state (text, caret, selection) go in, and a number, a text or a
// verdict comes out. The tests climb in layers, from reading and writing numbers, through clamping
// and validity, to the text an edit action would leave and the verdict on that text. At the top,
// the two key filters take a model that bundles rules, state and clipboard, and set a refused key
// to 0 in place. The larger tests are tables run by one loop, and a failing row prints its name or
// inputs. Inputs are built anew in each test, so the tests can run in any order.
TNumberRules Rules(TEditBase base, bool validate = false, std::int32_t min = 0, std::int32_t max = 0)
{
    TNumberRules r;
    r.NumBase = base;
    r.Validate = validate;
    r.MinValue = min;
    r.MaxValue = max;
    return r;
}

// A selLength of 0 stands for a bare caret, and selStart counts the characters before it:
// State("123", 2) puts the caret between 2 and 3.
TEditState State(std::string text, int selStart, int selLength = 0)
{
    TEditState s;
    s.Text = std::move(text);
    s.SelStart = selStart;
    s.SelLength = selLength;
    return s;
}

} // namespace

// The enumerators index BaseRadix directly, so a change to their order must be made in the table
// too, or numbers would be read and written in the wrong base.
TEST(HexConv, BaseRadixFollowsTheBaseOrder)
{
    EXPECT_EQ(int(ebHex), 0);
    EXPECT_EQ(int(ebDec), 1);
    EXPECT_EQ(int(ebOct), 2);
    EXPECT_EQ(int(ebBin), 3);
    EXPECT_EQ(BaseRadix[ebHex], 16);
    EXPECT_EQ(BaseRadix[ebDec], 10);
    EXPECT_EQ(BaseRadix[ebOct], 8);
    EXPECT_EQ(BaseRadix[ebBin], 2);
    // Holds the enum to one byte; an enum without a fixed underlying type would usually be wider
    // and fail here.
    EXPECT_EQ(sizeof(TEditBase), 1u);
}

// Reading never refuses a character: each one gives a number from its code, even one that is no
// digit of the base, and refusing is left to IsValidText. The total is kept modulo 2^32 and its
// bits are taken as signed, so "FFFFFFFF" is 4294967295 and comes out as -1.
TEST(HexConv, StrToValueReadsEveryCharacterByTheDigitRule)
{
    struct Case { std::string text; TEditBase base; std::int32_t value; };
    // "255" in decimal runs 2, then 2 * 10 + 5 = 25, then 25 * 10 + 5 = 255. A letter loses 48 and
    // another 7, so "A" is 65 - 48 - 7 = 10. In the last two rows the limit decides: after 255
    // zeros the "1" is character 256 and is not read, while after 254 zeros the "1" is character
    // 255 and counts, but the "2" behind it does not.
    const std::vector<Case> cases = {
        {"", ebHex, 0},
        {"0", ebBin, 0},
        {"FF", ebHex, 255},
        {"255", ebDec, 255},
        {"377", ebOct, 255},
        {"11111111", ebBin, 255},
        {"00A", ebHex, 10},
        {":", ebHex, 10},          // the character after "9" counts as 10
        {"a", ebHex, 42},          // lower-case letters are 42 to 47
        {"f", ebDec, 47},
        {"1a", ebHex, 16 + 42},
        {"G", ebHex, 16},          // 71 - 48 - 7
        {" ", ebHex, 233},         // 32 - 48 wraps to 240, less 7
        {"\xC0", ebDec, 137},      // 192 - 48 - 7
        {"7FFFFFFF", ebHex, INT_MAX},
        {"80000000", ebHex, INT_MIN},
        {"FFFFFFFF", ebHex, -1},
        {"123456789", ebHex, 0x23456789},  // the leading digit wraps out
        {"4294967296", ebDec, 0},
        {"4294967295", ebDec, -1},
        {"2147483648", ebDec, INT_MIN},
        {std::string(32, '1'), ebBin, -1},
        {"1" + std::string(31, '0'), ebBin, INT_MIN},
        {"37777777777", ebOct, -1},
        {"20000000000", ebOct, INT_MIN},
        {"17777777777", ebOct, INT_MAX},
        // Only the first 255 characters count.
        {std::string(255, '0') + "1", ebHex, 0},
        {std::string(254, '0') + "12", ebHex, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToValue(c.text, c.base), c.value) << '"' << c.text << "\" base " << int(c.base);
}

// Zero must still give one digit, since an empty text would leave the control blank. The rows stay
// at zero or above, which is the range ClampValue leaves when Validate is off.
TEST(HexConv, ValueToStrRendersWithoutSignPrefixOrLeadingZero)
{
    struct Case { std::int32_t value; TEditBase base; std::string text; };
    const std::vector<Case> cases = {
        {0, ebHex, "0"}, {0, ebDec, "0"}, {0, ebOct, "0"}, {0, ebBin, "0"},
        {255, ebHex, "FF"}, {255, ebDec, "255"}, {255, ebOct, "377"}, {255, ebBin, "11111111"},
        {10, ebHex, "A"}, {0xABCDEF, ebHex, "ABCDEF"}, {8, ebOct, "10"}, {2, ebBin, "10"},
        {INT_MAX, ebHex, "7FFFFFFF"},
        {INT_MAX, ebDec, "2147483647"},
        {INT_MAX, ebOct, "17777777777"},
        {INT_MAX, ebBin, std::string(31, '1')},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueToStr(c.value, c.base), c.text) << c.value << " base " << int(c.base);
}

// The steps run in a fixed order: negatives become 0, then, with Validate on, the lower bound is
// tested, and only a value that passes it meets the upper one. So -3 in 10..20 first becomes 0 and
// then 10.
TEST(HexConv, ClampValueTakesNegativesToZeroAndTestsTheLowerBoundFirst)
{
    struct Case { std::int32_t value; TNumberRules rules; std::int32_t out; };
    // The order shows when the bounds cross, as in 20..10: 19 is below 20 and gives 20, while 20
    // passes the lower test, exceeds 10 and gives 10. In the last row 0..0 is a real range and not
    // a sign for "no limit", so 7 becomes 0.
    const std::vector<Case> cases = {
        {-5, Rules(ebHex), 0},
        {INT_MIN, Rules(ebHex), 0},
        {5, Rules(ebHex), 5},
        {INT_MAX, Rules(ebHex), INT_MAX},
        {5, Rules(ebHex, false, 10, 20), 5},  // bounds apply only with Validate
        {5, Rules(ebHex, true, 10, 20), 10},
        {30, Rules(ebHex, true, 10, 20), 20},
        {15, Rules(ebHex, true, 10, 20), 15},
        {10, Rules(ebHex, true, 10, 20), 10},
        {20, Rules(ebHex, true, 10, 20), 20},
        {21, Rules(ebHex, true, 10, 20), 20},  // just past a bound gives the bound
        {9, Rules(ebHex, true, 10, 20), 10},
        {INT_MAX, Rules(ebHex, true, 10, 20), 20},
        {-3, Rules(ebHex, true, 10, 20), 10},
        // Crossed bounds: below the lower one gives it, everything else the upper one.
        {5, Rules(ebHex, true, 20, 10), 20},
        {19, Rules(ebHex, true, 20, 10), 20},
        {20, Rules(ebHex, true, 20, 10), 10},
        {25, Rules(ebHex, true, 20, 10), 10},
        {7, Rules(ebHex, true, 0, 0), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampValue(c.value, c.rules), c.out)
            << c.value << " in " << c.rules.MinValue << ".." << c.rules.MaxValue << " validate " << c.rules.Validate;
}

// Two conditions must hold: the characters are digits of the base, and, with Validate on, the
// number they read as lies within the bounds. That number is not raised to 0 first as in
// ClampValue, so "FFFFFFFF" fails 0..100 as -1 instead of passing as 0.
TEST(HexConv, IsValidTextWantsDigitsOfTheBaseAndTheBounds)
{
    struct Case { std::string text; TNumberRules rules; bool valid; };
    // The bounds are compared with the number, not the written digits: in hex "14" is 20 and fits
    // 10..20, while "15" is 21 and does not. The last two rows differ in where the "G" stands: as
    // character 256 it goes unseen, as character 255 it spoils the text.
    const std::vector<Case> cases = {
        {"", Rules(ebHex), true},
        {"", Rules(ebDec, true, 0, 10), true},
        {"", Rules(ebDec, true, 5, 10), false},  // the empty text reads 0
        {"FF", Rules(ebHex), true},
        {"0123456789ABCDEF", Rules(ebHex), true},
        {"ff", Rules(ebHex), false},
        {"FG", Rules(ebHex), false},
        {":", Rules(ebHex), false},  // reads 10, yet is no digit
        {" 1", Rules(ebHex), false},
        {"-1", Rules(ebDec), false},
        {"10", Rules(ebBin), true},
        {"12", Rules(ebBin), false},
        {"7", Rules(ebOct), true},
        {"8", Rules(ebOct), false},
        {"9", Rules(ebDec), true},
        {"A", Rules(ebDec), false},
        {"15", Rules(ebDec, true, 10, 20), true},
        {"9", Rules(ebDec, true, 10, 20), false},
        {"21", Rules(ebDec, true, 10, 20), false},
        {"14", Rules(ebHex, true, 10, 20), true},
        {"15", Rules(ebHex, true, 10, 20), false},
        {"0010", Rules(ebDec, true, 10, 20), true},
        {"FFFFFFFF", Rules(ebHex), true},
        {"FFFFFFFF", Rules(ebHex, true, 0, 100), false},  // reads -1
        // With crossed bounds nothing is valid.
        {"", Rules(ebDec, true, 20, 10), false},
        {"5", Rules(ebDec, true, 20, 10), false},
        {"15", Rules(ebDec, true, 20, 10), false},
        {"25", Rules(ebDec, true, 20, 10), false},
        // Only the first 255 characters are examined.
        {std::string(255, '1') + "G", Rules(ebBin), true},
        {std::string(254, '1') + "G", Rules(ebBin), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidText(c.text, c.rules), c.valid)
            << '"' << c.text << "\" base " << int(c.rules.NumBase) << " validate " << c.rules.Validate << ' '
            << c.rules.MinValue << ".." << c.rules.MaxValue;
}

// Head gives the first n characters and Rest what follows them, so for the same n within the text
// they join up to the whole. Counts outside the text give an empty or a full result, where
// std::string::substr would throw for a start past the end.
TEST(HexConv, HeadAndRestAtTheirEdges)
{
    EXPECT_EQ(Head("ABC", -1), "");
    EXPECT_EQ(Head("ABC", 0), "");
    EXPECT_EQ(Head("ABC", 2), "AB");
    EXPECT_EQ(Head("ABC", 9), "ABC");
    EXPECT_EQ(Rest("ABC", 0), "ABC");
    EXPECT_EQ(Rest("ABC", 1), "BC");
    EXPECT_EQ(Rest("ABC", 3), "");
    EXPECT_EQ(Rest("ABC", 9), "");
}

// Typing and pasting replace the selection, or insert at the caret when there is none. Backspace
// and delete remove the selection if there is one, otherwise the one character before or after the
// caret, and a cut without a selection changes nothing.
TEST(HexConv, ActionsLeaveTheseTexts)
{
    struct Case { const char* action; std::string text; int selStart, selLength; std::string result; };
    // "paste 45" on "123" at 1+1 keeps "1" before the selection, drops the "2" and keeps "3"
    // behind it, which gives "1453".
    const std::vector<Case> cases = {
        {"digit F", "123", 3, 0, "123F"},
        {"digit F", "123", 0, 0, "F123"},
        {"digit F", "123", 1, 1, "1F3"},
        {"digit F", "123", 0, 3, "F"},
        {"backspace", "123", 2, 0, "13"},
        {"backspace", "123", 0, 0, "123"},  // nothing before the caret: the text stays
        {"backspace", "123", 1, 2, "1"},
        {"paste 45", "123", 1, 1, "1453"},
        {"paste 45", "", 0, 0, "45"},
        {"cut", "123", 0, 2, "3"},
        {"cut", "123", 1, 0, "123"},
        {"delete", "123", 0, 0, "23"},
        {"delete", "123", 3, 0, "123"},
        {"delete", "123", 1, 2, "1"},
    };
    for (const auto& c : cases) {
        const TEditState s = State(c.text, c.selStart, c.selLength);
        const std::string action = c.action;
        std::string got;
        // The final else runs any name not matched above as a delete, so a new action needs its
        // own branch before it.
        if (action == "digit F") got = TextAfterChar(s, 'F');
        else if (action == "backspace") got = TextAfterChar(s, VK_BACK);
        else if (action == "paste 45") got = TextAfterPaste(s, "45");
        else if (action == "cut") got = TextAfterCut(s);
        else got = TextAfterDelete(s);
        EXPECT_EQ(got, c.result) << action << " on \"" << c.text << "\" at " << c.selStart << '+' << c.selLength;
    }
}

// Texts built by an action are cut at the same length at which reading stops. A verdict therefore
// depends on what is left after the cut, not on the key alone.
TEST(HexConv, ActionTextsKeepAtMost255Characters)
{
    const std::string ones(255, '1');
    // A digit typed at the end falls off the short string, so the text judged is the unchanged one.
    EXPECT_EQ(TextAfterChar(State(ones, 255), '2'), ones);
    // Accepted although 2 is no binary digit, because the judged text is still 255 ones.
    EXPECT_TRUE(IsValidChar(Rules(ebBin), State(ones, 255), '2'));
    // At the start it pushes a one off the end and stays in the text.
    EXPECT_FALSE(IsValidChar(Rules(ebBin), State(ones, 0), '2'));
    // One character and 300 zeros would make 301, of which 255 stay.
    EXPECT_EQ(TextAfterPaste(State("1", 1), std::string(300, '0')).size(), 255u);
}

// The verdict agrees with IsValidText on the text that TextAfterChar gives. The rest of the text
// and the selection therefore count as much as the key, and the same digit can pass in one place
// and fail in another.
TEST(HexConv, IsValidCharJudgesTheTextTheKeyWouldLeave)
{
    struct Case { TNumberRules rules; std::string text; int selStart, selLength; char key; bool valid; };
    // With bounds 10..20, a "5" after "1" makes 15 and passes, while a "2" typed over the "1" of
    // "15" makes 25 and fails. Backspace follows the same path: with bounds 10..99, removing the
    // "2" of "123" leaves 13 and removing the "1" leaves 23, so both pass.
    const std::vector<Case> cases = {
        {Rules(ebHex), "FF", 2, 0, 'A', true},
        {Rules(ebHex), "FF", 2, 0, 'a', false},  // upper-casing is the key filter's, not this check's
        {Rules(ebHex), "FF", 2, 0, 'G', false},
        {Rules(ebHex), "FF", 2, 0, 13, false},
        {Rules(ebHex), "FF", 2, 0, ' ', false},
        {Rules(ebHex), "FF", 2, 0, ':', false},
        {Rules(ebOct), "7", 1, 0, '7', true},
        {Rules(ebOct), "7", 1, 0, '8', false},
        {Rules(ebOct), "7", 1, 0, '9', false},
        {Rules(ebDec), "9", 1, 0, '9', true},
        {Rules(ebDec), "9", 1, 0, 'A', false},
        {Rules(ebBin), "1", 1, 0, '0', true},
        {Rules(ebBin), "1", 1, 0, '1', true},
        // A digit that replaces the one selection that made the text invalid.
        {Rules(ebBin), "121", 1, 1, '0', true},
        {Rules(ebDec, true, 10, 20), "1", 1, 0, '5', true},
        {Rules(ebDec, true, 10, 20), "1", 1, 0, '0', true},
        {Rules(ebDec, true, 10, 20), "2", 1, 0, '1', false},
        {Rules(ebDec, true, 10, 20), "15", 0, 1, '2', false},  // "25"
        // Backspace.
        {Rules(ebDec), "5", 0, 0, VK_BACK, true},
        {Rules(ebDec, true, 5, 9), "5", 0, 0, VK_BACK, true},  // judges the unchanged text
        {Rules(ebDec, true, 5, 9), "5", 1, 0, VK_BACK, false},  // the empty text reads 0
        {Rules(ebDec, true, 5, 9), "5", 0, 1, VK_BACK, false},
        {Rules(ebDec, true, 10, 99), "123", 1, 1, VK_BACK, true},
        {Rules(ebDec, true, 10, 99), "123", 0, 1, VK_BACK, true},
        {Rules(ebBin), "12", 0, 0, VK_BACK, false},  // an invalid text stays invalid
        {Rules(ebBin), "12", 2, 0, VK_BACK, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidChar(c.rules, State(c.text, c.selStart, c.selLength), c.key), c.valid)
            << "key " << int(c.key) << " on \"" << c.text << "\" at " << c.selStart << '+' << c.selLength
            << " base " << int(c.rules.NumBase) << " validate " << c.rules.Validate;
}

TEST(HexConv, BinaryAndOctalRefuseEveryDigitOutsideTheBase)
{
    const std::string digits = "0123456789ABCDEF";
    for (TEditBase base : {ebHex, ebDec, ebOct, ebBin}) {
        // The string lists the digits in order of value, so the index d is the digit's value and d
        // < BaseRadix[base] is the expected verdict: "8" is refused in octal because 8 < 8 is
        // false. The empty text makes the key the only character judged.
        for (std::size_t d = 0; d < digits.size(); ++d)
            EXPECT_EQ(IsValidChar(Rules(base), State("", 0), digits[d]), d < BaseRadix[base])
                << digits[d] << " in base " << int(BaseRadix[base]);
        EXPECT_FALSE(IsValidChar(Rules(base), State("", 0), 'G'));
        EXPECT_FALSE(IsValidChar(Rules(base), State("", 0), 13));
    }
}

// All of these judge the text that would be left. For a paste there is one more condition:
// std::nullopt, a clipboard without text, is refused even when no bounds apply, whereas an empty
// string is a text and works like removing the selection.
TEST(HexConv, ClipboardChecksJudgeWithTheSelectionReplaced)
{
    struct Case { const char* name; TNumberRules rules; std::string text; int selStart, selLength;
                  std::optional<std::string> clip; bool canPaste; };
    // "12" over all of "FF" leaves 18, within 0..255. Beside it the text would be "FF12", which is
    // 65298, and "123" alone is 291, so both are refused.
    const std::vector<Case> cases = {
        {"pasted over all", Rules(ebHex, true, 0, 255), "FF", 0, 2, "12", true},
        {"pasted beside", Rules(ebHex, true, 0, 255), "FF", 2, 0, "12", false},
        {"too big", Rules(ebHex, true, 0, 255), "FF", 0, 2, "123", false},
        {"no text", Rules(ebHex), "FF", 0, 2, std::nullopt, false},
        {"empty text", Rules(ebHex), "FF", 0, 2, "", true},
        {"empty text reads 0", Rules(ebHex, true, 1, 255), "FF", 0, 2, "", false},
        {"letters", Rules(ebHex), "", 0, 0, "xyz", false},
        {"lower case", Rules(ebHex), "", 0, 0, "ff", false},
        {"space", Rules(ebHex), "", 0, 0, "1 2", false},
        {"binary", Rules(ebBin), "1", 1, 0, "0101", true},
        {"the first 255 characters", Rules(ebBin), "", 0, 0, std::string(255, '1') + "2", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanPaste(c.rules, State(c.text, c.selStart, c.selLength), c.clip), c.canPaste) << c.name;

    // Cutting one "F" leaves "F", and in the next row cutting the "5" of "15" leaves 1, just on
    // the lower bound. The two refused cuts leave an empty text, which reads 0 and is below 5, and
    // "5", which is below 10.
    EXPECT_TRUE(CanCut(Rules(ebHex), State("FF", 0, 1)));
    EXPECT_TRUE(CanCut(Rules(ebDec, true, 1, 99), State("15", 1, 1)));
    EXPECT_FALSE(CanCut(Rules(ebDec, true, 5, 9), State("5", 0, 1)));
    EXPECT_FALSE(CanCut(Rules(ebDec, true, 10, 99), State("15", 0, 1)));
    // Without a selection the deletion takes the character after the caret, here the only digit;
    // the empty text passes because Validate is off.
    EXPECT_TRUE(CanDelete(Rules(ebDec), State("5", 0, 0)));
    EXPECT_FALSE(CanDelete(Rules(ebDec, true, 5, 9), State("5", 0, 0)));
    EXPECT_TRUE(CanDelete(Rules(ebDec, true, 5, 9), State("5", 1, 0)));  // nothing after the caret
    EXPECT_FALSE(CanDelete(Rules(ebDec, true, 10, 99), State("15", 0, 1)));
    // Takes neither rules nor state, because copying leaves the text as it was.
    EXPECT_TRUE(CanCopy());
}

namespace {

// Leaving out clip gives a clipboard without text, so a model made that way refuses every paste.
TEditModel Model(TNumberRules rules, std::string text, int selStart, int selLength,
                 std::optional<std::string> clip = std::nullopt)
{
    TEditModel m;
    m.Rules = rules;
    m.State = State(std::move(text), selStart, selLength);
    m.Clipboard = std::move(clip);
    return m;
}

} // namespace

// The key is passed by reference and comes back as 0 when refused. Shift decides first: with it
// Insert is judged as a paste and Delete as a cut, with or without Ctrl. Delete without Shift is
// judged as a deletion, and Alt makes no difference.
TEST(HexConv, FilterKeyDownRefusesInsertAndDeleteByShiftState)
{
    // "5" with a lower bound of 5: neither the cut nor the deletion of its digit is allowed.
    const TEditModel locked = Model(Rules(ebDec, true, 5, 9), "5", 0, 1);
    const TEditModel free = Model(Rules(ebDec), "5", 0, 1, "7");
    // The rows hold references to the models, so the models must outlive the table.
    struct Case { const char* name; const TEditModel& model; std::uint16_t key; TShiftState shift; std::uint16_t out; };
    // The backspace key passes here even on the locked model; its refusal comes later, when
    // FilterKeyPress sees it as a character.
    const std::vector<Case> cases = {
        {"Shift+Insert without text", locked, VK_INSERT, ssShift, 0},
        {"Shift+Insert with text", free, VK_INSERT, ssShift, VK_INSERT},
        {"Shift+Ctrl+Insert without text", locked, VK_INSERT, ssShift | ssCtrl, 0},
        {"Shift+Delete refused", locked, VK_DELETE, ssShift, 0},
        {"Shift+Delete", free, VK_DELETE, ssShift, VK_DELETE},
        {"Shift+Ctrl+Delete refused", locked, VK_DELETE, ssShift | ssCtrl, 0},
        {"Ctrl+Insert always", locked, VK_INSERT, ssCtrl, VK_INSERT},
        {"Ctrl+Delete refused", locked, VK_DELETE, ssCtrl, 0},
        {"Ctrl+Delete", free, VK_DELETE, ssCtrl, VK_DELETE},
        {"Delete refused", locked, VK_DELETE, 0, 0},
        {"Delete", free, VK_DELETE, 0, VK_DELETE},
        {"Alt+Delete as Delete", locked, VK_DELETE, ssAlt, 0},
        {"Alt+Shift+Insert as Shift+Insert", locked, VK_INSERT, ssAlt | ssShift, 0},
        {"Insert alone", locked, VK_INSERT, 0, VK_INSERT},
        {"other keys", locked, 65, ssShift, 65},
        {"Backspace key", locked, 8, 0, 8},
    };
    for (const auto& c : cases) {
        // A copy, because the filter writes its answer into the variable it is given and the rows
        // are const.
        std::uint16_t key = c.key;
        FilterKeyDown(c.model, key, c.shift);
        EXPECT_EQ(key, c.out) << c.name;
    }
}

// Codes 3, 22 and 24 are what Ctrl+C, Ctrl+V and Ctrl+X send as characters, and they are judged as
// copy, paste and cut. Other characters are upper-cased before the check, which is why "a" passes
// here although IsValidChar alone refuses it.
TEST(HexConv, FilterKeyPressUpperCasesAndRefuses)
{
    const TEditModel hexNoClip = Model(Rules(ebHex), "F", 1, 0);
    const TEditModel hexClip = Model(Rules(ebHex), "F", 1, 0, "12");
    // The clipboard holds letters, so Ctrl+V is refused for its text and not for want of one.
    const TEditModel octal = Model(Rules(ebOct), "7", 1, 0, "xy");
    const TEditModel locked = Model(Rules(ebDec, true, 5, 9), "5", 0, 1);
    struct Case { const char* name; const TEditModel& model; char key; char out; };
    // Ctrl+X on hexNoClip passes though nothing is selected, since the cut leaves the valid "F" as
    // it is. Ctrl+Z has no case of its own: its code 26 is judged like any character and is no
    // digit.
    const std::vector<Case> cases = {
        {"Ctrl+C always", locked, 3, 3},
        {"Ctrl+V without text", hexNoClip, 22, 0},
        {"Ctrl+V with digits", hexClip, 22, 22},
        {"Ctrl+V with letters", octal, 22, 0},
        {"Ctrl+X refused", locked, 24, 0},
        {"Ctrl+X", hexNoClip, 24, 24},
        {"a arrives as A", hexNoClip, 'a', 'A'},
        {"f arrives as F", hexNoClip, 'f', 'F'},
        {"g", hexNoClip, 'g', 0},
        {"G", hexNoClip, 'G', 0},
        {"z", hexNoClip, 'z', 0},
        {"Enter", hexNoClip, 13, 0},
        {"Esc", hexNoClip, 27, 0},
        {"space", hexNoClip, ' ', 0},
        {"minus", hexNoClip, '-', 0},
        {"8 in octal", octal, '8', 0},
        {"7 in octal", octal, '7', '7'},
        {"backspace", hexNoClip, VK_BACK, VK_BACK},
        {"backspace refused", locked, VK_BACK, 0},
        {"Cyrillic letter", hexNoClip, '\xE0', 0},
        {"Ctrl+Z", hexNoClip, 26, 0},
    };
    for (const auto& c : cases) {
        char key = c.key;
        FilterKeyPress(c.model, key);
        // Compared as int so that a failure prints codes, since several of these characters are
        // not printable.
        EXPECT_EQ(int(key), int(c.out)) << c.name;
    }
}

// The filter has to ask the model's virtual IsValidChar; if it called the free function of that
// name, the minus sign would come back as 0.
TEST(HexConv, FilterKeyPressAsksTheOverriddenCharacterCheck)
{
    // A descendant that also takes a minus sign.
    struct Signed : TEditModel {
        bool IsValidChar(char key) const override { return key == '-' || TEditModel::IsValidChar(key); }
    };
    Signed m;
    m.Rules = Rules(ebDec);
    char minus = '-';
    FilterKeyPress(m, minus);
    EXPECT_EQ(minus, '-');
    // Shows that the override only adds to the base check: "q" is no minus sign, goes on to the
    // decimal rules and is dropped.
    char letter = 'q';
    FilterKeyPress(m, letter);
    EXPECT_EQ(letter, 0);
}
