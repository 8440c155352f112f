#pragma once
// The text control's option set (16 bits, bit n for member n) and its style codes.
#include <cstdint>

enum TMemoOption : std::uint8_t {
    pmoKeepColumnPos = 0,
    pmoPutExtraSpaces = 1,
    pmoWrapCaret = 2,
    pmoInsertKeyActive = 3,
    pmoWideOverwriteCaret = 4,
    pmoLargeWordSelect = 5,
    pmoAutoScrollBars = 6,
    pmoNoDragnDrop = 7,
    pmoAutoIndent = 8,
    pmoBackIndent = 9,
    pmoWindowsSelColors = 10,
    pmoFullLineSelect = 11,
    pmoDiscardTrailingSpaces = 12,
};

class TMemoOptions {
public:
    constexpr TMemoOptions() = default;
    constexpr explicit TMemoOptions(std::uint16_t bits) : bits_(bits & 0x1FFF) {}

    constexpr bool Contains(TMemoOption o) const { return (bits_ >> o) & 1u; }
    constexpr TMemoOptions& Include(TMemoOption o) { bits_ = std::uint16_t(bits_ | (1u << o)); return *this; }
    constexpr TMemoOptions& Exclude(TMemoOption o) { bits_ = std::uint16_t(bits_ & ~(1u << o)); return *this; }
    constexpr std::uint16_t Value() const { return bits_; }
    constexpr bool operator==(const TMemoOptions&) const = default;

private:
    std::uint16_t bits_ = 0;
};

// The document form's setting, and the same without auto-indent and back-indent.
inline constexpr TMemoOptions kMemoOptionsAutoIndent{893};
inline constexpr TMemoOptions kMemoOptionsNoIndent{125};

namespace memo {

// Style code bytes; each occurrence switches its style for the text after it.
inline constexpr unsigned char kCodeBold = 2;
inline constexpr unsigned char kCodeItalic = 1;
inline constexpr unsigned char kCodeUnderline = 21;
inline constexpr unsigned char kCodeHighlight = 3;
inline constexpr unsigned char kCodeAltFont = 4;

// Bits of a style state (CaretStyle); bit 3 belongs to no code.
inline constexpr std::uint8_t kStyleBold = 1u << 0;
inline constexpr std::uint8_t kStyleItalic = 1u << 1;
inline constexpr std::uint8_t kStyleUnderline = 1u << 2;
inline constexpr std::uint8_t kStyleHighlight = 1u << 4;
inline constexpr std::uint8_t kStyleAltFont = 1u << 5;

// The style bit a byte switches; 0 for a byte that is no style code.
constexpr std::uint8_t StyleBitOf(unsigned char c)
{
    switch (c) {
    case kCodeBold: return kStyleBold;
    case kCodeItalic: return kStyleItalic;
    case kCodeUnderline: return kStyleUnderline;
    case kCodeHighlight: return kStyleHighlight;
    case kCodeAltFont: return kStyleAltFont;
    default: return 0;
    }
}
constexpr bool IsStyleCode(unsigned char c) { return StyleBitOf(c) != 0; }

// The styles that change glyph shapes and so widths: bold, italic, alternate font, as an index 0..7.
constexpr int WidthIndex(std::uint8_t style) { return (style & 3) | ((style >> 3) & 4); }
constexpr std::uint8_t StyleOfWidthIndex(int index)
{
    return std::uint8_t((index & 3) | ((index & 4) << 3));
}

} // namespace memo
