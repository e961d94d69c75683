// Chop the trunk: the piece draw and its neighbour rule, the tree as it
// starts, the gauge's timing, the two ways a branch ends the run, the
// first touch, the hint counter, quick chops that keep the trunk on its
// grid, and a whole seeded run to the result panel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/play/GameOverLayer.h"
#include "app/base/GameRandom.h"
#include "app/games/chop/HelloWorld_Timberman.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/sprites/CCSprite.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

const char* const kChopHintKey = "timbermanhintTimes105";
const int kLeft = HelloWorld_Timberman::kBranchLeft;
const int kNone = HelloWorld_Timberman::kNoBranch;
const int kRight = HelloWorld_Timberman::kBranchRight;

TEST(ChopRules, KindsSidesAndImages)
{
    struct Case
    {
        int kind;
        int side;
        const char* summer;
        const char* winter;
    };
    const Case cases[] = {
        {1, kLeft, "wood_left.png", "wood_left_snow.png"},    {2, kLeft, "wood_left_2.png", "wood_left_2_snow.png"},
        {3, kNone, "wood_middle.png", "wood_middle.png"},     {4, kNone, "wood_middle_2.png", "wood_middle_2.png"},
        {5, kRight, "wood_right.png", "wood_right_snow.png"}, {6, kRight, "wood_right_2.png", "wood_right_2_snow.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.side, HelloWorld_Timberman::sideOfKind(c.kind));
        EXPECT_STREQ(c.summer, HelloWorld_Timberman::pieceImage(c.kind, 1));
        EXPECT_STREQ(c.winter, HelloWorld_Timberman::pieceImage(c.kind, 2));
    }
    EXPECT_EQ(nullptr, HelloWorld_Timberman::pieceImage(0, 1));
    EXPECT_EQ(nullptr, HelloWorld_Timberman::pieceImage(7, 2));
}

TEST(ChopRules, ABranchNeverFollowsOneOnTheOtherSideAndTheFirstThreeAreBare)
{
    struct Case
    {
        int lastSide;
        int lowestKind;
        int highestKind;
    };
    const Case cases[] = {{kLeft, 1, 4}, {kNone, 1, 6}, {kRight, 3, 6}};
    for (unsigned int seed = 1; seed <= 20; ++seed) {
        fixGameSeed(seed);
        for (const Case& c : cases) {
            bool seen[7] = {};
            for (int n = 0; n < 200; ++n) {
                int kind = HelloWorld_Timberman::drawPieceKind(c.lastSide, 3 + n % 5);
                ASSERT_GE(kind, c.lowestKind) << "after side " << c.lastSide << " seed " << seed;
                ASSERT_LE(kind, c.highestKind) << "after side " << c.lastSide << " seed " << seed;
                seen[kind] = true;
            }
            for (int kind = c.lowestKind; kind <= c.highestKind; ++kind) EXPECT_TRUE(seen[kind]) << kind;
        }
        // A whole chain as the trunk grows it: the lowest three are bare and
        // no branch follows one on the other side.
        int last = kNone;
        for (int pieces = 0; pieces < 500; ++pieces) {
            int side = HelloWorld_Timberman::sideOfKind(HelloWorld_Timberman::drawPieceKind(last, pieces));
            if (pieces < 3) {
                ASSERT_EQ(kNone, side) << pieces;
            }
            ASSERT_FALSE(last == kLeft && side == kRight) << "seed " << seed << " piece " << pieces;
            ASSERT_FALSE(last == kRight && side == kLeft) << "seed " << seed << " piece " << pieces;
            last = side;
        }
    }
    // The bare piece still takes its draw: the chain after it is the same.
    fixGameSeed(7);
    HelloWorld_Timberman::drawPieceKind(kNone, 0);
    int afterForced = HelloWorld_Timberman::drawPieceKind(kNone, 5);
    fixGameSeed(7);
    HelloWorld_Timberman::drawPieceKind(kNone, 5);
    EXPECT_EQ(afterForced, HelloWorld_Timberman::drawPieceKind(kNone, 5));
    unfixGameSeed();
}

class ChopTest : public GameTest
{
protected:
    HelloWorld_Timberman* startChop(int hintTimes = 2)
    {
        setIntPreference(kChopHintKey, hintTimes);
        HelloWorld_Timberman* game = start<HelloWorld_Timberman>(8);
        EXPECT_NE(nullptr, game);
        return game;
    }
    CCPoint sidePoint(int side) const { return side == 1 ? CCPoint(100, 300) : CCPoint(700, 300); }
    // The side (1 left, 2 right) where neither the lowest piece nor the one
    // that comes down next has its branch. There always is one: a branch
    // never follows one on the other side.
    static int safeSide(HelloWorld_Timberman* game)
    {
        int low = game->trunkPieces[0]->getTag();
        int next = game->trunkPieces[1]->getTag();
        if (low == kLeft || next == kLeft) return 2;
        return 1;
    }
    // Chops on the safe side until the trunk matches, at most 200 chops
    // spaced 0.2 s apart so that the gauge never runs empty.
    bool chopUntil(HelloWorld_Timberman* game, const std::function<bool()>& done)
    {
        for (int n = 0; n < 200; ++n) {
            if (done()) return true;
            tap(sidePoint(safeSide(game)));
            if (game->dead) return false;
            step(12);
        }
        return done();
    }
    void expectOnGrid(HelloWorld_Timberman* game)
    {
        for (size_t i = 0; i < game->trunkPieces.size(); ++i) {
            EXPECT_FLOAT_EQ(game->pieceY(static_cast<int>(i)), game->trunkPieces[i]->getPositionY()) << "piece " << i;
        }
    }
};

TEST_F(ChopTest, ANewTreeStandsOnItsGridWithThreeBarePiecesAtTheFoot)
{
    for (unsigned int seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        fixSeed(seed);
        HelloWorld_Timberman* game = startChop();
        ASSERT_NE(nullptr, game);
        EXPECT_TRUE(game->season == 1 || game->season == 2);
        ASSERT_EQ(10u, game->trunkPieces.size());
        // The foot is 120 high: the trunk starts at 130 + 60.
        EXPECT_FLOAT_EQ(190, game->trunkBaseY);
        const float cx = game->visibleOrigin.x + game->visibleSize.width / 2;
        int last = kNone;
        for (size_t i = 0; i < game->trunkPieces.size(); ++i) {
            CCSprite* piece = game->trunkPieces[i];
            int side = piece->getTag();
            if (i < 3) {
                EXPECT_EQ(kNone, side) << i;
            }
            EXPECT_FALSE((last == kLeft && side == kRight) || (last == kRight && side == kLeft)) << i;
            EXPECT_FLOAT_EQ(190 + 186.0f * i, piece->getPositionY()) << i;
            // The trunk column is the same whatever the branch.
            float trunkLeft = side == kLeft   ? piece->getPositionX() - 232
                              : side == kNone ? piece->getPositionX() - 116
                                              : piece->getPositionX();
            EXPECT_FLOAT_EQ(cx - 116, trunkLeft) << i;
            EXPECT_FLOAT_EQ(side == kLeft ? 1 : side == kNone ? 0.5f : 0, piece->getAnchorPoint().x) << i;
            last = side;
        }
        EXPECT_EQ(last, game->lastSide);
        EXPECT_EQ(0, game->playerSide);
        EXPECT_EQ(50, game->gauge);
        ASSERT_NE(nullptr, game->gaugeBar);
        EXPECT_FLOAT_EQ(0.5f, game->gaugeBar->getScaleX());
        leave();
    }
}

TEST_F(ChopTest, OneSafeChopThenNothingEndsTheRunFiveAndAHundredthSecondsLater)
{
    HelloWorld_Timberman* game = startChop();
    ASSERT_NE(nullptr, game);
    // Nothing drains before the first touch.
    stepSeconds(2);
    EXPECT_EQ(50, game->gauge);
    tap(sidePoint(2));
    EXPECT_EQ(1, game->score);
    EXPECT_EQ(51.5f, game->gauge);
    EXPECT_EQ(2, game->playerSide);
    EXPECT_TRUE(game->player->isFlipX());
    // 51.5 at 10 a second: 309 frames.
    step(307);
    EXPECT_FALSE(game->dead);
    EXPECT_NEAR(51.5f / 100 - 307 / 600.0f, game->gaugeBar->getScaleX(), 1e-4);
    step(3);
    ASSERT_TRUE(game->dead);
    EXPECT_LE(game->gauge, 0);
    // The game's effects reach the effect listener.
    EXPECT_EQ(1, timesPlayed("tap_1.mp3"));
    EXPECT_EQ(1, timesPlayed("die1.mp3"));
    // Touches are refused from now on; the panel comes 0.5 s after the end.
    EXPECT_FALSE(claimsTouch(game, sidePoint(1)));
    EXPECT_EQ(1, game->score);
    step(28);
    EXPECT_FALSE(result().shown);
    step(4);
    expectPanel(8, 1);
}

TEST_F(ChopTest, WalkingIntoTheLowestBranchEndsAtOnceWithoutScoring)
{
    fixSeed(3);
    HelloWorld_Timberman* game = startChop();
    ASSERT_NE(nullptr, game);
    ASSERT_TRUE(chopUntil(game, [&] { return game->trunkPieces[0]->getTag() != kNone; }));
    int score = game->score;
    float gauge = game->gauge;
    CCSprite* low = game->trunkPieces[0];
    int side = low->getTag() == kLeft ? 1 : 2;
    EXPECT_FALSE(claimsTouch(game, sidePoint(side)));
    EXPECT_TRUE(game->dead);
    EXPECT_EQ(side, game->playerSide);
    EXPECT_EQ(score, game->score);
    EXPECT_EQ(gauge, game->gauge);
    EXPECT_EQ(low, game->trunkPieces[0]);
    EXPECT_EQ(10u, game->trunkPieces.size());
    stepSeconds(0.6);
    PanelResult r = result();
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(score, r.score);
}

TEST_F(ChopTest, ABranchComingDownOnThePlayerScoresThatChopThenEnds)
{
    fixSeed(5);
    HelloWorld_Timberman* game = startChop();
    ASSERT_NE(nullptr, game);
    ASSERT_TRUE(chopUntil(
        game, [&] { return game->trunkPieces[0]->getTag() == kNone && game->trunkPieces[1]->getTag() != kNone; }));
    int score = game->score;
    int side = game->trunkPieces[1]->getTag() == kLeft ? 1 : 2;
    CCSprite* coming = game->trunkPieces[1];
    EXPECT_TRUE(claimsTouch(game, sidePoint(side)));
    EXPECT_TRUE(game->dead);
    EXPECT_EQ(score + 1, game->score);
    EXPECT_EQ(coming, game->trunkPieces[0]);
    ASSERT_NE(nullptr, game->scoreLabel);
    EXPECT_EQ(std::to_string(score + 1), game->scoreLabel->getString());
    stepSeconds(0.6);
    PanelResult r = result();
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(8, r.gameId);
    EXPECT_EQ(score + 1, r.score);
}

TEST_F(ChopTest, QuickChopsLeaveEveryPieceOnItsOwnPlace)
{
    struct Case
    {
        int framesBetween;  // frames between the two chops: 0 is the same frame
    };
    const Case cases[] = {{0}, {1}, {3}, {5}, {7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesBetween);
        fixSeed(11);
        HelloWorld_Timberman* game = startChop();
        ASSERT_NE(nullptr, game);
        // The first two chops are always safe.
        tap(sidePoint(1));
        step(c.framesBetween);
        tap(sidePoint(1));
        EXPECT_EQ(2, game->score);
        // Halfway through the newest drop every piece is above its place.
        step(3);
        for (size_t i = 0; i < game->trunkPieces.size(); ++i) {
            EXPECT_GT(game->trunkPieces[i]->getPositionY(), game->pieceY(static_cast<int>(i))) << i;
        }
        step(10);
        ASSERT_EQ(10u, game->trunkPieces.size());
        expectOnGrid(game);
        leave();
    }
}

TEST_F(ChopTest, ThePanelAlwaysGetsTheChopId)
{
    HelloWorld_Timberman* game = startChop();
    ASSERT_NE(nullptr, game);
    game->gameId = 3;
    tap(sidePoint(2));
    game->gauge = 0.01f;
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 60));
    EXPECT_EQ(8, result().gameId);
    EXPECT_EQ(1, result().score);
}

TEST_F(ChopTest, WholeSeededRunToThePanelAndTheTotal)
{
    setIntPreference("vorkeshkey", 5);
    fixSeed(2026);
    HelloWorld_Timberman* game = startChop();
    ASSERT_NE(nullptr, game);
    // Forty chops, each on the side without a branch, then nothing: the
    // gauge runs out.
    int frame = 0;
    ASSERT_TRUE(stepUntil(
        [&] {
            if (++frame % 5 == 0) tap(sidePoint(safeSide(game)));
            return game->score >= 40 || game->dead;
        },
        60 * 30));
    ASSERT_FALSE(game->dead);
    EXPECT_EQ(40, game->score);
    step(13);
    expectOnGrid(game);
    // The gauge has grown past its start: 50 + 40 x 1.5 less about 3.5 s.
    EXPECT_GT(game->gauge, 70);
    ASSERT_TRUE(stepUntil([&] { return game->dead; }, 60 * 15));
    EXPECT_FALSE(result().shown);
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 32));
    expectPanel(8, 40, 45);

    // Retry starts a fresh tree.
    step();
    ASSERT_TRUE(pressPanelButton(4));
    step(2);
    HelloWorld_Timberman* again = find<HelloWorld_Timberman>();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(game, again);
    EXPECT_EQ(0, again->score);
    EXPECT_EQ(10u, again->trunkPieces.size());
}

}  // namespace
