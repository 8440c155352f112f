// The document file format: reading line ends, writing CR LF and dropping empty style pairs.
#include "editor/memo/MemoStream.h"
#include "editor/memo/TextModel.h"

#include "common/platform/Errors.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace memo {
namespace {

constexpr std::size_t kReadChunk = 65500;

// Splits loaded bytes into paragraphs: CR LF and LF CR are one line end, CR CR and LF LF two. The
// paragraphs' bytes are copied one after another into the store's arena without their line ends, so the
// arena holds the text alone.
class LineEndSplitter {
public:
    explicit LineEndSplitter(ParagraphStore& store, char* arena) : store_(store), paraStart_(arena), out_(arena) {}

    void Chunk(const char* p, const char* end)
    {
        while (p < end) {
            const char* q = FindLineEnd(p, end);
            Copy(p, q);
            if (q == end) {
                ended_ = 0;
                return;
            }
            if (q > p) ended_ = 0;
            const char c = *q;
            if ((c == '\n' && ended_ == '\r') || (c == '\r' && ended_ == '\n')) {
                ended_ = 0;  // the second half of CR LF or LF CR
            } else {
                store_.AppendLoaded(paraStart_, std::uint32_t(out_ - paraStart_));
                paraStart_ = out_;
                ended_ = c;
            }
            p = q + 1;
        }
    }
    // The arena's bytes in use.
    std::size_t Finish(const char* arena)
    {
        store_.AppendLoaded(paraStart_, std::uint32_t(out_ - paraStart_));
        return std::size_t(out_ - arena);
    }

private:
    void Copy(const char* p, const char* q)
    {
        if (q > p) std::memcpy(out_, p, std::size_t(q - p));
        out_ += q - p;
    }
    // The first CR or LF in [p, end), or end.
    static const char* FindLineEnd(const char* p, const char* end)
    {
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
        for (; end - p >= 16; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
            if (mask) return p + __builtin_ctz(unsigned(mask));
        }
#endif
        for (; p < end; ++p)
            if (*p == '\r' || *p == '\n') return p;
        return end;
    }
    ParagraphStore& store_;
    const char* paraStart_;
    char* out_;  // where the next byte of text goes
    char ended_ = 0;  // the CR or LF that ended the last line, when it was the last byte seen
};

// A run of style codes keeps, of each code, only its last occurrence when it occurs an odd number of
// times: what removing "a code followed, after nothing but other codes, by the same code" leaves.
template <class Out>
void FilterRun(std::string_view run, Out&& out)
{
    int count[256] = {};
    std::size_t last[256] = {};
    for (std::size_t i = 0; i < run.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(run[i]);
        ++count[c];
        last[c] = i;
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(run[i]);
        if ((count[c] & 1) && last[c] == i) out(run[i]);
    }
}

// The first style code from i on. A save looks at every byte of the text, so runs without a byte below
// 0x16 (the codes are 1 to 4 and 21) are passed over sixteen or eight bytes at a time.
std::size_t NextStyleCode(std::string_view s, std::size_t i)
{
    const char* p = s.data();
    const std::size_t n = s.size();
    for (;;) {
#if defined(__SSE2__)
        const __m128i limit = _mm_set1_epi8(0x15);
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, limit), v)) != 0) break;
            i += 16;
        }
#endif
        while (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (((w - 0x1616161616161616ull) & ~w & 0x8080808080808080ull) != 0) break;
            i += 8;
        }
        const std::size_t end = std::min(n, i + 16);
        for (; i < end; ++i)
            if (IsStyleCode(static_cast<unsigned char>(p[i]))) return i;
        if (i >= n) return n;
    }
}

bool HasEmptyPair(std::string_view s)
{
    for (std::size_t i = NextStyleCode(s, 0); i < s.size(); i = NextStyleCode(s, i + 1)) {
        std::uint8_t seen = 0;
        for (; i < s.size() && IsStyleCode(static_cast<unsigned char>(s[i])); ++i) {
            const std::uint8_t bit = StyleBitOf(static_cast<unsigned char>(s[i]));
            if (seen & bit) return true;
            seen |= bit;
        }
    }
    return false;
}

} // namespace

std::string TextModel::DropEmptyPairs(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (!IsStyleCode(static_cast<unsigned char>(s[i]))) {
            out += s[i++];
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && IsStyleCode(static_cast<unsigned char>(s[j]))) ++j;
        FilterRun(s.substr(i, j - i), [&out](char c) { out += c; });
        i = j;
    }
    return out;
}

void TextModel::StartReload()
{
    change_.whole = change_.reloaded = true;
    modified_ = true;
    ClearUndo();
    Collapse(0);
    caret_ = anchor_ = 0;
    layoutValid_ = false;
    checkFrom_ = -1;
    Changed();
}

void TextModel::Reload(TMemoStream* stream, std::string_view bytes)
{
    const Batch batch(*this);
    StartReload();
    std::size_t size = bytes.size();
    if (stream) {
        const std::int64_t pos = stream->Position();
        size = std::size_t(std::max<std::int64_t>(0, stream->Size() - pos));
    }
    try {
        char* arena = store_.BeginLoad(size);
        LineEndSplitter split(store_, arena);
        if (stream) {
            // Read in pieces beside the arena: only the text's own bytes ever reach it.
            const auto piece = std::make_unique_for_overwrite<char[]>(std::min(kReadChunk, std::max<std::size_t>(size, 1)));
            for (std::size_t got = 0; got < size;) {
                const std::size_t n = std::min(kReadChunk, size - got);
                if (stream->Read(piece.get(), n) != n) throw Platform::EReadError();
                split.Chunk(piece.get(), piece.get() + n);
                got += n;
            }
        } else {
            split.Chunk(bytes.data(), bytes.data() + size);
        }
        store_.EndLoad(split.Finish(arena));
    } catch (...) {
        store_.Reset();
        throw;
    }
}

void TextModel::SetText(std::string_view bytes) { Reload(nullptr, bytes); }

void TextModel::LoadFromStream(TMemoStream& stream) { Reload(&stream, {}); }

void TextModel::LoadFromFile(const std::string& fileName)
{
    TMemoFileStream f(fileName, TMemoFileMode::fmOpenRead);
    LoadFromStream(f);
}

void TextModel::SaveToStream(TMemoStream& stream) const
{
    auto write = [&stream](const char* p, std::size_t n) {
        if (stream.Write(p, n) != n) throw Platform::EWriteError();
    };
    ParagraphStore::Loc loc = store_.LocatePara(0);
    for (;;) {
        const std::string_view bytes = Contiguous(store_.At(loc));
        if (HasEmptyPair(bytes)) {
            const std::string kept = DropEmptyPairs(bytes);
            write(kept.data(), kept.size());
        } else {
            write(bytes.data(), bytes.size());
        }
        if (!store_.Next(loc)) break;
        write("\r\n", 2);
    }
}

void TextModel::SaveToFile(const std::string& fileName) const
{
    TMemoFileStream f(fileName, TMemoFileMode::fmCreate);
    SaveToStream(f);
}

void TextModel::Clear()
{
    if (CharCount() == 0) return;
    Reload(nullptr, {});
}

} // namespace memo
