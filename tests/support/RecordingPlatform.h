#pragma once
// A platform shell for tests: ads whose readiness the test sets, and a log
// of every request in the order made, each under the operation's name. It
// installs itself while it lives.

#include <string>
#include <vector>

#include "app/base/AppPlatform.h"

namespace kelmor_test {

class RecordingPlatform : public AppPlatform
{
public:
    RecordingPlatform() { setAppPlatform(this); }
    ~RecordingPlatform() override { setAppPlatform(nullptr); }
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;

    void displayAdmob() override { log.push_back("displayAdmob"); }
    void hideAdmob() override { log.push_back("hideAdmob"); }
    bool canShowAdmob() override
    {
        log.push_back("canShowAdmob");
        return admobReady;
    }
    void showInterstitial() override { log.push_back("showInterstitial"); }
    bool canShowCB() override
    {
        log.push_back("canShowCB");
        return cbReady;
    }
    void showCB() override { log.push_back("showCB"); }
    void displayShare(int gameId) override { log.push_back("displayShare " + std::to_string(gameId)); }
    void showLeaderboard(const std::string& id) override { log.push_back("showLeaderboard " + id); }
    void openURL(const std::string& url) override { log.push_back("openURL " + url); }
    void pickPhoto() override { log.push_back("pickPhoto"); }
    void takePhoto() override { log.push_back("takePhoto"); }
    void showAlert(const std::string& title, const std::string&, const std::vector<std::string>&,
                   const std::string&) override
    {
        log.push_back("showAlert " + title);
    }
    void applicationWillResignActive() override { log.push_back("applicationWillResignActive"); }
    void applicationDidBecomeActive() override { log.push_back("applicationDidBecomeActive"); }

    // The shows only, without the readiness questions.
    std::vector<std::string> shows() const
    {
        std::vector<std::string> out;
        for (const std::string& s : log) {
            if (s.rfind("can", 0) != 0) out.push_back(s);
        }
        return out;
    }
    // The log entries that begin with the prefix.
    std::vector<std::string> starting(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& s : log) {
            if (s.rfind(prefix, 0) == 0) out.push_back(s);
        }
        return out;
    }

    bool admobReady = false;
    bool cbReady = false;
    std::vector<std::string> log;
};

}  // namespace kelmor_test
