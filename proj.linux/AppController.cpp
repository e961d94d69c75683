/*
 * Runs the app's launch sequence and answers the bridge's requests for ads, shares, leaderboards
 * and links by recording calls, logging and flipping flags. Launch registers this object as the
 * app platform, queues the ad requests, then enters the engine application's run. A share goes out
 * through OcUtil and comes back to displayShare, which writes the file, while a leaderboard
 * request goes through OcUtil to GameKitHelper. Both interstitial kinds share showReady, which
 * works on the ready flag its caller passes in.
 */
#include "AppController.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "GameKitHelper.h"
#include "OcUtil.h"
#include "app/AppConfig.h"
#include "app/RemoteSwitches.h"
#include "basalt/director/CCDirector.h"
#include "basalt/platform/CCApplication.h"
#include "basalt/platform/CCCommon.h"
#include "basalt/platform/CCFileUtils.h"

extern char** environ;

using namespace basalt;

AppController* AppController::sharedController()
{
    // Created on first use, exactly once even with several threads calling, and never deleted, so
    // the pointer stays valid until the process ends.
    static std::once_flag once;
    static AppController* controller = nullptr;
    std::call_once(once, [] { controller = new AppController(); });
    return controller;
}

void AppController::record(const std::string& call)
{
    m_calls.push_back(call);
}

void AppController::startServices()
{
    setAppPlatform(this);
    // First network: banner and interstitial with the deployment's unit ids.
    record("banner " + AppConfig.bannerAdUnitId);
    displayAdmob();
    record("requestInterstitial " + AppConfig.interstitialAdUnitId);
    // Second network, asked to cache an interstitial for "Game Over".
    record("startSecondNetwork " + AppConfig.secondAdAppId);
    record("cacheInterstitial Game Over");
    // The daytime flag: set once per launch, never cleared.
    if (isDaytimeAt(now())) RemoteSwitches.daytime = 1;
}

void AppController::didFinishLaunching(bool headless)
{
    // Stored before anything else starts, because openURL reads it to decide whether a link may
    // leave the process.
    m_headless = headless;
    startServices();
    CCApplication::sharedApplication()->run();
}

void AppController::displayAdmob()
{
    m_bannerShown = true;
    record("displayAdmob");
}

void AppController::hideAdmob()
{
    m_bannerShown = false;
    record("hideAdmob");
}

bool AppController::canShowAdmob()
{
    return m_admobReady;
}

// Shows a ready interstitial of one network: it is spent by showing, and
// the next one is asked for.
void AppController::showReady(bool& ready, const char* what, const std::string& show, const std::string& next)
{
    if (!ready) {
        CCLog("%s not shown: none is ready", what);
        return;
    }
    record(show);
    // The flag is a reference to the caller's member, so clearing it here makes canShowAdmob or
    // canShowCB answer false. With m_cbReady true, showCB records "showCB" and then
    // "cacheInterstitial Game Over"; a second call only logs, until setCBReady(true).
    ready = false;
    record(next);
}

void AppController::showInterstitial()
{
    showReady(m_admobReady, "interstitial", "showInterstitial", "requestInterstitial " + AppConfig.interstitialAdUnitId);
}

bool AppController::canShowCB()
{
    return m_cbReady;
}

void AppController::showCB()
{
    showReady(m_cbReady, "second network interstitial", "showCB", "cacheInterstitial Game Over");
}

void AppController::openShare(int gameId)
{
    OcUtil::sharedUtil()->openShare(gameId);
}

void AppController::displayShare(int gameId)
{
    record("displayShare " + std::to_string(gameId));
    std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath() + "shared";
    // The result is ignored because the folder usually exists already; a real failure shows up
    // when fopen returns null.
    mkdir(folder.c_str(), 0755);
    std::string path = folder + "/share-" + std::to_string(gameId) + ".txt";
    // Mode "w" replaces an earlier share of the same game: id 7 always goes to shared/share-7.txt.
    FILE* file = fopen(path.c_str(), "w");
    if (!file) {
        CCLog("%s: the share cannot be written", path.c_str());
        return;
    }
    fprintf(file, "game %d\nscreenshot.png\n", gameId);
    fclose(file);
    CCLog("share of game %d written to %s", gameId, path.c_str());
}

bool AppController::handleOpenURL(const std::string& url)
{
    record("handleOpenURL " + url);
    return false;
}

void AppController::showLeaderboard(const std::string& leaderboardId)
{
    record("showLeaderboard " + leaderboardId);
    OcUtil::sharedUtil()->showLeaderboard(leaderboardId);
}

void AppController::openURL(const std::string& url)
{
    record("openURL " + url);
    CCLog("link %s", url.c_str());
    // The link is already recorded and logged by now, so tests see it even when nothing is opened.
    // m_headless starts out true, so no link opens before didFinishLaunching has run.
    if (m_headless || (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))) return;
    // An argument list, never a shell: the link is one argument.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        CCLog("link %s not opened: xdg-open cannot be started", url.c_str());
        return;
    }
    // xdg-open hands the link over and returns at once.
    int status = 0;
    // Reaps the child so that it does not stay behind as a zombie; the caller blocks until it
    // exits.
    waitpid(pid, &status, 0);
}

void AppController::pickPhoto()
{
    record("pickPhoto");
    CCLog("photo picking is not available in this build");
}

void AppController::takePhoto()
{
    record("takePhoto");
    CCLog("the camera is not available on this platform");
}

void AppController::applicationWillResignActive()
{
    record("willResignActive");
    CCDirector::sharedDirector()->pause();
}

void AppController::applicationDidBecomeActive()
{
    record("didBecomeActive");
    CCDirector::sharedDirector()->resume();
}
