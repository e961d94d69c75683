#pragma once
// The app launched as the platform launches it, drawing into the test
// program's window on a clock that only the test moves, with a recording
// platform shell behind the bridge. Touches go through the GL view as the
// platform's would.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/AppBridge.h"
#include "app/AppConfig.h"
#include "app/AppDelegate.h"
#include "app/GameRegistry.h"
#include "app/RecordingPlatform.h"
#include "app/RemoteSwitches.h"
#include "basalt/director/CCDirector.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/application/CCDirectorCaller.h"
#include "basalt/application/CCEGLView.h"
#include "basalt/platform/CCUserDefault.h"
#include "extensions/network/CCHttpClient.h"
#include "support/HeadlessGL.h"
#include "support/SettableClock.h"
#include "support/SyntheticTouch.h"

namespace kelmor_test {

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppSettings();
        resetRemoteSwitches();
        resetInterstitialTurn();
        AppConfig.storeHost = "store.example";
        gl = &basalt::test::HeadlessGL::instance();
        gl->makeCurrent();
        clock.reset(new basalt::test::ScopedSettableClock(1000.0));
        app.reset(new AppDelegate());
        platform.reset(new RecordingPlatform());
        director = basalt::CCDirector::sharedDirector();
        view = basalt::CCEGLView::sharedOpenGLView();
        ASSERT_TRUE(view->adoptWindow(static_cast<SDL_Window*>(gl->window()), gl->context()));
        touches.reset(new basalt::test::SyntheticTouches(view));
        basalt::CCUserDefault* d = basalt::CCUserDefault::sharedUserDefault();
        d->setBoolForKey("hasrate100", false);
        d->setIntegerForKey("vorkeshkey", 0);
        d->setIntegerForKey("isSharedKey100", 0);
    }
    void TearDown() override
    {
        touches.reset();
        for (int id = 1; id < kGameIdCount; ++id) registerGameScene(id, nullptr);
        basalt::extension::CCHttpClient::destroyInstance();
        director->end();
        director->mainLoop();
        basalt::CCDirectorCaller::destroy();
        platform.reset();
        AppDelegate::releaseSharedResources();
        app.reset();
        clock.reset();
        gl->makeCurrent();
        resetAppSettings();
        resetRemoteSwitches();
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
    std::unique_ptr<basalt::test::ScopedSettableClock> clock;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<RecordingPlatform> platform;
    std::unique_ptr<basalt::test::SyntheticTouches> touches;
    basalt::CCDirector* director = nullptr;
    basalt::CCEGLView* view = nullptr;
};

}  // namespace kelmor_test
