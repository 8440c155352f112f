// The search tool's engine on a generated tree against baselines measured in the same run: a floor that
// opens every file and scans it with memmem (on one thread and on as many threads as the engine uses),
// ripgrep (rg -l -F with the matching --encoding, on all cores) and grep -rlF, warm and with the tree's
// pages dropped from the page cache before each pass.
//
// The tree lies under /tmp (made once, kept for later runs). Its size: VELMORA_SEARCH_BENCH_FILES files
// (default 2000) holding VELMORA_SEARCH_BENCH_MB megabytes in all (default 100). The full run takes
// 20000 files and 1024 MB.
#include "search/SearchEngine.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>


namespace {

using namespace SearchEngine;

// "искомая фраза" in Windows-1251; the hit files hold it also in KOI8-R and in 866, so that every
// character set finds the same files.
const std::string kPhrase = "\xE8\xF1\xEA\xEE\xEC\xE0\xFF \xF4\xF0\xE0\xE7\xE0";
const std::string kPhraseKoi8 = "\xC9\xD3\xCB\xCF\xCD\xC1\xD1 \xC6\xD2\xC1\xDA\xC1";
const std::string kPhraseOem = "\xA8\xE1\xAA\xAE\xAC\xA0\xEF \xE4\xE0\xA0\xA7\xA0";
const std::string kPhraseUtf8 = "\xD0\xB8\xD1\x81\xD0\xBA\xD0\xBE\xD0\xBC\xD0\xB0\xD1\x8F "
                                "\xD1\x84\xD1\x80\xD0\xB0\xD0\xB7\xD0\xB0";
constexpr int kHitEvery = 100;
constexpr int kTopDirs = 20;
constexpr int kSubDirs = 10;

long EnvLong(const char* name, long def)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : def;
}

struct Tree {
    std::string root;
    long files = 0;
    long megabytes = 0;
};

// Words of Russian and assembler text, none of them part of the phrase.
const char* const kWords[] = {
    "mov", "ax,", "bx", "int", "21h", "call", "proc", "endp", "begin", "end;", "var", "const", "label", "jmp",
    "\xF2\xE5\xEA\xF1\xF2", "\xF4\xE0\xE9\xEB", "\xEA\xE0\xF2\xE0\xEB\xEE\xE3", "\xF1\xF2\xF0\xEE\xEA\xE0",
    "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0", "\xCC\xEE\xF1\xEA\xE2\xE0", "\xF0\xE5\xE4\xE0\xEA\xF2\xEE\xF0",
    "\xE4\xE0\xED\xED\xFB\xE5", "\xEC\xE0\xF1\xEA\xE0", "\xEF\xEE\xE8\xF1\xEA", "\xE8", "\xE2", "\xED\xE0",
    "\xCF\xF0\xE8\xEC\xE5\xF0", "\xF0\xE5\xE3\xE8\xF1\xF2\xF0", "\xE1\xF3\xF4\xE5\xF0", "0x1F", "1994",
};

std::string MakeLine(std::mt19937& rng)
{
    std::string line;
    std::size_t target = 20 + rng() % 170;
    while (line.size() < target) {
        line += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
        line += ' ';
    }
    line.resize(std::min<std::size_t>(line.size(), 198));
    line += "\r\n";
    return line;
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

Tree MakeTree()
{
    Tree t;
    t.files = EnvLong("VELMORA_SEARCH_BENCH_FILES", 2000);
    t.megabytes = EnvLong("VELMORA_SEARCH_BENCH_MB", 100);
    t.root = "/tmp/velmora-search-bench-" + std::to_string(t.files) + "-" + std::to_string(t.megabytes);
    std::string done = t.root + "/.complete";
    if (::access(done.c_str(), F_OK) == 0) return t;

    std::fprintf(stderr, "making %s ...\n", t.root.c_str());
    std::system(("rm -rf '" + t.root + "'").c_str());
    ::mkdir(t.root.c_str(), 0755);
    std::mt19937 rng(42);
    std::vector<std::string> pool;
    for (int i = 0; i < 50000; ++i) pool.push_back(MakeLine(rng));
    const std::size_t perFile = std::size_t(t.megabytes) * 1024 * 1024 / std::size_t(t.files);
    for (long i = 0; i < t.files; ++i) {
        int leaf = int(i % (kTopDirs * kSubDirs));
        std::string top = t.root + "/d" + std::to_string(leaf / kSubDirs);
        std::string dir = top + "/s" + std::to_string(leaf % kSubDirs);
        ::mkdir(top.c_str(), 0755);
        ::mkdir(dir.c_str(), 0755);
        std::string text;
        text.reserve(perFile + 256);
        while (text.size() < perFile) text += pool[rng() % pool.size()];
        if (i % kHitEvery == kHitEvery / 2) {
            // Somewhere in the file, each form on a line of its own.
            std::size_t at = text.find("\r\n", rng() % text.size());
            if (at == std::string::npos) at = text.size() - 2;
            text.insert(at + 2, "x " + kPhrase + " y\r\n" + kPhraseKoi8 + "\r\n" + kPhraseOem + "\r\n");
        }
        WriteAll(dir + "/f" + std::to_string(i) + ".txt", text);
    }
    WriteAll(done, "");
    return t;
}

const Tree& TheTree()
{
    static const Tree t = MakeTree();
    return t;
}

// The baseline: every regular file of the tree opened and read in the engine's block size, each block
// scanned with memmem (with the phrase's length less one carried over), until the first hit.
bool BaselineFile(int dirFd, const char* name, std::vector<char>& buf, const std::string& needle = kPhrase)
{
    int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const std::size_t m = needle.size(), block = PhraseMatcher::kBlockSize;
    std::size_t carry = 0;
    bool hit = false;
    for (;;) {
        ssize_t n = ::read(fd, buf.data() + carry, block);
        if (n <= 0) break;
        std::size_t have = carry + std::size_t(n);
        if (::memmem(buf.data(), have, needle.data(), m)) {
            hit = true;
            break;
        }
        carry = std::min(have, m - 1);
        std::memmove(buf.data(), buf.data() + have - carry, carry);
    }
    ::close(fd);
    return hit;
}

int BaselineDir(const std::string& path, std::vector<char>& buf, const std::string& needle = kPhrase)
{
    int found = 0;
    DIR* d = ::opendir(path.c_str());
    if (!d) return 0;
    int dirFd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (e->d_type == DT_DIR) found += BaselineDir(path + "/" + e->d_name, buf, needle);
        else if (e->d_type == DT_REG) found += BaselineFile(dirFd, e->d_name, buf, needle);
    }
    ::closedir(d);
    return found;
}

// Every regular file of the tree, by full path.
void ListFiles(const std::string& path, std::vector<std::string>& out)
{
    DIR* d = ::opendir(path.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (e->d_type == DT_DIR) ListFiles(path + "/" + e->d_name, out);
        else if (e->d_type == DT_REG) out.push_back(path + "/" + e->d_name);
    }
    ::closedir(d);
}

// Drops the tree's pages from the page cache, so that the next pass reads from the disk: each file's pages
// by posix_fadvise, or with VELMORA_SEARCH_BENCH_DROP=all the whole page cache (root only; it slows down
// everything else on the machine for a while).
void DropTree(const Tree& t)
{
    static const bool all = [] {
        const char* v = std::getenv("VELMORA_SEARCH_BENCH_DROP");
        return v && std::strcmp(v, "all") == 0;
    }();
    if (all) {
        ::sync();
        int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
        bool dropped = fd >= 0 && ::write(fd, "1", 1) == 1;
        if (fd >= 0) ::close(fd);
        if (dropped) return;
        std::fprintf(stderr, "cannot write /proc/sys/vm/drop_caches; dropping the tree's files one by one\n");
    }
    std::vector<std::string> files;
    ListFiles(t.root, files);
    for (const auto& f : files) {
        int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The floor for the bytes a search looks for: the phrase in Windows-1251, KOI8-R or 866.
void BaselineMemmem(benchmark::State& state, const std::string& needle)
{
    const Tree& t = TheTree();
    std::vector<char> buf(PhraseMatcher::kBlockSize + kPhrase.size());
    int found = 0;
    for (auto _ : state) found = BaselineDir(t.root, buf, needle);
    state.counters["found"] = found;
    state.SetBytesProcessed(int64_t(state.iterations()) * t.megabytes * 1024 * 1024);
}

// The floor on as many threads as the engine reads on: the tree walked, then its files shared out.
void BM_BaselineMemmemThreads(benchmark::State& state)
{
    const Tree& t = TheTree();
    const unsigned threads = DefaultThreads();
    std::atomic<int> found{0};
    for (auto _ : state) {
        std::vector<std::string> files;
        ListFiles(t.root, files);
        found = 0;
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> pool;
        for (unsigned i = 0; i < threads; ++i)
            pool.emplace_back([&] {
                std::vector<char> buf(PhraseMatcher::kBlockSize + kPhrase.size());
                for (std::size_t k; (k = next++) < files.size();) found += BaselineFile(AT_FDCWD, files[k].c_str(), buf);
            });
        for (auto& th : pool) th.join();
    }
    state.counters["found"] = found.load();
    state.counters["threads"] = threads;
}

struct Mode {
    const char* name;
    Charset charset;
    bool caseSensitive;
    const char* rgEncoding;
};

const Mode kModes[] = {
    {"Win1251Case", Charset::Win1251, true, "windows-1251"},
    {"Win1251NoCase", Charset::Win1251, false, "windows-1251"},
    {"Koi8Case", Charset::Koi8, true, "koi8-r"},
    {"Koi8NoCase", Charset::Koi8, false, "koi8-r"},
    {"OemCase", Charset::Oem, true, "ibm866"},
    {"OemNoCase", Charset::Oem, false, "ibm866"},
};

int EngineOnce(const Tree& t, const Mode& m, unsigned threads)
{
    PhraseMatcher matcher(kPhrase, m.charset, m.caseSensitive);
    std::vector<std::string> dirs = {t.root};
    int dirCount = 1;
    CollectSearchDirs(dirs, dirCount, t.root, true);
    return SearchFiles(dirs, dirCount, "*.*", matcher, {}, threads);
}

void RunEngine(benchmark::State& state, const Mode& m, unsigned threads, bool cold)
{
    const Tree& t = TheTree();
    int found = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            DropTree(t);
            state.ResumeTiming();
        }
        found = EngineOnce(t, m, threads);
    }
    state.counters["found"] = found;
    state.counters["threads"] = threads;
    state.counters["own bytes"] = PhraseMatcher(kPhrase, m.charset, m.caseSensitive).OwnBytes();
    state.SetBytesProcessed(int64_t(state.iterations()) * t.megabytes * 1024 * 1024);
}

int CountLines(const std::string& cmd)
{
    int found = -1;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p || std::fscanf(p, "%d", &found) != 1) found = -1;
    if (p) ::pclose(p);
    return found;
}

// rg on all cores, the phrase given in UTF-8 and the files decoded from the mode's character set.
void RunRg(benchmark::State& state, const Mode& m, bool cold)
{
    const Tree& t = TheTree();
    std::string cmd = std::string("rg -l -F --no-ignore --no-config --encoding ") + m.rgEncoding +
                      (m.caseSensitive ? "" : " -i") + " -- '" + kPhraseUtf8 + "' '" + t.root + "' | wc -l";
    int found = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            DropTree(t);
            state.ResumeTiming();
        }
        found = CountLines(cmd);
    }
    state.counters["found"] = found;
}

void RunGrep(benchmark::State& state, const char* flags)
{
    const Tree& t = TheTree();
    std::string cmd = std::string("LC_ALL=C grep ") + flags + " -- '" + kPhrase + "' '" + t.root + "' | wc -l";
    int found = 0;
    for (auto _ : state) found = CountLines(cmd);
    state.counters["found"] = found;
}

const int kIterations = int(EnvLong("VELMORA_SEARCH_BENCH_ITERATIONS", 5));
const int kColdIterations = int(EnvLong("VELMORA_SEARCH_BENCH_COLD_ITERATIONS", 3));

void RegisterAll()
{
    auto reg = [](const std::string& name, auto fn, int iterations) {
        benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond)->Iterations(iterations)->UseRealTime();
    };
    reg("BM_BaselineMemmem", [](benchmark::State& s) { BaselineMemmem(s, kPhrase); }, kIterations);
    reg("BM_BaselineMemmemKoi8", [](benchmark::State& s) { BaselineMemmem(s, kPhraseKoi8); }, kIterations);
    reg("BM_BaselineMemmemOem", [](benchmark::State& s) { BaselineMemmem(s, kPhraseOem); }, kIterations);
    reg("BM_BaselineMemmemThreads", BM_BaselineMemmemThreads, kIterations);
    for (const Mode& m : kModes) {
        reg(std::string("BM_Engine") + m.name, [&m](benchmark::State& s) { RunEngine(s, m, DefaultThreads(), false); },
            kIterations);
        reg(std::string("BM_EngineOneThread") + m.name, [&m](benchmark::State& s) { RunEngine(s, m, 1, false); },
            kIterations);
        reg(std::string("BM_Rg") + m.name, [&m](benchmark::State& s) { RunRg(s, m, false); }, kIterations);
    }
    reg("BM_GrepRlF", [](benchmark::State& s) { RunGrep(s, "-rlF"); }, kIterations);
    reg("BM_GrepRliF", [](benchmark::State& s) { RunGrep(s, "-rliF"); }, kIterations);
    if (EnvLong("VELMORA_SEARCH_BENCH_COLD", 1)) {
        for (const Mode& m : kModes) {
            reg(std::string("BM_ColdEngine") + m.name,
                [&m](benchmark::State& s) { RunEngine(s, m, DefaultThreads(), true); }, kColdIterations);
            reg(std::string("BM_ColdRg") + m.name, [&m](benchmark::State& s) { RunRg(s, m, true); }, kColdIterations);
        }
    }
}

// The peak resident memory of this process so far (VmHWM), in kilobytes.
long HighWaterKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    long kb = -1;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    if (f) std::fclose(f);
    return kb;
}

// How much the resident peak of a fresh run of this program grows with one search in the mode, in
// kilobytes: what the search itself takes, without the benchmark's own tree and buffers.
long SearchPeakKb(const char* self, const std::string& mode)
{
    std::string cmd = std::string("'") + self + "' --engine-once=" + mode;
    long before = -1, after = -1;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p || std::fscanf(p, "%ld %ld", &before, &after) != 2) before = after = -1;
    if (p) ::pclose(p);
    return after - before;
}

// Keeps every run's time so that the ratios to the baseline can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strncmp(argv[1], "--engine-once=", 14) == 0) {
        const std::string mode = argv[1] + 14;
        const Tree& t = TheTree();
        for (const Mode& m : kModes) {
            if (mode != m.name) continue;
            const long before = HighWaterKb();
            EngineOnce(t, m, DefaultThreads());
            std::printf("%ld %ld\n", before, HighWaterKb());
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    const Tree& t = TheTree();
    std::printf("tree %s: %ld files, %ld MB; engine threads %u\n", t.root.c_str(), t.files, t.megabytes,
                DefaultThreads());
    {
        // Into the page cache before anything is timed.
        std::vector<char> buf(PhraseMatcher::kBlockSize + kPhrase.size());
        BaselineDir(t.root, buf);
    }
    RegisterAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto time = [&](const std::string& name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    const std::string warm = "/iterations:" + std::to_string(kIterations) + "/real_time";
    const std::string cold = "/iterations:" + std::to_string(kColdIterations) + "/real_time";
    // With letter case counting a search looks for the phrase's own bytes in the file's character set.
    auto floorOf = [&](const Mode& m) {
        const char* floor = !m.caseSensitive || m.charset == Charset::Win1251 ? "BM_BaselineMemmem"
                            : m.charset == Charset::Koi8                   ? "BM_BaselineMemmemKoi8"
                                                                           : "BM_BaselineMemmemOem";
        return time(floor + warm);
    };
    std::printf("\n%-16s %10s %10s %10s %12s %10s\n", "mode", "eng/rg", "cold e/rg", "1thr/floor", "eng/floorN",
                "peak MB");
    const double floorN = time("BM_BaselineMemmemThreads" + warm);
    for (const Mode& m : kModes) {
        const std::string n = m.name;
        auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
        const double peak = double(SearchPeakKb(argv[0], n));
        std::printf("%-16s %10.2f %10.2f %10.2f %12.2f %10.1f\n", m.name,
                    ratio(time("BM_Engine" + n + warm), time("BM_Rg" + n + warm)),
                    ratio(time("BM_ColdEngine" + n + cold), time("BM_ColdRg" + n + cold)),
                    ratio(time("BM_EngineOneThread" + n + warm), floorOf(m)),
                    ratio(time("BM_Engine" + n + warm), floorN), peak / 1024.0);
    }
    std::printf("(peak MB: how much one search raises the resident peak of a fresh process)\n");
    return 0;
}
