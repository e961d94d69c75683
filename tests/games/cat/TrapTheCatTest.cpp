// Trap-the-cat: the new grid, the cat's shortest route and its tie order,
// escape and trap and what reaches the panel, the nearest tile of a tap,
// re-blocking, and a whole run through real touches.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "games/pins/PinsGameFixture.h"
#include "app/base/AppUtils.h"
#include "app/games/cat/HelloWorld_ShenJingMao.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

typedef Recorded<HelloWorld_ShenJingMao> CatGame;
typedef std::pair<int, int> Cell;  // column, row

const int N = HelloWorld_ShenJingMao::kGridSize;

class TrapTheCatTest : public GameFixture
{
protected:
    CatGame* startRecorded()
    {
        CatGame* game = new CatGame();
        game->autorelease();
        game->init(22);
        pushLayer(22, game);
        return game;
    }
    // Every cell free but the listed ones; the cat on its cell.
    static void board(HelloWorld_ShenJingMao* game, Cell cat, const std::vector<Cell>& blocked)
    {
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) game->setTileState(c, r, HelloWorld_ShenJingMao::kFree);
        for (const Cell& b : blocked) game->setTileState(b.first, b.second, HelloWorld_ShenJingMao::kBlocked);
        game->setCatCell(cat.first, cat.second);
    }
    // Every cell blocked but the cat's and the listed ones.
    static void enclosure(HelloWorld_ShenJingMao* game, Cell cat, const std::vector<Cell>& free)
    {
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) game->setTileState(c, r, HelloWorld_ShenJingMao::kBlocked);
        game->setTileState(cat.first, cat.second, HelloWorld_ShenJingMao::kFree);
        for (const Cell& f : free) game->setTileState(f.first, f.second, HelloWorld_ShenJingMao::kFree);
        game->setCatCell(cat.first, cat.second);
    }
    static int blockedCount(HelloWorld_ShenJingMao* game)
    {
        int n = 0;
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) n += game->tileState(c, r) == HelloWorld_ShenJingMao::kBlocked;
        return n;
    }
    void tapCell(CatGame* game, Cell cell) { game->tapAt(game->tilePosition(cell.first, cell.second)); }
    int stored() { return CCUserDefault::sharedUserDefault()->getIntegerForKey("vorkeshkey"); }
};

TEST_F(TrapTheCatTest, NewGridHasEightBlockedCellsAwayFromTheCatAndTheLastCorner)
{
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        CatGame* game = startRecorded();
        EXPECT_EQ(8, blockedCount(game));
        EXPECT_EQ(8u, game->blockedSpriteCount());
        EXPECT_EQ(HelloWorld_ShenJingMao::kFree, game->tileState(4, 4));
        EXPECT_EQ(HelloWorld_ShenJingMao::kFree, game->tileState(8, 8));
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) EXPECT_NE(0, game->tileState(c, r));
        EXPECT_EQ(4, game->getCatColumn());
        EXPECT_EQ(4, game->getCatRow());
        EXPECT_EQ(0, game->getSteps());
        EXPECT_EQ(std::string(localizedString("shenjingmao_stepsyoumade")) + " : 0",
                  game->getStepsLabel()->getString());
        EXPECT_EQ(100, game->getCatSprite()->getZOrder());
        leave();
    }
}

TEST_F(TrapTheCatTest, TilesAreStaggeredSixtyThreeByFiftyFive)
{
    CatGame* game = startRecorded();
    CCPoint a = game->tilePosition(0, 0), b = game->tilePosition(1, 0), c = game->tilePosition(0, 1);
    EXPECT_NEAR(63.333f, b.x - a.x, 0.01f);
    EXPECT_FLOAT_EQ(0, b.y - a.y);
    EXPECT_NEAR(31.667f, c.x - a.x, 0.01f);
    EXPECT_FLOAT_EQ(55, c.y - a.y);
    // The grid is centred across the screen.
    CCPoint left = game->tilePosition(0, 0), right = game->tilePosition(8, 1);
    CCSize size = director()->getVisibleSize();
    CCPoint origin = director()->getVisibleOrigin();
    EXPECT_NEAR(origin.x + size.width / 2, (left.x + right.x) / 2, 0.01f);
}

TEST_F(TrapTheCatTest, CatTakesAShortestRouteWithTiesInNeighbourOrder)
{
    struct Case
    {
        const char* what;
        Cell cat;
        std::vector<Cell> blocked;
        Cell next;
    };
    const Case cases[] = {
        {"border to the left", {1, 4}, {}, {0, 4}},
        {"left blocked: upper left", {1, 4}, {{0, 4}}, {0, 5}},
        {"both left blocked: lower left", {1, 4}, {{0, 4}, {0, 5}}, {0, 3}},
        {"two away: through the left", {2, 4}, {}, {1, 4}},
        {"left blocked: through the upper left", {2, 4}, {{1, 4}}, {1, 5}},
        {"centre: left first", {4, 4}, {}, {3, 4}},
        {"centre, left blocked: upper left", {4, 4}, {{3, 4}}, {3, 5}},
        // Odd rows use their own offsets: upper left of (3, 5) is (3, 6).
        {"odd row: upper left", {3, 5}, {{2, 5}}, {3, 6}},
        // The shorter way wins over the neighbour order: only the right is
        // two steps from the border.
        {"nearer border to the right", {6, 4}, {}, {7, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatGame* game = startRecorded();
        board(game, c.cat, c.blocked);
        game->moveCat();
        EXPECT_EQ(c.next.first, game->getCatColumn());
        EXPECT_EQ(c.next.second, game->getCatRow());
        EXPECT_FALSE(game->isGameOver());
        leave();
    }
}

TEST_F(TrapTheCatTest, EnclosedCatStepsToTheFirstFreeNeighbourUntilAllSixAreBlocked)
{
    CatGame* game = startRecorded();
    enclosure(game, {4, 4}, {{3, 4}, {5, 4}});
    // A tap on a blocked tile far away still counts and the cat moves left.
    tapCell(game, {0, 0});
    EXPECT_EQ(3, game->getCatColumn());
    tapCell(game, {0, 0});
    EXPECT_EQ(4, game->getCatColumn());
    tapCell(game, {3, 4});
    EXPECT_EQ(5, game->getCatColumn());
    EXPECT_FALSE(game->isGameOver());
    tapCell(game, {4, 4});
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(4, game->getSteps());
    EXPECT_EQ(1, game->count("point.mp3"));
    EXPECT_EQ(4, game->count("tap_1.mp3"));
    GameOverLayer* shownPanel = panel();
    ASSERT_NE(nullptr, shownPanel);
    EXPECT_EQ(22, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_FLOAT_EQ(4, result().reportedScore);
    EXPECT_EQ(100, shownPanel->getZOrder());
    // Trapped is a win: the lowest result so far is kept.
    EXPECT_EQ(4, stored());
    // The run is over: touches are not claimed.
    EXPECT_FALSE(game->ccTouchBegan(nullptr, nullptr));
}

TEST_F(TrapTheCatTest, EscapeIsDeclaredOnlyAfterTheNextTapWhichCounts)
{
    CCUserDefault::sharedUserDefault()->setIntegerForKey("vorkeshkey", 7);
    CatGame* game = startRecorded();
    board(game, {1, 4}, {});
    tapCell(game, {8, 8});
    EXPECT_EQ(0, game->getCatColumn());
    EXPECT_FALSE(game->isGameOver());
    EXPECT_EQ(nullptr, panel());
    tapCell(game, {7, 7});
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(2, game->getSteps());
    EXPECT_EQ(HelloWorld_ShenJingMao::kBlocked, game->tileState(7, 7));
    EXPECT_EQ(1, game->count("point.mp3"));
    GameOverLayer* shownPanel = panel();
    ASSERT_NE(nullptr, shownPanel);
    EXPECT_EQ(22, result().gameId);
    EXPECT_TRUE(result().failed);
    EXPECT_FLOAT_EQ(2, result().reportedScore);
    // An escape is a failed run: the total stays.
    EXPECT_EQ(7, stored());
}

TEST_F(TrapTheCatTest, TotalKeepsTheLowestResult)
{
    struct Case
    {
        int stored;
        int kept;
    };
    // One tap traps the cat; a stored value below 1 counts as 999999.
    const Case cases[] = {{0, 1}, {-3, 1}, {5, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CCUserDefault::sharedUserDefault()->setIntegerForKey("vorkeshkey", c.stored);
        CatGame* game = startRecorded();
        enclosure(game, {4, 4}, {{5, 4}});
        tapCell(game, {5, 4});
        EXPECT_TRUE(game->isGameOver());
        EXPECT_EQ(1, game->getSteps());
        EXPECT_EQ(c.kept, stored());
        leave();
    }
}

TEST_F(TrapTheCatTest, ATapAnywherePicksTheNearestTile)
{
    CatGame* game = startRecorded();
    struct Case
    {
        const char* what;
        CCPoint offset;  // from tile (3, 2)
        Cell cell;
    };
    const Case cases[] = {
        {"on the tile", {0, 0}, {3, 2}},
        {"a little right", {20, 5}, {3, 2}},
        {"nearer the right one", {40, 0}, {4, 2}},
        {"up into the odd row", {20, 40}, {3, 3}},
        {"far below the grid", {-2000, -2000}, {0, 0}},
        {"far above and right", {2000, 2000}, {8, 8}},
    };
    CCPoint base = game->tilePosition(3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyPos cell = game->nearestTile(base + c.offset);
        EXPECT_EQ(c.cell.first, cell.column);
        EXPECT_EQ(c.cell.second, cell.row);
    }
    // A point exactly as near to two tiles of a row (found among the
    // floats around their midpoint) goes to the lower column.
    CCPoint a = game->tilePosition(4, 6), b = game->tilePosition(5, 6);
    float x = (a.x + b.x) / 2;
    for (int i = 0; i < 32; ++i) x = nextafterf(x, -1e9f);
    bool tied = false;
    for (int i = 0; i < 64 && !tied; ++i) {
        CCPoint p(x, a.y);
        if ((a - p).getLengthSq() == (b - p).getLengthSq()) {
            tied = true;
            MyPos cell = game->nearestTile(p);
            EXPECT_EQ(4, cell.column);
            EXPECT_EQ(6, cell.row);
        }
        x = nextafterf(x, 1e9f);
    }
    EXPECT_TRUE(tied);
}

TEST_F(TrapTheCatTest, ReblockingCountsAStepAndKeepsOneSpritePerCell)
{
    CatGame* game = startRecorded();
    board(game, {4, 4}, {{2, 2}});
    EXPECT_EQ(1u, game->blockedSpriteCount());
    tapCell(game, {2, 2});
    EXPECT_EQ(1, game->getSteps());
    EXPECT_EQ(1u, game->blockedSpriteCount());
    EXPECT_EQ(3, game->getCatColumn());
    // The cat's own tile blocks like any other, and the cat still moves.
    tapCell(game, {3, 4});
    EXPECT_EQ(2, game->getSteps());
    EXPECT_EQ(2u, game->blockedSpriteCount());
    EXPECT_EQ(2, game->getCatColumn());
    for (int i = 0; i < 3; ++i) tapCell(game, {3, 4});
    EXPECT_EQ(2u, game->blockedSpriteCount());
    EXPECT_EQ(std::string(localizedString("shenjingmao_stepsyoumade")) + " : 5", game->getStepsLabel()->getString());
}

TEST_F(TrapTheCatTest, BoardEditsOffTheGridAreRefused)
{
    CatGame* game = startRecorded();
    int before = blockedCount(game);
    game->setTileState(-1, 0, HelloWorld_ShenJingMao::kBlocked);
    game->setTileState(0, 9, HelloWorld_ShenJingMao::kBlocked);
    game->setTileState(0, 0, 7);
    game->setCatCell(9, 9);
    EXPECT_EQ(before, blockedCount(game));
    EXPECT_EQ(4, game->getCatColumn());
    EXPECT_EQ(0, game->tileState(9, 0));
}

// The game as the menu starts it, trapped by a scripted list of touches.
TEST_F(TrapTheCatTest, WholeRunTrappedByScriptedTouches)
{
    auto* game = start<HelloWorld_ShenJingMao>(22);
    ASSERT_NE(nullptr, game);
    enclosure(game, {4, 4}, {{3, 4}, {5, 4}});
    const Cell script[] = {{0, 0}, {0, 0}, {3, 4}, {4, 4}};
    for (const Cell& cell : script) {
        tap(game->tilePosition(cell.first, cell.second));
        stepSeconds(0.25);
    }
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(4, game->getSteps());
    EXPECT_EQ(5, game->getCatColumn());
    // The cat has walked to its last cell.
    CCPoint at = game->getCatSprite()->getPosition(), cell = game->tilePosition(5, 4);
    EXPECT_NEAR(cell.x, at.x, 0.01f);
    EXPECT_NEAR(cell.y, at.y, 0.01f);
    GameOverLayer* shownPanel = panel();
    ASSERT_NE(nullptr, shownPanel);
    EXPECT_EQ(22, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_FLOAT_EQ(4, result().reportedScore);
    EXPECT_EQ(4, stored());
}

// The rule over the board and the steps counter under it read on the light
// background they are drawn on.
TEST_F(TrapTheCatTest, RuleAndStepsStandOutFromTheirBackground)
{
    auto* game = start<HelloWorld_ShenJingMao>(22);
    ASSERT_NE(nullptr, game);
    step(1);
    auto* rule = static_cast<CCLabelTTF*>(findNode([](CCNode* n) {
        CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(n);
        return label && std::string(label->getString()) == localizedString("shenjingmao_desc");
    }));
    ASSERT_NE(nullptr, rule);
    for (CCLabelTTF* text : {rule, game->getStepsLabel()}) {
        ASSERT_NE(nullptr, text);
        SCOPED_TRACE(text->getString());
        const CCRect box = worldBox(text);
        const basalt::test::Pixel background = pixelAt(
            CCPoint(box.getMinX() - 10, (box.getMinY() + box.getMaxY()) / 2));
        const ccColor3B c = text->getColor();
        EXPECT_GE(contrastRatio(background, basalt::test::Pixel{c.r, c.g, c.b, 255}), 4.5)
            << basalt::test::toString(background);
    }
}

}  // namespace
