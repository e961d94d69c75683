// Cost of a nine-slice sprite that changes size every frame, per frame
// (resize, then the visit that lays the nine pieces out and draws them in
// one call), against references measured in the same run:
// - one plain sprite of the same image scaled to the new size and drawn
//   (one draw call as well);
// - a rebuild of the nine pieces (new cap insets) and its draw, which a
//   resize must never cost.
// The counters "x_sprite" and "x_rebuild" are the resize-and-draw time per
// frame divided by each reference's.

#include <benchmark/benchmark.h>

#include <chrono>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "BenchTiming.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

using bench::Clock;
using bench::secondsPerCall;
const char* const kImage = "bar2.png";

void visit(CCNode* node)
{
    kmGLPushMatrix();
    node->visit();
    kmGLPopMatrix();
}

void BM_Scale9ResizeAndDraw(benchmark::State& state)
{
    bench::setUpDrawing();
    CCScale9Sprite* nine = CCScale9Sprite::create(kImage);
    CCSprite* plain = CCSprite::create(kImage);
    if (!nine || !plain) {
        state.SkipWithError("the bar image of the resources cannot be loaded");
        return;
    }
    nine->retain();
    plain->retain();
    nine->setPosition(ccp(320, 480));
    plain->setPosition(ccp(320, 480));
    const CCSize original = nine->getOriginalSize();
    auto frame = [&](int i) {
        nine->setPreferredSize(CCSizeMake(original.width + (float)(i % 200), original.height + (float)(i % 50)));
        visit(nine);
    };
    for (int i = 0; i < 10; ++i) frame(i);

    int n = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        frame(++n);
    }
    const double perFrame = std::chrono::duration<double>(Clock::now() - start).count() / (double)state.iterations();

    const double sprite = secondsPerCall([&](int i) {
        plain->setScale(1.0f + (float)(i % 50) / 100.0f);
        visit(plain);
    });
    const CCRect insets = nine->getCapInsets();
    const double rebuild = secondsPerCall([&](int) {
        nine->setCapInsets(insets);
        visit(nine);
    });
    state.counters["us_per_frame"] = perFrame * 1e6;
    state.counters["x_sprite"] = perFrame / sprite;
    state.counters["x_rebuild"] = perFrame / rebuild;
    state.SetItemsProcessed(state.iterations());
    nine->release();
    plain->release();
}
BENCHMARK(BM_Scale9ResizeAndDraw);

}  // namespace
