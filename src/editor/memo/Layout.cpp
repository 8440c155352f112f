/*
 * Prepares what LineBreaker reads: a byte classification shared by all styles and one width table
 * for each mix of bold, italic and alternate font, which both constructors pass through Finish.
 */
#include "editor/memo/Layout.h"

namespace memo {

const std::array<std::uint8_t, 256> kByteKind = [] {
    std::array<std::uint8_t, 256> k{};
    k[' '] = kBlank;
    k['\t'] = kTab;
    for (int c = 0; c < 256; ++c)
        if (IsStyleCode(static_cast<unsigned char>(c))) k[std::size_t(c)] = kCode;
    return k;
}();

Metrics::Metrics()
{
    for (auto& t : width) t.fill(1);
    tab = 8;
    Finish();
}

Metrics::Metrics(const std::function<int(std::string_view, std::uint8_t)>& measure, int tabWidth)
{
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t style = StyleOfWidthIndex(i);
        for (int c = 0; c < 256; ++c) {
            const char b = static_cast<char>(c);
            width[std::size_t(i)][std::size_t(c)] = measure(std::string_view(&b, 1), style);
        }
    }
    tab = tabWidth;
    Finish();
}

void Metrics::Finish()
{
    // Codes are zeroed before the comparison, so a width measured for them cannot make two tables
    // differ.
    for (int c = 0; c < 256; ++c)
        if (kByteKind[std::size_t(c)] == kCode)
            for (auto& t : width) t[std::size_t(c)] = 0;
    for (int d = 0; d < 8; ++d) {
        bool eq = true;
        // XOR with d flips the same styles in each index: d = 1 compares 0 with 1, 2 with 3 and so
        // on.
        for (int i = 0; i < 8 && eq; ++i) eq = width[std::size_t(i)] == width[std::size_t(i ^ d)];
        equivalent[std::size_t(d)] = eq;
    }
}

std::uint8_t XorOf(std::string_view bytes)
{
    std::uint8_t x = 0;
    for (unsigned char c : bytes)
        if (kByteKind[c] == kCode) x ^= StyleBitOf(c);
    return x;
}

} // namespace memo
