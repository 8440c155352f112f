#pragma once
// The numeric edit control's arithmetic, free of Qt: number <-> text in four bases, the clamp, the text
// checks, and the key filters that decide from them. Texts are Windows-1251 bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace HexEdits {

enum TEditBase : std::uint8_t { ebHex = 0, ebDec = 1, ebOct = 2, ebBin = 3 };

inline constexpr std::uint8_t BaseRadix[4] = {16, 10, 8, 2};

// The control holds its text as a short string; every conversion and check looks at no more.
inline constexpr std::size_t MaxTextLength = 255;

// What the control knows besides its text.
struct TNumberRules {
    TEditBase NumBase = ebHex;
    std::int32_t MinValue = 0;
    std::int32_t MaxValue = 0;
    bool Validate = false;
};

// Every character counts: its code minus 48 (byte arithmetic), less 7 above 10, so ":" is 10 and "a" is
// 42. The low 32 bits are kept, read as signed.
std::int32_t StrToValue(std::string_view text, TEditBase base);
// No sign, no prefix, no leading zero, upper-case letters. Takes a clamped value (never negative); a
// negative one is rendered by its 32 bits.
std::string ValueToStr(std::int32_t value, TEditBase base);
std::int32_t ClampValue(std::int32_t value, const TNumberRules& rules);
bool IsValidText(std::string_view text, const TNumberRules& rules);

// The text and selection a check looks at; SelStart is the caret when nothing is selected.
struct TEditState {
    std::string Text;
    int SelStart = 0;
    int SelLength = 0;
};

// The first k characters (none for k <= 0) and what follows them (none when k reaches the end).
std::string Head(std::string_view text, int k);
std::string Rest(std::string_view text, int k);

inline constexpr char VK_BACK = 8;
bool IsDigitChar(char c);

// The texts the actions would leave (at most MaxTextLength characters). TextAfterChar takes a digit or
// backspace only.
std::string TextAfterChar(const TEditState& s, char key);
std::string TextAfterPaste(const TEditState& s, std::string_view clip);
std::string TextAfterCut(const TEditState& s);
std::string TextAfterDelete(const TEditState& s);

bool IsValidChar(const TNumberRules& rules, const TEditState& s, char key);
// nullopt: the clipboard holds no text.
bool CanPaste(const TNumberRules& rules, const TEditState& s, const std::optional<std::string>& clip);
bool CanCut(const TNumberRules& rules, const TEditState& s);
bool CanDelete(const TNumberRules& rules, const TEditState& s);
constexpr bool CanCopy() { return true; }

// The key filters ask their checks through this, so that a control can override IsValidChar.
class TEditChecks {
public:
    virtual ~TEditChecks() = default;
    virtual bool IsValidChar(char key) const = 0;
    virtual bool CanCopy() const { return true; }
    virtual bool CanPaste() const = 0;
    virtual bool CanCut() const = 0;
    virtual bool CanDelete() const = 0;
};

// A plain text, selection and clipboard with rules: the checks without a control.
class TEditModel : public TEditChecks {
public:
    TNumberRules Rules;
    TEditState State;
    std::optional<std::string> Clipboard;

    bool IsValidChar(char key) const override { return HexEdits::IsValidChar(Rules, State, key); }
    bool CanPaste() const override { return HexEdits::CanPaste(Rules, State, Clipboard); }
    bool CanCut() const override { return HexEdits::CanCut(Rules, State); }
    bool CanDelete() const override { return HexEdits::CanDelete(Rules, State); }
};

// Virtual-key codes and shift flags as Windows gives them.
inline constexpr std::uint16_t VK_INSERT = 45;
inline constexpr std::uint16_t VK_DELETE = 46;
using TShiftState = unsigned;
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

// A refused key becomes 0.
void FilterKeyDown(const TEditChecks& checks, std::uint16_t& key, TShiftState shift);
// A refused character becomes 0; an accepted Latin letter arrives upper-cased.
void FilterKeyPress(const TEditChecks& checks, char& key);

} // namespace HexEdits
