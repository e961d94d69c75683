#pragma once
// Stand-ins for the first ad network's client: a banner view and
// interstitial objects. No network is reachable from here, so nothing loads
// by itself: a test answers each load (loaded, or failed with a
// description) and dismisses what was presented, and the objects call
// their delegate as the network's client would.

#include <string>

class BannerView;
class InterstitialAd;

// What the network's client tells its delegate.
class FirstAdNetworkDelegate
{
public:
    virtual ~FirstAdNetworkDelegate() {}
    virtual void bannerDidReceiveAd(BannerView* banner) = 0;
    virtual void bannerDidFailToReceiveAd(BannerView* banner, const std::string& error) = 0;
    virtual void bannerWillPresentScreen(BannerView* banner) = 0;
    virtual void bannerWillDismissScreen(BannerView* banner) = 0;
    virtual void bannerDidDismissScreen(BannerView* banner) = 0;
    virtual void bannerWillLeaveApplication(BannerView* banner) = 0;
    virtual void interstitialDidReceiveAd(InterstitialAd* ad) = 0;
    virtual void interstitialDidFailToReceiveAd(InterstitialAd* ad, const std::string& error) = 0;
    virtual void interstitialWillPresentScreen(InterstitialAd* ad) = 0;
    virtual void interstitialWillDismissScreen(InterstitialAd* ad) = 0;
    virtual void interstitialDidDismissScreen(InterstitialAd* ad) = 0;
};

// A rectangle in window points, origin top left.
struct AdFrame
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

class BannerView
{
public:
    // A full-width banner for a window of the given width: 50 points high
    // on a phone-sized window, 90 from 728 points wide.
    BannerView(const std::string& adUnitId, FirstAdNetworkDelegate* delegate, float windowWidth);

    const std::string& adUnitId() const { return m_adUnitId; }
    void loadRequest() { ++m_nLoads; }
    int loadRequests() const { return m_nLoads; }
    const AdFrame& frame() const { return m_frame; }
    void setFrame(const AdFrame& frame) { m_frame = frame; }
    bool isHidden() const { return m_bHidden; }
    void setHidden(bool hidden) { m_bHidden = hidden; }

    // The network's answers (tests).
    void answerLoaded();
    void answerFailed(const std::string& error);

private:
    std::string m_adUnitId;
    FirstAdNetworkDelegate* m_pDelegate;
    AdFrame m_frame;
    bool m_bHidden = false;
    int m_nLoads = 0;
};

class InterstitialAd
{
public:
    InterstitialAd(const std::string& adUnitId, FirstAdNetworkDelegate* delegate);

    const std::string& adUnitId() const { return m_adUnitId; }
    // Starts a load. Refused once the object has been shown: an object
    // serves one showing.
    void loadRequest();
    bool isLoading() const { return m_bLoading; }
    bool isReady() const { return m_bReady; }
    bool hasBeenUsed() const { return m_bUsed; }
    int loadRequests() const { return m_nLoads; }
    // Shows a ready ad: from then on it is used and no longer ready.
    // Refused when not ready.
    void present();
    bool isOnScreen() const { return m_bOnScreen; }

    // The network's answers (tests). Each needs its state: an answer to a
    // load that is in flight, a dismissal of an ad on screen. False (and
    // one log line) otherwise.
    bool answerLoaded();
    bool answerFailed(const std::string& error);
    bool dismiss();

private:
    std::string m_adUnitId;
    FirstAdNetworkDelegate* m_pDelegate;
    bool m_bLoading = false;
    bool m_bReady = false;
    bool m_bUsed = false;
    bool m_bOnScreen = false;
    int m_nLoads = 0;
};
