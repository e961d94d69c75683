#include <SDL.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <link.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <set>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "basalt/application/CCApplication.h"
#include "basalt/application/CCDirectorCaller.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/view/linux/CCDisplayOpening.h"
#include "basalt/platform/files/CCProgramName.h"
#include "support/HeadlessGL.h"
#include "support/HeldDisplay.h"
#include "support/LoggedLines.h"
#include "support/LoopbackServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

using namespace basalt;

namespace {

class TestApp : public CCApplication
{
public:
    bool launchResult = true;
    int launches = 0, backgrounds = 0, foregrounds = 0;
    // The launch starts the display link, as a game's sets its interval.
    bool startsDisplayLink = false;
    bool applicationDidFinishLaunching() override
    {
        ++launches;
        if (startsDisplayLink) CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(1.0 / 60);
        return launchResult;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

// A display that answers or refuses each attempt as a test scripts it: "ok"
// starts SDL's video (already running offscreen for the test's own view:
// this only counts one more start), "unusable: ..." is a display no attempt
// can open, "for good: ..." one refused for a cause no wait clears,
// anything else is the reason given for refusing. Past the
// script the last answer comes again. The pauses are only noted: the test
// is the clock.
std::vector<std::string> s_answers;
size_t s_attempts = 0;
std::vector<double> s_pauses;

CCDisplayAnswer scriptedAttempt(std::string* why)
{
    const std::string answer = s_answers.empty() ? "out of answers"
                                                 : s_answers[std::min(s_attempts, s_answers.size() - 1)];
    ++s_attempts;
    if (answer == "ok") {
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? CCDisplayAnswer::Opened : CCDisplayAnswer::Refused;
    }
    *why = answer;
    if (answer.rfind("for good: ", 0) == 0) return CCDisplayAnswer::RefusedForGood;
    return answer.rfind("unusable: ", 0) == 0 ? CCDisplayAnswer::Unusable : CCDisplayAnswer::Refused;
}

// A pause the cut-short test ends is cut a tenth in.
double notedPause(double seconds, CCWaitCutShort cutShort)
{
    s_pauses.push_back(seconds);
    return cutShort && cutShort() ? seconds / 10 : seconds;
}

// A request to quit that comes during the pause of this number (from 1).
size_t s_quitInPause = 0;

bool quitAsked()
{
    return s_quitInPause > 0 && s_pauses.size() >= s_quitInPause;
}

CCDisplayOpening s_scriptedDisplay = {scriptedAttempt, notedPause, kDefaultDisplayWait};

class DisplayOpening : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_attempts = 0;
        s_pauses.clear();
        s_quitInPause = 0;
        s_scriptedDisplay.wait = kDefaultDisplayWait;
        ccSetDisplayOpening(&s_scriptedDisplay);
    }
    void TearDown() override
    {
        ccSetDisplayOpening(nullptr);
        basalt::test::HeadlessGL::instance().makeCurrent();
    }
};

TEST(Application, LanguageFromTheLocaleCodeAlone)
{
    struct Case
    {
        const char* locale;
        ccLanguageType expected;
    } cases[] = {
        {"de_CH.UTF-8", kLanguageGerman},
        {"pt_BR", kLanguagePortuguese},
        {"sv_SE.UTF-8", kLanguageEnglish},
        {"zh_TW.UTF-8", kLanguageChinese},
        {"zh-Hans", kLanguageChinese},
        {"ZH_cn", kLanguageChinese},
        {"en_GB", kLanguageEnglish},
        {"fr:de", kLanguageFrench},
        {"ja_JP.eucJP", kLanguageJapanese},
        {"nl_BE@euro", kLanguageDutch},
        {"ar", kLanguageArabic},
        {"hu_HU", kLanguageHungarian},
        {"ko_KR", kLanguageKorean},
        {"ru_RU.KOI8-R", kLanguageRussian},
        {"it_IT", kLanguageItalian},
        {"es_MX", kLanguageSpanish},
        {"C", kLanguageEnglish},
        {"POSIX", kLanguageEnglish},
        {"", kLanguageEnglish},
        {"zhx_CN", kLanguageEnglish},
        {nullptr, kLanguageEnglish},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCApplication::languageFromLocale(c.locale), c.expected) << (c.locale ? c.locale : "NULL");
    }
}

TEST(Application, CurrentLanguageTakesTheFirstVariableThatIsSet)
{
    TestApp app;
    struct Case
    {
        const char *language, *lcAll, *lcMessages, *lang;
        ccLanguageType expected;
    } cases[] = {
        {"it:de", "fr_FR", "es_ES", "ru_RU", kLanguageItalian},
        {nullptr, "fr_FR", "es_ES", "ru_RU", kLanguageFrench},
        {"", "", "es_ES", "ru_RU", kLanguageSpanish},  // empty counts as not set
        {nullptr, nullptr, nullptr, "ko_KR.UTF-8", kLanguageKorean},
        {nullptr, nullptr, nullptr, nullptr, kLanguageEnglish},
    };
    for (const Case& c : cases) {
        basalt::test::ScopedEnvironment env;
        env.set("LANGUAGE", c.language);
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        EXPECT_EQ(app.getCurrentLanguage(), c.expected);
    }
    EXPECT_EQ(app.getTargetPlatform(), kTargetIphone);
}

TEST(Application, OneApplicationObjectPerProcess)
{
    // The child that dies is a fork of this process, not the program
    // started anew (loading its libraries again): it only has to reach the
    // assertion, on the one thread the tests run.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EQ(CCApplication::currentApplication(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(CCApplication::sharedApplication(), &app);
        EXPECT_DEATH({ TestApp second; }, "sm_pSharedApplication");
    }
    EXPECT_EQ(CCApplication::currentApplication(), nullptr);
    EXPECT_DEATH(CCApplication::sharedApplication(), "sm_pSharedApplication");
}

TEST(Application, RunStartsTheDisplayLinkOnlyWhenLaunchSucceeds)
{
    for (bool result : {false, true}) {
        TestApp app;
        app.launchResult = result;
        // A failed launch is the run's failure.
        EXPECT_EQ(app.run(), result ? 0 : 1);
        EXPECT_EQ(app.launches, 1);
        CCDirectorCaller* caller = CCDirectorCaller::currentDirectorCaller();
        EXPECT_EQ(caller != nullptr && caller->isRunning(), result);
        CCDirectorCaller::destroy();
        EXPECT_EQ(CCDirectorCaller::currentDirectorCaller(), nullptr);
    }
}

// A game's command line: its name, then the arguments.
struct CommandLine
{
    std::vector<const char*> argv = {"game"};
    std::string text = "game";
    explicit CommandLine(const std::vector<const char*>& args)
    {
        argv.insert(argv.end(), args.begin(), args.end());
        for (const char* arg : args) text += std::string(" ") + arg;
    }
    int argc() const { return static_cast<int>(argv.size()); }
};

TEST(RunSettings, CommandLineTakesTheRunOptionsAndRefusesTheRest)
{
    struct Case
    {
        std::vector<const char*> args;
        bool ok;
        bool headless;
        long frames;
        const char* screenshot;
    } cases[] = {
        {{}, true, false, -1, ""},
        {{"--headless"}, true, true, -1, ""},
        {{"--frames", "30", "--screenshot", "out.PNG"}, true, false, 30, "out.PNG"},
        {{"--screenshot", "a/b.jpeg", "--headless", "--frames", "1000000000"}, true, true, 1000000000, "a/b.jpeg"},
        {{"--frames", "0"}, false, false, -1, ""},
        {{"--frames", "-5"}, false, false, -1, ""},
        {{"--frames", "12x"}, false, false, -1, ""},
        {{"--frames", "1000000001"}, false, false, -1, ""},
        {{"--frames", ""}, false, false, -1, ""},
        {{"--frames"}, false, false, -1, ""},
        {{"--screenshot", "shot.gif"}, false, false, -1, ""},
        {{"--screenshot", "png"}, false, false, -1, ""},
        {{"--window"}, false, false, -1, ""},
    };
    for (const Case& c : cases) {
        CommandLine line(c.args);
        SCOPED_TRACE(line.text);
        CCRunSettings settings;
        EXPECT_EQ(settings.parseCommandLine(line.argc(), line.argv.data()), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(settings.headless, c.headless);
        EXPECT_EQ(settings.frames, c.frames);
        EXPECT_EQ(settings.screenshot, c.screenshot);
    }
}

// A game's own options (and their values) reach it in their order, the run
// options being taken wherever they stand; a bad run option is still refused.
TEST(RunSettings, CommandLineHandsTheGameItsOwnOptions)
{
    struct Case
    {
        std::vector<const char*> args;
        bool ok;
        std::vector<std::string> game;
        long frames;
    } cases[] = {
        {{}, true, {}, -1},
        {{"--level", "3", "--frames", "5"}, true, {"--level", "3"}, 5},
        {{"--headless", "--touch", "240,160", "--frames", "4", "-v", "save.dat"},
         true,
         {"--touch", "240,160", "-v", "save.dat"},
         4},
        {{"--window"}, true, {"--window"}, -1},
        {{"--frames", "0", "--level", "3"}, false, {}, -1},
        {{"--level", "3", "--screenshot"}, false, {"--level", "3"}, -1},
    };
    for (const Case& c : cases) {
        CommandLine line(c.args);
        SCOPED_TRACE(line.text);
        CCRunSettings settings;
        std::vector<std::string> game;
        EXPECT_EQ(settings.parseCommandLine(line.argc(), line.argv.data(), &game), c.ok);
        EXPECT_EQ(game, c.game);
        if (c.ok) {
            EXPECT_EQ(settings.frames, c.frames);
        }
    }
}

// A display that refuses connections for a while (a busy X server once
// left one launch in about a hundred headless) is tried again, each pause
// twice the one before, until the wait given is spent (the last pause cut
// to what remains). The first answer that opens it counts, and the
// refusals before it are logged with their reasons; when none does, the
// caller gets each different reason in turn, the attempts and the time
// waited. A display no attempt can open is not waited for.
TEST_F(DisplayOpening, ARefusingDisplayIsTriedAgainWithGrowingPausesUntilTheWaitIsSpent)
{
    const std::string refused = "SDL: X connection refused";
    struct Case
    {
        std::vector<std::string> answers;
        double wait;
        CCDisplayAnswer answer;
        std::vector<double> pauses;
        std::vector<std::string> logged;
        std::string why;
        // The pause (from 1) during which a request to quit comes; 0 none.
        size_t quitInPause = 0;
    } cases[] = {
        {{"ok"}, 5, CCDisplayAnswer::Opened, {}, {}, ""},
        {{refused, "ok"},
         5,
         CCDisplayAnswer::Opened,
         {0.1},
         {"Basalt: the display refused the first attempt to open it (SDL: X connection refused); the second went "
          "through"},
         ""},
        {{refused, refused, "SDL: No available video device", "ok"},
         5,
         CCDisplayAnswer::Opened,
         {0.1, 0.2, 0.4},
         {"Basalt: the display refused the first 3 attempts to open it (SDL: X connection refused; then SDL: No "
          "available video device); the fourth went through"},
         ""},
        {{refused},
         5,
         CCDisplayAnswer::Refused,
         {0.1, 0.2, 0.4, 0.8, 1.6, 1.9},
         {},
         refused + " (7 attempts over 5.0 s)"},
        {{refused, "SDL: No available video device", refused},
         1,
         CCDisplayAnswer::Refused,
         {0.1, 0.2, 0.4, 0.3},
         {},
         refused + "; then SDL: No available video device (5 attempts over 1.0 s)"},
        {{refused}, 0, CCDisplayAnswer::Refused, {}, {}, refused + " (1 attempt over 0.0 s)"},
        {{"unusable: no such driver"}, 5, CCDisplayAnswer::Unusable, {}, {}, "unusable: no such driver"},
        // A request to quit during the third pause ends the attempts there;
        // during the first, after the one attempt; during the last, as the
        // wait is spent anyway, still said.
        {{refused},
         5,
         CCDisplayAnswer::Refused,
         {0.1, 0.2, 0.4},
         {},
         refused + " (3 attempts over 0.3 s, the wait cut short by a request to quit)",
         3},
        {{refused},
         5,
         CCDisplayAnswer::Refused,
         {0.1},
         {},
         refused + " (1 attempt over 0.0 s, the wait cut short by a request to quit)",
         1},
        {{refused},
         1,
         CCDisplayAnswer::Refused,
         {0.1, 0.2, 0.4, 0.3},
         {},
         refused + " (4 attempts over 0.7 s, the wait cut short by a request to quit)",
         4},
        // One that comes while no pause is made changes nothing.
        {{refused, "ok"},
         5,
         CCDisplayAnswer::Opened,
         {0.1},
         {"Basalt: the display refused the first attempt to open it (SDL: X connection refused); the second went "
          "through"},
         "",
         2},
        {{refused, "unusable: a driver without a screen"},
         5,
         CCDisplayAnswer::Unusable,
         {0.1},
         {},
         refused + "; then unusable: a driver without a screen"},
        // A cause no wait clears (a key refused, a name that is no
        // display's) ends the attempts at once, however long the wait, and
        // says so with them.
        {{"for good: the key is refused"},
         60,
         CCDisplayAnswer::RefusedForGood,
         {},
         {},
         "for good: the key is refused (1 attempt over 0.0 s; waiting cannot change this)"},
        {{refused, refused, "for good: the key is refused"},
         5,
         CCDisplayAnswer::RefusedForGood,
         {0.1, 0.2},
         {},
         refused + "; then for good: the key is refused (3 attempts over 0.3 s; waiting cannot change this)"},
        {{"for good: the key is refused"},
         0,
         CCDisplayAnswer::RefusedForGood,
         {},
         {},
         "for good: the key is refused (1 attempt over 0.0 s; waiting cannot change this)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why.empty() ? c.logged.empty() ? "opened at once" : c.logged.front() : c.why);
        s_answers = c.answers;
        s_attempts = 0;
        s_pauses.clear();
        s_quitInPause = c.quitInPause;
        s_scriptedDisplay.wait = c.wait;
        std::string why;
        CCDisplayAnswer answer = CCDisplayAnswer::Refused;
        EXPECT_EQ(c.logged, basalt::test::loggedLines([&] { answer = ccOpenDisplay(&why, quitAsked); }));
        EXPECT_EQ(c.answer, answer);
        // An attempt after each pause, unless the last pause was cut short.
        const bool cut = c.quitInPause > 0 && c.quitInPause <= c.pauses.size();
        EXPECT_EQ(c.pauses.size() + (cut ? 0 : 1), s_attempts);
        ASSERT_EQ(c.pauses.size(), s_pauses.size());
        for (size_t i = 0; i < c.pauses.size(); ++i) EXPECT_NEAR(c.pauses[i], s_pauses[i], 1e-9) << i;
        EXPECT_EQ(c.why, why);
    }
}

// The wait is the program's DISPLAY_WAIT setting when the opening does not
// give one: seconds from 0 to 60, anything else said and the default kept.
TEST_F(DisplayOpening, TheWaitIsTheProgramsSetting)
{
    basalt::test::ScopedEnvironment environment;
    const std::string setting = ccProgramSetting("DISPLAY_WAIT");
    struct Case
    {
        const char* value;
        size_t attempts;
        std::vector<std::string> logged;
    } cases[] = {
        {nullptr, 7, {}},
        {"0", 1, {}},
        {"0.25", 3, {}},
        {"60", 11, {}},
        {"61", 7, {"Basalt: " + setting + "='61' is not a number of seconds from 0 to 60: the display is given 5 s"}},
        {"soon",
         7,
         {"Basalt: " + setting + "='soon' is not a number of seconds from 0 to 60: the display is given 5 s"}},
        {"-1", 7, {"Basalt: " + setting + "='-1' is not a number of seconds from 0 to 60: the display is given 5 s"}},
    };
    s_scriptedDisplay.wait = -1;
    s_answers = {"SDL: X connection refused"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        environment.set(setting, c.value);
        s_attempts = 0;
        s_pauses.clear();
        std::string why;
        EXPECT_EQ(c.logged, basalt::test::loggedLines([&] { ccOpenDisplay(&why); }));
        EXPECT_EQ(c.attempts, s_attempts);
    }
}

// A run asked for a window where the display refuses every attempt runs
// headless and says why, in its one line; one refusal alone still gets the
// window.
TEST_F(DisplayOpening, ARunFallsBackHeadlessOnlyOnceTheWaitIsSpentAndSaysWhy)
{
    basalt::test::ScopedEnvironment environment;
    environment.set("SDL_VIDEODRIVER", nullptr);
    environment.set("DISPLAY", ":7");
    struct Case
    {
        std::vector<std::string> answers;
        std::string line;
    } cases[] = {
        {{"SDL: Authorization required"},
         "Basalt: no usable display (SDL: Authorization required (3 attempts over 0.3 s)): running headless, with no "
         "window"},
        {{"SDL: Authorization required", "ok"},
         "Basalt: the display refused the first attempt to open it (SDL: Authorization required); the second went "
         "through"},
    };
    s_scriptedDisplay.wait = 0.3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        s_answers = c.answers;
        s_attempts = 0;
        TestApp app;
        CCRunSettings settings;
        settings.frames = 1;
        std::vector<std::string> lines = basalt::test::loggedLines([&] { EXPECT_EQ(0, app.run(settings)); });
        EXPECT_EQ(std::vector<std::string>{c.line}, lines);
        EXPECT_EQ(1, app.launches);
        CCDirectorCaller::destroy();
        CCEGLView::sharedOpenGLView()->closeWindow();
        environment.set("SDL_VIDEODRIVER", nullptr);
    }
}

// With no display named at all a run says so; an SDL_VIDEODRIVER that
// names no driver SDL has is said as such too, one name or a list, while
// one that SDL has is no reason of its own. No display is asked: the
// reason is the run's line.
TEST_F(DisplayOpening, WithNoDisplayNamedAnUnknownVideoDriverIsSaidToo)
{
    basalt::test::ScopedEnvironment environment;
    environment.set("DISPLAY", nullptr);
    environment.set("WAYLAND_DISPLAY", nullptr);
    const std::string unset = "DISPLAY and WAYLAND_DISPLAY are unset";
    struct Case
    {
        const char* driver;  // SDL_VIDEODRIVER (null: unset)
        std::string said;    // before SDL's list of its drivers, or the whole reason
        bool unknown;
    } cases[] = {
        {nullptr, unset, false},
        {"", unset, false},
        {"x11", unset, false},
        {"nosuch", "SDL_VIDEODRIVER=nosuch names no video driver SDL has (it has ", true},
        {"nosuch,nothing", "SDL_VIDEODRIVER=nosuch,nothing names no video driver SDL has (it has ", true},
        {"nosuch,x11", unset, false},
    };
    const std::string tail = "), and " + unset;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver ? c.driver : "(unset)");
        environment.set("SDL_VIDEODRIVER", c.driver);
        const std::string why = ccNoDisplayNamed();
        if (!c.unknown) {
            EXPECT_EQ(unset, why);
            continue;
        }
        EXPECT_EQ(0u, why.find(c.said)) << why;
        EXPECT_TRUE(why.size() > c.said.size() + tail.size() &&
                    why.compare(why.size() - tail.size(), tail.size(), tail) == 0)
            << why;
    }
    environment.set("SDL_VIDEODRIVER", "nosuch");
    const std::string why = ccNoDisplayNamed();
    TestApp app;
    CCRunSettings settings;
    settings.frames = 1;
    EXPECT_EQ(std::vector<std::string>{"Basalt: no usable display (" + why + "): running headless, with no window"},
              basalt::test::loggedLines([&] { EXPECT_EQ(0, app.run(settings)); }));
    EXPECT_EQ(0u, s_attempts);
    CCDirectorCaller::destroy();
    CCEGLView::sharedOpenGLView()->closeWindow();
}

// With no display behind DISPLAY, the reason given is the one of the driver
// SDL tried for that display, not an error left over from before the attempt
// (planted here) nor one from SDL's probe of another video driver (a
// console driver finding no device, say) on its way to a driver without a
// screen, followed by what the display's socket answers, since SDL's words
// do not say why. SDL's video must not run yet, so the opening runs in a
// program of its own: the test's child, started anew, which reports the
// reason. It is given no wait: one attempt. The display is one the child
// holds (support/HeldDisplay.h), which the reason must name.
TEST(DisplayOpeningOnSDL, AnUnreachableDisplayGivesTheReasonOfItsOwnDriver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const planted = "an error planted before the attempt";
    auto openWithAStaleError = [planted] {
        basalt::test::HeldDisplay display;
        if (display.number() < 0) _exit(2);
        basalt::test::ScopedEnvironment environment;
        environment.set("SDL_VIDEODRIVER", nullptr);
        environment.set("WAYLAND_DISPLAY", nullptr);
        environment.set("DISPLAY", display.name().c_str());
        environment.set(ccProgramSetting("DISPLAY_WAIT"), "0");
        SDL_SetError("%s", planted);
        std::string why;
        const CCDisplayAnswer answer = ccOpenDisplay(&why);
        fprintf(stderr, "reason: %s\n", why.c_str());
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display.number()) + " (";
        // No leak check in the child: the display libraries keep what they
        // loaded for the life of the process.
        _exit(answer == CCDisplayAnswer::Refused && why.find(planted) == std::string::npos &&
                      why.find(socket) != std::string::npos
                  ? 0
                  : 1);
    };
    EXPECT_EXIT(openWithAStaleError(), ::testing::ExitedWithCode(0),
                "reason: SDL's x11 driver(: [^\n]+| gave no reason); no X server listens on "
                "/tmp/\\.X11-unix/X[0-9]+ \\(No such file or directory\\) \\(1 attempt over 0\\.0 s\\)\n");
}

// A video driver name SDL does not have is no display refusing: it is said
// as such, with the names SDL has, and not waited for. SDL's video is not
// started for it, so this runs in the test's own process.
TEST(DisplayOpeningOnSDL, AnUnknownVideoDriverIsSaidAsSuchAtOnce)
{
    const basalt::test::HeldDisplay display;
    basalt::test::ScopedEnvironment environment;
    environment.set("DISPLAY", display.name().c_str());
    environment.set(ccProgramSetting("DISPLAY_WAIT"), "60");
    for (const char* named : {"nosuch", "nosuch,nothing"}) {
        SCOPED_TRACE(named);
        environment.set("SDL_VIDEODRIVER", named);
        std::string why;
        EXPECT_EQ(CCDisplayAnswer::Unusable, ccOpenDisplay(&why));
        EXPECT_EQ(0u, why.find(std::string("SDL_VIDEODRIVER=") + named + " names no video driver SDL has (it has "))
            << why;
        EXPECT_NE(std::string::npos, why.find("offscreen")) << why;
        EXPECT_EQ(std::string::npos, why.find("attempt")) << why;
    }
}

// An X server on this machine's display :N (one held for it), on the
// abstract socket that X clients try first, as far as a client's first words
// go: it takes its first client and ends every later one unanswered, as
// one resetting does. For the first later one it notes whether the first
// client was still connected when it came: an X server left with no client
// resets.
class FirstClientXServer
{
public:
    FirstClientXServer()
    {
        if (m_display.number() >= 0 && listen(m_display.socket(), 8) == 0) {
            m_number = m_display.number();
            m_thread = std::thread([this] { serve(); });
        }
    }
    ~FirstClientXServer()
    {
        finish();
        if (m_first >= 0) close(m_first);
        for (const int fd : m_later) close(fd);
    }
    // Serves no more (a last connection of its own ends the loop).
    void finish()
    {
        if (!m_thread.joinable()) return;
        m_finishing = true;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = basalt::test::HeldDisplay::address(m_number, &length);
        connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
        m_thread.join();
        close(fd);
    }
    int number() const { return m_number; }
    // Whether the first client's connection is open now (once finished).
    bool firstOpen() const { return m_first >= 0 && connected(m_first); }
    int later = 0;
    bool firstOpenWhenTheNextCame = false;

private:
    static bool connected(int fd)
    {
        char byte;
        const ssize_t n = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }
    void serve()
    {
        for (;;) {
            const int client = accept(m_display.socket(), nullptr, nullptr);
            if (client < 0 || m_finishing) {
                if (client >= 0) close(client);
                return;
            }
            if (m_first >= 0) {
                if (later++ == 0) firstOpenWhenTheNextCame = connected(m_first);
                // Ended from this side only, what the client writes still
                // taken: closed outright, a client still writing its first
                // words was killed by the broken pipe now and then.
                shutdown(client, SHUT_WR);
                m_later.push_back(client);
                continue;
            }
            // The client's first words (no key is offered), then a session.
            unsigned char request[12];
            for (size_t got = 0; got < sizeof(request);) {
                const ssize_t n = recv(client, request + got, sizeof(request) - got, 0);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            const unsigned char taken[8] = {1, 0, 11, 0, 0, 0, 0, 0};
            send(client, taken, sizeof(taken), MSG_NOSIGNAL);
            m_first = client;
        }
    }

    basalt::test::HeldDisplay m_display;
    int m_number = -1;
    int m_first = -1;
    std::vector<int> m_later;
    std::atomic<bool> m_finishing{false};
    std::thread m_thread;
};

// The display's question before SDL's attempt costs a window nothing: an X
// server that took it still has it as a client when SDL's connection comes,
// and so is never left with none between the two (one with none resets,
// and SDL's connection waits that out); the question is closed once SDL's
// attempt is over. SDL's video must not run yet, so the opening runs in
// the test's child, which reports what the server saw.
TEST(DisplayOpeningOnSDL, TheDisplaysQuestionKeepsTheServerAClientUntilSDLsConnectionComes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto openOnTheServer = [] {
        basalt::test::TempDir dir;
        FirstClientXServer server;
        if (server.number() < 0) _exit(2);
        basalt::test::ScopedEnvironment environment;
        environment.set("SDL_VIDEODRIVER", nullptr);
        environment.set("WAYLAND_DISPLAY", nullptr);
        environment.set("DISPLAY", (":" + std::to_string(server.number())).c_str());
        environment.set("XAUTHORITY", dir.file("no-authority").c_str());
        environment.set(ccProgramSetting("DISPLAY_WAIT"), "0");
        std::string why;
        const CCDisplayAnswer answer = ccOpenDisplay(&why);
        server.finish();
        fprintf(stderr, "SDL's connection came: %s; the question still open then: %s; open after: %s\n",
                server.later > 0 ? "yes" : "no", server.firstOpenWhenTheNextCame ? "yes" : "no",
                server.firstOpen() ? "yes" : "no");
        // No leak check in the child: the display libraries keep what they
        // loaded for the life of the process.
        _exit(answer == CCDisplayAnswer::Refused ? 0 : 1);
    };
    EXPECT_EXIT(openOnTheServer(), ::testing::ExitedWithCode(0),
                "SDL's connection came: yes; the question still open then: yes; open after: no\n");
}

// An X server on 127.0.0.1 as far as a client's first words go: it takes
// one connection, keeps what the client asked with (its authorization's
// name and data), answers with the bytes it is given (none: it closes the
// connection) and closes it. Its display is 127.0.0.1:(port - 6000).
class FakeXServer
{
public:
    explicit FakeXServer(std::vector<unsigned char> answer)
        : m_answer(std::move(answer))
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listener, 1) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback socket: " << std::strerror(errno);
            return;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeXServer()
    {
        finish();
        close(m_listener);
    }
    // Serves no more: once it returns, what the client sent is kept.
    void finish()
    {
        shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
    }
    std::string display() const { return "127.0.0.1:" + std::to_string(m_port - 6000); }
    std::string where() const { return "127.0.0.1 port " + std::to_string(m_port); }
    // What the client sent, once the server has answered.
    std::string authName, authData;

    // A refusal (status 0) with its reason, or a success (1).
    static std::vector<unsigned char> answer(int status, const std::string& reason)
    {
        std::vector<unsigned char> bytes = {
            static_cast<unsigned char>(status), static_cast<unsigned char>(reason.size()), 11, 0, 0, 0};
        const size_t words = (reason.size() + 3) / 4;
        bytes.push_back(static_cast<unsigned char>(words));
        bytes.push_back(static_cast<unsigned char>(words >> 8));
        bytes.insert(bytes.end(), reason.begin(), reason.end());
        bytes.resize(8 + words * 4, 0);
        return bytes;
    }

private:
    bool receive(int fd, unsigned char* out, size_t count)
    {
        for (size_t got = 0; got < count;) {
            const ssize_t n = recv(fd, out + got, count - got, 0);
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }
    void serve()
    {
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0) return;
        unsigned char head[12];
        if (receive(client, head, sizeof(head))) {
            const size_t nameLength = head[6] | head[7] << 8, dataLength = head[8] | head[9] << 8;
            std::vector<unsigned char> rest((nameLength + 3) / 4 * 4 + (dataLength + 3) / 4 * 4);
            if (receive(client, rest.data(), rest.size())) {
                authName.assign(rest.begin(), rest.begin() + nameLength);
                const size_t at = (nameLength + 3) / 4 * 4;
                authData.assign(rest.begin() + at, rest.begin() + at + dataLength);
            }
            if (!m_answer.empty()) send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
        }
        close(client);
    }

    std::vector<unsigned char> m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

// An X authority file holding one MIT-MAGIC-COOKIE-1 key for this machine's
// display `number`, as the X session writes it.
std::string authorityFile(const std::string& number, const std::string& key)
{
    char host[256] = {};
    gethostname(host, sizeof(host) - 1);
    std::string bytes;
    auto counted = [&bytes](const std::string& text) {
        bytes += static_cast<char>(text.size() >> 8);
        bytes += static_cast<char>(text.size() & 0xFF);
        bytes += text;
    };
    bytes += std::string("\x01\x00", 2);  // FamilyLocal, big-endian
    counted(host);
    counted(number);
    counted("MIT-MAGIC-COOKIE-1");
    counted(key);
    return bytes;
}

// What an X display's own connection answers, asked without SDL: why it
// cannot be reached (no server on its socket, nothing accepting there, a
// host that cannot be found, a name that is no display), or what the
// server said to a client asking for a session with the authorization the
// authority file holds for it (sent when there is one); and whether that
// cause outlasts any wait (a name that is no display's, a key refused or
// none offered where one is required) or may clear (a server starting,
// resetting or full).
TEST(DisplayConnection, AnXDisplaySaysWhyItRefusesAClient)
{
    basalt::test::TempDir dir;
    basalt::test::ScopedEnvironment environment;
    const std::string authority = dir.file("Xauthority");
    environment.set("XAUTHORITY", authority.c_str());
    // A display no server has, and a loopback port nothing accepts on:
    // both held for the test, so that no other process takes them.
    const basalt::test::HeldDisplay held;
    ASSERT_GE(held.number(), 0);
    const std::string free = std::to_string(held.number());
    const basalt::test::RefusingPort refusing;
    ASSERT_GE(refusing.port(), 6000);
    const int closedPort = refusing.port();
    const std::string key(16, '\x5A');
    const std::string refusal = "Authorization required, but no authorization protocol specified\n";
    struct Case
    {
        const char* what;
        std::vector<unsigned char> answer;  // of a server (none: no server)
        std::string display;
        std::string authority;  // the file's bytes (none: no file)
        std::string said;       // "WHERE" for the server's place
        std::string sentKey;
        bool lasting;
    } cases[] = {
        {"no server",
         {},
         ":" + free,
         "",
         "no X server listens on /tmp/.X11-unix/X" + free + " (No such file or directory)",
         "",
         false},
        {"a screen of no server",
         {},
         "unix:" + free + ".1",
         "",
         "no X server listens on /tmp/.X11-unix/X" + free + " (No such file or directory)",
         "",
         false},
        {"nothing accepting",
         {},
         "127.0.0.1:" + std::to_string(closedPort - 6000),
         "",
         "nothing accepts connections on 127.0.0.1 port " + std::to_string(closedPort) +
             " (Connection refused): the X server there has stopped or is starting",
         "",
         false},
        {"no display name",
         {},
         "somewhere",
         "",
         "DISPLAY=somewhere is not an X display name ([host]:number[.screen])",
         "",
         true},
        {"no display number", {}, ":x", "", "DISPLAY=:x is not an X display name ([host]:number[.screen])", "", true},
        {"no port",
         {},
         "127.0.0.1:70000",
         "",
         "DISPLAY=127.0.0.1:70000 is not an X display name: no port 76000",
         "",
         true},
        {"no key", FakeXServer::answer(0, refusal), "", "",
         "the X server on WHERE refused the connection: Authorization required, but no authorization protocol "
         "specified (the authority file holds no key for this display)",
         "", true},
        {"no key, its protocol unnamed", FakeXServer::answer(0, "No protocol specified\n"), "", "",
         "the X server on WHERE refused the connection: No protocol specified (the authority file holds no key for "
         "this display)",
         "", true},
        {"a full server", FakeXServer::answer(0, "Maximum number of clients reached"), "", "KEY",
         "the X server on WHERE refused the connection: Maximum number of clients reached", key, false},
        {"a key refused", FakeXServer::answer(0, "Invalid MIT-MAGIC-COOKIE-1 key"), "", "KEY",
         "the X server on WHERE refused the connection: Invalid MIT-MAGIC-COOKIE-1 key", key, true},
        {"a key taken", FakeXServer::answer(1, ""), "", "KEY", "the X server on WHERE takes connections now", key,
         false},
        {"no answer",
         {},
         "",
         "",
         "the X server on WHERE closed the connection without answering (it is resetting)",
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<FakeXServer> server;
        std::string display = c.display, said = c.said;
        if (display.empty()) {
            server.reset(new FakeXServer(c.answer));
            display = server->display();
            said.replace(said.find("WHERE"), 5, server->where());
        }
        remove(authority.c_str());
        const std::string number = display.substr(display.rfind(':') + 1);
        if (!c.authority.empty()) {
            ASSERT_TRUE(basalt::test::writeText(authority, authorityFile(number, key)));
        }
        bool lasting = !c.lasting;
        EXPECT_EQ(said, ccAskX11Display(display, &lasting));
        EXPECT_EQ(c.lasting, lasting);
        if (server) {
            server->finish();
            EXPECT_EQ(c.sentKey, server->authData);
            EXPECT_EQ(c.sentKey.empty() ? "" : "MIT-MAGIC-COOKIE-1", server->authName);
        }
    }
}

// A Wayland display named relative to XDG_RUNTIME_DIR cannot be found while
// that is unset, however long one waits; a compositor that is not (yet)
// listening may start, and a name that is a whole path needs no runtime
// folder.
TEST(DisplayConnection, AWaylandDisplayWithoutItsRuntimeFolderIsRefusedForGood)
{
    basalt::test::TempDir dir;
    basalt::test::ScopedEnvironment environment;
    struct Case
    {
        const char* what;
        const char* runtime;  // XDG_RUNTIME_DIR, "@" for the scratch folder (null: unset)
        std::string display;
        std::string said;
        bool lasting;
    } cases[] = {
        {"no runtime folder", nullptr, "wayland-7", "XDG_RUNTIME_DIR, where Wayland sockets are, is unset", true},
        {"no runtime folder, empty", "", "wayland-7", "XDG_RUNTIME_DIR, where Wayland sockets are, is unset", true},
        {"no compositor yet", "@", "wayland-7",
         "no Wayland compositor listens on @/wayland-7 (No such file or directory)", false},
        {"a whole path", nullptr, "@/wayland-8",
         "no Wayland compositor listens on @/wayland-8 (No such file or directory)", false},
    };
    auto placed = [&dir](std::string text) {
        const size_t at = text.find('@');
        if (at != std::string::npos) text.replace(at, 1, dir.path());
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        environment.set("XDG_RUNTIME_DIR", c.runtime ? placed(c.runtime).c_str() : nullptr);
        bool lasting = !c.lasting;
        EXPECT_EQ(placed(c.said), ccAskWaylandDisplay(placed(c.display), &lasting));
        EXPECT_EQ(c.lasting, lasting);
    }
}

TEST(RunSettings, AViewWithoutPixelsIsRefusedBeforeAnythingStarts)
{
    for (int width : {0, -1, 640}) {
        TestApp app;
        CCRunSettings settings;
        settings.width = width;
        settings.height = width == 640 ? 0 : 960;
        EXPECT_EQ(app.run(settings), 1);
        EXPECT_EQ(app.launches, 0);
        EXPECT_EQ(CCDirectorCaller::currentDirectorCaller(), nullptr);
    }
}

// The shared objects the process has loaded, by path.
std::set<std::string> loadedModules()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// A game whose launch fails, after starting its display link as games do,
// ends the run with 1 at once: no frame runs and no screenshot is written.
// The view is closed and opened again: what the GL driver loaded for it
// stays loaded in a test program (the harness unloads no library), so that
// the leak check at exit can still name the driver's allocations.
TEST(RunSettings, AFailedLaunchRunsNoFrameAndEndsWithOne)
{
    basalt::test::TempDir dir;
    for (bool withScreenshot : {false, true}) {
        SCOPED_TRACE(withScreenshot ? "with a screenshot" : "without a screenshot");
        TestApp app;
        app.launchResult = false;
        app.startsDisplayLink = true;
        CCRunSettings settings;
        settings.headless = true;
        settings.frames = 3;
        const std::string shot = dir.path() + "/shot.png";
        if (withScreenshot) settings.screenshot = shot;
        EXPECT_EQ(app.run(settings), 1);
        EXPECT_EQ(app.launches, 1);
        EXPECT_EQ(CCDirectorCaller::currentDirectorCaller(), nullptr);
        EXPECT_FALSE(basalt::test::fileExists(shot));
        CCDirectorCaller::destroy();
        const std::set<std::string> withTheView = loadedModules();
        CCEGLView::sharedOpenGLView()->closeWindow();
        const std::set<std::string> after = loadedModules();
        for (const std::string& module : withTheView) EXPECT_EQ(after.count(module), 1u) << module << " was unloaded";
    }
    basalt::test::HeadlessGL::instance().makeCurrent();
}

TEST(DisplayLink, IntervalIsWholeRefreshesAndNeverZero)
{
    struct Case
    {
        double seconds;
        int refreshes;
    } cases[] = {
        {1.0 / 60, 1},
        {1.0 / 30, 2},
        {0.25, 15},
        {1.0, 60},
        // Shorter than one refresh still ticks every refresh.
        {1.0 / 120, 1},
        {0.0, 1},
        {-1.0, 1},
        {0.02, 1},
    };
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    for (const Case& c : cases) {
        caller->setAnimationInterval(c.seconds);
        EXPECT_EQ(caller->getInterval(), c.refreshes) << c.seconds;
        EXPECT_TRUE(caller->isRunning());
        EXPECT_NEAR(caller->getFramePeriod(), c.refreshes / 60.0, 1e-9);
    }
    caller->setInterval(0);
    EXPECT_EQ(caller->getInterval(), 1);
    caller->invalidate();
    EXPECT_FALSE(caller->isRunning());
    caller->startMainLoop();
    EXPECT_TRUE(caller->isRunning());
    CCDirectorCaller::destroy();
}

class Lifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        basalt::test::HeadlessGL& gl = basalt::test::HeadlessGL::instance();
        view = CCEGLView::sharedOpenGLView();
        ASSERT_TRUE(view->adoptWindow(static_cast<SDL_Window*>(gl.window()), gl.context()));
        windowId = SDL_GetWindowID(view->getWindow());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { view->closeWindow(); }
    void push(Uint32 id, Uint8 what)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    CCEGLView* view = nullptr;
    Uint32 windowId = 0;
};

TEST_F(Lifecycle, MinimiseAndRestoreReachTheHooksOncePerChange)
{
    TestApp app;
    push(windowId, SDL_WINDOWEVENT_MINIMIZED);
    push(windowId, SDL_WINDOWEVENT_HIDDEN);
    EXPECT_TRUE(app.pumpEvents());
    EXPECT_TRUE(app.isInBackground());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 0);

    push(windowId, SDL_WINDOWEVENT_RESTORED);
    push(windowId, SDL_WINDOWEVENT_SHOWN);
    // Events of another window change nothing.
    push(windowId + 1000, SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(app.pumpEvents());
    EXPECT_FALSE(app.isInBackground());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
}

TEST_F(Lifecycle, ClosingTheWindowQuits)
{
    TestApp app;
    push(windowId, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(app.pumpEvents());
    EXPECT_TRUE(app.isQuitRequested());
    // A quitting app runs no more frames.
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    EXPECT_EQ(app.runMainLoop(10), 0);
    CCDirectorCaller::destroy();
}

TEST_F(Lifecycle, QuitEventQuits)
{
    TestApp app;
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_FALSE(app.pumpEvents());
}

TEST_F(Lifecycle, WithoutADisplayLinkTheLoopEndsAtOnce)
{
    TestApp app;
    EXPECT_EQ(CCDirectorCaller::currentDirectorCaller(), nullptr);
    EXPECT_EQ(app.runMainLoop(-1), 0);
}

}  // namespace
