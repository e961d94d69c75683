// 200 armatures of 20 bones each, every bone a skin on one shared texture,
// playing a looping movement in the 640 x 960 headless context: the cost of
// one frame's update (animation clock, bone tweens, bone transforms) and of
// one frame's draw (skin quads into the shared atlas, then drawn). The
// reference, timed in the same run, moves and draws the same 4,000 quads as
// sprites of one sprite batch node, each set to a new position and turn
// every frame: the ratio armature / reference ("x_reference") is the cost
// of the skeleton over plain sprites. "x_batched_to_own_draw" compares a
// frame of the same armatures drawn through one batch node with the frame
// where each draws itself.
//
// Each frame ends with glFinish so the GPU work is counted.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCTexture2D.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureAnimation.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCBatchNode.h"
#include "extensions/studio/armature/CCDatas.h"
#include "support/GLTestSetup.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

const int kArmatures = 200;
const int kBones = 20;
const float kStep = 1.0f / 60;

CCTexture2D* sharedTexture()
{
    static CCTexture2D* texture = [] {
        std::vector<unsigned char> px(16 * 16 * 4, 255);
        CCTexture2D* t = new CCTexture2D();
        t->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSizeMake(16, 16));
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            CCSpriteFrame::createWithTexture(t, CCRect(0, 0, 16, 16)), "bench_bone.png");
        return t;
    }();
    return texture;
}

// A chain of 20 bones, each 10 units from its parent, swaying over 30
// frames in a looping movement.
void registerChain()
{
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    if (manager->getArmatureData("bench_chain")) return;
    sharedTexture();
    CCArmatureData* armature = CCArmatureData::create();
    armature->name = "bench_chain";
    armature->dataVersion = 0.3f;
    CCAnimationData* animation = CCAnimationData::create();
    animation->name = "bench_chain";
    CCMovementData* movement = new CCMovementData();
    movement->name = "sway";
    movement->duration = 31;
    movement->loop = true;
    for (int i = 0; i < kBones; ++i) {
        std::string name = "b" + std::to_string(i);
        CCBoneData* bone = new CCBoneData();
        bone->init();
        bone->name = name;
        bone->parentName = i ? "b" + std::to_string(i - 1) : "";
        bone->y = i ? 10.0f : 0.0f;
        CCSpriteDisplayData* display = new CCSpriteDisplayData();
        display->displayName = "bench_bone.png";
        bone->addDisplayData(display);
        display->release();
        armature->addBoneData(bone);
        bone->release();

        CCMovementBoneData* track = new CCMovementBoneData();
        track->init();
        track->name = name;
        for (int k = 0; k < 3; ++k) {
            CCFrameData* frame = new CCFrameData();
            frame->frameIndex = k * 15;
            frame->skewX = frame->skewY = k == 1 ? 0.2f : -0.2f;
            frame->tweenEasing = 3;
            track->addFrameData(frame);
            frame->release();
        }
        movement->addMovementBoneData(track);
        track->release();
    }
    animation->addMovement(movement);
    movement->release();
    manager->addArmatureData("bench_chain", armature);
    manager->addAnimationData("bench_chain", animation);
}

std::vector<CCArmature*> makeArmatures()
{
    registerChain();
    std::vector<CCArmature*> armatures;
    for (int i = 0; i < kArmatures; ++i) {
        CCArmature* a = CCArmature::create("bench_chain");
        a->retain();
        a->setPosition((float)(i % 20) * 32 + 16, (float)(i / 20) * 90 + 20);
        a->getAnimation()->play("sway");
        // Out of phase, so that segments differ between armatures.
        for (int k = 0; k < i % 30; ++k) a->update(kStep);
        armatures.push_back(a);
    }
    CCPoolManager::sharedPoolManager()->pop();
    return armatures;
}

void release(std::vector<CCArmature*>& armatures)
{
    for (CCArmature* a : armatures) a->release();
    armatures.clear();
}

// The same 4,000 quads as sprites of one batch node, all moved every frame.
class SpriteBatchReference
{
public:
    SpriteBatchReference()
    {
        batch = CCSpriteBatchNode::createWithTexture(sharedTexture(), kArmatures * kBones);
        batch->retain();
        for (int i = 0; i < kArmatures * kBones; ++i) {
            CCSprite* s = CCSprite::createWithTexture(sharedTexture());
            batch->addChild(s);
            sprites.push_back(s);
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
    ~SpriteBatchReference() { batch->release(); }
    SpriteBatchReference(const SpriteBatchReference&) = delete;
    SpriteBatchReference& operator=(const SpriteBatchReference&) = delete;

    void frame()
    {
        t += kStep;
        for (size_t i = 0; i < sprites.size(); ++i) {
            float phase = t + (float)(i % kBones) * 0.1f;
            sprites[i]->setPosition((float)(i / kBones % 20) * 32 + 16 + std::sin(phase) * 10,
                                    (float)(i / kBones / 20) * 90 + 20 + (float)(i % kBones) * 10);
            sprites[i]->setRotation(std::cos(phase) * 10);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        batch->visit();
        glFinish();
    }

private:
    CCSpriteBatchNode* batch;
    std::vector<CCSprite*> sprites;
    float t = 0;
};

// One whole frame of the 200 armatures: update (animation clock, bone
// tweens, bone transforms), then draw (skin quads into the shared atlas,
// then drawn). Counters: milliseconds per frame, split into update and
// draw, the reference frame's milliseconds, and "x_reference", the
// armature frame over the reference frame, both timed in this run.
void BM_ArmatureFrame(benchmark::State& state)
{
    test::prepare2DProjection();
    std::vector<CCArmature*> armatures = makeArmatures();
    SpriteBatchReference reference;
    using Clock = std::chrono::steady_clock;
    Clock::duration updating{}, drawing{};
    auto frame = [&](bool timed) {
        Clock::time_point start = Clock::now();
        for (CCArmature* a : armatures) a->update(kStep);
        Clock::time_point updated = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        for (CCArmature* a : armatures) a->visit();
        glFinish();
        if (!timed) return;
        updating += updated - start;
        drawing += Clock::now() - updated;
    };
    // Warm-up: a full loop of the movement, caches and driver state settled.
    for (int warm = 0; warm < 40; ++warm) frame(false);
    for (auto _ : state) frame(true);

    const double frames = (double)state.iterations();
    const double update = std::chrono::duration<double>(updating).count() / frames;
    const double draw = std::chrono::duration<double>(drawing).count() / frames;
    const double plain = bench::secondsPerCall([&](int) { reference.frame(); });

    // The same armatures gathered by one batch node: one draw setup, and
    // one shared atlas drawn at the end.
    CCBatchNode* batch = CCBatchNode::create();
    batch->retain();
    for (CCArmature* a : armatures) batch->addChild(a);
    const double batched = bench::secondsPerCall([&](int) {
        for (CCArmature* a : armatures) a->update(kStep);
        glClear(GL_COLOR_BUFFER_BIT);
        batch->visit();
        glFinish();
    });
    batch->removeAllChildrenWithCleanup(true);
    batch->release();

    state.counters["ms_per_frame"] = (update + draw) * 1e3;
    state.counters["ms_per_update"] = update * 1e3;
    state.counters["ms_per_draw"] = draw * 1e3;
    state.counters["ms_per_reference_frame"] = plain * 1e3;
    state.counters["x_reference"] = (update + draw) / plain;
    state.counters["x_reference_update"] = update / plain;
    state.counters["x_reference_draw"] = draw / plain;
    state.counters["ms_per_batched_frame"] = batched * 1e3;
    state.counters["x_batched_to_own_draw"] = batched / (update + draw);
    state.SetItemsProcessed(state.iterations());
    release(armatures);
}
BENCHMARK(BM_ArmatureFrame)->Unit(benchmark::kMillisecond);

}  // namespace
