#pragma once
// The platform application controller: at launch it starts the stand-in
// services (two ad networks, the share service), sets the daytime flag and
// hands over to the engine application; afterwards it serves the bridge's
// requests and the focus changes.
//
// The services are stand-ins: no ad network is reachable, so no ad is ever
// ready unless a test makes it so; shares are written to Documents/shared/;
// store links are logged, and opened with xdg-open when a display exists;
// the leaderboard is unavailable. Every call is recorded in calls() for
// tests, as "name" or "name argument".

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RootViewController.h"
#include "app/AppPlatform.h"

class AppController : public AppPlatform
{
public:
    static AppController* sharedController();

    // The launch steps after the window and GL view exist (main made them):
    // services, the daytime flag, then the engine application's run.
    // headless: no links are opened outside the process.
    void didFinishLaunching(bool headless);
    // The services and the daytime flag only (no engine launch).
    void startServices();

    // The clock the daytime flag reads (UTC seconds); settable for tests.
    void setClock(std::function<time_t()> clock) { m_clock = std::move(clock); }
    time_t now() const { return m_clock ? m_clock() : time(nullptr); }

    // AppPlatform
    void displayAdmob() override;
    void hideAdmob() override;
    bool canShowAdmob() override;
    void showInterstitial() override;
    bool canShowCB() override;
    void showCB() override;
    void openShare(int gameId) override;
    void showLeaderboard(const std::string& leaderboardId) override;
    void openURL(const std::string& url) override;
    void pickPhoto() override;
    void takePhoto() override;
    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;

    // The share sheet of a game id: its record goes to Documents/shared/.
    void displayShare(int gameId);
    // Brings the user back from a share target; answers whether the share
    // service took the link.
    bool handleOpenURL(const std::string& url);

    // Test controls of the stand-ins.
    void setAdmobReady(bool ready) { m_admobReady = ready; }
    void setCBReady(bool ready) { m_cbReady = ready; }
    bool isBannerShown() const { return m_bannerShown; }
    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    RootViewController* viewController() { return &m_viewController; }

private:
    AppController() {}
    void record(const std::string& call);
    void showReady(bool& ready, const char* what, const std::string& show, const std::string& next);

    std::function<time_t()> m_clock;
    RootViewController m_viewController;
    std::vector<std::string> m_calls;
    bool m_headless = true;
    bool m_bannerShown = false;
    bool m_admobReady = false;
    bool m_cbReady = false;
};
