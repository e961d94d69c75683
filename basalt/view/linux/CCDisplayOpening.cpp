#include "basalt/view/linux/CCDisplayOpening.h"

#include <SDL.h>
#include <X11/X.h>
#include <X11/Xauth.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCProgramName.h"

namespace basalt {

bool ccVideoDriverHasNoScreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

namespace {

// ---- Asking the display's connection -------------------------------------
//
// Why by hand: the X library's own connect (XOpenDisplay) answers only with
// a null display. It cannot tell the caller whether no server listens, the
// socket refuses, the server refused the key offered (or the want of one)
// or the server is busy, and so whether waiting can help; the server's
// words it prints to standard error itself. Making the connection and
// asking for a session here, as its first words do, gives the reason and
// whether it lasts.

// How long a server that took the connection may take to answer its setup.
const int kSetupAnswerSeconds = 2;

struct Socket
{
    int fd = -1;
    Socket() = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { reset(); }
    void reset()
    {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

// Connects to a Unix socket, abstract (the name after a NUL) or a path; 0
// or the errno.
int connectUnix(Socket& socket_, const std::string& name, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof(address.sun_path)) return ENAMETOOLONG;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (abstract ? 1 : 0));
    socket_.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_.fd < 0) return errno;
    if (connect(socket_.fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return 0;
    const int error = errno;
    close(socket_.fd);
    socket_.fd = -1;
    return error;
}

// The phrase for a connection that could not be made to `where`.
std::string unconnected(const char* what, const std::string& where, int error)
{
    if (error == ENOENT) return std::string("no ") + what + " listens on " + where + " (" + std::strerror(error) + ")";
    if (error == ECONNREFUSED) {
        return std::string("nothing accepts connections on ") + where + " (" + std::strerror(error) + "): the " + what +
               " there has stopped or is starting";
    }
    return "connecting to " + where + " failed: " + std::strerror(error);
}

bool sendAll(int fd, const std::vector<unsigned char>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly `count` bytes: 0, or -1 at the connection's end, or the
// errno (EAGAIN at the timeout).
int receiveAll(int fd, unsigned char* out, size_t count)
{
    size_t got = 0;
    while (got < count) {
        const ssize_t n = recv(fd, out + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) return -1;
        if (n < 0) return errno;
        got += static_cast<size_t>(n);
    }
    return 0;
}

// The authorization the user's authority file holds for the display: its
// name and data, empty when it holds none.
void authorityFor(unsigned short family, const std::string& address, const std::string& number, std::string* name,
                  std::string* data)
{
    char type[] = "MIT-MAGIC-COOKIE-1";
    char* types[] = {type};
    int lengths[] = {static_cast<int>(sizeof(type) - 1)};
    Xauth* entry = XauGetBestAuthByAddr(family, static_cast<unsigned short>(address.size()), address.data(),
                                        static_cast<unsigned short>(number.size()), number.data(), 1, types, lengths);
    if (!entry) return;
    name->assign(entry->name, entry->name_length);
    data->assign(entry->data, entry->data_length);
    XauDisposeAuth(entry);
}

// Whether an X server's refusal is of the authorization: its words name the
// authorization, the key, or the protocol the client did not give.
bool refusesTheKey(const std::string& reason)
{
    std::string lower = reason;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"authoriz", "authoris", "key", "no protocol specified"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

// Asks the server on the connected socket for a session, as a client's
// first words do, and words its answer; *taken says whether the server
// took the client.
std::string askForSession(int fd, const std::string& where, const std::string& authName, const std::string& authData,
                          bool* lasting, bool* taken)
{
    auto padded = [](std::vector<unsigned char>& bytes, const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.insert(bytes.end(), (4 - text.size() % 4) % 4, 0);
    };
    // Little-endian ('l'), protocol 11.0.
    std::vector<unsigned char> request = {'l',
                                          0,
                                          11,
                                          0,
                                          0,
                                          0,
                                          static_cast<unsigned char>(authName.size()),
                                          static_cast<unsigned char>(authName.size() >> 8),
                                          static_cast<unsigned char>(authData.size()),
                                          static_cast<unsigned char>(authData.size() >> 8),
                                          0,
                                          0};
    padded(request, authName);
    padded(request, authData);
    timeval timeout{kSetupAnswerSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    unsigned char head[8];
    const int unanswered = sendAll(fd, request) ? receiveAll(fd, head, sizeof(head)) : errno;
    if (unanswered == -1 || unanswered == EPIPE || unanswered == ECONNRESET) {
        return "the X server on " + where + " closed the connection without answering (it is resetting)";
    }
    if (unanswered == EAGAIN || unanswered == EWOULDBLOCK) {
        return "the X server on " + where + " took the connection but gave no answer to it within " +
               std::to_string(kSetupAnswerSeconds) + " s (it is busy or resetting)";
    }
    if (unanswered != 0) return "the X server on " + where + " could not be asked: " + std::strerror(unanswered);
    const size_t more = (static_cast<size_t>(head[6]) | static_cast<size_t>(head[7]) << 8) * 4;
    std::vector<unsigned char> rest(more);
    if (head[0] == 1) {
        *taken = true;
        return "the X server on " + where + " takes connections now";
    }
    if (receiveAll(fd, rest.data(), rest.size()) != 0) {
        return "the X server on " + where + " refused the connection and closed it before saying why";
    }
    // A refusal's reason is its first head[1] bytes; an authentication
    // request's, all of it.
    std::string reason(rest.begin(),
                       rest.begin() + (head[0] == 0 ? std::min<size_t>(head[1], rest.size()) : rest.size()));
    while (!reason.empty() && (reason.back() == '\0' || reason.back() == '\n')) reason.pop_back();
    if (head[0] == 0) {
        // A refusal for want of a key (or of the key offered) stands until
        // the authority file or the server's list changes, which no wait
        // here brings about; one for the server's own state ("Maximum
        // number of clients reached") may clear.
        *lasting = refusesTheKey(reason);
        return "the X server on " + where + " refused the connection: " + (reason.empty() ? "(no reason)" : reason) +
               (authName.empty() ? " (the authority file holds no key for this display)" : "");
    }
    return "the X server on " + where + " asks for another authentication: " + reason;
}

std::string hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0) return "";
    return name;
}

// ccAskX11Display's answer; a connection the server took is handed to
// *kept, when given, instead of being closed.
std::string askX11Display(const std::string& display, bool* lasting, Socket* kept)
{
    bool unused = false;
    if (!lasting) lasting = &unused;
    *lasting = false;
    // [protocol/][host]:number[.screen]
    const size_t colon = display.rfind(':');
    std::string host = colon == std::string::npos ? "" : display.substr(0, colon);
    const size_t slash = host.find('/');
    std::string protocol;
    if (slash != std::string::npos) {
        protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
    }
    std::string number;
    for (size_t i = colon == std::string::npos ? display.size() : colon + 1;
         i < display.size() && display[i] >= '0' && display[i] <= '9' && number.size() < 6; ++i) {
        number += display[i];
    }
    const size_t end = colon + 1 + number.size();
    if (colon == std::string::npos || number.empty() || (end < display.size() && display[end] != '.') ||
        (host.empty() && protocol == "tcp")) {
        *lasting = true;
        return "DISPLAY=" + display + " is not an X display name ([host]:number[.screen])";
    }
    Socket connection;
    std::string where;
    const bool local = host.empty() || host == "unix" || protocol == "unix";
    if (local) {
        // The abstract socket first, as clients try it; the path's answer
        // is the one said (the abstract name has no file to look at).
        where = "/tmp/.X11-unix/X" + number;
        if (connectUnix(connection, where, true) != 0) {
            const int error = connectUnix(connection, where, false);
            if (error != 0) return unconnected("X server", where, error);
        }
    } else {
        const long port = 6000 + std::strtol(number.c_str(), nullptr, 10);
        where = host + " port " + std::to_string(port);
        if (port > 65535) {
            *lasting = true;
            return "DISPLAY=" + display + " is not an X display name: no port " + std::to_string(port);
        }
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int looked = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
        if (looked != 0) return "the host " + host + " cannot be found (" + gai_strerror(looked) + ")";
        int error = 0;
        for (addrinfo* a = found; a && connection.fd < 0; a = a->ai_next) {
            connection.fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
            if (connection.fd < 0) {
                error = errno;
                continue;
            }
            if (connect(connection.fd, a->ai_addr, a->ai_addrlen) != 0) {
                error = errno;
                close(connection.fd);
                connection.fd = -1;
            }
        }
        freeaddrinfo(found);
        if (connection.fd < 0) return unconnected("X server", where, error);
    }
    // The key of a display on this machine is filed under its host name,
    // one elsewhere under the address connected to.
    unsigned short family = FamilyLocal;
    std::string address = hostName();
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof(peer);
    if (!local && getpeername(connection.fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0) {
        if (peer.ss_family == AF_INET) {
            const in_addr& ip = reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr;
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&ip);
            if (bytes[0] != 127) {
                family = FamilyInternet;
                address.assign(reinterpret_cast<const char*>(bytes), 4);
            }
        } else if (peer.ss_family == AF_INET6) {
            const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr;
            if (!IN6_IS_ADDR_LOOPBACK(&ip)) {
                family = FamilyInternet6;
                address.assign(reinterpret_cast<const char*>(&ip), 16);
            }
        }
    }
    std::string authName, authData;
    authorityFor(family, address, number, &authName, &authData);
    bool taken = false;
    const std::string answer = askForSession(connection.fd, where, authName, authData, lasting, &taken);
    if (taken && kept) std::swap(kept->fd, connection.fd);
    return answer;
}

}  // namespace

std::string ccAskX11Display(const std::string& display, bool* lasting)
{
    return askX11Display(display, lasting, nullptr);
}

std::string ccAskWaylandDisplay(const std::string& display, bool* lasting)
{
    if (lasting) *lasting = false;
    std::string path = display;
    if (path.empty() || path[0] != '/') {
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) {
            if (lasting) *lasting = true;
            return "XDG_RUNTIME_DIR, where Wayland sockets are, is unset";
        }
        path = std::string(runtime) + "/" + display;
    }
    Socket connection;
    const int error = connectUnix(connection, path, false);
    if (error != 0) return unconnected("Wayland compositor", path, error);
    return "a Wayland compositor takes connections on " + path + " now";
}

namespace {

// ---- SDL's attempt ---------------------------------------------------------

// The names SDL_VIDEODRIVER lists (comma-separated).
std::vector<std::string> namedDrivers(const std::string& list)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

bool sdlHasDriver(const std::string& name)
{
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver && SDL_strcasecmp(driver, name.c_str()) == 0) return true;
    }
    return false;
}

std::string sdlDriverList()
{
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver) list += (list.empty() ? "" : ", ") + std::string(driver);
    }
    return list;
}

// Why SDL_VIDEODRIVER's list cannot be tried: it names no driver SDL has
// (empty when one is).
std::string unknownDrivers(const std::string& drivers)
{
    const std::vector<std::string> names = namedDrivers(drivers);
    if (std::any_of(names.begin(), names.end(), sdlHasDriver)) return "";
    return "SDL_VIDEODRIVER=" + drivers + " names no video driver SDL has (it has " + sdlDriverList() + ")";
}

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

// SDL's video on the display, or the reason of the driver tried for it with
// what the display's connection answers. A driver without a screen (one
// SDL_VIDEODRIVER names), or only names SDL has no driver for, cannot
// become a display by trying again.
CCDisplayAnswer attemptDisplay(std::string* why)
{
    const std::string drivers = displayDrivers();
    if (drivers.empty()) {
        *why = "SDL has no driver for the display named (x11 for DISPLAY, wayland for WAYLAND_DISPLAY)";
        return CCDisplayAnswer::Unusable;
    }
    const std::string unknown = unknownDrivers(drivers);
    if (!unknown.empty()) {
        *why = unknown;
        return CCDisplayAnswer::Unusable;
    }
    const std::vector<std::string> names = namedDrivers(drivers);
    // The displays asked first: when every one named refuses for good, SDL
    // is not asked at all (its X library would print the server's refusal
    // on standard error at every attempt). An X server that took the
    // question keeps it as a client until SDL's own connection is made: one
    // left with no client resets (as Xvfb does unless told not to), and
    // SDL's connection would wait that out, or it ends (one told to
    // terminate), where the window was to open.
    Socket question;
    std::string lastingWhy;
    bool everyOneLasting = true;
    for (const std::string& name : names) {
        const char* x11 = getenv("DISPLAY");
        const char* wayland = getenv("WAYLAND_DISPLAY");
        bool lasting = false;
        std::string answer;
        if (SDL_strcasecmp(name.c_str(), "x11") == 0 && x11) {
            answer = askX11Display(x11, &lasting, question.fd < 0 ? &question : nullptr);
        } else if (SDL_strcasecmp(name.c_str(), "wayland") == 0 && wayland) {
            answer = ccAskWaylandDisplay(wayland, &lasting);
        }
        if (!lasting) {
            everyOneLasting = false;
            break;
        }
        lastingWhy += (lastingWhy.empty() ? "" : "; ") + answer;
    }
    if (everyOneLasting) {
        *why = lastingWhy;
        return CCDisplayAnswer::RefusedForGood;
    }
    const std::string named = "SDL's " + drivers + " driver";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    // Only what the attempt itself says: nothing SDL kept from before.
    SDL_ClearError();
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const std::string error = SDL_GetError();
    // SDL's connection, if it made one, is the server's client now.
    question.reset();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (!started) {
        *why = named + (error.empty() ? std::string(" gave no reason") : ": " + error);
        // SDL's words name the driver, not why: the display says.
        for (const std::string& name : names) {
            const char* x11 = getenv("DISPLAY");
            const char* wayland = getenv("WAYLAND_DISPLAY");
            if (SDL_strcasecmp(name.c_str(), "x11") == 0 && x11) *why += "; " + ccAskX11Display(x11);
            if (SDL_strcasecmp(name.c_str(), "wayland") == 0 && wayland) *why += "; " + ccAskWaylandDisplay(wayland);
        }
        return CCDisplayAnswer::Refused;
    }
    if (!ccVideoDriverHasNoScreen()) return CCDisplayAnswer::Opened;
    const char* driver = SDL_GetCurrentVideoDriver();
    *why = std::string("SDL took its ") + (driver ? driver : "(none)") + " driver, which has no screen";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return CCDisplayAnswer::Unusable;
}

// Sleeps in short steps, asking cutShort before each.
double pauseFor(double seconds, CCWaitCutShort cutShort)
{
    const Uint32 start = SDL_GetTicks();
    const Uint32 total = static_cast<Uint32>(seconds * 1000 + 0.5);
    for (Uint32 passed = 0; passed < total; passed = SDL_GetTicks() - start) {
        if (cutShort && cutShort()) return passed / 1000.0;
        SDL_Delay(std::min<Uint32>(total - passed, 10));
    }
    return seconds;
}

// The program's DISPLAY_WAIT setting, else kDefaultDisplayWait; a value
// that is no number of seconds from 0 to kMaxDisplayWait is said and left.
double settingWait()
{
    const std::string setting = ccProgramSetting("DISPLAY_WAIT");
    const char* text = getenv(setting.c_str());
    if (!text) return kDefaultDisplayWait;
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text, &end);
    if (errno != 0 || end == text || *end || !(seconds >= 0 && seconds <= kMaxDisplayWait)) {
        CCLog("%s='%s' is not a number of seconds from 0 to %g: the display is given %g s", setting.c_str(), text,
              kMaxDisplayWait, kDefaultDisplayWait);
        return kDefaultDisplayWait;
    }
    return seconds;
}

const CCDisplayOpening kSdlOpening = {attemptDisplay, pauseFor, -1};
const CCDisplayOpening* s_opening = &kSdlOpening;

std::string ordinal(int n)
{
    static const char* const words[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    return n >= 1 && n <= 6 ? words[n - 1] : "attempt " + std::to_string(n);
}

// Each different reason in the order they came.
std::string allReasons(const std::vector<std::string>& reasons)
{
    std::string all;
    for (const std::string& r : reasons) all += (all.empty() ? "" : "; then ") + r;
    return all;
}

// " (N attempts over S s<note>)".
std::string tries(int attempts, double seconds, const char* note)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f s", seconds);
    return " (" + std::to_string(attempts) + (attempts == 1 ? " attempt" : " attempts") + " over " + text + note + ")";
}

}  // namespace

// Only a signal held back is pending: a program that blocks SIGINT and
// SIGTERM until SDL's video runs sees a request to quit here, and ends the
// wait on it, so the person is not kept waiting for a window they no
// longer want.
bool ccQuitPending()
{
    sigset_t pending;
    return sigpending(&pending) == 0 && (sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1);
}

std::string ccNoDisplayNamed()
{
    const char* named = getenv("SDL_VIDEODRIVER");
    const std::string unknown = named && *named ? unknownDrivers(named) : "";
    return unknown.empty() ? "DISPLAY and WAYLAND_DISPLAY are unset"
                           : unknown + ", and DISPLAY and WAYLAND_DISPLAY are unset";
}

void ccSetDisplayOpening(const CCDisplayOpening* opening)
{
    s_opening = opening ? opening : &kSdlOpening;
}

CCDisplayAnswer ccOpenDisplay(std::string* why, CCWaitCutShort cutShort)
{
    const double wait = s_opening->wait < 0 ? settingWait() : s_opening->wait;
    // Each different reason, in the order they came.
    std::vector<std::string> reasons;
    double waited = 0;
    double pause = kFirstDisplayPause;
    for (int attempt = 1;; ++attempt) {
        std::string reason;
        const CCDisplayAnswer answer = s_opening->attempt(&reason);
        if (answer == CCDisplayAnswer::Opened) {
            if (attempt > 1) {
                const std::string all = allReasons(reasons);
                CCLog("the display refused %s to open it (%s); the %s went through",
                      attempt == 2 ? "the first attempt"
                                   : ("the first " + std::to_string(attempt - 1) + " attempts").c_str(),
                      all.c_str(), ordinal(attempt).c_str());
            }
            return answer;
        }
        if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.push_back(reason);
        // Nothing left to wait (the sum of the pauses may fall a rounding
        // short of it), or nothing waiting can change.
        if (answer == CCDisplayAnswer::RefusedForGood) {
            if (why) *why = allReasons(reasons) + tries(attempt, waited, "; waiting cannot change this");
            return answer;
        }
        if (answer == CCDisplayAnswer::Unusable || waited >= wait - 1e-9) {
            if (why)
                *why = allReasons(reasons) + (answer == CCDisplayAnswer::Refused ? tries(attempt, waited, "") : "");
            return answer;
        }
        pause = std::min(pause, wait - waited);
        const double paused = s_opening->pause(pause, cutShort);
        waited += paused;
        if (paused < pause) {
            if (why) *why = allReasons(reasons) + tries(attempt, waited, ", the wait cut short by a request to quit");
            return CCDisplayAnswer::Refused;
        }
        pause *= 2;
    }
}

}  // namespace basalt
