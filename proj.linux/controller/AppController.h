#pragma once
// The platform application controller: at launch it starts the stand-in
// services (two ad networks, the share service), sets the daytime flag and
// hands over to the engine application; afterwards it serves the bridge's
// requests, the ad networks' callbacks and the focus changes.
//
// The services are stand-ins: no ad network is reachable, so no ad loads
// unless a test answers the load; shares are written to Documents/shared/;
// store links are logged, and opened with xdg-open when a display exists;
// the leaderboard is unavailable. Every call is recorded in calls() for
// tests, as "name" or "name argument".

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "proj.linux/services/FaceAnalysis.h"
#include "proj.linux/services/FirstAdNetwork.h"
#include "proj.linux/services/SecondAdNetwork.h"
#include "app/base/AppPlatform.h"

class DelayedCall;
struct LoadedPhoto;

// The one location every second-network call names.
extern const char* const kSecondAdLocation;

// The share targets, in the order the sheet offers them.
extern const char* const kShareTargets[6];

// A share as the sheet receives it (the service's key is not kept here).
struct ShareRecord
{
    int gameId = 0;
    std::string message;
    std::string imagePng;  // empty: no image
    std::vector<std::string> targets;
    bool withKey = false;
};

// An alert as shown: title, message and buttons by index (0 is cancel).
struct AlertRecord
{
    int tag = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    // What only the log line adds, after the buttons: the system's own
    // reason and the full path, which the player reads in their language
    // and by the file's name instead.
    std::string logNote;
};

// The tag of the rating alert.
const int kRateAlertTag = 101;

class AppController : public AppPlatform, public FirstAdNetworkDelegate, public SecondAdNetworkDelegate
{
public:
    static AppController* sharedController();

    // The launch steps after the window and GL view exist (main made them):
    // services, the daytime flag, then the engine application's run.
    // headless: no links are opened outside the process. False when the
    // engine's launch failed (it has logged why).
    bool didFinishLaunching(bool headless);
    // The services and the daytime flag only (no engine launch). Starting
    // again replaces the ad objects and drops pending retries.
    void startServices();

    // The clock the daytime flag reads (UTC seconds); settable for tests.
    void setClock(std::function<time_t()> clock) { m_clock = std::move(clock); }
    time_t now() const { return m_clock ? m_clock() : time(nullptr); }

    // AppPlatform: what the app asks of the platform.
    void displayAdmob() override;
    void hideAdmob() override;
    bool canShowAdmob() override;
    void showInterstitial() override;
    bool canShowCB() override;
    void showCB() override;
    // The share sheet of a game id: hides the banner, marks the user as
    // having shared and sends the text with the store link and the
    // screenshot; the stand-in writes them to Documents/shared/.
    void displayShare(int gameId) override;
    void showLeaderboard(const std::string& leaderboardId) override;
    void openURL(const std::string& url) override;
    void pickPhoto() override;
    void takePhoto() override;
    // Shown on the main thread over the running scene (an AlertBox; any
    // button closes it); recorded in alerts() and logged once, with the
    // note in brackets at the end of that line when there is one.
    using AppPlatform::showAlert;
    void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                   const std::string& logNote) override;
    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;

    // Ads. A used first-network interstitial is never loaded again.
    void requestInterstitial();
    void requestCb();

    // FirstAdNetworkDelegate
    void bannerDidReceiveAd(BannerView* banner) override;
    void bannerDidFailToReceiveAd(BannerView* banner, const std::string& error) override;
    void bannerWillPresentScreen(BannerView* banner) override;
    void bannerWillDismissScreen(BannerView* banner) override;
    void bannerDidDismissScreen(BannerView* banner) override;
    void bannerWillLeaveApplication(BannerView* banner) override;
    void interstitialDidReceiveAd(InterstitialAd* ad) override;
    void interstitialDidFailToReceiveAd(InterstitialAd* ad, const std::string& error) override;
    void interstitialWillPresentScreen(InterstitialAd* ad) override;
    void interstitialWillDismissScreen(InterstitialAd* ad) override;
    void interstitialDidDismissScreen(InterstitialAd* ad) override;

    // SecondAdNetworkDelegate
    void didFailToLoadInterstitial(const std::string& location, int code) override;
    void didCacheInterstitial(const std::string& location) override;
    void didDismissInterstitial(const std::string& location) override;
    void didDisplayInterstitial(const std::string& location) override;
    void didFailToLoadMoreApps(const std::string& location, int code) override;
    void didDismissMoreApps(const std::string& location) override;
    void didFailToLoadRewardedVideo(const std::string& location, int code) override;
    void didCompleteRewardedVideo(const std::string& location, int amount) override;

    // The share text of a game id (the photo tests' text, or the level text).
    static std::string shareText(int gameId);
    // The PNG bytes of Documents/screenshot.png, or empty when it is
    // missing or not a picture.
    std::string getShareImage();
    // Brings the user back from a share target; answers whether the share
    // service took the link.
    bool handleOpenURL(const std::string& url);

    // The rating alert and the store's product sheet.
    void popAlertRank();
    void alertViewClickedButtonAtIndex(const AlertRecord& alert, int buttonIndex);
    void goRate();
    void productViewControllerDidFinish();
    bool isProductSheetShown() const { return m_bProductSheetShown; }

    // Photos. The album is the file named by $KELMOR_PHOTO when set, else
    // a file chooser (zenity) when a display exists, else unavailable (its
    // alert's log line names what was looked for); the camera is
    // unavailable. A chosen file is read at the size it is shown
    // at, turned upright, written to Documents/test.png and handed to the
    // running photo test; for the age test it is also sent to the face
    // service.
    // A file that gives no photo (missing, unreadable, not a picture) shows
    // the alert that the photo cannot be used, with the file's name (a long
    // one cut in its middle) and the reason.
    // The file is read on a thread of its own (PhotoLoading.h says what
    // one photo may cost); the photo reaches the test on screen at a later
    // frame.
    void didPickPhotoFile(const std::string& path);
    void imagePickerControllerDidCancel();
    // The face service the age test's photos go to (read from the
    // environment when the services start; tests set their own).
    void setFaceService(const FaceServiceSettings& settings) { m_faceService = settings; }

    // What the stand-ins hold (tests script the ad networks through them).
    BannerView* banner() { return m_banner.get(); }
    InterstitialAd* interstitial() { return m_interstitial.get(); }
    SecondAdNetwork& secondNetwork() { return m_secondNetwork; }
    bool isBannerShown() const { return m_banner && !m_banner->isHidden(); }
    bool isInterstitialRetryPending() const;
    bool isCbRetryPending() const;
    const ShareRecord& lastShare() const { return m_lastShare; }
    const std::vector<AlertRecord>& alerts() const { return m_alerts; }
    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    void clearAlerts() { m_alerts.clear(); }

private:
    AppController();
    void record(const std::string& call);
    // Records, logs and draws the alert; its buttons answer through
    // alertViewClickedButtonAtIndex.
    void presentAlert(const AlertRecord& alert, const std::string& recordedAs);
    // The alert for a chosen file that gives no photo: its name and
    // the reason in the player's words; the log line adds the path and the
    // system's own reason (when there is one).
    void photoNotTaken(const std::string& path, const std::string& reason, const std::string& systemWhy = "");
    // Main thread: the photo read from path, made a texture and handed to
    // the test on screen, or its failure's alert.
    void showPickedPhoto(const std::string& path, int gameId, const LoadedPhoto& photo);
    // The note goes into the notice's log line: a share is one line.
    void writeShare(const ShareRecord& share, const std::string& logNote);

    std::function<time_t()> m_clock;
    std::vector<std::string> m_calls;
    bool m_headless = true;
    std::unique_ptr<BannerView> m_banner;
    std::unique_ptr<InterstitialAd> m_interstitial;
    // The last one shown, kept until the next is shown: its dismissal
    // callback may still be running when it is replaced.
    std::unique_ptr<InterstitialAd> m_spentInterstitial;
    SecondAdNetwork m_secondNetwork;
    DelayedCall* m_pInterstitialRetry = nullptr;
    DelayedCall* m_pCbRetry = nullptr;
    ShareRecord m_lastShare;
    std::vector<AlertRecord> m_alerts;
    bool m_bProductSheetShown = false;
    FaceServiceSettings m_faceService;
};
