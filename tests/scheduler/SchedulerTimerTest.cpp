/*
 * Checks when scheduled selectors fire, which time value they receive and when the scheduler lets
 * go of its targets. A test registers probes with sched, steps it with run(count, dt), then
 * compares the logged names, ticks and values and the probes' reference counts. A count of 1 means
 * the scheduler no longer holds the probe. Loops over cases share one sched, so they clear the log
 * and unschedule their probe on each pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SchedulerFixture.h"
#include "basalt/script/CCScriptSupport.h"

using namespace basalt;
using namespace schedtest;

namespace {

struct Fired
{
    int tick;
    // Time handed to the callback: what the timer has gathered since its last call, so 1.2 and not
    // 1 for interval 1 at dt 0.4.
    float elapsed;
};

struct TimerCase
{
    const char* name;
    float interval;
    // Counts the calls after the first one, so 2 gives three calls and 0 gives one.
    unsigned int repeat;
    float delay;
    float dt;
    // With a finite repeat this goes on past the last expected call, so that one call too many
    // would show in the log.
    int ticks;
    std::vector<Fired> expected;
    bool removedAtEnd;
};

}  // namespace

// The tick numbers count from 0; tick 0 only starts every new timer's clock.
TEST_F(SchedulerTest, TimersFireByIntervalDelayAndRepeat)
{
    // Only the delay carries its overshoot. With delay 0.3, interval 0.5 and dt 0.25 the clock
    // reads 0.5 at tick 2, fires and keeps 0.2; tick 4 brings it to 0.7, which fires and resets it
    // to 0, so the next call comes at tick 6 with 0.5. For interval 1 at dt 0.75, a carried 0.5
    // would already fire at tick 3 instead of tick 4.
    const std::vector<TimerCase> cases = {
        {"interval 1, dt 0.4: calls carry the accumulated time",
         1.0f,
         kCCRepeatForever,
         0,
         0.4f,
         10,
         {{3, 1.2f}, {6, 1.2f}, {9, 1.2f}},
         false},
        {"forever drops the overshoot", 1.0f, kCCRepeatForever, 0, 0.75f, 5, {{2, 1.5f}, {4, 1.5f}}, false},
        {"interval 0 calls on every tick after the first",
         0,
         kCCRepeatForever,
         0,
         0.1f,
         4,
         {{1, 0.1f}, {2, 0.1f}, {3, 0.1f}},
         false},
        {"repeat 0 fires once", 0.5f, 0, 0, 0.25f, 8, {{2, 0.5f}}, true},
        {"repeat 2 fires three times", 0.5f, 2, 0, 0.25f, 12, {{2, 0.5f}, {4, 0.5f}, {6, 0.5f}}, true},
        {"delay 0.5 then interval 1, repeat 1", 1.0f, 1, 0.5f, 0.25f, 12, {{2, 0.5f}, {6, 1.0f}}, true},
        {"the delay keeps its overshoot", 0.5f, 2, 0.3f, 0.25f, 10, {{2, 0.5f}, {4, 0.7f}, {6, 0.5f}}, true},
        {"delay then forever", 0.25f, kCCRepeatForever, 0.5f, 0.25f, 5, {{2, 0.5f}, {3, 0.25f}, {4, 0.25f}}, false},
        {"once after a delay", 0, 0, 1.0f, 0.4f, 8, {{3, 1.2f}}, true},
        {"once with neither delay nor interval", 0, 0, 0, 0.3f, 4, {{1, 0.3f}}, true},
    };

    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        log = Log();
        Probe* p = probe("p");
        sched->scheduleSelector(tickSel(), p, c.interval, c.repeat, c.delay, false);
        run(c.ticks, c.dt);

        // Has to stop the test on a wrong count, because the loop below indexes the log by the
        // expected calls.
        ASSERT_EQ(log.calls.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(log.calls[i].what, "p.tick");
            EXPECT_EQ(log.calls[i].tick, c.expected[i].tick) << "call " << i;
            EXPECT_NEAR(log.calls[i].value, c.expected[i].elapsed, 1e-5f) << "call " << i;
        }
        // The scheduler's reference goes with the last timer.
        EXPECT_EQ(p->refs(), c.removedAtEnd ? 1u : 2u);
        sched->unscheduleAllForTarget(p);
        EXPECT_EQ(p->refs(), 1u);
    }
}

// The second call must leave the delay and repeat of the existing timer alone. In the first case a
// lost delay would move the call to tick 1, and a repeat of forever would add calls after tick 2.
// In the second, the old interval of 1.0 would give tick 4 alone.
TEST_F(SchedulerTest, ReschedulingASelectorOnlyChangesItsInterval)
{
    struct Case
    {
        const char* name;
        float interval, delay;
        unsigned int repeat;
        float newInterval;
        std::vector<int> expectedTicks;
    } cases[] = {
        // Repeat 0 and the delay survive the second call: one call only.
        {"repeat and delay stay", 1.0f, 0.5f, 0, 0.25f, {2}},
        // Forever at 1.0, changed to 0.5.
        {"interval changes", 1.0f, 0, kCCRepeatForever, 0.5f, {2, 4, 6}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = Log();
        Probe* p = probe("p");
        sched->scheduleSelector(tickSel(), p, c.interval, c.repeat, c.delay, false);
        sched->scheduleSelector(tickSel(), p, c.newInterval, kCCRepeatForever, 0, false);
        EXPECT_EQ(p->refs(), 2u);
        run(7, 0.25f);

        std::vector<int> ticks;
        for (const Call& call : log.calls) {
            ticks.push_back(call.tick);
        }
        EXPECT_EQ(ticks, c.expectedTicks);
        sched->unscheduleAllForTarget(p);
    }
}

// A target takes its place with its first timer. So b.tick runs ahead of a.tick, although a's
// timer was registered before b's second one.
TEST_F(SchedulerTest, TimersRunTargetByTargetInRegistrationOrderAfterUpdates)
{
    Probe* b = probe("b");
    Probe* a = probe("a");
    sched->scheduleSelector(tockSel(), b, 0, false);
    sched->scheduleSelector(tickSel(), a, 0, false);
    sched->scheduleSelector(tickSel(), b, 0, false);
    // Registered last, but update entries run before every timer.
    sched->scheduleUpdateForTarget(a, 0, false);

    // One reference per table, however many timers.
    EXPECT_EQ(a->refs(), 3u);
    EXPECT_EQ(b->refs(), 2u);

    run(2, 0.1f);
    EXPECT_EQ(log.namesInTick(1), (std::vector<std::string>{"a.update", "b.tock", "b.tick", "a.tick"}));
}

TEST_F(SchedulerTest, TimeScaleScalesUpdatesAndTimers)
{
    // The values are exact in binary, so the sums reach the interval of 1.0 without rounding.
    // Scale 0.5 makes each tick 0.125 and needs eight after the first; at scale 0 the clock stands
    // still and the timer never fires.
    struct Case
    {
        float scale;
        float expectedDt;
        std::vector<int> timerTicks;
    } cases[] = {
        {1.0f, 0.25f, {4, 8}},
        {0.5f, 0.125f, {8}},
        {2.0f, 0.5f, {2, 4, 6, 8}},
        {0.0f, 0.0f, {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        log = Log();
        Probe* p = probe("p");
        sched->setTimeScale(c.scale);
        EXPECT_EQ(sched->getTimeScale(), c.scale);
        sched->scheduleUpdateForTarget(p, 0, false);
        sched->scheduleSelector(tickSel(), p, 1.0f, false);
        run(9, 0.25f);

        std::vector<int> timerTicks;
        for (const Call& call : log.calls) {
            if (call.what == "p.update") {
                EXPECT_FLOAT_EQ(call.value, c.expectedDt);
            } else {
                timerTicks.push_back(call.tick);
            }
        }
        EXPECT_EQ(timerTicks, c.timerTicks);
        sched->unscheduleAllForTarget(p);
    }
}

// The scale applies to whole ticks: changed by a callback, it takes effect
// on the next tick, for updates and timers alike.
TEST_F(SchedulerTest, TheTimeScaleIsReadOncePerTick)
{
    Probe* a = probe("a");
    Probe* b = probe("b");
    // Priority 0 puts a ahead of b, so its callback changes the scale while b's update and timer
    // are still to come in the same tick.
    sched->scheduleUpdateForTarget(a, 0, false);
    sched->scheduleUpdateForTarget(b, 1, false);
    sched->scheduleSelector(tickSel(), b, 0, false);
    run(1, 0.25f);

    a->onUpdate = [this](Probe*, float) { sched->setTimeScale(0.5f); };
    run(2, 0.25f);

    std::vector<std::string> seen;
    for (const Call& c : log.calls) {
        if (c.tick > 0) {
            seen.push_back(std::to_string(c.tick) + ":" + c.what + "=" + std::to_string(c.value));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1:a.update=0.250000", "1:b.update=0.250000", "1:b.tick=0.250000",
                                              "2:a.update=0.125000", "2:b.update=0.125000", "2:b.tick=0.125000"}));
    a->onUpdate = nullptr;
}

TEST_F(SchedulerTest, UnscheduleIgnoresNullAndUnknownArguments)
{
    Probe* p = probe("p");
    Probe* stranger = probe("stranger");
    sched->scheduleSelector(tickSel(), p, 0, false);
    sched->scheduleUpdateForTarget(p, 0, false);

    sched->unscheduleSelector(nullptr, p);
    sched->unscheduleSelector(tickSel(), nullptr);
    sched->unscheduleSelector(tickSel(), stranger);
    sched->unscheduleSelector(tockSel(), p);
    sched->unscheduleUpdateForTarget(nullptr);
    sched->unscheduleUpdateForTarget(stranger);
    sched->unscheduleAllForTarget(nullptr);
    sched->unscheduleAllForTarget(stranger);
    sched->pauseTarget(stranger);
    sched->resumeTarget(stranger);

    run(2, 0.1f);
    EXPECT_EQ(log.namesInTick(1), (std::vector<std::string>{"p.update", "p.tick"}));
    EXPECT_EQ(stranger->refs(), 1u);
}

TEST_F(SchedulerTest, DestroyingTheSchedulerReleasesEveryTarget)
{
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    sched->scheduleSelector(tickSel(), a, 0.5f, false);
    sched->scheduleSelector(tockSel(), a, 0.5f, false);
    sched->scheduleUpdateForTarget(b, -3, true);
    sched->scheduleUpdateForTarget(c, kCCPrioritySystem, false);
    sched->scheduleSelector(tickSel(), c, 0.5f, true);
    // From here the scheduler's reference keeps b alive. Its count can't be read once it is gone,
    // so the test looks for b.dead in the log.
    drop(b);
    run(1, 0.1f);

    sched->release();
    sched = nullptr;
    EXPECT_EQ(a->refs(), 1u);
    EXPECT_EQ(c->refs(), 1u);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"c.update", "b.dead"}));
}

// A timer that has used up its repeats removes itself from the scheduler
// running it, also when that tick runs inside another scheduler's tick.
TEST_F(SchedulerTest, FinishedTimersLeaveTheirOwnSchedulerInNestedTicks)
{
    CCScheduler* inner = new CCScheduler();
    Probe* outerTarget = probe("outer");
    Probe* innerTarget = probe("inner");

    inner->scheduleSelector(tickSel(), innerTarget, 0, 0, 0, false);
    sched->scheduleSelector(tockSel(), outerTarget, 0, 1, 0, false);
    // The outer timer fires at ticks 1 and 2. Its first call only starts the inner timer's clock;
    // the second makes innerTarget fire, so both timers finish while one update runs inside the
    // other. A removal aimed at the wrong scheduler would leave a count of 2.
    outerTarget->onTock = [inner](Probe*, float dt) { inner->update(dt); };

    run(4, 0.1f);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"outer.tock", "outer.tock", "inner.tick"}));
    EXPECT_EQ(innerTarget->refs(), 1u);
    EXPECT_EQ(outerTarget->refs(), 1u);
    inner->release();
}

namespace {

// What a script engine makes of a scheduled script function: an entry that
// holds the timer ticking it.
class ScriptTimerEntry : public CCSchedulerScriptHandlerEntry
{
public:
    // Takes a reference of its own before storing the timer. This class has no destructor, so
    // giving it up is left to the base class.
    explicit ScriptTimerEntry(CCTimer* timer)
        : CCSchedulerScriptHandlerEntry(7)
    {
        timer->retain();
        m_pTimer = timer;
    }
};

}  // namespace

// The count goes from 1 to 2 with the entry and back to 1. The test's own reference keeps the
// timer readable after the entry has gone.
TEST(SchedulerScriptEntryTest, AScheduledScriptEntryReleasesItsTimerWhenItGoes)
{
    CCTimer* timer = new CCTimer();
    ScriptTimerEntry* entry = new ScriptTimerEntry(timer);
    EXPECT_EQ(timer, entry->getTimer());
    EXPECT_EQ(2u, timer->retainCount());
    entry->release();
    EXPECT_EQ(1u, timer->retainCount());
    timer->release();
    CCScriptEngineManager::purgeSharedManager();
}
