// What placing many things costs in CPU time (the main thread's), per
// thing placed, n of them beside 2n in the same run (the ratio of the two
// times is near 2 when placing is linear, near 4 when each thing looks at
// those placed before it):
// - "bmfont_chars": a bitmap-font label's text of n digits in lines of 50,
//   set on a fresh label (each glyph sprite made, placed and aligned);
// - "relative_views": a relative layout of n widgets each placed against
//   the next one listed (the last against the layout's side), laid out as
//   a drawn frame does.
// One iteration a case (the ratio table takes --benchmark_repetitions).
// Run one case per process under `time -v` for its peak memory and CPU
// (--benchmark_filter=BM_BitmapFontChars/50000: 50,000 and 100,000
// characters; BM_RelativeViews/1000: 1,000 and 2,000 widgets).

#include <benchmark/benchmark.h>

#include <string>

#include "BenchTiming.h"
#include "RatioTable.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/LayoutParameter.h"

using namespace basalt;

namespace {

using bench::threadCpuSeconds;

const char* const kFont = "stagelabel.fnt";

double secondsToSetText(int characters)
{
    std::string text;
    for (int i = 0; i < characters; ++i) text += i % 51 == 50 ? '\n' : (char)('0' + i % 10);
    const double start = threadCpuSeconds();
    CCPoolManager::sharedPoolManager()->push();
    CCLabelBMFont* label = CCLabelBMFont::create("", kFont);
    if (label) {
        label->setAlignment(kCCTextAlignmentCenter);
        label->setString(text.c_str());
        benchmark::DoNotOptimize(label->getContentSize());
    }
    CCPoolManager::sharedPoolManager()->pop();
    return threadCpuSeconds() - start;
}

// Times n things placed beside 2n in each iteration, and reports both per
// thing (counters us_per_<unit>_n and _2n) and their ratio (row
// <row>_<n>).
void nBeside2n(benchmark::State& state, const std::string& row, const std::string& unit, double (*timed)(int))
{
    bench::setUpDrawing();
    const int n = (int)state.range(0);
    timed(n);  // the font, the shaders and the pools' first use, untimed
    double once = 0, twice = 0;
    for (auto _ : state) {
        once += timed(n);
        twice += timed(2 * n);
    }
    const double runs = (double)state.iterations();
    state.counters["us_per_" + unit + "_n"] = once / runs / n * 1e6;
    state.counters["us_per_" + unit + "_2n"] = twice / runs / (2 * n) * 1e6;
    state.counters["2n_to_n"] = twice / once;
    bench::RatioTable::shared().add(row + "_" + std::to_string(n), "2n_to_n", twice / once, state.iterations());
}

void BM_BitmapFontChars(benchmark::State& state)
{
    nBeside2n(state, "bmfont_chars", "char", &secondsToSetText);
}
BENCHMARK(BM_BitmapFontChars)->Arg(5000)->Arg(20000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

double secondsToPlace(int views)
{
    CCPoolManager::sharedPoolManager()->push();
    ui::Layout* layout = ui::Layout::create();
    layout->setSize(CCSizeMake(480, 320));
    layout->setLayoutType(ui::LAYOUT_RELATIVE);
    for (int i = 0; i < views; ++i) {
        ui::Widget* view = ui::Widget::create();
        view->ignoreContentAdaptWithSize(false);
        view->setSize(CCSizeMake(4, 4));
        ui::RelativeLayoutParameter* parameter = ui::RelativeLayoutParameter::create();
        parameter->setRelativeName(("v" + std::to_string(i)).c_str());
        const bool last = i + 1 == views;
        parameter->setRelativeToWidgetName(last ? "" : ("v" + std::to_string(i + 1)).c_str());
        parameter->setAlign(last ? 4 : 17);
        view->setLayoutParameter(parameter);
        layout->addChild(view);
    }
    const double start = threadCpuSeconds();
    layout->sortAllChildren();
    const double seconds = threadCpuSeconds() - start;
    CCPoolManager::sharedPoolManager()->pop();
    return seconds;
}

void BM_RelativeViews(benchmark::State& state)
{
    nBeside2n(state, "relative_views", "view", &secondsToPlace);
}
BENCHMARK(BM_RelativeViews)->Arg(1000)->Arg(4000)->Arg(16000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
