// The one-pixel game: the 50-point hit circle whatever the dot's size, the
// dot's shrinking over the first four hits from the start scale the
// window's width picks, the zen clock that starts at the first hit and its
// end, the pulse and the late panel, a first tap that misses, the hint
// whose removing tap is judged, the two modes no id reaches, and a whole
// seeded run.

#include <gtest/gtest.h>

#include <string>

#include "app/play/GameOverLayer.h"
#include "app/games/onepixel/HelloWorld_OnePixel.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/sprites/CCSprite.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

const char kOnePixelHintKey[] = "hintTimes105onepixel_keyzen";

class OnePixelTest : public GameTest
{
protected:
    void TearDown() override { view()->setFrameSize(640, 960); }
    // The game in a window of the width (height 1.5 times it).
    HelloWorld_OnePixel* startGame(float frameWidth = 640, int hintTimes = 2)
    {
        view()->setFrameSize(frameWidth, frameWidth * 1.5f);
        setIntPreference(kOnePixelHintKey, hintTimes);
        HelloWorld_OnePixel* game = start<HelloWorld_OnePixel>(24);
        EXPECT_NE(nullptr, game);
        return game;
    }
    CCPoint dotAt(HelloWorld_OnePixel* game) { return game->dot->getPosition(); }
    void hitDot(HelloWorld_OnePixel* game) { tap(dotAt(game)); }
    void missDot(HelloWorld_OnePixel* game) { tap(dotAt(game) + CCPoint(0, 60)); }
    // A tap that reaches the game exactly at the offset from the dot: the
    // view's projection rounds the touch point a little, so the dot is put
    // where the rounded point minus the offset lies.
    void tapAtOffset(HelloWorld_OnePixel* game, const CCPoint& offset)
    {
        CCPoint target = game->screenCenter + offset;
        CCPoint arrives = director()->convertToGL(director()->convertToUI(target));
        game->dot->setPosition(arrives - offset);
        tap(target);
    }
};

TEST_F(OnePixelTest, AHitNeedsASquaredDistanceBelow2500WhateverTheDotsSize)
{
    struct Case
    {
        float dotScale;
        CCPoint offset;
        bool hit;
    };
    const Case cases[] = {{16, CCPoint(50, 0), false},    {16, CCPoint(49.5f, 0), true},
                          {0.5f, CCPoint(0, -50), false}, {0.5f, CCPoint(0, -49.5f), true},
                          {1, CCPoint(30, 40), false},    {1, CCPoint(30, 39.5f), true},
                          {20, CCPoint(-50, 0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dotScale << " (" << c.offset.x << ", " << c.offset.y << ")");
        HelloWorld_OnePixel* game = startGame();
        ASSERT_NE(nullptr, game);
        game->dot->setScale(c.dotScale);
        tapAtOffset(game, c.offset);
        EXPECT_EQ(c.hit ? 1 : 0, game->hits);
        EXPECT_EQ(!c.hit, game->isDead());
        EXPECT_EQ(c.hit, game->isStarted());
        leave();
    }
}

TEST_F(OnePixelTest, TheStartScaleFollowsTheWindowWidthAndHalvesAfterHitsOneToFour)
{
    struct Case
    {
        float frameWidth;
        float start;
    };
    const Case cases[] = {{640, 16}, {999, 16}, {1000, 8}, {1242, 8}, {1500, 8}, {1501, 16}, {2048, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameWidth);
        HelloWorld_OnePixel* game = startGame(c.frameWidth);
        ASSERT_NE(nullptr, game);
        EXPECT_EQ(c.start, game->dot->getScale());
        EXPECT_EQ(game->screenCenter.x, dotAt(game).x);
        float expected = c.start;
        for (int hit = 1; hit <= 7; ++hit) {
            CCPoint before = dotAt(game);
            hitDot(game);
            ASSERT_EQ(hit, game->hits);
            if (hit <= 4) expected /= 2;
            EXPECT_EQ(expected, game->dot->getScale()) << "after hit " << hit;
            // The dot moved inside its band.
            CCPoint now = dotAt(game);
            EXPECT_NE(before.x, now.x);
            EXPECT_GE(now.x, game->visibleOrigin.x + 50);
            EXPECT_LE(now.x, game->visibleOrigin.x + game->visibleSize.width - 50);
            EXPECT_GE(now.y, game->visibleOrigin.y + 150);
            EXPECT_LE(now.y, game->scoreLabel->getPositionY() - 50);
            step();
        }
        EXPECT_EQ(c.start == 8 ? 0.5f : 1.0f, game->dot->getScale());
        leave();
    }
}

TEST_F(OnePixelTest, TheZenClockStartsAtTheFirstHitAndEndsTheRunAtFifteenSeconds)
{
    HelloWorld_OnePixel* game = startGame();
    ASSERT_NE(nullptr, game);
    stepSeconds(3);
    EXPECT_EQ(0, game->elapsed);
    EXPECT_STREQ("", game->scoreLabel->getString());

    hitDot(game);
    hitDot(game);
    step();
    EXPECT_STREQ("15", game->scoreLabel->getString());
    stepSeconds(1.1);
    EXPECT_STREQ("14", game->scoreLabel->getString());
    ASSERT_TRUE(stepUntil([&] { return game->isDead(); }));
    // The frame in which the time ran out shows 0.
    EXPECT_GE(game->elapsed, 15);
    EXPECT_LT(game->elapsed, 15 + 1.5 * kFrameTime);
    EXPECT_STREQ("0", game->scoreLabel->getString());
    // Touches fall through now.
    EXPECT_FALSE(game->ccTouchBegan(nullptr, nullptr));

    // The dot pulses to 20 and back, 0.7 s each way; the panel follows 1.5 s
    // after the end.
    float scale = game->dot->getScale();
    stepSeconds(0.7);
    EXPECT_NEAR(20, game->dot->getScale(), 0.6f);
    stepSeconds(0.7);
    EXPECT_NEAR(scale, game->dot->getScale(), 0.6f);
    EXPECT_FALSE(result().shown);
    stepSeconds(0.12);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(24, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(2, result().score);
    EXPECT_EQ(scale, game->dot->getScale());
}

TEST_F(OnePixelTest, AFirstTapThatMissesEndsTheRunWithNothing)
{
    HelloWorld_OnePixel* game = startGame();
    ASSERT_NE(nullptr, game);
    missDot(game);
    EXPECT_TRUE(game->isDead());
    EXPECT_FALSE(game->isStarted());
    EXPECT_FALSE(game->isMissed());  // only the classic mode notes the miss
    stepSeconds(1.55);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(24, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(0, result().score);
    EXPECT_EQ(0.0f, result().reportedScore);
}

TEST_F(OnePixelTest, TheTapThatRemovesTheHintIsJudged)
{
    HelloWorld_OnePixel* game = startGame(640, 0);
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(1, intPreference(kOnePixelHintKey));
    ASSERT_NE(nullptr, game->hintLayer);
    hitDot(game);
    EXPECT_EQ(nullptr, game->hintLayer);
    EXPECT_EQ(1, game->hits);
    leave();

    game = startGame(640, 1);
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(2, intPreference(kOnePixelHintKey));
    ASSERT_NE(nullptr, game->hintLayer);
    missDot(game);
    EXPECT_EQ(nullptr, game->hintLayer);
    EXPECT_TRUE(game->isDead());
    leave();

    game = startGame(640, 2);
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(nullptr, game->hintLayer);
    EXPECT_EQ(2, intPreference(kOnePixelHintKey));
}

// Modes 1 (twenty hits against the clock) and 2 (hits until a miss) are
// reached by no id; the layer keeps them.
TEST_F(OnePixelTest, TheClassicAndArcadeModesThatNoIdReaches)
{
    struct Case
    {
        int mode;
        int hits;
        bool miss;
        bool panelAtOnce;
        bool failed;
        const char* label;
    };
    const Case cases[] = {
        {1, 20, false, true, false, "19/1"}, {1, 3, true, false, true, "3/1"}, {2, 4, true, false, false, "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        setIntPreference("hintTimes105onepixel_keyclassic", 2);
        setIntPreference("hintTimes105onepixel_keyarcade", 2);
        HelloWorld_OnePixel* game = startGame();
        ASSERT_NE(nullptr, game);
        game->mode = c.mode;
        hitDot(game);
        stepSeconds(1.2);
        for (int i = 1; i < c.hits; ++i) hitDot(game);
        if (c.mode == 1 && !c.miss) {
            // The twentieth hit ends the run before the label catches up.
            EXPECT_TRUE(game->isDead());
        } else {
            step();
            EXPECT_STREQ(c.label, game->scoreLabel->getString());
            missDot(game);
        }
        EXPECT_TRUE(game->isDead());
        EXPECT_EQ(c.panelAtOnce, result().shown);
        if (!c.panelAtOnce) stepSeconds(1.55);
        ASSERT_TRUE(result().shown);
        EXPECT_EQ(c.failed, result().failed);
        if (c.mode == 1) {
            EXPECT_NEAR(game->elapsed, result().reportedScore, 1e-6);
            EXPECT_GT(game->elapsed, 1.0f);
        } else {
            EXPECT_EQ(c.hits, result().score);
        }
        leave();
    }
}

TEST_F(OnePixelTest, AWholeSeededRunToThePanelAndTheTotal)
{
    fixSeed(11);
    setIntPreference("vorkeshkey", 5);
    HelloWorld_OnePixel* game = startGame(1242);
    ASSERT_NE(nullptr, game);
    // Tap the dot every half second, then beside it.
    for (int i = 0; i < 12; ++i) {
        hitDot(game);
        stepSeconds(0.5);
    }
    EXPECT_EQ(12, game->hits);
    EXPECT_FALSE(game->isDead());
    missDot(game);
    EXPECT_TRUE(game->isDead());
    stepSeconds(1.55);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(24, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(12, result().score);
    EXPECT_EQ(17, intPreference("vorkeshkey"));
}

}  // namespace
