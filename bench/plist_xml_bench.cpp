// What reading a property list's XML form costs, beside references timed in
// the same run: the engine's whole read (the bounds' scan, which also cuts
// a root entry nested past tinyxml2's depth, then tinyxml2 and the mapping)
// against tinyxml2's parse of the same text alone; and that scan alone
// against the plain count of the bounds it replaced for a whole read. The
// lists: a store of 20,000 integer entries, the same with one more entry
// nested 150 deep (dropped alone), and the same read for three of its keys
// (the others' entries cut).

#include <benchmark/benchmark.h>
#include <plist/plist.h>
#include <tinyxml2.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "RatioTable.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/xml/XmlEntities.h"
#include "basalt/xml/XmlLimits.h"
#include "support/TestFiles.h"

using namespace basalt;

namespace {

using Clock = std::chrono::steady_clock;

std::string listOf(size_t entries, bool deep)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (size_t i = 0; i < entries; ++i) {
        xml += "\t<key>k" + std::to_string(i) + "</key>\n\t<integer>" + std::to_string(i * 7) + "</integer>\n";
    }
    if (deep) {
        xml += "\t<key>deep</key>\n\t" + test::repeated("<array>", 150) + "<true/>" + test::repeated("</array>", 150) +
               "\n";
    }
    return xml + "</dict>\n</plist>\n";
}

bool threeKeys(const char* key)
{
    return std::strcmp(key, "k1") == 0 || std::strcmp(key, "k2") == 0 || std::strcmp(key, "k3") == 0;
}

template <class Body> double secondsOf(Body body)
{
    const Clock::time_point start = Clock::now();
    body();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Arg 0: 20,000 entries; 1: and one nested 150 deep; 2: read for three keys.
void BM_PropertyListXmlRead(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const std::string text = listOf(20000, which == 1);
    double readSeconds = 0, parseSeconds = 0;
    for (auto _ : state) {
        readSeconds += secondsOf([&] {
            plist_t root = ccPropertyListFromMemory(text.data(), text.size(), nullptr,
                                                    which == 2 ? threeKeys : nullptr);
            benchmark::DoNotOptimize(root);
            plist_free(root);
        });
        parseSeconds += secondsOf([&] {
            tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
            benchmark::DoNotOptimize(document.Parse(text.data(), text.size()));
        });
    }
    const char* const names[] = {"read_20000", "read_20000_one_deep", "read_20000_for_3_keys"};
    bench::RatioTable::shared().add(names[which], "to_tinyxml2_parse", readSeconds / parseSeconds, state.iterations());
}
BENCHMARK(BM_PropertyListXmlRead)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole read's scan (every entry kept, a deep one's content cut)
// against the count alone.
void BM_WholeReadScan(benchmark::State& state)
{
    const std::string text = listOf(20000, true);
    double scanSeconds = 0, countSeconds = 0;
    for (auto _ : state) {
        scanSeconds += secondsOf([&] {
            std::string kept;
            XmlRootEntries entries{"plist", "dict", "key", &ccXmlAppendDecoded, nullptr};
            entries.deepMark = "deep";
            entries.childDepthLimit = TINYXML2_MAX_ELEMENT_DEPTH - 2;  // as the reader sets it
            benchmark::DoNotOptimize(ccXmlShapeCuttingRootEntries(text.data(), text.size(), XmlQuotes::SingleOrDouble,
                                                                  kMaxXmlDepth, kMaxXmlAttributesPerElement,
                                                                  kMaxXmlAttributes, kMaxXmlElements, entries, &kept));
        });
        countSeconds += secondsOf([&] {
            benchmark::DoNotOptimize(ccXmlShape(text.data(), text.size(), XmlQuotes::SingleOrDouble, kMaxXmlDepth));
        });
    }
    bench::RatioTable::shared().add("scan_20000_one_deep", "to_count_alone", scanSeconds / countSeconds,
                                    state.iterations());
}
BENCHMARK(BM_WholeReadScan)->Unit(benchmark::kMillisecond);

}  // namespace
