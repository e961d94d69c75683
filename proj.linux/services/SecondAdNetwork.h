#pragma once
// Stand-in for the second ad network's client: started with an app id, an
// app signature and a delegate; caches, reports and shows interstitials by
// location. No network is reachable from here: a test says when an
// interstitial is cached, when a load fails and with which code, and when
// the shown one is dismissed; the stand-in calls the delegate as the
// network's client would.

#include <set>
#include <string>

// What the network's client tells its delegate.
class SecondAdNetworkDelegate
{
public:
    virtual ~SecondAdNetworkDelegate() {}
    virtual void didFailToLoadInterstitial(const std::string& location, int code) = 0;
    virtual void didCacheInterstitial(const std::string& location) = 0;
    virtual void didDismissInterstitial(const std::string& location) = 0;
    virtual void didDisplayInterstitial(const std::string& location) = 0;
    virtual void didFailToLoadMoreApps(const std::string& location, int code) = 0;
    virtual void didDismissMoreApps(const std::string& location) = 0;
    virtual void didFailToLoadRewardedVideo(const std::string& location, int code) = 0;
    virtual void didCompleteRewardedVideo(const std::string& location, int amount) = 0;
};

// What failed to load, for the text of a load-error code.
enum SecondAdKind {
    kSecondAdInterstitial,
    kSecondAdRewardedVideo,
    kSecondAdMoreApps,
};

// The text logged for a failed load of a kind with the network's code.
std::string secondAdLoadErrorText(SecondAdKind kind, int code);

class SecondAdNetwork
{
public:
    void start(const std::string& appId, const std::string& appSignature, SecondAdNetworkDelegate* delegate);
    bool isStarted() const { return m_bStarted; }

    // Asks for an interstitial at the location (counted for tests).
    void cacheInterstitial(const std::string& location);
    int cacheRequests() const { return m_nCacheRequests; }
    bool hasInterstitial(const std::string& location) const;
    // Shows the cached interstitial of the location: it is spent and its
    // view is on screen. Refused when none is cached.
    void showInterstitial(const std::string& location);
    bool isAnyViewVisible() const { return !m_visible.empty(); }

    // The network's reports (tests). A cache or a failure may come at any
    // time (the network also fetches on its own); a dismissal needs an
    // interstitial on screen at the location.
    void answerCached(const std::string& location);
    void answerFailed(const std::string& location, int code);
    bool dismiss(const std::string& location);

private:
    SecondAdNetworkDelegate* m_pDelegate = nullptr;
    bool m_bStarted = false;
    int m_nCacheRequests = 0;
    std::set<std::string> m_cached;
    std::set<std::string> m_visible;
};
