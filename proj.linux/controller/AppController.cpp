#include "proj.linux/controller/AppController.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unistd.h>

#include "proj.linux/services/DelayedCall.h"
#include "proj.linux/services/GameKitHelper.h"
#include "proj.linux/services/OcUtil.h"
#include "proj.linux/services/PhotoLoading.h"
#include "app/alerts/AlertBox.h"
#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRegistry.h"
#include "app/photos/PhotoReaders.h"
#include "app/photos/PhotoResults.h"
#include "app/base/RemoteSwitches.h"
#include "app/base/SafeText.h"
#include "basalt/director/CCDirector.h"
#include "basalt/application/CCApplication.h"
#include "basalt/base/CCCommon.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCTexture2D.h"

extern char** environ;

using namespace basalt;

const char* const kSecondAdLocation = "Game Over";

const char* const kShareTargets[6] = {"facebook", "twitter", "wxtimeline", "sina", "qzone", "wxsession"};

namespace {

// Seconds before a failed load is asked for again, by network.
const float kInterstitialRetrySeconds = 60;
const float kCbRetrySeconds = 30;

// A screenshot larger than this is not a screenshot.
const long kMaxShareImageBytes = 32L * 1024 * 1024;

// Texts that come from the ad clients go into the log only when they are
// short, clean UTF-8.
std::string printable(const std::string& text)
{
    return isBoundedText(text, 512) ? text : std::string("(unprintable text)");
}

// The window stands for the phone's screen: its size in points.
CCSize windowSize()
{
    return CCEGLView::sharedOpenGLView()->getFrameSize();
}

// False with the reason when the file cannot be written completely (a
// partial file is removed).
bool writeFile(const std::string& path, const std::string& bytes, std::string* why)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        *why = strerror(errno);
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = ok ? 0 : errno;
    if (fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        *why = error ? strerror(error) : "cannot be written completely";
        remove(path.c_str());
    }
    return ok;
}

// A path as a person reads it on screen: the home folder as "~".
std::string shownPath(const std::string& path)
{
    const char* home = getenv("HOME");
    size_t n = home ? strlen(home) : 0;
    if (n > 1 && path.compare(0, n, home) == 0 && path.size() > n && path[n] == '/') return "~" + path.substr(n);
    return path;
}

// The words of the reason a file is refused for its size: "<tooLarge>:
// N MB, <atMost> M MB". A photo's are the player's (its alert shows them),
// a screenshot's only go to the log.
struct SizeWords
{
    std::string tooLarge;
    std::string atMost;
};

// A number and its unit as one word, never parted by a wrapped line.
std::string withUnit(long long number, const char* unit)
{
    return std::to_string(number) + kNoBreakSpace + unit;
}

SizeWords photoSizeWords()
{
    return {localizedString("phototoolarge"), localizedString("atmost")};
}

const SizeWords kScreenshotSizeWords = {"larger than a screenshot can be", "at most"};

// The file's size when it is a plain file, rounded up to whole MB so that it
// never reads as the bound itself.
std::string tooLargeReason(const std::string& path, const SizeWords& words, long maxBytes)
{
    const long mb = 1L << 20;
    const std::string bound = withUnit(maxBytes / mb, "MB");
    struct stat info;
    std::string size = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
                           ? withUnit((static_cast<long long>(info.st_size) + mb - 1) / mb, "MB")
                           : ">" + std::string(kNoBreakSpace) + bound;
    // The bound on the line of its words.
    return words.tooLarge + ": " + size + ", " + words.atMost + kNoBreakSpace + bound;
}

// The whole file, or false when it is missing, unreadable or larger than
// maxBytes.
bool readFile(const std::string& path, long maxBytes, const SizeWords& words, std::string* out, std::string* why)
{
    std::string bytes;
    if (!ccReadRegularFile(path, static_cast<size_t>(maxBytes), bytes, why)) {
        if (errno == EFBIG) *why = tooLargeReason(path, words, maxBytes);
        return false;
    }
    out->swap(bytes);
    return true;
}

}  // namespace

AppController* AppController::sharedController()
{
    static std::once_flag once;
    static AppController* controller = nullptr;
    std::call_once(once, [] { controller = new AppController(); });
    return controller;
}

AppController::AppController()
{
    // Both live for the process, as the controller does.
    m_pInterstitialRetry = new DelayedCall([this] { requestInterstitial(); });
    m_pCbRetry = new DelayedCall([this] { requestCb(); });
}

void AppController::record(const std::string& call)
{
    m_calls.push_back(call);
}

void AppController::startServices()
{
    setAppPlatform(this);
    m_faceService = FaceAnalysis::settingsFromEnvironment();
    m_pInterstitialRetry->cancel();
    m_pCbRetry->cancel();
    // First network: the banner, shown at the bottom, and one interstitial.
    record("banner " + AppConfig.bannerAdUnitId);
    m_banner.reset(new BannerView(AppConfig.bannerAdUnitId, this, windowSize().width));
    m_banner->loadRequest();
    displayAdmob();
    m_spentInterstitial.reset();
    m_interstitial.reset(new InterstitialAd(AppConfig.interstitialAdUnitId, this));
    requestInterstitial();
    // Second network, asked to cache an interstitial for "Game Over". The
    // signature is a secret: it is passed on, never recorded or logged.
    m_secondNetwork = SecondAdNetwork();
    record("startSecondNetwork " + AppConfig.secondAdAppId);
    m_secondNetwork.start(AppConfig.secondAdAppId, AppConfig.secondAdAppSignature, this);
    requestCb();
    // The daytime flag: set once per launch, never cleared.
    if (isDaytimeAt(now())) RemoteSwitches.daytime = 1;
}

bool AppController::didFinishLaunching(bool headless)
{
    m_headless = headless;
    startServices();
    return CCApplication::sharedApplication()->run() == 0;
}

// ---- Banner

void AppController::displayAdmob()
{
    record("displayAdmob");
    if (!m_banner) return;
    // At the bottom edge of the window as it is now, which may have been
    // resized since the banner was made; the banner keeps its own size.
    AdFrame frame = m_banner->frame();
    frame.x = 0;
    frame.y = windowSize().height - frame.height;
    m_banner->setFrame(frame);
    m_banner->setHidden(false);
}

void AppController::hideAdmob()
{
    record("hideAdmob");
    if (m_banner) m_banner->setHidden(true);
}

void AppController::bannerDidReceiveAd(BannerView*)
{
    // The slide-in animation of the banner moves nothing.
    CCLog("received");
}

void AppController::bannerDidFailToReceiveAd(BannerView*, const std::string& error)
{
    CCLog("adView:didFailToReceiveAdWithError:%s", printable(error).c_str());
}

void AppController::bannerWillPresentScreen(BannerView*)
{
    CCLog("present");
}

void AppController::bannerWillDismissScreen(BannerView*)
{
    CCLog("dimistt");
}

void AppController::bannerDidDismissScreen(BannerView*)
{
    CCLog("did dismi");
}

void AppController::bannerWillLeaveApplication(BannerView*)
{
    CCLog("leave");
}

// ---- First network's interstitial

void AppController::requestInterstitial()
{
    if (!m_interstitial || m_interstitial->hasBeenUsed()) return;
    record("requestInterstitial " + m_interstitial->adUnitId());
    m_interstitial->loadRequest();
}

bool AppController::canShowAdmob()
{
    return m_interstitial && m_interstitial->isReady();
}

void AppController::showInterstitial()
{
    if (!canShowAdmob()) {
        CCLog("interstitial not shown: none is ready");
        return;
    }
    record("showInterstitial");
    m_interstitial->present();
}

void AppController::interstitialDidReceiveAd(InterstitialAd*)
{
    CCLog("interstitial received");
}

void AppController::interstitialDidFailToReceiveAd(InterstitialAd*, const std::string& error)
{
    CCLog("interstitial adView:didFailToReceiveAdWithError:%s", printable(error).c_str());
    // One retry at a time: a failure while one waits does not add another.
    if (m_pInterstitialRetry->runAfter(kInterstitialRetrySeconds)) record("retryInterstitial");
}

void AppController::interstitialWillPresentScreen(InterstitialAd*) {}

void AppController::interstitialWillDismissScreen(InterstitialAd*) {}

void AppController::interstitialDidDismissScreen(InterstitialAd* ad)
{
    if (ad != m_interstitial.get()) {
        CCLog("interstitial dismissal ignored: it is not the current interstitial");
        return;
    }
    // A shown object is never loaded again: a fresh one takes its place and
    // loads at once.
    std::string adUnitId = ad->adUnitId();
    m_spentInterstitial = std::move(m_interstitial);
    m_interstitial.reset(new InterstitialAd(adUnitId, this));
    requestInterstitial();
}

bool AppController::isInterstitialRetryPending() const
{
    return m_pInterstitialRetry->isPending();
}

// ---- Second network

void AppController::requestCb()
{
    record(std::string("cacheInterstitial ") + kSecondAdLocation);
    m_secondNetwork.cacheInterstitial(kSecondAdLocation);
}

bool AppController::canShowCB()
{
    return m_secondNetwork.hasInterstitial(kSecondAdLocation);
}

void AppController::showCB()
{
    if (!canShowCB()) {
        CCLog("second network interstitial not shown: none is cached");
        return;
    }
    record("showCB");
    m_secondNetwork.showInterstitial(kSecondAdLocation);
}

bool AppController::isCbRetryPending() const
{
    return m_pCbRetry->isPending();
}

void AppController::didFailToLoadInterstitial(const std::string&, int code)
{
    CCLog("%s", secondAdLoadErrorText(kSecondAdInterstitial, code).c_str());
    if (m_pCbRetry->runAfter(kCbRetrySeconds)) record("retryCb");
}

void AppController::didCacheInterstitial(const std::string& location)
{
    CCLog("interstitial cached at location %s", printable(location).c_str());
}

void AppController::didDismissInterstitial(const std::string& location)
{
    // Nothing is asked for: whether another is ready is the network's say.
    CCLog("dismissed interstitial at location %s", printable(location).c_str());
}

void AppController::didDisplayInterstitial(const std::string&)
{
    CCLog("Did display interstitial");
    if (m_secondNetwork.isAnyViewVisible()) CCLog("Pause audio");
}

void AppController::didFailToLoadMoreApps(const std::string&, int code)
{
    CCLog("%s", secondAdLoadErrorText(kSecondAdMoreApps, code).c_str());
}

void AppController::didDismissMoreApps(const std::string& location)
{
    CCLog("dismissed more apps page at location %s", printable(location).c_str());
}

void AppController::didFailToLoadRewardedVideo(const std::string&, int code)
{
    CCLog("%s", secondAdLoadErrorText(kSecondAdRewardedVideo, code).c_str());
}

void AppController::didCompleteRewardedVideo(const std::string& location, int amount)
{
    CCLog("completed rewarded video view at location %s with reward amount %d", printable(location).c_str(), amount);
}

// ---- Sharing

std::string AppController::shareText(int gameId)
{
    if (gameId == 25 || (gameId >= 29 && gameId <= 35)) return localizedString("sharetexthowold");
    const char* key = gameId >= 0 && gameId < kGameIdCount ? maxLevelKeys[gameId] : nullptr;
    int level = key ? CCUserDefault::sharedUserDefault()->getIntegerForKey(key, 0) : 0;
    // The table's text is a format only when it takes exactly one int;
    // anything else is sent as it stands.
    const char* text = localizedString("sharetext");
    return takesOneInt(text) ? formatWithInt(text, level) : std::string(text);
}

std::string AppController::getShareImage()
{
    std::string documents = CCFileUtils::sharedFileUtils()->getWritablePath();
    std::string path = documents + "screenshot.png";
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return std::string();  // no screenshot: no image
    std::string bytes, why;
    if (!readFile(path, kMaxShareImageBytes, kScreenshotSizeWords, &bytes, &why)) {
        CCLog("%s: no share image (%s)", path.c_str(), why.c_str());
        return std::string();
    }
    CCImage* image = new CCImage();
    bool decoded = image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), CCImage::kFmtPng);
    image->release();
    if (!decoded) {
        CCLog("%s: no share image (not a PNG picture)", path.c_str());
        return std::string();
    }
    return bytes;
}

void AppController::displayShare(int gameId)
{
    record("displayShare " + std::to_string(gameId));
    hideAdmob();
    CCUserDefault::sharedUserDefault()->setIntegerForKey(AppConfig.isSharedKey, 1);

    ShareRecord share;
    share.gameId = gameId;
    share.message = shareText(gameId);
    std::string link = shareLinkUrl(AppConfig.appStoreId);
    std::string note;
    if (link.empty()) {
        note = "without a store link: no store host or store id is configured";
    } else {
        share.message += " " + link;
    }
    share.imagePng = getShareImage();
    share.targets.assign(kShareTargets, kShareTargets + 6);
    share.withKey = !AppConfig.shareKey.empty();
    m_lastShare = share;
    writeShare(share, note);
}

// The stand-in's sheet: the message (with the targets) and the picture go
// to Documents/shared/share-<id>.txt and .png. A share without a picture
// removes the picture of an earlier share of the id. With no sheet to see,
// a notice over the scene says where the share went, or why it did not.
void AppController::writeShare(const ShareRecord& share, const std::string& logNote)
{
    std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath() + "shared";
    std::string base = folder + "/share-" + std::to_string(share.gameId);
    std::string text = share.message + "\n";
    text += "targets:";
    for (const std::string& target : share.targets) text += " " + target;
    text += "\nimage: ";
    text += share.imagePng.empty() ? "none" : "share-" + std::to_string(share.gameId) + ".png";
    text += "\n";
    std::string failed, why;
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        failed = folder;
        why = strerror(errno);
    } else if (share.imagePng.empty()) {
        remove((base + ".png").c_str());
    } else if (!writeFile(base + ".png", share.imagePng, &why)) {
        failed = base + ".png";
    }
    if (failed.empty() && !writeFile(base + ".txt", text, &why)) failed = base + ".txt";
    if (!failed.empty()) {
        // The player reads the reason in their language; the log keeps the
        // system's.
        std::string note = failed + ": " + why + (logNote.empty() ? "" : "; " + logNote);
        showAlert(localizedString("sharenotsaved"),
                  printable(shownPath(failed)) + ": " + localizedString("reasonnotwritable"),
                  {localizedString("alertok")}, printable(note));
        return;
    }
    // The name and the folder on lines of their own: a long path then
    // breaks at the folder, not inside the name.
    std::string name = "share-" + std::to_string(share.gameId) + (share.imagePng.empty() ? ".txt" : ".png");
    showAlert(localizedString("shared"), name + " " + localizedString("savedin") + "\n" + printable(shownPath(folder)),
              {localizedString("alertok")}, logNote);
}

bool AppController::handleOpenURL(const std::string& url)
{
    record("handleOpenURL " + printable(url));
    return false;
}

// ---- Rating alert and product sheet

void AppController::popAlertRank()
{
    AlertRecord alert;
    alert.tag = kRateAlertTag;
    alert.title = localizedString("rateit");
    alert.message = localizedString("ratedesc");
    alert.buttons = {localizedString("alertno"), localizedString("alertgo")};
    presentAlert(alert, std::to_string(alert.tag));
}

void AppController::alertViewClickedButtonAtIndex(const AlertRecord& alert, int buttonIndex)
{
    if (alert.tag != kRateAlertTag) return;
    if (buttonIndex == 1 || CCUserDefault::sharedUserDefault()->getBoolForKey("configrate")) goRate();
}

void AppController::goRate()
{
    record("productSheet " + AppConfig.appStoreId);
    // The store's product sheet of this app, shown over the root view. It
    // loads only a store id; anything else is the store's error.
    if (!isStoreId(AppConfig.appStoreId)) {
        CCLog("Error %s with User Info %s.", "the product cannot be loaded", "{reason = no store id is configured}");
        return;
    }
    m_bProductSheetShown = true;
    record("presentProductSheet " + AppConfig.appStoreId);
    CCLog("store product sheet of %s shown", AppConfig.appStoreId.c_str());
}

void AppController::productViewControllerDidFinish()
{
    if (!m_bProductSheetShown) return;
    m_bProductSheetShown = false;
    record("dismissProductSheet");
}

// ---- Leaderboard, links, photos, focus

void AppController::showLeaderboard(const std::string& leaderboardId)
{
    record("showLeaderboard " + leaderboardId);
    OcUtil::sharedOcUtilHelper()->showLeaderboard(leaderboardId);
}

void AppController::openURL(const std::string& url)
{
    record("openURL " + url);
    CCLog("link %s", url.c_str());
    if (m_headless || (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))) return;
    // An argument list, never a shell: the link is one argument.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        CCLog("link %s not opened: xdg-open cannot be started", url.c_str());
        return;
    }
    // xdg-open hands the link over and returns at once.
    int status = 0;
    waitpid(pid, &status, 0);
}

void AppController::showAlert(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons, const std::string& logNote)
{
    AlertRecord alert;
    alert.title = title;
    alert.message = message;
    alert.buttons = buttons;
    alert.logNote = logNote;
    presentAlert(alert, title);
}

void AppController::presentAlert(const AlertRecord& alert, const std::string& recordedAs)
{
    m_alerts.push_back(alert);
    record("alert " + recordedAs);
    std::string shown;
    for (const std::string& b : alert.buttons) shown += " [" + b + "]";
    // One line however many the message shows: its line breaks are spaces
    // here.
    std::string message = alert.message.empty() ? std::string() : ": " + alert.message;
    message += shown;
    if (!alert.logNote.empty()) message += " (" + alert.logNote + ")";
    for (char& c : message) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    CCLog("alert \"%s\"%s", alert.title.c_str(), message.c_str());
    // Drawn over whatever runs, without blocking the frame loop; an alert
    // with a delegate hears which button closed it.
    AlertBox::show(alert.title, alert.message, alert.buttons, [this, alert](int buttonIndex) {
        record("alertButton " + std::to_string(buttonIndex));
        alertViewClickedButtonAtIndex(alert, buttonIndex);
    });
}

namespace {

// The file a person picks with zenity, or empty (cancelled). False, with
// the reason in why, when the chooser cannot be started (not installed).
// The chooser runs from an argument list, never a shell.
bool chooseWithZenity(std::string* chosen, std::string* why)
{
    int fds[2];
    if (pipe(fds) != 0) {
        *why = std::string("no pipe: ") + strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char* argv[] = {const_cast<char*>("zenity"), const_cast<char*>("--file-selection"),
                    const_cast<char*>("--title=Photo"), nullptr};
    pid_t pid = 0;
    int started = posix_spawnp(&pid, "zenity", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (started != 0) {
        close(fds[0]);
        *why = started == ENOENT ? std::string("not found on PATH") : std::string(strerror(started));
        return false;
    }
    std::string out;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0 && out.size() < 8192) out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    *chosen = out;
    return true;
}

}  // namespace

// A chosen file that gives no photo is the album failing as far as the
// player can tell: its alert, naming the file and the reason (the alert's
// log line is the one report), and the flag on which the photo tests stop
// waiting.
void AppController::photoNotTaken(const std::string& path, const std::string& reason, const std::string& systemWhy)
{
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The album opened: this one picture is what cannot be used. A long
    // name is cut in its middle so that the message keeps its type size.
    showAlert(localizedString("photounusable"), AlertBox::fileNameForMessage(printable(name)) + ": " + reason,
              {localizedString("alertok")}, printable(systemWhy.empty() ? path : path + ": " + systemWhy));
    photoPickerUnavailable = 1;
}

void AppController::pickPhoto()
{
    record("pickPhoto");
    const char* fromEnv = getenv("KELMOR_PHOTO");
    std::string chosen;
    bool shown = false;
    // What was looked for and not found, for the log line of the alert.
    std::string why;
    if (fromEnv && *fromEnv) {
        chosen = fromEnv;
        shown = true;
    } else if (m_headless) {
        why = "KELMOR_PHOTO unset, and no file chooser is shown when headless";
    } else if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        why = "KELMOR_PHOTO unset, and neither DISPLAY nor WAYLAND_DISPLAY set for a file chooser";
    } else {
        shown = chooseWithZenity(&chosen, &why);
        if (!shown) why = "KELMOR_PHOTO unset, and the file chooser zenity not started: " + why;
    }
    if (!shown) {
        showAlert(localizedString("failalbum"), localizedString("failalbumdesc"), {localizedString("alertok")}, why);
        photoPickerUnavailable = 1;
        return;
    }
    photoPickerUnavailable = 0;
    if (chosen.empty()) {
        imagePickerControllerDidCancel();
        return;
    }
    didPickPhotoFile(chosen);
}

void AppController::takePhoto()
{
    record("takePhoto");
    // The stand-in has no camera: the alert says so.
    showAlert(localizedString("failcamera"), localizedString("failcameradesc"), {localizedString("alertok")});
    photoPickerUnavailable = 1;
}

void AppController::imagePickerControllerDidCancel()
{
    record("pickerCancelled");
}

void AppController::didPickPhotoFile(const std::string& path)
{
    record("photoPicked");
    // Read off the main thread; the scene goes on being drawn meanwhile.
    const int gameId = currentGameId;
    std::string stored = CCFileUtils::sharedFileUtils()->getWritablePath() + "test.png";
    if (PhotoLoading::shared().start(
            path, stored, gameId == 25, CCDirector::sharedDirector()->getScheduler(),
            [this, path, gameId](LoadedPhoto photo) { showPickedPhoto(path, gameId, photo); })) {
        photoBeingRead = 1;
    }
}

void AppController::showPickedPhoto(const std::string& path, int gameId, const LoadedPhoto& photo)
{
    photoBeingRead = 0;
    switch (photo.refusal) {
    case LoadedPhoto::Refusal::NotRefused: break;
    case LoadedPhoto::Refusal::Missing: photoNotTaken(path, localizedString("reasonmissing"), photo.why); return;
    case LoadedPhoto::Refusal::NotAFile: photoNotTaken(path, localizedString("reasonnotfile"), photo.why); return;
    case LoadedPhoto::Refusal::Unreadable: photoNotTaken(path, localizedString("reasonunreadable"), photo.why); return;
    case LoadedPhoto::Refusal::FileTooLarge:
        photoNotTaken(path, tooLargeReason(path, photoSizeWords(), kMaxPhotoBytes));
        return;
    case LoadedPhoto::Refusal::NotAPicture:
    case LoadedPhoto::Refusal::TooManyPixels:
    case LoadedPhoto::Refusal::SideTooLong:
    case LoadedPhoto::Refusal::TooManyScans:
    case LoadedPhoto::Refusal::TiffOfJpeg:
        photoNotTaken(path, pictureRefusalWords(photo.refusal, photo.width, photo.height, photo.limit));
        return;
    }
    if (gameId == 25) {
        FaceAnalysis::shared().start(photo.faceJpeg, m_faceService, CCDirector::sharedDirector()->getScheduler());
    }
    CCImage* upright = new (std::nothrow) CCImage();
    CCTexture2D* texture = new (std::nothrow) CCTexture2D();
    bool made = upright && texture &&
                upright->initWithImageData(photo.rgba.data(), static_cast<int>(photo.rgba.size()), CCImage::kFmtRawData,
                                           photo.width, photo.height, 8) &&
                texture->initWithImage(upright);
    if (upright) upright->release();
    if (!made) {
        photoNotTaken(path, localizedString("photonotexture"));
        if (texture) texture->release();
        return;
    }
    texture->autorelease();
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    if (!sprite) return;
    sprite->setPosition(CCPoint(320, 480));
    CCSize size = sprite->getContentSize();
    sprite->setScale(pickedPhotoScale(gameId, size.width, size.height));
    sprite->setTag(kPickedPhotoTag);
    handOverPhoto(sprite, gameId);
}

void AppController::applicationWillResignActive()
{
    record("willResignActive");
    CCDirector::sharedDirector()->pause();
}

void AppController::applicationDidBecomeActive()
{
    record("didBecomeActive");
    CCDirector::sharedDirector()->resume();
}
