// What the preferences store's first read costs: a binary store of 60,000
// small integers (some 900 KB, within the program's bound; written out past
// it, so the read trims it) naming one key twice, beside the reference timed
// in the same run, the same store without the repeat. The ratio is printed
// at the end (near 1 when making the store one value a key is linear in
// the keys). And a store past the bound, 80,000 integers (1.5 MB), whose
// read keeps the app's own values, beside the same reference. Run one case
// per process under `time -v` for its peak memory and CPU
// (--benchmark_filter=BM_PreferencesRead/1 and so on).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BenchTiming.h"
#include "RatioTable.h"
#include "basalt/platform/preferences/CCPreferencesStore.h"
#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"
#include "platform/BinaryPlists.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::test;

namespace {

using bench::Clock;

bool appKey(const char* key)
{
    return std::strcmp(key, "score") == 0;
}

// A store of count keys "kNNNNN" holding 1, with "score" first; with
// repeat, the key in the middle named again at the end.
std::vector<unsigned char> storeOf(unsigned count, bool repeat)
{
    std::vector<std::pair<std::string, unsigned>> entries;
    entries.emplace_back("score", 4242);
    char key[16];
    for (unsigned i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "k%05u", i);
        entries.emplace_back(key, 1);
    }
    if (repeat) {
        std::snprintf(key, sizeof key, "k%05u", count / 2);
        entries.emplace_back(key, 2);
    }
    return storeOfEntries(entries);
}

// Seconds to read the store at path (written anew, its copies aside gone,
// outside the time).
double secondsToRead(const std::string& path, const std::vector<unsigned char>& bytes)
{
    for (const std::string& copy : CCPreferencesStoreLinux::asideCopies(path)) removeTree(copy);
    writeBytes(path, bytes);
    const Clock::time_point start = Clock::now();
    {
        CCPreferencesStoreLinux store(path, kMaxPreferencesFileBytes, &appKey);
        benchmark::DoNotOptimize(store.integerForKey("score", 0));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Arg 0: 60,000 keys, one named twice; arg 1: 80,000 keys, past the bound.
void BM_PreferencesRead(benchmark::State& state)
{
    TempDir dir;
    const std::string path = dir.file("preferences.plist");
    const bool past = state.range(0) == 1;
    const std::vector<unsigned char> reference = storeOf(60000, false);
    const std::vector<unsigned char> measured = past ? storeOf(80000, false) : storeOf(60000, true);
    double measuredSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        measuredSeconds += secondsToRead(path, measured);
        referenceSeconds += secondsToRead(path, reference);
    }
    const double n = (double)state.iterations();
    state.counters["kb_read"] = measured.size() / 1024.0;
    state.counters["ms_read"] = measuredSeconds / n * 1e3;
    state.counters["ms_reference"] = referenceSeconds / n * 1e3;
    state.counters["to_reference"] = measuredSeconds / referenceSeconds;
    bench::RatioTable::shared().add(past ? "past_the_bound" : "one_key_twice", "to_reference",
                                    measuredSeconds / referenceSeconds, state.iterations());
}
BENCHMARK(BM_PreferencesRead)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
