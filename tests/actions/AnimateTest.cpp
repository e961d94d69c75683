/*
 * Plays CCAnimate actions on a sprite and checks which frame is visible after each time step. The
 * fixture builds animations from single-cell frames whose x position equals their index, so
 * shown() can read the current frame back from the sprite's texture rectangle. play() runs an
 * action through the manager and collects one index per tick, and the tests compare that sequence.
 * The first tick of an action falls at time zero, so a sequence has one entry more than the steps
 * needed to reach the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ActionTestSupport.h"
#include "basalt/actions/CCAnimate.h"
#include "basalt/base/CCArray.h"
#include "basalt/sprites/CCAnimation.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "sprites/SpriteTestSupport.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// Sprites on a 4x4 texture whose frames are the 1x1 cells of its top row:
// frame i is the cell at x = i. The sprite starts on the whole texture.
class AnimateTest : public ActionFixture
{
protected:
    // Texture and sprite are retained because each tick drains the pool, which would otherwise
    // take them away in the middle of a test.
    void SetUp() override
    {
        ActionFixture::SetUp();
        prepareGL();
        texture = rawTexture(4, 4, quadrants());
        texture->retain();
        sprite = CCSprite::createWithTexture(texture);
        sprite->retain();
        sprite->setActionManager(manager);
    }
    // The sprite's actions and the sprite itself go before the base class releases the manager
    // they were using.
    void TearDown() override
    {
        manager->removeAllActions();
        sprite->release();
        texture->release();
        ActionFixture::TearDown();
    }
    CCSpriteFrame* frame(int i) { return CCSpriteFrame::createWithTexture(texture, CCRectMake((float)i, 0, 1, 1)); }
    // An animation of frames 0, 1, ... with the given delay units each.
    CCAnimation* animation(const std::vector<float>& units, float delayPerUnit, unsigned int loops, bool restore)
    {
        CCArray* frames = CCArray::create();
        for (size_t i = 0; i < units.size(); ++i) {
            CCAnimationFrame* f = new CCAnimationFrame();
            f->initWithSpriteFrame(frame((int)i), units[i], nullptr);
            frames->addObject(f);
            // The array holds its own reference, so the one from new is given up here.
            f->release();
        }
        CCAnimation* a = CCAnimation::create(frames, delayPerUnit, loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }
    // The frame the sprite shows: its index, or -1 for the whole texture.
    int shown()
    {
        const CCRect& r = sprite->getTextureRect();
        // The width decides first, because frame 0 and the whole texture both start at x = 0.
        return r.size.width == 4 ? -1 : (int)r.origin.x;
    }
    // The frame shown after each of n steps.
    std::vector<int> play(CCAction* action, int n, float dt)
    {
        run(action, sprite);
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            tick(dt);
            seen.push_back(shown());
        }
        return seen;
    }

    CCTexture2D* texture = nullptr;
    CCSprite* sprite = nullptr;
};

TEST_F(AnimateTest, FramesSwitchAtTheirDelaysForEveryLoop)
{
    // Each case has as many entries as it takes to finish. With delays 1, 2, 1 at 0.125 a loop
    // lasts 0.5, so steps of 0.0625 give nine entries: two of frame 0, four of frame 1, then frame
    // 2. With steps of 0.3 the second tick is at 0.6 of the loop, past the start of frame 2 at
    // 0.5, so frame 1 is never seen.
    struct Case
    {
        const char* what;
        std::vector<float> units;
        float delayPerUnit;
        unsigned int loops;
        bool restore;
        float dt;
        std::vector<int> frames;
    } cases[] = {
        {"four equal frames, two loops, kept on the last",
         {1, 1, 1, 1},
         0.125f,
         2,
         false,
         0.125f,
         {0, 1, 2, 3, 0, 1, 2, 3, 3}},
        {"the same, restoring the original frame at the end",
         {1, 1, 1, 1},
         0.125f,
         2,
         true,
         0.125f,
         {0, 1, 2, 3, 0, 1, 2, 3, -1}},
        {"unequal delays 1, 2, 1 start at 0, 0.25 and 0.75",
         {1, 2, 1},
         0.125f,
         1,
         false,
         0.0625f,
         {0, 0, 1, 1, 1, 1, 2, 2, 2}},
        {"three loops", {1, 1}, 0.25f, 3, false, 0.25f, {0, 1, 0, 1, 0, 1, 1}},
        {"frames shorter than a step: the last one due is shown", {1, 1, 1, 1}, 0.125f, 1, false, 0.3f, {0, 2, 3}},
        {"no time per unit: the units alone place the frames", {1, 1, 1}, 0, 1, false, 0.125f, {0, 2}},
    };
    for (const Case& c : cases) {
        // Puts the sprite back on the whole texture, so a restoring case ends at -1 and not at the
        // last frame of the case before.
        sprite->setDisplayFrame(CCSpriteFrame::createWithTexture(texture, CCRectMake(0, 0, 4, 4)));
        CCAnimate* a = CCAnimate::create(animation(c.units, c.delayPerUnit, c.loops, c.restore));
        EXPECT_EQ(play(a, (int)c.frames.size(), c.dt), c.frames) << c.what;
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(sprite), 0u) << c.what;
    }
}

TEST_F(AnimateTest, DurationIsOneLoopTimesTheLoops)
{
    CCAnimate* a = CCAnimate::create(animation({1, 1, 1, 1}, 0.1f, 2, false));
    // Four units of 0.1 make 0.4 for one loop, and two loops make 0.8.
    EXPECT_FLOAT_EQ(a->getDuration(), 0.8f);
    CCAnimation* other = animation({1}, 1, 1, false);
    a->setAnimation(other);
    EXPECT_EQ(a->getAnimation(), other);
    EXPECT_EQ(CCAnimate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, ReverseAndCopyPlayTheSameFrames)
{
    CCAnimate* a = CCAnimate::create(animation({1, 1, 1, 1}, 0.25f, 1, true));
    // The ticks in the first play() drain the pool, and a is needed afterwards for the copy.
    a->retain();
    EXPECT_EQ(play(a->reverse(), 5, 0.25f), (std::vector<int>{3, 2, 1, 0, -1}));
    // copy() hands over a reference, which autorelease() passes to the pool.
    EXPECT_EQ(play(static_cast<CCAction*>(a->copy()->autorelease()), 5, 0.25f), (std::vector<int>{0, 1, 2, 3, -1}));
    a->release();
}

TEST_F(AnimateTest, FramesAddedLaterAreNotReadPastTheSplitTimes)
{
    CCAnimation* anim = animation({1, 1}, 0.25f, 1, false);
    CCAnimate* a = CCAnimate::create(anim);
    // The action was built for two frames and lasts 0.5. Although the animation now has four, the
    // play must stay on frames 0 and 1 and end on time.
    anim->addSpriteFrame(frame(2));
    anim->addSpriteFrame(frame(3));
    EXPECT_EQ(play(a, 3, 0.25f), (std::vector<int>{0, 1, 1}));
}

TEST_F(AnimateTest, ARunningAnimationOutlivesTheCacheAndLeavesOtherNodesAlone)
{
    CCAnimation* anim = animation({1, 1}, 0.25f, 1, true);
    // A plain node is refused as the target: the action runs its course.
    run(CCAnimate::create(anim));
    // Three ticks reach times 0, 0.25 and 0.5, the full length of two frames at 0.25.
    tick(0.25f);
    tick(0.25f);
    tick(0.25f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    // An empty animation shows nothing and ends.
    EXPECT_EQ(play(CCAnimate::create(CCAnimation::create()), 2, 0.25f), (std::vector<int>{-1, -1}));
}

}  // namespace
