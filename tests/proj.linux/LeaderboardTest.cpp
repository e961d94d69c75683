// The leaderboard helper: the bridge's request forwarded through the
// utility singleton to a helper that is unavailable here; availability by
// system version; float scores truncated toward zero; one game-centre view
// at a time on a platform that has the service.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "proj.linux/controller/AppController.h"
#include "proj.linux/services/GameKitHelper.h"
#include "proj.linux/services/OcUtil.h"
#include "app/bridge/AppBridge.h"

namespace {

// The helper and the utility object are process-wide singletons, so whatever one test records is
// still there for the next. Checks on them therefore compare against a count taken beforehand, or
// look at the newest entry, and do not expect empty lists.
TEST(LeaderboardHelper, TheBridgeRequestReachesTheUnavailableHelperAndShowsNothing)
{
    AppController* controller = AppController::sharedController();
    setAppPlatform(controller);
    GameKitHelper* helper = GameKitHelper::sharedGameKitHelper();
    EXPECT_EQ(helper, GameKitHelper::sharedGameKitHelper());
    EXPECT_EQ(OcUtil::sharedOcUtilHelper(), OcUtil::sharedOcUtilHelper());
    EXPECT_FALSE(helper->gameCenterAvailable());
    size_t before = helper->requests.size();
    showLeaderboard("Kelmor2_OneCar_Score");
    // The request is recorded even though the helper is unavailable; only the view is withheld.
    // Stopping here on a wrong count also keeps back() from being called on an empty list.
    ASSERT_EQ(before + 1, helper->requests.size());
    EXPECT_EQ("Kelmor2_OneCar_Score", helper->requests.back());
    EXPECT_TRUE(helper->windowViews().empty());
    // Nor does signing in or the achievement view do anything here.
    OcUtil::sharedOcUtilHelper()->gameCenterAnthenUser();
    helper->showAchievementboard();
    EXPECT_FALSE(helper->gameCenterFeaturesEnabled());
    EXPECT_TRUE(helper->windowViews().empty());
    // Takes the controller out of the bridge again, so that code running after this test does not
    // reach it through the global platform.
    setAppPlatform(nullptr);
}

TEST(LeaderboardHelper, AvailabilityNeedsTheServiceAndVersionFourPointOneComparedAsNumbers)
{
    struct Case
    {
        bool service;
        const char* version;
        bool available;
    };
    // Components are compared as numbers from the left, a missing one counting as zero. "4.0.99"
    // fails at its second component, 0 against 1, whatever follows; "4" reads as 4.0; "4.10"
    // passes because 10 is above 1. As text, "10.0" would sort before "4.1". The last major number
    // is too large for 64 bits, yet must still come out as newer.
    const Case cases[] = {
        {true, "4.0.2", false},
        {true, "4.1", true},
        {true, "10.0", true},
        {true, "4.1.0", true},
        {true, "4.0.99", false},
        {true, "4", false},
        {true, "", false},
        {true, "4.10", true},
        {true, "abc", false},
        {false, "10.0", false},
        {true, "99999999999999999999.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        GameCenterPlatform platform;
        platform.hasLocalPlayer = c.service;
        platform.systemVersion = c.version;
        EXPECT_EQ(c.available, GameKitHelper::isGameCenterAvailable(platform));
        // The static check and a helper built on the same platform have to agree.
        EXPECT_EQ(c.available, GameKitHelper(platform).gameCenterAvailable());
    }
    EXPECT_LT(GameKitHelper::compareVersions("9.3", "10.0"), 0);
    EXPECT_EQ(0, GameKitHelper::compareVersions("4.1", "4.1.0"));
}

TEST(LeaderboardHelper, FloatScoresAreTruncatedTowardZero)
{
    GameKitHelper* helper = GameKitHelper::sharedGameKitHelper();
    struct Case
    {
        float score;
        int64_t reported;
    };
    // Truncation drops the fraction, so -3.7 gives -3 where rounding down would give -4. An
    // int64_t ends near 9.2e18, and converting a float beyond that is undefined in C++, so 1e30
    // and infinity have to be clamped to the nearest limit before the cast.
    const Case cases[] = {
        {12.9f, 12},
        {-3.7f, -3},
        {0.99f, 0},
        {-0.5f, 0},
        {1e30f, std::numeric_limits<int64_t>::max()},
        {-1e30f, std::numeric_limits<int64_t>::min()},
        {INFINITY, std::numeric_limits<int64_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        OcUtil::sharedOcUtilHelper()->gameCenterReportScoreFloat("board", c.score);
        ASSERT_FALSE(helper->reportedScores.empty());
        EXPECT_EQ(c.reported, helper->reportedScores.back().first);
        EXPECT_EQ("board", helper->reportedScores.back().second);
    }
    // Not a number, or no name: refused, nothing reported.
    size_t before = helper->reportedScores.size();
    OcUtil::sharedOcUtilHelper()->gameCenterReportScoreFloat("board", NAN);
    OcUtil::sharedOcUtilHelper()->gameCenterReportScoreFloat(nullptr, 1.0f);
    OcUtil::sharedOcUtilHelper()->gameCenterReportScoreInt(5, nullptr);
    EXPECT_EQ(before, helper->reportedScores.size());
    // The integer call takes the score first and the board second, the reverse of the float call.
    // A negative score is valid and passes unchanged.
    OcUtil::sharedOcUtilHelper()->gameCenterReportScoreInt(-42, "board");
    EXPECT_EQ(-42, helper->reportedScores.back().first);
}

// Uses a helper of its own on a platform with the service, since the shared one is unavailable and
// would show nothing.
TEST(LeaderboardHelper, OneViewAtATimeAndClosingTakesItsHostAway)
{
    GameCenterPlatform platform;
    platform.hasLocalPlayer = true;
    platform.systemVersion = "10.0";
    GameKitHelper helper(platform);
    helper.showLeaderboard("first");
    EXPECT_EQ(std::vector<std::string>{"leaderboard first"}, helper.windowViews());
    // A second view while the first is open is refused: none is left
    // behind in the window when the user closes what is shown.
    helper.showLeaderboard("second");
    helper.showAchievementboard();
    EXPECT_EQ(std::vector<std::string>{"leaderboard first"}, helper.windowViews());
    helper.gameCenterViewControllerDidFinish();
    EXPECT_TRUE(helper.windowViews().empty());
    // A finish with nothing open must leave the window empty.
    helper.gameCenterViewControllerDidFinish();
    EXPECT_TRUE(helper.windowViews().empty());

    helper.showAchievementboard();
    EXPECT_EQ(std::vector<std::string>{"achievements"}, helper.windowViews());
    // The achievement view has its own finish callback, which must free the same single slot:
    // otherwise the leaderboard request that follows would be refused.
    helper.achievementViewControllerDidFinish();
    helper.showLeaderboard("second");
    EXPECT_EQ(std::vector<std::string>{"leaderboard second"}, helper.windowViews());
}

TEST(LeaderboardHelper, AuthenticationAndAchievements)
{
    GameCenterPlatform platform;
    platform.hasLocalPlayer = true;
    platform.systemVersion = "4.1";
    GameKitHelper signedOut(platform);
    signedOut.authenticateLocalUser();
    EXPECT_FALSE(signedOut.gameCenterFeaturesEnabled());
    // A second helper is built after the change, so the result does not hang on whether the first
    // one notices it.
    platform.playerAuthenticated = true;
    GameKitHelper signedIn(platform);
    signedIn.authenticateLocalUser();
    EXPECT_TRUE(signedIn.gameCenterFeaturesEnabled());

    signedIn.authenticationChanged(true);
    EXPECT_TRUE(signedIn.userAuthenticated());
    signedIn.authenticationChanged(false);
    EXPECT_FALSE(signedIn.userAuthenticated());

    GameCenterAchievement* a = signedIn.getAchievementForID("win");
    ASSERT_NE(nullptr, a);
    // One identifier gives one object, so progress set through either pointer lands in the same
    // place.
    EXPECT_EQ(a, signedIn.getAchievementForID("win"));
    EXPECT_NE(a, signedIn.getAchievementForID("lose"));
    signedIn.unlockAchievement(a, 50.0f);
    EXPECT_DOUBLE_EQ(50.0, a->percentComplete);
    EXPECT_TRUE(a->showsCompletionBanner);
    signedIn.clearAchievements();
    // The pointer is read after the clearing, so clearAchievements must reset the object in place
    // and keep it alive.
    EXPECT_DOUBLE_EQ(0.0, a->percentComplete);
    // Passes simply by returning: a null achievement must not be dereferenced.
    signedIn.unlockAchievement(nullptr, 1.0f);
}

}  // namespace
