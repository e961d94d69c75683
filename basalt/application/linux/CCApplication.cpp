/*
 * Takes a game from its command line through video start-up, window creation and launch into the
 * frame loop, then shuts the director down. run(settings) drives that sequence, and runFrames()
 * wraps runMainLoop() to get the last frame written as a picture. Each pass of the loop drains
 * SDL's event queue before it looks at the display link, so input and lifecycle changes arrive
 * ahead of the tick. A quit request is just a flag that pumpEvents() reports, while a display link
 * that is gone or stopped ends the loop as well.
 */
#include "basalt/application/linux/CCApplication.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "basalt/director/CCDirector.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/application/linux/CCDirectorCaller.h"
#include "basalt/view/linux/CCDisplayOpening.h"
#include "basalt/view/linux/CCEGLView.h"
#include "basalt/application/linux/CCLinuxBackend.h"

namespace basalt {

// Set by the constructor and cleared by the destructor; null outside that span.
CCApplication* CCApplication::sm_pSharedApplication = nullptr;

namespace {

// Longest wait between two looks at the event queue.
const double kMaxEventWait = 0.01;

// Fits a 32-bit long, so the cast in parseFrameCount() loses nothing.
const long kMaxFrames = 1000000000L;

bool hasSuffix(const std::string& text, const char* suffix)
{
    size_t n = strlen(suffix);
    // The length test comes first, as the pointer arithmetic would otherwise start before the
    // text. Case is ignored, so "A.PNG" matches ".png".
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// A whole number from 1 to kMaxFrames, digits only.
bool parseFrameCount(const char* text, long* out)
{
    // strtoll() by itself would accept leading spaces and a sign. An empty text fails here too,
    // since its first character is the terminator.
    if (!isdigit(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    // strtoll() sets errno on overflow but doesn't clear it on success, so an older error would
    // look like a failure here.
    errno = 0;
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);
    // *end is nonzero when something follows the digits, which refuses "12x".
    if (errno != 0 || *end || value < 1 || value > kMaxFrames) {
        return false;
    }
    *out = static_cast<long>(value);
    return true;
}

// Starts SDL's video: on the display when one answers (tried again for a
// few seconds while it refuses), else
// (or when *headless is set, or SDL_VIDEODRIVER=offscreen) with the
// offscreen driver, setting *headless. False when not even that starts.
bool startVideo(bool* headless)
{
    const char* named = getenv("SDL_VIDEODRIVER");
    if (named && strcmp(named, "offscreen") == 0) {
        *headless = true;
    }
    if (!*headless) {
        std::string why;
        if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
            why = ccNoDisplayNamed();
        } else if (ccOpenDisplay(&why) == CCDisplayAnswer::Opened) {
            return true;
        }
        CCLog("no usable display (%s): running headless, with no window", why.c_str());
        *headless = true;
    }
    // Has to come before SDL_InitSubSystem(), which reads the variable; the 1 replaces a driver
    // named there earlier.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        CCLog("cannot start video even offscreen: %s", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

bool CCRunSettings::parseCommandLine(int argc, const char* const* argv, std::vector<std::string>* gameArguments)
{
    for (int i = 1; i < argc; ++i) {
        // A null entry is treated as an empty argument, which then counts as unknown.
        std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--headless") {
            headless = true;
            continue;
        }
        if (arg != "--frames" && arg != "--screenshot") {
            if (gameArguments) {
                gameArguments->push_back(arg);
                continue;
            }
            CCLog("unknown argument '%s' (known: --headless, --frames N, --screenshot FILE)", arg.c_str());
            return false;
        }
        if (i + 1 >= argc || !argv[i + 1]) {
            CCLog("%s needs a value", arg.c_str());
            return false;
        }
        // Takes the next argument as the value whatever it looks like: "--screenshot --headless"
        // is refused for its ending and doesn't turn headless on.
        const char* value = argv[++i];
        if (arg == "--frames") {
            if (!parseFrameCount(value, &frames)) {
                CCLog("--frames takes a whole number from 1 to %ld, not '%s'", kMaxFrames, value);
                return false;
            }
        } else if (hasSuffix(value, ".png") || hasSuffix(value, ".jpg") || hasSuffix(value, ".jpeg")) {
            screenshot = value;
        } else {
            CCLog("--screenshot writes PNG or JPEG files; '%s' must end in .png, .jpg or .jpeg", value);
            return false;
        }
    }
    return true;
}

CCApplication::CCApplication()
    : m_bQuitRequested(false)
    , m_bInBackground(false)
{
    // A second application while one exists would take over the shared pointer, so it is stopped
    // here.
    CCAssert(!sm_pSharedApplication, "! sm_pSharedApplication");
    sm_pSharedApplication = this;
    ccInstallApplication(this);
    // The game's first use of the engine: from here on the engine reaches
    // the backend.
    ccInstallLinuxBackend();
}

CCApplication::~CCApplication()
{
    CCAssert(this == sm_pSharedApplication, "this == sm_pSharedApplication");
    sm_pSharedApplication = nullptr;
    ccInstallApplication(nullptr);
}

CCApplication* CCApplication::sharedApplication()
{
    CCAssert(sm_pSharedApplication, "sm_pSharedApplication");
    return sm_pSharedApplication;
}

CCApplication* CCApplication::currentApplication()
{
    return sm_pSharedApplication;
}

int CCApplication::run()
{
    // A launch that fails has logged why; nothing is left to show.
    if (!applicationDidFinishLaunching()) {
        return 1;
    }
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

int CCApplication::run(const CCRunSettings& settings)
{
    // Also keeps the divisions by width and height below away from zero.
    if (settings.width <= 0 || settings.height <= 0) {
        CCLog("cannot open a view of %d x %d pixels", settings.width, settings.height);
        return 1;
    }
    bool headless = settings.headless;
    if (!startVideo(&headless)) {
        return 1;
    }
    int width = settings.width;
    int height = settings.height;
    SDL_Rect usable;
    if (!headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Uses at most 90% of the usable area, keeps the proportions and doesn't enlarge. A 640 x
        // 960 view on a usable 1280 x 800 gets min(1.8, 0.75) = 0.75 and opens at 480 x 720.
        double scale = std::min(1.0, std::min(0.9 * usable.w / width, 0.9 * usable.h / height));
        width = std::max(1, static_cast<int>(width * scale));
        height = std::max(1, static_cast<int>(height * scale));
    }
    if (!CCEGLView::sharedOpenGLView()->createWindow(settings.title.c_str(), width, height, headless)) {
        return 1;
    }
    if (run() != 0) {
        // No frame is drawn and no screenshot written for a game that did
        // not start; a display link its launch set going stops too.
        endDirector();
        CCDirectorCaller::destroy();
        return 1;
    }
    // Must run before endDirector(), because the picture may still need a scene drawn.
    bool written = runFrames(settings.frames, settings.screenshot);
    endDirector();
    return written ? 0 : 1;
}

bool CCApplication::runFrames(long frames, const std::string& screenshot)
{
    if (screenshot.empty()) {
        runMainLoop(frames);
        return true;
    }
    CCEGLView* pView = CCEGLView::sharedOpenGLView();
    bool asked = false;
    if (frames > 0) {
        // The last frame is the one written.
        long ran = runMainLoop(frames - 1);
        // With frames = 10, nine ticks run, the picture is requested and the tenth draws it. If
        // the loop stopped early or a quit is pending, asked stays false and the code below draws
        // the picture instead.
        if (ran == frames - 1 && !isQuitRequested()) {
            pView->requestScreenshot(screenshot);
            asked = true;
            runMainLoop(1);
        }
    } else {
        runMainLoop(frames);
    }
    if (!asked || pView->hasPendingScreenshot()) {
        // The loop ended before the frame was drawn (or before it was asked
        // for): draw one now for the picture. A picture that was drawn but
        // could not be written is not tried again: the view said why.
        if (CCDirectorCaller::currentDirectorCaller() && pView->isOpenGLReady()) {
            // The request goes in before drawScene(), so that this draw is the one that serves it.
            pView->requestScreenshot(screenshot);
            pView->makeCurrent();
            CCDirector::sharedDirector()->drawScene();
        }
    }
    if (pView->hasPendingScreenshot()) {
        CCLog("cannot write the screenshot %s (no frame could be drawn)", screenshot.c_str());
        pView->requestScreenshot(std::string());
        return false;
    }
    return pView->lastScreenshotSucceeded();
}

void CCApplication::endDirector()
{
    // With no display link left there is nothing to do, for instance when a tick has already ended
    // the director.
    if (CCDirectorCaller::currentDirectorCaller()) {
        CCDirector* pDirector = CCDirector::sharedDirector();
        pDirector->end();
        // One pass made by hand after end(), as the run loop has returned and delivers no further
        // ticks.
        pDirector->mainLoop();
    }
}

void CCApplication::setAnimationInterval(double interval)
{
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

void CCApplication::stopMainLoop()
{
    CCDirectorCaller::destroy();
}

ccLanguageType CCApplication::languageFromLocale(const char* locale)
{
    if (!locale) {
        return kLanguageEnglish;
    }
    // Only the language code counts: what comes before a region, script,
    // encoding or modifier.
    std::string code;
    // Cuts "de_CH.UTF-8" to "de" and "pt-BR" to "pt". Stopping at ':' is what picks the first
    // entry of a LANGUAGE list.
    for (const char* p = locale; *p && *p != '_' && *p != '-' && *p != '.' && *p != '@' && *p != ':'; ++p) {
        // The cast matters because tolower() is undefined for negative char values other than EOF.
        code += static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    }

    static const struct
    {
        const char* code;
        ccLanguageType language;
    } kLanguages[] = {
        {"zh", kLanguageChinese}, {"en", kLanguageEnglish},  {"fr", kLanguageFrench},    {"it", kLanguageItalian},
        {"de", kLanguageGerman},  {"es", kLanguageSpanish},  {"nl", kLanguageDutch},     {"ru", kLanguageRussian},
        {"ko", kLanguageKorean},  {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
        {"ar", kLanguageArabic},
    };
    for (size_t i = 0; i < sizeof(kLanguages) / sizeof(kLanguages[0]); ++i) {
        // The whole code has to match, so "deu" or the "C" locale falls through to English.
        if (code == kLanguages[i].code) {
            return kLanguages[i].language;
        }
    }
    return kLanguageEnglish;
}

ccLanguageType CCApplication::getCurrentLanguage()
{
    static const char* const kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (size_t i = 0; i < sizeof(kVariables) / sizeof(kVariables[0]); ++i) {
        const char* value = getenv(kVariables[i]);
        // An empty variable counts as unset, but the first filled one decides even if its language
        // is unknown: LANGUAGE="sv:de" gives English, not German.
        if (value && *value) {
            // LANGUAGE lists preferences separated by colons: the first counts.
            return languageFromLocale(value);
        }
    }
    return kLanguageEnglish;
}

TargetPlatform CCApplication::getTargetPlatform()
{
    // No tablet idiom on this platform.
    return kTargetIphone;
}

// ------------------------------------------------------------------ run loop

void CCApplication::enterBackground()
{
    // Minimising and hiding can both be reported for one change; the flag lets the game's hook run
    // once. It is set before the call, so isInBackground() is already true inside the hook.
    if (!m_bInBackground) {
        m_bInBackground = true;
        applicationDidEnterBackground();
    }
}

void CCApplication::enterForeground()
{
    // A window shown or maximised while the app is in front lands here too and must not trigger
    // the hook.
    if (m_bInBackground) {
        m_bInBackground = false;
        applicationWillEnterForeground();
    }
}

void CCApplication::handleLifecycleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        requestQuit();
        return;
    }
    if (event.type != SDL_WINDOWEVENT) {
        return;
    }
    SDL_Window* pWindow = CCEGLView::sharedOpenGLView()->getWindow();
    // Events for another window, or arriving while the view has no window, are dropped.
    if (!pWindow || event.window.windowID != SDL_GetWindowID(pWindow)) {
        return;
    }
    switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: enterBackground(); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED: enterForeground(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: applicationDidBecomeActive(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: applicationWillResignActive(); break;
    case SDL_WINDOWEVENT_CLOSE: requestQuit(); break;
    default: break;
    }
}

void CCApplication::handleEvent(const SDL_Event& event)
{
    // The view sees the event before the lifecycle code does, the same order as in pumpEvents().
    CCEGLView::sharedOpenGLView()->handleEvent(event);
    handleLifecycleEvent(event);
}

bool CCApplication::pumpEvents()
{
    // Without SDL video there is no queue to read, yet a quit request still has to be reported.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return !m_bQuitRequested;
    }
    // SDL_PeepEvents() doesn't gather new events itself, so they must be pumped into the queue
    // first.
    SDL_PumpEvents();
    SDL_Event events[64];
    int n = 0;
    // Repeats until the queue is empty: 150 events come as 64, 64 and 22, and the next call
    // returns 0. A negative error result ends the loop as well.
    while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        // Input first, as one batch, then the window's lifecycle.
        CCEGLView::sharedOpenGLView()->handleEvents(events, n);
        for (int i = 0; i < n; ++i) {
            handleLifecycleEvent(events[i]);
        }
    }
    // A quit found in a batch doesn't cut the draining short; it shows up here, once the queue is
    // empty.
    return !m_bQuitRequested;
}

long CCApplication::runMainLoop(long maxFrames, bool draw)
{
    long frames = 0;
    while (maxFrames < 0 || frames < maxFrames) {
        if (!pumpEvents()) {
            break;
        }
        // Looked up afresh on each pass, since events or the previous tick may have deleted the
        // display link.
        CCDirectorCaller* pCaller = CCDirectorCaller::currentDirectorCaller();
        if (!pCaller || !pCaller->isRunning()) {
            break;
        }
        if (pCaller->isDue()) {
            // The tick may end the director and with it the display link.
            pCaller->doCaller(draw);
            // Touches a local only, because pCaller may be gone by now. Passes spent waiting
            // aren't counted.
            ++frames;
        } else {
            pCaller->waitForNextTick(kMaxEventWait);
        }
    }
    return frames;
}

}  // namespace basalt
