/*
 * Keeps a game-centre session as plain state: availability is worked out once, in the constructor,
 * and without it sign-in and both view openers stop early. The views go through openHost and
 * closeHost, which change m_host and m_windowViews together so that at most one view is open.
 * Scores are recorded and achievements updated in memory whatever the availability, with a log
 * line where a server would have answered. Achievement records are made on demand and stay owned
 * by the helper.
 */
#include "proj.linux/services/GameKitHelper.h"

#include <algorithm>
#include <mutex>

#include "basalt/base/CCCommon.h"

using namespace basalt;

namespace {

// The dotted components' leading digits; a missing component is 0.
std::vector<long> versionParts(const std::string& version)
{
    // Anything between a component's digits and the next dot is skipped: "10.2b3.4" gives 10, 2,
    // 4.
    std::vector<long> parts;
    size_t i = 0;
    // The bound includes size() so that an empty string or a trailing dot still yields a
    // component: "4." gives 4, 0.
    while (i <= version.size()) {
        long value = 0;
        while (i < version.size() && version[i] >= '0' && version[i] <= '9') {
            // Growth stops at nine digits, at most 999999999, which fits a 32-bit long; later
            // digits are consumed but dropped.
            if (value < 100000000) value = value * 10 + (version[i] - '0');
            ++i;
        }
        parts.push_back(value);
        size_t dot = version.find('.', i);
        if (dot == std::string::npos) break;
        i = dot + 1;
    }
    return parts;
}

}  // namespace

GameKitHelper* GameKitHelper::sharedGameKitHelper()
{
    static std::once_flag once;
    static GameKitHelper* helper = nullptr;
    // No game-centre service on this platform.
    std::call_once(once, [] { helper = new GameKitHelper(GameCenterPlatform()); });
    return helper;
}

GameKitHelper::GameKitHelper(const GameCenterPlatform& platform)
    : m_platform(platform)
    , m_bGameCenterAvailable(isGameCenterAvailable(platform))
{
    // Where the service exists the platform reports the player's changes
    // to authenticationChanged.
}

int GameKitHelper::compareVersions(const std::string& a, const std::string& b)
{
    std::vector<long> pa = versionParts(a), pb = versionParts(b);
    size_t n = std::max(pa.size(), pb.size());
    // Zero padding makes "4" equal to "4.0" and lets one index run over both lists.
    pa.resize(n, 0);
    pb.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    }
    return 0;
}

bool GameKitHelper::isGameCenterAvailable(const GameCenterPlatform& platform)
{
    return platform.hasLocalPlayer && compareVersions(platform.systemVersion, "4.1") >= 0;
}

void GameKitHelper::authenticationChanged(bool playerAuthenticated)
{
    // Acts on a change of state; a repeated report of the same state neither logs nor writes.
    if (playerAuthenticated && !m_bUserAuthenticated) {
        CCLog("Authentication changed: player authenticated.");
        m_bUserAuthenticated = true;
    } else if (!playerAuthenticated && m_bUserAuthenticated) {
        CCLog("Authentication changed: player not authenticated");
        m_bUserAuthenticated = false;
    }
}

void GameKitHelper::authenticateLocalUser()
{
    if (!m_bGameCenterAvailable) return;
    // The platform answers at once: a player who is not signed in gets a
    // sign-in view, which is not shown.
    if (!m_platform.playerAuthenticated) return;
    m_bGameCenterFeaturesEnabled = true;
}

bool GameKitHelper::openHost(const std::string& view, const char* what)
{
    // m_host doubles as the open flag, so a view name must not be empty. A refusal leaves the open
    // view as it was.
    if (!m_host.empty()) {
        CCLog("%s refused: a game-centre view is already open", what);
        return false;
    }
    m_host = view;
    m_windowViews.push_back(view);
    return true;
}

void GameKitHelper::closeHost()
{
    // Makes a finish call with no view open harmless. Both finish callbacks end here, whichever
    // view is up.
    if (m_host.empty()) return;
    auto it = std::find(m_windowViews.begin(), m_windowViews.end(), m_host);
    if (it != m_windowViews.end()) m_windowViews.erase(it);
    m_host.clear();
}

void GameKitHelper::showLeaderboard(const std::string& leaderboardId)
{
    // Recorded ahead of the availability check, so requests that show nothing are listed too.
    requests.push_back(leaderboardId);
    if (!m_bGameCenterAvailable) {
        CCLog("leaderboard \"%s\" not shown: no leaderboard service on this platform", leaderboardId.c_str());
        return;
    }
    openHost("leaderboard " + leaderboardId, "showLeaderboard");
}

void GameKitHelper::gameCenterViewControllerDidFinish()
{
    closeHost();
}

void GameKitHelper::showAchievementboard()
{
    if (!m_bGameCenterAvailable) return;
    openHost("achievements", "showAchievementboard");
}

void GameKitHelper::achievementViewControllerDidFinish()
{
    closeHost();
}

void GameKitHelper::reportScore(int64_t score, const std::string& leaderboardId)
{
    reportedScores.emplace_back(score, leaderboardId);
    // No server takes the score here.
    CCLog("上传分数出错.");
}

void GameKitHelper::unlockAchievement(GameCenterAchievement* achievement, float percent)
{
    if (!achievement) return;
    achievement->percentComplete = percent;
    achievement->showsCompletionBanner = true;
    // No server takes the report here.
    CCLog("上传成就错误，错误提示为\n%s", "the game-centre service is not reachable");
}

void GameKitHelper::displayAchievement(const GameCenterAchievement* achievement)
{
    if (!achievement) return;
    CCLog("completed:%d", achievement->completed ? 1 : 0);
    CCLog("lastReportDate:%s", "(null)");
    CCLog("percentComplete:%f", achievement->percentComplete);
    CCLog("identifier:%s", achievement->identifier.c_str());
}

void GameKitHelper::loadAchievement()
{
    if (!m_achievements) m_achievements.reset(new std::map<std::string, std::unique_ptr<GameCenterAchievement>>());
    // Nothing to load without the service.
}

GameCenterAchievement* GameKitHelper::getAchievementForID(const std::string& identifier)
{
    loadAchievement();
    // operator[] inserts an empty pointer for a new identifier, which the next step fills; later
    // calls find the same record. The caller gets a borrowed pointer.
    std::unique_ptr<GameCenterAchievement>& slot = (*m_achievements)[identifier];
    if (!slot) {
        slot.reset(new GameCenterAchievement());
        slot->identifier = identifier;
    }
    displayAchievement(slot.get());
    return slot.get();
}

void GameKitHelper::clearAchievements()
{
    if (!m_achievements) return;
    // Entries are reset in place and not erased, so pointers handed out by getAchievementForID
    // stay valid.
    for (auto& entry : *m_achievements) unlockAchievement(entry.second.get(), 0.0f);
}
