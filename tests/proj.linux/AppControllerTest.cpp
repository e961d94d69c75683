// The platform shell's stand-ins: what the launch starts, the daytime flag
// from a settable clock, ads that are ready only when the test says so,
// shares written to the documents folder, links recorded and never opened
// headless, the leaderboard unavailable, and focus changes pausing the
// director.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proj.linux/controller/AppController.h"
#include "proj.linux/services/GameKitHelper.h"
#include "proj.linux/services/RootViewController.h"
#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/director/CCDirector.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"

using namespace basalt;

namespace {

// Drives the Linux platform controller through the app's bridge functions and reads back what it
// did from the controller's log of calls, kept as plain strings. The controller, the settings and
// the remote switches are shared by the whole process, so the fixture puts them back to a known
// state before a test and undoes its own changes afterwards. Most bridge tests call startServices
// first, then clear or search the log. The tests after the fixture need no controller: one checks
// the orientation answers, the others put values in environment variables, load them into
// AppConfig and compare the result or the refusal line.
class AppControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppSettings();
        resetRemoteSwitches();
        resetInterstitialTurn();
        controller = AppController::sharedController();
        // Set after resetAppSettings, which would otherwise wipe it.
        AppConfig.storeHost = "store.example";
        // The log belongs to the shared controller, so entries left by an earlier test could
        // satisfy called() in this one.
        controller->clearCalls();
    }
    void TearDown() override
    {
        // The controller outlives the fixture, so a test's fixed clock would otherwise still be in
        // force for the next one.
        controller->setClock(nullptr);
        setAppPlatform(nullptr);
        resetAppSettings();
        resetRemoteSwitches();
    }
    // Compares whole entries, arguments included: "banner" does not match "banner pub-1/2". It
    // tells neither how often nor in what order calls were made.
    bool called(const std::string& call) const
    {
        for (const std::string& c : controller->calls()) {
            if (c == call) return true;
        }
        return false;
    }
    AppController* controller = nullptr;
};

// Seconds since the epoch for a time on one fixed UTC day, so results don't depend on when the
// tests run. utcAt(15, 0) is 1797206400 + 54000 = 1797260400.
time_t utcAt(int h, int m)
{
    return static_cast<time_t>(1797206400 + h * 3600 + m * 60);  // 2026-12-14
}

TEST_F(AppControllerTest, ServicesStartWithTheDeploymentsIdsAndTheDaytimeFlag)
{
    // The ids must be in place before startServices, which passes them on in the calls checked
    // below.
    AppConfig.bannerAdUnitId = "pub-1/2";
    AppConfig.interstitialAdUnitId = "pub-1/3";
    controller->setClock([] { return utcAt(15, 0); });
    controller->startServices();
    // Starting the services also registers the controller as the app's platform; the bridge
    // functions in the other tests rely on that.
    EXPECT_EQ(controller, appPlatform());
    EXPECT_TRUE(called("banner pub-1/2"));
    EXPECT_TRUE(called("displayAdmob"));
    EXPECT_TRUE(called("requestInterstitial pub-1/3"));
    EXPECT_TRUE(called("cacheInterstitial Game Over"));
    EXPECT_EQ(1, RemoteSwitches.daytime);

    // At night the flag is left as it was.
    resetRemoteSwitches();
    controller->setClock([] { return utcAt(3, 0); });
    controller->startServices();
    EXPECT_EQ(0, RemoteSwitches.daytime);
}

TEST_F(AppControllerTest, AdsShowOnlyWhenReadyAndAreSpentByShowing)
{
    controller->startServices();
    // Starting the services logs calls of its own; without this the check for an empty log would
    // fail.
    controller->clearCalls();
    showInterstitialAd();
    EXPECT_TRUE(controller->calls().empty());

    // Marks the first network's ad as loaded. Showing it uses it up, so canShowAdmob() is false
    // again right after.
    ASSERT_TRUE(controller->interstitial()->answerLoaded());
    showInterstitialAd();
    EXPECT_TRUE(called("showInterstitial"));
    EXPECT_FALSE(controller->canShowAdmob());

    // The first network's ad is spent by now, so the next show has to come from the second one.
    // The name is the one startServices asked it to cache.
    controller->secondNetwork().answerCached("Game Over");
    showInterstitialAd();
    EXPECT_TRUE(called("showCB"));
    EXPECT_FALSE(controller->canShowCB());

    hideBannerAd();
    EXPECT_FALSE(controller->isBannerShown());
    showBannerAd();
    EXPECT_TRUE(controller->isBannerShown());
}

TEST_F(AppControllerTest, ShareIsWrittenToTheDocumentsFolder)
{
    controller->startServices();
    // The number ends up both in the logged call and in the file name: 29 gives "displayShare 29"
    // and share-29.txt.
    openShareSheet(29);
    EXPECT_TRUE(called("displayShare 29"));
    std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + "shared/share-29.txt";
    EXPECT_TRUE(basalt::test::fileExists(path)) << path;
}

TEST_F(AppControllerTest, LinksAreRecordedAndLeaderboardIsUnavailable)
{
    controller->startServices();
    AppConfig.appStoreId = "1000001";
    rateApp();
    bool sawReview = false;
    for (const std::string& c : controller->calls()) {
        // Pins the start of the link and the id in it, leaving the text between them free to
        // change.
        if (c.find("openURL itms-apps://") == 0 && c.find("id=1000001") != std::string::npos) sawReview = true;
    }
    EXPECT_TRUE(sawReview);

    // The helper is shared too and may already hold requests, so the test checks for growth by
    // one, not for a total.
    size_t before = GameKitHelper::sharedGameKitHelper()->requests.size();
    showLeaderboard("Kelmor2_aa_Score5");
    EXPECT_TRUE(called("showLeaderboard Kelmor2_aa_Score5"));
    // Stops the test here on a mismatch, since back() on an empty list is undefined.
    ASSERT_EQ(before + 1, GameKitHelper::sharedGameKitHelper()->requests.size());
    EXPECT_EQ("Kelmor2_aa_Score5", GameKitHelper::sharedGameKitHelper()->requests.back());
    EXPECT_FALSE(GameKitHelper::sharedGameKitHelper()->gameCenterAvailable());

    pickPhotoFromAlbum();
    takePhotoWithCamera();
    EXPECT_TRUE(called("pickPhoto"));
    EXPECT_TRUE(called("takePhoto"));
    EXPECT_FALSE(controller->handleOpenURL("kelmor://back"));
}

TEST_F(AppControllerTest, FocusChangesPauseAndResumeTheDirector)
{
    CCDirector* director = CCDirector::sharedDirector();
    controller->applicationWillResignActive();
    EXPECT_TRUE(director->isPaused());
    controller->applicationDidBecomeActive();
    EXPECT_FALSE(director->isPaused());

    // The same, asked by the app when the window loses and regains focus.
    setAppPlatform(controller);
    AppPlatform* platform = platformFor("focus");
    // Has to hold before going on: the pointer is used on the next line.
    ASSERT_EQ(controller, platform);
    platform->applicationWillResignActive();
    EXPECT_TRUE(director->isPaused());
    platform->applicationDidBecomeActive();
    EXPECT_FALSE(director->isPaused());
}

TEST(RootViewControllerTest, PortraitAndBothLandscapesStatusBarHidden)
{
    RootViewController root;
    // A mask with one bit per orientation number: 26 = 2 + 8 + 16, which is bits 1, 3 and 4.
    EXPECT_EQ(26, root.supportedInterfaceOrientations());
    EXPECT_TRUE(root.shouldAutorotate());
    EXPECT_TRUE(root.prefersStatusBarHidden());
    // Portrait is in the mask above, yet this per-orientation question answers no for it; just 3
    // and 4 get a yes.
    EXPECT_FALSE(root.shouldAutorotateToInterfaceOrientation(1));
    EXPECT_FALSE(root.shouldAutorotateToInterfaceOrientation(2));
    EXPECT_TRUE(root.shouldAutorotateToInterfaceOrientation(3));
    EXPECT_TRUE(root.shouldAutorotateToInterfaceOrientation(4));
}

TEST(DeploymentSettings, ValuesWithoutTheirFormAreDropped)
{
    resetAppSettings();
    setenv("KELMOR_APP_STORE_ID", "12345x", 1);
    setenv("KELMOR_OTHER_APP_IDS", "1,2,3", 1);
    setenv("KELMOR_CONFIG_URL", "file:///etc/passwd", 1);
    setenv("KELMOR_SECOND_AD_APP_ID", "0123456789abcdef01234567", 1);
    loadDeploymentSettings();
    EXPECT_EQ("", AppConfig.appStoreId);
    EXPECT_EQ("", AppConfig.configUrl);
    // The list is split at the commas and indexed from zero, so "1,2,3" puts "2" at index 1.
    EXPECT_EQ("2", AppConfig.otherAppIds[1]);
    EXPECT_EQ("0123456789abcdef01234567", AppConfig.secondAdAppId);
    setenv("KELMOR_APP_STORE_ID", "987654321", 1);
    setenv("KELMOR_OTHER_APP_IDS", "1,2,3,4", 1);
    setenv("KELMOR_CONFIG_URL", "http://127.0.0.1:1/qorbvorkesh.php", 1);
    // Clears the ids loaded from "1,2,3", so the empty entry checked below shows that the four-id
    // list was refused whole, not cut to its first three.
    resetAppSettings();
    loadDeploymentSettings();
    EXPECT_EQ("987654321", AppConfig.appStoreId);
    EXPECT_EQ("", AppConfig.otherAppIds[0]);
    EXPECT_EQ("http://127.0.0.1:1/qorbvorkesh.php", AppConfig.configUrl);
    // Environment variables last for the whole process and would reach later tests that load the
    // settings.
    for (const char* v :
         {"KELMOR_APP_STORE_ID", "KELMOR_OTHER_APP_IDS", "KELMOR_CONFIG_URL", "KELMOR_SECOND_AD_APP_ID"})
        unsetenv(v);
    resetAppSettings();
}

// Each refused setting is one line naming it, its value (never a
// secret's) and the form it must have.
TEST(DeploymentSettings, ARefusalSaysTheFormExpected)
{
    struct Case
    {
        const char* variable;
        const char* value;
        // The complete expected line, compared exactly, so rewording a refusal message means
        // changing it here as well.
        const char* line;
    };
    // One malformed value per variable. The tab in "a\tb" comes out as "a?b", so a control
    // character can't disturb the log line.
    const Case cases[] = {
        {"KELMOR_CONFIG_URL", "ftp://config",
         "Basalt: KELMOR_CONFIG_URL=ftp://config refused: expected an http:// or https:// address without spaces or "
         "quotes, at most 2048 characters"},
        {"KELMOR_APP_STORE_ID", "12345x",
         "Basalt: KELMOR_APP_STORE_ID=12345x refused: expected a numeric store id of 1 to 12 digits"},
        {"KELMOR_MORE_GAMES_URL", "store page",
         "Basalt: KELMOR_MORE_GAMES_URL=store page refused: expected an address with its scheme (scheme://...) "
         "without spaces or quotes, at most 2048 characters"},
        {"KELMOR_STORE_HOST", "store_host",
         "Basalt: KELMOR_STORE_HOST=store_host refused: expected a host name of letters, digits, dots and hyphens, "
         "at most 253 characters"},
        {"KELMOR_BANNER_AD_UNIT", "ad unit",
         "Basalt: KELMOR_BANNER_AD_UNIT=ad unit refused: expected 1 to 128 printable characters without spaces or "
         "quotes"},
        {"KELMOR_INTERSTITIAL_AD_UNIT", "a\tb",
         "Basalt: KELMOR_INTERSTITIAL_AD_UNIT=a?b refused: expected 1 to 128 printable characters without spaces or "
         "quotes"},
        {"KELMOR_SECOND_AD_APP_ID", "0123",
         "Basalt: KELMOR_SECOND_AD_APP_ID=0123 refused: expected 24 hexadecimal digits, 0-9 and a-f"},
        {"KELMOR_SECOND_AD_SIGNATURE", "not-hex-at-all",
         "Basalt: KELMOR_SECOND_AD_SIGNATURE refused (the value is not shown): expected 40 hexadecimal digits, 0-9 "
         "and a-f"},
        {"KELMOR_SHARE_KEY", "my key",
         "Basalt: KELMOR_SHARE_KEY refused (the value is not shown): expected 1 to 128 printable characters without "
         "spaces or quotes"},
        {"KELMOR_OTHER_APP_IDS", "1,2",
         "Basalt: KELMOR_OTHER_APP_IDS=1,2 refused: expected three numeric store ids of 1 to 12 digits, comma "
         "separated (1,2,3)"},
    };
    for (const Case& c : cases) {
        resetAppSettings();
        setenv(c.variable, c.value, 1);
        const std::vector<std::string> lines = basalt::test::loggedLines(loadDeploymentSettings);
        unsetenv(c.variable);
        // Comparing the whole list also fails if a second line is logged or none at all.
        EXPECT_EQ(std::vector<std::string>{c.line}, lines) << c.variable;
    }
    // A long value is cut short in the line.
    resetAppSettings();
    // The letters are all allowed in a host name; 300 of them exceed the limit of 253.
    setenv("KELMOR_STORE_HOST", std::string(300, 'h').c_str(), 1);
    const std::vector<std::string> lines = basalt::test::loggedLines(loadDeploymentSettings);
    unsetenv("KELMOR_STORE_HOST");
    ASSERT_EQ(1u, lines.size());
    // Of the 300 characters the line shows the first 64, followed by "...".
    EXPECT_NE(std::string::npos, lines[0].find("KELMOR_STORE_HOST=" + std::string(64, 'h') + "... refused"));
    resetAppSettings();
}

}  // namespace
