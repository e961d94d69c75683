#pragma once
// Platform utility singleton between the controller and the leaderboard
// helper: passes leaderboard and score requests on.

#include <cstdint>
#include <string>

class OcUtil
{
public:
    static OcUtil* sharedOcUtilHelper();

    void showLeaderboard(const std::string& leaderboardId);
    void gameCenterAnthenUser();
    void gameCenterReportScoreInt(int score, const char* name);
    // The score truncated toward zero; a score that is not a number is
    // refused, and one beyond the 64-bit range is held at its end.
    void gameCenterReportScoreFloat(const char* name, float score);

    // A float score as reported: truncated toward zero, held inside the
    // 64-bit range; false for a score that is not a number.
    static bool truncatedScore(float score, int64_t* out);

private:
    OcUtil() {}
};
