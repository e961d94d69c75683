/*
 * Forwards share requests to AppController::displayShare and leaderboard requests to GameKitHelper
 * through one lazily created instance, and keeps no state of its own.
 */
#include "OcUtil.h"

#include <mutex>

#include "AppController.h"
#include "GameKitHelper.h"

OcUtil* OcUtil::sharedUtil()
{
    static std::once_flag once;
    static OcUtil* util = nullptr;
    std::call_once(once, [] { util = new OcUtil(); });
    return util;
}

void OcUtil::openShare(int gameId)
{
    AppController::sharedController()->displayShare(gameId);
}

void OcUtil::showLeaderboard(const std::string& leaderboardId)
{
    GameKitHelper::sharedHelper()->showLeaderboard(leaderboardId);
}
