#pragma once
// The leaderboard service. This platform has none: every request is logged
// and recorded, and nothing is shown.

#include <string>
#include <vector>

class GameKitHelper
{
public:
    static GameKitHelper* sharedHelper();
    bool isAvailable() const { return false; }
    void showLeaderboard(const std::string& leaderboardId);
    // Leaderboard ids asked for, in order.
    std::vector<std::string> requests;

private:
    GameKitHelper() {}
};
