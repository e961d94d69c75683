// What a layout's names cost: a ".csb" layout of 2,000 image widgets all
// naming one picture, read whole, the name spelled
// - "at_bound": through "a/.." steps up to the bound of a name's components
//   (CCFileUtils::kMaxNameComponents), each widget's name resolved by the
//   file system (one call a component) unless the read remembers it;
// - "790_steps": through 790 steps (a name of about 4 KB, under PATH_MAX),
//   past the bound: refused in one line, never resolved;
// beside the reference timed in the same run, the same layout naming the
// picture plainly ("pic.png"). The same for a map of 256 tileset references
// naming one tileset file ("ts.tsx", its picture plainly named) through such
// spellings. The ratio of each to its reference is printed at the end (near
// 1 when a read resolves each name once). Run one case per process under
// `time -v` for its peak memory and CPU (--benchmark_filter=BM_LayoutNames/1
// and so on).

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "BenchTiming.h"
#include "RatioTable.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/textures/CCTextureCache.h"
#include "basalt/tilemaps/CCTMXTiledMap.h"
#include "extensions/studio/CCSGUIReader.h"
#include "studio/DocTree.h"
#include "support/TestFiles.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

using bench::Clock;

const int kWidgets = 2000;

// The layout of kWidgets image widgets naming `name`, written as ".csb".
std::string writeLayout(const TempDir& dir, const std::string& file, const std::string& name)
{
    Doc panel = obj("widgetTree");
    panel.add(str("classname", "Panel"));
    panel.add(obj("options", {}));
    Doc children = arr("children");
    for (int i = 0; i < kWidgets; ++i) {
        Doc image = obj("");
        image.add(str("classname", "ImageView"));
        image.add(
            obj("options", {obj("fileNameData", {str("path", name), str("plistFile", ""), num("resourceType", 0)})}));
        image.add(arr("children"));
        children.add(std::move(image));
    }
    panel.add(std::move(children));
    Doc root = obj("");
    root.add(str("version", "1.2.0.0"));
    root.add(num("designWidth", 480));
    root.add(num("designHeight", 320));
    root.add(std::move(panel));
    const std::string path = dir.file(file);
    writeBytes(path, CsbWriter().write(root));
    return path;
}

std::string steps(size_t n)
{
    std::string name;
    for (size_t i = 0; i < n; ++i) name += "a/../";
    return name + "pic.png";
}

size_t componentsOf(const std::string& path)
{
    size_t n = 0;
    for (size_t i = 0; i < path.size(); ++i) n += path[i] != '/' && (i == 0 || path[i - 1] == '/');
    return n;
}

double secondsToRead(const std::string& layout)
{
    const Clock::time_point start = Clock::now();
    CCPoolManager::sharedPoolManager()->push();
    benchmark::DoNotOptimize(GUIReader::shareReader()->widgetFromBinaryFile(layout.c_str()));
    CCPoolManager::sharedPoolManager()->pop();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    CCTextureCache::sharedTextureCache()->removeAllTextures();
    return seconds;
}

void BM_LayoutNames(benchmark::State& state)
{
    prepareGL();
    TempDir dir;
    mkdir(dir.file("a").c_str(), 0700);
    writePNG(dir.file("pic.png"), 2, 2, solid(2, 2, 9, 9, 9, 255));
    const size_t base = componentsOf(dir.file("pic.png"));
    const bool atBound = state.range(0) == 0;
    const std::string spelled = atBound ? steps((CCFileUtils::kMaxNameComponents - base) / 2) : steps(790);
    const std::string layout = writeLayout(dir, "spelled.csb", spelled);
    const std::string plain = writeLayout(dir, "plain.csb", "pic.png");
    double spelledSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        spelledSeconds += secondsToRead(layout);
        plainSeconds += secondsToRead(plain);
    }
    const double n = (double)state.iterations();
    state.counters["ms_read_spelled"] = spelledSeconds / n * 1e3;
    state.counters["ms_read_plainly"] = plainSeconds / n * 1e3;
    state.counters["spelled_to_plain"] = spelledSeconds / plainSeconds;
    bench::RatioTable::shared().add(atBound ? "at_bound" : "790_steps", "spelled_to_plain",
                                    spelledSeconds / plainSeconds, state.iterations());
}
BENCHMARK(BM_LayoutNames)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// A map of 256 tileset references to one tileset file named that way.
std::string writeMap(const TempDir& dir, const std::string& file, const std::string& tileset)
{
    std::string body = "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"1\" "
                       "height=\"1\" tilewidth=\"2\" tileheight=\"2\">\n";
    for (int i = 0; i < 256; ++i) {
        body += "<tileset firstgid=\"" + std::to_string(1 + i) + "\" source=\"" + tileset + "\"/>\n";
    }
    body += "<layer name=\"L\" width=\"1\" height=\"1\"><data encoding=\"base64\">AQAAAA==</data></layer>\n</map>\n";
    const std::string path = dir.file(file);
    writeText(path, body);
    return path;
}

double secondsToBuild(const std::string& map)
{
    const Clock::time_point start = Clock::now();
    CCPoolManager::sharedPoolManager()->push();
    benchmark::DoNotOptimize(CCTMXTiledMap::create(map.c_str()));
    CCPoolManager::sharedPoolManager()->pop();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    CCTextureCache::sharedTextureCache()->removeAllTextures();
    return seconds;
}

void BM_MapNames(benchmark::State& state)
{
    prepareGL();
    TempDir dir;
    mkdir(dir.file("a").c_str(), 0700);
    writePNG(dir.file("pic.png"), 2, 2, solid(2, 2, 9, 9, 9, 255));
    writeText(dir.file("ts.tsx"), "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"2\" tileheight=\"2\">"
                                  "<image source=\"pic.png\" width=\"2\" height=\"2\"/></tileset>\n");
    const size_t base = componentsOf(dir.file("ts.tsx"));
    const bool atBound = state.range(0) == 0;
    std::string spelled = atBound ? steps((CCFileUtils::kMaxNameComponents - base) / 2) : steps(790);
    spelled.replace(spelled.size() - 7, 7, "ts.tsx");
    const std::string map = writeMap(dir, "spelled.tmx", spelled);
    const std::string plain = writeMap(dir, "plain.tmx", "ts.tsx");
    double spelledSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        spelledSeconds += secondsToBuild(map);
        plainSeconds += secondsToBuild(plain);
    }
    const double n = (double)state.iterations();
    state.counters["ms_build_spelled"] = spelledSeconds / n * 1e3;
    state.counters["ms_build_plainly"] = plainSeconds / n * 1e3;
    state.counters["spelled_to_plain"] = spelledSeconds / plainSeconds;
    bench::RatioTable::shared().add(atBound ? "map_at_bound" : "map_790_steps", "spelled_to_plain",
                                    spelledSeconds / plainSeconds, state.iterations());
}
BENCHMARK(BM_MapNames)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
