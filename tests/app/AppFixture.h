#pragma once
// The app launched as the platform launches it, drawing into the test
// program's window on a clock that only the test moves, with a recording
// platform shell behind the bridge. Touches go through the GL view as the
// platform's would.
//
// The app starts once per test program, with the first case, and stays for
// the rest of it: the director keeps its view, shaders and caches (the
// launch's textures, frames and fonts), so a launch in a later case finds
// its images decoded. Each case begins on a new blank scene, at 1000 s on
// the clock, with the app's settings, remote switches, tables and strings
// as the program started, no preferences stored and nothing scheduled,
// running or listening for touches that an earlier case left. A case that
// ends the director leaves a new one without a view: the next case starts
// the app again.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "app/AppBridge.h"
#include "app/AppConfig.h"
#include "app/AppDelegate.h"
#include "app/GameOverLayer.h"
#include "app/GameRegistry.h"
#include "app/RecordingPlatform.h"
#include "app/RemoteSwitches.h"
#include "audio/SimpleAudioEngine.h"
#include "basalt/actions/CCActionManager.h"
#include "basalt/base/CCArray.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/application/CCDirectorCaller.h"
#include "basalt/application/CCEGLView.h"
#include "basalt/platform/CCUserDefault.h"
#include "basalt/scheduler/CCScheduler.h"
#include "basalt/support/CCNotificationCenter.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/network/CCHttpClient.h"
#include "support/HeadlessGL.h"
#include "support/SettableClock.h"
#include "support/SyntheticTouch.h"
#include "support/TestFiles.h"

namespace kelmor_test {

// What outlives the cases of one test program: the application, the clock
// the director reads, and the view's size and design as the program began.
struct AppProgramSession
{
    basalt::test::ScopedSettableClock clock{1000.0};
    AppDelegate app;
    int windowWidth = 0, windowHeight = 0;
    basalt::CCSize design;
    basalt::ResolutionPolicy policy = basalt::kResolutionUnKnown;
    double animationInterval = 1.0 / 60;

    static AppProgramSession*& current()
    {
        static AppProgramSession* session = nullptr;
        return session;
    }

    // The session, with a director drawing a blank scene into the test
    // window: made by the program's first case, or again after a case
    // ended the director.
    static AppProgramSession& start(basalt::test::HeadlessGL& gl)
    {
        AppProgramSession*& session = current();
        SDL_Window* window = static_cast<SDL_Window*>(gl.window());
        basalt::CCEGLView* view = basalt::CCEGLView::sharedOpenGLView();
        if (!session) {
            session = new AppProgramSession();
            SDL_GetWindowSize(window, &session->windowWidth, &session->windowHeight);
        }
        basalt::CCDirector* director = basalt::CCDirector::sharedDirector();
        if (director->getOpenGLView()) return *session;
        if (!view->adoptWindow(window, gl.context())) {
            ADD_FAILURE() << "the GL view cannot adopt the test window";
        }
        director->setOpenGLView(view);
        session->design = view->getDesignResolutionSize();
        session->policy = view->getResolutionPolicy();
        session->animationInterval = director->getAnimationInterval();
        director->runWithScene(basalt::CCScene::create());
        director->mainLoopWithoutDrawing();
        return *session;
    }

    // Puts the director back to one new blank scene with nothing of the
    // last case scheduled, running or registered for touches, the window
    // and the view as the program began. Its scenes exit and are cleaned up.
    void rewind(basalt::test::HeadlessGL& gl)
    {
        basalt::CCDirector* director = basalt::CCDirector::sharedDirector();
        if (!director->getOpenGLView()) return;
        forgetScheduledWork(director);
        basalt::CCArray* scenes = director->getScenesStack();
        while (scenes->count() > 1) director->popScene();
        director->replaceScene(basalt::CCScene::create());
        if (director->isPaused()) director->resume();
        basalt::CCDisplayLinkDirector* link = dynamic_cast<basalt::CCDisplayLinkDirector*>(director);
        if (link && link->isInvalid()) link->startAnimation();
        director->mainLoopWithoutDrawing();
        forgetScheduledWork(director);

        basalt::CCEGLView* view = basalt::CCEGLView::sharedOpenGLView();
        int w = 0, h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(gl.window()), &w, &h);
        if (w != windowWidth || h != windowHeight) resizeWindow(gl, windowWidth, windowHeight);
        if (policy != basalt::kResolutionUnKnown) view->setDesignResolutionSize(design.width, design.height, policy);
        director->setAnimationInterval(animationInterval);
        director->setProjection(basalt::kCCDirectorProjectionDefault);
    }

    // Resizes the test window as a person would, and tells the view.
    static void resizeWindow(basalt::test::HeadlessGL& gl, int width, int height)
    {
        SDL_Window* window = static_cast<SDL_Window*>(gl.window());
        SDL_SetWindowSize(window, width, height);
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        basalt::CCEGLView::sharedOpenGLView()->handleEvent(e);
    }

    // The action manager's own update runs at the system priority and stays.
    static void forgetScheduledWork(basalt::CCDirector* director)
    {
        director->getScheduler()->unscheduleAllWithMinPriority(basalt::kCCPrioritySystem + 1);
        director->getScheduler()->setTimeScale(1.0f);
        director->getActionManager()->removeAllActions();
        director->getTouchDispatcher()->removeAllDelegates();
    }

    // As the app does at exit: the director ends, the sound devices close.
    static void end()
    {
        AppProgramSession*& session = current();
        if (!session) return;
        basalt::CCDirector* director = basalt::CCDirector::sharedDirector();
        if (director->getOpenGLView()) {
            director->end();
            director->mainLoop();
        }
        basalt::CCDirectorCaller::destroy();
        AppDelegate::releaseSharedResources();
        delete session;
        session = nullptr;
        BasaltAudio::SimpleAudioEngine::end();
        basalt::test::HeadlessGL::instance().makeCurrent();
    }
};

// Ends the session after the program's last case.
class AppProgramSessionEnd : public ::testing::Environment
{
public:
    void TearDown() override { AppProgramSession::end(); }
};

inline ::testing::Environment* const g_appProgramSessionEnd = ::testing::AddGlobalTestEnvironment(
    new AppProgramSessionEnd());

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppState();
        AppConfig.storeHost = "store.example";
        gl = &basalt::test::HeadlessGL::instance();
        gl->makeCurrent();
        session = &AppProgramSession::start(*gl);
        // Tests of other fixtures between two of these may have left
        // something on the running scene (an alert, a box).
        session->rewind(*gl);
        session->clock.clock().set(basalt::ccTimevalFromSeconds(1000.0));
        clock = &session->clock;
        app = &session->app;
        platform.reset(new RecordingPlatform());
        director = basalt::CCDirector::sharedDirector();
        view = basalt::CCEGLView::sharedOpenGLView();
        // The clock went back to its start: the first frame takes no time.
        director->setNextDeltaTimeZero(true);
        touches.reset(new basalt::test::SyntheticTouches(view));
        basalt::CCUserDefault* d = basalt::CCUserDefault::sharedUserDefault();
        d->setBoolForKey("hasrate100", false);
        d->setIntegerForKey("vorkeshkey", 0);
        d->setIntegerForKey("isSharedKey100", 0);
    }
    void TearDown() override
    {
        touches.reset();
        basalt::extension::CCHttpClient::destroyInstance();
        session->rewind(*gl);
        for (int id = 1; id < kGameIdCount; ++id) registerGameScene(id, nullptr);
        basalt::CCNotificationCenter::purgeNotificationCenter();
        platform.reset();
        AppDelegate::releaseSharedResources();
        gl->makeCurrent();
        resetAppState();
    }
    // The app's settings and switches as the program started, and no
    // preferences stored.
    static void resetAppState()
    {
        resetAppSettings();
        resetRemoteSwitches();
        resetInterstitialTurn();
        gameOverCount = 0;
        basalt::CCUserDefault::purgeSharedUserDefault();
        std::remove((basalt::test::testHome() + "/preferences.plist").c_str());
    }
    // One display tick after the given time.
    void frame(double seconds = 1.0 / 60)
    {
        clock->advance(seconds);
        director->mainLoop();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) frame();
    }
    // A touch that begins and ends on the centre of a node, through the view.
    void tapNode(basalt::CCNode* node)
    {
        basalt::CCPoint world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                                  : node->getPosition();
        tapWorld(world);
    }
    void tapWorld(const basalt::CCPoint& world)
    {
        basalt::CCPoint ui = director->convertToUI(world);
        const basalt::CCRect& viewport = view->getViewPortRect();
        touches->tap(0, ui.x * view->getScaleX() + viewport.origin.x, ui.y * view->getScaleY() + viewport.origin.y);
    }

    basalt::test::HeadlessGL* gl = nullptr;
    AppProgramSession* session = nullptr;
    basalt::test::ScopedSettableClock* clock = nullptr;  // the program's
    AppDelegate* app = nullptr;                          // the program's
    std::unique_ptr<RecordingPlatform> platform;
    std::unique_ptr<basalt::test::SyntheticTouches> touches;
    basalt::CCDirector* director = nullptr;
    basalt::CCEGLView* view = nullptr;
};

}  // namespace kelmor_test
