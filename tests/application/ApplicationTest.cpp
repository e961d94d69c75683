#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "basalt/application/CCApplication.h"
#include "basalt/application/CCDirectorCaller.h"
#include "basalt/application/CCEGLView.h"
#include "basalt/application/linux/CCDisplayOpening.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"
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
// this only counts one more start), anything else is
// the reason SDL gives for refusing.
std::vector<std::string> s_answers;
size_t s_attempts = 0;
int s_pauses = 0;

bool scriptedAttempt(std::string* why)
{
    const std::string answer = s_attempts < s_answers.size() ? s_answers[s_attempts] : "out of answers";
    ++s_attempts;
    if (answer == "ok") return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    *why = answer;
    return false;
}

void countedPause()
{
    ++s_pauses;
}

const CCDisplayOpening kScriptedDisplay = {scriptedAttempt, countedPause};

class DisplayOpening : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_attempts = 0;
        s_pauses = 0;
        ccSetDisplayOpening(&kScriptedDisplay);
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

// A display that refuses a connection now and then (one launch in about
// ninety once ran headless on a working display) is tried once more after a
// pause; the second answer counts. The first refusal is logged with SDL's
// reason, and when both fail the caller gets both reasons.
TEST_F(DisplayOpening, ARefusedAttemptIsTriedOnceMoreAndItsReasonKept)
{
    struct Case
    {
        std::vector<std::string> answers;
        bool opened;
        int pauses;
        std::vector<std::string> logged;
        std::string why;
    } cases[] = {
        {{"ok"}, true, 0, {}, ""},
        {{"SDL: X connection refused", "ok"},
         true,
         1,
         {"Basalt: the display refused the first attempt to open it (SDL: X connection refused); the second went "
          "through"},
         ""},
        {{"SDL: X connection refused", "SDL: X connection refused"}, false, 1, {}, "SDL: X connection refused, twice"},
        {{"SDL: X connection refused", "SDL: No available video device"},
         false,
         1,
         {},
         "SDL: X connection refused; then SDL: No available video device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.front());
        s_answers = c.answers;
        s_attempts = 0;
        s_pauses = 0;
        std::string why;
        bool opened = false;
        EXPECT_EQ(c.logged, basalt::test::loggedLines([&] { opened = ccOpenDisplay(&why); }));
        EXPECT_EQ(c.opened, opened);
        EXPECT_EQ(c.answers.size(), s_attempts);
        EXPECT_EQ(c.pauses, s_pauses);
        EXPECT_EQ(c.why, why);
    }
}

// A run asked for a window where the display refuses both attempts runs
// headless and says why, in SDL's words, in its one line; one refusal alone
// still gets the window.
TEST_F(DisplayOpening, ARunFallsBackHeadlessOnlyAfterTwoRefusalsAndSaysSDLsReason)
{
    basalt::test::ScopedEnvironment environment;
    environment.set("SDL_VIDEODRIVER", nullptr);
    environment.set("DISPLAY", ":7");
    struct Case
    {
        std::vector<std::string> answers;
        std::string line;
    } cases[] = {
        {{"SDL: Authorization required", "SDL: Authorization required"},
         "Basalt: no usable display (SDL: Authorization required, twice): running headless, with no window"},
        {{"SDL: Authorization required", "ok"},
         "Basalt: the display refused the first attempt to open it (SDL: Authorization required); the second went "
         "through"},
    };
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

// With no display behind DISPLAY, the reason given is the one of the driver
// SDL tried for that display, not an error left over from before the attempt
// (planted here) nor one from SDL's probe of another video driver (a
// console driver finding no device, say) on its way to a driver without a
// screen. SDL's video must not run yet, so the opening runs in a program of
// its own: the test's child, started anew, which reports the reason.
TEST(DisplayOpeningOnSDL, AnUnreachableDisplayGivesTheReasonOfItsOwnDriver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const planted = "an error planted before the attempt";
    // A display number no X server on this machine holds: neither its lock
    // file nor its socket is there (a test machine may well run one on :99).
    int number = 4000;
    while (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0 ||
           access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) {
        ++number;
    }
    const std::string display = ":" + std::to_string(number);
    auto openWithAStaleError = [planted, &display] {
        basalt::test::ScopedEnvironment environment;
        environment.set("SDL_VIDEODRIVER", nullptr);
        environment.set("WAYLAND_DISPLAY", nullptr);
        environment.set("DISPLAY", display.c_str());
        SDL_SetError("%s", planted);
        std::string why;
        const bool opened = ccOpenDisplay(&why);
        fprintf(stderr, "reason: %s\n", why.c_str());
        // No leak check in the child: the display libraries keep what they
        // loaded for the life of the process.
        _exit(!opened && why.find(planted) == std::string::npos ? 0 : 1);
    };
    EXPECT_EXIT(openWithAStaleError(), ::testing::ExitedWithCode(0),
                "reason: SDL's x11 driver(: [^\n]+| gave no reason), twice\n");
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

// A game whose launch fails, after starting its display link as games do,
// ends the run with 1 at once: no frame runs and no screenshot is written.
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
        CCEGLView::sharedOpenGLView()->closeWindow();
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
