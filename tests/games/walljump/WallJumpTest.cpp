// The wall-jump runner: its jump physics and gap rule as plain functions,
// the floors a run starts with, running before the first tap, refused
// taps, support and landing, the wrap at the right edge, the view, both
// deaths with their shake, fall and panel timing, the skin gate, the hint
// counter, and a whole seeded run of timed jumps to the result panel.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "app/play/GameOverLayer.h"
#include "app/base/GameRandom.h"
#include "app/games/walljump/HelloWorld_NinjaSquirrel.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;
using basalt::extension::CCScale9Sprite;
using Runner = HelloWorld_NinjaSquirrel;

namespace {

const char* const kWallJumpHintKey = "hintTimes105";

float gapOf(CCScale9Sprite* rightSlab)
{
    return rightSlab->getPositionX() - 75;
}

TEST(WallJumpRules, TheJumpRisesOneFloorWhileTheRunnerCoversOneGap)
{
    Runner::initPhysics();
    const float tuning[6] = {150, 250, 150, 550, 0, 1800};
    for (int i = 0; i < 6; ++i) {
        if (i != Runner::kGravity) {
            EXPECT_EQ(tuning[i], ninjaTuning[i]) << i;
        }
    }
    const float g = ninjaTuning[Runner::kGravity];
    EXPECT_NEAR(6477.78f, g, 0.01f);
    const float v = ninjaTuning[Runner::kTakeOffSpeed];
    // Up 250 after 150 / 550 s, the apex a little higher and later.
    const float t = 150.0f / 550;
    EXPECT_NEAR(250, v * t - g * t * t / 2, 0.01f);
    EXPECT_NEAR(250.09f, v * v / (2 * g), 0.005f);
    EXPECT_NEAR(0.278f, v / g, 0.0005f);
}

TEST(WallJumpRules, EachGapFollowsThePreviousOneByItsRule)
{
    struct Case
    {
        float previous;
        float lowest;
        float highest;
    };
    const Case cases[] = {{200, 420, 500}, {250, 470, 500}, {279.9f, 499.9f, 500}, {280, 200, 245},
                          {350, 200, 315}, {500, 200, 465}, {120, 340, 500}};
    for (unsigned int seed = 1; seed <= 10; ++seed) {
        fixGameSeed(seed);
        for (const Case& c : cases) {
            for (int n = 0; n < 100; ++n) {
                float gx = Runner::nextGapCentre(c.previous);
                ASSERT_GE(gx, c.lowest - 0.001f) << "after " << c.previous;
                ASSERT_LE(gx, c.highest + 0.001f) << "after " << c.previous;
                ASSERT_GE(gx, 200);
                ASSERT_LE(gx, 500);
            }
        }
    }
    unfixGameSeed();
}

class WallJumpTest : public GameTest
{
protected:
    Runner* startRunner(int hintTimes = 2)
    {
        setIntPreference(kWallJumpHintKey, hintTimes);
        Runner* game = start<Runner>(26);
        EXPECT_NE(nullptr, game);
        return game;
    }
    // Whether the game claims a tap, as the dispatcher asks it.
    bool touchBegan(Runner* game) { return claimsTouch(game, CCPoint(320, 480)); }
    // Jumps as a player who knows the rules: when the gap above lies just
    // far enough ahead that the rise passes through it.
    void timedJump(Runner* game)
    {
        if (game->dead || game->jumping) return;
        CCScale9Sprite* above = game->rightSlab(game->score);
        if (!above) return;
        float gx = gapOf(above);
        float x = game->runner->getPositionX();
        if (x >= gx - 90 && x < gx - 72) tap(CCPoint(320, 480));
    }
    // Plays timed jumps until the score is reached (or the run ends).
    bool playTo(Runner* game, int points)
    {
        return stepUntil(
            [&] {
                timedJump(game);
                return game->score >= points || game->dead;
            },
            60 * 60);
    }
};

TEST_F(WallJumpTest, ARunStartsWithTwentyOneFloorsByTheGapRule)
{
    for (unsigned int seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        fixSeed(seed);
        Runner* game = startRunner();
        ASSERT_NE(nullptr, game);
        ASSERT_EQ(42u, game->walls.size());
        EXPECT_FLOAT_EQ(430, game->firstFloorTop);
        const std::set<std::string> images = {"green.png", "blue.png", "red.png", "yellow.png"};
        EXPECT_EQ(1u, images.count(game->wallImage));
        for (int k = 0; k < 21; ++k) {
            CCScale9Sprite* left = game->leftSlab(k);
            CCScale9Sprite* right = game->rightSlab(k);
            ASSERT_NE(nullptr, left);
            ASSERT_NE(nullptr, right);
            EXPECT_EQ(game->world, left->getParent());
            EXPECT_FLOAT_EQ(400 + 250.0f * k, left->getPositionY()) << k;
            EXPECT_FLOAT_EQ(left->getPositionY(), right->getPositionY()) << k;
            EXPECT_FLOAT_EQ(150, right->getPositionX() - left->getPositionX()) << k;
            EXPECT_FLOAT_EQ(640, left->getContentSize().width);
            EXPECT_FLOAT_EQ(60, right->getContentSize().height);
            EXPECT_FLOAT_EQ(1, left->getAnchorPoint().x);
            EXPECT_FLOAT_EQ(0, right->getAnchorPoint().x);
            float gx = gapOf(right);
            EXPECT_GE(gx, 200);
            EXPECT_LE(gx, 500);
            if (k >= 2) {
                float p = gapOf(game->rightSlab(k - 1));
                if (p < 280) {
                    EXPECT_GE(gx, p + 220 - 0.01f) << k;
                } else {
                    EXPECT_LE(gx, p - 35 + 0.01f) << k;
                }
            }
        }
        // The first two: 220 apart from the left, or one right then one left.
        float g0 = gapOf(game->rightSlab(0));
        float g1 = gapOf(game->rightSlab(1));
        bool fromLeft = g0 >= 200 && g0 <= 280 && std::fabs(g1 - g0 - 220) < 0.01f;
        bool fromRight = g0 >= 300 && g0 <= 500 && g1 >= 200 && g1 <= 270;
        EXPECT_TRUE(fromLeft || fromRight) << g0 << " " << g1;

        ASSERT_NE(nullptr, game->ground);
        EXPECT_FLOAT_EQ(150, game->ground->getPositionY());
        EXPECT_FLOAT_EQ(640, game->ground->getContentSize().width);
        EXPECT_FLOAT_EQ(180, game->runner->getPositionY());
        EXPECT_FLOAT_EQ(0.8f, game->runner->getScale());
        // Runner frames are 42 x 98.
        EXPECT_NEAR(42, game->runner->getContentSize().width, 1);
        EXPECT_NEAR(98, game->runner->getContentSize().height, 1);
        EXPECT_EQ("run1", game->runnerSkin);
        leave();
    }
}

TEST_F(WallJumpTest, TheRunnerRunsBeforeTheFirstTapWhichIsAlwaysTaken)
{
    Runner* game = startRunner();
    ASSERT_NE(nullptr, game);
    float x = game->runner->getPositionX();
    step(6);
    EXPECT_FALSE(game->started);
    EXPECT_FALSE(game->dead);
    EXPECT_NEAR(x + 550 * 6 / 60.0f, game->runner->getPositionX(), 0.01f);
    EXPECT_FLOAT_EQ(180, game->runner->getPositionY());
    EXPECT_TRUE(touchBegan(game));
    EXPECT_TRUE(game->started);
    EXPECT_TRUE(game->jumping);
    EXPECT_EQ(1800, game->verticalSpeed);
}

TEST_F(WallJumpTest, TapsAreRefusedInTheAirWhenDeadAndWithoutSupport)
{
    enum Setting {
        kInTheAir,
        kDead,
        kNoSupportAfterStart,
        kNoSupportBeforeStart
    };
    struct Case
    {
        Setting setting;
        bool taken;
    };
    const Case cases[] = {
        {kInTheAir, false}, {kDead, false}, {kNoSupportAfterStart, false}, {kNoSupportBeforeStart, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Runner* game = startRunner();
        ASSERT_NE(nullptr, game);
        switch (c.setting) {
        case kInTheAir:
            ASSERT_TRUE(touchBegan(game));
            step(3);
            break;
        case kDead: game->dead = true; break;
        case kNoSupportAfterStart:
            game->started = true;
            game->runner->setPositionY(300);
            break;
        case kNoSupportBeforeStart: game->runner->setPositionY(300); break;
        }
        float speed = game->verticalSpeed;
        EXPECT_EQ(c.taken, touchBegan(game));
        if (!c.taken) {
            EXPECT_EQ(speed, game->verticalSpeed);
        }
        leave();
    }
}

TEST_F(WallJumpTest, SupportIsTheSlabTopWithinTwentyOnFloorsAlreadyPassed)
{
    Runner* game = startRunner();
    ASSERT_NE(nullptr, game);
    CCScale9Sprite* left = game->leftSlab(0);
    CCScale9Sprite* right = game->rightSlab(0);
    struct Case
    {
        int score;
        float dx;  // from the slab's inner end, away from the gap
        bool rightSide;
        float y;
        int found;  // 0 none, 1 left slab, 2 right slab, 3 ground
    };
    const Case cases[] = {
        {0, 10, true, 180, 3},    {0, 10, true, 199.9f, 3}, {0, 10, true, 200.1f, 0},  {0, 10, true, 160.1f, 3},
        {0, 10, true, 430, 0},    {1, 10, true, 430, 2},    {1, 10, false, 449.9f, 1}, {1, 10, true, 450.1f, 0},
        {1, 10, true, 410.1f, 2}, {1, -10, true, 430, 0},   {1, -10, false, 430, 0},   {1, 10, true, 180, 3},
        {1, 0.5f, false, 430, 1}, {2, 10, true, 430, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "score " << c.score << " dx " << c.dx << " right " << c.rightSide << " y " << c.y);
        game->score = c.score;
        float x = c.rightSide ? right->getPositionX() + c.dx : left->getPositionX() - c.dx;
        game->runner->setPosition(CCPoint(x, c.y));
        CCScale9Sprite* expected = c.found == 1 ? left : c.found == 2 ? right : c.found == 3 ? game->ground : nullptr;
        EXPECT_EQ(expected, game->findSupport());
    }
    // From the score down: the second floor's slab, when it is under the
    // runner, before the first's.
    game->score = 2;
    game->runner->setPosition(CCPoint(game->rightSlab(1)->getPositionX() + 10, 680));
    EXPECT_EQ(game->rightSlab(1), game->findSupport());
    game->score = 1;
    EXPECT_EQ(nullptr, game->findSupport());
}

TEST_F(WallJumpTest, LandingNeedsAFallingRunnerWithinReachOfATop)
{
    struct Case
    {
        float y;
        float speed;
        bool lands;
    };
    // One frame: the runner moves by speed / 60, then gravity takes 108.
    const Case cases[] = {{440, -60, true},     {449, 0, true},  {440, 200, false}, {450.5f, -60, true},
                          {451.5f, -30, false}, {470, 0, false}, {431, 50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "y " << c.y << " speed " << c.speed);
        Runner* game = startRunner();
        ASSERT_NE(nullptr, game);
        game->score = 1;
        game->started = true;
        game->jumping = true;
        game->verticalSpeed = c.speed;
        CCScale9Sprite* right = game->rightSlab(0);
        float x = right->getPositionX() + 30;
        game->runner->setPosition(CCPoint(x, c.y));
        step();
        EXPECT_EQ(c.lands, !game->jumping);
        if (c.lands) {
            EXPECT_FLOAT_EQ(430, game->runner->getPositionY());
            EXPECT_EQ(0, game->verticalSpeed);
        }
        EXPECT_FALSE(game->dead);
        leave();
    }
}

TEST_F(WallJumpTest, CrossingTheRightEdgeWrapsToTheLeftAtTheSameHeight)
{
    Runner* game = startRunner();
    ASSERT_NE(nullptr, game);
    const float reach = game->runner->getContentSize().width / 2 * 0.8f;
    const float edge = game->visibleOrigin.x + game->visibleSize.width + reach;
    // Short of the edge it stays; once there it comes back at the left.
    game->runner->setPositionX(edge - 10);
    step();
    EXPECT_NEAR(edge - 10 + 550 / 60.0f, game->runner->getPositionX(), 0.01f);
    game->runner->setPositionX(edge - 5);
    step();
    EXPECT_FLOAT_EQ(game->visibleOrigin.x - reach, game->runner->getPositionX());
    EXPECT_FLOAT_EQ(180, game->runner->getPositionY());
    // In the air, below the first floor.
    game->runner->setPositionX(edge - 5);
    game->runner->setPositionY(250);
    game->jumping = true;
    game->started = true;
    game->verticalSpeed = 1;
    step();
    EXPECT_FALSE(game->dead);
    EXPECT_FLOAT_EQ(game->visibleOrigin.x - reach, game->runner->getPositionX());
    EXPECT_NEAR(250, game->runner->getPositionY(), 0.1f);
}

TEST_F(WallJumpTest, DeathShakesOnASlabFallsToTheGroundAndShowsThePanel)
{
    enum Cause {
        kSlab,
        kGap
    };
    for (Cause cause : {kSlab, kGap}) {
        SCOPED_TRACE(cause);
        Runner* game = startRunner();
        ASSERT_NE(nullptr, game);
        CCScale9Sprite* right = game->rightSlab(0);
        float gx = gapOf(right);
        float deathY = 0;
        double diedAt = 0;
        if (cause == kSlab) {
            // Jump from under a slab: the head meets it on the way up.
            float x = gx < 320 ? gx + 200 : gx - 200;
            game->runner->setPositionX(x);
            ASSERT_TRUE(touchBegan(game));
            ASSERT_TRUE(stepUntil([&] { return game->dead; }, 30));
            diedAt = seconds();
            deathY = game->runner->getPositionY();
            EXPECT_GT(deathY, 290);
            EXPECT_LT(deathY, 320);
            // The shake moves the view; the fall starts 0.03 s later.
            step(2);
            EXPECT_GT(game->world->getPositionX(), 0);
            EXPECT_EQ(0, game->runner->getRotation());
            EXPECT_FLOAT_EQ(deathY, game->runner->getPositionY());
            EXPECT_TRUE(stepUntil([&] { return game->runner->getRotation() > 0; }, 4));
        } else {
            // Standing on the first floor, running into its gap.
            game->score = 1;
            game->started = true;
            game->runner->setPosition(CCPoint(game->leftSlab(0)->getPositionX() - 5, 430));
            step();
            EXPECT_FALSE(game->dead);
            step();
            ASSERT_TRUE(game->dead);
            diedAt = seconds();
            deathY = game->runner->getPositionY();
            EXPECT_FLOAT_EQ(430, deathY);
            EXPECT_TRUE(stepUntil([&] { return game->runner->getRotation() > 0; }, 3));
            EXPECT_EQ(0, game->world->getPositionX());
        }
        EXPECT_FALSE(touchBegan(game));
        const double shake = cause == kSlab ? 0.03 : 0;
        const double fall = (deathY - 190) / 1250;
        const double panelAt = shake + fall + 0.5;
        ASSERT_TRUE(stepUntil([&] { return result().shown; }, 120));
        EXPECT_NEAR(panelAt, seconds() - diedAt, 2.5 / 60);
        // The runner lies on the ground, turned over; the view is back.
        EXPECT_FLOAT_EQ(190, game->runner->getPositionY());
        EXPECT_FLOAT_EQ(90, game->runner->getRotation());
        EXPECT_FLOAT_EQ(0, game->world->getPositionX());
        EXPECT_FLOAT_EQ(0, game->world->getPositionY());
        expectPanel(26, game->score);
        leave();
    }
}

TEST_F(WallJumpTest, TheViewStaysAfterTheFirstPointAndScrollsFromTheSecond)
{
    fixSeed(4);
    Runner* game = startRunner();
    ASSERT_NE(nullptr, game);
    ASSERT_TRUE(playTo(game, 1));
    ASSERT_FALSE(game->dead);
    // Timed jumps up to the second point: the view stays where it is.
    float passedAt = 0;  // the runner's height in the frame it passes
    ASSERT_TRUE(stepUntil(
        [&] {
            timedJump(game);
            EXPECT_EQ(0, game->world->getPositionY());
            if (game->score >= 2 || game->dead) return true;
            passedAt = game->runner->getPositionY();
            return false;
        },
        60 * 10));
    ASSERT_FALSE(game->dead);
    // The view drops in 0.3 s by as much as the runner had risen above the
    // first floor's top when it passed (frame by frame a jump rises a
    // little more than one floor).
    EXPECT_GT(passedAt, 660);
    EXPECT_LT(passedAt, 700);
    step(19);
    EXPECT_FLOAT_EQ(430 - passedAt, game->world->getPositionY());
    EXPECT_EQ(2, game->score);
    ASSERT_NE(nullptr, game->scoreLabel);
    EXPECT_EQ(std::string("2"), game->scoreLabel->getString());
    // Every point makes one floor more above.
    EXPECT_EQ(23, game->floorCount());
}

TEST_F(WallJumpTest, AQuickerScrollReplacesTheOneRunningAndTheFallBringsTheViewBack)
{
    Runner* game = startRunner();
    ASSERT_NE(nullptr, game);
    // The runner's own update stopped: only the view moves.
    game->unscheduleUpdate();
    game->score = 2;
    game->runner->setPosition(CCPoint(100, 680));
    game->followRunner();
    step(7);
    float midway = game->world->getPositionY();
    EXPECT_LT(midway, -50);
    EXPECT_GT(midway, -200);
    // The next point while the first scroll still runs: the view ends with
    // the runner at the first floor's top, not past it.
    game->score = 3;
    game->runner->setPosition(CCPoint(100, 930));
    game->followRunner();
    step(25);
    EXPECT_FLOAT_EQ(-500, game->world->getPositionY());
    // Dying in the middle of a scroll still brings the view back to 0.
    game->score = 4;
    game->runner->setPosition(CCPoint(100, 1180));
    game->followRunner();
    step(7);
    game->die();
    // (1180 - 190) / 1250 s: 48 frames.
    step(50);
    EXPECT_FLOAT_EQ(0, game->world->getPositionY());
    EXPECT_FLOAT_EQ(190, game->runner->getPositionY());
}

TEST_F(WallJumpTest, SkinsBeyondTheFirstOnlyOnceRated)
{
    for (bool rated : {false, true}) {
        SCOPED_TRACE(rated);
        setBoolPreference("hasrate100", rated);
        Runner* game = startRunner();
        ASSERT_NE(nullptr, game);
        std::set<std::string> skins = {game->runnerSkin};
        for (int n = 0; n < 200; ++n) skins.insert(game->pickRunnerSkin());
        if (!rated) {
            EXPECT_EQ(std::set<std::string>{"run1"}, skins);
        } else {
            EXPECT_EQ((std::set<std::string>{"run1", "run2", "run3", "run4", "run5", "run6"}), skins);
        }
        leave();
    }
}

TEST_F(WallJumpTest, HintCountsUnderTheBareKeyAndTheFirstJumpHidesIt)
{
    struct Case
    {
        int stored;
        bool shown;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setIntPreference("ninjasquirrelhintTimes105", 0);
        Runner* game = startRunner(c.stored);
        ASSERT_NE(nullptr, game);
        EXPECT_EQ(c.shown ? c.stored + 1 : c.stored, intPreference(kWallJumpHintKey));
        EXPECT_EQ(0, intPreference("ninjasquirrelhintTimes105"));
        ASSERT_EQ(c.shown, game->hintLabel != nullptr);
        if (c.shown) {
            EXPECT_EQ(game->world, game->hintLabel->getParent());
            EXPECT_EQ(std::string("Tap  To  Jump"), game->hintLabel->getString());
            // Halfway between the first two floors (400 and 650).
            EXPECT_FLOAT_EQ(525, game->hintLabel->getPositionY());
            EXPECT_TRUE(game->hintLabel->isVisible());
            tap(CCPoint(320, 480));
            EXPECT_FALSE(game->hintLabel->isVisible());
        }
        leave();
    }
}

TEST_F(WallJumpTest, WholeSeededRunOfTimedJumpsToThePanelAndTheTotal)
{
    setIntPreference("vorkeshkey", 7);
    fixSeed(2026);
    Runner* game = startRunner();
    ASSERT_NE(nullptr, game);
    ASSERT_TRUE(playTo(game, 12));
    ASSERT_FALSE(game->dead);
    EXPECT_EQ(12, game->score);
    stepSeconds(0.4);
    // The runner is kept near the first floor's top on screen.
    float onScreen = game->world->getPositionY() + game->runner->getPositionY();
    EXPECT_NEAR(430, onScreen, 30);
    // Left alone, it runs into the gap of its floor.
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 60 * 3));
    EXPECT_EQ(12, game->score);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 60 * 5));
    expectPanel(26, 12, 19);

    step();
    ASSERT_TRUE(pressPanelButton(4));
    step(2);
    Runner* again = find<Runner>();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(game, again);
    EXPECT_EQ(26, again->gameId);
    EXPECT_EQ(0, again->score);
    EXPECT_EQ(42u, again->walls.size());
}

// The hint clear of every slab; and the score, read off the frame, the same
// with a slab scrolled under it as with none there.
TEST_F(WallJumpTest, HintAndScoreShowOverNoSlab)
{
    Runner* game = startRunner(0);
    ASSERT_NE(nullptr, game->hintLabel);
    const CCRect hint = worldBox(game->hintLabel);
    for (CCScale9Sprite* slab : game->walls) {
        EXPECT_FALSE(hint.intersectsRect(worldBox(slab))) << slab->getPositionY();
    }
    game->hintLabel->setVisible(false);
    const CCRect score = worldBox(game->scoreLabel);
    const CCPoint middle((score.getMinX() + score.getMaxX()) / 2, (score.getMinY() + score.getMaxY()) / 2);
    CCScale9Sprite* under = nullptr;
    for (CCScale9Sprite* slab : game->walls) {
        CCRect r = worldBox(slab);
        if (r.getMinX() <= score.getMinX() && r.getMaxX() >= score.getMaxX()) {
            under = slab;
            break;
        }
    }
    ASSERT_NE(nullptr, under);
    std::vector<basalt::test::Pixel> seen[2];
    for (int covered = 0; covered < 2; ++covered) {
        // The world scrolled so that the slab's middle is at the score's, or
        // far below.
        const CCRect r = worldBox(under);
        const float slabMiddle = (r.getMinY() + r.getMaxY()) / 2;
        game->world->setPositionY(game->world->getPositionY() + middle.y - slabMiddle - (covered ? 0 : 130));
        step(1);
        pixelAt(middle);
        for (float y = score.getMinY(); y < score.getMaxY(); y += 2) {
            for (float x = score.getMinX(); x < score.getMaxX(); x += 2)
                seen[covered].push_back(pixelAt(CCPoint(x, y)));
        }
    }
    ASSERT_EQ(seen[0].size(), seen[1].size());
    int differing = 0;
    for (size_t i = 0; i < seen[0].size(); ++i) differing += !basalt::test::near(seen[0][i], seen[1][i], 8);
    EXPECT_EQ(0, differing) << "of " << seen[0].size();
}

}  // namespace
