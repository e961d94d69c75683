// The platform shell's stand-ins: what the launch starts, the daytime flag
// from a settable clock, ads that are ready only when the test says so,
// shares written to the documents folder, links recorded and never opened
// headless, the leaderboard unavailable, and focus changes pausing the
// director.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppController.h"
#include "GameKitHelper.h"
#include "RootViewController.h"
#include "app/AppBridge.h"
#include "app/AppConfig.h"
#include "app/RemoteSwitches.h"
#include "basalt/director/CCDirector.h"
#include "basalt/platform/CCFileUtils.h"
#include "support/TestFiles.h"

using namespace basalt;

namespace {

class AppControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppSettings();
        resetRemoteSwitches();
        resetInterstitialTurn();
        controller = AppController::sharedController();
        AppConfig.storeHost = "store.example";
        controller->clearCalls();
    }
    void TearDown() override
    {
        controller->setClock(nullptr);
        setAppPlatform(nullptr);
        resetAppSettings();
        resetRemoteSwitches();
    }
    bool called(const std::string& call) const
    {
        for (const std::string& c : controller->calls()) {
            if (c == call) return true;
        }
        return false;
    }
    AppController* controller = nullptr;
};

time_t utcAt(int h, int m)
{
    return static_cast<time_t>(1797206400 + h * 3600 + m * 60);  // 2026-12-14
}

TEST_F(AppControllerTest, ServicesStartWithTheDeploymentsIdsAndTheDaytimeFlag)
{
    AppConfig.bannerAdUnitId = "pub-1/2";
    AppConfig.interstitialAdUnitId = "pub-1/3";
    controller->setClock([] { return utcAt(15, 0); });
    controller->startServices();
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
    controller->clearCalls();
    showInterstitialAd();
    EXPECT_TRUE(controller->calls().empty());

    ASSERT_TRUE(controller->interstitial()->answerLoaded());
    showInterstitialAd();
    EXPECT_TRUE(called("showInterstitial"));
    EXPECT_FALSE(controller->canShowAdmob());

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
        if (c.find("openURL itms-apps://") == 0 && c.find("id=1000001") != std::string::npos) sawReview = true;
    }
    EXPECT_TRUE(sawReview);

    size_t before = GameKitHelper::sharedGameKitHelper()->requests.size();
    showLeaderboard("Kelmor2_aa_Score5");
    EXPECT_TRUE(called("showLeaderboard Kelmor2_aa_Score5"));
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
}

TEST(RootViewControllerTest, PortraitAndBothLandscapesStatusBarHidden)
{
    RootViewController root;
    EXPECT_EQ(26, root.supportedInterfaceOrientations());
    EXPECT_TRUE(root.shouldAutorotate());
    EXPECT_TRUE(root.prefersStatusBarHidden());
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
    EXPECT_EQ("2", AppConfig.otherAppIds[1]);
    EXPECT_EQ("0123456789abcdef01234567", AppConfig.secondAdAppId);
    setenv("KELMOR_APP_STORE_ID", "987654321", 1);
    setenv("KELMOR_OTHER_APP_IDS", "1,2,3,4", 1);
    setenv("KELMOR_CONFIG_URL", "http://127.0.0.1:1/qorbvorkesh.php", 1);
    resetAppSettings();
    loadDeploymentSettings();
    EXPECT_EQ("987654321", AppConfig.appStoreId);
    EXPECT_EQ("", AppConfig.otherAppIds[0]);
    EXPECT_EQ("http://127.0.0.1:1/qorbvorkesh.php", AppConfig.configUrl);
    for (const char* v :
         {"KELMOR_APP_STORE_ID", "KELMOR_OTHER_APP_IDS", "KELMOR_CONFIG_URL", "KELMOR_SECOND_AD_APP_ID"})
        unsetenv(v);
    resetAppSettings();
}

}  // namespace
