#include "basalt/application/linux/CCDisplayOpening.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "basalt/base/CCCommon.h"

namespace basalt {

bool ccVideoDriverHasNoScreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

namespace {

// The video drivers to try for the display the environment names: the ones
// SDL_VIDEODRIVER lists when set, else SDL's x11 driver for DISPLAY and its
// wayland driver for WAYLAND_DISPLAY, in SDL's own order of preference.
// Left to itself SDL would go on past them, to a console driver and in the
// end to one without a screen: neither is the display asked for, and the
// error a later driver's probe leaves would be given as the display's.
std::string displayDrivers()
{
    const char* named = getenv("SDL_VIDEODRIVER");
    if (named && *named) return named;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (!driver) continue;
        const bool wanted = (std::strcmp(driver, "x11") == 0 && getenv("DISPLAY")) ||
                            (std::strcmp(driver, "wayland") == 0 && getenv("WAYLAND_DISPLAY"));
        if (wanted) drivers += (drivers.empty() ? "" : ",") + std::string(driver);
    }
    return drivers;
}

// SDL's video on the display, or the reason of the driver tried for it. A
// driver without a screen (one SDL_VIDEODRIVER names) counts as no display.
bool attemptDisplay(std::string* why)
{
    const std::string drivers = displayDrivers();
    if (drivers.empty()) {
        *why = "SDL has no driver for the display named (x11 for DISPLAY, wayland for WAYLAND_DISPLAY)";
        return false;
    }
    const std::string named = "SDL's " + drivers + " driver";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    // Only what the attempt itself says: nothing SDL kept from before.
    SDL_ClearError();
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const std::string error = SDL_GetError();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (!started) {
        *why = named + (error.empty() ? std::string(" gave no reason") : ": " + error);
        return false;
    }
    if (!ccVideoDriverHasNoScreen()) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    *why = std::string("SDL took its ") + (driver ? driver : "(none)") + " driver, which has no screen";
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
