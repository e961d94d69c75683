// The heptagon bounce game: the bounce's gravity and speed, the first
// landing that scores without a tap and the second that ends the run, the
// turns (seven bring the heptagon back, a tap during a turn is lost but
// sounds), the side a landing during a turn is judged by, the ball's next
// colour, the hint's first tap, the picture's sides and inner face as drawn,
// and a whole seeded run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/games/heptagon/HelloWorld_CrazyBounce.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/labels/CCLabelTTF.h"
#include "support/GameHarness.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

const char kHeptagonHintKey[] = "crazybouncehinthintTimes105";

class HeptagonBounceTest : public GameTest
{
protected:
    HelloWorld_CrazyBounce* startGame(int hintTimes = 2)
    {
        setIntPreference(kHeptagonHintKey, hintTimes);
        HelloWorld_CrazyBounce* game = start<HelloWorld_CrazyBounce>(14);
        EXPECT_NE(nullptr, game);
        return game;
    }
    // The ball will land within the next frame or two.
    static bool aboutToLand(HelloWorld_CrazyBounce* game)
    {
        return game->ballSpeed < 0 && game->ball->getPositionY() - game->landingY() < -game->ballSpeed * 2.5f / 60;
    }
    // Taps until the side of the ball's colour is at the bottom, one tap per
    // finished turn.
    void turnToBall(HelloWorld_CrazyBounce* game)
    {
        int turns = (game->ball->getTag() - game->bottomSide + 7) % 7;
        for (int i = 0; i < turns; ++i) {
            tap(CCPoint(320, 300));
            ASSERT_TRUE(stepUntil([&] { return game->heptagon->numberOfRunningActions() == 0; }, 10));
        }
    }
};

TEST_F(HeptagonBounceTest, WithNoTapTheFirstLandingScoresAndTheSecondEndsTheRun)
{
    HelloWorld_CrazyBounce* game = startGame();
    ASSERT_NE(nullptr, game);
    EXPECT_NEAR(1388.889f, HelloWorld_CrazyBounce::gravity(), 0.01f);
    EXPECT_NEAR(833.333f, HelloWorld_CrazyBounce::bounceSpeed(), 0.01f);
    EXPECT_TRUE(game->started);
    EXPECT_EQ(0, game->ball->getTag());
    EXPECT_EQ(0, game->bottomSide);
    // The ball lands on the inner face, 40 above the picture's lower edge.
    EXPECT_FLOAT_EQ(game->screenCenter.y - 260 + 40 + 32, game->landingY());

    const double t0 = seconds();
    float lowest = game->ball->getPositionY();
    ASSERT_TRUE(stepUntil(
        [&] {
            lowest = std::min(lowest, game->ball->getPositionY());
            return game->score == 1;
        },
        60));
    // Fallen about 188 units under gravity: a little over half a second.
    EXPECT_NEAR(sqrt(2 * 188 / 1388.889), seconds() - t0, 2.5 / 60);
    EXPECT_GT(lowest, game->landingY() - 833.4f / 60);
    EXPECT_FLOAT_EQ(HelloWorld_CrazyBounce::bounceSpeed(), game->ballSpeed);
    int colour = game->ball->getTag();
    EXPECT_GE(colour, 1);
    EXPECT_LE(colour, 5);
    EXPECT_STREQ("1", game->scoreLabel->getString());
    EXPECT_EQ(1, timesPlayed("point.mp3"));

    // Up 250 and back in 1.2 s: the next landing, on the red side again.
    float highest = 0;
    ASSERT_TRUE(stepUntil(
        [&] {
            highest = std::max(highest, game->ball->getPositionY());
            return game->dead;
        },
        80));
    EXPECT_NEAR(game->landingY() + 250, highest, 15);
    EXPECT_EQ(1, game->score);
    EXPECT_EQ(1, timesPlayed("die1.mp3"));
    // Frozen, and the panel half a second on.
    CCPoint ballAt = game->ball->getPosition();
    stepSeconds(0.48);
    EXPECT_TRUE(ballAt.equals(game->ball->getPosition()));
    EXPECT_FALSE(result().shown);
    step(3);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(14, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(1, result().score);
    // Touches fall through to the panel now.
    EXPECT_FALSE(game->ccTouchBegan(nullptr, nullptr));
}

TEST_F(HeptagonBounceTest, SevenTurnsBringTheHeptagonBackAndTheDrawnSidesFollowTheBallColours)
{
    // Red, gray, yellow, purple, blue, orange, green, as the balls are.
    const test::Pixel colours[7] = {{235, 77, 75, 255},  {149, 165, 166, 255}, {246, 200, 35, 255}, {155, 89, 182, 255},
                                    {52, 152, 219, 255}, {243, 140, 40, 255},  {46, 204, 113, 255}};
    HelloWorld_CrazyBounce* game = startGame();
    ASSERT_NE(nullptr, game);
    // The ball held still at the centre while the heptagon turns.
    game->unscheduleUpdate();
    const float lowerEdge = game->screenCenter.y - 260;
    for (int turn = 0; turn <= 7; ++turn) {
        SCOPED_TRACE(turn);
        step();
        EXPECT_EQ(turn % 7, game->bottomSide);
        EXPECT_NEAR(-360.0f / 7 * turn, game->heptagon->getRotation(), 1e-3);
        // The bottom side in its colour up to its inner face, 40 above the
        // picture's lower edge; the white inside above it.
        for (float up : {14.0f, 25.0f, 37.0f}) {
            test::Pixel p = pixelAt(CCPoint(game->screenCenter.x, lowerEdge + up));
            EXPECT_TRUE(test::near(colours[turn % 7], p, 6)) << up << " " << test::toString(p);
        }
        EXPECT_TRUE(
            test::near(test::Pixel{255, 255, 255, 255}, pixelAt(CCPoint(game->screenCenter.x, lowerEdge + 43)), 6));
        if (turn == 7) break;
        tap(CCPoint(320, 300));
        // The side changes only when the turn ends.
        EXPECT_EQ(turn % 7, game->bottomSide);
        step(3);
        EXPECT_EQ(turn % 7, game->bottomSide);
        step(2);
    }
    EXPECT_EQ(7, timesPlayed("tap_1.mp3"));
}

TEST_F(HeptagonBounceTest, TapsWithinOneTurnTurnItOnceAndEachSounds)
{
    const struct
    {
        int framesBetween;  // of 1/60 s
        int turns;
    } cases[] = {{0, 1}, {1, 1}, {3, 1}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesBetween);
        HelloWorld_CrazyBounce* game = startGame();
        ASSERT_NE(nullptr, game);
        clearPlayedEffects();
        tap(CCPoint(100, 100));
        step(c.framesBetween);
        tap(CCPoint(500, 700));
        step(10);
        EXPECT_EQ(c.turns, game->bottomSide);
        EXPECT_NEAR(-360.0f / 7 * c.turns, game->heptagon->getRotation(), 1e-3);
        EXPECT_EQ(2, timesPlayed("tap_1.mp3"));
        leave();
    }
}

TEST_F(HeptagonBounceTest, ALandingDuringATurnIsJudgedByTheSideFromBeforeIt)
{
    const struct
    {
        int ballColour;
        bool scores;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ballColour);
        HelloWorld_CrazyBounce* game = startGame();
        ASSERT_NE(nullptr, game);
        game->ball->setTag(c.ballColour);
        ASSERT_TRUE(stepUntil([&] { return aboutToLand(game); }, 60));
        tap(CCPoint(320, 300));
        ASSERT_TRUE(stepUntil([&] { return game->score > 0 || game->dead; }, 3));
        // Landed mid-turn, on side 0.
        EXPECT_EQ(0, game->bottomSide);
        EXPECT_EQ(c.scores ? 1 : 0, game->score);
        EXPECT_EQ(!c.scores, game->dead);
        float rotation = game->heptagon->getRotation();
        EXPECT_LT(rotation, 0);
        EXPECT_GT(rotation, -360.0f / 7);
        step(6);
        if (c.scores) {
            // The turn goes on to its end.
            EXPECT_EQ(1, game->bottomSide);
            EXPECT_NEAR(-360.0f / 7, game->heptagon->getRotation(), 1e-3);
        } else {
            // The run ended: the turn froze where it was.
            EXPECT_EQ(0, game->bottomSide);
            EXPECT_EQ(rotation, game->heptagon->getRotation());
        }
        leave();
    }
}

TEST_F(HeptagonBounceTest, TheNewColourIsOneToFiveOnNeverTheSameNorSixOn)
{
    HelloWorld_CrazyBounce* game = startGame();
    ASSERT_NE(nullptr, game);
    game->unscheduleUpdate();
    // One landing: the ball just above the face, falling, the side below
    // in its colour.
    auto land = [&] {
        game->bottomSide = game->ball->getTag();
        game->ball->setPositionY(game->landingY() + 1);
        game->ballSpeed = -100;
        game->update(1.0f / 60);
    };
    int seen[7] = {0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        int before = game->ball->getTag();
        land();
        ASSERT_EQ(i + 1, game->score);
        int after = game->ball->getTag();
        ASSERT_GE(after, 0);
        ASSERT_LT(after, 7);
        seen[(after - before + 7) % 7] += 1;
    }
    EXPECT_EQ(0, seen[0]);
    EXPECT_EQ(0, seen[6]);
    for (int on = 1; on <= 5; ++on) EXPECT_GT(seen[on], 20) << on;
    // The top of the draw's range is five on.
    pinRandomToMaximum(true);
    for (int i = 0; i < 7; ++i) {
        int before = game->ball->getTag();
        land();
        EXPECT_EQ((before + 5) % 7, game->ball->getTag());
    }
    EXPECT_FALSE(game->dead);
}

TEST_F(HeptagonBounceTest, AWholeSeededRunToThePanelAndTheTotal)
{
    // The picture halfway through the run is drawn and written.
    basalt::test::TempDir pictures;
    fixSeed(14);
    setIntPreference("vorkeshkey", 3);
    HelloWorld_CrazyBounce* game = startGame(0);
    ASSERT_NE(nullptr, game);
    tap(CCPoint(320, 480));
    // Before each landing, turn the side of the ball's colour to the
    // bottom; after ten points, let the next landing miss.
    for (int point = 0; point < 10; ++point) {
        turnToBall(game);
        ASSERT_EQ(game->ball->getTag(), game->bottomSide);
        ASSERT_TRUE(stepUntil([&] { return game->score == point + 1 || game->dead; }, 120));
        ASSERT_FALSE(game->dead) << point;
        if (point == 4) {
            EXPECT_TRUE(savePicture(pictures.file("heptagon-run.png")));
        }
    }
    EXPECT_STREQ("10", game->scoreLabel->getString());
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 120));
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 40));
    EXPECT_EQ(14, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(10, result().score);
    EXPECT_EQ(13, intPreference("vorkeshkey"));
    EXPECT_EQ(10, timesPlayed("point.mp3"));
}

// The first-play hint's line keeps off the heptagon and the score.
TEST_F(HeptagonBounceTest, HintLineKeepsOffTheHeptagonAndTheScore)
{
    HelloWorld_CrazyBounce* game = startGame(0);
    ASSERT_NE(nullptr, game->hintLayer);
    CCLayerColor* overlay = game->hintLayer;
    CCNode* line = findNode([overlay](CCNode* n) { return n->getParent() == overlay && dynamic_cast<CCLabelTTF*>(n); });
    ASSERT_NE(nullptr, line);
    const CCRect hint = worldBox(line);
    EXPECT_FALSE(hint.intersectsRect(worldBox(game->heptagon)));
    EXPECT_FALSE(hint.intersectsRect(worldBox(game->scoreLabel)));
}

}  // namespace
