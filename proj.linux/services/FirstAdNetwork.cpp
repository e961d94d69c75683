/*
 * Models banner and interstitial ads as objects whose answers are fed in by calls from outside;
 * the code here does no networking or drawing. An interstitial moves through load, answer, present
 * and dismiss, and its flags refuse a step taken out of order with a log line. Flags are mostly
 * updated before the delegate is told, so the delegate can act on the new state from inside its
 * callback.
 */
#include "proj.linux/services/FirstAdNetwork.h"

#include "basalt/base/CCCommon.h"

using namespace basalt;

BannerView::BannerView(const std::string& adUnitId, FirstAdNetworkDelegate* delegate, float windowWidth)
    : m_adUnitId(adUnitId)
    , m_pDelegate(delegate)
{
    m_frame.width = windowWidth > 0 ? windowWidth : 0;
    // A width of 728 or more gives height 90, anything narrower 50; a negative width is stored as
    // 0 and still gets 50.
    m_frame.height = windowWidth >= 728 ? 90 : 50;
}

void BannerView::answerLoaded()
{
    if (m_pDelegate) m_pDelegate->bannerDidReceiveAd(this);
}

void BannerView::answerFailed(const std::string& error)
{
    if (m_pDelegate) m_pDelegate->bannerDidFailToReceiveAd(this, error);
}

InterstitialAd::InterstitialAd(const std::string& adUnitId, FirstAdNetworkDelegate* delegate)
    : m_adUnitId(adUnitId)
    , m_pDelegate(delegate)
{
}

void InterstitialAd::loadRequest()
{
    if (m_bUsed) {
        CCLog("interstitial load refused: this ad has been shown already");
        return;
    }
    // A repeated request is accepted even while one is in flight, and withdraws an ad that was
    // ready until the next answer.
    ++m_nLoads;
    m_bLoading = true;
    m_bReady = false;
}

void InterstitialAd::present()
{
    if (!m_bReady) {
        CCLog("interstitial presentation refused: the ad is not ready");
        return;
    }
    m_bReady = false;
    m_bUsed = true;
    // Ready is already cleared, so a nested present() is refused. The ad counts as on screen only
    // after this call returns, so the object must outlive it.
    if (m_pDelegate) m_pDelegate->interstitialWillPresentScreen(this);
    m_bOnScreen = true;
}

bool InterstitialAd::answerLoaded()
{
    if (!m_bLoading) {
        CCLog("interstitial answer refused: no load is in flight");
        return false;
    }
    m_bLoading = false;
    m_bReady = true;
    if (m_pDelegate) m_pDelegate->interstitialDidReceiveAd(this);
    return true;
}

bool InterstitialAd::answerFailed(const std::string& error)
{
    if (!m_bLoading) {
        CCLog("interstitial answer refused: no load is in flight");
        return false;
    }
    m_bLoading = false;
    // Loading is cleared beforehand so that a retry through loadRequest() inside this callback
    // keeps its own flag.
    if (m_pDelegate) m_pDelegate->interstitialDidFailToReceiveAd(this, error);
    return true;
}

bool InterstitialAd::dismiss()
{
    if (!m_bOnScreen) {
        CCLog("interstitial dismissal refused: the ad is not on screen");
        return false;
    }
    // m_bUsed stays set after dismissal, so showing another interstitial takes a new object.
    m_bOnScreen = false;
    // The delegate may replace (and so destroy) this object: nothing of it
    // is read after the last call.
    FirstAdNetworkDelegate* delegate = m_pDelegate;
    if (delegate) {
        delegate->interstitialWillDismissScreen(this);
        delegate->interstitialDidDismissScreen(this);
    }
    return true;
}
