#pragma once
// Platform utility singleton between the bridge and the platform services:
// passes share requests to the application controller and leaderboard and
// score requests to the leaderboard helper.

#include <cstdint>
#include <string>

class OcUtil
{
public:
    static OcUtil* sharedOcUtilHelper();

    void openShare(int gameId);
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
