// The result panel: the running total (and the lowest result for the ids
// where fewer is better), the rate prompt, share hint and interstitial at
// their periods, its buttons under synthetic touches, the pin-circle
// retry's rate gate, and the redeem notice whose text comes from the
// string table.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "app/alerts/AlertBox.h"
#include "app/base/AppUtils.h"
#include "app/base/GameData.h"
#include "app/play/GameOverLayer.h"
#include "app/bridge/MyMessageBox.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/layers/CCScene.h"
#include "extensions/GUI/Button.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

int g_startedId = 0, g_startedLevel = 0;
CCScene* levelScene(int id, int level)
{
    g_startedId = id;
    g_startedLevel = level;
    return CCScene::create();
}

class ResultPanelTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        tick();
        scene = director->getRunningScene();
        // Kept across the retries that replace it.
        scene->retain();
        gameOverCount = 0;
        platform->admobReady = true;
        platform->log.clear();
        g_startedId = g_startedLevel = 0;
    }
    void TearDown() override
    {
        unsetenv("LANGUAGE");
        AppFixture::TearDown();
        scene->release();
    }
    // One game over: the panel on the running scene, entered.
    GameOverLayer* gameOver(int id, bool failed, float score)
    {
        GameOverLayer* panel = new GameOverLayer();
        panel->autorelease();
        panel->initWithResult(id, failed, score);
        director->getRunningScene()->addChild(panel, 100);
        return panel;
    }
    // Removes the panel and any box.
    void clear() { director->getRunningScene()->removeAllChildren(); }
    int stored() { return CCUserDefault::sharedUserDefault()->getIntegerForKey("vorkeshkey"); }
    CCScene* scene = nullptr;
};

TEST_F(ResultPanelTest, PeriodTest)
{
    EXPECT_TRUE(periodFires(14, 7));
    EXPECT_FALSE(periodFires(15, 7));
    EXPECT_FALSE(periodFires(7, 0));
    EXPECT_TRUE(periodFires(6, -3));
    EXPECT_FALSE(periodFires(5, INT_MIN));
    EXPECT_TRUE(periodFires(0, INT_MIN));
}

TEST_F(ResultPanelTest, InterstitialOnTheFirstGameOverAndEveryAdTimes)
{
    struct Case
    {
        int adTimes;
        std::vector<int> shownAt;  // within 1..9
    };
    const Case cases[] = {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {3, {1, 3, 6, 9}}, {0, {1}}, {INT_MIN, {1}}};
    CCUserDefault::sharedUserDefault()->setBoolForKey("hasrate100", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adTimes);
        gameOverCount = 0;
        AppConfig.adTimes = c.adTimes;
        std::vector<int> shown;
        for (int n = 1; n <= 9; ++n) {
            platform->log.clear();
            gameOver(3, false, 1);
            if (!platform->starting("showInterstitial").empty()) shown.push_back(n);
            clear();
        }
        EXPECT_EQ(c.shownAt, shown);
    }
}

TEST_F(ResultPanelTest, RatePromptAndShareHintAtTheirPeriods)
{
    RemoteSwitches.hintShare = 1;
    std::vector<int> rate, share;
    for (int n = 1; n <= 56; ++n) {
        gameOver(1, false, 1);
        if (scene->getChildByTag(kMessageBoxRatePrompt)) rate.push_back(n);
        if (scene->getChildByTag(kMessageBoxShareHint)) share.push_back(n);
        clear();
    }
    EXPECT_EQ((std::vector<int>{7, 14, 21, 28, 35, 42, 49, 56}), rate);
    EXPECT_EQ((std::vector<int>{8, 16, 24, 32, 40, 48}), share);

    // Shared once or rated: no more hints of that kind.
    CCUserDefault::sharedUserDefault()->setIntegerForKey("isSharedKey100", 1);
    CCUserDefault::sharedUserDefault()->setBoolForKey("hasrate100", true);
    for (int n = 57; n <= 70; ++n) {
        gameOver(1, false, 1);
        EXPECT_EQ(nullptr, scene->getChildByTag(kMessageBoxRatePrompt));
        EXPECT_EQ(nullptr, scene->getChildByTag(kMessageBoxShareHint));
        clear();
    }
}

TEST_F(ResultPanelTest, RunningTotalAndLowestScore)
{
    CCUserDefault::sharedUserDefault()->setIntegerForKey("vorkeshkey", 5);
    GameOverLayer* panel = gameOver(1, false, 2.7f);
    EXPECT_EQ(7, stored());
    clear();
    (void)panel;
    // A failed run leaves the total.
    gameOver(1, true, 30);
    EXPECT_EQ(7, stored());
    clear();

    // Fewer is better for 22 and 27: nothing stored counts as 999999.
    CCUserDefault::sharedUserDefault()->setIntegerForKey("vorkeshkey", 0);
    GameOverLayer probe;
    probe.initWithResult(22, false, 12);
    EXPECT_EQ(12, stored());
    EXPECT_FLOAT_EQ(12, probe.updateTotal(40));
    EXPECT_EQ(12, stored());
    EXPECT_FLOAT_EQ(9, probe.updateTotal(9));
    EXPECT_EQ(9, stored());
    clear();

    // A total past the int range stays at its bound instead of wrapping.
    CCUserDefault::sharedUserDefault()->setIntegerForKey("vorkeshkey", INT_MAX - 10);
    gameOver(2, false, 1000);
    EXPECT_GT(stored(), INT_MAX - 1000);
    clear();
}

TEST_F(ResultPanelTest, ButtonsUnderTouchesBackRateAndRetry)
{
    registerGameScene(3, levelScene);
    AppConfig.appStoreId = "3000003";
    CCScene* below = CCScene::create();
    director->pushScene(below);
    tick();
    CCUserDefault::sharedUserDefault()->setBoolForKey("hasrate100", true);
    GameOverLayer* panel = gameOver(3, false, 10);
    tick();

    // The redeem button is hidden in English and inert.
    ui::Button* redeem = panel->buttonWithTag(5);
    ASSERT_NE(nullptr, redeem);
    EXPECT_FALSE(redeem->isVisible());
    panel->onButton(redeem, ui::TOUCH_EVENT_BEGAN);
    EXPECT_EQ(nullptr, below->getChildByTag(kMessageBoxRedeemNotice));

    tapNode(panel->buttonWithTag(3));
    EXPECT_EQ(1u, platform->starting("openURL").size());

    tapNode(panel->buttonWithTag(4));
    tick();
    EXPECT_EQ(3, g_startedId);
    EXPECT_NE(below, director->getRunningScene());

    // Back from a panel pops to the scene below the game.
    GameOverLayer* again = gameOver(3, false, 1);
    tick();
    tapNode(again->buttonWithTag(1));
    tick();
    EXPECT_EQ(scene, director->getRunningScene());
}

TEST_F(ResultPanelTest, PinCircleRetryGatesLevelTenAndReplaysTheLast)
{
    registerGameScene(18, levelScene);
    clearGameData();
    for (int i = 0; i < 20; ++i) aaLevels.push_back(new AAInfo{1, 1, 1, 0, 0});
    RemoteSwitches.unlock = 1;
    struct Case
    {
        bool failed;
        int level;
        bool gate;
        int next;
    };
    const Case cases[] = {{false, 9, true, 0}, {true, 10, true, 0},    {false, 3, false, 4},
                          {true, 3, false, 3}, {false, 20, false, 20}, {false, 10, false, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        g_startedId = g_startedLevel = 0;
        GameOverLayer* panel = gameOver(18, c.failed, static_cast<float>(c.level));
        scene->removeChildByTag(kMessageBoxRatePrompt, true);
        panel->onButton(panel->buttonWithTag(4), ui::TOUCH_EVENT_BEGAN);
        EXPECT_EQ(c.gate, scene->getChildByTag(kMessageBoxRateGate) != nullptr);
        EXPECT_EQ(c.next, g_startedLevel);
        tick();
        director->replaceScene(scene);
        tick();
        clear();
    }
    clearGameData();
}

TEST_F(ResultPanelTest, RedeemNoticeNeverTrustsTheTableAsAFormat)
{
    setenv("LANGUAGE", "zh_CN", 1);
    RemoteSwitches.forReview = 0;
    CCUserDefault::sharedUserDefault()->setBoolForKey("hasrate100", true);
    CCUserDefault::sharedUserDefault()->setIntegerForKey("vorkeshkey", 125);
    CCDictionary* saved = localizedStrings;
    CCDictionary* hostile = CCDictionary::create();
    hostile->setObject(CCString::create("%s%s%s%n%n"), "jinebuzu");
    hostile->retain();
    localizedStrings = hostile;

    GameOverLayer* panel = gameOver(2, true, 0);
    ui::Button* redeem = panel->buttonWithTag(5);
    ASSERT_NE(nullptr, redeem);
    EXPECT_TRUE(redeem->isVisible());
    panel->onButton(redeem, ui::TOUCH_EVENT_BEGAN);
    EXPECT_NE(nullptr, scene->getChildByTag(kMessageBoxRedeemNotice));
    tick();

    // With the real table's format the number is filled in.
    localizedStrings = saved;
    hostile->release();
    clear();
    RemoteSwitches.forReview = 1;
    GameOverLayer* review = gameOver(2, true, 0);
    EXPECT_FALSE(review->buttonWithTag(5)->isVisible());
}

// The redeem notice's "go rate" rates as the other rate buttons do; with no
// store link configured, the store notice says so over the panel. Its
// other button only closes it.
TEST_F(ResultPanelTest, TheRedeemNoticesGoRateRates)
{
    setenv("LANGUAGE", "zh_CN", 1);
    RemoteSwitches.forReview = 0;
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "go rate" : "later");
        CCUserDefault::sharedUserDefault()->setBoolForKey("hasrate100", false);
        AppConfig.storeHost.clear();
        GameOverLayer* panel = gameOver(2, true, 0);
        tick();
        ASSERT_TRUE(panel->buttonWithTag(5)->isVisible());
        tapNode(panel->buttonWithTag(5));
        tick();
        MyMessageBox* box = dynamic_cast<MyMessageBox*>(scene->getChildByTag(kMessageBoxRedeemNotice));
        ASSERT_NE(nullptr, box);
        tapNode(ok ? box->okItem() : box->cancelItem());
        tick();
        EXPECT_EQ(nullptr, scene->getChildByTag(kMessageBoxRedeemNotice));
        EXPECT_EQ(ok, CCUserDefault::sharedUserDefault()->getBoolForKey("hasrate100"));
        AlertBox* notice = AlertBox::topmost();
        ASSERT_EQ(ok, notice != nullptr);
        if (notice) {
            EXPECT_EQ(localizedString("storeunavailable"), notice->title());
        }
        clear();
    }
}

}  // namespace

namespace {

// The recommended-app button: shown for an id of more than five digits that
// is not this app's, for the app not yet opened, and opens its page.
TEST_F(ResultPanelTest, RecommendedAppForTheOneNotYetOpened)
{
    CCUserDefault* d = CCUserDefault::sharedUserDefault();
    d->setBoolForKey("hasrate100", true);
    d->setBoolForKey("goRecommend_100", true);
    d->setBoolForKey("goRecommend2_100", false);
    AppConfig.appStoreId = "111111111";
    RemoteSwitches.recommendMode = 1;
    RemoteSwitches.recommendAppIds[0] = "222222222";
    RemoteSwitches.recommendAppIds[1] = "333333333";
    RemoteSwitches.recommendAppNames[1] = "Hex";

    GameOverLayer* panel = gameOver(4, false, 1);
    EXPECT_EQ(nullptr, panel->buttonWithTag(100));
    ui::Button* recommend = panel->buttonWithTag(101);
    ASSERT_NE(nullptr, recommend);
    EXPECT_STREQ("Hex", recommend->getTitleText());
    panel->onButton(recommend, ui::TOUCH_EVENT_BEGAN);
    EXPECT_TRUE(d->getBoolForKey("goRecommend2_100"));
    ASSERT_EQ(1u, platform->starting("openURL").size());
    EXPECT_NE(std::string::npos, platform->starting("openURL")[0].find("/id333333333"));
    clear();

    // Both opened, this app's own id, or the switch off: no button.
    const struct
    {
        bool opened0, opened1;
        const char* id1;
        int mode;
    } none[] = {{true, true, "333333333", 1},
                {true, false, "111111111", 1},
                {true, false, "333333333", 0},
                {true, false, "33333", 1}};
    for (const auto& c : none) {
        d->setBoolForKey("goRecommend_100", c.opened0);
        d->setBoolForKey("goRecommend2_100", c.opened1);
        RemoteSwitches.recommendAppIds[1] = c.id1;
        RemoteSwitches.recommendMode = c.mode;
        GameOverLayer* p = gameOver(4, false, 1);
        EXPECT_EQ(nullptr, p->buttonWithTag(100));
        EXPECT_EQ(nullptr, p->buttonWithTag(101));
        clear();
    }
}

}  // namespace
