#include "search/SearchEngine.h"

#include "common/Koi8Tables.h"
#include "common/platform/CodePages.h"
#include "common/platform/DosFiles.h"
#include "common/platform/Errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORA_SEARCH_AVX2 1
#endif

namespace SearchEngine {

const unsigned char OemToWinTable[128] = {
    // 0x80..0xAF: А..Я, а..п
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    // 0xB0..0xDF: shades and box drawing as look-alikes
    0x2D, 0x2D, 0x2D, 0xA6, 0x2B, 0xA6, 0xA6, 0xAC, 0xAC, 0xA6, 0xA6, 0xAC, 0x2D, 0x2D, 0x2D, 0xAC,
    0x4C, 0x2B, 0x54, 0x2B, 0x2D, 0x2B, 0xA6, 0xA6, 0x4C, 0xE3, 0xA6, 0x54, 0xA6, 0x3D, 0x2B, 0xA6,
    0xA6, 0x54, 0x54, 0x4C, 0x4C, 0x2D, 0xE3, 0x2B, 0x2B, 0x2D, 0x2D, 0x2D, 0x2D, 0xA6, 0xA6, 0x2D,
    // 0xE0..0xEF: р..я
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    // 0xF0..0xFF
    0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xA1, 0xA2, 0xB0, 0x95, 0xB7, 0x76, 0xB9, 0xA4, 0xA6, 0xA0,
};

unsigned char Koi8CharToWin(unsigned char b) { return Koi8ToWinTable[b - 0x80]; }
unsigned char OemCharToWin(unsigned char b) { return OemToWinTable[b - 0x80]; }

namespace {

std::string Recode(std::string_view line, std::size_t count, unsigned char (*charToWin)(unsigned char))
{
    std::string out(line);
    if (count > out.size()) count = out.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto b = static_cast<unsigned char>(out[i]);
        if (b >= 0x80) out[i] = char(charToWin(b));
    }
    return out;
}

constexpr char kCtrlZ = 0x1A;

void TranslateScalar(unsigned char* p, std::size_t n, const unsigned char* map)
{
    for (std::size_t i = 0; i < n; ++i) p[i] = map[p[i]];
}

#ifdef VELMORA_SEARCH_AVX2
// The table as 16 rows of 16 bytes, one per high nibble: each row that is not the identity is looked up
// with a byte shuffle and blended in where the high nibble selects it.
__attribute__((target("avx2"))) void TranslateAvx2(unsigned char* p, std::size_t n, const unsigned char* map)
{
    int rows[16], count = 0;
    for (int h = 0; h < 16; ++h)
        for (int l = 0; l < 16; ++l)
            if (map[h * 16 + l] != h * 16 + l) {
                rows[count++] = h;
                break;
            }
    __m256i tables[16];
    for (int h = 0; h < 16; ++h)
        tables[h] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map + 16 * h)));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i lo = _mm256_and_si256(x, nibble);
        __m256i hi = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
        __m256i r = x;
        for (int k = 0; k < count; ++k) {
            __m256i sel = _mm256_cmpeq_epi8(hi, _mm256_set1_epi8(char(rows[k])));
            r = _mm256_blendv_epi8(r, _mm256_shuffle_epi8(tables[rows[k]], lo), sel);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), r);
    }
    TranslateScalar(p + i, n - i, map);
}
#endif

void Translate(unsigned char* p, std::size_t n, const unsigned char* map)
{
#ifdef VELMORA_SEARCH_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && n >= 64) return TranslateAvx2(p, n, map);
#endif
    TranslateScalar(p, n, map);
}

} // namespace

std::string RecodeKoi8ToWin(std::string_view line, std::size_t count) { return Recode(line, count, Koi8CharToWin); }
std::string RecodeOemToWin(std::string_view line, std::size_t count) { return Recode(line, count, OemCharToWin); }

std::string DirPrefix(std::string_view dir)
{
    std::string d(dir);
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

std::string UpperLatin(std::string_view s) { return CodePages::LatinUpper(s); }

void AddSubdirs(std::vector<std::string>& dirs, std::string_view dir)
{
    const std::string prefix = DirPrefix(dir);
    DosFiles::TSearchRec rec;
    for (int r = DosFiles::FindFirst(prefix + "*.*", DosFiles::faDirectory, rec); r == 0; r = DosFiles::FindNext(rec)) {
        if (!rec.IsDirectory() || rec.Name == "." || rec.Name == "..") continue;
        // Exactly a directory, with or without the archive bit: read-only ones stay out.
        unsigned attr = rec.Attr();
        if (attr == DosFiles::faDirectory || attr == (DosFiles::faDirectory | DosFiles::faArchive))
            dirs.push_back(prefix + rec.Name);
    }
    DosFiles::FindClose(rec);
}

void AddSubdirsOfItem(std::vector<std::string>& dirs, std::size_t index)
{
    std::string dir = dirs.at(index);  // a copy: appending may move the entries
    AddSubdirs(dirs, dir);
}

void CollectSearchDirs(std::vector<std::string>& dirs, int& dirCount, std::string_view dir, bool subDirs,
                       const std::function<void()>& levelAdded)
{
    if (subDirs) AddSubdirs(dirs, dir);
    if (levelAdded) levelAdded();
    int added = int(dirs.size()) - dirCount;
    dirCount = int(dirs.size());
    while (added != 0) {
        for (int i = dirCount - added; i < dirCount; ++i) AddSubdirsOfItem(dirs, std::size_t(i));
        added = int(dirs.size()) - dirCount;
        dirCount = int(dirs.size());
        if (levelAdded) levelAdded();
    }
}

PhraseMatcher::PhraseMatcher(std::string_view phrase, Charset charset, bool caseSensitive, std::size_t blockSize)
    : pattern_(phrase), blockSize_(blockSize < 1 ? 1 : blockSize)
{
    for (int b = 0; b < 256; ++b) {
        auto c = static_cast<unsigned char>(b);
        if (c >= 0x80 && charset == Charset::Koi8) c = Koi8CharToWin(c);
        if (c >= 0x80 && charset == Charset::Oem) c = OemCharToWin(c);
        if (!caseSensitive) c = CodePages::AnsiUpperChar(c);
        map_[b] = c;
        if (c != b) translate_ = true;
    }
    if (!caseSensitive) pattern_ = CodePages::AnsiUpper(pattern_);
    // A line holds no line end and no Ctrl+Z, so a phrase with one of them is never found; an empty phrase
    // occurs nowhere either.
    never_ = pattern_.empty() || pattern_.find_first_of(std::string_view("\r\n\x1A", 3)) != std::string::npos;
}

namespace {
struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
};
} // namespace

bool PhraseMatcher::FileHolds(const std::string& nativePath, std::string_view name) const
{
    int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Platform::EFOpenError(name);
    Closer closer{fd};
    return Scan(fd);
}

bool PhraseMatcher::FileHolds(const DosFiles::TSearchRec& rec, std::string_view name) const
{
    int fd = rec.OpenRead();
    if (fd < 0) throw Platform::EFOpenError(name);
    Closer closer{fd};
    return Scan(fd);
}

bool PhraseMatcher::Scan(int fd) const
{
    if (never_) return false;

    const std::size_t m = pattern_.size();
    if (buffer_.size() < blockSize_ + m) buffer_.resize(blockSize_ + m);
    char* buf = buffer_.data();
    std::size_t carry = 0;  // the tail of the previous block, where a phrase may begin
    for (;;) {
        ssize_t n = ::read(fd, buf + carry, blockSize_);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Platform::EReadError();
        }
        if (n == 0) return false;
        char* fresh = buf + carry;
        std::size_t len = std::size_t(n);
        bool last = false;
        if (auto* z = static_cast<char*>(std::memchr(fresh, kCtrlZ, len))) {
            len = std::size_t(z - fresh);
            last = true;
        }
        if (translate_) Translate(reinterpret_cast<unsigned char*>(fresh), len, map_);
        std::size_t have = carry + len;
        if (have >= m && ::memmem(buf, have, pattern_.data(), m)) return true;
        if (last) return false;
        carry = have < m - 1 ? have : m - 1;
        std::memmove(buf, buf + have - carry, carry);
    }
}

int SearchFiles(const std::vector<std::string>& dirs, int dirCount, std::string_view mask,
                const PhraseMatcher& matcher, const FileEvents& events)
{
    int found = 0;
    for (int i = 0; i < dirCount && std::size_t(i) < dirs.size(); ++i) {
        const std::string d = DirPrefix(dirs[std::size_t(i)]);
        const std::string shown = UpperLatin(d);
        DosFiles::TSearchRec rec;
        for (int r = DosFiles::FindFirst(d + std::string(mask), DosFiles::faReadOnly | DosFiles::faArchive, rec);
             r == 0; r = DosFiles::FindNext(rec)) {
            auto first = static_cast<unsigned char>(rec.Name[0]);
            if (rec.Name == "WIN386.SWP" || (first >= 0x80 && first <= 0xBF)) continue;
            std::string full = shown + rec.Name;
            if (events.searching) events.searching(full);
            if (matcher.FileHolds(rec, full)) {
                ++found;
                if (events.found) events.found(full);
            }
        }
        DosFiles::FindClose(rec);
    }
    return found;
}

} // namespace SearchEngine
