// The search window's own search, from the Enter key to the totals in its status line, against the engine
// alone on the same tree in the same run. Runs on the offscreen platform; the tree is the one search_bench
// makes (same VELMORA_SEARCH_BENCH_FILES and VELMORA_SEARCH_BENCH_MB), which must exist.
#include "common/ui/Application.h"
#include "search/About16.h"
#include "search/SearchControls.h"
#include "search/SearchEngine.h"
#include "search/Tarvikmf.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace SearchEngine;

const std::string kPhrase = "\xE8\xF1\xEA\xEE\xEC\xE0\xFF \xF4\xF0\xE0\xE7\xE0";  // "искомая фраза"

long EnvLong(const char* name, long def)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : def;
}

std::string TreeRoot()
{
    return "/tmp/velmora-search-bench-" + std::to_string(EnvLong("VELMORA_SEARCH_BENCH_FILES", 2000)) + "-" +
           std::to_string(EnvLong("VELMORA_SEARCH_BENCH_MB", 100));
}

TGrep* window = nullptr;

void BM_Engine(benchmark::State& state)
{
    const std::string root = TreeRoot();
    int found = 0;
    for (auto _ : state) {
        PhraseMatcher matcher(kPhrase, Charset::Win1251, true);
        std::vector<std::string> dirs = {root};
        int dirCount = 1;
        CollectSearchDirs(dirs, dirCount, root, true);
        found = SearchFiles(dirs, dirCount, "*.*", matcher, {});
    }
    state.counters["found"] = found;
}

// Enter in the window: the key goes through the menu's short cut to the search command.
void BM_WindowEnter(benchmark::State& state)
{
    window->Edit1->SetText(TreeRoot());
    window->Edit3->SetText(kPhrase);
    window->Edit2->SetText("*.*");
    for (auto _ : state) QTest::keyClick(window, Qt::Key_Return);
    state.counters["found"] = window->ListBox1->count();
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char winDir[] = "/tmp/velmora-window-bench-XXXXXX";
    if (!::mkdtemp(winDir)) return 1;
    ::setenv("VELMORA16_WINDIR", winDir, 1);
    ::setenv("VELMORA16_RUNDIR", (std::string(winDir) + "/run").c_str(), 1);
    if (::access((TreeRoot() + "/.complete").c_str(), F_OK) != 0) {
        std::fprintf(stderr, "no tree %s: run search_bench with the same settings first\n", TreeRoot().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    ui::Application app(argc, argv);
    auto grep = std::make_unique<TGrep>();
    Tarvikmf::Grep = grep.get();
    auto about = std::make_unique<TAboutBox>();
    About16::AboutBox = about.get();
    grep->show();
    grep->activateWindow();
    if (!QTest::qWaitForWindowActive(grep.get())) return 1;
    window = grep.get();

    // Medians of a few repetitions each, as other work on the machine disturbs single runs.
    const int iterations = int(EnvLong("VELMORA_SEARCH_BENCH_ITERATIONS", 5));
    const int repetitions = int(EnvLong("VELMORA_SEARCH_BENCH_REPETITIONS", 5));
    using Fn = void (*)(benchmark::State&);
    for (auto [name, fn] : {std::pair<const char*, Fn>{"BM_Engine", BM_Engine}, std::pair<const char*, Fn>{"BM_WindowEnter", BM_WindowEnter}})
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nstatus line: %s\n", grep->Panel1->text().toUtf8().constData());
    const double engine = reporter.times["BM_Engine"], enter = reporter.times["BM_WindowEnter"];
    if (engine > 0) std::printf("window (Enter to totals) / engine alone, medians: %.2f\n", enter / engine);
    grep->close();
    grep.reset();
    std::system((std::string("rm -rf '") + winDir + "'").c_str());
    return 0;
}
