/*
 * Forwards leaderboard, sign-in and score calls to the shared GameKitHelper, first turning away
 * arguments it could not take. Float scores pass through truncatedScore to become the 64-bit
 * integer that reportScore expects.
 */
#include "proj.linux/services/OcUtil.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "proj.linux/services/GameKitHelper.h"
#include "basalt/base/CCCommon.h"

using namespace basalt;

OcUtil* OcUtil::sharedOcUtilHelper()
{
    static std::once_flag once;
    static OcUtil* util = nullptr;
    std::call_once(once, [] { util = new OcUtil(); });
    return util;
}

void OcUtil::showLeaderboard(const std::string& leaderboardId)
{
    GameKitHelper::sharedGameKitHelper()->showLeaderboard(leaderboardId);
}

void OcUtil::gameCenterAnthenUser()
{
    GameKitHelper::sharedGameKitHelper()->authenticateLocalUser();
}

void OcUtil::gameCenterReportScoreInt(int score, const char* name)
{
    if (!name) {
        CCLog("gameCenterReportScoreInt refused: no leaderboard name");
        return;
    }
    GameKitHelper::sharedGameKitHelper()->reportScore(score, name);
}

bool OcUtil::truncatedScore(float score, int64_t* out)
{
    // NaN fails both range comparisons below and would reach the cast, where converting it is
    // undefined.
    if (std::isnan(score)) return false;
    // 2^63 is exactly representable; anything at or beyond it would not fit.
    const float limit = 9223372036854775808.0f;
    // The two tests differ because -2^63 itself fits in int64_t while 2^63 does not. In range, the
    // cast drops the fraction: -3.7 gives -3.
    if (score >= limit) {
        *out = std::numeric_limits<int64_t>::max();
    } else if (score < -limit) {
        *out = std::numeric_limits<int64_t>::min();
    } else {
        *out = static_cast<int64_t>(score);
    }
    return true;
}

void OcUtil::gameCenterReportScoreFloat(const char* name, float score)
{
    int64_t value = 0;
    if (!name || !truncatedScore(score, &value)) {
        CCLog("gameCenterReportScoreFloat refused: %s", name ? "the score is not a number" : "no leaderboard name");
        return;
    }
    GameKitHelper::sharedGameKitHelper()->reportScore(value, name);
}
