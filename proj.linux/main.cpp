// Process entry of kelmor: opens the platform view (a window, or a hidden one
// without a display), starts the application and runs its frame loop.
//
//   --headless         no window on screen, even when a display exists
//   --frames N         quit after N frames
//   --screenshot FILE  write the last frame as a PNG
//
// Exit codes: 0 done, 1 the view or the screenshot failed, 2 bad arguments.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MemoryTuning.h"
#include "PlainAppDelegate.h"
#include "basalt/director/CCDirector.h"
#include "basalt/platform/CCDirectorCaller.h"
#include "basalt/platform/CCEGLView.h"

using namespace basalt;

namespace {

struct Options {
    bool headless = false;
    long frames = -1;  // run until the window closes
    std::string screenshot;
};

bool parseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            out.frames = strtol(argv[++i], &end, 10);
            if (!end || *end || out.frames < 0) {
                fprintf(stderr, "kelmor: --frames takes a whole number\n");
                return false;
            }
        } else if (arg == "--screenshot" && i + 1 < argc) {
            out.screenshot = argv[++i];
        } else {
            fprintf(stderr, "usage: kelmor [--headless] [--frames N] [--screenshot FILE.png]\n");
            return false;
        }
    }
    return true;
}

// The window: the design size, shrunk to fit the screen when there is one.
void windowSize(bool headless, int* w, int* h) {
    *w = 640;
    *h = 960;
    SDL_Rect usable;
    if (!headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        double scale = std::min(1.0, 0.9 * usable.h / 960.0);
        *w = static_cast<int>(640 * scale);
        *h = static_cast<int>(960 * scale);
    }
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemoryForTheFrameLoop();
    Options opt;
    if (!parseOptions(argc, argv, opt)) return 2;
    if (opt.headless || (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        opt.headless = true;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "kelmor: cannot start video: %s\n", SDL_GetError());
        return 1;
    }

    int status = 0;
    {
        PlainAppDelegate app;
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        int w = 0, h = 0;
        windowSize(opt.headless, &w, &h);
        if (!view->createWindow("kelmor", w, h, opt.headless)) {
            fprintf(stderr, "kelmor: cannot create an OpenGL ES 2.0 view: %s\n", SDL_GetError());
            return 1;
        }

        app.run();

        bool wantShot = !opt.screenshot.empty();
        if (wantShot && opt.frames > 0) {
            // The last frame is the one written.
            long ran = app.runMainLoop(opt.frames - 1);
            if (ran == opt.frames - 1 && !app.isQuitRequested()) {
                view->requestScreenshot(opt.screenshot);
                app.runMainLoop(1);
            }
        } else {
            app.runMainLoop(opt.frames);
        }

        if (wantShot && (view->hasPendingScreenshot() || !view->lastScreenshotSucceeded())) {
            // The loop ended before the frame was drawn (or nothing was
            // drawn at all): draw one now for the picture.
            CCDirectorCaller* caller = CCDirectorCaller::currentDirectorCaller();
            if (caller && view->isOpenGLReady()) {
                view->requestScreenshot(opt.screenshot);
                view->makeCurrent();
                CCDirector::sharedDirector()->drawScene();
            }
            if (view->hasPendingScreenshot() || !view->lastScreenshotSucceeded()) {
                fprintf(stderr, "kelmor: cannot write %s\n", opt.screenshot.c_str());
                status = 1;
            }
        }

        // Ends the director (scenes, caches, display link, window) cleanly.
        if (CCDirectorCaller::currentDirectorCaller()) {
            CCDirector* director = CCDirector::sharedDirector();
            director->end();
            director->mainLoop();
        }
    }
    // The window, SDL and the GL driver stay until the process ends:
    // unloading the driver would orphan its own allocations.
    return status;
}
