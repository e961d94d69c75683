#pragma once
// Platform utility singleton between the bridge and the platform services:
// passes share requests to the application controller and leaderboard
// requests to the leaderboard helper.

#include <string>

class OcUtil
{
public:
    static OcUtil* sharedUtil();
    void openShare(int gameId);
    void showLeaderboard(const std::string& leaderboardId);

private:
    OcUtil() {}
};
