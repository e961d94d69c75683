/*
 * Checks how animations add up their timing, how they hold their frames, and how the shared cache
 * hands them out by name. Each test builds its animations from one-pixel or two-by-two cuts of a
 * single 4x4 texture, so frames differ by rectangle and not by image. The last test follows the
 * whole path: frames go into an animation, the animation into the cache, and a sprite then looks
 * it up by name and takes over one frame's rectangle. The cache is shared by the whole process, so
 * it is purged after each test.
 */
#include <gtest/gtest.h>

#include "SpriteTestSupport.h"
#include "basalt/base/CCArray.h"
#include "basalt/sprites/CCAnimation.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "basalt/sprites/CCSpriteFrame.h"

using namespace basalt;
using namespace basalt::test;

namespace {

class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        texture = rawTexture(4, 4, quadrants());
    }
    void TearDown() override
    {
        CCAnimationCache::purgeSharedAnimationCache();
        drainAutoreleasePool();
    }
    CCSpriteFrame* frame(float x) { return CCSpriteFrame::createWithTexture(texture, CCRectMake(x, 0, 1, 1)); }
    CCTexture2D* texture = nullptr;
};

}  // namespace

TEST_F(AnimationTest, DurationIsDelayUnitsTimesDelayPerUnit)
{
    CCAnimation* a = CCAnimation::create();
    EXPECT_EQ(a->getLoops(), 1u);
    EXPECT_FALSE(a->getRestoreOriginalFrame());
    // A sprite frame added this way counts as one delay unit, so three frames at 0.1 s per unit
    // last 0.3 s.
    for (int i = 0; i < 3; ++i) a->addSpriteFrame(frame((float)i));
    a->setDelayPerUnit(0.1f);
    EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 3.0f);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.3f);
    a->addSpriteFrameWithFileName("no_such_image.png");  // skipped
    EXPECT_EQ(a->getFrames()->count(), 3u);
}

TEST_F(AnimationTest, FramesAreCopiedIn)
{
    CCArray* frames = CCArray::create();
    float units[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        CCAnimationFrame* f = new CCAnimationFrame();
        f->initWithSpriteFrame(frame((float)i), units[i], nullptr);
        frames->addObject(f);
        // The array holds its own reference by now; this gives back the one from new.
        f->release();
    }
    // Units 1 + 2 + 1 make 4, and 4 * 0.2 s is 0.8 s for one pass; the two loops don't enter the
    // duration.
    CCAnimation* a = CCAnimation::create(frames, 0.2f, 2);
    EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 4.0f);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.8f);
    EXPECT_EQ(a->getLoops(), 2u);
    // Changing the caller's frame afterwards must not reach the animation, whose own frame still
    // has 2 units.
    static_cast<CCAnimationFrame*>(frames->objectAtIndex(1))->setDelayUnits(10);
    EXPECT_FLOAT_EQ(static_cast<CCAnimationFrame*>(a->getFrames()->objectAtIndex(1))->getDelayUnits(), 2.0f);

    CCAnimation* copy = static_cast<CCAnimation*>(a->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.8f);
    EXPECT_NE(copy->getFrames()->objectAtIndex(0), a->getFrames()->objectAtIndex(0));
    copy->release();

    // New frames keep the old total.
    a->setFrames(CCArray::create());
    EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 4.0f);
}

TEST_F(AnimationTest, CacheStoresReplacesAndForgets)
{
    CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
    CCAnimation* first = CCAnimation::create();
    CCAnimation* second = CCAnimation::create();
    cache->addAnimation(first, "walk");
    EXPECT_EQ(cache->animationByName("walk"), first);
    cache->addAnimation(second, "walk");
    EXPECT_EQ(cache->animationByName("walk"), second);
    EXPECT_EQ(cache->animationByName("run"), nullptr);
    // Our own reference lets the count be read after the purge. A count of 3 would mean that the
    // purged cache had kept its reference.
    second->retain();
    CCAnimationCache::purgeSharedAnimationCache();
    EXPECT_EQ(CCAnimationCache::sharedAnimationCache()->animationByName("walk"), nullptr);
    EXPECT_EQ(second->retainCount(), 2u) << "held by us and the autorelease pool only";
    second->release();
}

TEST_F(AnimationTest, SpriteShowsAFrameOfANamedAnimation)
{
    CCAnimation* a = CCAnimation::create();
    a->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRectMake(0, 0, 2, 2)));
    a->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRectMake(2, 2, 2, 2)));
    CCAnimationCache::sharedAnimationCache()->addAnimation(a, "cells");
    CCSprite* sprite = CCSprite::createWithTexture(texture, CCRectMake(0, 0, 4, 4));
    // Index 1 is the second frame. The sprite starts on the full 4x4 rectangle, so the check can't
    // pass without the change.
    sprite->setDisplayFrameWithAnimationName("cells", 1);
    EXPECT_TRUE(sprite->getTextureRect().equals(CCRectMake(2, 2, 2, 2)));
    sprite->setDisplayFrameWithAnimationName("cells", 5);  // out of range: ignored
    sprite->setDisplayFrameWithAnimationName("nothing", 0);
    EXPECT_TRUE(sprite->getTextureRect().equals(CCRectMake(2, 2, 2, 2)));
}
