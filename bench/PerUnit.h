#pragma once
// Reports a benchmark's cost per unit of work (per node, per layer, per
// target...) as a plain counter whose name carries its unit, e.g.
// "ns_per_node": the console then shows the number as it is, in that unit.
// (A rate counter inverted would be shown with a "/s" suffix, which reads
// wrong.) The loop body is timed on its own, so set-up and warm-up outside
// the loop never count.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace basalt {
namespace bench {

enum class TimeUnit {
    kNanoseconds,
    kMicroseconds,
    kMilliseconds
};

// Runs body once per iteration, timing each run, and sets the counter
// "<ns|us|ms>_per_<what>" to the mean time of one unit, unitsPerIteration
// units being done by each run.
template <class Body>
void runPerUnit(benchmark::State& state, const std::string& what, double unitsPerIteration, TimeUnit unit, Body body)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        body();
        total += Clock::now() - start;
    }
    const double seconds = std::chrono::duration<double>(total).count();
    const double units = unitsPerIteration * static_cast<double>(state.iterations());
    double scale = 1e9;
    const char* prefix = "ns";
    if (unit == TimeUnit::kMicroseconds) {
        scale = 1e6;
        prefix = "us";
    } else if (unit == TimeUnit::kMilliseconds) {
        scale = 1e3;
        prefix = "ms";
    }
    state.counters[std::string(prefix) + "_per_" + what] = units > 0 ? seconds * scale / units : 0.0;
    state.SetItemsProcessed(static_cast<int64_t>(units));
}

}  // namespace bench
}  // namespace basalt
