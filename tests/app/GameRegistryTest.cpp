// The id table: design resolutions and key tables, the factory seam that
// reports ids whose game is not built, the menu's push and the retry's
// replace, and the pin-circle level the menu starts at.

#include <gtest/gtest.h>

#include <string>

#include "app/base/GameData.h"
#include "app/base/GameRegistry.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "app/AppFixture.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

// Exercises the id table through a test factory that records the id and level it was called with
// in these two globals and returns an empty scene. A test registers it for the ids it needs,
// starts or retries a game, and then looks at the returned status, the view's design size, the
// running scene or the stack depth. The globals are not reset between tests, so they are
// meaningful only after a start in the same test. Scene changes are checked after a frame() has
// run.
int g_lastId = -1, g_lastLevel = -1;

CCScene* testScene(int id, int level)
{
    g_lastId = id;
    g_lastLevel = level;
    return CCScene::create();
}

class GameRegistryTest : public AppFixture
{
protected:
    // The base SetUp comes first because the view and director are used right after it. The 640 x
    // 960 design differs from that of game 8, so a later check can tell that a start changed it,
    // and frame() makes the menu the running scene before a game is pushed over it.
    void SetUp() override
    {
        AppFixture::SetUp();
        view->setDesignResolutionSize(640, 960, kResolutionShowAll);
        // The ids start without games, whatever this build has.
        for (int id = 1; id < kGameIdCount; ++id) registerGameScene(id, nullptr);
        buildGameKeyTables();
        menu = CCScene::create();
        director->replaceScene(menu);
        frame();
    }
    bool designIs(float w, float h)
    {
        const CCSize& s = view->getDesignResolutionSize();
        return s.width == w && s.height == h;
    }
    CCScene* menu = nullptr;
};

TEST_F(GameRegistryTest, TablesGiveEachIdItsDesignAndKeys)
{
    struct Case
    {
        int id;
        float w, h;
        ResolutionPolicy policy;
        const char* levelKey;
        const char* leaderboard;
    };
    const Case cases[] = {
        {1, 640, 960, kResolutionNoBorder, "onecar_maxlevel", "Kelmor2_OneCar_Score"},
        {8, 800, 1280, kResolutionNoBorder, "timberman_maxlevel", "Kelmor2_timberman_Score"},
        {9, 640, 960, kResolutionFixedHeight, "MakeThemRotate_maxlevel", "Kelmor2_MakeThemRotate_Score"},
        {11, 432, 768, kResolutionNoBorder, "swingcopters_maxlevel", "Kelmor2_swingcopters_Score"},
        {18, 750, 1334, kResolutionNoBorder, "aa_maxlevel", "Kelmor2_aa_Score5"},
        {22, 640, 1136, kResolutionNoBorder, "shenjingmao_maxlevel", "Kelmor2_shenjingmao_Score"},
        {33, 640, 960, kResolutionNoBorder, nullptr, nullptr},
        {36, 750, 1334, kResolutionFixedWidth, "hexfrvr_maxlevel", "Kelmor2_hexfrvr_Score5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        GameDesign d = gameDesignFor(c.id);
        EXPECT_EQ(c.w, d.width);
        EXPECT_EQ(c.h, d.height);
        EXPECT_EQ(c.policy, d.policy);
        // A missing key is compared as empty text, since building a std::string from a null
        // pointer is undefined; id 33 has neither key.
        EXPECT_EQ(std::string(c.levelKey ? c.levelKey : ""), maxLevelKeys[c.id] ? maxLevelKeys[c.id] : "");
        EXPECT_EQ(std::string(c.leaderboard ? c.leaderboard : ""), leaderboardIds[c.id] ? leaderboardIds[c.id] : "");
    }
    EXPECT_EQ(nullptr, maxLevelKeys[0]);
    EXPECT_FALSE(isGameId(0));
    EXPECT_FALSE(isGameId(37));
    EXPECT_FALSE(isGameId(150));
}

TEST_F(GameRegistryTest, UnbuiltIdsStartNothing)
{
    EXPECT_FALSE(isGameBuilt(2));
    // A valid id without a factory gets its own status, apart from numbers that are no id at all.
    EXPECT_EQ(kGameNotBuilt, startGameFromMenu(2));
    EXPECT_EQ(kGameNotAnId, startGameFromMenu(150));
    EXPECT_EQ(kGameNotAnId, startGameFromMenu(0));
    registerGameScene(150, testScene);  // refused: not an id
    EXPECT_FALSE(isGameBuilt(150));
    frame();
    EXPECT_EQ(menu, director->getRunningScene());
}

TEST_F(GameRegistryTest, MenuPushesUnderTheGamesDesignAndRetryReplaces)
{
    registerGameScene(8, testScene);
    ASSERT_EQ(kGameStarted, startGameFromMenu(8));
    frame();
    EXPECT_NE(menu, director->getRunningScene());
    EXPECT_EQ(8, g_lastId);
    EXPECT_TRUE(designIs(800, 1280));
    EXPECT_EQ(2u, director->getScenesStack()->count());

    // The retry replaces the game's scene: the stack keeps its depth.
    view->setDesignResolutionSize(640, 960, kResolutionNoBorder);
    ASSERT_EQ(kGameStarted, retryGame(8, 0));
    frame();
    EXPECT_EQ(2u, director->getScenesStack()->count());
    // The size was moved to 640 x 960 just before the retry, so 800 x 1280 shows that the retry
    // applies the game's design again.
    EXPECT_TRUE(designIs(800, 1280));

    director->popScene();
    frame();
    EXPECT_EQ(menu, director->getRunningScene());
}

TEST_F(GameRegistryTest, BarClimberRetryKeepsThePanelsResolutionAndPhotoTestsDoNotRetry)
{
    registerGameScene(27, testScene);
    registerGameScene(30, testScene);
    view->setDesignResolutionSize(640, 960, kResolutionNoBorder);
    view->setDesignResolutionSize(500, 500, kResolutionShowAll);
    ASSERT_EQ(kGameStarted, retryGame(27, 0));
    EXPECT_TRUE(designIs(500, 500));
    // Game 30 has a factory, yet the retry answers as it would for an invalid id; the menu can
    // still start it.
    EXPECT_EQ(kGameNotAnId, retryGame(30, 0));
    EXPECT_EQ(kGameStarted, startGameFromMenu(30));
}

TEST_F(GameRegistryTest, PinCircleStartsAfterTheStoredLevelWithinTheTable)
{
    registerGameScene(18, testScene);
    CCUserDefault* d = CCUserDefault::sharedUserDefault();
    for (int i = 0; i < 10; ++i) aaLevels.push_back(new AAInfo{1, 1, 1, 0, 0});
    // The start level is the stored one plus one, held to the table's ten entries: 3 gives 4,
    // while 10 and 5000 give 10. A stored -1 comes to 0 and gives 1, but -7 comes to -6 and gives
    // the last level, not the first.
    const struct
    {
        int stored;
        int level;
    } cases[] = {{0, 1}, {-1, 1}, {3, 4}, {9, 10}, {10, 10}, {5000, 10}, {-7, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        d->setIntegerForKey("aa_maxlevel", c.stored);
        EXPECT_EQ(c.level, menuPinCircleLevel());
    }
    d->setIntegerForKey("aa_maxlevel", 2);
    ASSERT_EQ(kGameStarted, startGameFromMenu(18));
    EXPECT_EQ(3, g_lastLevel);
}

}  // namespace
