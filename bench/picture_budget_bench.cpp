// What a content file costs in pictures when it names many: an armature
// whose one bone shows a particle display for each of 1, 4 or 8 distinct
// 4096 x 4096 pictures (64 MiB each decoded), made once; and a layout of
// 3,000 image widgets whose pictures are all missing; 24 big pictures pass
// the bound of one content file (1 GiB decoded). Run one case per process
// under `time -v` for its peak memory and CPU; the lines logged go to
// standard error. With PICTURE_BENCH_DIR set the big pictures are written
// there once and kept, so that a run after the first pays for no encoding.
// Each case has its reference in the same run: the same pictures (or the
// same missing names) handed to the texture cache alone, one call each,
// outside any content file.

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/textures/CCTextureCache.h"
#include "extensions/studio/CCSGUIReader.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "support/TestFiles.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// The folder the files are written to: PICTURE_BENCH_DIR, kept, or a
// temporary one.
class BenchDir
{
public:
    BenchDir()
        : m_kept(std::getenv("PICTURE_BENCH_DIR"))
    {
        if (m_kept) mkdir(m_kept, 0700);
    }
    std::string file(const std::string& name) const
    {
        return m_kept ? std::string(m_kept) + "/" + name : m_temp.file(name);
    }

private:
    const char* m_kept;
    TempDir m_temp;
};

// The big picture number i, written once.
std::string bigPicture(const BenchDir& dir, int i)
{
    const std::string png = dir.file("big" + std::to_string(i) + ".png");
    if (access(png.c_str(), R_OK) != 0) writePNG(png, 4096, 4096, solid(4096, 4096, 10 * i, 20, 30, 255));
    return png;
}

void BM_BigPictureParticleArmature(benchmark::State& state)
{
    prepareGL();
    BenchDir dir;
    const int count = (int)state.range(0);
    std::string displays;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        bigPicture(dir, i);
        writeText(dir.file("fx" + n + ".plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>maxParticles</key>"
                  "<real>4</real><key>particleLifespan</key><real>1</real><key>duration</key><real>-1</real>"
                  "<key>textureFileName</key><string>big" +
                      n + ".png</string></dict></plist>\n");
        displays += std::string(i ? "," : "") + "{\"displayType\": 2, \"plist\": \"fx" + n + ".plist\"}";
    }
    const std::string file = dir.file("big.json");
    writeText(file, "{\"armature_data\": [{\"name\": \"big\", \"bone_data\": [{\"name\": \"b\", \"display_data\": [" +
                        displays + "]}]}], \"animation_data\": [{\"name\": \"big\", \"mov_data\": []}]}");
    CCArmatureDataManager* m = CCArmatureDataManager::sharedArmatureDataManager();
    for (auto _ : state) {
        CCPoolManager::sharedPoolManager()->push();
        m->addArmatureFileInfo(file.c_str());
        benchmark::DoNotOptimize(CCArmature::create("big"));
        CCPoolManager::sharedPoolManager()->pop();
        m->removeArmatureFileInfo(file.c_str());
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }
}
BENCHMARK(BM_BigPictureParticleArmature)->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: the same pictures added to the texture cache by name, with
// no content file and so no budget.
void BM_BigPicturesAddedAlone(benchmark::State& state)
{
    prepareGL();
    BenchDir dir;
    const int count = (int)state.range(0);
    for (int i = 0; i < count; ++i) bigPicture(dir, i);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(
                CCTextureCache::sharedTextureCache()->addImage(dir.file("big" + std::to_string(i) + ".png").c_str()));
        }
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }
}
BENCHMARK(BM_BigPicturesAddedAlone)->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MissingImagesLayout(benchmark::State& state)
{
    prepareGL();
    TempDir dir;
    std::string children;
    for (int i = 0; i < 3000; ++i) {
        children += std::string(i ? "," : "") +
                    "{\"classname\": \"ImageView\", \"options\": {\"fileNameData\": {\"path\": \"missing" +
                    std::to_string(i) + ".png\", \"plistFile\": \"\", \"resourceType\": 0}}, \"children\": []}";
    }
    const std::string file = dir.file("missing.json");
    writeText(file, "{\"version\": \"1.2.0.0\", \"designWidth\": 480, \"designHeight\": 320, \"widgetTree\": "
                    "{\"classname\": \"Panel\", \"options\": {}, \"children\": [" +
                        children + "]}}");
    for (auto _ : state) {
        CCPoolManager::sharedPoolManager()->push();
        benchmark::DoNotOptimize(GUIReader::shareReader()->widgetFromJsonFile(file.c_str()));
        CCPoolManager::sharedPoolManager()->pop();
    }
}
BENCHMARK(BM_MissingImagesLayout)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: the 3,000 missing names asked of the texture cache alone.
void BM_MissingImagesAddedAlone(benchmark::State& state)
{
    prepareGL();
    for (auto _ : state) {
        for (int i = 0; i < 3000; ++i) {
            benchmark::DoNotOptimize(
                CCTextureCache::sharedTextureCache()->addImage(("missing" + std::to_string(i) + ".png").c_str()));
        }
    }
}
BENCHMARK(BM_MissingImagesAddedAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
