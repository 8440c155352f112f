// Saving a 100 MB document and switching its DOS and KOI8 views, each against a baseline in the same run:
// the same bytes written with write() in 1 MB blocks, and loading the document from its file.
#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"
#include "editor/CharsetStreams.h"
#include "editor/DocumentFile.h"
#include "editor/memo/MemoStream.h"
#include "editor/memo/TextModel.h"
#include "editor/memo/VelmoMemo.h"

#include "support/BenchDocument.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using memo::TextModel;

// Times saves and charset view switches of one 100 MB document and prints each as a ratio to a
// baseline. The document is generated once, written to a file and loaded into a model that the
// save and switch benchmarks share; the widget benchmarks load the same file into one text
// control. main fixes the order: the application, the shared data, the timed runs, then the ratios
// and the removal of the directory. Switches leave the shared model changed, so the baseline's
// bytes are taken from it before they run.
constexpr std::size_t kMB = 1000 * 1000;
constexpr std::size_t kDocument = 100 * kMB;

// $VELMORA16_BENCH_DIR, else a directory of this run in the temporary directory.
const fs::path& BenchDir()
{
    // Runs on the first call, so all callers share one directory. An empty variable counts as
    // unset. The process id keeps parallel runs apart, as in /tmp/velmora-file-bench-4321 for
    // process 4321.
    static const fs::path dir = [] {
        const char* d = std::getenv("VELMORA16_BENCH_DIR");
        fs::path p = fs::path(d && *d ? d : fs::temp_directory_path().string()) /
                     ("velmora-file-bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return dir;
}

std::string Document() { return bench::Document(kDocument, 866); }

const std::string& DocFile()
{
    static const std::string file = [] {
        const std::string p = (BenchDir() / "doc.txt").string();
        const std::string bytes = Document();
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return p;
    }();
    return file;
}

TextModel& Shared()
{
    static TextModel model;
    static bool loaded = false;
    if (!loaded) {
        model.LoadFromFile(DocFile());
        loaded = true;
    }
    return model;
}

// The writer holds a reference to the model and saves the text as it stands when the writer is
// called, not when it was made. The model must outlive it.
CharsetStreams::TextWriter Writer(const TextModel& model)
{
    return [&model](TMemoStream& out) { model.SaveToStream(out); };
}

// What the model writes, as the baseline's bytes.
const std::string& SavedBytes()
{
    static const std::string bytes = [] {
        std::string s;
        TMemoBytesStream out(&s);
        Shared().SaveToStream(out);
        return s;
    }();
    return bytes;
}

// ---- saving ----

void BM_SaveBaseline_Write1MBBlocks(benchmark::State& state)
{
    const std::string& bytes = SavedBytes();
    const std::string target = (BenchDir() / "baseline.txt").string();
    for (auto _ : state) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (std::size_t at = 0; at < bytes.size(); at += kMB) {
            // The last block may be shorter: 2,500,000 bytes go out as 1,000,000, 1,000,000 and
            // 500,000. A partial write counts as a failure.
            const std::size_t n = std::min(kMB, bytes.size() - at);
            if (::write(fd, bytes.data() + at, n) != ssize_t(n)) state.SkipWithError("write");
        }
        // fsync is inside the timed loop, so the baseline includes the wait for the disk and not
        // just the copy into the page cache.
        if (::fsync(fd) != 0) state.SkipWithError("fsync");
        ::close(fd);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void Save(benchmark::State& state, DocumentFile::View view, bool backup)
{
    TextModel& model = Shared();
    const std::string target = DosFiles::FromNativeLossy((BenchDir() / "saved.txt").string());
    // One save before the clock starts, so that the timed saves, with or without backup, find a
    // file already at the target.
    DocumentFile::WriteDocumentFile(Writer(model), target, view, backup);
    for (auto _ : state) DocumentFile::WriteDocumentFile(Writer(model), target, view, backup);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kDocument));
}

void BM_Save100MB(benchmark::State& s) { Save(s, DocumentFile::View::Plain, false); }
void BM_Save100MB_WithBackup(benchmark::State& s) { Save(s, DocumentFile::View::Plain, true); }
void BM_Save100MB_DosView(benchmark::State& s) { Save(s, DocumentFile::View::Dos, false); }
void BM_Save100MB_Koi8View(benchmark::State& s) { Save(s, DocumentFile::View::Koi8, false); }

// ---- view switches ----

void BM_SwitchBaseline_Load100MB(benchmark::State& state)
{
    for (auto _ : state) {
        TextModel m;
        m.LoadFromFile(DocFile());
        benchmark::DoNotOptimize(m.ParagraphCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kDocument));
}

// As a view switch does it: the text translated in place where that is exact, else the round trip through
// the temporary file, then the text replaced.
void Switch(benchmark::State& state, CharsetStreams::Conversion conversion)
{
    TextModel& model = Shared();
    unsigned char table[256];
    CharsetStreams::ConversionTable(conversion, table);
    for (auto _ : state) {
        {
            // The temporary file and the claim on room are part of the measured cost even when the
            // translation in place succeeds. The inner block ends the file's life before RoundTrip
            // is called.
            const CharsetStreams::TempFile prom;
            CharsetStreams::ClaimRoom(prom, model);
            // On true the text is already converted and the iteration is over. The model keeps the
            // result, so the next iteration applies the table to the converted text, not to the
            // original.
            if (model.TranslateBytes(table)) continue;
        }
        // This must come before Clear, since the writer takes the text from this same model. text
        // is declared ahead of in and so outlives the stream built on its view.
        const CharsetStreams::ReadBytes text = CharsetStreams::RoundTrip(Writer(model), conversion);
        TMemoBytesStream in(text.View());
        model.Clear();
        model.LoadFromStream(in);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kDocument));
}

void BM_DosViewOn(benchmark::State& s) { Switch(s, CharsetStreams::Conversion::OemToWin); }
void BM_DosViewOff(benchmark::State& s) { Switch(s, CharsetStreams::Conversion::WinToOem); }
void BM_Koi8ViewOn(benchmark::State& s) { Switch(s, CharsetStreams::Conversion::Koi8ToWin); }
void BM_Koi8ViewOff(benchmark::State& s) { Switch(s, CharsetStreams::Conversion::WinToKoi8); }

// The same in the document window's text control, as the user meets them: the load lays the text out
// for its window, and so does the reload of a switch.
TVelmoMemo& Widget()
{
    // Held by a pointer and not deleted, so no static destructor touches the widget after main's
    // QApplication is gone. The first call must come after the application is made.
    static TVelmoMemo* memo = [] {
        auto* m = new TVelmoMemo;
        m->resize(800, 600);
        return m;
    }();
    return *memo;
}

void BM_WidgetBaseline_Load100MB(benchmark::State& state)
{
    for (auto _ : state) {
        Widget().Lines.LoadFromFile(DosFiles::FromNativeLossy(DocFile()));
        benchmark::DoNotOptimize(Widget().LineCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kDocument));
}

void WidgetSwitch(benchmark::State& state, CharsetStreams::Conversion conversion)
{
    TVelmoMemo& memo = Widget();
    // Loaded afresh and untimed, so a run starts from the file's text whatever earlier benchmarks
    // left. Within the run each switch works on the result of the last.
    memo.Lines.LoadFromFile(DosFiles::FromNativeLossy(DocFile()));
    for (auto _ : state) {
        CharsetStreams::Reload(memo, conversion);
        benchmark::DoNotOptimize(memo.LineCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kDocument));
}

void BM_WidgetDosViewOn(benchmark::State& s) { WidgetSwitch(s, CharsetStreams::Conversion::OemToWin); }
void BM_WidgetDosViewOff(benchmark::State& s) { WidgetSwitch(s, CharsetStreams::Conversion::WinToOem); }
void BM_WidgetKoi8ViewOn(benchmark::State& s) { WidgetSwitch(s, CharsetStreams::Conversion::Koi8ToWin); }
void BM_WidgetKoi8ViewOff(benchmark::State& s) { WidgetSwitch(s, CharsetStreams::Conversion::WinToKoi8); }

} // namespace

// Benchmarks run in the order registered here: the saves stand ahead of the switches and so write
// the model as loaded. main looks results up by these names.
BENCHMARK(BM_SaveBaseline_Write1MBBlocks)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save100MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save100MB_WithBackup)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save100MB_DosView)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save100MB_Koi8View)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SwitchBaseline_Load100MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DosViewOn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DosViewOff)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Koi8ViewOn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Koi8ViewOff)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WidgetBaseline_Load100MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WidgetDosViewOn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WidgetDosViewOff)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WidgetKoi8ViewOn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WidgetKoi8ViewOff)->Unit(benchmark::kMillisecond)->MinTime(2.0);

namespace {

// Keeps each benchmark's real time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // With repetitions, their median stands for the benchmark (it is reported after them).
            const bool aggregate = r.run_type == Run::RT_Aggregate;
            // A failed run leaves no entry, so no ratio is printed for it. Single repetitions,
            // where reported, are stored first and then overwritten by the median.
            if (r.error_occurred || (aggregate && r.aggregate_name != "median")) continue;
            const std::string name = r.benchmark_name();
            // The library appends settings after a slash: BM_Save100MB/min_time:2.000 is stored as
            // BM_Save100MB.
            ms[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is made, which picks its platform plugin from it; the run
    // then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The document, its file and its loaded model are made before anything is timed.
    SavedBytes();
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    // Prints nothing when a filter or an error left out either benchmark. 300 ms against a
    // baseline of 200 ms prints 1.50.
    auto ratio = [&](const char* what, const char* base, const char* target) {
        if (rep.ms.count(what) && rep.ms.count(base) && rep.ms[base] > 0)
            std::printf("  %-26s / %-32s %.2f%s\n", what, base, rep.ms[what] / rep.ms[base], target);
    };
    std::printf("\nRatios (same run):\n");
    ratio("BM_Save100MB", "BM_SaveBaseline_Write1MBBlocks", " (target <= 1.5)");
    ratio("BM_Save100MB_WithBackup", "BM_SaveBaseline_Write1MBBlocks", "");
    ratio("BM_Save100MB_DosView", "BM_SaveBaseline_Write1MBBlocks", "");
    ratio("BM_Save100MB_Koi8View", "BM_SaveBaseline_Write1MBBlocks", "");
    for (const char* s : {"BM_DosViewOn", "BM_DosViewOff", "BM_Koi8ViewOn", "BM_Koi8ViewOff"})
        ratio(s, "BM_SwitchBaseline_Load100MB", " (target <= 2)");
    for (const char* s : {"BM_WidgetDosViewOn", "BM_WidgetDosViewOff", "BM_WidgetKoi8ViewOn", "BM_WidgetKoi8ViewOff"})
        ratio(s, "BM_WidgetBaseline_Load100MB", " (target <= 2)");
    std::error_code ec;
    // With an error code the call does not throw, so a directory that cannot be removed does not
    // fail the run.
    fs::remove_all(BenchDir(), ec);
    benchmark::Shutdown();
    return 0;
}
