#pragma once
// Opening SDL's video on the display the environment names. A working
// display can refuse one connection now and then (an X server that resets
// when its last client leaves refuses connections while it does), so a
// failed attempt is made once more after a short pause before the caller
// runs without a window; each failure keeps the reason SDL gave for the
// driver it tried for that display (x11, wayland) and nothing else.

#include <string>

namespace basalt {

// True when SDL's video runs on a display (not its offscreen or dummy
// driver); a first attempt that failed before the second went through is
// logged with its reason. False when both failed: SDL's video is closed
// again and *why holds, for each attempt, the driver tried and its error
// (or that it gave none).
bool ccOpenDisplay(std::string* why);

// True when SDL's current video driver shows nothing on a screen (its
// offscreen or dummy driver).
bool ccVideoDriverHasNoScreen();

// One attempt and the pause between the two, replaceable by tests (null:
// SDL's video start and a pause of a quarter second).
struct CCDisplayOpening
{
    bool (*attempt)(std::string* why);
    void (*pause)();
};
void ccSetDisplayOpening(const CCDisplayOpening* opening);

}  // namespace basalt
