/*
 * Plays the device side of the app for a test: its callbacks append text to one shared log, and
 * the two readiness questions also answer from flags the test sets. Constructing the object fills
 * in the callbacks and then installs it through setAppPlatform; destroying it installs null again,
 * so it must outlive the app code that uses it. A test sets the flags, runs app code, then reads
 * the log whole or through the two filters, which return copies in the order logged.
 */
#pragma once
// A platform shell for tests: ads whose readiness the test sets, and a log
// of every request in the order made.

#include <string>
#include <vector>

#include "app/AppPlatform.h"

namespace kelmor_test {

class RecordingPlatform : public AppPlatform
{
public:
    RecordingPlatform()
    {
        // The callbacks capture this, so they log into this very object; a copy would go on
        // logging into the original.
        showBanner = [this] { log.push_back("displayAdmob"); };
        hideBanner = [this] { log.push_back("hideAdmob"); };
        firstInterstitialReady = [this] {
            log.push_back("canShowAdmob");
            return admobReady;
        };
        showFirstInterstitial = [this] { log.push_back("showInterstitial"); };
        secondInterstitialReady = [this] {
            log.push_back("canShowCB");
            return cbReady;
        };
        showSecondInterstitial = [this] { log.push_back("showCB"); };
        shareGame = [this](int gameId) { log.push_back("openShare " + std::to_string(gameId)); };
        openLeaderboard = [this](const std::string& id) { log.push_back("showLeaderboard " + id); };
        openLink = [this](const std::string& url) { log.push_back("openURL " + url); };
        pickFromAlbum = [this] { log.push_back("pickPhoto"); };
        takeWithCamera = [this] { log.push_back("takePhoto"); };
        alertOverScene = [this](const std::string& title, const std::string&, const std::vector<std::string>&,
                                const std::string&) { log.push_back("showAlert " + title); };
        setAppPlatform(this);
    }
    ~RecordingPlatform() override { setAppPlatform(nullptr); }

    // The shows only, without the readiness questions.
    std::vector<std::string> shows() const
    {
        std::vector<std::string> out;
        for (const std::string& s : log) {
            // rfind from position 0 matches only at the start: "canShowCB" is dropped, "showCB" is
            // kept.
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
