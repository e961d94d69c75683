/*
 * Checks the director's frame loop on a clock that the test controls: the time step it hands to
 * scenes, pausing and stopping, the order of drawing, the life of autoreleased objects and the
 * pace of the application's loop. Many cases run a LogScene and call frame(), which moves the
 * clock and then ticks once. The first tick after runWithScene only enters the scene, so a scene's
 * update count runs one behind the ticks. Cases that use app->runMainLoop let the loop move the
 * clock and compare clock->seconds() before and after. A case that purges the director itself must
 * null the fixture's pointer, or TearDown would end it a second time.
 */
#include "DirectorFixture.h"

#include <GLES2/gl2.h>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/keypad/CCKeypadDispatcher.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/scheduler/CCScheduler.h"

using namespace basalt;
using basalt::test::DirectorTest;
using basalt::test::LogScene;

namespace {

TEST_F(DirectorTest, DeltaTimeFollowsTheClockAndNeverGoesNegative)
{
    LogScene* a = scene("a");
    a->scheduleUpdate();
    director->runWithScene(a);
    // Enters the scene, so that the first row of the table already produces an update with a step
    // to read.
    frame();
    // Rows run in sequence on one clock, so each depends on those before it. After the step back
    // of 0.2 the next 0.1 still lies below the clock's highest reading; measuring from that high
    // point would give zero instead of 0.1.
    struct Step
    {
        double advance;
        float dt;
    } steps[] = {
        {1.0 / 60, 1.0f / 60}, {0.5, 0.5f}, {-0.2, 0.0f},  // the clock went back
        {0.1, 0.1f},                                       // measured from the earlier time the clock went back to
        {3.0, 3.0f},                                       // a long stall is not clamped
        {0.0, 0.0f},
    };
    for (const Step& s : steps) {
        frame(s.advance);
        EXPECT_NEAR(director->getDeltaTime(), s.dt, 1e-5) << "after " << s.advance;
        EXPECT_NEAR(a->lastDt, s.dt, 1e-5) << "after " << s.advance;
    }
}

TEST_F(DirectorTest, NextDeltaTimeZeroSkipsOneStep)
{
    director->runWithScene(scene("a"));
    frame();
    director->setNextDeltaTimeZero(true);
    // The half second passes on the clock but is dropped from the step. The skipped tick still
    // moves the starting point for the next one, so the following frame reads 0.25 and not 0.75,
    // and the flag has cleared itself.
    frame(0.5);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.0f);
    EXPECT_FALSE(director->isNextDeltaTimeZero());
    frame(0.25);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
}

TEST_F(DirectorTest, PausedDirectorDrawsSlowlyWithoutUpdatesAndResumesWithAZeroStep)
{
    LogScene* a = scene("a");
    a->scheduleUpdate();
    director->runWithScene(a);
    frame();
    frame();
    ASSERT_EQ(a->updates, 1);

    director->pause();
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    // The caller's interval counts display refreshes: 0.25 s at 60 a second is 15, and the 1/60 s
    // restored by resume is 1.
    EXPECT_EQ(CCDirectorCaller::currentDirectorCaller()->getInterval(), 15);
    director->pause();  // a second pause keeps the saved interval
    unsigned int drawn = director->getTotalFrames();
    frame(0.25);
    frame(0.25);
    EXPECT_EQ(a->updates, 1);
    // Both paused ticks are still drawn and counted, although the scene gets no update from them.
    EXPECT_EQ(director->getTotalFrames(), drawn + 2);

    // Five seconds pass with no tick. The next frame adds no time of its own, so an ordinary
    // measurement would report 5; the scene must instead be updated once with a step of 0, and the
    // frame after it measures 0.1 as usual.
    clock->advance(5.0);
    director->resume();
    EXPECT_FALSE(director->isPaused());
    // Had the second pause saved the interval again, it would have stored the paused 0.25 and
    // resume would bring that back.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(CCDirectorCaller::currentDirectorCaller()->getInterval(), 1);
    frame(0.0);
    EXPECT_EQ(a->updates, 2);
    EXPECT_FLOAT_EQ(a->lastDt, 0.0f);
    frame(0.1);
    EXPECT_NEAR(a->lastDt, 0.1f, 1e-5);
}

TEST_F(DirectorTest, StoppedAnimationDrawsNothingUntilStarted)
{
    director->runWithScene(scene("a"));
    frame();
    unsigned int drawn = director->getTotalFrames();
    director->stopAnimation();
    // frame() calls mainLoop directly, without the display caller, so the stop has to hold inside
    // the director too.
    frame();
    frame();
    EXPECT_EQ(director->getTotalFrames(), drawn);
    director->startAnimation();
    frame();
    EXPECT_EQ(director->getTotalFrames(), drawn + 1);
}

// Records whether it is still alive.
class Tracker : public CCObject
{
public:
    // The flag is written through the pointer at both ends of the object's life, so it must
    // outlive the tracker. Trackers that share a flag overwrite each other's state, and the flag
    // then tells only of the latest construction or destruction.
    explicit Tracker(bool* aliveFlag)
        : alive(aliveFlag)
    {
        *alive = true;
    }
    ~Tracker() override { *alive = false; }
    bool* alive;
};

// Runs a callback at the moment the director visits it. The override does not call CCNode::visit,
// so the probe draws nothing and visits no children.
class VisitProbe : public CCNode
{
public:
    std::function<void()> onVisit;
    void visit() override
    {
        if (onVisit) onVisit();
    }
};

TEST_F(DirectorTest, ObjectsAutoreleasedDuringAFrameGoAfterIt)
{
    LogScene* a = scene("a");
    a->scheduleUpdate();
    bool alive = false;
    bool aliveWhenDrawn = false;
    // Made during the update, so the pool's reference is the only one. The object must still exist
    // when the notification node is visited later in the same frame, and be gone once the tick
    // returns.
    a->onUpdate = [&](float) { (new Tracker(&alive))->autorelease(); };
    VisitProbe* probe = new VisitProbe();
    probe->onVisit = [&] { aliveWhenDrawn = alive; };
    director->setNotificationNode(probe);
    // The director now holds the probe; dropping the creator's reference means that clearing the
    // notification node frees it.
    probe->release();
    director->runWithScene(a);
    frame();
    // The first tick only enters the scene; this one updates it and so creates the tracker.
    frame();
    EXPECT_TRUE(aliveWhenDrawn);
    EXPECT_FALSE(alive);
    // The callback refers to locals of this body, and TearDown ticks the director once more, so
    // the probe must not stay attached.
    director->setNotificationNode(nullptr);
}

TEST_F(DirectorTest, NotificationNodeIsVisitedAfterTheScene)
{
    std::vector<std::string> order;
    class SceneProbe : public CCScene
    {
    public:
        // Has no initial value, so it must be set before the scene is first visited.
        std::vector<std::string>* order;
        void visit() override { order->push_back("scene"); }
    };
    SceneProbe* s = new SceneProbe();
    s->order = &order;
    s->init();
    s->autorelease();
    VisitProbe* probe = new VisitProbe();
    probe->onVisit = [&] { order.push_back("notification"); };
    director->setNotificationNode(probe);
    EXPECT_EQ(director->getNotificationNode(), probe);
    probe->release();
    director->runWithScene(s);
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"scene", "notification"}));
    director->setNotificationNode(nullptr);
}

TEST_F(DirectorTest, TickWithoutDrawingMovesTimeAndScenesAndDrawingShowsTheResult)
{
    // The frame starts blue; only a drawn frame turns it red.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    int visits = 0;
    VisitProbe* probe = new VisitProbe();
    probe->onVisit = [&] { ++visits; };
    director->setNotificationNode(probe);
    probe->release();
    LogScene* a = scene("a");
    a->scheduleUpdate();
    bool alive = false;
    a->onUpdate = [&](float) { (new Tracker(&alive))->autorelease(); };
    LogScene* b = scene("b");
    b->scheduleUpdate();
    b->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255)));
    director->runWithScene(a);
    const unsigned int drawn = director->getTotalFrames();

    director->mainLoopWithoutDrawing();
    clock->advance(0.5);
    // The first tick entered the scene, so this is its first update and its step is the whole 0.5
    // between the two ticks.
    director->mainLoopWithoutDrawing();
    EXPECT_EQ(a->updates, 1);
    EXPECT_FLOAT_EQ(a->lastDt, 0.5f);
    EXPECT_FALSE(alive) << "the tick's autoreleased objects outlived it";
    // The switch waits for the next tick. That tick updates a a second time, takes it down and
    // only then enters b, so b has had no update yet. The log shows a destroyed in the same tick,
    // so a must not be used afterwards.
    director->replaceScene(b);
    clock->advance(0.25);
    director->mainLoopWithoutDrawing();
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:enterDone", "a:update", "a:update", "a:exitStart", "a:exit",
                                             "a:cleanup", "a:dealloc", "b:enter", "b:enterDone"}));
    EXPECT_EQ(director->getTotalFrames(), drawn);
    // The notification node belongs to drawing, so an undrawn tick leaves it unvisited as well.
    EXPECT_EQ(visits, 0);
    glFinish();
    EXPECT_TRUE(test::near(gl->readPixel(320, 480), test::Pixel{0, 0, 255, 255}))
        << test::toString(gl->readPixel(320, 480));

    // Drawing shows the scene as it stands and moves no time.
    director->renderScene();
    EXPECT_EQ(director->getTotalFrames(), drawn + 1);
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_TRUE(test::near(gl->readPixel(320, 480), test::Pixel{255, 0, 0, 255}))
        << test::toString(gl->readPixel(320, 480));

    // An ended director goes at the next tick, drawn or not.
    director->setNotificationNode(nullptr);
    director->end();
    director->mainLoopWithoutDrawing();
    director = nullptr;
    EXPECT_EQ(CCDirectorCaller::currentDirectorCaller(), nullptr);
}

TEST_F(DirectorTest, DisplayLinkRunsFramesAtTheAnimationInterval)
{
    LogScene* a = scene("a");
    a->scheduleUpdate();
    app->onLaunch = [&] {
        director->setAnimationInterval(1.0 / 60);
        director->runWithScene(a);
        return true;
    };
    // Launches through onLaunch and returns without ticking: the total of 5 below comes from the
    // loop alone.
    EXPECT_EQ(app->run(), 0);
    double start = clock->seconds();
    EXPECT_EQ(app->runMainLoop(5), 5);
    EXPECT_EQ(director->getTotalFrames(), 5u);
    // The first frame enters the scene; the other four update it a period apart.
    EXPECT_EQ(a->updates, 4);
    EXPECT_NEAR(a->lastDt, 1.0 / 60, 1e-5);
    EXPECT_NEAR(clock->seconds() - start, 5 / 60.0, 1e-5);

    // Undrawn ticks keep the same pace and move the scene on as drawn ones
    // do, and draw nothing.
    EXPECT_EQ(app->runMainLoop(3, false), 3);
    EXPECT_EQ(director->getTotalFrames(), 5u);
    // Four updates from the drawn ticks plus one for each of the three undrawn ones.
    EXPECT_EQ(a->updates, 7);
    EXPECT_NEAR(a->lastDt, 1.0 / 60, 1e-5);
    EXPECT_NEAR(clock->seconds() - start, 8 / 60.0, 1e-5);
}

TEST_F(DirectorTest, IntervalShorterThanARefreshStillDrawsEveryRefresh)
{
    LogScene* a = scene("a");
    a->scheduleUpdate();
    director->runWithScene(a);
    // A quarter of a refresh. The loop cannot tick more often than the display refreshes, so four
    // ticks take 4/60 s and not 4/240, and each step stays 1/60.
    director->setAnimationInterval(1.0 / 240);
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    double start = clock->seconds();
    EXPECT_EQ(app->runMainLoop(4), 4);
    EXPECT_EQ(director->getTotalFrames(), 4u);
    EXPECT_NEAR(a->lastDt, 1.0 / 60, 1e-5);
    EXPECT_NEAR(clock->seconds() - start, 4 / 60.0, 1e-5);
}

TEST_F(DirectorTest, PausedLoopTicksFourTimesASecond)
{
    LogScene* a = scene("a");
    a->scheduleUpdate();
    director->runWithScene(a);
    // One tick to enter the scene and one to update it, which gives a count to compare with after
    // the pause.
    app->runMainLoop(2);
    int updates = a->updates;
    director->pause();
    double start = clock->seconds();
    EXPECT_EQ(app->runMainLoop(4), 4);
    // Four paused ticks of 0.25 s each make one second on the clock.
    EXPECT_NEAR(clock->seconds() - start, 1.0, 1e-5);
    EXPECT_EQ(a->updates, updates);
}

TEST_F(DirectorTest, LoopEndsWhenTheDirectorIsPurged)
{
    director->runWithScene(scene("a"));
    app->runMainLoop(1);
    director->end();
    // The loop may run 100 ticks but stops after the one that purges the director, which is itself
    // counted. With no director caller left, the later call returns 0 at once.
    EXPECT_EQ(app->runMainLoop(100), 1);  // the purging tick
    director = nullptr;
    EXPECT_EQ(CCDirectorCaller::currentDirectorCaller(), nullptr);
    EXPECT_EQ(app->runMainLoop(100), 0);
}

TEST_F(DirectorTest, BackgroundAndForegroundFollowTheWindow)
{
    app->onLaunch = [&] {
        director->runWithScene(scene("a"));
        return true;
    };
    app->run();
    // Drops events already queued, for instance by creating the window, so that only the two
    // pushed below can reach the counters.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (Uint8 what : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        // The event names the view's own window, since the case is about what happens to that
        // window.
        e.window.windowID = SDL_GetWindowID(view->getWindow());
        e.window.event = what;
        SDL_PushEvent(&e);
        app->runMainLoop(1);
    }
    EXPECT_EQ(app->backgrounds, 1);
    EXPECT_EQ(app->foregrounds, 1);
}

}  // namespace

namespace {

TEST_F(DirectorTest, StatisticsCountFramesAndResetTheDrawCounterOnlyWhenShown)
{
    director->runWithScene(scene("a"));
    frame();
    struct Case
    {
        bool shown;
        unsigned int drawsAfter;
    } cases[] = {{false, 7u}, {true, 0u}};
    for (const Case& c : cases) {
        director->setDisplayStats(c.shown);
        // The scene has nothing to draw, so a planted 7 survives a frame with statistics hidden.
        // With them shown, the frame must leave the counter at 0.
        g_uNumberOfDraws = 7;
        frame();
        EXPECT_EQ(g_uNumberOfDraws, c.drawsAfter) << "shown " << c.shown;
    }
    // Time spent on the frame is measured after the swap; the clock did not
    // move during it.
    EXPECT_FLOAT_EQ(director->getSecondsPerFrame(), 0.0f);
    director->setDisplayStats(false);
    // The counter is a global that outlives the fixture, so it is put back for later cases.
    g_uNumberOfDraws = 0;
}

TEST_F(DirectorTest, OwnedServicesAreReplacedWithTheirReferences)
{
    CCScheduler* replacement = new CCScheduler();
    CCScheduler* original = director->getScheduler();
    // Keeps the original alive while the director holds the replacement; without this reference,
    // setting it back could use a freed object.
    original->retain();
    // Nodes made so far (the statistics labels) hold the scheduler too.
    const unsigned int held = original->retainCount();
    director->setScheduler(director->getScheduler());  // the same one: nothing changes
    EXPECT_EQ(original->retainCount(), held);
    director->setScheduler(replacement);
    EXPECT_EQ(director->getScheduler(), replacement);
    EXPECT_EQ(replacement->retainCount(), 2u);
    // Only the director's reference goes: whatever nodes hold, and the one taken above, stay.
    EXPECT_EQ(original->retainCount(), held - 1);
    // The director takes the original back and lets go of the replacement, leaving the replacement
    // with its creator's reference alone, so the release below frees it.
    director->setScheduler(original);
    original->release();
    replacement->release();

    CCKeypadDispatcher* keypad = director->getKeypadDispatcher();
    ASSERT_NE(keypad, nullptr);
    // A setter that released the old value before retaining the new one could destroy the
    // dispatcher here, when both are the same object.
    director->setKeypadDispatcher(keypad);  // setting the same one keeps it alive
    EXPECT_EQ(director->getKeypadDispatcher(), keypad);
    EXPECT_NE(director->getAccelerometer(), nullptr);
    EXPECT_NE(director->getTouchDispatcher(), nullptr);
    EXPECT_NE(director->getActionManager(), nullptr);
}

}  // namespace
