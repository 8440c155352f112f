// Searching: within one paragraph at a time, letter case folded for the Latin letters only.
#include "editor/memo/TextModel.h"

#include "common/platform/CodePages.h"

#include <array>
#include <cstring>

namespace memo {
namespace {

using CodePages::LatinUpperChar;

// Horspool's search: the window is tested from its last byte, and on a miss skip_ says how far
// that byte lets it move. With matchCase_ set, Find goes to memmem and does not use the table.
class Finder {
public:
    Finder(std::string_view pattern, bool matchCase) : matchCase_(matchCase)
    {
        pat_.assign(pattern);
        if (!matchCase_)
            for (char& c : pat_) c = static_cast<char>(LatinUpperChar(static_cast<unsigned char>(c)));
        const std::size_t m = pat_.size();
        skip_.fill(m);
        // The last pattern byte is left out, so no entry is 0 and Find moves on after each miss.
        // For ABCAB the entries are A 1, B 3, C 2, and 5 for a byte not in the pattern.
        for (std::size_t i = 0; i + 1 < m; ++i) {
            const unsigned char c = static_cast<unsigned char>(pat_[i]);
            skip_[c] = m - 1 - i;
            // The folded table also shifts on the small letter.
            if (!matchCase_ && c >= 'A' && c <= 'Z') skip_[c + 32] = m - 1 - i;
        }
    }

    // First match at from or after; npos when none.
    std::size_t Find(std::string_view hay, std::size_t from) const
    {
        const std::size_t m = pat_.size();
        // The first test guards the unsigned subtraction, which would wrap round if from lay past
        // the end.
        if (from > hay.size() || hay.size() - from < m) return std::string_view::npos;
        if (matchCase_) {
            const void* r = ::memmem(hay.data() + from, hay.size() - from, pat_.data(), m);
            return r ? std::size_t(static_cast<const char*>(r) - hay.data()) : std::string_view::npos;
        }
        const unsigned char* h = reinterpret_cast<const unsigned char*>(hay.data());
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pat_.data());
        // Needs a pattern of at least one byte; SearchText turns an empty one away first.
        const unsigned char last = p[m - 1];
        for (std::size_t i = from; i + m <= hay.size();) {
            const unsigned char c = h[i + m - 1];
            if (LatinUpperChar(c) == last) {
                std::size_t k = 0;
                while (k + 1 < m && LatinUpperChar(h[i + k]) == p[k]) ++k;
                if (k + 1 == m) return i;
            }
            // The raw byte is looked up, not the folded one, hence the entries for small letters.
            i += skip_[c];
        }
        return std::string_view::npos;
    }

    std::size_t Size() const { return pat_.size(); }

private:
    std::string pat_;
    bool matchCase_;
    std::array<std::size_t, 256> skip_{};
};

} // namespace

// Searches from the caret to the end or the start of the text, without wrapping round. Each
// paragraph is searched by itself, so no match spans two.
bool TextModel::SearchText(std::string_view pattern, bool down, bool matchCase, bool wholeWord)
{
    if (pattern.empty()) return false;
    const Finder f(pattern, matchCase);
    const std::size_t m = f.Size();
    auto wordOk = [&](std::string_view hay, std::size_t at) {
        if (!wholeWord) return true;
        // The ends of a paragraph count as word ends.
        const bool before = at == 0 || IsSeparator(static_cast<unsigned char>(hay[at - 1]));
        const bool after = at + m == hay.size() || IsSeparator(static_cast<unsigned char>(hay[at + m]));
        return before && after;
    };
    // The last match in hay starting before limit.
    auto lastBefore = [&](std::string_view hay, std::size_t limit) {
        std::size_t found = std::string_view::npos;
        // Steps on by one byte, so overlapping matches count: aa in aaaa with limit 2 gives 1, a
        // match that starts before the limit and ends after it.
        for (std::size_t at = f.Find(hay, 0); at != std::string_view::npos && at < limit; at = f.Find(hay, at + 1))
            if (wordOk(hay, at)) found = at;
        return found;
    };

    ParagraphStore::Loc loc = LocOf(caret_);
    std::size_t from = std::size_t(caret_ - loc.start);
    if (down) {
        for (;;) {
            const std::string_view hay = Contiguous(store_.At(loc));
            for (std::size_t at = f.Find(hay, from); at != std::string_view::npos; at = f.Find(hay, at + 1)) {
                if (wordOk(hay, at)) {
                    SetSelection(loc.start + Pos(at), loc.start + Pos(at + m));
                    return true;
                }
            }
            if (!store_.Next(loc)) return false;
            from = 0;
        }
    }
    std::size_t limit = from;
    for (;;) {
        const std::string_view hay = Contiguous(store_.At(loc));
        const std::size_t at = lastBefore(hay, limit);
        if (at != std::string_view::npos) {
            SetSelection(loc.start + Pos(at + m), loc.start + Pos(at));
            return true;
        }
        if (!store_.Prev(loc)) return false;
        // Earlier paragraphs are searched whole, as npos is above every match position.
        limit = std::string_view::npos;
    }
}

} // namespace memo
