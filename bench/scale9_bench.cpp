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
#include "support/GLTestSetup.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

typedef std::chrono::steady_clock Clock;
const char* const kImage = "bar2.png";

void setUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    test::prepare2DProjection();
    CCDirector::sharedDirector();
    CCPoolManager::sharedPoolManager()->push();
}

template <typename Fn>
double secondsPerCall(Fn fn)
{
    for (int i = 0; i < 5; ++i) fn(i);
    long calls = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
        fn((int)calls);
        ++calls;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 0.05);
    return elapsed / (double)calls;
}

void visit(CCNode* node)
{
    kmGLPushMatrix();
    node->visit();
    kmGLPopMatrix();
}

void BM_Scale9ResizeAndDraw(benchmark::State& state)
{
    setUp();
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
