// A steady frame loop allocates nothing: after a few frames of warm-up the
// director's frame of a batch of moving sprites runs on the memory it
// already has.

#include "AllocationCounter.h"
#include "basalt/director/CCDirector.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
#include "basalt/textures/CCTexture2D.h"
#include "director/DirectorFixture.h"

#include <vector>

using namespace basalt;
using basalt::test::DirectorTest;
using basalt::test::LogScene;

namespace {

CCTexture2D* checkerTexture()
{
    std::vector<unsigned char> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        unsigned char v = ((i / 4) % 2) ? 255 : 96;
        px[i] = px[i + 1] = px[i + 2] = v;
        px[i + 3] = 255;
    }
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSizeMake(16, 16));
    texture->autorelease();
    return texture;
}

TEST_F(DirectorTest, SteadyBatchOfMovingSpritesAllocatesNothingPerFrame)
{
    LogScene* scene = LogScene::make("sprites", nullptr);
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(checkerTexture(), 1000);
    scene->addChild(batch);
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < 1000; ++i) {
        CCSprite* s = CCSprite::createWithTexture(batch->getTexture(), CCRectMake((float)(i % 4) * 4, 0, 4, 4));
        s->setPosition(CCPoint((float)(i * 37 % 640), (float)(i * 53 % 960)));
        batch->addChild(s);
        sprites.push_back(s);
    }
    int tick = 0;
    scene->onUpdate = [&](float) {
        ++tick;
        for (size_t i = 0; i < sprites.size(); ++i) {
            CCSprite* s = sprites[i];
            const CCPoint& p = s->getPosition();
            s->setPosition(CCPoint(p.x + ((i + tick) % 3) - 1.0f, p.y + ((i + tick) % 5 == 0 ? 1.0f : -0.5f)));
            s->setRotation((float)(tick * 3 + i));
            s->setOpacity((GLubyte)(128 + (tick + i) % 128));
        }
    };
    scene->scheduleUpdate();
    director->runWithScene(scene);

    // The counting itself works: an allocation of this program is seen.
    basalt::test::AllocationRecorder probe;
    probe.start();
    // Through a volatile pointer: an optimiser may drop a new-expression
    // whose block nothing reads.
    int* volatile block = new int(1);
    delete block;
    probe.stop();
    ASSERT_EQ(probe.byThisProgram(), 1u);

    // Warm-up: the first frames size the buffers and caches.
    for (int i = 0; i < 10; ++i) frame();

    const int kFrames = 30;
    unsigned drawsBefore = g_uNumberOfDraws;
    basalt::test::AllocationRecorder recorder;
    for (int i = 0; i < kFrames; ++i) {
        recorder.start();
        frame();
        recorder.stop();
    }
    EXPECT_EQ(g_uNumberOfDraws - drawsBefore, (unsigned)kFrames);  // one batch, one draw a frame
    EXPECT_EQ(tick, 10 + kFrames - 1);
    // The GL driver may allocate inside the draw calls; the engine may not.
    EXPECT_EQ(recorder.byThisProgram(), 0u) << recorder.total() << " allocations in " << kFrames << " frames";
}

}  // namespace
