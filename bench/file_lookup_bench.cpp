// What the main thread's name lookup costs (CCFileUtils::fullPathForFilename,
// which any thread may call, so that its state takes a lock):
// - "hit": a name found before, answered from the cache (64 names taken in
//   turn), beside the reference timed in the same run, the same names
//   looked up in a plain std::map of the same paths and copied out, as the
//   cache's answer is; the column "lock_alone" is an uncontended std::mutex
//   taken and given back, over the same reference;
// - "miss": a name found nowhere (asked of the file system in each of the
//   two search paths, the folder and the resources), beside one stat(2) of
//   a missing file.
// Each ratio is printed at the end. The lookup also makes its own copy of
// the name and asks the platform whether it is absolute, so the hit's ratio
// is above 1 without any lock: compare it between two builds.

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "RatioTable.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::test;

namespace {

typedef std::chrono::steady_clock Clock;

const int kNames = 64;
const int kCallsPerBatch = 4096;

// Seconds for one batch of calls of fn (given the call's index).
template <typename Fn> double batchSeconds(Fn fn)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCallsPerBatch; ++i) fn(i);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FileLookup(benchmark::State& state)
{
    const bool hit = state.range(0) == 0;
    TempDir dir;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    files->setSearchPaths({dir.path()});
    mkdir(dir.file("pictures").c_str(), 0700);
    std::vector<std::string> names;
    std::map<std::string, std::string> plain;
    for (int i = 0; i < kNames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pictures/sprite%02d.png", i);
        names.push_back(name);
        writeText(dir.file(name), "x");
    }
    for (const std::string& name : names) {
        plain[name] = files->fullPathForFilename(name.c_str());
        if (plain[name] != dir.file(name)) {
            state.SkipWithError(("not found: " + name).c_str());
            return;
        }
    }
    const std::string missing = dir.file("missing.png");

    std::mutex alone;
    double lookupSeconds = 0, referenceSeconds = 0, lockSeconds = 0;
    for (auto _ : state) {
        if (hit) {
            lookupSeconds += batchSeconds(
                [&](int i) { benchmark::DoNotOptimize(files->fullPathForFilename(names[i % kNames].c_str())); });
            referenceSeconds += batchSeconds([&](int i) {
                std::string found = plain.find(names[i % kNames])->second;
                benchmark::DoNotOptimize(found);
            });
            lockSeconds += batchSeconds([&](int) {
                std::lock_guard<std::mutex> hold(alone);
                benchmark::ClobberMemory();
            });
        } else {
            lookupSeconds += batchSeconds(
                [&](int) { benchmark::DoNotOptimize(files->fullPathForFilename("missing.png")); });
            referenceSeconds += batchSeconds([&](int) {
                struct stat st;
                benchmark::DoNotOptimize(stat(missing.c_str(), &st));
            });
        }
    }
    const double calls = (double)state.iterations() * kCallsPerBatch;
    const char* row = hit ? "hit" : "miss";
    state.counters["ns_per_lookup"] = lookupSeconds / calls * 1e9;
    state.counters["ns_per_reference"] = referenceSeconds / calls * 1e9;
    state.counters["lookup_to_reference"] = lookupSeconds / referenceSeconds;
    bench::RatioTable::shared().add(row, "lookup_to_ref", lookupSeconds / referenceSeconds, state.iterations());
    if (hit) {
        state.counters["ns_per_lock"] = lockSeconds / calls * 1e9;
        bench::RatioTable::shared().add(row, "lock_alone_to_ref", lockSeconds / referenceSeconds, state.iterations());
    }
    files->setSearchPaths({});
}
BENCHMARK(BM_FileLookup)->Arg(0)->Arg(1);

}  // namespace
