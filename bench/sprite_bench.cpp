// Per-frame cost of moving, rotating sprites, batched (one batch node, one
// draw call) and unbatched (one draw call each), in the 640 x 960 headless
// context.
//
// "cpu": each frame moves and turns every sprite and visits the tree; the
// counter is CPU time per sprite per frame (GL work is queued, not waited
// for). "frame": the same frame followed by glFinish, timed on the wall
// clock: the whole-frame time, rasterisation included.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
#include "basalt/textures/CCTexture2D.h"
#include "support/GLTestSetup.h"

using namespace basalt;

namespace {

CCTexture2D* makeTexture()
{
    std::vector<unsigned char> px(64 * 64 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (unsigned char)(i * 13);
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, 64, 64, CCSizeMake(64, 64));
    return texture;
}

void runFrames(benchmark::State& state, bool batched, bool finish)
{
    test::prepare2DProjection();
    int n = (int)state.range(0);
    CCTexture2D* texture = makeTexture();
    CCNode* root = batched ? static_cast<CCNode*>(CCSpriteBatchNode::createWithTexture(texture, (unsigned)n))
                           : CCNode::create();
    root->retain();
    std::vector<CCSprite*> sprites;
    std::srand(11);
    for (int i = 0; i < n; ++i) {
        CCSprite* s = CCSprite::createWithTexture(texture, CCRectMake((float)(i % 4) * 16, 0, 16, 16));
        s->setPosition(CCPoint((float)(std::rand() % 640), (float)(std::rand() % 960)));
        root->addChild(s);
        sprites.push_back(s);
    }
    CCPoolManager::sharedPoolManager()->pop();

    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < sprites.size(); ++i) {
            CCSprite* s = sprites[i];
            const CCPoint& p = s->getPosition();
            s->setPosition(CCPoint(p.x + ((i & 1) ? 1.0f : -1.0f), p.y + ((i & 2) ? 1.0f : -1.0f)));
            s->setRotation(t * 90 + (float)i);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit();
        if (finish) glFinish();
    }
    glFinish();
    state.counters["per_sprite"] =
        benchmark::Counter((double)n * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draw_calls"] = batched ? 1 : n;
    root->release();
    texture->release();
}

void BM_SpritesCpu(benchmark::State& state, bool batched) { runFrames(state, batched, false); }
void BM_SpritesFrame(benchmark::State& state, bool batched) { runFrames(state, batched, true); }

}  // namespace

BENCHMARK_CAPTURE(BM_SpritesCpu, batched, true)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpritesCpu, unbatched, false)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpritesFrame, batched, true)
    ->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SpritesFrame, unbatched, false)
    ->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
