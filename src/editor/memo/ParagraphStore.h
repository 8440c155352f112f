#pragma once
// Where the paragraphs live. A loaded text stays in one arena as the file gave it; a paragraph moves into
// a gap buffer of its own when it is first edited, so typing costs the size of the edit, not of the
// paragraph. Paragraphs sit in blocks of a few hundred, and a Fenwick tree over the blocks sums their
// sizes, display lines and style switches, so a position, a display line or a paragraph is found in
// logarithmic time whatever the size of the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace memo {

using Pos = std::int64_t;

class GapBuffer {
public:
    GapBuffer() = default;
    GapBuffer(std::string_view bytes, std::size_t gap);
    // front and mid before the gap, back after it.
    GapBuffer(std::string_view front, std::string_view mid, std::string_view back, std::size_t gap);
    GapBuffer(GapBuffer&&) noexcept = default;
    GapBuffer& operator=(GapBuffer&&) noexcept = default;

    std::size_t Size() const { return cap_ - (gapEnd_ - gapStart_); }
    char At(std::size_t i) const { return i < gapStart_ ? buf_[i] : buf_[i + (gapEnd_ - gapStart_)]; }
    // The bytes before and after the gap.
    std::string_view Front() const { return {buf_.get(), gapStart_}; }
    std::string_view Back() const { return {buf_.get() + gapEnd_, cap_ - gapEnd_}; }
    void Replace(std::size_t pos, std::size_t oldLen, std::string_view bytes);
    // All bytes in one piece (the gap goes to the end).
    std::string_view Contiguous();
    std::size_t Capacity() const { return cap_; }

private:
    void MoveGap(std::size_t pos);
    std::unique_ptr<char[]> buf_;
    std::size_t cap_ = 0, gapStart_ = 0, gapEnd_ = 0;
};

// A paragraph's display lines.
struct LineTable {
    std::vector<std::uint32_t> starts;  // line starts, the first 0
    std::vector<std::uint8_t> styles;   // style switches from the paragraph start to each line start
};

struct ParaExt {
    const char* arena = nullptr;  // the bytes while the paragraph was never edited
    GapBuffer owned;              // the bytes once edited (arena == nullptr)
    bool cached = false;          // table holds its display lines
    LineTable table;
    // The fields of its Para, kept here because its record has no room for them.
    std::uint32_t len = 0, lines = 1;
    std::uint8_t xorStyle = 0, layoutIdx = 0;
};

// A paragraph as the store hands it out. The store keeps it as a PackedPara and takes it back with Set.
struct Para {
    union {
        const char* arena;
        ParaExt* ext;
    };
    std::uint32_t len = 0;
    std::uint32_t lines = 1;       // display lines at the current layout
    std::uint8_t xorStyle = 0;     // style switches of its bytes (bits 0 to 5)
    std::uint8_t layoutIdx = 0;    // width index of the style its layout started with
    bool isExt = false;
    Para() : arena(nullptr) {}

    std::uint32_t Lines() const { return lines; }
    void SetLines(std::uint32_t n) { lines = n; }
};

// 8 bytes, one per line of a loaded file: a short paragraph on an arena keeps its fields here and its
// bytes as an offset from its block's base; any other paragraph points to its ParaExt, which holds them.
class PackedPara {
public:
    static constexpr std::uint32_t kMaxLen = 2047, kMaxLines = 2047;

    bool IsExt() const { return v_ & 1; }
    ParaExt* Ext() const { return reinterpret_cast<ParaExt*>(std::uintptr_t(v_ & ~std::uint64_t(1))); }
    std::uint32_t Len() const { return IsExt() ? Ext()->len : std::uint32_t(v_ >> 10) & kMaxLen; }
    std::uint32_t Lines() const { return IsExt() ? Ext()->lines : std::uint32_t(v_ >> 21) & kMaxLines; }
    std::uint8_t XorStyle() const { return IsExt() ? Ext()->xorStyle : std::uint8_t((v_ >> 4) & 63); }

    Para Get(const char* base) const;
    // Stores p if it fits beside base (which a null base takes on), else points to its ParaExt, made
    // for it if it has none.
    void Put(Para& p, const char*& base);

private:
    std::uint64_t v_ = std::uint64_t(1) << 21;  // an empty paragraph of one line
};
static_assert(sizeof(PackedPara) == 8);

// What the store's sums hold of a paragraph, taken before an edit.
struct ParaSums {
    std::uint32_t len = 0, lines = 0;
    std::uint8_t xorStyle = 0;
};
inline ParaSums SumsOf(const Para& p) { return {p.len, p.Lines(), p.xorStyle}; }

// Two runs of bytes; the second is empty unless the paragraph is a gap buffer.
struct ParaView {
    std::string_view a, b;
    std::size_t size() const { return a.size() + b.size(); }
    char operator[](std::size_t i) const { return i < a.size() ? a[i] : b[i - a.size()]; }
};

ParaView View(const Para& p);
// Appends bytes [from, from+n) of p to out.
void AppendBytes(const Para& p, std::size_t from, std::size_t n, std::string& out);
// The paragraph's bytes in one piece (moves a gap buffer's gap).
std::string_view Contiguous(const Para& p);
// A new paragraph holding a copy of bytes.
Para MakeOwnedPara(std::string_view bytes);
// A paragraph on bytes that an arena of the store keeps.
Para MakeArenaPara(const char* bytes, std::uint32_t len);
ParaExt& EnsureExt(Para& p);

// Frees an arena: unmaps a mapped one (bytes > 0), else deletes it.
struct ArenaFree {
    std::size_t bytes = 0;
    void operator()(char* p) const;
};

class ParagraphStore {
public:
    struct Loc {
        std::size_t block = 0;
        std::size_t index = 0;  // within the block
        std::int64_t para = 0;
        Pos start = 0;          // position of the paragraph's first byte
    };

    ParagraphStore();
    ~ParagraphStore();
    ParagraphStore(const ParagraphStore&) = delete;
    ParagraphStore& operator=(const ParagraphStore&) = delete;

    // One empty paragraph; every arena freed.
    void Reset();

    // Loading: the arena holds up to size bytes; paragraphs are appended as slices of it, and the first
    // used bytes of it are kept.
    char* BeginLoad(std::size_t size);
    void AppendLoaded(const char* bytes, std::uint32_t len);
    void EndLoad(std::size_t used);

    // Keeps a copy of bytes alive while paragraphs made on it (MakeArenaPara) live; the copy's address.
    const char* AddArena(std::string_view bytes);
    // Replaces bytes of the paragraph at loc (moving it into its own buffer first). Sums are the
    // caller's: it calls Changed once lines and style switches are known.
    void Edit(const Loc& loc, std::size_t pos, std::size_t oldLen, std::string_view bytes);

    std::int64_t ParaCount() const { return paras_; }
    Pos TotalChars() const { return chars_; }   // sum of (length + 2)
    std::int64_t TotalLines() const { return lines_; }

    Loc LocatePos(Pos p) const;                          // 0 <= p < TotalChars()
    Loc LocatePara(std::int64_t i) const;                // 0 <= i < ParaCount()
    Loc LocateLine(std::int64_t line, std::int64_t* lineInPara) const;  // 0 <= line < TotalLines()
    std::int64_t LinesBefore(const Loc& loc) const;
    std::uint8_t XorBefore(const Loc& loc) const;

    Para At(const Loc& loc) const
    {
        const Block& b = blocks_[loc.block];
        return b.paras[loc.index].Get(b.base);
    }
    // Takes back a paragraph got from At(loc) and changed.
    void Set(const Loc& loc, Para& p)
    {
        Block& b = blocks_[loc.block];
        b.paras[loc.index].Put(p, b.base);
    }
    bool Next(Loc& loc) const;  // false at the last paragraph
    bool Prev(Loc& loc) const;  // false at the first paragraph

    // After At(loc) changed in place (its len, lines or xorStyle): fixes the sums.
    void Changed(const Loc& loc, const ParaSums& before);
    // Removes count paragraphs from loc on and inserts paras there. The store owns them from now on.
    void Splice(const Loc& loc, std::int64_t count, std::vector<Para>&& paras);
    // After lines/xorStyle of any paragraphs changed: recomputes every sum.
    void Resum();

    // Calls f(Para&) for each paragraph in order, from the first, and keeps what it changed.
    template <class F>
    void ForEach(F&& f)
    {
        for (std::size_t b = 0; b < blocks_.size(); ++b) ForEachIn(b, f);
    }
    // The paragraphs sit in blocks; separate blocks may be worked on by separate threads.
    std::size_t BlockCount() const { return blocks_.size(); }
    template <class F>
    void ForEachIn(std::size_t block, F&& f)
    {
        Block& b = blocks_[block];
        for (PackedPara& q : b.paras) {
            Para p = q.Get(b.base);
            f(p);
            q.Put(p, b.base);
        }
    }

private:
    struct Block {
        std::vector<PackedPara> paras;
        const char* base = nullptr;  // what the records' offsets count from
        Pos chars = 0;
        std::int64_t lines = 0;
        std::uint8_t xorStyle = 0;
    };
    void SumBlock(Block& b);
    void SplitBlock(std::size_t i);
    void UpdateTreeForBlock(std::size_t block);
    void BuildTree();
    void AddToTree(std::size_t block, Pos dChars, std::int64_t dLines, std::int64_t dParas, std::uint8_t dXor);
    void FreeAll();
    void Release(Para& p);   // frees its buffer, or gives up its arena share
    void Use(const Para& p); // takes an arena share
    struct Arena {
        std::unique_ptr<char[], ArenaFree> mem;
        std::size_t size = 0;
        std::int64_t users = 0;
    };
    static Arena NewArena(std::size_t size);
    static void ShrinkArena(Arena& a, std::size_t used);
    Arena* ArenaOf(const char* p);

    std::vector<Block> blocks_;
    std::vector<Pos> fChars_;
    std::vector<std::int64_t> fLines_, fParas_;
    std::vector<std::uint8_t> fXor_;
    std::vector<Arena> arenas_;
    std::int64_t paras_ = 0;
    Pos chars_ = 0;
    std::int64_t lines_ = 0;
};

} // namespace memo
