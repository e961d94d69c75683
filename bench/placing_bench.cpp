// What placing many things costs, per thing placed, n of them beside 2n in
// the same run (the ratio of the two times is near 2 when placing is
// linear, near 4 when each thing looks at those placed before it):
// - "bmfont_chars": a bitmap-font label's text of n digits in lines of 50,
//   set on a fresh label (each glyph sprite made, placed and aligned);
// - "relative_views": a relative layout of n widgets each placed against
//   the next one listed (the last against the layout's side), laid out as
//   a drawn frame does.
// Run one case per process under `time -v` for its peak memory and CPU
// (--benchmark_filter=BM_BitmapFontChars/20000 and so on).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchTiming.h"
#include "RatioTable.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/LayoutParameter.h"

using namespace basalt;

namespace {

using bench::Clock;

const char* const kFont = "stagelabel.fnt";

double secondsToSetText(int characters)
{
    std::string text;
    for (int i = 0; i < characters; ++i) text += i % 51 == 50 ? '\n' : (char)('0' + i % 10);
    const Clock::time_point start = Clock::now();
    CCPoolManager::sharedPoolManager()->push();
    CCLabelBMFont* label = CCLabelBMFont::create("", kFont);
    if (label) {
        label->setAlignment(kCCTextAlignmentCenter);
        label->setString(text.c_str());
        benchmark::DoNotOptimize(label->getContentSize());
    }
    CCPoolManager::sharedPoolManager()->pop();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_BitmapFontChars(benchmark::State& state)
{
    bench::setUpDrawing();
    const int n = (int)state.range(0);
    double once = 0, twice = 0;
    for (auto _ : state) {
        once += secondsToSetText(n);
        twice += secondsToSetText(2 * n);
    }
    const double runs = (double)state.iterations();
    state.counters["us_per_char_n"] = once / runs / n * 1e6;
    state.counters["us_per_char_2n"] = twice / runs / (2 * n) * 1e6;
    state.counters["2n_to_n"] = twice / once;
    bench::RatioTable::shared().add("bmfont_chars_" + std::to_string(n), "2n_to_n", twice / once, state.iterations());
}
BENCHMARK(BM_BitmapFontChars)->Arg(5000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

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
    const Clock::time_point start = Clock::now();
    layout->sortAllChildren();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    CCPoolManager::sharedPoolManager()->pop();
    return seconds;
}

void BM_RelativeViews(benchmark::State& state)
{
    bench::setUpDrawing();
    const int n = (int)state.range(0);
    double once = 0, twice = 0;
    for (auto _ : state) {
        once += secondsToPlace(n);
        twice += secondsToPlace(2 * n);
    }
    const double runs = (double)state.iterations();
    state.counters["us_per_view_n"] = once / runs / n * 1e6;
    state.counters["us_per_view_2n"] = twice / runs / (2 * n) * 1e6;
    state.counters["2n_to_n"] = twice / once;
    bench::RatioTable::shared().add("relative_views_" + std::to_string(n), "2n_to_n", twice / once, state.iterations());
}
BENCHMARK(BM_RelativeViews)->Arg(1000)->Arg(4000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
