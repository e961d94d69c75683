#pragma once
// The application object on Linux. The game's delegate derives from it; the
// process makes exactly one. run() performs the launch as the platform does
// and starts the display link; runMainLoop() is the platform's run loop: it
// delivers window events and display-link ticks until the app quits.

#include <string>
#include <vector>

#include "basalt/view/CCApplicationProtocol.h"

union SDL_Event;

namespace basalt {

// What run(settings) opens and how long it runs.
struct CCRunSettings
{
    std::string title = "basalt";
    // The window in pixels, shrunk to fit a smaller screen.
    int width = 640;
    int height = 960;
    // No window on screen (SDL's offscreen driver). Also taken when there is
    // no usable display, or SDL_VIDEODRIVER=offscreen.
    bool headless = false;
    // Quit after this many frames; no limit when negative.
    long frames = -1;
    // Where the last frame is written: PNG for ".png", JPEG for ".jpg" or
    // ".jpeg" (any case); nothing when empty.
    std::string screenshot;

    // Reads --headless, --frames N (1 to 1000000000) and --screenshot FILE,
    // wherever they stand. The other arguments go, in their order, to
    // gameArguments when the game passes it (its own options and their
    // values, for it to read); without it they are refused. Logs the first
    // argument it cannot use and returns false.
    bool parseCommandLine(int argc, const char* const* argv, std::vector<std::string>* gameArguments = nullptr);
};

class CCApplication : public CCApplicationProtocol
{
public:
    CCApplication();
    ~CCApplication() override;

    // Runs the launch hook; when it succeeds, starts the display link and
    // returns 0. Returns 1 when the launch fails (the hook logs why).
    int run();

    // The one call a game's main() makes after constructing its delegate:
    // starts SDL's video (offscreen when headless or without a display),
    // opens the view, runs the launch hook, then the frame loop until the app
    // quits or settings.frames have run, writes settings.screenshot from the
    // last frame, and ends the director. Returns 0, or 1 when the view could
    // not be opened, the launch failed (then no frame runs) or the
    // screenshot was not written (the reason is logged).
    int run(const CCRunSettings& settings);

    // The frame loop of run(settings) for a caller that opened the view and
    // launched itself: runs `frames` frames (no limit when negative) and
    // writes the last one to `screenshot` when it is not empty. False when
    // the screenshot could not be written.
    bool runFrames(long frames, const std::string& screenshot);
    // Ends the director (scenes, caches, display link, window), if running.
    static void endDirector();

    // The one application object; calling it before one exists is fatal.
    static CCApplication* sharedApplication();
    // The application object, or NULL when none exists.
    static CCApplication* currentApplication();

    void setAnimationInterval(double interval) override;
    // From the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set.
    ccLanguageType getCurrentLanguage() override;
    TargetPlatform getTargetPlatform() override;
    // Deletes the display link (after the tick when called from inside one).
    void stopMainLoop() override;

    // The language of a locale name such as "de_CH.UTF-8", "pt-BR" or "zh";
    // English for anything unknown, empty or NULL.
    static ccLanguageType languageFromLocale(const char* locale);

    // ------------------------------------------------------- run loop
    // Runs display-link ticks until the app quits, the display link stops, or
    // maxFrames ticks have run (no limit when negative). Returns the number
    // of ticks run. Ticks that do not draw move time and scenes on as drawn
    // ones do, for frames nobody sees (a headless run's way to its first
    // picture).
    long runMainLoop(long maxFrames = -1, bool draw = true);
    // Delivers the pending window events; false once the app should quit.
    bool pumpEvents();
    // Handles one event: input goes to the GL view; minimising or hiding the
    // window sends the app to the background, restoring or showing it brings
    // it back, and closing it quits.
    void handleEvent(const SDL_Event& event);

    // The window gained or lost the keyboard focus (the app became active or
    // inactive). Nothing happens by default.
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillResignActive() {}

    void requestQuit() { m_bQuitRequested = true; }
    bool isQuitRequested() const { return m_bQuitRequested; }
    bool isInBackground() const { return m_bInBackground; }

protected:
    void enterBackground();
    void enterForeground();
    void handleLifecycleEvent(const SDL_Event& event);

    static CCApplication* sm_pSharedApplication;

    bool m_bQuitRequested;
    bool m_bInBackground;
};

}  // namespace basalt
