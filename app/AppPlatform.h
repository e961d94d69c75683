#pragma once
// What the engine side of the app asks of the platform shell: ads, the
// share sheet, the leaderboard, opening links and picking photos. The shell
// installs its implementation at launch (setAppPlatform); without one,
// every request is dropped with nothing shown.

#include <string>
#include <vector>

class AppPlatform
{
public:
    virtual ~AppPlatform() {}
    // First ad network: banner, interstitial.
    virtual void displayAdmob() = 0;
    virtual void hideAdmob() = 0;
    virtual bool canShowAdmob() = 0;
    virtual void showInterstitial() = 0;
    // Second ad network's interstitial.
    virtual bool canShowCB() = 0;
    virtual void showCB() = 0;
    // The share sheet for a game id, and the leaderboard of an id.
    virtual void openShare(int gameId) = 0;
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    // Opens a store or web link.
    virtual void openURL(const std::string& url) = 0;
    virtual void pickPhoto() = 0;
    virtual void takePhoto() = 0;
    // An alert over the running scene (any button closes it); the note goes
    // only into its log line.
    virtual void showAlert(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons, const std::string& logNote) = 0;
    // The application became inactive / active again (focus lost or back).
    virtual void applicationWillResignActive() {}
    virtual void applicationDidBecomeActive() {}
};

// The shell's implementation, or null.
AppPlatform* appPlatform();
void setAppPlatform(AppPlatform* platform);
