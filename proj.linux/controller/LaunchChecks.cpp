// The command line and the checks made before kelmor starts anything
// (LaunchChecks.h).
#include "proj.linux/controller/LaunchChecks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RequiredResourceFiles.h"
#include "app/base/AppConfig.h"
#include "app/base/GameRegistry.h"
#include "app/catalogue/BuiltGames.h"
#include "basalt/support/ZipUtils.h"
#include "basalt/platform/files/linux/CCFileCallsLinux.h"
#include "basalt/platform/files/linux/CCFileUtilsLinux.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"

using namespace basalt;

namespace launch {

const char kHelp[] = "usage: kelmor [--headless] [--frames N] [--screenshot FILE] [--game ID] [--seed N]\n"
                     "              [--fixed-step] [--verbose] [--help]\n"
                     "\n"
                     "Runs kelmor in a window, or with no window when there is no display.\n"
                     "\n"
                     "  --headless         no window on screen, even when a display exists\n"
                     "  --frames N         quit after N frames (1 to 1000000000)\n"
                     "  --screenshot FILE  write the last frame to FILE: .png, .jpg or .jpeg\n"
                     "  --game ID          once the menu shows, press the button of game ID (1 to 36)\n"
                     "                     as a touch would; --frames then counts from the press\n"
                     "  --seed N           start every game from random seed N (0 to 4294967295)\n"
                     "                     instead of the time, so that a game deals the same again\n"
                     "  --fixed-step       every frame moves the clock by exactly one frame interval\n"
                     "                     and frames follow each other at once, however long they\n"
                     "                     take; with --seed a run draws the same frames every time\n"
                     "  --verbose          also say which deployment settings are unset (no remote\n"
                     "                     configuration address, no second ad network)\n"
                     "  --help             print this on standard output and exit\n"
                     "\n"
                     "Environment: KELMOR_RESOURCES (resource folder), KELMOR_HOME (saved data;\n"
                     "default ~/.local/share/kelmor), SDL_VIDEODRIVER=offscreen (no display),\n"
                     "KELMOR_CONFIG_URL (remote configuration; unset: the defaults),\n"
                     "LANGUAGE, LC_ALL, LC_MESSAGES, LANG (the language: the first one set wins),\n"
                     "KELMOR_PHOTO (the photo the photo tests take from the album; unset: a file\n"
                     "chooser), KELMOR_DISPLAY_WAIT (seconds, 0 to 60, default 5, over which a\n"
                     "display that refuses is asked again; 0: one attempt).\n"
                     "\n"
                     "Exit codes: 0 done (also after Ctrl+C or a closed window)\n"
                     "  1 the resource folder is missing or lacks a file the app loads; the launch\n"
                     "    failed on a file it cannot read (no frame runs); another kelmor uses the\n"
                     "    same home folder, or its lock (.kelmor-lock) is not a plain file kelmor can\n"
                     "    lock; the view could not be opened; the screenshot could not be written;\n"
                     "    --game was given and the menu never showed\n"
                     "  2 an unknown option; an option without its value or with a value out of\n"
                     "    range; a screenshot name or folder that is refused; a game ID that is not\n"
                     "    built (nothing was started)\n";

namespace {

const long kMaxFrames = 1000000000L;

bool endsWith(const std::string& text, const char* suffix)
{
    size_t n = strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
    }
    return true;
}

// A whole number from lowest to highest, digits only (no sign, no spaces).
bool parseWholeNumber(const char* text, unsigned long long lowest, unsigned long long highest, unsigned long long* out)
{
    if (!text || !isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = strtoull(text, &end, 10);
    if (errno != 0 || !end || *end || value < lowest || value > highest) return false;
    *out = value;
    return true;
}

// The folder a screenshot goes to must exist and take new files, so that
// a run never draws all its frames for a picture it cannot keep. The
// screenshot is written as a new file beside FILE, renamed over it; the
// check makes such a file there and removes it at once (nothing is written
// in it), leaving an earlier FILE as it was. Asking access() is not enough:
// it says yes to root for any folder, /sys and /proc among them, where no
// file can be made.
bool screenshotFolderIsWritable(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat info;
    const char* why = nullptr;
    if (stat(folder.c_str(), &info) != 0) {
        why = strerror(errno);
    } else if (!S_ISDIR(info.st_mode)) {
        why = "not a folder";
    } else {
        std::string trial = path + ".tmp-XXXXXX";
        int fd = mkstemp(&trial[0]);
        if (fd < 0) {
            why = strerror(errno);
        } else {
            close(fd);
            unlink(trial.c_str());
        }
    }
    if (!why) return true;
    fprintf(stderr, "kelmor: --screenshot %s: the folder %s cannot take it (%s)\n", path.c_str(), folder.c_str(), why);
    return false;
}

bool parseOptions(int argc, char** argv, Options& out)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--fixed-step") {
            out.fixedStep = true;
        } else if (arg == "--verbose") {
            out.verbose = true;
        } else if (arg == "--frames" || arg == "--screenshot" || arg == "--game" || arg == "--seed") {
            if (i + 1 >= argc) {
                fprintf(stderr, "kelmor: %s needs a value (see kelmor --help)\n", arg.c_str());
                return false;
            }
            const char* value = argv[++i];
            if (arg == "--game") {
                // Any whole number is read here; one outside the ids gets
                // the range message once the games are registered.
                // A number too large for any integer is still a whole
                // number: out of range, like any id past the last.
                errno = 0;
                char* end = nullptr;
                long long id = strtoll(value, &end, 10);
                if (!*value || isspace(static_cast<unsigned char>(value[0])) || (errno != 0 && errno != ERANGE) ||
                    !end || *end || end == value) {
                    fprintf(stderr, "kelmor: --game takes a game id (a whole number), not '%s'\n", value);
                    return false;
                }
                out.game = static_cast<int>(std::max(-1000000LL, std::min(id, 1000000LL)));
                out.gameGiven = true;
                out.gameAsGiven = value;
            } else if (arg == "--seed") {
                unsigned long long seed = 0;
                if (!parseWholeNumber(value, 0, UINT_MAX, &seed)) {
                    fprintf(stderr, "kelmor: --seed takes a whole number from 0 to %u, not '%s'\n", UINT_MAX, value);
                    return false;
                }
                out.seed = static_cast<unsigned int>(seed);
                out.seedGiven = true;
            } else if (arg == "--frames") {
                unsigned long long frames = 0;
                if (!parseWholeNumber(value, 1, kMaxFrames, &frames)) {
                    fprintf(stderr, "kelmor: --frames takes a whole number from 1 to %ld, not '%s'\n", kMaxFrames,
                            value);
                    return false;
                }
                out.frames = static_cast<long>(frames);
            } else {
                out.screenshot = value;
                if (!endsWith(out.screenshot, ".png") && !endsWith(out.screenshot, ".jpg") &&
                    !endsWith(out.screenshot, ".jpeg")) {
                    fprintf(stderr,
                            "kelmor: --screenshot writes PNG or JPEG files; '%s' must end in .png, .jpg or .jpeg\n",
                            value);
                    return false;
                }
                if (!screenshotFolderIsWritable(out.screenshot)) return false;
            }
        } else {
            fprintf(stderr, "kelmor: unknown argument '%s' (see kelmor --help)\n", arg.c_str());
            return false;
        }
    }
    return true;
}

// Whether the bytes are a whole PNG file: the signature, then chunks each
// within the file and matching its checksum, up to the closing chunk. A
// file cut short or with bytes changed fails; the pixels are not decoded
// (the launch decodes them once, later), so the check costs a checksum.
bool wholePng(const std::string& data)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() < 8 || memcmp(data.data(), kSignature, 8) != 0) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
    size_t at = 8;
    while (data.size() - at >= 12) {
        const uint32_t length = (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                                (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
        if (length > data.size() - at - 12) return false;
        const unsigned char* type = bytes + at + 4;
        const size_t end = at + 8 + length;
        const uint32_t stored = (uint32_t(bytes[end]) << 24) | (uint32_t(bytes[end + 1]) << 16) |
                                (uint32_t(bytes[end + 2]) << 8) | uint32_t(bytes[end + 3]);
        if (crc32(crc32(0, nullptr, 0), type, length + 4) != stored) return false;
        if (memcmp(type, "IEND", 4) == 0) return true;
        at = end + 4;
    }
    return false;
}

// Why a file the launch reads whole is of no use, found by reading it (a
// PNG's chunks and checksums, a JPEG's start and end markers, a property
// list parsed, a compressed texture inflated; anything else read to its
// end); empty when it is sound. Says nothing itself: the caller names the
// file in one line. The launch's files are small: one past
// kMaxLaunchFileBytes is refused unread.
const long kMaxLaunchFileBytes = 64L << 20;
std::string damage(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return strerror(errno);
    std::string data;
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || info.st_size > kMaxLaunchFileBytes) {
        fclose(file);
        return "larger than a launch file can be";
    }
    data.resize(static_cast<size_t>(info.st_size));
    const size_t got = data.empty() ? 0 : fread(&data[0], 1, data.size(), file);
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed || got != data.size()) return "cannot be read to its end";
    if (data.empty()) return "empty";
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto endsWith = [&lower](const char* suffix) {
        const size_t n = strlen(suffix);
        return lower.size() >= n && lower.compare(lower.size() - n, n, suffix) == 0;
    };
    if (endsWith(".png")) {
        if (!wholePng(data)) return "not a whole PNG picture";
    } else if (endsWith(".jpg") || endsWith(".jpeg")) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
        const size_t n = data.size();
        if (n < 4 || bytes[0] != 0xff || bytes[1] != 0xd8 || bytes[n - 2] != 0xff || bytes[n - 1] != 0xd9) {
            return "not a whole JPEG picture";
        }
    } else if (endsWith(".plist")) {
        std::string reason;
        plist_t root = ccPropertyListFromMemory(data.data(), data.size(), &reason);
        if (!root) return "not a property list: " + reason;
        plist_free(root);
    } else if (endsWith(".ccz")) {
        unsigned char* inflated = nullptr;
        const int length = ZipUtils::ccInflateCCZFile(path.c_str(), &inflated);
        free(inflated);
        if (length < 0) return "its compressed picture does not inflate";
    }
    return std::string();
}

// The resource folder (KELMOR_RESOURCES or the built-in one) must be a
// folder holding every file the app loads, the games' own included, and
// the files the launch, the menu and the shared panel read must be whole:
// one line names the setting and the folder, or the first missing or
// damaged file. A file missing later would leave a picture or a sound out
// without a word; a game's own damaged picture is named by its loader when
// the game opens.
bool checkResources()
{
    std::string resources = CCFileUtilsLinux::resourceRootPath();
    const char* setting = getenv("KELMOR_RESOURCES") && *getenv("KELMOR_RESOURCES") ? "KELMOR_RESOURCES"
                                                                                    : "the built-in resource folder";
    struct stat info;
    // A folder this user may not read or enter is unreadable as a whole, not
    // lacking its first file.
    const char* folderWhy = stat(resources.c_str(), &info) != 0           ? strerror(errno)
                            : !S_ISDIR(info.st_mode)                      ? "not a folder"
                            : access(resources.c_str(), R_OK | X_OK) != 0 ? strerror(errno)
                                                                          : nullptr;
    if (folderWhy) {
        fprintf(stderr, "kelmor: %s (%s) cannot be read (%s); cannot start\n", setting, resources.c_str(), folderWhy);
        return false;
    }
    for (const char* name : kRequiredResourceFiles) {
        std::string path = resources + "/" + name;
        const char* why = nullptr;
        if (stat(path.c_str(), &info) != 0 || access(path.c_str(), R_OK) != 0) {
            why = strerror(errno);
        } else if (!S_ISREG(info.st_mode)) {
            why = "not a file";
        }
        if (why) {
            fprintf(stderr, "kelmor: %s (%s) lacks %s (%s); cannot start\n", setting, resources.c_str(), name, why);
            return false;
        }
    }
    for (const char* name : kLaunchReadResourceFiles) {
        const std::string why = damage(resources + "/" + name);
        if (!why.empty()) {
            fprintf(stderr, "kelmor: %s (%s) holds a damaged %s (%s); cannot start\n", setting, resources.c_str(), name,
                    why.c_str());
            return false;
        }
    }
    return true;
}

// The home folder (preferences, saved files) must be writable, and used by
// one kelmor at a time: two processes writing one preferences file would
// lose each other's changes. The lock lasts as long as the process.
enum class Home {
    Usable,
    Unwritable,
    Refused
};

// Why kelmor cannot write in the folder; empty when it can.
std::string unwritable(const std::string& folder)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return strerror(errno);
    if (!S_ISDIR(st.st_mode)) return strerror(ENOTDIR);
    if (access(folder.c_str(), W_OK | X_OK) != 0) return strerror(errno);
    return std::string();
}

// Takes the lock; why it cannot be taken otherwise, with busy set when
// another kelmor holds it. Only a plain file is a lock: a link is never
// followed (kelmor would create whatever it points at), and a folder or
// anything else in its place must not let a second kelmor run.
std::string takeLock(const std::string& path, bool& busy)
{
    busy = false;
    std::string why;
    int fd = ccOpenRegularFileLinux(path, O_RDWR | O_CREAT | O_NOFOLLOW, &why, 0600);
    if (fd < 0) {
        int error = errno;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "it is a symbolic link";
        return error == EISDIR ? "it is a folder" : why;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK;
        why = strerror(errno);
    } else {
        return why;  // the descriptor stays open: the lock is held until exit
    }
    close(fd);
    return why;
}

Home claimHome()
{
    const char* fromEnv = getenv("KELMOR_HOME");
    std::string home = CCFileUtilsLinux::homePath();  // created when missing
    std::string why = unwritable(home);
    if (!why.empty()) {
        fprintf(stderr,
                "kelmor: the home folder %s cannot be created or written (%s)%s; "
                "preferences and saved files will not be kept\n",
                home.c_str(), why.c_str(), fromEnv ? "; check KELMOR_HOME" : "");
        // That line is the one the failure gets: the preferences' writes
        // that fail from now on say nothing more.
        CCPreferencesStoreLinux::homeUnwritableSaid();
        return Home::Unwritable;
    }
    std::string lockPath = home + "/.kelmor-lock";
    bool busy = false;
    why = takeLock(lockPath, busy);
    if (why.empty()) return Home::Usable;
    if (busy) {
        fprintf(stderr, "kelmor: another kelmor is using the home folder %s%s; only one may run at a time\n",
                home.c_str(), fromEnv ? " (KELMOR_HOME)" : "");
    } else {
        fprintf(stderr, "kelmor: the home folder's lock %s cannot be taken (%s); remove it when no kelmor runs\n",
                lockPath.c_str(), why.c_str());
    }
    return Home::Refused;
}
}  // namespace

int prepareLaunch(int argc, char** argv, Options& opt)
{
    if (!parseOptions(argc, argv, opt)) return 2;
    if (opt.help) {
        fputs(kHelp, stdout);
        return 0;
    }
    loadDeploymentSettings();
    AppConfig.verbose = opt.verbose;
    registerBuiltGames();
    if (opt.gameGiven && !isGameBuilt(opt.game)) {
        fprintf(stderr, "kelmor: game %s is not built%s\n", opt.gameAsGiven.c_str(),
                isGameId(opt.game) ? " in this version" : ": game ids are 1 to 36");
        return 2;
    }
    if (!checkResources()) return 1;
    if (claimHome() == Home::Refused) return 1;
    return kStart;
}

}  // namespace launch
