#pragma once
// Opening SDL's video on the display the environment names. A working
// display can refuse connections for a while (an X server that resets when
// its last client leaves refuses them while it does, a busy one can be slow
// to take them), so a refused attempt is made again after a pause, each
// pause twice the one before, until the display has been given a few
// seconds (a setting) before the caller runs without a window. A refusal
// gives the reason SDL gave for the driver it tried for that display (x11,
// wayland) and, since SDL's own words name only the driver, what the
// display's connection itself answers: no server there, connection
// refused, the server's own refusal (authorization). A video driver name
// SDL does not have is no display refusing: it is said as such, at once.
// Nor is a display refused for a cause that waiting cannot clear (a DISPLAY
// that is no display name, a key the X server refuses, a Wayland display
// named without XDG_RUNTIME_DIR): the display is asked before SDL opens it
// (whose X library would print the server's refusal itself at every
// attempt), and that answer is given after the one attempt. A server that
// takes the question keeps it as a client until SDL's attempt is over, so
// that it is never left with none between the two (an X server with no
// client resets, and SDL's connection would wait for it).

#include <string>

namespace basalt {

enum class CCDisplayAnswer {
    Opened,    // SDL's video runs on the display
    Refused,   // the display refused: worth trying again
    Unusable,  // trying again cannot help (no driver for what is named)
    // The display refused for a cause that trying again cannot clear (see
    // above): said with its one attempt.
    RefusedForGood,
};

// Whether the wait for the display is to end now (a person asked to quit):
// asked during each pause.
using CCWaitCutShort = bool (*)();

// Opened when SDL's video runs on a display (not its offscreen or dummy
// driver); refused attempts before the one that went through are logged
// with their reason. Otherwise SDL's video is closed again and *why holds
// the reason: for a display that refused every attempt, each different
// reason in turn and how many attempts were made over how long. A pause
// that cutShort ends early ends the attempts there (null: none is).
CCDisplayAnswer ccOpenDisplay(std::string* why, CCWaitCutShort cutShort = nullptr);

// Why no display is tried when neither DISPLAY nor WAYLAND_DISPLAY is set:
// that, after an SDL_VIDEODRIVER that names no driver SDL has, said as
// such.
std::string ccNoDisplayNamed();

// True when SDL's current video driver shows nothing on a screen (its
// offscreen or dummy driver).
bool ccVideoDriverHasNoScreen();

// True when a request to quit (SIGINT or SIGTERM) is held pending: a
// program that holds them back while the display is opened gives this as
// the wait's cut-short test.
bool ccQuitPending();

// What the display's own connection answers, asked without SDL: for an X
// display (DISPLAY's form, "[host]:number[.screen]"), connecting to its
// socket and asking the server for a session as a client would, with the
// authorization the user's authority file holds for it; for a Wayland
// display, connecting to its socket. One phrase, such as "no X server
// listens on /tmp/.X11-unix/X57 (No such file or directory)". *lasting,
// when given, says whether that cause outlasts any wait: a name that is no
// display name, the X server's refusal of the key (or of none) it was
// offered, a Wayland name relative to an XDG_RUNTIME_DIR that is unset.
std::string ccAskX11Display(const std::string& display, bool* lasting = nullptr);
std::string ccAskWaylandDisplay(const std::string& display, bool* lasting = nullptr);

// The longest the attempts may be spread over, in seconds, when no setting
// says otherwise (the program's DISPLAY_WAIT setting: KELMOR_DISPLAY_WAIT
// for kelmor, 0 to kMaxDisplayWait; 0 makes one attempt).
constexpr double kDefaultDisplayWait = 5.0;
constexpr double kMaxDisplayWait = 60.0;
// The first pause; each next one is twice as long, the last one cut to
// what remains of the wait.
constexpr double kFirstDisplayPause = 0.1;

// One attempt and a pause between two, replaceable by tests (null: SDL's
// video start and a real pause). A pause is given the caller's cut-short
// test (or null) and returns the seconds it lasted: shorter than asked, the
// attempts end there. The wait is the total of the pauses; a negative wait
// reads it from the program's setting.
struct CCDisplayOpening
{
    CCDisplayAnswer (*attempt)(std::string* why);
    double (*pause)(double seconds, CCWaitCutShort cutShort);
    double wait;
};
void ccSetDisplayOpening(const CCDisplayOpening* opening);

}  // namespace basalt
