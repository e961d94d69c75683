// What decoding one value's entities costs, per byte of the value: the one
// decoder every reader over tinyxml2 uses (basalt/xml/XmlEntities.h), beside
// the reference timed in the same run, tinyxml2's own decoding of the same
// value (an attribute value read from a document parsed with entity
// processing on; the parse itself, timed apart, is taken off). The values:
// "&#" repeated (each reference searched for its ';' to the value's end by
// tinyxml2), "&amp;" repeated, and plain text, at 16, 64 and 256 KiB. The
// decoder's cost per byte stays flat with the size; tinyxml2's grows with
// it for "&#".

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <chrono>
#include <string>

#include "PerUnit.h"
#include "basalt/xml/XmlEntities.h"
#include "support/TestFiles.h"

using namespace basalt;

namespace {

std::string value(int shape, size_t bytes)
{
    switch (shape) {
    case 0: return test::repeated("&#", bytes / 2);
    case 1: return test::repeated("&amp;", bytes / 5);
    default: return std::string(bytes, 'a');
    }
}

const char* shapeName(int shape)
{
    return shape == 0 ? "amp_hash" : shape == 1 ? "amp_entity" : "plain";
}

void BM_DecoderPerByte(benchmark::State& state)
{
    const std::string text = value(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
    state.SetLabel(shapeName(static_cast<int>(state.range(0))));
    std::string out;
    out.reserve(text.size());
    bench::runPerUnit(state, "byte", static_cast<double>(text.size()), bench::TimeUnit::kNanoseconds, [&] {
        out.clear();
        ccXmlAppendDecoded(text.data(), text.size(), out);
        benchmark::DoNotOptimize(out.data());
    });
}

// tinyxml2 decodes an attribute value at its first read: each iteration
// parses a new document untimed, then times the read.
void BM_Tinyxml2PerByte(benchmark::State& state)
{
    const std::string text = value(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
    state.SetLabel(shapeName(static_cast<int>(state.range(0))));
    const std::string xml = "<r a=\"" + text + "\"/>";
    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    for (auto _ : state) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        document.Parse(xml.data(), xml.size());
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(document.RootElement()->Attribute("a"));
        total += Clock::now() - start;
    }
    const double bytes = static_cast<double>(text.size()) * static_cast<double>(state.iterations());
    state.counters["ns_per_byte"] = std::chrono::duration<double>(total).count() * 1e9 / bytes;
    state.SetItemsProcessed(static_cast<int64_t>(bytes));
}

void shapesAndSizes(benchmark::internal::Benchmark* b)
{
    for (int shape = 0; shape < 3; ++shape) {
        for (int64_t kib : {16, 64, 256}) b->Args({shape, kib << 10});
    }
}

}  // namespace

BENCHMARK(BM_DecoderPerByte)->Apply(shapesAndSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tinyxml2PerByte)->Apply(shapesAndSizes)->Unit(benchmark::kMicrosecond);
