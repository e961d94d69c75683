/*
 * Models the network's interstitials as two collections of locations, cached and visible. An
 * answer puts a location in the first, showing moves it to the second, and dismissal takes it out;
 * the delegate, when there is one, is told after each step. Cache requests are merely counted, so
 * nothing becomes showable until answerCached is called.
 */
#include "proj.linux/services/SecondAdNetwork.h"

#include "app/base/AppConfig.h"
#include "basalt/base/CCCommon.h"

using namespace basalt;

std::string secondAdLoadErrorText(SecondAdKind kind, int code)
{
    const char* what = kind == kSecondAdInterstitial    ? "Interstitial"
                       : kind == kSecondAdRewardedVideo ? "Rewarded Video"
                                                        : "More Apps";
    const char* reason = nullptr;
    switch (code) {
    case 0: reason = "internal error"; break;
    case 1: reason = "no Internet connection"; break;
    case 2: reason = "too many connections"; break;
    case 3: reason = "wrong orientation"; break;
    case 4: reason = "first session"; break;
    case 5: reason = "network error"; break;
    case 6: reason = kind == kSecondAdMoreApps ? "Apps not found" : "no ad found"; break;
    case 7: reason = "session not started"; break;
    // A null reason falls through to "unknown error", as do codes without a case, such as 8.
    case 9: reason = kind == kSecondAdMoreApps ? nullptr : "missing location parameter"; break;
    default: break;
    }
    return std::string("Failed to load ") + what + ", " + (reason ? reason : "unknown error") + " !";
}

void SecondAdNetwork::start(const std::string& appId, const std::string& appSignature,
                            SecondAdNetworkDelegate* delegate)
{
    // The delegate is kept even when the credentials are empty, so later answers still reach it.
    m_pDelegate = delegate;
    m_bStarted = !appId.empty() && !appSignature.empty();
    // Nothing wrong for a local player: said when asked for.
    if (!m_bStarted && AppConfig.verbose) {
        CCLog("second ad network not started: no app id and signature are configured");
    }
}

void SecondAdNetwork::cacheInterstitial(const std::string&)
{
    ++m_nCacheRequests;
}

bool SecondAdNetwork::hasInterstitial(const std::string& location) const
{
    return m_cached.count(location) != 0;
}

void SecondAdNetwork::showInterstitial(const std::string& location)
{
    if (!hasInterstitial(location)) {
        CCLog("second network interstitial refused: none is cached");
        return;
    }
    // One cached ad serves one showing, so the location must be cached again before the next. Both
    // collections are updated before the delegate runs, so a callback that queries or dismisses
    // sees the new state.
    m_cached.erase(location);
    m_visible.insert(location);
    if (m_pDelegate) m_pDelegate->didDisplayInterstitial(location);
}

void SecondAdNetwork::answerCached(const std::string& location)
{
    m_cached.insert(location);
    if (m_pDelegate) m_pDelegate->didCacheInterstitial(location);
}

void SecondAdNetwork::answerFailed(const std::string& location, int code)
{
    if (m_pDelegate) m_pDelegate->didFailToLoadInterstitial(location, code);
}

bool SecondAdNetwork::dismiss(const std::string& location)
{
    // erase returns how many entries it removed, so one call both tests for a visible ad and
    // clears it; zero means there was none.
    if (!m_visible.erase(location)) {
        CCLog("second network dismissal refused: nothing is on screen there");
        return false;
    }
    if (m_pDelegate) m_pDelegate->didDismissInterstitial(location);
    return true;
}
