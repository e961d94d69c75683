/*
 * Connects SDL's event queue and the display-link caller to the application's callbacks.
 * runMainLoop() alternates between draining the queue with pumpEvents() and either ticking the
 * caller when it is due or waiting briefly. Events go to the view first and then to
 * handleLifecycleEvent(), which turns window and quit events into background, foreground, focus
 * and quit calls. One application object exists at a time, registered in a static pointer by its
 * constructor and cleared by its destructor. The rest picks the language from the locale
 * environment variables.
 */
#include "basalt/platform/linux/CCApplication.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "basalt/platform/CCPlatformMacros.h"
#include "basalt/platform/linux/CCDirectorCaller.h"
#include "basalt/platform/linux/CCEGLView.h"

namespace basalt {

CCApplication* CCApplication::sm_pSharedApplication = nullptr;

namespace {

// Longest wait between two looks at the event queue.
const double kMaxEventWait = 0.01;

}  // namespace

CCApplication::CCApplication()
    : m_bQuitRequested(false)
    , m_bInBackground(false)
{
    // A second application must not be created while the first is alive, as it would take over the
    // shared pointer.
    CCAssert(!sm_pSharedApplication, "! sm_pSharedApplication");
    sm_pSharedApplication = this;
}

CCApplication::~CCApplication()
{
    CCAssert(this == sm_pSharedApplication, "this == sm_pSharedApplication");
    sm_pSharedApplication = nullptr;
}

CCApplication* CCApplication::sharedApplication()
{
    CCAssert(sm_pSharedApplication, "sm_pSharedApplication");
    return sm_pSharedApplication;
}

CCApplication* CCApplication::currentApplication()
{
    // May be null, unlike sharedApplication(), which asserts that an application exists.
    return sm_pSharedApplication;
}

int CCApplication::run()
{
    // When launching reports false the main loop is not started; the result is 0 in both cases.
    if (applicationDidFinishLaunching()) {
        CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    }
    return 0;
}

void CCApplication::setAnimationInterval(double interval)
{
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

ccLanguageType CCApplication::languageFromLocale(const char* locale)
{
    if (!locale) {
        return kLanguageEnglish;
    }
    // Only the language code counts: what comes before a region, script,
    // encoding or modifier.
    std::string code;
    // "zh_CN.UTF-8" ends at '_' and gives "zh"; "DE" gives "de"; "C" gives "c", which is not in
    // the table and so means English.
    for (const char* p = locale; *p && *p != '_' && *p != '-' && *p != '.' && *p != '@' && *p != ':'; ++p) {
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
        // Variables that are unset or empty are passed over. The first one with text decides, even
        // if its language is unknown: LC_ALL=C gives English although LANG names French.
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
    // Minimizing and hiding can both be reported for one change. The flag lets the callback run
    // once until enterForeground() clears it.
    if (!m_bInBackground) {
        m_bInBackground = true;
        applicationDidEnterBackground();
    }
}

void CCApplication::enterForeground()
{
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
    // Events of other windows, and those arriving when the view has no window, must not move the
    // application between states.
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
    CCEGLView::sharedOpenGLView()->handleEvent(event);
    handleLifecycleEvent(event);
}

bool CCApplication::pumpEvents()
{
    // Without SDL's video subsystem there are no window events to fetch, but an earlier quit
    // request still has to end the loop.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return !m_bQuitRequested;
    }
    SDL_PumpEvents();
    SDL_Event events[64];
    int n = 0;
    // Takes up to 64 events at a time until the queue is empty: 150 events come as 64, 64 and 22.
    // A quit among them does not cut the draining short; it shows in the result afterwards.
    while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        // Input first, as one batch, then the window's lifecycle.
        CCEGLView::sharedOpenGLView()->handleEvents(events, n);
        for (int i = 0; i < n; ++i) {
            handleLifecycleEvent(events[i]);
        }
    }
    return !m_bQuitRequested;
}

// A negative maxFrames runs until a quit or until the caller stops. Only ticks count as frames, so
// passes that merely wait do not use up the limit.
long CCApplication::runMainLoop(long maxFrames)
{
    long frames = 0;
    while (maxFrames < 0 || frames < maxFrames) {
        if (!pumpEvents()) {
            break;
        }
        // Looked up again on each pass, because the previous tick or an event handler may have
        // ended the caller.
        CCDirectorCaller* pCaller = CCDirectorCaller::currentDirectorCaller();
        if (!pCaller || !pCaller->isRunning()) {
            break;
        }
        if (pCaller->isDue()) {
            // The tick may end the director and with it the display link.
            pCaller->doCaller();
            ++frames;
        } else {
            pCaller->waitForNextTick(kMaxEventWait);
        }
    }
    return frames;
}

}  // namespace basalt
