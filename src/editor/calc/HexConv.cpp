/*
 * Converts between numbers and digit text in a chosen base and decides which edits a number field
 * may accept. For a key, paste, cut or delete, a TextAfter function builds the text the edit would
 * leave, and IsValidText() judges that result rather than the keystroke. The two Filter functions
 * sit in front: they set a refused key to 0 through the reference.
 */
#include "editor/calc/HexConv.h"

#include <algorithm>

namespace HexEdits {
namespace {

std::string_view Limited(std::string_view text) { return text.substr(0, std::min(text.size(), MaxTextLength)); }

std::string Limit(std::string text)
{
    if (text.size() > MaxTextLength) text.resize(MaxTextLength);
    return text;
}

// '7' gives 7; 'A' is 65 - 48 = 17, less 7 is 10, and 'F' gives 15. Other characters give
// meaningless values, so validation checks IsDigitChar first.
std::uint8_t DigitOf(char c)
{
    auto digit = static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 48u);
    if (digit > 10) digit = static_cast<std::uint8_t>(digit - 7);
    return digit;
}

} // namespace

// Empty text gives 0. The sum is unsigned and wraps at 32 bits: in radix 16 "FFFFFFFF" comes out
// as -1.
std::int32_t StrToValue(std::string_view text, TEditBase base)
{
    std::uint32_t radix = BaseRadix[base];
    std::uint32_t number = 0;
    for (char c : Limited(text)) number = number * radix + DigitOf(c);
    return static_cast<std::int32_t>(number);
}

std::string ValueToStr(std::int32_t value, TEditBase base)
{
    std::uint32_t radix = BaseRadix[base];
    // Negative values are written as their unsigned bit pattern, -1 as "FFFFFFFF" in radix 16.
    auto number = static_cast<std::uint32_t>(value);
    std::string text;
    // The loop body runs at least once, so zero gives "0" and not an empty text.
    do {
        auto digit = static_cast<char>('0' + number % radix);
        // Skips the seven characters between '9' and 'A': 10 gives 58, then 65, which is 'A'.
        if (digit > '9') digit = static_cast<char>(digit + 7);
        text.insert(text.begin(), digit);
        number /= radix;
    } while (number != 0);
    return text;
}

// Negative values become 0 even without range checking, and before MinValue is looked at.
std::int32_t ClampValue(std::int32_t value, const TNumberRules& rules)
{
    if (value < 0) value = 0;
    if (!rules.Validate) return value;
    if (value < rules.MinValue) return rules.MinValue;
    if (value > rules.MaxValue) return rules.MaxValue;
    return value;
}

bool IsDigitChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Empty text passes as a number 0, so with range checking on it is refused when 0 lies outside the
// limits.
bool IsValidText(std::string_view text, const TNumberRules& rules)
{
    text = Limited(text);
    bool valid = true;
    for (char c : text)
        if (!IsDigitChar(c) || DigitOf(c) >= BaseRadix[rules.NumBase]) valid = false;
    if (valid && rules.Validate) {
        std::int32_t v = StrToValue(text, rules.NumBase);
        if (v < rules.MinValue || v > rules.MaxValue) valid = false;
    }
    return valid;
}

// Head and Rest split a text at k and accept any k, so callers need no bounds checks at either
// end.
std::string Head(std::string_view text, int k)
{
    if (k <= 0) return {};
    return std::string(text.substr(0, std::min(text.size(), std::size_t(k))));
}

std::string Rest(std::string_view text, int k)
{
    if (k <= 0) return std::string(text);
    if (std::size_t(k) >= text.size()) return {};
    return std::string(text.substr(std::size_t(k)));
}

std::string TextAfterChar(const TEditState& s, char key)
{
    const int S = s.SelStart, L = s.SelLength;
    if (key == VK_BACK) {
        // Backspace at position 0 leaves the text whole: Head gets -1 and gives nothing, Rest gets
        // 0 and gives everything. In "12F" at position 2 it leaves "1F".
        if (L == 0) return Limit(Head(s.Text, S - 1) + Rest(s.Text, S));
        return Limit(Head(s.Text, S) + Rest(s.Text, S + L));
    }
    return Limit(Head(s.Text, S) + key + Rest(s.Text, S + L));
}

std::string TextAfterPaste(const TEditState& s, std::string_view clip)
{
    return Limit(Head(s.Text, s.SelStart) + std::string(clip) + Rest(s.Text, s.SelStart + s.SelLength));
}

std::string TextAfterCut(const TEditState& s)
{
    return Limit(Head(s.Text, s.SelStart) + Rest(s.Text, s.SelStart + s.SelLength));
}

std::string TextAfterDelete(const TEditState& s)
{
    // With no selection Delete takes the character after the cursor; at the end of the text there
    // is none and nothing changes.
    const int gone = s.SelLength == 0 ? 1 : s.SelLength;
    return Limit(Head(s.Text, s.SelStart) + Rest(s.Text, s.SelStart + gone));
}

bool IsValidChar(const TNumberRules& rules, const TEditState& s, char key)
{
    // Backspace is judged too, since a shorter number may fall below MinValue.
    if (!IsDigitChar(key) && key != VK_BACK) return false;
    return IsValidText(TextAfterChar(s, key), rules);
}

bool CanPaste(const TNumberRules& rules, const TEditState& s, const std::optional<std::string>& clip)
{
    if (!clip) return false;
    return IsValidText(TextAfterPaste(s, Limited(*clip)), rules);
}

bool CanCut(const TNumberRules& rules, const TEditState& s) { return IsValidText(TextAfterCut(s), rules); }

bool CanDelete(const TNumberRules& rules, const TEditState& s) { return IsValidText(TextAfterDelete(s), rules); }

void FilterKeyDown(const TEditChecks& checks, std::uint16_t& key, TShiftState shift)
{
    // Shift is tested first, so with Shift and Ctrl both held the Shift rules apply.
    if (shift & ssShift) {
        if (key == VK_INSERT && !checks.CanPaste()) key = 0;
        if (key == VK_DELETE && !checks.CanCut()) key = 0;
    } else if (shift & ssCtrl) {
        if (key == VK_INSERT && !checks.CanCopy()) key = 0;
        if (key == VK_DELETE && !checks.CanDelete()) key = 0;
    } else if (key == VK_DELETE && !checks.CanDelete()) {
        key = 0;
    }
}

void FilterKeyPress(const TEditChecks& checks, char& key)
{
    // Codes 3, 22 and 24 are the control characters of Ctrl+C, Ctrl+V and Ctrl+X.
    switch (key) {
    case 3:
        if (!checks.CanCopy()) key = 0;
        return;
    case 22:
        if (!checks.CanPaste()) key = 0;
        return;
    case 24:
        if (!checks.CanCut()) key = 0;
        return;
    default:
        // Must precede the check, which accepts capitals only; the caller receives the capital
        // letter.
        if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
        if (!checks.IsValidChar(key)) key = 0;
        return;
    }
}

} // namespace HexEdits
