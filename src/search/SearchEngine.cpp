#include "search/SearchEngine.h"

#include "common/Koi8Tables.h"
#include "common/platform/CodePages.h"
#include "common/platform/DosFiles.h"
#include "common/platform/Errors.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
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

// Whether hay holds the needle (at least 2 bytes): 32 places at a time are tested on the needle's first
// and last byte, and only where both agree are the bytes between compared.
__attribute__((target("avx2"))) bool ContainsAvx2(const char* hay, std::size_t n, const char* needle, std::size_t m)
{
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i last = _mm256_set1_epi8(needle[m - 1]);
    std::size_t i = 0;
    for (; i + m - 1 + 32 <= n; i += 32) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + m - 1));
        auto mask = unsigned(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        while (mask) {
            unsigned bit = unsigned(__builtin_ctz(mask));
            if (std::memcmp(hay + i + bit + 1, needle + 1, m - 2) == 0) return true;
            mask &= mask - 1;
        }
    }
    return i < n && ::memmem(hay + i, n - i, needle, m) != nullptr;
}
#endif

bool Contains(const char* hay, std::size_t n, const std::string& needle)
{
    const std::size_t m = needle.size();
    if (n < m) return false;
    if (m == 1) return std::memchr(hay, needle[0], n) != nullptr;
#ifdef VELMORA_SEARCH_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return ContainsAvx2(hay, n, needle.data(), m);
#endif
    return ::memmem(hay, n, needle.data(), m) != nullptr;
}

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

PhraseMatcher::PhraseMatcher(std::string_view phrase, Charset charset, bool caseSensitive, std::size_t blockSize,
                             bool ownBytes)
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

    // How many file bytes become each compared byte, and which one when it is one.
    int preimages[256] = {};
    unsigned char preimage[256] = {};
    for (int b = 0; b < 256; ++b) {
        ++preimages[map_[b]];
        preimage[map_[b]] = static_cast<unsigned char>(b);
    }
    bool exact = true;
    std::string own;
    for (char ch : pattern_) {
        auto c = static_cast<unsigned char>(ch);
        if (preimages[c] == 0) never_ = true;  // no file byte recodes to it
        if (preimages[c] != 1) exact = false;
        own += char(preimage[c]);
    }
    if (ownBytes && translate_ && exact && !never_) {
        pattern_ = std::move(own);
        translate_ = false;
        ownBytes_ = true;
    }
}

namespace {

struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
};

// Files of the kernel's own file systems say nothing true about their size and may have no end or no data
// yet; they are read without blocking, for as long as they give bytes. Asking the file system costs much
// on some (ext4 sums its free blocks), so the answer is kept for the last device seen.
bool IsPseudoFile(int fd, dev_t dev)
{
    thread_local dev_t lastDev = 0;
    thread_local bool lastPseudo = false, known = false;
    if (known && dev == lastDev) return lastPseudo;
    struct statfs fs;
    bool pseudo = ::fstatfs(fd, &fs) == 0 && (fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC);
    lastDev = dev;
    lastPseudo = pseudo;
    known = true;
    return pseudo;
}

} // namespace

bool PhraseMatcher::FileHolds(const std::string& nativePath, std::string_view name) const
{
    int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    Outcome o = fd < 0 ? Outcome::CannotOpen : ExamineFd(fd, nullptr);
    if (o == Outcome::CannotOpen) throw Platform::EFOpenError(name);
    if (o == Outcome::CannotRead) throw Platform::EReadError();
    return o == Outcome::Held;
}

bool PhraseMatcher::FileHolds(const DosFiles::TSearchRec& rec, std::string_view name) const
{
    Outcome o = Examine(rec);
    if (o == Outcome::CannotOpen) throw Platform::EFOpenError(name);
    if (o == Outcome::CannotRead) throw Platform::EReadError();
    return o == Outcome::Held;
}

PhraseMatcher::Outcome PhraseMatcher::Examine(const DosFiles::TSearchRec& rec, const std::atomic<bool>* stop) const
{
    int fd = rec.OpenRead();
    if (fd < 0) return Outcome::CannotOpen;
    return ExamineFd(fd, stop);
}

// Takes fd, opened non-blocking. What is no regular file now is passed over, whatever the listing said.
PhraseMatcher::Outcome PhraseMatcher::ExamineFd(int fd, const std::atomic<bool>* stop) const
{
    Closer closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) return Outcome::CannotRead;
    if (!S_ISREG(st.st_mode)) return Outcome::NotHeld;
    if (never_) return Outcome::NotHeld;
    const bool pseudo = IsPseudoFile(fd, st.st_dev);
    // The descriptor was opened with no status flag but this one, so clearing all of them clears it alone.
    if (!pseudo) ::fcntl(fd, F_SETFL, 0);
    // A file is read up to the size it had when opened, so one that grows while read still ends.
    return Scan(fd, pseudo ? -1 : std::int64_t(st.st_size), pseudo, stop);
}

PhraseMatcher::Outcome PhraseMatcher::Scan(int fd, std::int64_t limit, bool pseudo, const std::atomic<bool>* stop) const
{
    const std::size_t m = pattern_.size();
    thread_local std::vector<char> buffer;
    if (buffer.size() < blockSize_ + m) buffer.resize(blockSize_ + m);
    char* buf = buffer.data();
    std::size_t carry = 0;  // the tail of the previous block, where a phrase may begin
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed)) return Outcome::NotHeld;
        std::size_t want = blockSize_;
        if (limit >= 0) {
            if (limit == 0) return Outcome::NotHeld;
            if (std::uint64_t(limit) < want) want = std::size_t(limit);
        }
        ssize_t n = ::read(fd, buf + carry, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (pseudo && (errno == EAGAIN || errno == EWOULDBLOCK)) return Outcome::NotHeld;  // nothing more now
            return Outcome::CannotRead;
        }
        if (n == 0) return Outcome::NotHeld;
        if (limit > 0) limit -= n;
        char* fresh = buf + carry;
        std::size_t len = std::size_t(n);
        bool last = false;
        if (auto* z = static_cast<char*>(std::memchr(fresh, kCtrlZ, len))) {
            len = std::size_t(z - fresh);
            last = true;
        }
        if (translate_) Translate(reinterpret_cast<unsigned char*>(fresh), len, map_);
        std::size_t have = carry + len;
        if (Contains(buf, have, pattern_)) return Outcome::Held;
        if (last) return Outcome::NotHeld;
        carry = have < m - 1 ? have : m - 1;
        std::memmove(buf, buf + have - carry, carry);
    }
}

unsigned DefaultThreads()
{
    unsigned n = std::thread::hardware_concurrency();
    return n < 1 ? 1 : n > 16 ? 16 : n;
}

namespace {

// One file to search: its entry and the path it is shown by.
struct FileTask {
    DosFiles::TSearchRec rec;
    std::string full;
    PhraseMatcher::Outcome outcome = PhraseMatcher::Outcome::NotHeld;
    bool claimed = false;
    bool done = false;
};

// The files of the directory list in list order, one directory read at a time.
class FileLister {
public:
    FileLister(const std::vector<std::string>& dirs, int dirCount, std::string_view mask)
        : dirs_(dirs), count_(std::min<std::size_t>(dirCount < 0 ? 0 : std::size_t(dirCount), dirs.size())), mask_(mask)
    {
    }
    ~FileLister() { DosFiles::FindClose(rec_); }

    // The next file, or false at the end of the list.
    bool Next(FileTask& task)
    {
        for (;;) {
            int r;
            if (!open_) {
                if (dir_ >= count_) return false;
                prefix_ = DirPrefix(dirs_[dir_++]);
                r = DosFiles::FindFirst(prefix_ + mask_, DosFiles::faReadOnly | DosFiles::faArchive, rec_);
                open_ = true;
            } else {
                r = DosFiles::FindNext(rec_);
            }
            if (r != 0) {
                DosFiles::FindClose(rec_);
                open_ = false;
                continue;
            }
            auto first = static_cast<unsigned char>(rec_.Name[0]);
            if (rec_.Name == "WIN386.SWP" || (first >= 0x80 && first <= 0xBF)) continue;
            task.rec = rec_;
            task.full = prefix_ + rec_.Name;
            return true;
        }
    }

private:
    const std::vector<std::string>& dirs_;
    std::size_t count_;
    std::string mask_;
    std::size_t dir_ = 0;
    bool open_ = false;
    std::string prefix_;
    DosFiles::TSearchRec rec_;
};

// Lists the files on a thread of its own and reads them on a few more, ahead of the one the search
// reports, keeping their outcomes until the search takes them in order.
class ReadAhead {
public:
    static constexpr std::size_t kWindow = 1024;  // files listed ahead of the one reported

    ReadAhead(const PhraseMatcher& matcher, unsigned threads, FileLister& lister) : matcher_(matcher)
    {
        for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
        listing_ = std::thread([this, &lister] { List(lister); });
    }
    ~ReadAhead()
    {
        {
            std::lock_guard lock(mu_);
            quit_ = true;
        }
        stop_ = true;
        work_.notify_all();
        room_.notify_all();
        listing_.join();
        for (auto& t : workers_) t.join();
    }

    // The first file not taken yet, once it has been read; false when every file has been taken.
    bool TakeFirst(FileTask& out)
    {
        std::unique_lock lock(mu_);
        done_.wait(lock, [this] { return (!tasks_.empty() && tasks_.front().done) || (tasks_.empty() && listed_); });
        if (tasks_.empty()) return false;
        out = std::move(tasks_.front());
        tasks_.pop_front();
        ++base_;
        // Topped up once half the window is used, so that the threads are woken for many files at a time.
        if (tasks_.size() == kWindow / 2) room_.notify_one();
        return true;
    }

private:
    void List(FileLister& lister)
    {
        std::vector<FileTask> batch;
        FileTask task;
        for (;;) {
            std::size_t waiting;
            {
                std::unique_lock lock(mu_);
                room_.wait(lock, [this] { return quit_ || tasks_.size() <= kWindow / 2; });
                if (quit_) return;
                waiting = tasks_.size();
            }
            bool end = false;
            while (waiting + batch.size() < kWindow) {
                if (!lister.Next(task)) {
                    end = true;
                    break;
                }
                batch.push_back(std::move(task));
                // Handed out as they come, so that reading goes on while the rest are listed.
                if (batch.size() == 64) {
                    waiting += batch.size();
                    Add(batch);
                }
            }
            Add(batch);
            if (end) {
                {
                    std::lock_guard lock(mu_);
                    listed_ = true;
                }
                done_.notify_one();
                return;
            }
        }
    }

    void Add(std::vector<FileTask>& batch)
    {
        if (batch.empty()) return;
        std::size_t idle;
        {
            std::lock_guard lock(mu_);
            for (auto& t : batch) tasks_.push_back(std::move(t));
            idle = idle_;
        }
        // Only as many threads as there are new files are woken, and none that is busy anyway.
        for (std::size_t i = 0; i < std::min(idle, batch.size()); ++i) work_.notify_one();
        batch.clear();
    }

    void Work()
    {
        std::unique_lock lock(mu_);
        for (;;) {
            if (!quit_ && next_ >= base_ + tasks_.size()) {
                ++idle_;
                work_.wait(lock, [this] { return quit_ || next_ < base_ + tasks_.size(); });
                --idle_;
            }
            if (quit_) return;
            const std::size_t i = next_++;
            DosFiles::TSearchRec rec = tasks_[i - base_].rec;
            lock.unlock();
            PhraseMatcher::Outcome o = matcher_.Examine(rec, &stop_);
            rec = {};
            lock.lock();
            FileTask& t = tasks_[i - base_];
            t.outcome = o;
            t.done = true;
            if (i == base_) done_.notify_one();
        }
    }

    const PhraseMatcher& matcher_;
    std::mutex mu_;
    std::condition_variable work_, done_, room_;
    std::deque<FileTask> tasks_;
    std::size_t base_ = 0;  // the index of tasks_.front() in list order
    std::size_t next_ = 0;  // the first file no thread has taken up
    std::size_t idle_ = 0;  // threads waiting for work
    bool listed_ = false;   // every file is in tasks_ or taken
    bool quit_ = false;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
    std::thread listing_;
};

// Reports one file in its turn: whether it holds the phrase. Throws as reading it one by one would.
bool Report(const FileTask& t, PhraseMatcher::Outcome o, const FileEvents& events)
{
    if (events.searching) events.searching(t.full);
    if (o == PhraseMatcher::Outcome::CannotOpen) throw Platform::EFOpenError(t.full);
    if (o == PhraseMatcher::Outcome::CannotRead) throw Platform::EReadError();
    if (o != PhraseMatcher::Outcome::Held) return false;
    if (events.found) events.found(t.full);
    return true;
}

} // namespace

int SearchFiles(const std::vector<std::string>& dirs, int dirCount, std::string_view mask,
                const PhraseMatcher& matcher, const FileEvents& events, unsigned threads)
{
    int found = 0;
    FileLister lister(dirs, dirCount, mask);
    FileTask task;
    if (threads <= 1) {
        // Each file is shown before it is opened.
        const FileEvents rest{{}, events.found};
        while (lister.Next(task)) {
            if (events.searching) events.searching(task.full);
            if (Report(task, matcher.Examine(task.rec), rest)) ++found;
        }
        return found;
    }
    ReadAhead ahead(matcher, threads, lister);
    FileTask t;
    while (ahead.TakeFirst(t))
        if (Report(t, t.outcome, events)) ++found;
    return found;
}

} // namespace SearchEngine
