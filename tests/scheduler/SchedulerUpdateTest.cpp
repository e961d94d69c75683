/*
 * Checks the order in which update entries run and how priorities, paused flags and bulk
 * unscheduling act on them and on selector timers. Probes are registered with sched, run() steps
 * it, and the log tells which callbacks ran in which tick. Updates run from tick 0, while a timer
 * uses its first unpaused tick to start its clock, so a test that looks for timers needs at least
 * two ticks. Update entries and timers keep separate paused states, but pauseTarget and
 * resumeTarget act on both.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "SchedulerFixture.h"

using namespace basalt;
using namespace schedtest;

TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationOrder)
{
    struct Entry
    {
        const char* name;
        int priority;
    };
    // Lower numbers run first and ties keep registration order. In the last case b at -8 leads, c
    // and e at -4 follow as registered, then a at -2 and d at -1; f and h share INT_MAX and close
    // the list in their own order.
    struct Case
    {
        const char* name;
        std::vector<Entry> entries;  // in registration order
        std::vector<std::string> expected;
    } cases[] = {
        {"negative, zero, positive, equal negatives",
         {{"a", -5}, {"b", 0}, {"c", 3}, {"d", -5}},
         {"a.update", "d.update", "b.update", "c.update"}},
        {"positives registered in reverse", {{"a", 3}, {"b", 2}, {"c", 1}}, {"c.update", "b.update", "a.update"}},
        {"system priority runs before all",
         {{"a", -1}, {"b", 0}, {"c", kCCPrioritySystem}, {"d", 5}, {"e", 0}},
         {"c.update", "a.update", "b.update", "e.update", "d.update"}},
        {"insertion in the middle and at both ends",
         {{"a", -2}, {"b", -8}, {"c", -4}, {"d", -1}, {"e", -4}, {"f", INT_MAX}, {"g", 1}, {"h", INT_MAX}},
         {"b.update", "c.update", "e.update", "a.update", "d.update", "g.update", "f.update", "h.update"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = Log();
        std::vector<Probe*> probes;
        for (const Entry& e : c.entries) {
            Probe* p = probe(e.name);
            sched->scheduleUpdateForTarget(p, e.priority, false);
            probes.push_back(p);
        }
        run(2, 0.1f);
        EXPECT_EQ(log.namesInTick(0), c.expected);
        EXPECT_EQ(log.namesInTick(1), c.expected);
        for (Probe* p : probes) {
            EXPECT_EQ(p->refs(), 2u);
            sched->unscheduleUpdateForTarget(p);
            // The entry must be gone before the next case, which reuses the same probe names and
            // would otherwise log calls from both.
            EXPECT_EQ(p->refs(), 1u);
        }
    }
}

// Only the flag of a repeated call counts. After the second call a is paused, and after the third
// it runs again, still behind b at 0: it kept priority 5, since -5 would have put it first.
TEST_F(SchedulerTest, SchedulingAnUpdateTwiceKeepsThePriorityAndTakesThePausedFlag)
{
    Probe* a = probe("a");
    Probe* b = probe("b");
    sched->scheduleUpdateForTarget(a, 5, false);
    sched->scheduleUpdateForTarget(b, 0, false);
    sched->scheduleUpdateForTarget(a, -5, true);
    EXPECT_EQ(a->refs(), 2u);

    run(1, 0.1f);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"b.update"}));

    sched->scheduleUpdateForTarget(a, -5, false);
    run(1, 0.1f);
    EXPECT_EQ(log.namesInTick(1), (std::vector<std::string>{"b.update", "a.update"}));
}

// The limit itself is included: entries at or above minPriority go. With 3, p2 at priority 2 stays
// and p7 goes; with -5, n5 goes and only the system entry is left.
TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsOnlyLowerPriorities)
{
    struct Case
    {
        int minPriority;
        std::vector<std::string> remaining;
    } cases[] = {
        {kCCPrioritySystem, {}},
        {-5, {"sys.update"}},
        {-1, {"sys.update", "n5.update"}},
        {0, {"sys.update", "n5.update", "n1.update"}},
        {1, {"sys.update", "n5.update", "n1.update", "z.update"}},
        {3, {"sys.update", "n5.update", "n1.update", "z.update", "p2.update"}},
        {8, {"sys.update", "n5.update", "n1.update", "z.update", "p2.update", "p7.update"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.minPriority);
        log = Log();
        Probe* sys = probe("sys");
        Probe* n5 = probe("n5");
        Probe* n1 = probe("n1");
        Probe* z = probe("z");
        Probe* p2 = probe("p2");
        Probe* p7 = probe("p7");
        // Registered out of priority order, so that the expected names can't come out right by
        // registration order alone.
        sched->scheduleUpdateForTarget(p7, 7, false);
        sched->scheduleUpdateForTarget(z, 0, false);
        sched->scheduleUpdateForTarget(n1, -1, false);
        sched->scheduleUpdateForTarget(sys, kCCPrioritySystem, false);
        sched->scheduleUpdateForTarget(p2, 2, false);
        sched->scheduleUpdateForTarget(n5, -5, false);
        // Timers go whatever the priority, and with them the whole target:
        // its update entry goes too, even at the system priority.
        Probe* timed = probe("timed");
        Probe* both = probe("both");
        sched->scheduleSelector(tickSel(), timed, 0, false);
        sched->scheduleUpdateForTarget(both, kCCPrioritySystem, false);
        sched->scheduleSelector(tickSel(), both, 0, false);

        sched->unscheduleAllWithMinPriority(c.minPriority);
        // The second tick matters: a timer that wrongly survived would make its first call there
        // and show up among the remaining names.
        run(2, 0.1f);
        EXPECT_EQ(log.namesInTick(1), c.remaining);
        EXPECT_EQ(p7->refs(), c.minPriority <= 7 ? 1u : 2u);
        EXPECT_EQ(timed->refs(), 1u);
        EXPECT_EQ(both->refs(), 1u);

        // Unlike the call with a limit of -5 or more, this must clear the system priority entry
        // too.
        sched->unscheduleAll();
        for (Probe* p : {sys, n5, n1, z, p2, p7}) {
            EXPECT_EQ(p->refs(), 1u) << p->name();
        }
    }
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorAccumulateTime)
{
    Probe* p = probe("p");
    Probe* other = probe("other");
    sched->scheduleUpdateForTarget(p, 0, false);
    sched->scheduleSelector(tickSel(), p, 1.0f, false);
    sched->scheduleSelector(tickSel(), other, 1.0f, false);

    run(2, 0.4f);  // ticks 0-1: p's timer at 0.4
    sched->pauseTarget(p);
    run(4, 0.4f);  // ticks 2-5: p stands still
    sched->resumeTarget(p);
    run(3, 0.4f);  // ticks 6-8: p's timer 0.8, 1.2 -> fires at 7

    // The other probe is the control: never paused, it fires at ticks 3 and 6. For p, ticks 2 to 5
    // are missing from the updates, and its timer goes on from 0.4 to fire at tick 7 with 1.2;
    // time counted during the pause would make that value larger.
    std::vector<int> updateTicks, pTimerTicks, otherTimerTicks;
    for (const Call& c : log.calls) {
        if (c.what == "p.update") {
            updateTicks.push_back(c.tick);
        } else if (c.what == "p.tick") {
            pTimerTicks.push_back(c.tick);
            EXPECT_NEAR(c.value, 1.2f, 1e-5f);
        } else if (c.what == "other.tick") {
            otherTimerTicks.push_back(c.tick);
        }
    }
    EXPECT_EQ(updateTicks, (std::vector<int>{0, 1, 6, 7, 8}));
    EXPECT_EQ(pTimerTicks, (std::vector<int>{7}));
    EXPECT_EQ(otherTimerTicks, (std::vector<int>{3, 6}));
}

// The flag passed with a target's first timer decides for all its timers, and the flag of a later
// scheduleSelector call is ignored. Only resumeTarget wakes a target that started paused.
TEST_F(SchedulerTest, APausedTimerElementStaysPausedWhenMoreTimersArrive)
{
    struct Case
    {
        const char* name;
        bool firstPaused, secondPaused;
        std::vector<std::string> expected;
    } cases[] = {
        {"paused first, unpaused second", true, false, {}},
        {"unpaused first, paused second", false, true, {"p.tick", "p.tock"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = Log();
        Probe* p = probe("p");
        sched->scheduleSelector(tickSel(), p, 0, c.firstPaused);
        sched->scheduleSelector(tockSel(), p, 0, c.secondPaused);
        run(2, 0.1f);
        EXPECT_EQ(log.names(), c.expected);
        sched->unscheduleAllForTarget(p);
    }

    // The update entry is separate: its own paused flag applies.
    log = Log();
    Probe* q = probe("q");
    sched->scheduleSelector(tickSel(), q, 0, true);
    sched->scheduleUpdateForTarget(q, 0, false);
    run(2, 0.1f);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"q.update", "q.update"}));
    // Resumed, the timer still has to start its clock first.
    sched->resumeTarget(q);
    run(2, 0.1f);
    EXPECT_EQ(log.namesInTick(2), (std::vector<std::string>{"q.update"}));
    EXPECT_EQ(log.namesInTick(3), (std::vector<std::string>{"q.update", "q.tick"}));
}
