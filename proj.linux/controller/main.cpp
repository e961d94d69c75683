// Process entry of kelmor: opens the platform view (a window, or a hidden one
// without a display), starts the application and runs its frame loop. The
// options and exit codes are those printed by --help (launch::kHelp, in
// LaunchChecks.cpp with the checks made before anything starts).
#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "proj.linux/services/MemoryTuning.h"
#include "proj.linux/controller/AppController.h"
#include "proj.linux/services/FaceAnalysis.h"
#include "proj.linux/controller/LaunchChecks.h"
#include "proj.linux/services/PhotoLoading.h"
#include "app/launch/AppDelegate.h"
#include "app/launch/GameModeSelect.h"
#include "app/base/GameRandom.h"
#include "audio/facade/SimpleAudioEngine.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/view/linux/CCDisplayOpening.h"
#include "basalt/platform/files/CCProgramName.h"
#include "basalt/platform/CCTime.h"

using namespace basalt;

namespace {

// The window: the design size, shrunk to fit the screen when there is one.
void windowSize(bool headless, int* w, int* h)
{
    *w = 640;
    *h = 960;
    SDL_Rect usable;
    if (!headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        double scale = std::min(1.0, 0.9 * usable.h / 960.0);
        *w = static_cast<int>(640 * scale);
        *h = static_cast<int>(960 * scale);
    }
}

// Starts SDL's video, on the display when one is usable (tried again for a
// few seconds while it refuses, unless its cause cannot clear). Without one
// (none named, named but out of reach, or no video driver SDL has named)
// the app runs offscreen and says so once, with the reason and how to stop
// it: nothing else would tell a person why no window opens. A request to
// quit that cut the wait short ends the run there, and the line says so.
bool startVideo(launch::Options& opt)
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && strcmp(driver, "offscreen") == 0) opt.headless = true;
    std::string why;
    if (!opt.headless) {
        if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
            why = ccNoDisplayNamed();
        } else {
            // The quitting signals are held back here (see below): one
            // pending ends the wait.
            const CCDisplayAnswer answer = ccOpenDisplay(&why, ccQuitPending);
            if (answer == CCDisplayAnswer::Opened) return true;
            if (answer == CCDisplayAnswer::Refused || answer == CCDisplayAnswer::RefusedForGood) {
                const char* x11 = getenv("DISPLAY");
                const char* wayland = getenv("WAYLAND_DISPLAY");
                why = std::string("the display cannot be reached: DISPLAY=") + (x11 ? x11 : "(unset)") +
                      ", WAYLAND_DISPLAY=" + (wayland ? wayland : "(unset)") + "; " + why;
            }
        }
        if (ccQuitPending()) {
            fprintf(stderr, "kelmor: no usable display (%s); the run ends, as asked.\n", why.c_str());
            return false;
        }
        fprintf(stderr,
                "kelmor: no usable display (%s); running headless, with no window. "
                "Stop it with Ctrl+C, or give --frames N to quit after N frames.\n",
                why.c_str());
        opt.headless = true;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "kelmor: cannot start video even offscreen: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

// The sound libraries print screens of errors when there is no sound
// device; the app says that once itself. OpenAL Soft reads its log level
// from the environment (a level the person sets is kept), and ALSA takes an
// error handler, set through the library OpenAL Soft loads, when present.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietSoundLibraries()
{
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    SetHandler set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(quietAlsa);
    // The library stays loaded: OpenAL Soft uses it for as long as it runs.
}

// The Wayland client library prints its own errors, such as one about
// XDG_RUNTIME_DIR whenever SDL looks for a Wayland display without it; the
// app says itself whether a display is usable. The library takes a log
// handler, set before SDL loads it (the same library then serves SDL).
void quietWayland(const char*, va_list) {}

void quietDisplayLibraries()
{
    void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!wayland) return;
    using Handler = void (*)(const char*, va_list);
    using SetHandler = void (*)(Handler);
    SetHandler set = reinterpret_cast<SetHandler>(dlsym(wayland, "wl_log_set_handler_client"));
    if (set) set(quietWayland);
    // The library stays loaded: SDL uses it for as long as it runs.
}

// Mesa's EGL prints its loader's warnings, each followed by an empty line,
// when it cannot load a driver; the view's own line says that no view could
// be made. EGL reads its log level from the environment (a level the person
// sets is kept), when it is first loaded.
void quietGLLibraries()
{
    setenv("EGL_LOG_LEVEL", "fatal", 0);
}

// Ctrl+C (or a plain kill) is a person quitting, at any moment. Until the
// video starts, a signal is only noted here and the start-up stops at its
// next step; from then on SDL's own handler turns it into a quit event that
// the frame loop ends on.
volatile sig_atomic_t s_interrupted = 0;

void noteInterrupt(int)
{
    s_interrupted = 1;
}

void catchInterrupts(void (*handler)(int))
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Starts the video with the quitting signals held back: SDL installs its
// handler only where none is set, so ours goes first, and a signal that
// arrives meanwhile is delivered to SDL's once the video is up.
bool startVideoHandingOverInterrupts(launch::Options& opt)
{
    sigset_t quitting, before;
    sigemptyset(&quitting);
    sigaddset(&quitting, SIGINT);
    sigaddset(&quitting, SIGTERM);
    sigprocmask(SIG_BLOCK, &quitting, &before);
    const bool interrupted = s_interrupted != 0;
    catchInterrupts(SIG_DFL);
    const bool started = !interrupted && startVideo(opt);
    if (interrupted || !started) catchInterrupts(noteInterrupt);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return started;
}

// A window destroyed from outside (killed by the window manager, or its
// display connection closed) is the app's end, not a fault: one line, and
// the process ends at once, since nothing can be drawn or asked of the
// display any more. Saved data was written as it changed.
int displayLost(Display*)
{
    fputs("kelmor: the window was closed from outside (its display connection ended); quitting\n", stderr);
    _exit(0);
}

XErrorHandler s_previousXErrors = nullptr;

int windowGone(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        fputs("kelmor: the window was destroyed from outside; quitting\n", stderr);
        _exit(0);
    }
    return s_previousXErrors ? s_previousXErrors(display, error) : 0;
}

// Set before SDL opens the display, so that SDL's own error handler passes
// the errors it does not expect on to these.
void watchForLostWindow()
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (!x11) return;
    using SetIO = XIOErrorHandler (*)(XIOErrorHandler);
    using SetErrors = XErrorHandler (*)(XErrorHandler);
    SetIO setIO = reinterpret_cast<SetIO>(dlsym(x11, "XSetIOErrorHandler"));
    SetErrors setErrors = reinterpret_cast<SetErrors>(dlsym(x11, "XSetErrorHandler"));
    if (setIO) setIO(displayLost);
    if (setErrors) s_previousXErrors = setErrors(windowGone);
    // The library stays loaded: SDL uses it for as long as the window is open.
}

// Runs frames until the game-selection menu is the running scene (the
// splash lasts three seconds), then presses the button of the id on it.
// Headless, nobody sees those frames and none is the picture: they move the
// splash on without being drawn, which spares the renderer 180 full frames.
// Returns false when the app ended first.
bool pressMenuButton(CCApplication& app, int gameId, bool draw)
{
    const long kLimit = 60 * 30;
    for (long i = 0; i < kLimit; ++i) {
        GameModeSelect* menu = GameModeSelect::running();
        if (menu) {
            menu->pressModeButton(gameId);
            return true;
        }
        if (app.runMainLoop(1, draw) != 1 || app.isQuitRequested()) return false;
    }
    fprintf(stderr, "kelmor: the menu did not show within %ld frames\n", kLimit);
    return false;
}

}  // namespace

// The one engine application object, made before the entry runs.
static AppDelegate s_application;

int main(int argc, char** argv)
{
    // Its settings are KELMOR_*, its folders share/kelmor and
    // ~/.local/share/kelmor, whatever the executable file is called.
    ccSetProgramName("kelmor");
    catchInterrupts(noteInterrupt);
    keepFreedMemoryForTheFrameLoop();
    launch::Options opt;
    const int refused = launch::prepareLaunch(argc, argv, opt);
    if (refused != launch::kStart) return refused;
    if (s_interrupted) return 0;
    // The player's saved values are read before the window and the GL
    // driver take their memory: a store file grown large (synced, restored,
    // written by another program) costs its parse here, and that memory is
    // handed back before the launch's pictures load, not added to a game's.
    CCUserDefault::sharedUserDefault();
    if (!opt.headless && getenv("DISPLAY")) watchForLostWindow();
    if (!opt.headless) quietDisplayLibraries();
    quietGLLibraries();
    if (!startVideoHandingOverInterrupts(opt)) return s_interrupted ? 0 : 1;
    quietSoundLibraries();

    // Both before the launch: the splash, the menu and every game then run
    // on them from their first frame.
    seedLaunchRandom(opt.seedGiven, opt.seed);
    static CCSettableClock s_fixedClock(ccTimevalFromSeconds(1000.0));
    if (opt.fixedStep) CCTime::setClock(&s_fixedClock);

    int status = 0;
    {
        CCApplication& app = *CCApplication::sharedApplication();
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        int w = 0, h = 0;
        windowSize(opt.headless, &w, &h);
        // The engine says in one line why a view could not be made.
        if (!view->createWindow("kelmor", w, h, opt.headless)) return 1;

        // A launch that failed runs no frame and writes no screenshot.
        if (!AppController::sharedController()->didFinishLaunching(opt.headless)) {
            status = 1;
        } else {
            // Ctrl+C or a closed window during the splash is a person quitting.
            if (opt.gameGiven && !pressMenuButton(app, opt.game, !opt.headless) && !app.isQuitRequested()) status = 1;

            // A screenshot that cannot be written was said by the engine.
            if (!app.runFrames(opt.frames, opt.screenshot)) status = 1;
        }

        // The run is over (the window closed, Ctrl+C, the frames run): the
        // window goes now, not after what is left to end.
        if (!opt.headless && view->getWindow()) SDL_HideWindow(view->getWindow());

        // Ends the director (scenes, caches, display link, window) cleanly.
        // A face analysis or a photo read under way is abandoned: nothing
        // they would report may reach a director that has ended.
        FaceAnalysis::shared().stopAll();
        PhotoLoading::shared().stop();
        CCApplication::endDirector();
        AppDelegate::releaseSharedResources();
        // The effects' and the music's devices are closed, not left to the
        // sound library to find open at exit.
        BasaltAudio::SimpleAudioEngine::end();
    }
    // The window, SDL and the GL driver stay until the process ends:
    // unloading the driver would orphan its own allocations.
    return status;
}
