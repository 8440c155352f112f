// The text control's model on large documents. Every figure has a baseline measured in the same run; the
// ratios are printed after the benchmarks. Memory is measured in a child process of this program.
#include "editor/memo/MemoStream.h"
#include "editor/memo/TextModel.h"

#include "support/BenchDocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using memo::TextModel;
namespace fs = std::filesystem;

// Times loading, layout, keystrokes, caret reads and searches on generated documents of 1 MB and
// 100 MB, and opening and typing in one 100 MB line. The documents are written once to a directory
// of this process and loaded from there. The layout, caret and search benchmarks share one model
// per size; those that edit load a model of their own. The reporter gathers times and counters
// while the library runs, and main turns them into ratios afterwards. For memory, main starts this
// same program again with --memory and reads one number from its output.
constexpr std::size_t kMB = 1000 * 1000;

fs::path BenchDir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("velmora-memo-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

using bench::Document;

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const fs::path p = BenchDir() / name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return p.string();
}

// Each size is generated and written on its first request. Entries of a std::map stay where they
// are, so the returned reference holds after other sizes are added.
const std::string& DocFile(std::size_t mb)
{
    static std::map<std::size_t, std::string> files;
    auto it = files.find(mb);
    if (it == files.end()) it = files.emplace(mb, WriteFile("doc" + std::to_string(mb) + ".txt", Document(mb * kMB))).first;
    return it->second;
}

const std::string& LineFile()
{
    static const std::string f = [] {
        std::string one = Document(100 * kMB);
        // Both break characters become blanks one for one, so the length stays as it was and the
        // file is a single paragraph.
        std::replace(one.begin(), one.end(), '\r', ' ');
        std::replace(one.begin(), one.end(), '\n', ' ');
        return WriteFile("oneline.txt", one);
    }();
    return f;
}

// A fixed-pitch measure of 8 pixels in 1/64 pixel, bold a pixel wider (so a bold switch moves breaks).
memo::Metrics BenchMetrics()
{
    memo::Metrics m;
    // Odd indexes get the bold width: 9 * 64 = 576 against 8 * 64 = 512. The tab of 4,096 equals
    // eight plain characters. Finish comes last, once the widths and the tab are in.
    for (int i = 0; i < 8; ++i) m.width[std::size_t(i)].fill((i & 1) ? 9 * 64 : 8 * 64);
    m.tab = 64 * 64;
    m.Finish();
    return m;
}
// 760 pixels in 1/64 pixel, 48,640: room for 95 plain characters of 8 pixels in a row.
constexpr std::int64_t kWrap = 760 * 64;

// Threads, metrics and width are set before the load. The line count is asked for at the end, so
// that any layout it needs is done here and not in the caller's first read.
std::unique_ptr<TextModel> Loaded(const std::string& file, std::int64_t wrap = kWrap, unsigned threads = 0)
{
    auto m = std::make_unique<TextModel>();
    m->SetLayoutThreads(threads);
    m->SetMetrics(BenchMetrics());
    m->SetWrapWidth(wrap);
    m->LoadFromFile(file);
    m->LineCount();
    return m;
}

TextModel& Shared(std::size_t mb)
{
    static std::map<std::size_t, std::unique_ptr<TextModel>> models;
    // A new size gets a null pointer here, which the next line fills. A benchmark that changes the
    // width or threads of this shared model has to put them back, as WholeTextLayout does.
    auto& m = models[mb];
    if (!m) m = Loaded(DocFile(mb));
    return *m;
}

// ---- loading ----

void BM_LoadBaseline_ReadAndMemchr(benchmark::State& state)
{
    const std::string& file = DocFile(100);
    std::vector<char> buf(65500);
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        std::size_t lines = 0;
        for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) {
            const char* p = buf.data();
            const char* end = p + n;
            while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))))) {
                ++lines;
                // Past the break just found, or memchr would find it again for ever. After a break
                // on the last byte p equals end, the length is 0 and memchr gives null.
                ++p;
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(100 * kMB));
}

void BM_Load100MB(benchmark::State& state)
{
    const std::string& file = DocFile(100);
    for (auto _ : state) {
        TextModel m;
        m.LoadFromFile(file);
        benchmark::DoNotOptimize(m.ParagraphCount());
        state.PauseTiming();
        state.counters["paragraphs"] = double(m.ParagraphCount());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(100 * kMB));
}

// ---- laying out ----

void BM_LayoutBaseline_ByteTableSum(benchmark::State& state)
{
    static const std::string text = Document(100 * kMB);
    const memo::Metrics m = BenchMetrics();
    for (auto _ : state) {
        std::int64_t x = 0;
        // unsigned char keeps bytes from 128 up as indexes 128 to 255; a signed char would make
        // them negative.
        for (unsigned char c : text) x += m.width[0][c];
        benchmark::DoNotOptimize(x);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// The whole text laid out at a new width on threads threads (0: every core); one thread, as before the
// layout ran in parallel, is the baseline of the parallel figures.
void WholeTextLayout(benchmark::State& state, unsigned threads)
{
    TextModel& m = Shared(100);
    m.SetLayoutThreads(threads);
    std::int64_t w = kWrap;
    for (auto _ : state) {
        // The widths go by turns, 44,544 and then 48,640 (87 and 95 plain characters), so no
        // iteration sets the width the model already has. The first one changes it too, since
        // every run ends at kWrap.
        w = w == kWrap ? kWrap - 64 * 64 : kWrap;
        m.SetWrapWidth(w);
        benchmark::DoNotOptimize(m.LineCount());
    }
    // Back to the shared model's usual state. The lines counter below is then the count at kWrap,
    // whether the iterations were odd or even in number.
    m.SetWrapWidth(kWrap);
    m.SetLayoutThreads(0);
    state.counters["lines"] = double(m.LineCount());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * m.CharCount());
}
void BM_LayoutWholeText100MB(benchmark::State& s) { WholeTextLayout(s, 0); }
void BM_ResizeSerial100MB(benchmark::State& s) { WholeTextLayout(s, 1); }
void BM_ResizeParallel100MB(benchmark::State& s) { WholeTextLayout(s, 0); }

void LoadAndLayOut(benchmark::State& state, unsigned threads)
{
    const std::string& file = DocFile(100);
    for (auto _ : state) {
        auto m = Loaded(file, kWrap, threads);
        // Freeing the 100 MB model is kept off the clock; what is left is the load and the layout.
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
}
void BM_LoadAndLayOutSerial100MB(benchmark::State& s) { LoadAndLayOut(s, 1); }
void BM_LoadAndLayOutParallel100MB(benchmark::State& s) { LoadAndLayOut(s, 0); }

// ---- one keystroke in the middle ----

enum Op { kType, kEnter, kBackspace };

void Keystroke(benchmark::State& state, std::size_t mb, Op op)
{
    auto m = Loaded(DocFile(mb));
    m->SetCaret(m->CharCount() / 2);
    std::vector<double> us;
    us.reserve(200000);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        switch (op) {
        case kType: m->TypeChar('x'); break;
        case kEnter: m->Enter(); break;
        case kBackspace: m->BackspaceKey(); break;
        }
        benchmark::DoNotOptimize(m->CaretLine());
        // The time is taken before push_back stores it, so storing is not part of the sample.
        // Reading the caret line is: a keystroke counts until its new line is known.
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    // A partial sort puts the middle sample in its place: 20,000 samples give index 10,000. The
    // median keeps a few slow keystrokes from carrying the figure.
    std::nth_element(us.begin(), us.begin() + std::ptrdiff_t(us.size() / 2), us.end());
    state.counters["median_us"] = us[us.size() / 2];
}

void BM_Type_1MB(benchmark::State& s) { Keystroke(s, 1, kType); }
void BM_Type_100MB(benchmark::State& s) { Keystroke(s, 100, kType); }
void BM_Enter_1MB(benchmark::State& s) { Keystroke(s, 1, kEnter); }
void BM_Enter_100MB(benchmark::State& s) { Keystroke(s, 100, kEnter); }
void BM_Backspace_1MB(benchmark::State& s) { Keystroke(s, 1, kBackspace); }
void BM_Backspace_100MB(benchmark::State& s) { Keystroke(s, 100, kBackspace); }

// ---- the status line's reads ----

void StatusReads(benchmark::State& state, std::size_t mb)
{
    TextModel& m = Shared(mb);
    const memo::Pos mid = m.CharCount() / 2;
    std::int64_t i = 0;
    for (auto _ : state) {
        // The caret steps through mid + 1 to mid + 7 and back to mid, so each iteration asks for
        // another position than the one before.
        m.SetCaret(mid + (++i & 7));
        benchmark::DoNotOptimize(m.LineCount());
        benchmark::DoNotOptimize(m.CharCount());
        benchmark::DoNotOptimize(m.CaretLine());
        benchmark::DoNotOptimize(m.CaretColumn());
    }
}
void BM_StatusReads_1MB(benchmark::State& s) { StatusReads(s, 1); }
void BM_StatusReads_100MB(benchmark::State& s) { StatusReads(s, 100); }

// ---- searching ----

void BM_SearchBaseline_Memmem(benchmark::State& state)
{
    static const std::string text = Document(100 * kMB);
    for (auto _ : state) benchmark::DoNotOptimize(::memmem(text.data(), text.size(), "qqzzqq", 6));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void Search(benchmark::State& state, bool matchCase)
{
    TextModel& m = Shared(100);
    for (auto _ : state) {
        // Every iteration starts at the top; a caret left elsewhere by the last search or another
        // benchmark could alter how much text is searched.
        m.SetCaret(0);
        benchmark::DoNotOptimize(m.SearchText("qqzzqq", true, matchCase, false));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * m.CharCount());
}
void BM_SearchMatchCase100MB(benchmark::State& s) { Search(s, true); }
void BM_SearchIgnoreCase100MB(benchmark::State& s) { Search(s, false); }

// ---- one line of 100 MB ----

void BM_OneLine_OpenAndLayOut(benchmark::State& state)
{
    const std::string& file = LineFile();
    for (auto _ : state) {
        auto m = Loaded(file);
        state.PauseTiming();
        state.counters["lines"] = double(m->LineCount());
        m.reset();
        state.ResumeTiming();
    }
}

void BM_OneLine_TypeInTheMiddle(benchmark::State& state)
{
    auto m = Loaded(LineFile());
    m->SetCaret(m->CharCount() / 2);
    m->TypeChar('x');  // the first edit moves the paragraph into a buffer of its own
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        m->TypeChar('x');
        benchmark::DoNotOptimize(m->CaretLine());
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(us.begin(), us.begin() + std::ptrdiff_t(us.size() / 2), us.end());
    state.counters["median_us"] = us[us.size() / 2];
}

// ---- memory, in a child process ----

long PeakKb(const std::string& self, const std::string& mode, const std::string& file)
{
    // Runs this program as a child and returns the peak in kB that it prints, or -1 if the pipe,
    // the start or the read fails.
    int pipefd[2];
    if (::pipe(pipefd) != 0) return -1;
    // Spawned, not forked: this process holds large buffers of its own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    // posix_spawn wants writable char pointers, so the strings are copied and must live until the
    // call returns. These four arguments are what main tests for.
    std::string arg0 = self, arg1 = "--memory", arg2 = mode, arg3 = file;
    char* args[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipefd[1]);
    if (rc != 0) {
        ::close(pipefd[0]);
        return -1;
    }
    char buf[64] = {};
    // The parent's own write end must be closed by now, or a child that ends without printing
    // would leave this read waiting for ever. One short number fits the buffer, and its last byte
    // stays 0 for atol.
    const ssize_t n = ::read(pipefd[0], buf, sizeof buf - 1);
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return n > 0 ? std::atol(buf) : -1;
}

int MemoryChild(const std::string& mode, const std::string& file)
{
    if (mode == "load" || mode == "type") {
        auto m = Loaded(file);
        if (mode == "type") {
            m->SetCaret(m->CharCount() / 2);
            for (int i = 0; i < 100; ++i) m->TypeChar('x');
            m->LineCount();
        }
        benchmark::DoNotOptimize(m->CharCount());
    }
    // VmHWM: the peak of this process image (ru_maxrss would carry the parent's over exec).
    std::ifstream status("/proc/self/status");
    // atol starts after the six characters of VmHWM:, passes over the blanks and stops ahead of
    // the unit. PeakKb reads this output, so nothing else may be printed before it.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) std::printf("%ld\n", std::atol(line.c_str() + 6));
    return 0;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // BM_Type_1MB/iterations:20000 becomes BM_Type_1MB, and its counter is filed as
            // BM_Type_1MB.median_us. A later run of the same name replaces the earlier one.
            const std::string name = r.benchmark_name().substr(0, r.benchmark_name().find('/'));
            time[name] = r.GetAdjustedRealTime();
            for (const auto& [k, c] : r.counters) counter[name + "." + k] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> time, counter;
};

} // namespace

BENCHMARK(BM_LoadBaseline_ReadAndMemchr)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Load100MB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LayoutBaseline_ByteTableSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutWholeText100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeSerial100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeParallel100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndLayOutSerial100MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadAndLayOutParallel100MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Type_1MB)->Iterations(20000);
BENCHMARK(BM_Type_100MB)->Iterations(20000);
BENCHMARK(BM_Enter_1MB)->Iterations(20000);
BENCHMARK(BM_Enter_100MB)->Iterations(20000);
// 5,000 deletions from the middle of about a million bytes stay far from the start of the text,
// where there would be nothing left to delete.
BENCHMARK(BM_Backspace_1MB)->Iterations(5000);
BENCHMARK(BM_Backspace_100MB)->Iterations(5000);
BENCHMARK(BM_StatusReads_1MB);
BENCHMARK(BM_StatusReads_100MB);
BENCHMARK(BM_SearchBaseline_Memmem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMatchCase100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchIgnoreCase100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLine_OpenAndLayOut)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneLine_TypeInTheMiddle)->Iterations(2000);

int main(int argc, char** argv)
{
    // Ahead of everything else: the child must not run the benchmarks or print anything but its
    // number.
    if (argc == 4 && std::string(argv[1]) == "--memory") return MemoryChild(argv[2], argv[3]);
    // The link gives the program's own path, however it was started; argv[0] may be a bare name.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    // A baseline left out by a filter reads as 0, and its ratio is then skipped. count is asked
    // first because operator[] would add an entry.
    auto t = [&](const char* n) { return rep.time.count(n) ? rep.time[n] : 0.0; };
    auto c = [&](const std::string& n) { return rep.counter.count(n) ? rep.counter[n] : 0.0; };
    std::printf("\nRatios (same run):\n");
    if (t("BM_LoadBaseline_ReadAndMemchr") > 0)
        std::printf("  load 100 MB / read+memchr baseline: %.2f (target <= 4)\n",
                    t("BM_Load100MB") / t("BM_LoadBaseline_ReadAndMemchr"));
    if (t("BM_LayoutBaseline_ByteTableSum") > 0)
        std::printf("  layout whole text / byte-table sum baseline: %.2f\n",
                    t("BM_LayoutWholeText100MB") / t("BM_LayoutBaseline_ByteTableSum"));
    if (t("BM_ResizeSerial100MB") > 0)
        std::printf("  resize, parallel / serial layout: %.2f (target <= 0.3)\n",
                    t("BM_ResizeParallel100MB") / t("BM_ResizeSerial100MB"));
    if (t("BM_LoadAndLayOutSerial100MB") > 0)
        std::printf("  load and lay out, parallel / serial: %.2f (target <= 0.5)\n",
                    t("BM_LoadAndLayOutParallel100MB") / t("BM_LoadAndLayOutSerial100MB"));
    for (const char* op : {"Type", "Enter", "Backspace"}) {
        const double small = c(std::string("BM_") + op + "_1MB.median_us");
        const double big = c(std::string("BM_") + op + "_100MB.median_us");
        if (small > 0)
            std::printf("  %s median: 1 MB %.2f us, 100 MB %.2f us, ratio %.2f (target < 50 us)\n", op, small, big,
                        big / small);
    }
    if (t("BM_StatusReads_1MB") > 0)
        std::printf("  status reads: 1 MB %.0f ns, 100 MB %.0f ns, ratio %.2f (target < 10 us)\n",
                    t("BM_StatusReads_1MB"), t("BM_StatusReads_100MB"),
                    t("BM_StatusReads_100MB") / t("BM_StatusReads_1MB"));
    if (t("BM_SearchBaseline_Memmem") > 0)
        std::printf("  search match case / memmem baseline: %.2f; ignore case / memmem: %.2f\n",
                    t("BM_SearchMatchCase100MB") / t("BM_SearchBaseline_Memmem"),
                    t("BM_SearchIgnoreCase100MB") / t("BM_SearchBaseline_Memmem"));

    // Peak memory: a child that loads and lays out, against a child that does nothing.
    const long idle = PeakKb(self, "idle", DocFile(100));
    const long doc = PeakKb(self, "load", DocFile(100));
    const long docTyped = PeakKb(self, "type", DocFile(100));
    const long line = PeakKb(self, "load", LineFile());
    const long lineTyped = PeakKb(self, "type", LineFile());
    // The peaks are in units of 1,024 bytes, so 100 MB is 97,656.25 here; a child 195,312 kB above
    // idle prints 2.00.
    const double size = 100.0 * kMB / 1024.0;
    std::printf("  peak resident kB: idle %ld, document %ld / %ld, one line %ld / %ld\n", idle, doc, docTyped, line,
                lineTyped);
    std::printf("  peak memory over an idle process, / document size (target <= 2.5):\n"
                "    100 MB of 1.5 M paragraphs: loaded %.2f, after typing in the middle %.2f\n"
                "    one 100 MB line: loaded %.2f, after typing in the middle %.2f\n",
                double(doc - idle) / size, double(docTyped - idle) / size, double(line - idle) / size,
                double(lineTyped - idle) / size);
    std::error_code ec;
    // After the last child has ended, since the children read the files in it.
    fs::remove_all(BenchDir(), ec);
    benchmark::Shutdown();
    return 0;
}
