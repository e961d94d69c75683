#include "basalt/application/linux/CCDisplayOpening.h"

#include <SDL.h>

#include <cstring>

#include "basalt/base/CCCommon.h"

namespace basalt {

bool ccVideoDriverHasNoScreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

namespace {

// SDL's video on the display, or SDL's reason. Without a display that
// answers, SDL starts a driver without a screen by itself: that counts as
// no display.
bool attemptDisplay(std::string* why)
{
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* error = SDL_GetError();
        *why = std::string("SDL: ") + (error && *error ? error : "no reason given");
        return false;
    }
    if (!ccVideoDriverHasNoScreen()) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* error = SDL_GetError();
    *why = std::string("SDL opened no display driver and took its ") + (driver ? driver : "(none)") + " driver" +
           (error && *error ? std::string(" (SDL's last error: ") + error + ")" : std::string(", giving no reason"));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

void pauseBeforeRetry()
{
    SDL_Delay(250);
}

const CCDisplayOpening kSdlOpening = {attemptDisplay, pauseBeforeRetry};
const CCDisplayOpening* s_opening = &kSdlOpening;

}  // namespace

void ccSetDisplayOpening(const CCDisplayOpening* opening)
{
    s_opening = opening ? opening : &kSdlOpening;
}

bool ccOpenDisplay(std::string* why)
{
    std::string first;
    if (s_opening->attempt(&first)) {
        return true;
    }
    s_opening->pause();
    std::string second;
    if (s_opening->attempt(&second)) {
        CCLog("the display refused the first attempt to open it (%s); the second went through", first.c_str());
        return true;
    }
    if (why) {
        *why = first == second ? first + ", twice" : first + "; then " + second;
    }
    return false;
}

}  // namespace basalt
