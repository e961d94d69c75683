// TMX maps from bytes, the way a scene loads them: the document read through
// the map reader and, when it is accepted, built into a tile map and drawn.
// The input sits in a folder of its own beside a small tileset image
// "t.png" (four 8x8 tiles), so maps that name it build layers with quads.
// Reading may fail; whatever loads must draw without reading out of bounds.
//
// Needs a GL context for the tileset texture: a hidden offscreen window of
// the platform view, made once. Seeds: fuzz/corpus/tmx_fuzzer/.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/tilemaps/CCTMXTiledMap.h"

using namespace basalt;

namespace {

const std::string& folder()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : "/tmp";
        return base + "/tmx_fuzzer_" + std::to_string((long)getpid());
    }();
    return path;
}

bool prepare()
{
    if (!fuzz::makeOffscreenContext("fuzz_tmx")) return false;

    mkdir(folder().c_str(), 0700);
    std::vector<unsigned char> px(16 * 16 * 4, 255);
    CCImage image;
    if (image.initWithImageData(px.data(), (int)px.size(), CCImage::kFmtRawData, 16, 16, 8)) {
        image.saveToFile((folder() + "/t.png").c_str(), false);
    }
    std::atexit([] {
        std::remove((folder() + "/t.png").c_str());
        std::remove((folder() + "/map.tmx").c_str());
        rmdir(folder().c_str());
    });
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOrStop("fuzz_tmx", prepare);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The document as text (it stops at a NUL byte, as a C string does),
    // and as a file so that external tilesets resolve beside it.
    std::string text(reinterpret_cast<const char*>(data), size);
    CCTMXTiledMap* fromText = CCTMXTiledMap::createWithXML(text.c_str(), folder().c_str());
    if (fromText) fromText->visit();
    // Let go before the same map is built again: an input costs what one
    // map costs, as a scene loads one at a time. Its pictures stay in the
    // texture cache for the second build, as a scene's do for the next
    // scene: each is decoded once an input (dropped between the builds, a
    // picture at the pixel limit was decoded twice and the input's peak grew
    // by half).
    CCPoolManager::sharedPoolManager()->pop();

    const std::string path = folder() + "/map.tmx";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        const bool written = std::fwrite(data, 1, size, file) == size;
        if (std::fclose(file) == 0 && written) {
            CCTMXTiledMap* map = CCTMXTiledMap::create(path.c_str());
            if (map) map->visit();
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
    fuzz::finishDrawing();
    return 0;
}
