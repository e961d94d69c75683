// The match-colour game: the row of ten blocks and its shifts (the colour
// under every column swaps, the carried block wraps, taps during a shift
// are lost), the landing rule at its edge, catches and the crash, the
// timing of the first piece, the first-play hint, and a whole seeded run
// played from the game's state to the result panel.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/play/GameOverLayer.h"
#include "app/games/matchcolour/HelloWorld_MatchColor.h"
#include "basalt/effects/CCMotionStreak.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/sprites/CCSprite.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

const char kMatchColourHintKey[] = "matchcolor1intro11hintTimes105";

class MatchColorTest : public GameTest
{
protected:
    HelloWorld_MatchColor* startGame(int hintTimes = 2)
    {
        setIntPreference(kMatchColourHintKey, hintTimes);
        HelloWorld_MatchColor* game = start<HelloWorld_MatchColor>(15);
        EXPECT_NE(nullptr, game);
        return game;
    }
    // No more pieces than the test makes.
    void quiet(HelloWorld_MatchColor* game) { game->unschedule(schedule_selector(HelloWorld_MatchColor::spawnPiece)); }
    // A piece of the colour in the column at the height.
    CCSprite* place(HelloWorld_MatchColor* game, int colour, int column, float y)
    {
        game->spawnPiece(0);
        CCSprite* piece = game->pieces.back();
        CCSprite* model = CCSprite::create(colour == 0 ? "creeps_red.png" : "creeps_green.png");
        piece->setTexture(model->getTexture());
        piece->setTag(colour);
        piece->setPosition(CCPoint(80 * (column + 0.5f), y));
        return piece;
    }
    // Half the block's height plus half the piece's, as drawn.
    float reach(HelloWorld_MatchColor* game, CCSprite* piece)
    {
        CCSprite* block = game->nearestBlock(piece->getPositionX());
        return block->getContentSize().height * block->getScaleY() / 2 +
               piece->getContentSize().height * piece->getScaleY() / 2;
    }
    CCPoint anywhere() { return CCPoint(320, 600); }
};

TEST_F(MatchColorTest, TenBlocksForEightColumnsRedAndGreenInTurn)
{
    HelloWorld_MatchColor* game = startGame();
    ASSERT_NE(nullptr, game);
    const CCSize& design = view()->getDesignResolutionSize();
    EXPECT_EQ(640, design.width);
    ASSERT_EQ(10u, game->blocks.size());
    EXPECT_EQ(9, game->endBlock);
    EXPECT_EQ(game->visibleOrigin.y + 200, game->rowY);
    for (int j = 0; j < 10; ++j) {
        CCSprite* block = game->blocks[j];
        EXPECT_EQ(j % 2, block->getTag()) << j;
        EXPECT_FLOAT_EQ(40 + 80 * j, block->getPositionX()) << j;
        EXPECT_FLOAT_EQ(game->rowY, block->getPositionY()) << j;
        EXPECT_FLOAT_EQ(80, block->getContentSize().width * block->getScaleX()) << j;
    }
    EXPECT_TRUE(game->isStarted());
    EXPECT_STREQ("0", game->scoreLabel->getString());
}

TEST_F(MatchColorTest, EveryShiftSwapsTheColourUnderEachColumnAndTheCarriedBlockWraps)
{
    HelloWorld_MatchColor* game = startGame();
    ASSERT_NE(nullptr, game);
    quiet(game);
    // Twelve shifts: the carried block runs 9, 8, ... 0, then 9 again.
    for (int shift = 1; shift <= 12; ++shift) {
        SCOPED_TRACE(shift);
        int carried = game->endBlock;
        tap(anywhere());
        step(3);  // the 0.02 s move is over
        EXPECT_EQ(0, game->rowLayer->numberOfRunningActions());
        EXPECT_FLOAT_EQ(80.0f * shift, game->rowLayer->getPositionX());
        EXPECT_EQ(carried == 0 ? 9 : carried - 1, game->endBlock);
        // The carried block now fills column 0.
        EXPECT_EQ(game->blocks[carried], game->nearestBlock(40));
        for (int column = 0; column < 8; ++column) {
            EXPECT_EQ((column + shift) % 2, game->colourUnder(80 * column + 40)) << "column " << column;
            // Every column is covered by a block right under it.
            CCSprite* block = game->nearestBlock(80 * column + 40);
            EXPECT_NEAR(80 * column + 40, block->getPositionX() + game->rowLayer->getPositionX(), 0.01f);
        }
    }
}

TEST_F(MatchColorTest, ATapDuringTheShiftIsLost)
{
    HelloWorld_MatchColor* game = startGame();
    ASSERT_NE(nullptr, game);
    quiet(game);
    tap(anywhere());
    EXPECT_EQ(1u, game->rowLayer->numberOfRunningActions());
    tap(anywhere());  // same frame: the row is still moving
    EXPECT_EQ(8, game->endBlock);
    step(3);
    EXPECT_FLOAT_EQ(80, game->rowLayer->getPositionX());
    tap(anywhere());
    step(3);
    EXPECT_FLOAT_EQ(160, game->rowLayer->getPositionX());
    EXPECT_EQ(7, game->endBlock);
}

TEST_F(MatchColorTest, APieceLandsBelowHalfTheBlockPlusHalfItselfScaled)
{
    struct Case
    {
        float pieceScaleY;
        float beyondReach;  // distance above the reach
        bool lands;
    };
    const Case cases[] = {{1, 0.01f, false}, {1, -0.01f, true},    {2, 0.01f, false},
                          {2, -0.01f, true}, {0.5f, -0.01f, true}, {0.5f, 0.01f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieceScaleY << " " << c.beyondReach);
        HelloWorld_MatchColor* game = startGame();
        ASSERT_NE(nullptr, game);
        quiet(game);
        int colour = game->colourUnder(200);
        CCSprite* piece = place(game, colour, 2, 0);
        piece->setScaleY(c.pieceScaleY);
        piece->setPositionY(game->rowY + reach(game, piece) + c.beyondReach);
        step();
        EXPECT_EQ(c.lands ? 1 : 0, game->score);
        EXPECT_EQ(c.lands ? 0u : 1u, game->pieces.size());
        leave();
    }
}

TEST_F(MatchColorTest, SameColourScoresOtherColourBurstsAndThePanelComesHalfASecondLater)
{
    HelloWorld_MatchColor* game = startGame();
    ASSERT_NE(nullptr, game);
    quiet(game);
    // Two catches in one frame, in different columns.
    CCSprite* first = place(game, game->colourUnder(40), 0, game->rowY + 10);
    CCMotionStreak* trail = game->getStreak(first);
    ASSERT_NE(nullptr, trail);
    place(game, game->colourUnder(600), 7, game->rowY - 10);
    step();
    EXPECT_EQ(2, game->score);
    EXPECT_STREQ("2", game->scoreLabel->getString());
    EXPECT_TRUE(game->pieces.empty());
    EXPECT_EQ(nullptr, game->getStreak(first));
    EXPECT_EQ(game, trail->getParent());  // it fades where it is

    // The other colour in column 3: the piece's own colour bursts there.
    int wrong = 1 - game->colourUnder(280);
    CCSprite* bad = place(game, wrong, 3, game->rowY);
    CCSprite* falling = place(game, 0, 5, game->rowY + 500);
    CCPoint fallingAt = falling->getPosition();
    step();
    EXPECT_TRUE(game->isDead());
    CCParticleSystemQuad* burst = game->explosions[wrong];
    EXPECT_EQ(bad->getPosition().x, burst->getPosition().x);
    EXPECT_EQ(bad->getPosition().y, burst->getPosition().y);
    EXPECT_TRUE(burst->isActive());
    EXPECT_FALSE(game->explosions[1 - wrong]->isActive());
    // The frame's step stopped: the other piece did not move.
    EXPECT_EQ(fallingAt.y, falling->getPositionY());

    // Touches after the crash are refused and shift nothing.
    float rowX = game->rowLayer->getPositionX();
    EXPECT_FALSE(game->ccTouchBegan(nullptr, nullptr));
    tap(anywhere());
    step(3);
    EXPECT_EQ(rowX, game->rowLayer->getPositionX());
    EXPECT_EQ(fallingAt.y, falling->getPositionY());

    stepSeconds(0.4);
    EXPECT_FALSE(result().shown);
    stepSeconds(0.15);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(15, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(2, result().score);
    EXPECT_EQ(2, intPreference("vorkeshkey"));
}

TEST_F(MatchColorTest, TheFirstPieceComesAfterAHalfSecondAndMeetsTheRowFromAbove)
{
    HelloWorld_MatchColor* game = startGame();
    ASSERT_NE(nullptr, game);
    double begun = seconds();
    ASSERT_TRUE(stepUntil([&] { return !game->pieces.empty(); }));
    EXPECT_NEAR(0.55, seconds() - begun, 1.5 * kFrameTime);
    CCSprite* piece = game->pieces.front();
    float top = game->visibleOrigin.y + game->visibleSize.height;
    EXPECT_FLOAT_EQ(top + 200, piece->getPositionY());
    EXPECT_FLOAT_EQ(80, piece->getContentSize().width * piece->getScaleX());
    EXPECT_EQ(0, static_cast<int>(piece->getPositionX() - 40) % 80);

    // Fall (top + 200 - rowY) at 400 points a second, less half the piece
    // and half the block: 2.2 s at a visible height of 960.
    EXPECT_FLOAT_EQ(960, game->visibleSize.height);
    double spawned = seconds();
    ASSERT_TRUE(stepUntil([&] { return game->score > 0 || game->isDead(); }));
    double fall = (top + 200 - game->rowY - reach(game, piece)) / 400.0;
    EXPECT_NEAR(2.2, fall, 1e-4);
    EXPECT_NEAR(fall, seconds() - spawned, 2 * kFrameTime);
}

TEST_F(MatchColorTest, AWholeSeededRunPlayedFromTheGamesState)
{
    fixSeed(7);
    setIntPreference("vorkeshkey", 0);
    HelloWorld_MatchColor* game = startGame();
    ASSERT_NE(nullptr, game);
    // Shift whenever the colour under the lowest piece is wrong, until ten
    // pieces are caught; then stop and let the next wrong one burst.
    bool play = true;
    ASSERT_TRUE(stepUntil(
        [&] {
            if (game->score >= 10) play = false;
            if (play && !game->pieces.empty() && game->rowLayer->numberOfRunningActions() == 0) {
                CCSprite* lowest = game->pieces.front();
                if (game->colourUnder(lowest->getPositionX()) != lowest->getTag()) tap(anywhere());
            }
            return game->isDead();
        },
        60 * 120));
    EXPECT_GE(game->score, 10);
    int score = game->score;
    stepSeconds(0.6);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(15, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(score, result().score);
    EXPECT_EQ(score, intPreference("vorkeshkey"));
}

}  // namespace
