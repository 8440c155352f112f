#pragma once
// The large document the benchmarks share: words of Latin and Cyrillic letters (Windows-1251), a tab now
// and then, a few bold runs, CR LF line ends; paragraphs of 20 to 110 bytes, about 67 on average, so
// 100 MB hold about 1.5 million of them. The same seed gives the same bytes.
#include <cstddef>
#include <random>
#include <string>

namespace bench {

inline std::string Document(std::size_t bytes, unsigned seed = 1251)
{
    std::mt19937 rng(seed);
    std::string out;
    out.reserve(bytes + 256);
    const char* latin = "etaoinshrdlucmfwypvbgkqjxz";
    while (out.size() < bytes) {
        const std::size_t len = 20 + rng() % 81;
        const std::size_t start = out.size();
        if (rng() % 10 == 0) out += '\t';
        while (out.size() - start < len) {
            const std::size_t w = 1 + rng() % 9;
            const bool bold = rng() % 40 == 0;
            if (bold) out += '\x02';
            for (std::size_t i = 0; i < w; ++i) out += rng() % 3 == 0 ? char(0xE0 + rng() % 32) : latin[rng() % 26];
            if (bold) out += '\x02';
            out += ' ';
        }
        out += "\r\n";
    }
    out.resize(bytes);
    return out;
}

} // namespace bench
