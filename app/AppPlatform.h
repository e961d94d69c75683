#pragma once
// What the engine side of the app asks of the platform shell: ads, the
// share sheet, the leaderboard, opening links and picking photos. The shell
// fills these hooks with its own calls and installs itself at launch
// (setAppPlatform); without a platform, or with a hook left empty, the
// request is dropped with nothing shown.
//
// Hooks, not virtual functions: the app names no function of the shell, not
// even one it overrides; the shell hands its calls in as values. So every
// call between the two runs from the shell down, or through a hook the shell
// filled, and no chain of calls between them closes on itself.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class AppPlatform
{
public:
    AppPlatform() = default;
    // The hooks hold the shell's own this.
    AppPlatform(const AppPlatform&) = delete;
    AppPlatform& operator=(const AppPlatform&) = delete;
    virtual ~AppPlatform() {}
    // First ad network: banner, interstitial.
    std::function<void()> showBanner;
    std::function<void()> hideBanner;
    std::function<bool()> firstInterstitialReady;
    std::function<void()> showFirstInterstitial;
    // Second ad network's interstitial.
    std::function<bool()> secondInterstitialReady;
    std::function<void()> showSecondInterstitial;
    // The share sheet for a game id, and the leaderboard of an id.
    std::function<void(int gameId)> shareGame;
    std::function<void(const std::string& leaderboardId)> openLeaderboard;
    // Opens a store or web link.
    std::function<void(const std::string& url)> openLink;
    std::function<void()> pickFromAlbum;
    std::function<void()> takeWithCamera;
    // An alert over the running scene (any button closes it); the note goes
    // only into its log line.
    std::function<void(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                       const std::string& logNote)>
        alertOverScene;
    // The application became inactive / active again (focus lost or back).
    std::function<void()> focusLost;
    std::function<void()> focusBack;
};

// The shell's implementation, or null.
AppPlatform* appPlatform();
void setAppPlatform(AppPlatform* platform);

// Calls a hook of the installed platform; false (nothing done) without a
// platform or when the shell left that hook empty.
template <class Hook, class... Args> bool callPlatform(Hook AppPlatform::*hook, Args&&... args)
{
    AppPlatform* platform = appPlatform();
    if (!platform || !(platform->*hook)) return false;
    (platform->*hook)(std::forward<Args>(args)...);
    return true;
}

// Asks a yes/no hook; without a platform or that hook the answer is no.
inline bool askPlatform(std::function<bool()> AppPlatform::*hook)
{
    AppPlatform* platform = appPlatform();
    return platform && (platform->*hook) && (platform->*hook)();
}
