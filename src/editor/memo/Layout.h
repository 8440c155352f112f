#pragma once
// Word wrap: breaking a paragraph into display lines from per-byte widths. Widths are in whatever unit
// the measure gives (the widget uses 1/64 pixel); style codes have none; a line breaks after a blank or a
// tab, and inside a word only when the word alone is wider than the line; blanks and tabs at a break stay
// on the line they end, past its edge.
#include "editor/memo/MemoOptions.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace memo {

struct Metrics {
    // Width of each byte for each width index (bold, italic, alternate font).
    std::array<std::array<std::int32_t, 256>, 8> width{};
    std::int32_t tab = 8;  // distance between tab stops
    // equivalent[d]: tables i and i ^ d are equal for every i, so switching those styles moves no break.
    std::array<bool, 8> equivalent{};

    // One unit per byte, tab stops every 8.
    Metrics();
    // Samples measure byte by byte: a run's width is the sum of its bytes' widths.
    Metrics(const std::function<int(std::string_view run, std::uint8_t style)>& measure, int tabWidth);
    void Finish();  // computes equivalent[]
};

enum ByteKind : std::uint8_t { kPlain = 0, kBlank = 1, kTab = 2, kCode = 3 };
extern const std::array<std::uint8_t, 256> kByteKind;

// Feeds a paragraph's bytes in order and reports each display line start after the first.
class LineBreaker {
public:
    // style: the style state at offset start; paraStyle: the state at the paragraph's start.
    LineBreaker(const Metrics& m, std::int64_t width, std::uint8_t style, std::uint8_t paraStyle,
                std::uint32_t start)
        : m_(m), width_(width), style_(style), paraStyle_(paraStyle), off_(start), lineStart_(start),
          lastBreak_(start), table_(m.width[WidthIndex(style)].data())
    {
    }

    // emit(lineStart, styleSwitchesFromParagraphStart) returns false to stop; Feed then returns false.
    template <class Emit>
    bool Feed(const char* p, std::size_t n, Emit&& emit)
    {
        for (std::size_t i = 0; i < n; ++i, ++off_) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            const std::uint8_t kind = kByteKind[c];
            if (kind != kPlain) {
                if (kind == kCode) {
                    style_ ^= StyleBitOf(c);
                    table_ = m_.width[WidthIndex(style_)].data();
                    continue;
                }
                if (kind == kBlank)
                    x_ += table_[c];
                else
                    x_ = m_.tab > 0 ? (x_ / m_.tab + 1) * m_.tab : x_ + table_[c];
                lastBreak_ = off_ + 1;
                xAfterBreak_ = 0;
                styleAtBreak_ = style_;
                continue;
            }
            const std::int32_t w = table_[c];
            if (x_ + w > width_ && x_ > 0) {
                if (lastBreak_ > lineStart_) {
                    lineStart_ = lastBreak_;
                    x_ = xAfterBreak_;
                    if (!emit(lineStart_, std::uint8_t(styleAtBreak_ ^ paraStyle_))) return false;
                }
                if (x_ + w > width_ && x_ > 0) {
                    lineStart_ = off_;
                    x_ = 0;
                    if (!emit(lineStart_, std::uint8_t(style_ ^ paraStyle_))) return false;
                }
                lastBreak_ = lineStart_;
                xAfterBreak_ = x_;
            }
            x_ += w;
            xAfterBreak_ += w;
        }
        return true;
    }

    std::uint8_t Style() const { return style_; }

private:
    const Metrics& m_;
    std::int64_t width_;
    std::uint8_t style_, paraStyle_;
    std::uint32_t off_, lineStart_, lastBreak_;
    std::int64_t x_ = 0, xAfterBreak_ = 0;
    std::uint8_t styleAtBreak_ = 0;
    const std::int32_t* table_;
};

// Style switches of a run of bytes.
std::uint8_t XorOf(std::string_view bytes);

} // namespace memo
