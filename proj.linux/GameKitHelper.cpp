/*
 * Keeps one shared helper, created on first use, that appends each leaderboard id to a public
 * list, repeats included, and logs that nothing was shown.
 */
#include "GameKitHelper.h"

#include <mutex>

#include "basalt/platform/CCCommon.h"

GameKitHelper* GameKitHelper::sharedHelper()
{
    static std::once_flag once;
    static GameKitHelper* helper = nullptr;
    std::call_once(once, [] { helper = new GameKitHelper(); });
    return helper;
}

void GameKitHelper::showLeaderboard(const std::string& leaderboardId)
{
    requests.push_back(leaderboardId);
    basalt::CCLog("leaderboard \"%s\" not shown: no leaderboard service on this platform",
                  leaderboardId.c_str());
}
