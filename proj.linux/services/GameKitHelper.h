#pragma once
// The game-centre helper: availability, the local player's authentication,
// the leaderboard and achievement views, score and achievement reports.
// This platform has no game-centre service, so the shared helper is
// unavailable: views are not shown and reports fail (and say so). A helper
// for a platform that has the service can be made for tests; its views
// stand in a window list, so what opens and closes can be checked.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a platform offers the helper.
struct GameCenterPlatform
{
    bool hasLocalPlayer = false;       // the local-player service exists
    std::string systemVersion;         // dotted decimal, e.g. "10.0"
    bool playerAuthenticated = false;  // the player is signed in
};

struct GameCenterAchievement
{
    std::string identifier;
    double percentComplete = 0;
    bool completed = false;
    bool showsCompletionBanner = false;
};

class GameKitHelper
{
public:
    // This platform's helper: created once, lives for the process.
    static GameKitHelper* sharedGameKitHelper();
    explicit GameKitHelper(const GameCenterPlatform& platform);

    // Dotted version numbers compared component by component as numbers
    // ("10.0" is above "4.1"): below 0, 0 or above 0.
    static int compareVersions(const std::string& a, const std::string& b);
    // The platform has the local-player service and runs at least 4.1.
    static bool isGameCenterAvailable(const GameCenterPlatform& platform);

    bool gameCenterAvailable() const { return m_bGameCenterAvailable; }
    bool userAuthenticated() const { return m_bUserAuthenticated; }
    bool gameCenterFeaturesEnabled() const { return m_bGameCenterFeaturesEnabled; }

    // The platform says the local player's state changed.
    void authenticationChanged(bool playerAuthenticated);
    void authenticateLocalUser();

    // Opens the leaderboard view on a host added to the window. Only one
    // view at a time: while one is open another is refused, so none is
    // left behind in the window.
    void showLeaderboard(const std::string& leaderboardId);
    void gameCenterViewControllerDidFinish();
    void showAchievementboard();
    void achievementViewControllerDidFinish();

    void reportScore(int64_t score, const std::string& leaderboardId);

    void unlockAchievement(GameCenterAchievement* achievement, float percent);
    void displayAchievement(const GameCenterAchievement* achievement);
    void loadAchievement();
    GameCenterAchievement* getAchievementForID(const std::string& identifier);
    void clearAchievements();

    // What the stand-in saw (tests): leaderboard ids asked for, the views
    // in the window ("leaderboard <id>" or "achievements"), scores sent.
    std::vector<std::string> requests;
    const std::vector<std::string>& windowViews() const { return m_windowViews; }
    std::vector<std::pair<int64_t, std::string>> reportedScores;

private:
    // Puts a view on a new host in the window; false when one is open.
    bool openHost(const std::string& view, const char* what);
    void closeHost();

    GameCenterPlatform m_platform;
    bool m_bGameCenterAvailable = false;
    bool m_bUserAuthenticated = false;
    bool m_bGameCenterFeaturesEnabled = false;
    std::unique_ptr<std::map<std::string, std::unique_ptr<GameCenterAchievement>>> m_achievements;
    // The host of the view on screen; empty when none is.
    std::string m_host;
    std::vector<std::string> m_windowViews;
};
