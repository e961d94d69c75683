/*
 * Keeps one launched app alive for a whole test program. The first start() creates the session and
 * gives the director the test window; later calls return at once unless a case has ended the
 * director. Between cases returnTo() brings the scene stack back to one scene and drops leftover
 * work. A global test environment calls end() after the last case, which shuts down the director
 * before the session and its app are deleted.
 */
#include "support/AppSession.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "audio/facade/SimpleAudioEngine.h"
#include "basalt/actions/CCActionManager.h"
#include "basalt/base/CCArray.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/application/CCDirectorCaller.h"
#include "basalt/scheduler/CCScheduler.h"
#include "basalt/touch/CCTouchDispatcher.h"

using namespace basalt;

namespace kelmor_test {

namespace {

AppSession* g_session = nullptr;

}  // namespace

AppSession& AppSession::start(test::HeadlessGL& gl)
{
    SDL_Window* window = static_cast<SDL_Window*>(gl.window());
    if (!g_session) {
        g_session = new AppSession();
        // Measured only when the session is created, so a resize by a case does not change the
        // recorded size.
        SDL_GetWindowSize(window, &g_session->windowWidth, &g_session->windowHeight);
    }
    CCDirector* director = CCDirector::sharedDirector();
    // A director with a view is already running. One without a view is either new or was ended by
    // a case, and takes the launch below.
    if (director->getOpenGLView()) return *g_session;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (!view->adoptWindow(window, gl.context())) {
        // This records a failure without stopping, so the steps below still run.
        ADD_FAILURE() << "the GL view cannot adopt the test window";
    }
    director->setOpenGLView(view);
    g_session->design = view->getDesignResolutionSize();
    g_session->policy = view->getResolutionPolicy();
    g_session->animationInterval = director->getAnimationInterval();
    // On a relaunch the blank scene of the earlier director is still held; it is let go before a
    // new one takes its place.
    if (g_session->m_blank) g_session->m_blank->release();
    g_session->m_blank = CCScene::create();
    g_session->m_blank->retain();
    director->runWithScene(g_session->m_blank);
    // One pass makes the blank scene the running one before the caller goes on.
    director->mainLoopWithoutDrawing();
    return *g_session;
}

void AppSession::returnTo(CCScene* base)
{
    CCDirector* director = CCDirector::sharedDirector();
    if (!director->getOpenGLView()) return;
    // Done before the scenes change, so no timer, action or touch target of the last case is still
    // registered when they exit.
    forgetScheduledWork();
    CCArray* scenes = director->getScenesStack();
    while (scenes->count() > 1) director->popScene();
    if (scenes->count() == 1 && scenes->objectAtIndex(0) != base) director->replaceScene(base);
    if (director->isPaused()) director->resume();
    CCDisplayLinkDirector* link = dynamic_cast<CCDisplayLinkDirector*>(director);
    if (link && link->isInvalid()) link->startAnimation();
    // Pops and replacements only name the next scene; this pass carries out the switch.
    if (director->getNextScene()) director->mainLoopWithoutDrawing();
    // The switch may have ended the director (a scene's exit ending it).
    if (CCDirector::sharedDirector()->getOpenGLView()) forgetScheduledWork();
}

void AppSession::forgetScheduledWork()
{
    CCDirector* director = CCDirector::sharedDirector();
    // Priorities up to and including the system one are spared.
    director->getScheduler()->unscheduleAllWithMinPriority(kCCPrioritySystem + 1);
    director->getScheduler()->setTimeScale(1.0f);
    director->getActionManager()->removeAllActions();
    director->getTouchDispatcher()->removeAllDelegates();
}

void AppSession::resizeWindow(test::HeadlessGL& gl, int width, int height)
{
    SDL_Window* window = static_cast<SDL_Window*>(gl.window());
    SDL_SetWindowSize(window, width, height);
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // The event goes straight to the view and not through SDL's queue, so the new size is handled
    // before this returns.
    CCEGLView::sharedOpenGLView()->handleEvent(e);
}

AppSession::~AppSession()
{
    if (m_blank) m_blank->release();
}

void AppSession::end()
{
    if (!g_session) return;
    CCDirector* director = CCDirector::sharedDirector();
    if (director->getOpenGLView()) {
        director->end();
        // One pass after end() lets the director finish before the shared objects below are
        // released.
        director->mainLoop();
    }
    CCDirectorCaller::destroy();
    AppDelegate::releaseSharedResources();
    // The destructor releases the blank scene first; the app and the clock are members and go
    // after it.
    delete g_session;
    g_session = nullptr;
    // As the app does at exit: the sound devices are closed, not left open.
    BasaltAudio::SimpleAudioEngine::end();
    test::HeadlessGL::instance().makeCurrent();
}

// Declared outside the unnamed namespace because the friend declaration that opens the private
// end() names this class in kelmor_test.
class AppSessionEnd : public ::testing::Environment
{
public:
    void TearDown() override { AppSession::end(); }
};

namespace {

::testing::Environment* const g_appSessionEnd = ::testing::AddGlobalTestEnvironment(new AppSessionEnd());

}  // namespace

}  // namespace kelmor_test
