// The four-quadrant ninja game: the touch quadrants at their boundaries,
// wave sizes and distinct quadrants, the collision boxes, the ninjas'
// places and looks, jumps out and back (several fingers at once, taps
// during a jump), blocks meeting grounded and jumping ninjas, the burst and
// the panel, the hint, the skins, and a whole seeded run played with one-
// and two-finger taps to the result panel and the running total.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/base/GameRandom.h"
#include "app/play/GameOverLayer.h"
#include "app/games/ninja/HelloWorld_FourNinja.h"
#include "basalt/base/CCArray.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/sprites/CCSprite.h"
#include "support/GameHarness.h"
#include "support/RecordedSounds.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

typedef Recorded<HelloWorld_FourNinja> NinjaGame;

const char kNinjaHintKey[] = "fourninjashintTimes105";

// Under the harness's 640 x 960 window the design fills it: centre (320, 480).
const CCPoint kCentre(320, 480);
// A point inside each quadrant.
const CCPoint kInside[4] = {CCPoint(160, 240), CCPoint(480, 240), CCPoint(480, 720), CCPoint(160, 720)};

// ---- Rules as plain functions ----

TEST(FourNinjaRules, TouchesFallInTheirQuadrantOnBothSidesOfEachBoundary)
{
    struct Case
    {
        CCPoint at;
        int quadrant;
    };
    const Case cases[] = {
        {{320, 480}, 0},     {{320.01f, 480}, 1}, {{320, 480.01f}, 3}, {{320.01f, 480.01f}, 2},
        {{0, 0}, 0},         {{640, 0}, 1},       {{640, 960}, 2},     {{0, 960}, 3},
        {{319.99f, 100}, 0}, {{320.01f, 100}, 1}, {{319.99f, 900}, 3}, {{320.01f, 900}, 2},
        {{100, 479.99f}, 0}, {{100, 480.01f}, 3}, {{600, 479.99f}, 1}, {{600, 480.01f}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.quadrant, HelloWorld_FourNinja::quadrantAt(c.at, kCentre)) << c.at.x << ", " << c.at.y;
    }
}

TEST(FourNinjaRules, WavesHoldOneThenTwoThenOneToFourBlocksInDistinctQuadrants)
{
    std::set<int> sizes;
    std::set<int> quadrants;
    for (unsigned int seed = 1; seed <= 200; ++seed) {
        fixGameSeed(seed);
        EXPECT_EQ(1, HelloWorld_FourNinja::waveSize(0));
        EXPECT_EQ(2, HelloWorld_FourNinja::waveSize(1));
        EXPECT_EQ(2, HelloWorld_FourNinja::waveSize(2));
        int n = HelloWorld_FourNinja::waveSize(3 + static_cast<int>(seed % 50));
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 4);
        sizes.insert(n);
        std::vector<int> chosen = HelloWorld_FourNinja::chooseQuadrants(n);
        ASSERT_EQ(static_cast<size_t>(n), chosen.size());
        std::set<int> distinct(chosen.begin(), chosen.end());
        EXPECT_EQ(chosen.size(), distinct.size()) << "seed " << seed;
        for (int q : chosen) {
            ASSERT_GE(q, 0);
            ASSERT_LE(q, 3);
            quadrants.insert(q);
        }
    }
    EXPECT_EQ((std::set<int>{1, 2, 3, 4}), sizes);
    EXPECT_EQ((std::set<int>{0, 1, 2, 3}), quadrants);
    // A full wave is every quadrant once.
    std::vector<int> all = HelloWorld_FourNinja::chooseQuadrants(4);
    EXPECT_EQ((std::set<int>{0, 1, 2, 3}), std::set<int>(all.begin(), all.end()));
}

TEST(FourNinjaRules, BoxesAreInsetByFiveAndTurnWithTheBar)
{
    struct Case
    {
        CCSize size;
        float scale;
        bool turned;
        CCRect box;  // about (100, 200)
    };
    const Case cases[] = {
        {{42, 98}, 0.5f, false, {94.5f, 180.5f, 11, 39}},  // a ninja on the horizontal bar
        {{42, 98}, 0.5f, true, {80.5f, 194.5f, 39, 11}},   // on the vertical bar
        {{40, 50}, 1, false, {85, 180, 30, 40}},           // a block
        {{40, 50}, 1, true, {80, 185, 40, 30}},
    };
    for (const Case& c : cases) {
        CCRect box = HelloWorld_FourNinja::insetBox(CCPoint(100, 200), c.size, c.scale, c.turned);
        EXPECT_TRUE(box.equals(c.box)) << c.size.width << " x " << c.size.height << " turned " << c.turned << ": "
                                       << box.origin.x << ", " << box.origin.y << ", " << box.size.width << ", "
                                       << box.size.height;
    }
}

// ---- The game under the harness ----

class FourNinjaTest : public GameTest
{
protected:
    NinjaGame* startNinja(int hintTimes = 2)
    {
        setIntPreference(kNinjaHintKey, hintTimes);
        return startLayer<NinjaGame>(10);
    }
    // No blocks and no more waves: only what the test places.
    void quiet(HelloWorld_FourNinja* game)
    {
        game->unschedule(schedule_selector(HelloWorld_FourNinja::spawnBlock));
        for (auto& blocks : game->quadrantBlocks) {
            for (CCSprite* block : blocks) block->removeFromParentAndCleanup(true);
            blocks.clear();
        }
    }
    CCSprite* place(HelloWorld_FourNinja* game, int quadrant, const CCPoint& at)
    {
        CCSprite* block = CCSprite::create("block.png");
        if (quadrant == 1 || quadrant == 3) block->setRotation(90);
        block->setPosition(at);
        game->addChild(block);
        game->quadrantBlocks[quadrant].push_back(block);
        return block;
    }
    static size_t blockCount(HelloWorld_FourNinja* game)
    {
        size_t n = 0;
        for (auto& blocks : game->quadrantBlocks) n += blocks.size();
        return n;
    }
    static void expectNear(const CCPoint& want, const CCPoint& got, float tolerance = 0.01f)
    {
        EXPECT_NEAR(want.x, got.x, tolerance);
        EXPECT_NEAR(want.y, got.y, tolerance);
    }
};

TEST_F(FourNinjaTest, NinjasStandOnTheBarsAndTheFirstWaveStartsAtItsEnd)
{
    struct Ninja
    {
        CCPoint at;
        bool flipX;
        bool flipY;
        float rotation;
    };
    const Ninja ninjas[4] = {{{70, 445.5f}, false, true, 0},
                             {{354.5f, 180}, true, false, 90},
                             {{570, 514.5f}, true, false, 0},
                             {{285.5f, 780}, true, false, -90}};
    // Blocks (40 x 50) start against the bar, beyond the screen or 350
    // from the centre; the vertical ones turned.
    const CCPoint starts[4] = {{670, 445}, {355, 1010}, {-30, 515}, {285, -50}};
    std::set<int> firstQuadrants;
    for (unsigned int seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        fixSeed(seed);
        NinjaGame* game = startNinja();
        EXPECT_EQ(640, view()->getDesignResolutionSize().width);
        expectNear(kCentre, game->screenCenter);
        ASSERT_EQ(4u, game->ninjas.size());
        for (int q = 0; q < 4; ++q) {
            CCSprite* ninja = game->ninjas[q];
            expectNear(ninjas[q].at, ninja->getPosition());
            EXPECT_EQ(ninjas[q].flipX, ninja->isFlipX()) << q;
            EXPECT_EQ(ninjas[q].flipY, ninja->isFlipY()) << q;
            EXPECT_EQ(ninjas[q].rotation, ninja->getRotation()) << q;
            EXPECT_EQ(0.5f, ninja->getScale());
            EXPECT_EQ(HelloWorld_FourNinja::kOnBar, ninja->getTag());
            EXPECT_GE(ninja->numberOfRunningActions(), 1u) << "runs";
        }
        ASSERT_EQ(1u, blockCount(game));
        for (int q = 0; q < 4; ++q) {
            if (game->quadrantBlocks[q].empty()) continue;
            firstQuadrants.insert(q);
            CCSprite* block = game->quadrantBlocks[q][0];
            // One frame of motion at 200 a second since the start.
            expectNear(starts[q], block->getPosition(), 200 / 60.0f + 0.01f);
            EXPECT_EQ(q == 1 || q == 3 ? 90 : 0, block->getRotation());
        }
        ASSERT_NE(nullptr, game->scoreLabel);
        EXPECT_STREQ("0", game->scoreLabel->getString());
        expectNear(CCPoint(580, 860), game->scoreLabel->getPosition());
        leave();
    }
    EXPECT_GE(firstQuadrants.size(), 3u);
}

TEST_F(FourNinjaTest, WavesEvery2_2SecondsOfOneTwoThenUpToFourBlocks)
{
    NinjaGame* game = startNinja();
    ASSERT_EQ(1u, blockCount(game));
    auto clear = [&] {
        for (auto& blocks : game->quadrantBlocks) {
            for (CCSprite* block : blocks) block->removeFromParentAndCleanup(true);
            blocks.clear();
        }
    };
    clear();
    step(130);  // 2.18 s
    EXPECT_EQ(0u, blockCount(game));
    EXPECT_EQ(2, game->score);
    step(4);
    EXPECT_EQ(2u, blockCount(game));
    for (auto& blocks : game->quadrantBlocks) EXPECT_LE(blocks.size(), 1u);
    clear();
    step(130);
    EXPECT_EQ(0u, blockCount(game));
    step(4);
    size_t third = blockCount(game);
    EXPECT_GE(third, 1u);
    EXPECT_LE(third, 4u);
    for (auto& blocks : game->quadrantBlocks) EXPECT_LE(blocks.size(), 1u);
    EXPECT_FALSE(game->dead);
    EXPECT_EQ(4, game->score);
    EXPECT_STREQ("4", game->scoreLabel->getString());
}

TEST_F(FourNinjaTest, TwoFingersJumpTwoNinjasWithOneTapAndTapsDuringAJumpDoNothing)
{
    NinjaGame* game = startNinja();
    quiet(game);
    CCPoint homes[4];
    for (int q = 0; q < 4; ++q) homes[q] = game->ninjas[q]->getPosition();
    const CCPoint jumps[4] = {{0, -200}, {200, 0}, {0, 200}, {-200, 0}};

    tap({{0, kInside[0]}, {1, kInside[2]}});
    EXPECT_EQ(1, game->count("tap_1.mp3"));
    EXPECT_EQ(HelloWorld_FourNinja::kJumping, game->ninjas[0]->getTag());
    EXPECT_EQ(HelloWorld_FourNinja::kOnBar, game->ninjas[1]->getTag());
    EXPECT_EQ(HelloWorld_FourNinja::kJumping, game->ninjas[2]->getTag());
    EXPECT_EQ(HelloWorld_FourNinja::kOnBar, game->ninjas[3]->getTag());

    step(15);  // 0.25 s: four fingers, two of them on ninjas still in the air
    tap({{0, kInside[0]}, {1, kInside[1]}, {2, kInside[2]}, {3, kInside[3]}});
    EXPECT_EQ(2, game->count("tap_1.mp3"));
    for (int q = 0; q < 4; ++q) EXPECT_EQ(HelloWorld_FourNinja::kJumping, game->ninjas[q]->getTag()) << q;

    const float slack = 200 / 30.0f + 0.01f;  // a frame either way
    step(15);                                 // 0.5 s: the first two at the top
    expectNear(homes[0] + jumps[0], game->ninjas[0]->getPosition(), slack);
    expectNear(homes[2] + jumps[2], game->ninjas[2]->getPosition(), slack);
    step(15);  // 0.75 s: the others at the top
    expectNear(homes[1] + jumps[1], game->ninjas[1]->getPosition(), slack);
    expectNear(homes[3] + jumps[3], game->ninjas[3]->getPosition(), slack);
    // A tap in quadrant 0 on its way down changes nothing.
    tap(kInside[0]);
    EXPECT_EQ(3, game->count("tap_1.mp3"));
    step(17);  // just past 1 s: the first two home and on their bars again
    for (int q : {0, 2}) {
        expectNear(homes[q], game->ninjas[q]->getPosition());
        EXPECT_EQ(HelloWorld_FourNinja::kOnBar, game->ninjas[q]->getTag()) << q;
    }
    EXPECT_EQ(HelloWorld_FourNinja::kJumping, game->ninjas[1]->getTag());
    step(15);
    for (int q : {1, 3}) {
        expectNear(homes[q], game->ninjas[q]->getPosition());
        EXPECT_EQ(HelloWorld_FourNinja::kOnBar, game->ninjas[q]->getTag()) << q;
    }
    EXPECT_FALSE(game->dead);
}

TEST_F(FourNinjaTest, ABlockMeetingAGroundedNinjaBurstsAndThePanelFollowsASecondLater)
{
    // Where each quadrant's block first touches its ninja (boxes inset by
    // 5) and one unit before that.
    struct Case
    {
        CCPoint touching;
        CCPoint oneAway;
    };
    const Case cases[4] = {{{90.5f, 445}, {91.5f, 445}},
                           {{355, 200.5f}, {355, 201.5f}},
                           {{549.5f, 515}, {548.5f, 515}},
                           {{285, 759.5f}, {285, 758.5f}}};
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        setIntPreference("vorkeshkey", 6);
        NinjaGame* game = startNinja();
        quiet(game);
        CCSprite* block = place(game, q, cases[q].oneAway);
        step();
        ASSERT_FALSE(game->dead);
        block->setPosition(cases[q].touching);
        step();
        ASSERT_TRUE(game->dead);
        EXPECT_EQ(1, game->count("die1.mp3"));
        ASSERT_NE(nullptr, game->explosion);
        EXPECT_TRUE(game->explosion->isActive());
        expectNear(game->ninjas[q]->getPosition(), game->explosion->getPosition());
        // Frozen: taps do nothing.
        game->die();  // a second death changes nothing
        EXPECT_EQ(1, game->count("die1.mp3"));
        tap(kInside[q]);
        EXPECT_EQ(HelloWorld_FourNinja::kOnBar, game->ninjas[q]->getTag());
        EXPECT_EQ(0, game->count("tap_1.mp3"));
        step(58);
        EXPECT_FALSE(result().shown);
        step(3);
        expectPanel(10, 0, 6);
        leave();
    }
}

TEST_F(FourNinjaTest, WavesStopWhenTheRunEnds)
{
    NinjaGame* game = startNinja();
    quiet(game);
    game->schedule(schedule_selector(HelloWorld_FourNinja::spawnBlock), HelloWorld_FourNinja::kWavePeriod);
    place(game, 0, CCPoint(90.5f, 445));
    step();
    ASSERT_TRUE(game->dead);
    size_t blocks = blockCount(game);
    step(150);  // past the next wave's time
    EXPECT_EQ(blocks, blockCount(game));
    EXPECT_TRUE(result().shown);
}

TEST_F(FourNinjaTest, ABlockPassesAJumpingNinjaAndIsDroppedOffScreen)
{
    NinjaGame* game = startNinja();
    quiet(game);
    CCSprite* block = place(game, 1, CCPoint(355, 260));
    block->retain();
    tap(kInside[1]);
    ASSERT_TRUE(stepUntil([&] { return game->quadrantBlocks[1].empty() || game->dead; }, 4 * 60));
    EXPECT_FALSE(game->dead);
    EXPECT_EQ(nullptr, block->getParent());
    EXPECT_LT(block->getPositionY(), -100);
    block->release();
}

TEST_F(FourNinjaTest, SkinsBeyondTheFirstRunnerOnlyOnceRated)
{
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) names.insert(HelloWorld_FourNinja::randomRunAnimation());
    EXPECT_EQ((std::set<std::string>{"run1"}), names);

    setBoolPreference("hasrate100", true);
    names.clear();
    for (int i = 0; i < 200; ++i) names.insert(HelloWorld_FourNinja::randomRunAnimation());
    EXPECT_EQ((std::set<std::string>{"run1", "run2", "run3", "run4", "run5", "run6"}), names);
}

// How far the oldest block still coming at the quadrant's ninja is from
// touching it, along its way; a large number when none is coming.
float distanceToNinja(HelloWorld_FourNinja* game, int q)
{
    bool turned = q == 1 || q == 3;
    CCRect ninja = HelloWorld_FourNinja::ninjaBox(game->ninjas[q], turned);
    for (CCSprite* block : game->quadrantBlocks[q]) {
        CCRect box = HelloWorld_FourNinja::blockBox(block, turned);
        float d = q == 0   ? box.getMinX() - ninja.getMaxX()
                  : q == 1 ? box.getMinY() - ninja.getMaxY()
                  : q == 2 ? ninja.getMinX() - box.getMaxX()
                           : ninja.getMinY() - box.getMaxY();
        if (d > -60) return d;
    }
    return 1e9f;
}

TEST_F(FourNinjaTest, WholeSeededRunWithSeveralFingersToThePanelAndTheRunningTotal)
{
    fixSeed(4);
    setIntPreference(kNinjaHintKey, 2);
    setIntPreference("vorkeshkey", 9);
    HelloWorld_FourNinja* game = start<HelloWorld_FourNinja>(10);
    ASSERT_NE(nullptr, game);
    int multiFinger = 0;
    // Played well for ten seconds: each ninja jumps a quarter of a second
    // before its block arrives; blocks arriving together take one event.
    ASSERT_TRUE(stepUntil(
        [&] {
            std::vector<Touch> fingers;
            for (int q = 0; q < 4; ++q) {
                float d = distanceToNinja(game, q);
                if (d >= 0 && d <= 50 && game->ninjas[q]->getTag() == HelloWorld_FourNinja::kOnBar) {
                    fingers.push_back({q, kInside[q]});
                }
            }
            if (!fingers.empty()) tap(fingers);
            if (fingers.size() > 1) ++multiFinger;
            return game->score >= 10 || game->dead;
        },
        60 * 30));
    ASSERT_FALSE(game->dead);
    EXPECT_GE(multiFinger, 1);
    // Left alone, a block soon meets a ninja.
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 60 * 6));
    int score = game->score;
    EXPECT_GE(score, 10);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 61));
    expectPanel(10, score, 9 + score);

    step();
    ASSERT_TRUE(pressPanelButton(4));
    step(2);
    HelloWorld_FourNinja* again = find<HelloWorld_FourNinja>();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(game, again);
    EXPECT_EQ(0, again->score);
    EXPECT_FALSE(again->dead);
}

}  // namespace
