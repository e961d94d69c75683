/*
 * Drives a director one frame() at a time and checks scene changes against the shared log, where
 * scenes write their lifecycle events in order. A scene change is queued by the call and carried
 * out by the following frame(), so checks made between the two still see the old state. Most tests
 * enter a first scene, clear the log and then compare the exact events of the change under test.
 * The later tests cover the director's end, touches arriving after it, and refused calls.
 */
#include "DirectorFixture.h"

#include <functional>

#include "basalt/base/CCArray.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/scheduler/CCScheduler.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "support/SyntheticTouch.h"

using namespace basalt;
using basalt::test::DirectorTest;
using basalt::test::LogScene;

namespace {

using Log = std::vector<std::string>;

TEST_F(DirectorTest, RunWithSceneEntersTheSceneAtTheFirstFrame)
{
    LogScene* a = scene("a");
    director->runWithScene(a);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_TRUE(log.empty());
    frame();
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(log, (Log{"a:enter", "a:enterDone"}));
    EXPECT_TRUE(a->isRunning());
}

// The stack keeps its reference to a, so its events stop at a:exit, with no cleanup or dealloc.
TEST_F(DirectorTest, PushKeepsTheRunningSceneOnTheStackWithoutCleanup)
{
    LogScene* a = scene("a");
    director->runWithScene(a);
    frame();
    log.clear();
    LogScene* b = scene("b");
    director->pushScene(b);
    EXPECT_EQ(director->getRunningScene(), a) << "the switch waits for the next frame";
    frame();
    EXPECT_EQ(log, (Log{"a:exitStart", "a:exit", "b:enter", "b:enterDone"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(director->getScenesStack()->count(), 2u);
    EXPECT_FALSE(a->isRunning());
}

TEST_F(DirectorTest, ReplaceExitsCleansUpAndReleasesTheOldScene)
{
    director->runWithScene(scene("a"));
    // This frame also drains the autorelease pool, leaving a held by the director alone. That is
    // why a:dealloc falls inside the next switch, ahead of b:enter, and why no pointer to a is
    // kept.
    frame();
    log.clear();
    director->replaceScene(scene("b"));
    frame();
    EXPECT_EQ(log, (Log{"a:exitStart", "a:exit", "a:cleanup", "a:dealloc", "b:enter", "b:enterDone"}));
    EXPECT_EQ(director->getScenesStack()->count(), 1u);
}

TEST_F(DirectorTest, PopRunsTheLowerSceneAgainAndCleansUpThePoppedOne)
{
    LogScene* a = scene("a");
    director->runWithScene(a);
    frame();
    director->pushScene(scene("b"));
    frame();
    log.clear();
    director->popScene();
    frame();
    EXPECT_EQ(log, (Log{"b:exitStart", "b:exit", "b:cleanup", "b:dealloc", "a:enter", "a:enterDone"}));
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(director->getScenesStack()->count(), 1u);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirectorAtTheNextTick)
{
    director->runWithScene(scene("a"));
    frame();
    // Without a display link here, the null check after the purge would prove nothing.
    ASSERT_NE(CCDirectorCaller::currentDirectorCaller(), nullptr);
    log.clear();
    unsigned int framesBefore = director->getTotalFrames();
    director->popScene();
    EXPECT_EQ(framesBefore, director->getTotalFrames());
    frame();  // purges instead of drawing
    // The purge freed the director, so the old pointer must not be used again; the log belongs to
    // the fixture and stays readable.
    director = nullptr;
    EXPECT_EQ(log, (Log{"a:exitStart", "a:exit", "a:cleanup", "a:dealloc"}));
    // The display link went with the view.
    EXPECT_EQ(CCDirectorCaller::currentDirectorCaller(), nullptr);
    // The next use starts a fresh director with nothing running.
    director = CCDirector::sharedDirector();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 0u);
}

TEST_F(DirectorTest, TwoReplacesInOneFrameEnterOnlyTheSecond)
{
    director->runWithScene(scene("a"));
    frame();
    log.clear();
    director->replaceScene(scene("b"));
    director->replaceScene(scene("c"));
    frame();
    // b was never entered; it goes with the frame's autorelease pool.
    EXPECT_EQ(log, (Log{"a:exitStart", "a:exit", "a:cleanup", "a:dealloc", "c:enter", "c:enterDone", "b:dealloc"}));
    // Each replace swaps the top entry in place, a to b to c, so the count stays at 1.
    EXPECT_EQ(director->getScenesStack()->count(), 1u);
}

TEST_F(DirectorTest, TheSwitchComesAfterTheFramesUpdates)
{
    LogScene* a = scene("a");
    a->scheduleUpdate();
    director->runWithScene(a);
    frame();
    // The first frame enters a after that frame's updates have run; this one lets a update as the
    // running scene before the log is cleared.
    frame();
    log.clear();
    director->pushScene(scene("b"));
    frame();
    frame();
    // The outgoing scene still updates in the frame of the switch, then
    // waits paused on the stack.
    EXPECT_EQ(log, (Log{"a:update", "a:exitStart", "a:exit", "b:enter", "b:enterDone"}));
}

TEST_F(DirectorTest, ReplaceOrPopWithNothingOnTheStackIsHarmless)
{
    director->popScene();
    director->replaceScene(scene("a"));
    frame();
    // On an empty stack, replaceScene acts like runWithScene, and the earlier pop leaves nothing
    // pending that would end the director.
    EXPECT_EQ(log, (Log{"a:enter", "a:enterDone"}));
}

TEST_F(DirectorTest, TouchesAfterThePurgeReachNoDispatcher)
{
    // The shared view outlives the director: its touches must not reach the
    // freed dispatcher (the sanitizer reports a use after free otherwise).
    for (bool replacedFirst : {false, true}) {
        director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        director->runWithScene(scene("a"));
        frame();
        // In the second pass the director holds another view when it is purged, so the link from
        // the old view to the dispatcher has to be cut at the replacement, not at the purge.
        if (replacedFirst) director->setOpenGLView(new CCEGLView());
        director->end();
        frame();  // purges; the director and its touch dispatcher are gone
        director = nullptr;
        basalt::test::SyntheticTouches fingers(view);
        fingers.tap(1, 10, 10);
    }
    // A new director takes the view's touches again.
    director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    std::vector<int> began;
    struct Counter : public CCLayer
    {
        std::vector<int>* began;
        bool ccTouchBegan(CCTouch* t, CCEvent*) override
        {
            began->push_back(t->getID());
            // Returning false leaves the touch unclaimed, so this delegate is not sent its later
            // phases.
            return false;
        }
    };
    Counter* c = new Counter();
    c->init();
    c->began = &began;
    director->getTouchDispatcher()->addTargetedDelegate(c, 0, false);
    // The dispatcher holds its own reference, which keeps the layer alive for the tap below.
    c->release();
    basalt::test::SyntheticTouches fingers(view);
    fingers.tap(2, 10, 10);
    // The touch carries ID 0 although tap was given 2: the delegate sees the engine's own
    // numbering.
    EXPECT_EQ(began, (std::vector<int>{0}));
}

TEST_F(DirectorTest, SceneMisuseIsRefusedWithOneLineAndChangesNothing)
{
    LogScene* a = scene("a");
    director->runWithScene(a);
    frame();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* line;
    };
    // b is autoreleased and nothing retains it, so it may be used in the first case alone, before
    // the loop's first frame() drains the pool.
    LogScene* b = scene("b");
    const Case cases[] = {
        {"run while one runs", [&] { director->runWithScene(b); },
         "Basalt: CCDirector::runWithScene refused: a scene already runs; replace or push it instead\n"},
        {"run NULL", [&] { director->runWithScene(nullptr); },
         "Basalt: CCDirector::runWithScene refused: the scene is NULL\n"},
        {"push NULL", [&] { director->pushScene(nullptr); },
         "Basalt: CCDirector::pushScene refused: the scene is NULL\n"},
        {"replace with NULL", [&] { director->replaceScene(nullptr); },
         "Basalt: CCDirector::replaceScene refused: the scene is NULL\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        c.call();
        // Reading the output also ends the capture, which must happen before the next case starts
        // one. Comparing the whole text catches a second line as well.
        EXPECT_EQ(c.line, ::testing::internal::GetCapturedStderr());
        // A wrongly accepted scene would take over in the next frame, so the running scene is
        // checked after one.
        frame();
        EXPECT_EQ(director->getRunningScene(), a);
    }
}

}  // namespace
