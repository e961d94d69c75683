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

#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/launch/AppDelegate.h"
#include "app/play/GameOverLayer.h"
#include "app/base/GameRegistry.h"
#include "support/RecordingPlatform.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/support/CCNotificationCenter.h"
#include "extensions/network/CCHttpClient.h"
#include "support/HeadlessGL.h"
#include "support/AppSession.h"
#include "support/SettableClock.h"
#include "support/SyntheticTouch.h"
#include "support/TestFiles.h"

namespace kelmor_test {

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppState();
        AppConfig.storeHost = "store.example";
        gl = &basalt::test::HeadlessGL::instance();
        gl->makeCurrent();
        session = &AppSession::start(*gl);
        // Tests of other fixtures between two of these may have left
        // something on the running scene (an alert, a box).
        rewind();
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
        rewind();
        for (int id = 1; id < kGameIdCount; ++id) registerGameScene(id, nullptr);
        basalt::CCNotificationCenter::purgeNotificationCenter();
        platform.reset();
        AppDelegate::releaseSharedResources();
        gl->makeCurrent();
        resetAppState();
    }
    // A new blank scene with nothing of the last case left, the window and
    // the view as the program began.
    void rewind()
    {
        AppSession::returnTo(basalt::CCScene::create());
        basalt::CCDirector* current = basalt::CCDirector::sharedDirector();
        if (!current->getOpenGLView()) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(gl->window()), &w, &h);
        if (w != session->windowWidth || h != session->windowHeight) {
            AppSession::resizeWindow(*gl, session->windowWidth, session->windowHeight);
        }
        if (session->policy != basalt::kResolutionUnKnown) {
            basalt::CCEGLView::sharedOpenGLView()->setDesignResolutionSize(session->design.width,
                                                                           session->design.height, session->policy);
        }
        current->setAnimationInterval(session->animationInterval);
        current->setProjection(basalt::kCCDirectorProjectionDefault);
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
    // One display tick whose picture no one looks at: the scheduler runs
    // (the delayed calls, what other threads handed to the main thread,
    // the scene switches) and the frame's autoreleased objects go, but
    // nothing is drawn. A drawn frame of the app's scenes or of a box over
    // them costs several times a case's other work in the software
    // rasterizer.
    void tick(double seconds = 1.0 / 60)
    {
        clock->advance(seconds);
        director->mainLoopWithoutDrawing();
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
    AppSession* session = nullptr;
    basalt::test::ScopedSettableClock* clock = nullptr;  // the program's
    AppDelegate* app = nullptr;                          // the program's
    std::unique_ptr<RecordingPlatform> platform;
    std::unique_ptr<basalt::test::SyntheticTouches> touches;
    basalt::CCDirector* director = nullptr;
    basalt::CCEGLView* view = nullptr;
};

}  // namespace kelmor_test
