#pragma once
// A director drawing into the test program's window, on a clock that only
// moves when the test moves it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/application/CCApplication.h"
#include "basalt/application/CCDirectorCaller.h"
#include "basalt/view/CCEGLView.h"
#include "support/HeadlessGL.h"
#include "support/SettableClock.h"

namespace basalt {
namespace test {

class TestApplication : public CCApplication
{
public:
    std::function<bool()> onLaunch;
    int backgrounds = 0, foregrounds = 0;
    bool applicationDidFinishLaunching() override { return onLaunch ? onLaunch() : true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

// A scene that writes its life into a log.
class LogScene : public CCScene
{
public:
    static LogScene* make(const std::string& name, std::vector<std::string>* log)
    {
        LogScene* s = new LogScene(name, log);
        s->init();
        s->autorelease();
        return s;
    }
    ~LogScene() override { note("dealloc"); }
    void onEnter() override
    {
        note("enter");
        CCScene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note("enterDone");
        CCScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note("exitStart");
        CCScene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        note("exit");
        CCScene::onExit();
    }
    void cleanup() override
    {
        note("cleanup");
        CCScene::cleanup();
    }
    void update(float dt) override
    {
        note("update");
        lastDt = dt;
        ++updates;
        if (onUpdate) onUpdate(dt);
    }

    std::string name;
    std::vector<std::string>* log;
    float lastDt = -1;
    int updates = 0;
    std::function<void(float)> onUpdate;

private:
    LogScene(const std::string& n, std::vector<std::string>* l)
        : name(n)
        , log(l)
    {
    }
    void note(const char* what)
    {
        if (log) log->push_back(name + ":" + what);
    }
};

class DirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gl = &HeadlessGL::instance();
        gl->makeCurrent();
        clock.reset(new ScopedSettableClock(1000.0));
        app.reset(new TestApplication());
        director = CCDirector::sharedDirector();
        view = CCEGLView::sharedOpenGLView();
        ASSERT_TRUE(view->adoptWindow(static_cast<SDL_Window*>(gl->window()), gl->context()));
        director->setOpenGLView(view);
        view->setDesignResolutionSize(640, 960, kResolutionShowAll);
    }
    void TearDown() override
    {
        endDirector();
        app.reset();
        clock.reset();
        gl->makeCurrent();
    }
    // Ends the director as the app would: the next tick purges it.
    void endDirector()
    {
        if (director) {
            director->end();
            director->mainLoop();
            director = nullptr;
        }
        CCDirectorCaller::destroy();
    }
    // One display tick after the given time.
    void frame(double seconds = 1.0 / 60)
    {
        clock->advance(seconds);
        director->mainLoop();
    }
    // The same tick, not drawn: the scheduler, the scene switch and the
    // frame's autoreleased objects run as in a drawn frame. For the ticks
    // whose picture a case does not read: a drawn frame goes through the
    // software rasterizer.
    void tick(double seconds = 1.0 / 60)
    {
        clock->advance(seconds);
        director->mainLoopWithoutDrawing();
    }
    LogScene* scene(const std::string& name) { return LogScene::make(name, &log); }

    HeadlessGL* gl = nullptr;
    std::unique_ptr<ScopedSettableClock> clock;
    std::unique_ptr<TestApplication> app;
    CCDirector* director = nullptr;
    CCEGLView* view = nullptr;
    std::vector<std::string> log;
};

}  // namespace test
}  // namespace basalt
