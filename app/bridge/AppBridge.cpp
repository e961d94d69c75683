/*
 * Turns plain function calls from the screens into calls on the installed platform object, which
 * can be absent, so each use sits behind a null check. Store links take two steps: a builder
 * answers a link or the empty text, and open() then hands the link to the platform or shows an
 * alert. The interstitial choice combines the platform's readiness answers with the remote
 * switches and the app configuration, and keeps its turn between calls. saveScreenshot works with
 * the engine instead, drawing the running scene a second time into a texture.
 */
#include "app/bridge/AppBridge.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/alerts/AlertBox.h"
#include "app/base/AppConfig.h"
#include "app/base/AppPlatform.h"
#include "app/base/AppStrings.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/render_texture/CCRenderTexture.h"

using namespace basalt;

namespace {

// 0: the first network's turn, 1: the second's.
int s_interstitialTurn = 0;

// The store host is a deployment setting: without one no store link is
// made (every builder below answers the empty text).
bool canLinkTo(const std::string& storeId)
{
    // The builders append the id to the link unescaped, so this check alone decides what text can
    // enter a link as an id.
    return !AppConfig.storeHost.empty() && isStoreId(storeId);
}

void open(const std::string& url)
{
    if (url.empty()) {
        CCLog("store link refused: no store host, or no store id of the right form, is configured");
        // A button was pressed: the player is told why nothing opens.
        AlertBox::show(localizedString("storeunavailable"), localizedString("storeunavailabledesc"),
                       {localizedString("alertok")}, nullptr);
        return;
    }
    if (AppPlatform* platform = platformFor("openURL " + url)) platform->openURL(url);
}

}  // namespace

void resetInterstitialTurn()
{
    // The turn lives in memory only, so a new launch starts from 0 as well.
    s_interstitialTurn = 0;
}

std::string reviewPageUrl(const std::string& storeId)
{
    if (!canLinkTo(storeId)) return std::string();
    return "itms-apps://" + AppConfig.storeHost +
           "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + storeId;
}

std::string usAppPageUrl(const std::string& storeId)
{
    if (!canLinkTo(storeId)) return std::string();
    return "itms-apps://" + AppConfig.storeHost + "/us/app/kelmor-games/id" + storeId;
}

std::string cnAppPageUrl(const std::string& storeId)
{
    if (!canLinkTo(storeId)) return std::string();
    return "itms-apps://" + AppConfig.storeHost + "/cn/app/id" + storeId;
}

std::string shareLinkUrl(const std::string& storeId)
{
    if (!canLinkTo(storeId)) return std::string();
    // A plain https link, unlike the itms-apps ones above, because it is sent to other people,
    // whose devices may have no app for that scheme.
    return "https://" + AppConfig.storeHost + "/app/id" + storeId + "?mt=8";
}

void showBannerAd()
{
    if (AppPlatform* platform = platformFor("showBannerAd")) platform->displayAdmob();
}

void hideBannerAd()
{
    if (AppPlatform* platform = platformFor("hideBannerAd")) platform->hideAdmob();
}

void showAdmobInterstitial()
{
    if (AppPlatform* platform = platformFor("showAdmobInterstitial")) platform->showInterstitial();
}

void showSecondNetworkInterstitial()
{
    if (AppPlatform* platform = platformFor("showSecondNetworkInterstitial")) platform->showCB();
}

void showInterstitialAd()
{
    AppPlatform* platform = platformFor("showInterstitialAd");
    if (!platform) return;
    // Both are asked every time, in this order.
    bool cbReady = platform->canShowCB();
    bool admobReady = platform->canShowAdmob();
    // The turn counts only when both networks are ready and both switches are 1: starting from 0,
    // three such calls show the first, the second and the first again. With both ready and one
    // switch at 1, that network is shown and the turn stays; with neither at 1, nothing is shown.
    if (cbReady && admobReady) {
        if (RemoteSwitches.cb == 1 && AppConfig.admobSwitch == 1) {
            if (s_interstitialTurn == 0) {
                s_interstitialTurn = 1;
                showAdmobInterstitial();
            } else {
                s_interstitialTurn = 0;
                showSecondNetworkInterstitial();
            }
        } else if (AppConfig.admobSwitch == 1) {
            showAdmobInterstitial();
        } else if (RemoteSwitches.cb == 1) {
            showSecondNetworkInterstitial();
        }
    } else if (admobReady) {
        // With a single network ready its ad is shown whatever the two switches say; they only
        // choose between two ready ones.
        showAdmobInterstitial();
    } else if (cbReady) {
        showSecondNetworkInterstitial();
    }
}

// Takes no picture itself: a caller runs saveScreenshot() first, as the message box's share hint
// does.
void openShareSheet(int gameId)
{
    if (AppPlatform* platform = platformFor("openShareSheet " + std::to_string(gameId))) platform->displayShare(gameId);
}

bool saveScreenshot()
{
    // The share reads whatever "screenshot.png" holds: an older picture must
    // not go out in place of one that could not be written.
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return false;  // no platform backend: said
    std::string path = files->getWritablePath() + "screenshot.png";
    // ENOENT just means there was no earlier picture. Any other failure stops here, before
    // drawing, because the old file would still be there to share.
    if (remove(path.c_str()) != 0 && errno != ENOENT) {
        CCLog("%s: the old screenshot cannot be removed (%s); no screenshot is taken", path.c_str(), strerror(errno));
        return false;
    }
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = director->getRunningScene();
    CCSize size = director->getVisibleSize();
    // The cast drops fractions, so 480.5 becomes 480, and a side below 1 becomes 0 and is refused
    // by the next check.
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (!scene || w <= 0 || h <= 0) {
        CCLog("screenshot refused: no running scene or no visible area");
        return false;
    }
    CCRenderTexture* target = CCRenderTexture::create(w, h);
    if (!target) return false;
    // Between begin() and end() drawing goes to the texture, so the picture shows the scene as it
    // stands at this call, not the last frame on the screen. Anything that must not appear has to
    // be removed before.
    target->begin();
    scene->visit();
    target->end();
    // Has to stay the name removed above, or an old picture could outlive a failed save.
    return target->saveToFile("screenshot.png", kCCImageFormatPNG);
}

void showLeaderboard(const char* leaderboardId)
{
    // Checked before the request text is built, since appending a null pointer to a std::string is
    // undefined.
    if (!leaderboardId) {
        CCLog("showLeaderboard refused: no leaderboard id");
        return;
    }
    if (AppPlatform* platform = platformFor(std::string("showLeaderboard ") + leaderboardId))
        platform->showLeaderboard(leaderboardId);
}

void rateApp()
{
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    // Stored and flushed before the link opens, as opening the store can send the app to the
    // background. The flag is set even when open() ends in the alert.
    defaults->setBoolForKey(AppConfig.hasRateKey, true);
    defaults->flush();
    open(reviewPageUrl(AppConfig.appStoreId));
}

void openMoreGamesPage()
{
    // This address comes whole from the configuration, without a builder; when it is empty the
    // player gets the same alert as for a refused store link.
    open(AppConfig.moreGamesUrl);
}

void showRecommendedApp(int index)
{
    if (index < 0 || index > 1) {
        CCLog("showRecommendedApp refused: index %d is not 0 or 1", index);
        return;
    }
    const std::string& id = RemoteSwitches.recommendAppIds[index];
    // Ids are empty until a remote reply sets them, so this returns quietly, with no alert:
    // "12345" stops here, "123456" goes on to the link builder.
    if (id.size() < 6) return;
    CCUserDefault::sharedUserDefault()->setBoolForKey(AppConfig.goRecommendKeys[index], true);
    open(usAppPageUrl(id));
}

void openAppStorePage(int storeId)
{
    // Zero and negative numbers end in a log line only; the alert in open() is not reached.
    if (storeId <= 0) {
        CCLog("openAppStorePage refused: %d is not a store id", storeId);
        return;
    }
    open(cnAppPageUrl(std::to_string(storeId)));
}

void pickPhotoFromAlbum()
{
    if (AppPlatform* platform = platformFor("pickPhotoFromAlbum")) platform->pickPhoto();
}

void takePhotoWithCamera()
{
    if (AppPlatform* platform = platformFor("takePhotoWithCamera")) platform->takePhoto();
}

void showPlatformAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                       const std::string& logNote)
{
    if (AppPlatform* platform = appPlatform()) {
        platform->showAlert(title, message, buttons, logNote);
        return;
    }
    // The alert's own line is the refusal's: the player's text is not lost.
    CCLog("alert not shown, no platform: %s: %s%s%s", title.c_str(), message.c_str(), logNote.empty() ? "" : " ",
          logNote.c_str());
}
