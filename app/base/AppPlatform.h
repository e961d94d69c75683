#pragma once
// What the engine side of the app asks of the platform shell: ads, the
// share sheet, the leaderboard, opening links, picking photos, alerts and
// the focus changes. The app owns this interface; the shell implements every
// operation (one left out is a compile error) and installs itself once at
// launch (setAppPlatform). The app reaches the shell only through it, so no
// include runs from the app up to the shell: a call through it is the seam
// between the two layers.
//
// Without a platform installed, a request is refused with one log line that
// names it (platformFor).

#include <string>
#include <vector>

class AppPlatform
{
public:
    virtual ~AppPlatform() = default;

    // First ad network: the banner at the bottom of the window, and an
    // interstitial.
    virtual void displayAdmob() = 0;
    virtual void hideAdmob() = 0;
    virtual bool canShowAdmob() = 0;
    virtual void showInterstitial() = 0;
    // Second ad network's interstitial.
    virtual bool canShowCB() = 0;
    virtual void showCB() = 0;
    // The share sheet for a game id, and the leaderboard of an id.
    virtual void displayShare(int gameId) = 0;
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    // Opens a store or web link.
    virtual void openURL(const std::string& url) = 0;
    // A photo for the running photo test, from the album or the camera.
    virtual void pickPhoto() = 0;
    virtual void takePhoto() = 0;
    // An alert over the running scene (any button closes it); the note goes
    // only into its log line. Without a note, through any type: the
    // overload below, not a default argument (an override's default would
    // be the one its own type's callers get).
    virtual void showAlert(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons, const std::string& logNote) = 0;
    void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons)
    {
        showAlert(title, message, buttons, std::string());
    }
    // The application became inactive / active again (focus lost or back).
    virtual void applicationWillResignActive() = 0;
    virtual void applicationDidBecomeActive() = 0;
};

// The shell's implementation, or null.
AppPlatform* appPlatform();
void setAppPlatform(AppPlatform* platform);

// The installed platform, to serve the request (its name and value, as the
// log line gives them); null, after one log line saying that the request is
// refused, when no platform is installed.
AppPlatform* platformFor(const std::string& request);
