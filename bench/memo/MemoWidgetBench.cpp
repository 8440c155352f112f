// The text control's widget on the offscreen platform with a 100 MB document, window 1,200 x 900: from a
// key event to the end of the paint it causes. The baseline, measured in the same run, is a paint of the
// whole view. Memory is read from this process after the document is loaded, laid out and painted.
#include "editor/memo/VelmoMemo.h"

#include "support/BenchDocument.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kMB = 1000 * 1000;

using bench::Document;

long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

struct Fixture {
    std::string file;
    std::unique_ptr<TVelmoMemo> memo;
    long idleKb = 0, loadedKb = 0;
};

Fixture& Shared()
{
    static Fixture f = [] {
        Fixture x;
        const fs::path dir = fs::temp_directory_path() / ("velmora-widget-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        x.file = (dir / "doc100.txt").string();
        {
            const std::string doc = Document(100 * kMB);
            std::ofstream(x.file, std::ios::binary).write(doc.data(), std::streamsize(doc.size()));
        }
        x.memo = std::make_unique<TVelmoMemo>();
        x.memo->resize(1200, 900);
        TMemoFont font;
        font.Name = "MS Sans Serif";  // a proportional face
        x.memo->SetFont(font);
        x.memo->show();
        x.memo->SetFocus();
        QApplication::processEvents();
        x.idleKb = StatusKb("VmRSS:");
        x.memo->Lines.LoadFromFile(x.file);
        x.memo->LineCount();
        x.memo->viewport()->repaint();
        QApplication::processEvents();
        x.loadedKb = StatusKb("VmHWM:");
        fs::remove_all(dir);
        return x;
    }();
    return f;
}

// Sends the key and runs the event loop until the paint it asked for is done.
void Press(TVelmoMemo& memo, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&memo, &press);
    QApplication::processEvents();
}

// Times step alone; prepare runs before it, untimed, with the events it causes handled.
template <class Prepare, class Step>
void Median(benchmark::State& state, Prepare&& prepare, Step&& step)
{
    std::vector<double> us;
    for (auto _ : state) {
        prepare();
        QApplication::processEvents();
        const auto t0 = std::chrono::steady_clock::now();
        step();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(us.begin(), us.begin() + std::ptrdiff_t(us.size() / 2), us.end());
    state.counters["median_us"] = us[us.size() / 2];
}

void ToTheMiddle(TVelmoMemo& memo)
{
    memo.SetSelStart(memo.CharCount() / 2);
    QApplication::processEvents();
}

// The caret in the middle row of the view, which stays where it is.
void ToTheMiddleRow(TVelmoMemo& memo)
{
    const std::int64_t line = memo.TopLine() + memo.VisibleLines() / 2;
    const memo::TextModel::DisplayLine l = memo.Model().Line(line);
    memo.SetSelStart(l.start + l.length / 2);
}

auto Nothing = [] {};

void BM_Baseline_WholeViewPaint(benchmark::State& state)
{
    TVelmoMemo& memo = *Shared().memo;
    ToTheMiddle(memo);
    Median(state, Nothing, [&] { memo.viewport()->repaint(); });
}

void BM_TypedByte(benchmark::State& state)
{
    TVelmoMemo& memo = *Shared().memo;
    ToTheMiddle(memo);
    // Letters and blanks by turns, so words stay as long as typed words are.
    bool blank = false;
    Median(state, [&] { ToTheMiddleRow(memo); }, [&] {
        blank = !blank;
        Press(memo, blank ? Qt::Key_Space : Qt::Key_X, Qt::NoModifier,
              blank ? QStringLiteral(" ") : QStringLiteral("x"));
    });
}

void BM_Enter(benchmark::State& state)
{
    TVelmoMemo& memo = *Shared().memo;
    ToTheMiddle(memo);
    Median(state, [&] { ToTheMiddleRow(memo); }, [&] { Press(memo, Qt::Key_Return); });
}

// Enter on the last row: every one scrolls the view by a line.
void BM_EnterOnTheLastRow(benchmark::State& state)
{
    TVelmoMemo& memo = *Shared().memo;
    ToTheMiddle(memo);
    Median(state, Nothing, [&] { Press(memo, Qt::Key_Return); });
}

void BM_Backspace(benchmark::State& state)
{
    TVelmoMemo& memo = *Shared().memo;
    ToTheMiddle(memo);
    Median(state, [&] { ToTheMiddleRow(memo); }, [&] { Press(memo, Qt::Key_Backspace); });
}

void BM_PageDown(benchmark::State& state)
{
    TVelmoMemo& memo = *Shared().memo;
    ToTheMiddle(memo);
    Median(state, Nothing, [&] { Press(memo, Qt::Key_PageDown); });
}

void BM_CtrlEndCtrlHome(benchmark::State& state)
{
    TVelmoMemo& memo = *Shared().memo;
    bool end = true;
    Median(state, Nothing, [&] {
        Press(memo, end ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
        end = !end;
    });
}

void BM_LineDown(benchmark::State& state)
{
    TVelmoMemo& memo = *Shared().memo;
    ToTheMiddle(memo);
    Press(memo, Qt::Key_PageDown);
    Median(state, Nothing, [&] { Press(memo, Qt::Key_Down); });
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            for (const auto& [k, c] : r.counters)
                median[r.benchmark_name().substr(0, r.benchmark_name().find('/'))] = c.value;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> median;
};

} // namespace

BENCHMARK(BM_Baseline_WholeViewPaint)->Iterations(300);
BENCHMARK(BM_TypedByte)->Iterations(3000);
BENCHMARK(BM_Enter)->Iterations(3000);
BENCHMARK(BM_EnterOnTheLastRow)->Iterations(3000);
BENCHMARK(BM_Backspace)->Iterations(3000);
BENCHMARK(BM_LineDown)->Iterations(3000);
BENCHMARK(BM_PageDown)->Iterations(1000);
BENCHMARK(BM_CtrlEndCtrlHome)->Iterations(300);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const double base = rep.median["BM_Baseline_WholeViewPaint"];
    std::printf("\nMedians, key event to the end of its paint (same run):\n");
    std::printf("  whole-view paint (baseline): %.0f us\n", base);
    for (const char* n : {"BM_TypedByte", "BM_Enter", "BM_EnterOnTheLastRow", "BM_Backspace", "BM_LineDown",
                          "BM_PageDown", "BM_CtrlEndCtrlHome"})
        if (rep.median.count(n))
            std::printf("  %-20s %8.0f us, %.2f of a whole-view paint\n", n + 3, rep.median[n],
                        base > 0 ? rep.median[n] / base : 0.0);
    Fixture& f = Shared();
    const double size = 100.0 * kMB / 1024.0;
    std::printf("  peak resident: %ld kB in all, %.2f of the document; %.2f over the shown empty window\n", f.loadedKb,
                double(f.loadedKb) / size, double(f.loadedKb - f.idleKb) / size);
    f.memo.reset();  // before the application goes
    benchmark::Shutdown();
    return 0;
}
