/*
 * Keeps the paragraphs as 8-byte records in blocks and holds the sums of those blocks in Fenwick
 * trees. At unpacks a record into a Para, the caller changes that copy, and Set packs it again.
 * The bytes lie either in an arena, which counts the paragraphs using it, or in a gap buffer
 * inside a ParaExt. Loading runs BeginLoad, then AppendLoaded for the paragraphs, then EndLoad,
 * and nothing can be located before EndLoad has built the trees. A paragraph changed in place
 * needs Changed with its earlier sums, while Splice brings the sums up to date itself.
 */
#include "editor/memo/ParagraphStore.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace memo {
namespace {

constexpr std::size_t kLoadBlock = 512;   // paragraphs per block when loading or splitting
constexpr std::size_t kMaxBlock = 1024;   // a block that grows beyond this is split

// Spare room for a buffer of size bytes: an eighth of it, but at least 64 bytes and at most 1 MiB.
// So 100 bytes get 64 and 8000 get 1000. Growth in proportion keeps reallocations rare.
std::size_t GapFor(std::size_t size) { return std::clamp<std::size_t>(size / 8, 64, std::size_t(1) << 20); }

} // namespace

// ---- GapBuffer ----

GapBuffer::GapBuffer(std::string_view bytes, std::size_t gap)
    : buf_(std::make_unique_for_overwrite<char[]>(bytes.size() + gap)), cap_(bytes.size() + gap),
      gapStart_(bytes.size()), gapEnd_(bytes.size() + gap)
{
    if (!bytes.empty()) std::memcpy(buf_.get(), bytes.data(), bytes.size());
}

// Copies the three pieces straight to their final places, so a first edit needs one allocation and
// no gap move. The gap follows mid, so an insertion right after it moves no bytes.
GapBuffer::GapBuffer(std::string_view front, std::string_view mid, std::string_view back, std::size_t gap)
    : buf_(std::make_unique_for_overwrite<char[]>(front.size() + mid.size() + back.size() + gap)),
      cap_(front.size() + mid.size() + back.size() + gap), gapStart_(front.size() + mid.size()),
      gapEnd_(front.size() + mid.size() + gap)
{
    if (!front.empty()) std::memcpy(buf_.get(), front.data(), front.size());
    if (!mid.empty()) std::memcpy(buf_.get() + front.size(), mid.data(), mid.size());
    if (!back.empty()) std::memcpy(buf_.get() + gapEnd_, back.data(), back.size());
}

// Moves only the bytes between the old and the new gap position. With "abcdef" and the gap at 4,
// MoveGap(2) puts "cd" just before gapEnd_ and lowers both bounds by 2. It has to be memmove: the
// ranges overlap when the gap is shorter than n.
void GapBuffer::MoveGap(std::size_t pos)
{
    if (pos < gapStart_) {
        const std::size_t n = gapStart_ - pos;
        std::memmove(buf_.get() + gapEnd_ - n, buf_.get() + pos, n);
        gapStart_ -= n;
        gapEnd_ -= n;
    } else if (pos > gapStart_) {
        const std::size_t n = pos - gapStart_;
        std::memmove(buf_.get() + gapStart_, buf_.get() + gapEnd_, n);
        gapStart_ += n;
        gapEnd_ += n;
    }
}

void GapBuffer::Replace(std::size_t pos, std::size_t oldLen, std::string_view bytes)
{
    MoveGap(pos);
    // Deleting is only widening the gap: the oldLen bytes after pos fall into it. This needs pos +
    // oldLen <= Size().
    gapEnd_ += oldLen;
    // Size() no longer counts the deleted bytes. If 1000 remain and 200 come in, the capacity
    // becomes 1200 + GapFor(1200) = 1350, which leaves a gap of 150 after the insertion. The back
    // part goes to the end of the new buffer, so the gap stays at pos.
    if (gapEnd_ - gapStart_ < bytes.size()) {
        const std::size_t size = Size();
        const std::size_t cap = size + bytes.size() + GapFor(size + bytes.size());
        auto nb = std::make_unique_for_overwrite<char[]>(cap);
        std::memcpy(nb.get(), buf_.get(), gapStart_);
        const std::size_t back = cap_ - gapEnd_;
        std::memcpy(nb.get() + cap - back, buf_.get() + gapEnd_, back);
        buf_ = std::move(nb);
        gapEnd_ = cap - back;
        cap_ = cap;
    }
    if (!bytes.empty()) std::memcpy(buf_.get() + gapStart_, bytes.data(), bytes.size());
    gapStart_ += bytes.size();
}

// The view holds until the buffer is changed again. A later Replace in the middle pays for
// bringing the gap back.
std::string_view GapBuffer::Contiguous()
{
    MoveGap(Size());
    return {buf_.get(), gapStart_};
}

// ---- paragraphs ----

ParaView View(const Para& p)
{
    if (!p.isExt) return {{p.arena, p.len}, {}};
    if (p.ext->arena) return {{p.ext->arena, p.len}, {}};
    return {p.ext->owned.Front(), p.ext->owned.Back()};
}

// Needs from + n within the paragraph. With runs of 5 and 4 bytes, from = 3 and n = 4 take 2 bytes
// from the first run, then 2 from the start of the second.
void AppendBytes(const Para& p, std::size_t from, std::size_t n, std::string& out)
{
    const ParaView v = View(p);
    if (from < v.a.size()) {
        const std::size_t k = std::min(n, v.a.size() - from);
        out.append(v.a.data() + from, k);
        from += k;
        n -= k;
    }
    if (n) out.append(v.b.data() + (from - v.a.size()), n);
}

std::string_view Contiguous(const Para& p)
{
    if (!p.isExt) return {p.arena, p.len};
    if (p.ext->arena) return {p.ext->arena, p.len};
    return p.ext->owned.Contiguous();
}

// Changes only the caller's Para. The store's record learns of a new ParaExt when Set packs p
// again, so a Para that went through here must be put back.
ParaExt& EnsureExt(Para& p)
{
    if (!p.isExt) {
        auto* e = new ParaExt;
        // arena and ext share one union, so the address is saved before ext overwrites it.
        e->arena = p.arena;
        p.ext = e;
        p.isExt = true;
    }
    return *p.ext;
}

// The ParaExt belongs to the caller until Splice takes the paragraph over.
Para MakeOwnedPara(std::string_view bytes)
{
    Para p;
    p.ext = new ParaExt;
    p.isExt = true;
    p.ext->owned = GapBuffer(bytes, GapFor(bytes.size()));
    p.len = std::uint32_t(bytes.size());
    return p;
}

Para MakeArenaPara(const char* bytes, std::uint32_t len)
{
    Para p;
    p.arena = bytes;
    p.len = len;
    return p;
}

Para PackedPara::Get(const char* base) const
{
    Para p;
    if (IsExt()) {
        ParaExt* e = Ext();
        p.ext = e;
        p.isExt = true;
        p.len = e->len;
        p.lines = e->lines;
        p.xorStyle = e->xorStyle;
        p.layoutIdx = e->layoutIdx;
        return p;
    }
    // The offset is stored plus one, which leaves 0 for a paragraph with no arena bytes: a field
    // of 100 means base + 99.
    const std::uint32_t off = std::uint32_t(v_ >> 32);
    p.arena = off ? base + (off - 1) : nullptr;
    p.len = Len();
    p.lines = Lines();
    p.xorStyle = XorStyle();
    p.layoutIdx = std::uint8_t((v_ >> 1) & 7);
    return p;
}

// Bit 0 marks a ParaExt pointer, whose alignment leaves that bit free. Otherwise bits 1 to 3 hold
// layoutIdx, 4 to 9 xorStyle, 10 to 20 len, 21 to 31 lines and the upper 32 the offset plus one. A
// Para that already has a ParaExt keeps it, however short it is.
void PackedPara::Put(Para& p, const char*& base)
{
    if (!p.isExt && p.len <= kMaxLen && p.lines <= kMaxLines) {
        std::uint64_t off = 0;
        if (p.arena) {
            if (!base) base = p.arena;
            // Compared as integers because p may lie in another arena than base. Bytes before
            // base, or too far after it for 32 bits, leave off at 0 and the paragraph goes to a
            // ParaExt, which keeps the full address.
            const auto at = reinterpret_cast<std::uintptr_t>(p.arena), from = reinterpret_cast<std::uintptr_t>(base);
            if (at >= from && at - from < 0xFFFFFFFFu) off = at - from + 1;
        }
        if (off || !p.arena) {
            v_ = off << 32 | std::uint64_t(p.lines) << 21 | std::uint64_t(p.len) << 10 |
                 std::uint64_t(p.xorStyle & 63) << 4 | std::uint64_t(p.layoutIdx & 7) << 1;
            return;
        }
    }
    ParaExt& e = EnsureExt(p);
    e.len = p.len;
    e.lines = p.lines;
    e.xorStyle = std::uint8_t(p.xorStyle & 63);
    e.layoutIdx = std::uint8_t(p.layoutIdx & 7);
    v_ = std::uint64_t(reinterpret_cast<std::uintptr_t>(&e)) | 1;
}

// ---- the store ----

ParagraphStore::ParagraphStore() { Reset(); }

ParagraphStore::~ParagraphStore() { FreeAll(); }

// Records have no destructor, so their ParaExts are deleted here before the blocks go. The trees
// and totals stay as they were: Reset rebuilds them, BeginLoad zeroes the totals.
void ParagraphStore::FreeAll()
{
    for (auto& b : blocks_)
        for (const PackedPara& p : b.paras)
            if (p.IsExt()) delete p.Ext();
    blocks_.clear();
    arenas_.clear();
}

void ParagraphStore::Reset()
{
    FreeAll();
    blocks_.emplace_back();
    blocks_.back().paras.emplace_back();
    SumBlock(blocks_.back());
    BuildTree();
}

// arenas_ is sorted by address, so the candidate is the last arena starting at or before p. Its
// end counts as inside because an empty paragraph can point just past the last byte. Null gives
// nullptr, and the result holds only until arenas_ changes.
ParagraphStore::Arena* ParagraphStore::ArenaOf(const char* p)
{
    auto it = std::upper_bound(arenas_.begin(), arenas_.end(), p,
                               [](const char* q, const Arena& a) { return q < a.mem.get(); });
    if (it == arenas_.begin()) return nullptr;
    --it;
    return p <= it->mem.get() + it->size ? &*it : nullptr;
}

void ParagraphStore::Use(const Para& p)
{
    const char* a = p.isExt ? p.ext->arena : p.arena;
    if (!a) return;
    if (Arena* ar = ArenaOf(a)) ++ar->users;
}

void ParagraphStore::Release(Para& p)
{
    // Read before the ParaExt is deleted, since the address may be kept only there. Giving up the
    // last share erases the arena, which shifts the entries after it in arenas_.
    const char* a = p.isExt ? p.ext->arena : p.arena;
    if (p.isExt) delete p.ext;
    p.isExt = false;
    p.arena = nullptr;
    if (!a) return;
    if (Arena* ar = ArenaOf(a); ar && --ar->users == 0)
        arenas_.erase(arenas_.begin() + (ar - arenas_.data()));
}

// Large arenas are mapped directly, asking for huge pages: a loaded file is touched once, page by page.
ParagraphStore::Arena ParagraphStore::NewArena(std::size_t size)
{
    Arena a;
    a.size = size;
    // Even an empty arena gets one byte, so that it has an address paragraphs can point to.
    const std::size_t bytes = std::max<std::size_t>(size, 1);
    if (bytes >= (std::size_t(4) << 20)) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        ::madvise(p, bytes, MADV_HUGEPAGE);
        a.mem = std::unique_ptr<char[], ArenaFree>(static_cast<char*>(p), ArenaFree{bytes});
    } else {
        a.mem = std::unique_ptr<char[], ArenaFree>(new char[bytes], ArenaFree{0});
    }
    return a;
}

// A mapped arena gives back its pages beyond used; a small one keeps its allocation.
void ParagraphStore::ShrinkArena(Arena& a, std::size_t used)
{
    if (used >= a.size) return;
    a.size = used;
    ArenaFree& f = a.mem.get_deleter();
    if (!f.bytes) return;
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    // Whole pages, and at least one: with pages of 4096, used = 5000 keeps 8192. f refers to the
    // arena's own deleter, so lowering f.bytes makes the final munmap cover just what is still
    // mapped. If this munmap fails, the full length stands.
    const std::size_t keep = std::max<std::size_t>((used + page - 1) / page * page, page);
    if (keep < f.bytes && ::munmap(a.mem.get() + keep, f.bytes - keep) == 0) f.bytes = keep;
}

void ArenaFree::operator()(char* p) const
{
    if (bytes)
        ::munmap(p, bytes);
    else
        delete[] p;
}

const char* ParagraphStore::AddArena(std::string_view bytes)
{
    Arena a = NewArena(bytes.size());
    if (!bytes.empty()) std::memcpy(a.mem.get(), bytes.data(), bytes.size());
    const char* at = a.mem.get();
    // Inserted in address order, which ArenaOf searches by. users starts at 0; Splice counts the
    // paragraphs made on the arena as it takes them in.
    auto it = std::upper_bound(arenas_.begin(), arenas_.end(), at,
                               [](const char* q, const Arena& x) { return q < x.mem.get(); });
    arenas_.insert(it, std::move(a));
    return at;
}

// After FreeAll this is the only arena, so back() means the load's arena until EndLoad. The caller
// fills the returned buffer.
char* ParagraphStore::BeginLoad(std::size_t size)
{
    FreeAll();
    paras_ = 0;
    chars_ = 0;
    lines_ = 0;
    Arena a = NewArena(size);
    char* at = a.mem.get();
    arenas_.push_back(std::move(a));
    return at;
}

// bytes must lie in the arena from BeginLoad, because the share is booked on arenas_.back()
// without a search. The first paragraph of a block becomes its base. No sums are kept here;
// EndLoad takes them in one pass.
void ParagraphStore::AppendLoaded(const char* bytes, std::uint32_t len)
{
    if (blocks_.empty() || blocks_.back().paras.size() >= kLoadBlock) {
        blocks_.emplace_back();
        blocks_.back().paras.reserve(kLoadBlock);
    }
    Block& b = blocks_.back();
    Para p = MakeArenaPara(bytes, len);
    b.paras.emplace_back().Put(p, b.base);
    ++arenas_.back().users;
}

void ParagraphStore::EndLoad(std::size_t used)
{
    if (!arenas_.empty()) ShrinkArena(arenas_.back(), used);
    // The Locate methods need a block with a paragraph in it, so a load without paragraphs leaves
    // one empty paragraph.
    if (blocks_.empty()) {
        blocks_.emplace_back();
        blocks_.back().paras.emplace_back();
    }
    if (!arenas_.empty() && arenas_.back().users == 0) arenas_.pop_back();
    for (auto& b : blocks_) SumBlock(b);
    BuildTree();
}

void ParagraphStore::Edit(const Loc& loc, std::size_t pos, std::size_t oldLen, std::string_view bytes)
{
    Para p = At(loc);
    if (!p.isExt || p.ext->arena) {
        // First edit: the paragraph leaves the arena for a buffer of its own.
        const ParaView v = View(p);
        const char* from = v.a.data();
        ParaExt& e = EnsureExt(p);
        e.owned = GapBuffer(std::string_view(from, pos), bytes,
                            std::string_view(from + pos + oldLen, p.len - pos - oldLen),
                            GapFor(p.len + bytes.size()));
        // The share is given up only now that the bytes are copied, since giving up the last one
        // frees the memory from points into.
        const char* arena = e.arena;
        e.arena = nullptr;
        if (Arena* ar = ArenaOf(arena); ar && --ar->users == 0)
            arenas_.erase(arenas_.begin() + (ar - arenas_.data()));
    } else {
        p.ext->owned.Replace(pos, oldLen, bytes);
    }
    p.len = std::uint32_t(p.ext->owned.Size());
    Set(loc, p);
}

void ParagraphStore::SumBlock(Block& b)
{
    b.chars = 0;
    b.lines = 0;
    b.xorStyle = 0;
    for (const PackedPara& p : b.paras) {
        // The 2 stands for the CR LF after a paragraph, the last one included: lengths 3 and 4 add
        // up to 11.
        b.chars += Pos(p.Len()) + 2;
        b.lines += p.Lines();
        b.xorStyle ^= p.XorStyle();
    }
}

void ParagraphStore::BuildTree()
{
    const std::size_t n = blocks_.size();
    fChars_.assign(n + 1, 0);
    fLines_.assign(n + 1, 0);
    fParas_.assign(n + 1, 0);
    fXor_.assign(n + 1, 0);
    paras_ = 0;
    chars_ = 0;
    lines_ = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const Block& b = blocks_[i - 1];
        fChars_[i] += b.chars;
        fLines_[i] += b.lines;
        fParas_[i] += std::int64_t(b.paras.size());
        fXor_[i] ^= b.xorStyle;
        paras_ += std::int64_t(b.paras.size());
        chars_ += b.chars;
        lines_ += b.lines;
        // i & (~i + 1) is the lowest set bit of i. A node hands its sum to the node that many
        // further on, 6 to 8 for instance. Lower nodes come first, so a sum is complete when it is
        // handed on, and the build takes linear time.
        const std::size_t j = i + (i & (~i + 1));
        if (j <= n) {
            fChars_[j] += fChars_[i];
            fLines_[j] += fLines_[i];
            fParas_[j] += fParas_[i];
            fXor_[j] ^= fXor_[i];
        }
    }
}

void ParagraphStore::AddToTree(std::size_t block, Pos dChars, std::int64_t dLines, std::int64_t dParas,
                               std::uint8_t dXor)
{
    const std::size_t n = blocks_.size();
    // Visits the nodes that cover the block: with 8 blocks, block 4 touches nodes 5, 6 and 8.
    for (std::size_t i = block + 1; i <= n; i += i & (~i + 1)) {
        fChars_[i] += dChars;
        fLines_[i] += dLines;
        fParas_[i] += dParas;
        fXor_[i] ^= dXor;
    }
    chars_ += dChars;
    lines_ += dLines;
    paras_ += dParas;
}

// Compares the stored record with before, so it must run after Set. The number of paragraphs does
// not change here.
void ParagraphStore::Changed(const Loc& loc, const ParaSums& before)
{
    Block& b = blocks_[loc.block];
    const PackedPara& p = b.paras[loc.index];
    const Pos dChars = Pos(p.Len()) - Pos(before.len);
    const std::int64_t dLines = std::int64_t(p.Lines()) - std::int64_t(before.lines);
    const std::uint8_t dXor = std::uint8_t(p.XorStyle() ^ before.xorStyle);
    b.chars += dChars;
    b.lines += dLines;
    b.xorStyle ^= dXor;
    if (dChars || dLines || dXor) AddToTree(loc.block, dChars, dLines, 0, dXor);
}

void ParagraphStore::Resum()
{
    for (auto& b : blocks_) SumBlock(b);
    BuildTree();
}

namespace {

std::size_t HighBit(std::size_t n)
{
    std::size_t s = 1;
    while (s * 2 <= n) s *= 2;
    return s;
}

} // namespace

ParagraphStore::Loc ParagraphStore::LocatePos(Pos p) const
{
    assert(p >= 0 && p < chars_);
    const std::size_t n = blocks_.size();
    std::size_t at = 0;
    Pos rem = p;
    std::int64_t paras = 0;
    // A step is taken when the whole node fits into rem, so at ends as the number of blocks before
    // p. With blocks of 10, 20 and 30 and p = 35, node 2 (sum 30) is taken and node 3 is not,
    // which leaves rem = 5 in block 2.
    for (std::size_t step = HighBit(n); step; step >>= 1) {
        const std::size_t next = at + step;
        if (next <= n && fChars_[next] <= rem) {
            at = next;
            rem -= fChars_[next];
            paras += fParas_[next];
        }
    }
    Loc loc;
    loc.block = at;
    loc.para = paras;
    loc.start = p - rem;
    const auto& ps = blocks_[at].paras;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        // Offsets len and len + 1, the two halves of the break, still belong to this paragraph.
        const Pos ext = Pos(ps[i].Len()) + 2;
        if (rem < ext || i + 1 == ps.size()) {
            loc.index = i;
            return loc;
        }
        rem -= ext;
        loc.start += ext;
        ++loc.para;
    }
    return loc;
}

ParagraphStore::Loc ParagraphStore::LocatePara(std::int64_t i) const
{
    assert(i >= 0 && i < paras_);
    const std::size_t n = blocks_.size();
    std::size_t at = 0;
    std::int64_t rem = i;
    Pos chars = 0;
    for (std::size_t step = HighBit(n); step; step >>= 1) {
        const std::size_t next = at + step;
        if (next <= n && fParas_[next] <= rem) {
            at = next;
            rem -= fParas_[next];
            chars += fChars_[next];
        }
    }
    Loc loc;
    loc.block = at;
    loc.para = i;
    const auto& ps = blocks_[at].paras;
    // Records hold no positions, so the start is summed over the paragraphs before this one in the
    // block.
    for (std::int64_t k = 0; k < rem; ++k) chars += Pos(ps[std::size_t(k)].Len()) + 2;
    loc.index = std::size_t(rem);
    loc.start = chars;
    return loc;
}

ParagraphStore::Loc ParagraphStore::LocateLine(std::int64_t line, std::int64_t* lineInPara) const
{
    assert(line >= 0 && line < lines_);
    const std::size_t n = blocks_.size();
    std::size_t at = 0;
    std::int64_t rem = line;
    Pos chars = 0;
    std::int64_t paras = 0;
    for (std::size_t step = HighBit(n); step; step >>= 1) {
        const std::size_t next = at + step;
        if (next <= n && fLines_[next] <= rem) {
            at = next;
            rem -= fLines_[next];
            chars += fChars_[next];
            paras += fParas_[next];
        }
    }
    Loc loc;
    loc.block = at;
    const auto& ps = blocks_[at].paras;
    std::size_t i = 0;
    for (; i + 1 < ps.size() && rem >= std::int64_t(ps[i].Lines()); ++i) {
        rem -= ps[i].Lines();
        chars += Pos(ps[i].Len()) + 2;
        ++paras;
    }
    loc.index = i;
    loc.para = paras;
    loc.start = chars;
    if (lineInPara) *lineInPara = rem;
    return loc;
}

std::int64_t ParagraphStore::LinesBefore(const Loc& loc) const
{
    std::int64_t s = 0;
    // Sums the blocks before loc.block by clearing the lowest bit each time: 6 adds nodes 6 and 4.
    // Of loc only block and index are used.
    for (std::size_t i = loc.block; i > 0; i -= i & (~i + 1)) s += fLines_[i];
    const auto& ps = blocks_[loc.block].paras;
    for (std::size_t k = 0; k < loc.index; ++k) s += ps[k].Lines();
    return s;
}

std::uint8_t ParagraphStore::XorBefore(const Loc& loc) const
{
    std::uint8_t s = 0;
    for (std::size_t i = loc.block; i > 0; i -= i & (~i + 1)) s ^= fXor_[i];
    const auto& ps = blocks_[loc.block].paras;
    for (std::size_t k = 0; k < loc.index; ++k) s ^= ps[k].XorStyle();
    return s;
}

bool ParagraphStore::Next(Loc& loc) const
{
    // Taken before loc moves, because start grows by the paragraph being left. Prev subtracts the
    // one it arrives at.
    const std::uint32_t len = blocks_[loc.block].paras[loc.index].Len();
    if (loc.index + 1 < blocks_[loc.block].paras.size()) {
        ++loc.index;
    } else if (loc.block + 1 < blocks_.size()) {
        ++loc.block;
        loc.index = 0;
    } else {
        return false;
    }
    loc.start += Pos(len) + 2;
    ++loc.para;
    return true;
}

bool ParagraphStore::Prev(Loc& loc) const
{
    if (loc.index > 0) {
        --loc.index;
    } else if (loc.block > 0) {
        --loc.block;
        loc.index = blocks_[loc.block].paras.size() - 1;
    } else {
        return false;
    }
    loc.start -= Pos(blocks_[loc.block].paras[loc.index].Len()) + 2;
    --loc.para;
    return true;
}

// A block grown past its limit becomes blocks of the load's size, each with a base of its own.
void ParagraphStore::SplitBlock(std::size_t i)
{
    auto& ps = blocks_[i].paras;
    std::vector<Block> parts;
    const char* base = blocks_[i].base;
    // 1300 paragraphs become blocks of 512, 512 and 276.
    for (std::size_t s = 0; s < ps.size(); s += kLoadBlock) {
        Block nb;
        const std::size_t e = std::min(ps.size(), s + kLoadBlock);
        nb.paras.resize(e - s);
        for (std::size_t k = s; k < e; ++k) {
            Para p = ps[k].Get(base);
            // A paragraph that only needed its ParaExt for an arena too far from the old base
            // may fit beside the new one.
            if (p.isExt && p.ext->arena && !p.ext->cached && p.len <= PackedPara::kMaxLen) {
                const char* arena = p.ext->arena;
                delete p.ext;
                p.arena = arena;
                p.isExt = false;
            }
            nb.paras[k - s].Put(p, nb.base);
        }
        SumBlock(nb);
        parts.push_back(std::move(nb));
    }
    // The parts now hold the ParaExt pointers, so the old records go without deleting them.
    blocks_.erase(blocks_.begin() + std::ptrdiff_t(i));
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(i), std::make_move_iterator(parts.begin()),
                   std::make_move_iterator(parts.end()));
}

// One block changed: the tree takes the difference between its fresh sums and what the tree held.
void ParagraphStore::UpdateTreeForBlock(std::size_t block)
{
    const Block& nb = blocks_[block];
    Pos oldChars = 0;
    std::int64_t oldLines = 0, oldParas = 0;
    std::uint8_t oldXor = 0;
    // The tree's view of this block: prefix(block+1) - prefix(block).
    for (std::size_t i = block + 1; i > 0; i -= i & (~i + 1)) {
        oldChars += fChars_[i];
        oldLines += fLines_[i];
        oldParas += fParas_[i];
        oldXor ^= fXor_[i];
    }
    // For block 5 the first loop adds nodes 6 and 4 and this one takes off 5 and 4, which leaves
    // that block alone.
    for (std::size_t i = block; i > 0; i -= i & (~i + 1)) {
        oldChars -= fChars_[i];
        oldLines -= fLines_[i];
        oldParas -= fParas_[i];
        oldXor ^= fXor_[i];
    }
    AddToTree(block, nb.chars - oldChars, nb.lines - oldLines, std::int64_t(nb.paras.size()) - oldParas,
              nb.xorStyle ^ oldXor);
}

void ParagraphStore::Splice(const Loc& loc, std::int64_t count, std::vector<Para>&& paras)
{
    // Shares for the new paragraphs are taken before old ones are released, so an arena used by
    // both cannot drop to zero users in between.
    for (const Para& p : paras) Use(p);
    const std::size_t blocksBefore = blocks_.size();
    std::size_t b = loc.block;
    Block& first = blocks_[b];
    std::vector<PackedPara> packed(paras.size());
    for (std::size_t i = 0; i < paras.size(); ++i) packed[i].Put(paras[i], first.base);
    first.paras.insert(first.paras.begin() + std::ptrdiff_t(loc.index), packed.begin(), packed.end());
    // Removal starts behind the inserted records. If loc.index was the end of the block, nothing
    // is removed here and the loop goes on at index 0 of the next one.
    std::size_t idx = loc.index + paras.size();
    paras.clear();
    std::size_t lastTouched = b;
    while (count > 0) {
        auto& ps = blocks_[b].paras;
        const std::size_t k = std::min<std::size_t>(std::size_t(count), ps.size() - idx);
        for (std::size_t j = idx; j < idx + k; ++j) {
            Para p = ps[j].Get(blocks_[b].base);
            Release(p);
        }
        ps.erase(ps.begin() + std::ptrdiff_t(idx), ps.begin() + std::ptrdiff_t(idx + k));
        count -= std::int64_t(k);
        lastTouched = b;
        if (count > 0) {
            ++b;
            idx = 0;
        }
    }
    // Drop emptied blocks, split grown ones.
    bool structural = false;
    // Goes backwards because erasing or splitting a block shifts those after it, not those still
    // to be visited.
    for (std::size_t i = lastTouched + 1; i-- > loc.block;) {
        auto& ps = blocks_[i].paras;
        if (ps.empty() && blocks_.size() > 1) {
            blocks_.erase(blocks_.begin() + std::ptrdiff_t(i));
            structural = true;
        } else if (ps.size() > kMaxBlock) {
            SplitBlock(i);
            structural = true;
        } else {
            SumBlock(blocks_[i]);
        }
    }
    if (blocks_.empty() || (blocks_.size() == 1 && blocks_[0].paras.empty())) {
        blocks_.resize(1);
        blocks_[0].paras.emplace_back();
        SumBlock(blocks_[0]);
        structural = true;
    }
    // The trees are indexed by block, so they are rebuilt once blocks came or went or the removal
    // reached another block. A change inside one block is only patched in.
    if (structural || blocks_.size() != blocksBefore || lastTouched != loc.block) {
        BuildTree();
        return;
    }
    UpdateTreeForBlock(loc.block);
}

} // namespace memo
