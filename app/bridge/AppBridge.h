#pragma once
// The calls through which menus, panels, games and photo tests reach the
// platform's services. None reports failure: an unready ad or a refused
// link has no effect. Without a platform installed, a request is refused
// with one log line.

#include <string>
#include <vector>

void showBannerAd();
void hideBannerAd();
// The interstitial choice between the two networks (see AppBridge.cpp).
void showInterstitialAd();
void showAdmobInterstitial();
void showSecondNetworkInterstitial();
void openShareSheet(int gameId);
// Renders the running scene into "screenshot.png" in the documents folder.
// The old file is removed first, so a failed save leaves none behind.
bool saveScreenshot();
void showLeaderboard(const char* leaderboardId);
// Sets "hasrate100", flushes, and opens this app's review page.
void rateApp();
void openMoreGamesPage();
// Opens recommended app 0 or 1 (its id must be a store id).
void showRecommendedApp(int index);
void openAppStorePage(int storeId);
void pickPhotoFromAlbum();
void takePhotoWithCamera();
// The platform's alert; with no platform the alert is logged, not shown.
void showPlatformAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                       const std::string& logNote = std::string());

// The links the store calls open, empty when no store host is configured
// or the store id is not one.
std::string reviewPageUrl(const std::string& storeId);
std::string usAppPageUrl(const std::string& storeId);
std::string cnAppPageUrl(const std::string& storeId);
// The app's web link in the store, sent with a share.
std::string shareLinkUrl(const std::string& storeId);

// Starts the interstitial alternation again at the first network (tests).
void resetInterstitialTurn();
