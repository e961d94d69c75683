// What the preferences store's first read costs: a binary store of 60,000
// small integers (some 900 KB, within the program's bound; written out past
// it, so the read trims it) naming one key twice, beside the reference timed
// in the same run, the same store without the repeat. The ratio is printed
// at the end (near 1 when making the store one value a key is linear in
// the keys). And a store past the bound, 80,000 integers (1.5 MB), whose
// read keeps the app's own values, beside the same reference. Run one case
// per process under `time -v` for its peak memory and CPU
// (--benchmark_filter=BM_PreferencesRead/1 and so on). Two more stores past
// the bound, each read by the one bounded parse beside the same reference:
// an XML store of 4 MB whose two own keys hold 2,000,000 '>' each (arg 2),
// and 20,000 entries of a binary store sharing one key of 1,100,000
// characters (arg 3, refused by the parse's bound on shared objects).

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
    return std::strcmp(key, "score") == 0 || std::strcmp(key, "rated") == 0 || std::strcmp(key, "shared") == 0;
}

// The XML store of arg 2: the score, then two own keys each holding
// 2,000,000 '>'.
std::vector<unsigned char> storeOfAngles()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "\t<key>score</key>\n\t<integer>4242</integer>\n";
    for (const char* key : {"rated", "shared"}) {
        xml += std::string("\t<key>") + key + "</key>\n\t<string>" + std::string(2000000, '>') + "</string>\n";
    }
    xml += "</dict>\n</plist>\n";
    return std::vector<unsigned char>(xml.begin(), xml.end());
}

// The binary store of arg 3: the score, then 20,000 entries sharing one key
// object of 1,100,000 characters and one value.
std::vector<unsigned char> storeSharingOneKey()
{
    const unsigned entries = 20001;
    std::vector<unsigned char> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<unsigned long long> offsets;
    offsets.push_back(bytes.size());
    appendMarker(bytes, 0xD, entries);
    appendBigEndian(bytes, 1, 4);
    for (unsigned i = 1; i < entries; ++i) appendBigEndian(bytes, 2, 4);
    appendBigEndian(bytes, 3, 4);
    for (unsigned i = 1; i < entries; ++i) appendBigEndian(bytes, 4, 4);
    offsets.push_back(bytes.size());
    appendMarker(bytes, 0x5, 5);
    bytes.insert(bytes.end(), {'s', 'c', 'o', 'r', 'e'});
    offsets.push_back(bytes.size());
    appendMarker(bytes, 0x5, 1100000);
    bytes.insert(bytes.end(), 1100000, 'k');
    offsets.push_back(bytes.size());
    bytes.push_back(0x11);  // a two-byte integer
    appendBigEndian(bytes, 4242, 2);
    offsets.push_back(bytes.size());
    bytes.insert(bytes.end(), {0x10, 7});
    return withTrailer(bytes, offsets, 4, 4);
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

// Arg 0: 60,000 keys, one named twice; arg 1: 80,000 keys, past the bound;
// args 2 and 3: the stores above, past the bound.
void BM_PreferencesRead(benchmark::State& state)
{
    TempDir dir;
    const std::string path = dir.file("preferences.plist");
    const int64_t which = state.range(0);
    const std::vector<unsigned char> reference = storeOf(60000, false);
    const std::vector<unsigned char> measured = which == 0   ? storeOf(60000, true)
                                                : which == 1 ? storeOf(80000, false)
                                                : which == 2 ? storeOfAngles()
                                                             : storeSharingOneKey();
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
    const char* const names[] = {"one_key_twice", "past_the_bound", "past_the_bound_angles",
                                 "past_the_bound_shared_key"};
    bench::RatioTable::shared().add(names[which], "to_reference", measuredSeconds / referenceSeconds,
                                    state.iterations());
}
BENCHMARK(BM_PreferencesRead)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
