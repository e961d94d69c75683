// The inchworm game: where the logs come out and how wide they are, the
// reach rule of a tap on either side of its limit, the taps lost while the
// tail is pulled up, the missed log that ends a run without a tap, the zoom
// and the late panel, the hint's two taps, the skin behind the rate gate
// (with every random index at the top of its range), and a whole seeded run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/base/RemoteSwitches.h"
#include "app/games/inchworm/HelloWorld_Inchy.h"
#include "app/games/inchworm/Player2.h"
#include "basalt/base/ccAngles.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/textures/CCTextureCache.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "support/GameHarness.h"
#include "support/TestFiles.h"

using namespace basalt;
using extension::CCScale9Sprite;
using namespace kelmor_test;

namespace {

const char kInchwormHintKey[] = "inchy2hintTimes105";

// Degrees of the point about the centre, counter-clockwise from the x axis.
float angleOf(const CCPoint& p, const CCPoint& centre)
{
    return atan2f(p.y - centre.y, p.x - centre.x) * kCCRadiansToDegrees;
}

// How far clockwise b lies from a, in [0, 360).
float clockwiseFrom(float a, float b)
{
    float d = fmodf(a - b, 360.0f);
    return d < 0 ? d + 360 : d;
}

class InchwormTest : public GameTest
{
protected:
    HelloWorld_Inchy* startGame(int hintTimes = 2)
    {
        setIntPreference(kInchwormHintKey, hintTimes);
        HelloWorld_Inchy* game = start<HelloWorld_Inchy>(21);
        EXPECT_NE(nullptr, game);
        return game;
    }
    // Started, the first log in its place.
    HelloWorld_Inchy* startCrawl()
    {
        HelloWorld_Inchy* game = startGame();
        if (!game) return nullptr;
        step(31);
        tap(CCPoint(320, 300));
        EXPECT_TRUE(game->started);
        return game;
    }
    // The reach limit as the rule gives it: the log's half width plus half
    // the mouth's height across, 50 up from the rim.
    static float limitFor(HelloWorld_Inchy* game)
    {
        CCScale9Sprite* log = game->logs[static_cast<size_t>(game->score)];
        CCSprite* mouth = game->worm->mouth;
        float across = log->getPreferredSize().width * 0.5f + mouth->getContentSize().height * mouth->getScale() * 0.5f;
        return sqrtf(50 * 50 + across * across);
    }
    static CCPoint head(HelloWorld_Inchy* game) { return game->worm->getPosition() + game->worm->mouth->getPosition(); }
    static float distance(HelloWorld_Inchy* game)
    {
        return ccpDistance(game->logs[static_cast<size_t>(game->score)]->getPosition(), head(game));
    }
};

TEST_F(InchwormTest, TheWheelAndTheWormSitWhereTheRuleSays)
{
    HelloWorld_Inchy* game = startGame();
    ASSERT_NE(nullptr, game);
    EXPECT_FLOAT_EQ(140, Player2::wheelRadius);  // 400 wide at 0.7
    EXPECT_FLOAT_EQ(190, Player2::wormRadius);
    EXPECT_TRUE((CCPoint(game->screenCenter.x, game->screenCenter.y + 120)).equals(game->wheelCentre));
    EXPECT_TRUE((CCPoint(game->wheelCentre.x, game->wheelCentre.y + 190)).equals(game->worm->getPosition()));
    ASSERT_EQ(12u, game->worm->segments.size());
    EXPECT_FLOAT_EQ(22, game->worm->spread());
    // Segment k lies k - 1 degrees clockwise of the top of the crawling
    // line; the head is the last.
    for (int k = 1; k <= 12; ++k) {
        CCPoint at = game->worm->getPosition() + game->worm->segments[static_cast<size_t>(k - 1)]->getPosition();
        EXPECT_NEAR(190, ccpDistance(at, game->wheelCentre), 1e-3) << k;
        EXPECT_NEAR(90 - (k - 1), angleOf(at, game->wheelCentre), 1e-3) << k;
    }
    EXPECT_FALSE(game->scoreLabel->isVisible());
    EXPECT_TRUE(game->readyTip->isVisible());
    EXPECT_EQ(nullptr, game->hintLayer);
    // Nothing moves before the first tap.
    CCPoint before = head(game);
    stepSeconds(2);
    EXPECT_TRUE(before.equals(head(game)));
    EXPECT_FALSE(game->dead);
}

TEST_F(InchwormTest, LogsComeOutClockwiseInStepsOf30To60AndTheirWidthsFollowTheDraw)
{
    const struct
    {
        double u;
        float width;
    } widths[] = {{0, 40}, {0.4999, 40}, {0.5, 30}, {0.7999, 30}, {0.8, 20}, {0.99999, 20}};
    for (const auto& c : widths) EXPECT_EQ(c.width, HelloWorld_Inchy::logWidthForDraw(c.u)) << c.u;

    HelloWorld_Inchy* game = startGame();
    ASSERT_NE(nullptr, game);
    ASSERT_EQ(2u, game->logs.size());
    // The logs slide out of the wheel's centre for half a second.
    EXPECT_TRUE(game->wheelCentre.equals(game->logs[0]->getPosition()));
    step(31);
    const CCPoint centre = game->wheelCentre;
    // The first log: a quarter turn clockwise of the top, 40 wide, lying
    // along its radius; the starting log stands upright on the top.
    CCScale9Sprite* first = game->logs[0];
    EXPECT_NEAR(centre.x + 140, first->getPosition().x, 1e-3);
    EXPECT_NEAR(centre.y, first->getPosition().y, 1e-3);
    EXPECT_EQ(90, first->getRotation());
    EXPECT_EQ(40, first->getPreferredSize().width);
    EXPECT_EQ(200, first->getPreferredSize().height);
    EXPECT_TRUE((CCPoint(centre.x, centre.y + 140)).equals(game->startLog->getPosition()));
    EXPECT_EQ(0, game->startLog->getRotation());

    // Many more: each one 30 to 60 degrees on from the last, on the rim,
    // turned by as much, 40, 30 or 20 wide with every width drawn.
    for (int i = 0; i < 150; ++i) game->placeNextLog();
    step(31);
    int seen[3] = {0, 0, 0};
    for (size_t i = 1; i < game->logs.size(); ++i) {
        CCScale9Sprite* log = game->logs[i];
        CCScale9Sprite* previous = game->logs[i - 1];
        SCOPED_TRACE(i);
        EXPECT_NEAR(140, ccpDistance(log->getPosition(), centre), 1e-2);
        float step = clockwiseFrom(angleOf(previous->getPosition(), centre), angleOf(log->getPosition(), centre));
        EXPECT_GE(step, 30 - 1e-2);
        EXPECT_LE(step, 60 + 1e-2);
        EXPECT_NEAR(step, log->getRotation() - previous->getRotation(), 1e-2);
        float width = log->getPreferredSize().width;
        ASSERT_TRUE(width == 40 || width == 30 || width == 20) << width;
        seen[width == 40 ? 0 : width == 30 ? 1 : 2] += 1;
    }
    for (int n : seen) EXPECT_GT(n, 10);
    EXPECT_GT(seen[0], seen[2]);
}

TEST_F(InchwormTest, ATapScoresJustInsideTheLimitAndEndsTheRunJustOutside)
{
    struct Case
    {
        float width;
        float beyond;  // distance minus (limit + 0.8)
        bool scores;
    };
    const Case cases[] = {{40, -0.02f, true}, {40, 0.02f, false}, {30, -0.02f, true},
                          {30, 0.02f, false}, {20, -0.02f, true}, {20, 0.02f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.beyond);
        HelloWorld_Inchy* game = startCrawl();
        ASSERT_NE(nullptr, game);
        step(3);
        CCScale9Sprite* log = game->logs[0];
        log->setPreferredSize(CCSize(c.width, 200));
        float limit = limitFor(game);
        EXPECT_NEAR(limit, game->reach().limit, 1e-4);
        // The log put straight out from the head at the distance.
        CCPoint h = head(game);
        CCPoint out = ccpNormalize(h - game->wheelCentre);
        log->setPosition(h + out * (limit + 0.8f + c.beyond));
        clearPlayedEffects();
        tap(CCPoint(100, 100));
        EXPECT_EQ(c.scores ? 1 : 0, game->score);
        EXPECT_EQ(!c.scores, game->dead);
        if (c.scores) {
            EXPECT_EQ(HelloWorld_Inchy::kPullingTail, game->motion);
            EXPECT_EQ(3u, game->logs.size());
            EXPECT_STREQ("1", game->scoreLabel->getString());
            EXPECT_EQ(1, timesPlayed("point.mp3"));
        } else {
            EXPECT_EQ(2u, game->logs.size());
            EXPECT_EQ(1, timesPlayed("die1.mp3"));
            // The panel 1.3 s on, with no logs.
            stepSeconds(1.28);
            EXPECT_FALSE(result().shown);
            step(2);
            ASSERT_TRUE(result().shown);
            EXPECT_EQ(21, result().gameId);
            EXPECT_FALSE(result().failed);
            EXPECT_EQ(0, result().score);
        }
        EXPECT_EQ(1, timesPlayed("tap_1.mp3"));
        leave();
    }
}

TEST_F(InchwormTest, AfterACatchTapsAreLostUntilTheSpreadIsBelow22Degrees)
{
    HelloWorld_Inchy* game = startCrawl();
    ASSERT_NE(nullptr, game);
    ASSERT_TRUE(stepUntil([&] { return game->reach().distance < game->reach().limit; }, 120));
    tap(CCPoint(320, 200));
    ASSERT_EQ(1, game->score);
    ASSERT_EQ(HelloWorld_Inchy::kPullingTail, game->motion);
    float spreadAtCatch = game->worm->spread();
    EXPECT_GT(spreadAtCatch, 60);
    // The starting log sinks into the wheel and leaves the world.
    ASSERT_NE(nullptr, game->startLog);
    EXPECT_EQ(game->world, game->startLog->getParent());

    CCPoint headAtCatch = head(game);
    int frames = 0;
    while (game->motion == HelloWorld_Inchy::kPullingTail && frames < 120) {
        EXPECT_GE(game->worm->spread(), 22);
        // Lost: no point, no fall, no sound.
        clearPlayedEffects();
        EXPECT_FALSE(game->ccTouchBegan(nullptr, nullptr));
        EXPECT_TRUE(playedEffects().empty());
        step();
        ++frames;
        // The head holds the log; the tail comes up.
        EXPECT_TRUE(headAtCatch.equals(head(game)));
    }
    EXPECT_EQ(HelloWorld_Inchy::kStretching, game->motion);
    EXPECT_LT(game->worm->spread(), 22);
    EXPECT_GT(game->worm->spread(), 19);
    // As long as the stretch took, at 120 degrees a second.
    EXPECT_NEAR((spreadAtCatch - 22) / 120 * 60, frames, 1.5);
    EXPECT_EQ(1, game->score);
    EXPECT_FALSE(game->dead);
    EXPECT_EQ(nullptr, game->startLog);
    // Taps count again.
    EXPECT_TRUE(game->ccTouchBegan(nullptr, nullptr));
    EXPECT_TRUE(game->dead);
}

TEST_F(InchwormTest, WithoutATapTheRunEndsOnceTheHeadIsTwoPastTheLimitBeyondTheLog)
{
    HelloWorld_Inchy* game = startCrawl();
    ASSERT_NE(nullptr, game);
    bool passedOnce = false;
    for (int frame = 0; frame < 240 && !game->dead; ++frame) {
        float over = distance(game) - limitFor(game);
        CCPoint h = head(game) - game->wheelCentre;
        CCPoint log = game->logs[0]->getPosition() - game->wheelCentre;
        bool behind = h.x * log.y - h.y * log.x > 0;
        // Far from the log but short of it, the crawl goes on.
        if (behind) passedOnce = true;
        step();
        EXPECT_EQ(over > 2 && behind, game->dead) << frame << " " << over;
    }
    ASSERT_TRUE(game->dead);
    EXPECT_TRUE(passedOnce);
    EXPECT_EQ(1, timesPlayed("die1.mp3"));

    // The world zooms to three times in one second, the head coming to the
    // screen's centre; the panel follows 1.3 s after the fall.
    CCPoint fallenHead = head(game);
    stepSeconds(0.5);
    EXPECT_GT(game->world->getScale(), 1.5f);
    EXPECT_LT(game->world->getScale(), 2.5f);
    stepSeconds(0.52);
    EXPECT_FLOAT_EQ(3, game->world->getScale());
    CCPoint onScreen = game->world->getPosition() + fallenHead * 3;
    EXPECT_NEAR(game->screenCenter.x, onScreen.x, 1e-2);
    EXPECT_NEAR(game->screenCenter.y, onScreen.y, 1e-2);
    // The worm stopped where it fell.
    EXPECT_TRUE(fallenHead.equals(head(game)));
    stepSeconds(0.25);
    EXPECT_FALSE(result().shown);
    stepSeconds(0.05);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(21, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(0, result().score);
}

TEST_F(InchwormTest, TheSkinIsRedUnlessTheRateGateIsOpenAndNoDrawIndexesPastItsTable)
{
    struct Case
    {
        bool rated;
        int unlock;
        bool atMaximum;
        const char* skin;  // null: any of the six
        int background;    // -1: any
    };
    const Case cases[] = {
        {false, 1, false, "segment_red2.png", -1},
        {false, 1, true, "segment_red2.png", 3},
        {true, 1, true, "segment_expensive.png", 3},
        {false, 0, true, "segment_expensive.png", 3},
        {true, 1, false, nullptr, -1},
        {false, 0, false, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rated << c.unlock << c.atMaximum);
        setBoolPreference("hasrate100", c.rated);
        RemoteSwitches.unlock = c.unlock;
        pinRandomToMaximum(c.atMaximum);
        HelloWorld_Inchy* game = startGame();
        ASSERT_NE(nullptr, game);
        const char* skin = game->worm->skin;
        ASSERT_NE(nullptr, skin);
        if (c.skin) {
            EXPECT_STREQ(c.skin, skin);
        } else {
            EXPECT_TRUE(std::find_if(std::begin(Player2::kSkins), std::end(Player2::kSkins), [&](const char* s) {
                            return std::string(s) == skin;
                        }) != std::end(Player2::kSkins));
        }
        if (c.background >= 0) {
            EXPECT_EQ(c.background, game->backgroundIndex);
        }
        EXPECT_GE(game->backgroundIndex, 0);
        EXPECT_LT(game->backgroundIndex, 4);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(skin);
        ASSERT_NE(nullptr, texture);
        for (CCSprite* segment : game->worm->segments) EXPECT_EQ(texture, segment->getTexture());
        // The top of the step range too: 60 degrees on.
        if (c.atMaximum) {
            step(31);
            float gap = clockwiseFrom(angleOf(game->logs[0]->getPosition(), game->wheelCentre),
                                      angleOf(game->logs[1]->getPosition(), game->wheelCentre));
            EXPECT_NEAR(60, gap, 1e-2);
        }
        pinRandomToMaximum(false);
        leave();
    }
    RemoteSwitches.unlock = 0;
}

TEST_F(InchwormTest, AWholeSeededRunToThePanelAndTheTotal)
{
    // The picture halfway through the run is drawn and written.
    basalt::test::TempDir pictures;
    fixSeed(21);
    setIntPreference("vorkeshkey", 5);
    HelloWorld_Inchy* game = startGame();
    ASSERT_NE(nullptr, game);
    step(31);
    tap(CCPoint(320, 480));
    // Grip eight logs, each as soon as the head is over it by the game's own
    // reach rule; then let the head run past the ninth.
    for (int log = 0; log < 8; ++log) {
        ASSERT_TRUE(stepUntil(
            [&] {
                HelloWorld_Inchy::Reach r = game->reach();
                return game->motion == HelloWorld_Inchy::kStretching && r.distance < r.limit;
            },
            300))
            << log;
        tap(CCPoint(320, 480));
        ASSERT_EQ(log + 1, game->score);
        ASSERT_FALSE(game->dead);
        if (log == 4) {
            step(20);
            EXPECT_TRUE(savePicture(pictures.file("inchworm-run.png")));
        }
    }
    EXPECT_STREQ("8", game->scoreLabel->getString());
    EXPECT_EQ(10u, game->logs.size());
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 300));
    EXPECT_FALSE(result().shown);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 90));
    EXPECT_EQ(21, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(8, result().score);
    EXPECT_EQ(13, intPreference("vorkeshkey"));
    EXPECT_EQ(8, timesPlayed("point.mp3"));
    EXPECT_EQ(9, timesPlayed("tap_1.mp3"));
}

}  // namespace
