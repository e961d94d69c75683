// Process entry of kelmor: opens the platform view (a window, or a hidden one
// without a display), starts the application and runs its frame loop. The
// options and exit codes are those printed by --help (kHelp below).
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MemoryTuning.h"
#include "AppController.h"
#include "FaceAnalysis.h"
#include "app/AppConfig.h"
#include "app/AppDelegate.h"
#include "app/GameModeSelect.h"
#include "app/GameRegistry.h"
#include "basalt/platform/CCEGLView.h"
#include "basalt/platform/linux/CCFileUtilsLinux.h"

using namespace basalt;

namespace {

const char kHelp[] = "usage: kelmor [--headless] [--frames N] [--screenshot FILE] [--game ID]\n"
                     "\n"
                     "Runs kelmor in a window, or with no window when there is no display.\n"
                     "\n"
                     "  --headless         no window on screen, even when a display exists\n"
                     "  --frames N         quit after N frames (1 to 1000000000)\n"
                     "  --screenshot FILE  write the last frame to FILE: .png, .jpg or .jpeg\n"
                     "  --game ID          once the menu shows, press the button of game ID as a\n"
                     "                     touch would; --frames then counts from the press\n"
                     "  --help             print this and exit\n"
                     "\n"
                     "Environment: KELMOR_RESOURCES (resource folder), KELMOR_HOME (saved data;\n"
                     "default ~/.local/share/kelmor), SDL_VIDEODRIVER=offscreen (no display),\n"
                     "KELMOR_CONFIG_URL (remote configuration; unset: the defaults).\n"
                     "\n"
                     "Exit codes: 0 done; 1 the view could not be opened or the screenshot not\n"
                     "written; 2 bad arguments, or a game ID that is not built.\n";

const long kMaxFrames = 1000000000L;

struct Options
{
    bool headless = false;
    bool help = false;
    long frames = -1;  // run until the window closes
    int game = 0;      // 0: no press
    std::string screenshot;
};

bool endsWith(const std::string& text, const char* suffix)
{
    size_t n = strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
    }
    return true;
}

// A whole number in range, digits only (no sign, no spaces).
bool parseFrames(const char* text, long* out)
{
    if (!text || !isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);
    if (errno != 0 || !end || *end || value < 1 || value > kMaxFrames) return false;
    *out = static_cast<long>(value);
    return true;
}

bool parseOptions(int argc, char** argv, Options& out)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--frames" || arg == "--screenshot" || arg == "--game") {
            if (i + 1 >= argc) {
                fprintf(stderr, "kelmor: %s needs a value (see kelmor --help)\n", arg.c_str());
                return false;
            }
            const char* value = argv[++i];
            if (arg == "--game") {
                long id = 0;
                if (!parseFrames(value, &id) || id > 999) {
                    fprintf(stderr, "kelmor: --game takes a game id (a whole number), not '%s'\n", value);
                    return false;
                }
                out.game = static_cast<int>(id);
            } else if (arg == "--frames") {
                if (!parseFrames(value, &out.frames)) {
                    fprintf(stderr, "kelmor: --frames takes a whole number from 1 to %ld, not '%s'\n", kMaxFrames,
                            value);
                    return false;
                }
            } else {
                out.screenshot = value;
                if (!endsWith(out.screenshot, ".png") && !endsWith(out.screenshot, ".jpg") &&
                    !endsWith(out.screenshot, ".jpeg")) {
                    fprintf(stderr,
                            "kelmor: --screenshot writes PNG or JPEG files; '%s' must end in .png, .jpg or .jpeg\n",
                            value);
                    return false;
                }
            }
        } else {
            fprintf(stderr, "kelmor: unknown argument '%s' (see kelmor --help)\n", arg.c_str());
            return false;
        }
    }
    return true;
}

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

// Starts SDL's video, on the display when one is usable. Without one (none
// named, or named but out of reach) the app runs offscreen and says so once,
// with how to stop it: nothing else would tell a person why no window opens.
bool startVideo(Options& opt)
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && strcmp(driver, "offscreen") == 0) opt.headless = true;
    std::string why;
    if (!opt.headless) {
        if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
            why = "DISPLAY and WAYLAND_DISPLAY are unset";
        } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("the display cannot be reached: ") + SDL_GetError();
        } else {
            // SDL falls back to a driver without a screen by itself when the
            // named display does not answer: that is no display either.
            const char* current = SDL_GetCurrentVideoDriver();
            if (current && strcmp(current, "offscreen") != 0 && strcmp(current, "dummy") != 0) return true;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            const char* x11 = getenv("DISPLAY");
            const char* wayland = getenv("WAYLAND_DISPLAY");
            why = std::string("the display cannot be reached: DISPLAY=") + (x11 ? x11 : "(unset)") +
                  ", WAYLAND_DISPLAY=" + (wayland ? wayland : "(unset)");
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

// Reports folders from the environment that the app cannot use. The app still
// runs: without resources it draws what it can, without a home it keeps no
// preferences or saved files.
void checkFolders()
{
    std::string resources = CCFileUtilsLinux::resourceRootPath();
    if (access(resources.c_str(), R_OK | X_OK) != 0) {
        fprintf(stderr, "kelmor: the resource folder %s cannot be read (%s)%s\n", resources.c_str(), strerror(errno),
                getenv("KELMOR_RESOURCES") ? "; check KELMOR_RESOURCES" : "");
    }
    const char* fromEnv = getenv("KELMOR_HOME");
    std::string home = CCFileUtilsLinux::homePath();  // created when missing
    std::string probe = home + "/.kelmor-write-check-XXXXXX";
    int fd = mkstemp(&probe[0]);
    if (fd < 0) {
        fprintf(stderr,
                "kelmor: the home folder %s cannot be created or written (%s)%s; "
                "preferences and saved files will not be kept\n",
                home.c_str(), strerror(errno), fromEnv ? "; check KELMOR_HOME" : "");
        return;
    }
    close(fd);
    unlink(probe.c_str());
}

// Runs frames until the game-selection menu is the running scene (the
// splash lasts three seconds), then presses the button of the id on it.
// Returns false when the app ended first.
bool pressMenuButton(CCApplication& app, int gameId)
{
    const long kLimit = 60 * 30;
    for (long i = 0; i < kLimit; ++i) {
        GameModeSelect* menu = GameModeSelect::running();
        if (menu) {
            menu->pressModeButton(gameId);
            return true;
        }
        if (app.runMainLoop(1) != 1 || app.isQuitRequested()) return false;
    }
    fprintf(stderr, "kelmor: the menu did not show within %ld frames\n", kLimit);
    return false;
}

}  // namespace

// The one engine application object, made before the entry runs.
static AppDelegate s_application;

int main(int argc, char** argv)
{
    keepFreedMemoryForTheFrameLoop();
    Options opt;
    if (!parseOptions(argc, argv, opt)) return 2;
    if (opt.help) {
        fputs(kHelp, stdout);
        return 0;
    }
    loadDeploymentSettings();
    registerBuiltGames();
    if (opt.game != 0 && !isGameBuilt(opt.game)) {
        fprintf(stderr, "kelmor: game %d is not built%s\n", opt.game,
                isGameId(opt.game) ? " in this version" : ": it is not a game id (1 to 36)");
        return 2;
    }
    if (!startVideo(opt)) return 1;
    checkFolders();

    int status = 0;
    {
        CCApplication& app = *CCApplication::sharedApplication();
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        int w = 0, h = 0;
        windowSize(opt.headless, &w, &h);
        if (!view->createWindow("kelmor", w, h, opt.headless)) {
            fprintf(stderr, "kelmor: cannot create an OpenGL ES 2.0 view: %s\n", SDL_GetError());
            return 1;
        }

        AppController::sharedController()->didFinishLaunching(opt.headless);
        if (opt.game != 0 && !pressMenuButton(app, opt.game)) status = 1;

        if (!app.runFrames(opt.frames, opt.screenshot)) {
            fprintf(stderr, "kelmor: cannot write %s\n", opt.screenshot.c_str());
            status = 1;
        }

        // Ends the director (scenes, caches, display link, window) cleanly.
        // A face analysis under way is abandoned: nothing it would report
        // may reach a director that has ended.
        FaceAnalysis::shared().stopAll();
        CCApplication::endDirector();
        AppDelegate::releaseSharedResources();
    }
    // The window, SDL and the GL driver stay until the process ends:
    // unloading the driver would orphan its own allocations.
    return status;
}
