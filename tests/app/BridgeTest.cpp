// The bridge to the platform: the interstitial choice between the two
// networks, the store links (numeric ids only) and the preference writes
// of rating and recommended apps; and the shared numeric utilities and the
// formatting of texts from the string tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "support/LoggedLines.h"
#include "support/RecordingPlatform.h"

using namespace basalt;
using kelmor_test::RecordingPlatform;

namespace {

// The app's settings and switches as at launch, with a store host; put
// back afterwards.
class FreshSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppSettings();
        resetRemoteSwitches();
        resetInterstitialTurn();
        AppConfig.storeHost = "store.example";
    }
    void TearDown() override
    {
        resetAppSettings();
        resetRemoteSwitches();
    }
};

class BridgeTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        CCUserDefault* d = CCUserDefault::sharedUserDefault();
        d->setBoolForKey("hasrate100", false);
        d->setBoolForKey("goRecommend_100", false);
        d->setBoolForKey("goRecommend2_100", false);
    }
    RecordingPlatform platform;
};

// No platform installed, and the store links configured, so that a link
// request gets as far as the platform.
class BridgeWithoutPlatform : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        AppConfig.appStoreId = "123456789";
        ASSERT_EQ(nullptr, appPlatform());
    }
};

TEST_F(BridgeTest, InterstitialChoiceFollowsReadinessAndSwitches)
{
    struct Case
    {
        const char* what;
        bool admobReady, cbReady;
        int admobSwitch, cbSwitch;
        std::vector<std::string> shows;  // four calls in a row
    };
    const std::vector<Case> cases = {
        {"both ready, both on: alternate from the first",
         true,
         true,
         1,
         1,
         {"showInterstitial", "showCB", "showInterstitial", "showCB"}},
        {"both ready, first on only",
         true,
         true,
         1,
         0,
         {"showInterstitial", "showInterstitial", "showInterstitial", "showInterstitial"}},
        {"both ready, second on only", true, true, 0, 1, {"showCB", "showCB", "showCB", "showCB"}},
        {"both ready, both off", true, true, 0, 0, {}},
        {"only the first ready, switched off",
         true,
         false,
         0,
         0,
         {"showInterstitial", "showInterstitial", "showInterstitial", "showInterstitial"}},
        {"only the second ready, switched off", false, true, 0, 0, {"showCB", "showCB", "showCB", "showCB"}},
        {"none ready", false, false, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetInterstitialTurn();
        platform.log.clear();
        platform.admobReady = c.admobReady;
        platform.cbReady = c.cbReady;
        AppConfig.admobSwitch = c.admobSwitch;
        RemoteSwitches.cb = c.cbSwitch;
        for (int i = 0; i < 4; ++i) showInterstitialAd();
        EXPECT_EQ(c.shows, platform.shows());
        // Both are asked every time, the second network first.
        ASSERT_GE(platform.log.size(), 2u);
        EXPECT_EQ("canShowCB", platform.log[0]);
        EXPECT_EQ("canShowAdmob", platform.log[1]);
    }
}

TEST_F(BridgeTest, OnlyAlternatedCallsMoveTheTurn)
{
    platform.admobReady = platform.cbReady = true;
    RemoteSwitches.cb = 1;
    showInterstitialAd();  // first network, turn -> second
    platform.cbReady = false;
    showInterstitialAd();  // only the first ready: turn unchanged
    platform.cbReady = true;
    showInterstitialAd();  // the second's turn
    EXPECT_EQ((std::vector<std::string>{"showInterstitial", "showInterstitial", "showCB"}), platform.shows());
}

TEST_F(BridgeTest, RatingSetsThePreferenceAndOpensTheReviewPage)
{
    AppConfig.appStoreId = "123456789";
    rateApp();
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("hasrate100"));
    ASSERT_EQ(1u, platform.starting("openURL").size());
    EXPECT_NE(std::string::npos,
              platform.log.back().find(
                  "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=123456789"));
    EXPECT_EQ(0u, platform.log.back().find("openURL itms-apps://"));

    // Without a store id of the right form nothing is opened; the
    // preference is still set.
    platform.log.clear();
    CCUserDefault::sharedUserDefault()->setBoolForKey("hasrate100", false);
    AppConfig.appStoreId = "12ab";
    rateApp();
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("hasrate100"));
    EXPECT_TRUE(platform.starting("openURL").empty());
}

TEST_F(BridgeTest, RecommendedAppsOpenOnlyNumericIdsOfSixDigitsOrMore)
{
    RemoteSwitches.recommendAppIds[0] = "12345";
    showRecommendedApp(0);
    EXPECT_TRUE(platform.starting("openURL").empty());
    EXPECT_FALSE(CCUserDefault::sharedUserDefault()->getBoolForKey("goRecommend_100"));

    RemoteSwitches.recommendAppIds[1] = "444555666";
    showRecommendedApp(1);
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("goRecommend2_100"));
    ASSERT_EQ(1u, platform.starting("openURL").size());
    EXPECT_NE(std::string::npos, platform.log.back().find("/us/app/"));
    EXPECT_NE(std::string::npos, platform.log.back().find("/id444555666"));

    // An id that got past the configuration some other way is not put in a link.
    platform.log.clear();
    RemoteSwitches.recommendAppIds[0] = "123456 --evil";
    showRecommendedApp(0);
    EXPECT_TRUE(platform.starting("openURL").empty());
    showRecommendedApp(2);
    showRecommendedApp(-1);
    EXPECT_TRUE(platform.log.empty());

    openAppStorePage(987654);
    ASSERT_EQ(1u, platform.starting("openURL").size());
    EXPECT_NE(std::string::npos, platform.log.back().find("/cn/app/id987654"));
    openAppStorePage(-5);
    EXPECT_EQ(1u, platform.starting("openURL").size());
}

TEST_F(BridgeTest, StoreLinksNeedTheConfiguredStoreHost)
{
    // The host, like the ids, is a deployment setting: none is built in.
    AppConfig.storeHost.clear();
    AppConfig.appStoreId = "123456789";
    RemoteSwitches.recommendAppIds[0] = "444555666";
    rateApp();
    showRecommendedApp(0);
    openAppStorePage(987654);
    EXPECT_TRUE(platform.starting("openURL").empty());
    // The preference writes happen all the same.
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("hasrate100"));
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("goRecommend_100"));
    for (const std::string& url : {reviewPageUrl("1"), usAppPageUrl("1"), cnAppPageUrl("1"), shareLinkUrl("1")})
        EXPECT_EQ("", url);

    AppConfig.storeHost = "apps.example.org";
    EXPECT_EQ("https://apps.example.org/app/id123456789?mt=8", shareLinkUrl("123456789"));
    EXPECT_EQ("", shareLinkUrl("12345 6789"));
}

TEST_F(BridgeTest, RequestsReachThePlatformOneMessageEach)
{
    showBannerAd();
    hideBannerAd();
    openShareSheet(25);
    showLeaderboard("Kelmor2_OneCar_Score");
    showLeaderboard(nullptr);
    pickPhotoFromAlbum();
    takePhotoWithCamera();
    EXPECT_EQ((std::vector<std::string>{"displayAdmob", "hideAdmob", "displayShare 25",
                                        "showLeaderboard Kelmor2_OneCar_Score", "pickPhoto", "takePhoto"}),
              platform.log);
}

// Requests made while no platform is installed go nowhere: none is kept for
// a platform installed afterwards, and the interstitial alternation has not
// moved (its first show is still the first network's).
TEST_F(BridgeWithoutPlatform, RequestsAreDropped)
{
    AppConfig.admobSwitch = 1;
    RemoteSwitches.cb = 1;
    showBannerAd();
    showInterstitialAd();
    rateApp();
    openShareSheet(1);

    RecordingPlatform platform;
    EXPECT_TRUE(platform.log.empty());
    platform.admobReady = platform.cbReady = true;
    showInterstitialAd();
    EXPECT_EQ((std::vector<std::string>{"showInterstitial"}), platform.shows());
}

// Without a platform every request is refused with one line that names it
// (the alert's line carries the alert), and nothing of it reaches a
// platform installed afterwards.
TEST_F(BridgeWithoutPlatform, EachRequestIsRefusedWithOneLogLine)
{
    AppConfig.moreGamesUrl = "itms-apps://store.example/developer";
    struct Case
    {
        const char* what;
        std::function<void()> request;
        const char* line;  // what the one log line holds
    };
    const Case cases[] = {
        {"banner", [] { showBannerAd(); }, "showBannerAd refused: no platform is installed"},
        {"hide banner", [] { hideBannerAd(); }, "hideBannerAd refused: no platform is installed"},
        {"interstitial", [] { showInterstitialAd(); }, "showInterstitialAd refused: no platform is installed"},
        {"first network", [] { showAdmobInterstitial(); }, "showAdmobInterstitial refused: no platform"},
        {"second network", [] { showSecondNetworkInterstitial(); }, "showSecondNetworkInterstitial refused"},
        {"share", [] { openShareSheet(25); }, "openShareSheet 25 refused: no platform is installed"},
        {"leaderboard", [] { showLeaderboard("Kelmor2_OneCar_Score"); },
         "showLeaderboard Kelmor2_OneCar_Score refused"},
        {"rating", [] { rateApp(); }, "openURL itms-apps://store.example/WebObjects/"},
        {"more games", [] { openMoreGamesPage(); }, "openURL itms-apps://store.example/developer refused"},
        {"store page", [] { openAppStorePage(987654); }, "/cn/app/id987654 refused: no platform is installed"},
        {"album", [] { pickPhotoFromAlbum(); }, "pickPhotoFromAlbum refused: no platform is installed"},
        {"camera", [] { takePhotoWithCamera(); }, "takePhotoWithCamera refused: no platform is installed"},
        {"alert", [] { showPlatformAlert("Title", "why", {"OK!"}); }, "alert not shown, no platform: Title: why"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = basalt::test::loggedLines(c.request);
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find(c.line)) << lines[0];
    }
    RecordingPlatform platform;
    EXPECT_TRUE(platform.log.empty());
}

TEST(AppUtils, RandomRangeRotationAndHitTest)
{
    fixGameSeed(7);
    EXPECT_FLOAT_EQ(3, randomFloat(3, 3));
    for (int i = 0; i < 1000; ++i) {
        float r = randomFloat(5, 1);
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 5);
        EXPECT_LT(static_cast<int>(randomFloat(0, 2 - 0.01f)), 2);
    }
    CCPoint p = rotatePointAround(CCPoint(1, 0), CCPoint(0, 0), 90);
    EXPECT_NEAR(0, p.x, 1e-5);
    EXPECT_NEAR(1, p.y, 1e-5);

    CCRect rect(0, 0, 100, 50);
    EXPECT_FALSE(isCircleHitRotatedRect(CCPoint(110, 25), rect, 10, 0));
    EXPECT_TRUE(isCircleHitRotatedRect(CCPoint(109.9f, 25), rect, 10, 0));
    EXPECT_TRUE(isCircleHitRotatedRect(CCPoint(50, 25), rect, 1, 0));
    EXPECT_FALSE(isCircleHitRotatedRect(CCPoint(50, 25), rect, 0, 0));
    // Turned by 90 degrees the rectangle spans y -25..75 about its centre.
    EXPECT_TRUE(isCircleHitRotatedRect(CCPoint(50, 70), rect, 1, 90));
    EXPECT_FALSE(isCircleHitRotatedRect(CCPoint(90, 25), rect, 1, 90));
    EXPECT_STREQ("startGame", gameEventHook("startGame"));
}

// The games' engine draws what the C generator drew for the same seed, so
// a seeded run deals as it did when the games drew from rand(); every draw
// (whole number, fraction, float, index, shuffle) comes from that one
// engine, and a game start with a fixed seed goes back to it.
TEST(GameRandom, OneEngineServesEveryDrawAndAFixedSeedRepeatsIt)
{
#ifdef __GLIBC__
    for (unsigned int seed : {0u, 1u, 5u, 12345u, 0x80000000u, 0xffffffffu}) {
        GameRandomEngine engine(seed);
        srand(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(static_cast<uint32_t>(rand()), engine()) << seed << " draw " << i;
    }
#endif
    auto draws = [] {
        std::vector<double> d;
        d.push_back(gameRandom());
        d.push_back(gameRandomFraction());
        d.push_back(randomFloat(0, 100));
        d.push_back(randomIndex(6));
        std::vector<int> cards{1, 2, 3, 4, 5, 6, 7, 8};
        std::shuffle(cards.begin(), cards.end(), gameRandomEngine());
        d.insert(d.end(), cards.begin(), cards.end());
        d.push_back(gameRandom());
        return d;
    };
    fixGameSeed(9);
    const std::vector<double> first = draws();
    // The shuffle took its draws from the same engine as the rest.
    GameRandomEngine alone(9);
    EXPECT_EQ(alone(), first[0]);
    seedGameRandom();
    EXPECT_EQ(first, draws());
    fixGameSeed(10);
    EXPECT_NE(first, draws());
    // Without a fixed seed the engine runs on through game starts.
    unfixGameSeed();
    const std::vector<double> unfixed = draws();
    seedGameRandom();
    EXPECT_NE(unfixed, draws());
}

TEST(AppUtils, ADrawnIndexStaysBelowItsTableSizeEvenAtTheTopOfTheRange)
{
    fixGameSeed(3);
    for (int n : {1, 4, 6}) {
        for (int i = 0; i < 500; ++i) {
            int index = randomIndex(n);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, n);
        }
    }
    EXPECT_EQ(0, randomIndex(0));
    EXPECT_EQ(0, randomIndex(-3));
    // Pinned to the top, randomFloat gives its maximum and an index the
    // last entry.
    pinRandomFloatAtMaximum(true);
    EXPECT_EQ(6.0f, randomFloat(0, 6));
    EXPECT_EQ(5.99f, randomFloat(1, 5.99f));
    EXPECT_EQ(5, randomIndex(6));
    EXPECT_EQ(3, randomIndex(4));
    EXPECT_EQ(0, randomIndex(1));
    pinRandomFloatAtMaximum(false);
    fixGameSeed(3);
    bool below = false;
    for (int i = 0; i < 50; ++i) below = below || randomFloat(0, 6) < 6;
    EXPECT_TRUE(below);
}

TEST(AppUtils, TheRateGateOpensWhenRatedOrWhileTheUnlockSwitchIsOff)
{
    const struct
    {
        bool rated;
        int unlock;
        bool open;
    } cases[] = {{false, 1, false}, {true, 1, true}, {false, 0, true}, {true, 0, true}, {false, 2, false}};
    CCUserDefault* d = CCUserDefault::sharedUserDefault();
    for (const auto& c : cases) {
        d->setBoolForKey("hasrate100", c.rated);
        RemoteSwitches.unlock = c.unlock;
        EXPECT_EQ(c.open, rateGateOpen()) << c.rated << " " << c.unlock;
    }
    d->setBoolForKey("hasrate100", false);
    resetRemoteSwitches();
}

TEST(AppUtils, LocalizedStringOfAMissingKeyOrTableIsEmpty)
{
    CCPoolManager::sharedPoolManager()->push();
    CCDictionary* saved = localizedStrings;
    localizedStrings = nullptr;
    EXPECT_STREQ("", localizedString("appname"));
    CCDictionary* table = CCDictionary::create();
    table->setObject(CCString::create("Kelmor"), "appname");
    localizedStrings = table;
    EXPECT_STREQ("Kelmor", localizedString("appname"));
    EXPECT_STREQ("", localizedString("no such key"));
    localizedStrings = saved;
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(AppUtils, TableTextsAreFormatsOnlyWhenTheyAskForTheirOneNumber)
{
    struct Case
    {
        const char* format;
        std::string withFloat;
        std::string withInt;
    };
    const std::vector<Case> cases = {
        {"Balance too low: %.1f", "Balance too low: 12.5", "Balance too low: %.1f 7"},
        {"余额不足：%.1f 元", "余额不足：12.5 元", "余额不足：%.1f 元 7"},
        {"%d points", "%d points 12.5", "7 points"},
        {"100%% sure: %5.2f", "100% sure: 12.50", "100%% sure: %5.2f 7"},
        // Hostile or broken tables: never used as formats.
        {"%s%s%s%s", "%s%s%s%s 12.5", "%s%s%s%s 7"},
        {"%n", "%n 12.5", "%n 7"},
        {"%f %f", "%f %f 12.5", "%f %f 7"},
        {"%1$f", "%1$f 12.5", "%1$f 7"},
        {"%*d", "%*d 12.5", "%*d 7"},
        {"%lld", "%lld 12.5", "%lld 7"},
        {"%99999f", "%99999f 12.5", "%99999f 7"},
        {"no number", "no number 12.5", "no number 7"},
        {"trailing %", "trailing % 12.5", "trailing % 7"},
        {"", "12.5", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.withFloat, formatWithFloat(c.format, 12.5));
        EXPECT_EQ(c.withInt, formatWithInt(c.format, 7));
    }
    EXPECT_EQ("12.5", formatWithFloat(nullptr, 12.5));
    // Cut to the buffer on a character boundary.
    std::string cut = formatWithFloat("元元元%.1f", 1.0, 8);
    EXPECT_EQ("元元", cut);
    EXPECT_EQ("", formatWithInt("%d", 5, 0));
}

TEST(AppUtils, BoundedTextAcceptsShortCleanUtf8Only)
{
    EXPECT_TRUE(isBoundedText("Hex 六角", 64));
    EXPECT_TRUE(isBoundedText("", 64));
    EXPECT_FALSE(isBoundedText("abc", 2));
    EXPECT_FALSE(isBoundedText("a\tb", 64));
    EXPECT_FALSE(isBoundedText("\xc0\xaf", 64));      // overlong '/'
    EXPECT_FALSE(isBoundedText("\xe6\x96", 64));      // cut short
    EXPECT_FALSE(isBoundedText("\xed\xa0\x80", 64));  // surrogate
    EXPECT_FALSE(isBoundedText("\xc2\x85", 64));      // C1 control
    EXPECT_EQ("ab", cutUtf8("ab六", 4));
}

// A file name longer than its room is cut in its middle: the result is
// clean UTF-8 within the room as the given measure takes it (here columns,
// a wide character counting twice), begins as the name does and ends with
// its extension; a name that fits is kept.
TEST(AppUtils, ALongFileNameIsCutInItsMiddleKeepingItsStartAndExtension)
{
    // The columns a text takes: a character from U+2E80 on counts two.
    auto columns = [](const std::string& text) {
        size_t n = 0;
        for (size_t i = 0; i < text.size();) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const size_t size = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            const bool wide = size == 4 || (size == 3 && text.compare(i, 3, "\xE2\xBA\x80") >= 0);
            n += wide ? 2 : 1;
            i += size;
        }
        return n;
    };
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct
    {
        std::string name;
        size_t room;
        const char* start;  // what the result begins with
        const char* end;    // and ends with
    } cases[] = {
        {"beach.jpg", 30, "beach.jpg", "beach.jpg"},
        {std::string(30, 'a') + ".jpg", 34, "aaaa", "a.jpg"},
        {std::string(200, 'a') + "-last.jpeg", 30, "aaaaaaaaaaaaaaa", "last.jpeg"},
        {"二零二六年夏天全家在海边度假的照片最后一个晚上拍的.png", 30, "二零二六年", "拍的.png"},
        {"照片" + std::string(100, 'x') + "六角.jpg", 24, "照片xx", "六角.jpg"},
        {std::string(120, 'b'), 30, "bbbbbbbbbbbbbbbbbbbb", "bbbb"},
        {"photo." + std::string(40, 'e'), 30, "photo.eeee", "eeee"},
        {"a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u.v.w.x.y.z.tiff", 20, "a.b.c.d.e", "z.tiff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = shortenedFileName(c.name, static_cast<float>(c.room), [&](const std::string& text) {
            return static_cast<float>(columns(text));
        });
        EXPECT_TRUE(isBoundedText(shown, 4 * c.room)) << shown;
        EXPECT_LE(columns(shown), c.room) << shown;
        EXPECT_EQ(0u, shown.find(c.start)) << shown;
        const std::string end = c.end;
        ASSERT_GE(shown.size(), end.size()) << shown;
        EXPECT_EQ(end, shown.substr(shown.size() - end.size())) << shown;
        EXPECT_EQ(columns(c.name) > c.room, shown.find(ellipsis) != std::string::npos) << shown;
        if (columns(c.name) <= c.room) {
            EXPECT_EQ(c.name, shown);
        }
    }
}

}  // namespace
