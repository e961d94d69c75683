// The ad stand-ins scripted by the tests: the first network's interstitial
// loading, failing and being dismissed, the second network caching, failing
// with a code and being dismissed; the retries as one-shot calls on the
// frame loop's clock; the banner at the bottom edge of the window.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "proj.linux/services/DelayedCall.h"
#include "proj.linux/services/SecondAdNetwork.h"
#include "ShellFixture.h"
#include "app/bridge/AppBridge.h"
#include "app/base/RemoteSwitches.h"

using namespace basalt;
using kelmor_test::ShellFixture;

namespace {

// The expected sentence is put together from the kind, a comma, the reason and " !", so code 6
// must give "Failed to load Interstitial, no ad found !" but "Failed to load More Apps, Apps not
// found !". Interstitials and rewarded videos share one column of reasons.
TEST(SecondAdLoadErrorText, EachCodeHasItsTextForEachKind)
{
    struct Case
    {
        int code;
        const char* interstitial;
        // Differs from the other column at two codes: 6 has a wording of its own, and 9 falls back
        // to "unknown error".
        const char* moreApps;
    };
    // The last two rows, 10 and -1, lie just outside the run of codes 0 to 9 and pin the fallback
    // text on both sides.
    const Case cases[] = {
        {0, "internal error", "internal error"},
        {1, "no Internet connection", "no Internet connection"},
        {2, "too many connections", "too many connections"},
        {3, "wrong orientation", "wrong orientation"},
        {4, "first session", "first session"},
        {5, "network error", "network error"},
        {6, "no ad found", "Apps not found"},
        {7, "session not started", "session not started"},
        {8, "unknown error", "unknown error"},
        {9, "missing location parameter", "unknown error"},
        {10, "unknown error", "unknown error"},
        {-1, "unknown error", "unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(std::string("Failed to load Interstitial, ") + c.interstitial + " !",
                  secondAdLoadErrorText(kSecondAdInterstitial, c.code));
        EXPECT_EQ(std::string("Failed to load Rewarded Video, ") + c.interstitial + " !",
                  secondAdLoadErrorText(kSecondAdRewardedVideo, c.code));
        EXPECT_EQ(std::string("Failed to load More Apps, ") + c.moreApps + " !",
                  secondAdLoadErrorText(kSecondAdMoreApps, c.code));
    }
}

// Adds nothing to the fixture; it gives these cases a suite name of their own. Each TEST_F gets a
// freshly constructed fixture.
class AdsTest : public ShellFixture
{
};

TEST_F(AdsTest, LaunchLoadsTheBannerAndOneInterstitialOfEachNetwork)
{
    // The ids are set before startServices(), and the banner and interstitial found after it must
    // carry them.
    AppConfig.bannerAdUnitId = "unit-b";
    AppConfig.interstitialAdUnitId = "unit-i";
    controller->startServices();
    ASSERT_NE(nullptr, controller->banner());
    EXPECT_EQ("unit-b", controller->banner()->adUnitId());
    EXPECT_EQ(1, controller->banner()->loadRequests());
    EXPECT_TRUE(controller->isBannerShown());
    ASSERT_NE(nullptr, controller->interstitial());
    EXPECT_TRUE(controller->interstitial()->isLoading());
    EXPECT_EQ("unit-i", controller->interstitial()->adUnitId());
    EXPECT_EQ(1, controller->secondNetwork().cacheRequests());
    // Nothing is ready until the networks answer.
    EXPECT_FALSE(controller->canShowAdmob());
    EXPECT_FALSE(controller->canShowCB());
}

// The two steps straddle the delay: at 59.75 seconds nothing has been asked for, at 60.25 the
// request is there. A changed retry delay has to change both numbers.
TEST_F(AdsTest, ThreeFailedFirstNetworkLoadsAreLoggedAndReloadedSixtySecondsApart)
{
    InterstitialAd* ad = controller->interstitial();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // Each round ends with the ad loading again, which gives the next round's answerFailed() a
        // load to fail.
        std::vector<std::string> log = logOf([&] { EXPECT_TRUE(ad->answerFailed("timed out")); });
        EXPECT_EQ(std::vector<std::string>{"interstitial adView:didFailToReceiveAdWithError:timed out"}, log);
        stepSeconds(59.75);
        EXPECT_TRUE(calls("requestInterstitial").empty());
        EXPECT_FALSE(ad->isLoading());
        stepSeconds(0.5);
        EXPECT_EQ(1u, calls("requestInterstitial").size());
        EXPECT_TRUE(ad->isLoading());
        EXPECT_FALSE(controller->isInterstitialRetryPending());
        // Without clearing, the next round's check that nothing was asked for at 59.75 seconds
        // would find this round's request.
        controller->clearCalls();
    }
    // Once one loads, nothing more is asked for.
    EXPECT_TRUE(ad->answerLoaded());
    // Twice the retry delay, so a retry left over from the failed rounds would have come due and
    // shown up.
    stepSeconds(120);
    EXPECT_TRUE(calls("requestInterstitial").empty());
    EXPECT_TRUE(controller->canShowAdmob());
}

TEST_F(AdsTest, AFailureWhileARetryWaitsAddsNoSecondRetry)
{
    // The first network reports two failures in a row (a client may), the
    // second network three: each gets one retry, not one per failure.
    InterstitialAd* ad = controller->interstitial();
    ASSERT_TRUE(ad->answerFailed("first"));
    stepSeconds(10);
    // Reported straight to the controller, because after the first failure the ad is no longer
    // loading. A retry of its own would come due at about 70 seconds, well inside the wait below.
    controller->interstitialDidFailToReceiveAd(ad, "again");
    controller->secondNetwork().answerFailed(kSecondAdLocation, 1);
    step();
    // Comes one frame after the first failure, and the next one in the same frame with another
    // code: neither the time passed nor the code may add a retry.
    controller->secondNetwork().answerFailed(kSecondAdLocation, 1);
    controller->secondNetwork().answerFailed(kSecondAdLocation, 5);
    EXPECT_TRUE(controller->isInterstitialRetryPending());
    EXPECT_TRUE(controller->isCbRetryPending());
    stepSeconds(120);
    // The reloads are left unanswered, so no new failure starts another round. Counting both the
    // retry and the request shows that one timer fired and that it asked once.
    EXPECT_EQ(1u, calls("requestInterstitial").size());
    EXPECT_EQ(1u, calls("cacheInterstitial").size());
    EXPECT_EQ(1u, calls("retryInterstitial").size());
    EXPECT_EQ(1u, calls("retryCb").size());
}

TEST_F(AdsTest, ADismissedInterstitialIsReplacedAndNotReadyUntilTheNewOneLoads)
{
    InterstitialAd* first = controller->interstitial();
    ASSERT_TRUE(first->answerLoaded());
    ASSERT_TRUE(controller->canShowAdmob());
    showInterstitialAd();
    EXPECT_EQ(1u, calls("showInterstitial").size());
    EXPECT_TRUE(first->isOnScreen());
    // Being loaded is not enough to be ready: an ad already on screen counts as not ready.
    EXPECT_FALSE(controller->canShowAdmob());
    // A shown object is never loaded again, retry or not.
    controller->requestInterstitial();
    EXPECT_TRUE(calls("requestInterstitial").empty());

    ASSERT_TRUE(first->dismiss());
    InterstitialAd* second = controller->interstitial();
    ASSERT_NE(first, second);
    EXPECT_EQ(first->adUnitId(), second->adUnitId());
    EXPECT_TRUE(second->isLoading());
    // No time is stepped between the dismissal and this check, so the replacement is requested at
    // once and not through the sixty-second retry.
    EXPECT_EQ(1u, calls("requestInterstitial").size());
    EXPECT_FALSE(controller->canShowAdmob());
    showInterstitialAd();
    // Still the one from before: the second call came while the new ad was loading and showed
    // nothing.
    EXPECT_EQ(1u, calls("showInterstitial").size());
    ASSERT_TRUE(second->answerLoaded());
    EXPECT_TRUE(controller->canShowAdmob());
}

TEST_F(AdsTest, NothingReadyNothingShownAndNothingQueued)
{
    showInterstitialAd();
    controller->showInterstitial();
    controller->showCB();
    // Ready later: still nothing is shown until the next request.
    ASSERT_TRUE(controller->interstitial()->answerLoaded());
    controller->secondNetwork().answerCached(kSecondAdLocation);
    // Gives the frame loop time to run anything the three refused requests might have left
    // waiting, now that both networks have an ad ready.
    stepSeconds(2);
    EXPECT_TRUE(calls("show").empty());
    EXPECT_FALSE(controller->interstitial()->isOnScreen());
    EXPECT_FALSE(controller->secondNetwork().isAnyViewVisible());
}

// As with the first network, the steps straddle the delay, here thirty seconds: nothing at 29.75,
// one request at 30.25.
TEST_F(AdsTest, SecondNetworkFailureAsksAgainAfterThirtySecondsAndADismissalAsksNothing)
{
    SecondAdNetwork& network = controller->secondNetwork();
    std::vector<std::string> log = logOf([&] { network.answerFailed(kSecondAdLocation, 6); });
    EXPECT_EQ(std::vector<std::string>{"Failed to load Interstitial, no ad found !"}, log);
    stepSeconds(29.75);
    EXPECT_TRUE(calls("cacheInterstitial").empty());
    stepSeconds(0.5);
    EXPECT_EQ(std::vector<std::string>{"cacheInterstitial Game Over"}, calls("cacheInterstitial"));

    log = logOf([&] { network.answerCached(kSecondAdLocation); });
    EXPECT_EQ(std::vector<std::string>{"interstitial cached at location Game Over"}, log);
    // With this switch set, showInterstitialAd() shows the second network's ad; the first network
    // has loaded nothing here.
    RemoteSwitches.cb = 1;
    log = logOf([] { showInterstitialAd(); });
    EXPECT_EQ((std::vector<std::string>{"Did display interstitial", "Pause audio"}), log);
    EXPECT_FALSE(controller->canShowCB());
    controller->clearCalls();
    log = logOf([&] { EXPECT_TRUE(network.dismiss(kSecondAdLocation)); });
    EXPECT_EQ(std::vector<std::string>{"dismissed interstitial at location Game Over"}, log);
    // Twice the retry delay. Unlike the first network, whose dismissed ad is replaced at once,
    // this one stays without an ad after a dismissal.
    stepSeconds(60);
    EXPECT_TRUE(calls("cacheInterstitial").empty());
    EXPECT_FALSE(controller->canShowCB());
}

TEST_F(AdsTest, CallbacksOnlyLogAndOutsideTextsAreLoggedOnlyWhenClean)
{
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> log;
    };
    // The callbacks below capture by reference, so this pointer and the banner's must outlive the
    // table; both are locals of the test.
    AppController* c = controller;
    BannerView* banner = c->banner();
    const std::vector<Case> cases = {
        {"banner loaded", [&] { banner->answerLoaded(); }, {"received"}},
        {"banner failed", [&] { banner->answerFailed("no fill"); }, {"adView:didFailToReceiveAdWithError:no fill"}},
        {"banner screen",
         [&] {
             // Four callbacks in one case, so their order is checked too. The log texts are
             // compared letter for letter.
             c->bannerWillPresentScreen(banner);
             c->bannerWillDismissScreen(banner);
             c->bannerDidDismissScreen(banner);
             c->bannerWillLeaveApplication(banner);
         },
         {"present", "dimistt", "did dismi", "leave"}},
        {"interstitial loaded", [&] { c->interstitial()->answerLoaded(); }, {"interstitial received"}},
        {"more apps failed",
         [&] { c->didFailToLoadMoreApps(kSecondAdLocation, 9); },
         {"Failed to load More Apps, unknown error !"}},
        {"more apps dismissed",
         [&] { c->didDismissMoreApps(kSecondAdLocation); },
         {"dismissed more apps page at location Game Over"}},
        {"rewarded video failed",
         [&] { c->didFailToLoadRewardedVideo(kSecondAdLocation, 6); },
         {"Failed to load Rewarded Video, no ad found !"}},
        {"rewarded video completed",
         [&] { c->didCompleteRewardedVideo(kSecondAdLocation, 5); },
         {"completed rewarded video view at location Game Over with reward amount 5"}},
        {"a control character from outside",
         [&] { c->didCacheInterstitial("Game\nOver"); },
         {"interstitial cached at location (unprintable text)"}},
        {"a broken error text",
         [&] { banner->answerFailed("\xff\xfe"); },
         {"adView:didFailToReceiveAdWithError:(unprintable text)"}},
    };
    // In the last two cases the outside text is replaced whole, not just its bad characters: a
    // newline would split one log entry in two, and the bytes ff fe are not valid UTF-8.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        controller->clearCalls();
        EXPECT_EQ(k.log, logOf(k.call));
        // None of them asks for anything or shows anything.
        EXPECT_TRUE(controller->calls().empty());
    }
    // The banner failed to load in one of the cases, and that alone must not hide it.
    EXPECT_TRUE(controller->isBannerShown());
}

TEST_F(AdsTest, TheBannerComesBackAtTheBottomEdgeAlsoAfterAResize)
{
    SDL_Window* window = static_cast<SDL_Window*>(gl->window());
    // The starting size is kept so that the window can be given it back at the end.
    int w0 = 0, h0 = 0;
    SDL_GetWindowSize(window, &w0, &h0);
    auto resize = [&](int w, int h) { kelmor_test::AppSession::resizeWindow(*gl, w, h); };
    // Done before the services start, so that the banner's first place is worked out from a known
    // height: 480 - 50 = 430.
    resize(320, 480);
    controller->startServices();
    BannerView* banner = controller->banner();
    const float bannerHeight = banner->frame().height;
    EXPECT_FLOAT_EQ(320, banner->frame().width);
    EXPECT_FLOAT_EQ(50, bannerHeight);
    EXPECT_FLOAT_EQ(480 - 50, banner->frame().y);

    struct Case
    {
        int w, h;
    };
    // The first size is the present one, a plain hide and show. The others move the top of the
    // banner to 568 - 50 = 518 and 320 - 50 = 270; in the 480 wide window it stays at the left
    // edge.
    for (Case c : {Case{320, 480}, Case{320, 568}, Case{480, 320}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        hideBannerAd();
        EXPECT_FALSE(controller->isBannerShown());
        // The window changes while the banner is hidden, so showing it has to work out the place
        // anew instead of reusing the old one.
        resize(c.w, c.h);
        // The view must have taken the new size first, or the position checks below would measure
        // against the wrong height.
        ASSERT_FLOAT_EQ(static_cast<float>(c.h), view->getFrameSize().height);
        showBannerAd();
        EXPECT_TRUE(controller->isBannerShown());
        EXPECT_FLOAT_EQ(0, banner->frame().x);
        EXPECT_FLOAT_EQ(c.h - bannerHeight, banner->frame().y);
        // The banner keeps its own size.
        EXPECT_FLOAT_EQ(320, banner->frame().width);
        EXPECT_FLOAT_EQ(bannerHeight, banner->frame().height);
    }
    resize(w0, h0);
}

TEST_F(AdsTest, ADelayedCallThatAsksForTheNextOneWhileItRunsGetsIt)
{
    int runs = 0;
    DelayedCall* call = nullptr;
    // The function captures the pointer by reference, so it sees the object assigned here by the
    // time it runs.
    call = new DelayedCall([&] {
        // Runs one and two ask again, the third does not. As runAfter() refuses while a call is
        // pending, the pending mark has to be gone before the function runs.
        if (++runs < 3) call->runAfter(5);
    });
    EXPECT_TRUE(call->runAfter(5));
    EXPECT_FALSE(call->runAfter(1));  // one is pending: it keeps its time
    stepSeconds(4.75);
    EXPECT_EQ(0, runs);
    // Now at 5.75 seconds: the first request ran at its own time, and the refused one neither
    // hurried it nor added a run.
    stepSeconds(1);
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(call->isPending());
    stepSeconds(5.5);
    EXPECT_EQ(2, runs);
    stepSeconds(5.5);
    EXPECT_EQ(3, runs);
    stepSeconds(20);
    EXPECT_EQ(3, runs);
    EXPECT_FALSE(call->isPending());
    // Cancelled: it never runs.
    call->runAfter(1);
    // Cancelled before any frame passes; the three seconds that follow would have covered the
    // one-second delay.
    call->cancel();
    stepSeconds(3);
    EXPECT_EQ(3, runs);
    call->release();
}

}  // namespace
