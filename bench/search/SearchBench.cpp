// The search tool's engine on a generated tree against a baseline that opens every file and scans it
// with memmem, in the same run; grep -rlF and grep -rliF on the same tree for comparison.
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace SearchEngine;

// "искомая фраза" in Windows-1251; the hit files hold it also in KOI8-R and in 866, so that every
// character set finds the same files.
const std::string kPhrase = "\xE8\xF1\xEA\xEE\xEC\xE0\xFF \xF4\xF0\xE0\xE7\xE0";
const std::string kPhraseKoi8 = "\xC9\xD3\xCB\xCF\xCD\xC1\xD1 \xC6\xD2\xC1\xDA\xC1";
const std::string kPhraseOem = "\xA8\xE1\xAA\xAE\xAC\xA0\xEF \xE4\xE0\xA0\xA7\xA0";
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
bool BaselineFile(int dirFd, const char* name, std::vector<char>& buf)
{
    int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const std::size_t m = kPhrase.size(), block = PhraseMatcher::kBlockSize;
    std::size_t carry = 0;
    bool hit = false;
    for (;;) {
        ssize_t n = ::read(fd, buf.data() + carry, block);
        if (n <= 0) break;
        std::size_t have = carry + std::size_t(n);
        if (::memmem(buf.data(), have, kPhrase.data(), m)) {
            hit = true;
            break;
        }
        carry = std::min(have, m - 1);
        std::memmove(buf.data(), buf.data() + have - carry, carry);
    }
    ::close(fd);
    return hit;
}

int BaselineDir(const std::string& path, std::vector<char>& buf)
{
    int found = 0;
    DIR* d = ::opendir(path.c_str());
    if (!d) return 0;
    int dirFd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (e->d_type == DT_DIR) found += BaselineDir(path + "/" + e->d_name, buf);
        else if (e->d_type == DT_REG) found += BaselineFile(dirFd, e->d_name, buf);
    }
    ::closedir(d);
    return found;
}

void BM_BaselineMemmem(benchmark::State& state)
{
    const Tree& t = TheTree();
    std::vector<char> buf(PhraseMatcher::kBlockSize + kPhrase.size());
    int found = 0;
    for (auto _ : state) found = BaselineDir(t.root, buf);
    state.counters["found"] = found;
    state.SetBytesProcessed(int64_t(state.iterations()) * t.megabytes * 1024 * 1024);
}

void RunEngine(benchmark::State& state, Charset charset, bool caseSensitive)
{
    const Tree& t = TheTree();
    PhraseMatcher matcher(kPhrase, charset, caseSensitive);
    int found = 0, dirCount = 0;
    for (auto _ : state) {
        std::vector<std::string> dirs = {t.root};
        dirCount = 1;
        CollectSearchDirs(dirs, dirCount, t.root, true);
        found = SearchFiles(dirs, dirCount, "*.*", matcher, {});
    }
    state.counters["found"] = found;
    state.counters["dirs"] = dirCount;
    state.SetBytesProcessed(int64_t(state.iterations()) * t.megabytes * 1024 * 1024);
}

void BM_EngineWin1251Case(benchmark::State& state) { RunEngine(state, Charset::Win1251, true); }
void BM_EngineWin1251NoCase(benchmark::State& state) { RunEngine(state, Charset::Win1251, false); }
void BM_EngineKoi8NoCase(benchmark::State& state) { RunEngine(state, Charset::Koi8, false); }
void BM_EngineOemNoCase(benchmark::State& state) { RunEngine(state, Charset::Oem, false); }

void RunGrep(benchmark::State& state, const char* flags)
{
    const Tree& t = TheTree();
    std::string cmd = std::string("LC_ALL=C grep ") + flags + " -- '" + kPhrase + "' '" + t.root + "' | wc -l";
    int found = 0;
    for (auto _ : state) {
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p || std::fscanf(p, "%d", &found) != 1) found = -1;
        if (p) ::pclose(p);
    }
    state.counters["found"] = found;
}

void BM_GrepRlF(benchmark::State& state) { RunGrep(state, "-rlF"); }
void BM_GrepRliF(benchmark::State& state) { RunGrep(state, "-rliF"); }

const int kIterations = int(EnvLong("VELMORA_SEARCH_BENCH_ITERATIONS", 5));
BENCHMARK(BM_BaselineMemmem)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_EngineWin1251Case)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_EngineWin1251NoCase)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_EngineKoi8NoCase)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_EngineOemNoCase)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_GrepRlF)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_GrepRliF)->Unit(benchmark::kMillisecond)->Iterations(kIterations);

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
    benchmark::Initialize(&argc, argv);
    const Tree& t = TheTree();
    std::printf("tree %s: %ld files, %ld MB\n", t.root.c_str(), t.files, t.megabytes);
    {
        // Into the page cache before anything is timed.
        std::vector<char> buf(PhraseMatcher::kBlockSize + kPhrase.size());
        BaselineDir(t.root, buf);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string base = "BM_BaselineMemmem/iterations:" + std::to_string(kIterations);
    auto it = reporter.times.find(base);
    if (it == reporter.times.end() || it->second <= 0) return 0;
    std::printf("\nratio to %s\n", base.c_str());
    for (const auto& [name, time] : reporter.times) std::printf("  %-40s %6.2f\n", name.c_str(), time / it->second);
    return 0;
}
