// Tile maps: the cost of reading and building a map, per cell, and of
// drawing one of its layers, per cell, each against the same cells made or
// drawn as separate sprites measured side by side in the same run (the
// ratio counters: below 1 means the tile map is cheaper). The map is
// square, 8x8-pixel tiles from a 4-tile tileset, zlib layer data.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"
#include "basalt/tilemaps/CCTMXTiledMap.h"
#include "support/GLTestSetup.h"
#include "support/TestFiles.h"

using namespace basalt;

namespace {

// Two benchmarks share one fixture. writeMap puts a tileset image and a TMX file into a temporary
// directory, and makeSprites builds the same picture from separate nodes by applying the same tile
// formula, so changing that formula in one place breaks the comparison. Within every iteration the
// map is timed first and the sprites straight after. The two sums of seconds go to reportPerCell
// once the loop has ended.
typedef std::chrono::steady_clock Clock;

double secondsOf(Clock::duration d)
{
    // duration<double> counts in seconds, so the clock's integer ticks convert without being
    // truncated.
    return std::chrono::duration<double>(d).count();
}

// Writes the tileset image and an n x n map using it; returns the map path.
std::string writeMap(const test::TempDir& dir, int n)
{
    std::vector<unsigned char> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (unsigned char)(i * 29);
    CCImage image;
    image.initWithImageData(px.data(), (int)px.size(), CCImage::kFmtRawData, 16, 16, 8);
    image.saveToFile(dir.file("tiles.png").c_str(), false);

    std::vector<unsigned char> raw;
    for (int i = 0; i < n * n; ++i) {
        // Global tile ids start at 1 because the tileset's firstgid is 1. Cells 0, 1, 2, 3 get ids
        // 1, 4, 3, 2, and the pattern then repeats.
        uint32_t gid = 1 + (uint32_t)(i * 7 % 4);
        // Layer data holds each id as four bytes, lowest byte first, whatever the host's byte
        // order.
        for (int b = 0; b < 4; ++b) raw.push_back((unsigned char)(gid >> (8 * b)));
    }
    // compressBound gives the worst-case size. compress then overwrites packedLength with the size
    // really used, and the resize below cuts off the unused tail before encoding.
    uLongf packedLength = compressBound((uLong)raw.size());
    std::vector<unsigned char> packed(packedLength);
    compress(packed.data(), &packedLength, raw.data(), (uLong)raw.size());
    packed.resize(packedLength);

    std::string w = std::to_string(n);
    std::string doc = "<map version=\"1.0\" orientation=\"orthogonal\" width=\"" + w + "\" height=\"" + w +
                      "\" tilewidth=\"8\" tileheight=\"8\"><tileset name=\"t\" firstgid=\"1\" tilewidth=\"8\" "
                      "tileheight=\"8\"><image source=\"tiles.png\"/></tileset><layer name=\"L\" width=\"" +
                      w + "\" height=\"" + w + "\"><data encoding=\"base64\" compression=\"zlib\">" +
                      test::base64Encode(packed) + "</data></layer></map>";
    test::writeText(dir.file("map.tmx"), doc);
    return dir.file("map.tmx");
}

// The same cells as separate sprites under one plain node (autoreleased).
CCNode* makeSprites(CCTexture2D* texture, int n)
{
    CCNode* root = CCNode::create();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int i = y * n + x;
            // The rectangle picks the tile that writeMap gave this cell: for i = 1, 7 % 4 is 3, so
            // column 1, row 1 of the 2 x 2 tileset, at (8, 8), which is id 4.
            CCSprite* s = CCSprite::createWithTexture(
                texture, CCRectMake((float)(i * 7 % 2) * 8, (float)(i * 7 % 4 / 2) * 8, 8, 8));
            s->setAnchorPoint(CCPointZero);
            // Map rows run downwards while node coordinates run upwards, so row 0 goes to the top:
            // with n = 32 its y is 31 * 8 = 248.
            s->setPosition(CCPoint((float)x * 8, (float)(n - y - 1) * 8));
            root->addChild(s);
        }
    return root;
}

// Takes totals over the whole run, so it must be called after the timing loop, when
// state.iterations() is final. For n = 32 and 10 iterations there are 10240 cells, and a total of
// 1.024 ms gives 100 ns per cell.
void reportPerCell(benchmark::State& state, int n, double mapSeconds, double spriteSeconds)
{
    const double cells = (double)n * n * state.iterations();
    state.counters["map_ns_per_cell"] = mapSeconds * 1e9 / cells;
    state.counters["sprites_ns_per_cell"] = spriteSeconds * 1e9 / cells;
    state.counters["map_vs_sprites"] = mapSeconds / spriteSeconds;
}

void BM_TileMapLoad(benchmark::State& state)
{
    test::prepare2DProjection();
    const int n = (int)state.range(0);
    test::TempDir dir;
    std::string path = writeMap(dir, n);
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(dir.file("tiles.png").c_str());
    // Keeps the texture alive for makeSprites across the pool pops, until the release at the end.
    texture->retain();
    // Warm up both paths.
    CCTMXTiledMap::create(path.c_str());
    makeSprites(texture, n);
    CCPoolManager::sharedPoolManager()->pop();

    double mapSeconds = 0, spriteSeconds = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        CCTMXTiledMap* map = CCTMXTiledMap::create(path.c_str());
        benchmark::DoNotOptimize(map);
        Clock::time_point t1 = Clock::now();
        CCNode* sprites = makeSprites(texture, n);
        benchmark::DoNotOptimize(sprites);
        Clock::time_point t2 = Clock::now();
        // Frees this iteration's map and sprites after t2, so teardown is in neither sum and
        // objects don't pile up between iterations.
        CCPoolManager::sharedPoolManager()->pop();
        mapSeconds += secondsOf(t1 - t0);
        spriteSeconds += secondsOf(t2 - t1);
    }
    reportPerCell(state, n, mapSeconds, spriteSeconds);
    texture->release();
    CCTextureCache::sharedTextureCache()->removeAllTextures();
}

void BM_TileMapDraw(benchmark::State& state)
{
    test::prepare2DProjection();
    const int n = (int)state.range(0);
    test::TempDir dir;
    std::string path = writeMap(dir, n);
    CCTMXTiledMap* map = CCTMXTiledMap::create(path.c_str());
    // Map and sprites are autoreleased, so both need a retain before the pop below to survive into
    // the loop.
    map->retain();
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(dir.file("tiles.png").c_str());
    CCNode* sprites = makeSprites(texture, n);
    sprites->retain();
    CCPoolManager::sharedPoolManager()->pop();
    for (int i = 0; i < 5; ++i) {
        map->visit();
        sprites->visit();
    }
    // Waits for the warm-up drawing, which would otherwise spill into the first timed interval.
    glFinish();

    double mapSeconds = 0, spriteSeconds = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        map->visit();
        // Without this wait, GPU work queued by the map could be charged to the sprites.
        glFinish();
        Clock::time_point t1 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        sprites->visit();
        glFinish();
        Clock::time_point t2 = Clock::now();
        mapSeconds += secondsOf(t1 - t0);
        spriteSeconds += secondsOf(t2 - t1);
    }
    reportPerCell(state, n, mapSeconds, spriteSeconds);
    map->release();
    sprites->release();
    // Empties the shared cache, so the next run, with its own directory, starts without this one's
    // textures.
    CCTextureCache::sharedTextureCache()->removeAllTextures();
}

}  // namespace

// The reported time per iteration covers both halves together; the separate costs are only in the
// counters.
BENCHMARK(BM_TileMapLoad)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TileMapDraw)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
