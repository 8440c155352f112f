// Translating the stored bytes through a table, in place, for a text that a save and a load through the
// same table would give back paragraph for paragraph.
#include "editor/memo/TextModel.h"
#include "editor/memo/ForBlocks.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace memo {
namespace {

// What a byte means to the check: plain, a line end (or a byte the table makes one), a style code.
enum : std::uint8_t { kKeep = 0, kBreak = 1, kStyle = 2 };

// True when an 8-byte word holds a byte below 0x16 (line ends and style codes all are).
inline bool HasLowByte(std::uint64_t w) { return ((w - 0x1616161616161616ull) & ~w & 0x8080808080808080ull) != 0; }

class Checker {
public:
    explicit Checker(const unsigned char (&table)[256])
    {
        for (int c = 0; c < 256; ++c) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u == '\r' || u == '\n' || table[c] == '\r' || table[c] == '\n')
                kind_[c] = kBreak;
            else if (IsStyleCode(u))
                kind_[c] = kStyle;
            if (c >= 0x16 && kind_[c] != kKeep) skipLow_ = false;
        }
    }

    // False when the save would drop bytes of the paragraph or the load would split it. seen carries the
    // style codes of the run in progress from one piece of the paragraph to the next.
    bool Fine(std::string_view s, std::uint8_t& seen) const
    {
        const char* p = s.data();
        const std::size_t n = s.size();
        std::size_t i = 0;
        while (i < n) {
            if (skipLow_) {
                bool skipped = false;
                for (std::uint64_t w; i + 8 <= n; i += 8, skipped = true) {
                    std::memcpy(&w, p + i, 8);
                    if (HasLowByte(w)) break;
                }
                if (skipped) seen = 0;
                if (i >= n) break;
            }
            const unsigned char c = static_cast<unsigned char>(p[i++]);
            switch (kind_[c]) {
            case kKeep: seen = 0; break;
            case kBreak: return false;
            default: {
                const std::uint8_t bit = StyleBitOf(c);
                if (seen & bit) return false;
                seen |= bit;
            }
            }
        }
        return true;
    }

private:
    std::uint8_t kind_[256] = {};
    bool skipLow_ = true;  // no byte of 0x16 or above needs a look
};

void Translate(std::string_view s, const unsigned char (&table)[256], bool asciiKept)
{
    // The store's bytes live in its own writable buffers; the views only hand them out read-only.
    auto* p = reinterpret_cast<unsigned char*>(const_cast<char*>(s.data()));
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        if (asciiKept) {
            for (std::uint64_t w; i + 8 <= n; i += 8) {
                std::memcpy(&w, p + i, 8);
                if (w & 0x8080808080808080ull) break;
            }
        }
        const std::size_t end = std::min(n, i + 8);
        for (; i < end; ++i) p[i] = table[p[i]];
    }
}

} // namespace

bool TextModel::TranslateBytes(const unsigned char (&table)[256])
{
    if (table['\r'] != '\r' || table['\n'] != '\n') return false;
    const unsigned threads = layoutThreads_ > 0 ? layoutThreads_ : std::max(1u, std::thread::hardware_concurrency());
    const std::size_t blocks = store_.BlockCount();

    const Checker checker(table);
    std::atomic<bool> fine{true};
    ForBlocks(blocks, threads, [&](std::size_t b) {
        if (!fine.load(std::memory_order_relaxed)) return;
        store_.ForEachIn(b, [&](const Para& p) {
            const ParaView v = View(p);
            std::uint8_t seen = 0;
            if (!checker.Fine(v.a, seen) || !checker.Fine(v.b, seen)) fine.store(false, std::memory_order_relaxed);
        });
    });
    if (!fine) return false;

    bool asciiKept = true, stylesMove = false;
    for (int c = 0; c < 256; ++c) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c < 0x80 && table[c] != c) asciiKept = false;
        if ((IsStyleCode(u) || IsStyleCode(table[c])) && table[c] != c) stylesMove = true;
    }
    const Batch batch(*this);
    StartReload();
    ForBlocks(blocks, threads, [&](std::size_t b) {
        store_.ForEachIn(b, [&](Para& p) {
            const ParaView v = View(p);
            Translate(v.a, table, asciiKept);
            Translate(v.b, table, asciiKept);
            if (stylesMove) p.xorStyle = std::uint8_t(XorOf(v.a) ^ XorOf(v.b));
        });
    });
    if (stylesMove) store_.Resum();
    return true;
}

} // namespace memo
