/*
 * Checks what a scheduler does when its callbacks change the schedule in the middle of a tick. A
 * table of cases drives one scheduler: each case registers probes, runs a warm-up tick, installs
 * the callbacks' actions, runs further ticks and compares the logged calls with an expected trace.
 * The probe map, the fixture's log and its list of owned probes are shared by the cases, so the
 * loop resets or detaches them between runs. Probes handed over to the scheduler log their own
 * destruction, so the traces also fix the moment a target is released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SchedulerFixture.h"

using namespace basalt;
using namespace schedtest;

namespace {

// Runs the action on its first call only.
Probe::Action once(Probe::Action action)
{
    // The flag is shared because std::function copies its callable: with a flag of its own, a copy
    // could run the action again.
    auto done = std::make_shared<bool>(false);
    return [action, done](Probe* p, float v) {
        // Set before the action runs, so a nested call from inside it does not start it a second
        // time.
        if (!*done) {
            *done = true;
            action(p, v);
        }
    };
}

// Setup and arm are separate so that the warm-up tick runs with callbacks that do nothing yet.
struct ReentrancyCase
{
    const char* name;
    // Registers the probes; one warm-up tick follows, so every timer with
    // interval 0 fires on each tick after it.
    std::function<void()> setup;
    // Installs what the callbacks do from tick 1 on.
    std::function<void()> arm;
    // "<tick>:<call>" for ticks 1 to ticks.
    std::vector<std::string> expected;
    // Tick 1 shows the effect inside the running tick, tick 2 what is left afterwards. A case
    // whose result comes later passes its own count.
    int ticks = 2;
};

}  // namespace

TEST_F(SchedulerTest, CallbacksMayScheduleAndUnscheduleAnythingDuringTheTick)
{
    // Bare pointers by name. An entry stays after its probe has died, so a case may use a
    // handed-over name only while the scheduler still holds the target.
    std::map<std::string, Probe*> P;
    auto make = [&](const char* name) { return P[name] = probe(name); };
    auto update = [&](const char* name, int priority) {
        // A known name reuses its probe, so one target can have an update and several timers; an
        // unknown one gets a new probe first.
        sched->scheduleUpdateForTarget(P.count(name) ? P[name] : make(name), priority, false);
    };
    auto timer = [&](const char* name, SEL_SCHEDULE sel) {
        // With interval 0 the first tick starts the timer's clock without a call, and the ticks
        // after it fire.
        sched->scheduleSelector(sel, P.count(name) ? P[name] : make(name), 0, false);
    };
    // Must follow the scheduling: before it, the test's reference is the last one and the probe
    // would die at once.
    auto handOver = [&](const char* name) { drop(P[name]); };

    const std::vector<ReentrancyCase> cases = {
        {"an update unschedules a later target's update: skipped now, released after the timers",
         [&] {
             // Lower priorities run first: a, b, c. Removing b stops its call straight away, yet
             // its entry keeps it alive until the timers are done, so b.dead comes after c.tick.
             update("a", -1);
             update("b", 0);
             update("c", 1);
             timer("c", tickSel());
             handOver("b");
         },
         [&] { P["a"]->onUpdate = once([&](Probe*, float) { sched->unscheduleUpdateForTarget(P["b"]); }); },
         {"1:a.update", "1:c.update", "1:c.tick", "1:b.dead", "2:a.update", "2:c.update", "2:c.tick"}},

        {"an update unschedules a target that already ran",
         [&] {
             // Here b runs before a, so its call of tick 1 is already logged and only the release
             // is left for the end of the tick.
             update("b", 0);
             update("a", 1);
             handOver("b");
         },
         [&] { P["a"]->onUpdate = once([&](Probe*, float) { sched->unscheduleUpdateForTarget(P["b"]); }); },
         {"1:b.update", "1:a.update", "1:b.dead", "2:a.update"}},

        {"unscheduled and rescheduled in one tick: kept at its old priority",
         [&] {
             update("a", 5);
             update("b", 0);
         },
         [&] {
             P["a"]->onUpdate = once([&](Probe* a, float) {
                 sched->unscheduleUpdateForTarget(a);
                 // The removed entry is still in its list and is taken back into use where it
                 // stands. Had -10 counted, a would come before b in tick 2.
                 sched->scheduleUpdateForTarget(a, -10, false);
             });
         },
         {"1:b.update", "1:a.update", "2:b.update", "2:a.update"}},

        {"unscheduled and rescheduled paused in one tick",
         [&] {
             update("a", 5);
             update("b", 0);
         },
         [&] {
             P["a"]->onUpdate = once([&](Probe* a, float) {
                 sched->unscheduleUpdateForTarget(a);
                 // Unlike the priority, the paused flag of the new request does take effect, so a
                 // is silent in tick 2.
                 sched->scheduleUpdateForTarget(a, 5, true);
             });
         },
         {"1:b.update", "1:a.update", "2:b.update"}},

        {"one target unschedules another's update, a third reschedules it",
         [&] {
             update("a", -1);
             update("b", 0);
             update("c", 1);
         },
         [&] {
             P["a"]->onUpdate = once([&](Probe*, float) { sched->unscheduleUpdateForTarget(P["b"]); });
             // By the time c runs, b's turn has passed, so b misses tick 1. In tick 2 it is back
             // in its old place between a and c.
             P["c"]->onUpdate = once([&](Probe*, float) { sched->scheduleUpdateForTarget(P["b"], 0, false); });
         },
         {"1:a.update", "1:c.update", "2:a.update", "2:b.update", "2:c.update"}},

        // New entries: the walk reads each successor before the call, and
        // each list's head when that list's turn comes.
        {"new updates: a passed priority waits, the zero list's end was read, a later list runs now",
         [&] {
             update("a", 0);
             make("n");
             make("z");
             make("p");
         },
         [&] {
             P["a"]->onUpdate = once([&](Probe*, float) {
                 // While a runs at priority 0, the negative list is already done, so n waits. The
                 // entry after a was read as the end, so z waits too. The positive list has not
                 // been opened yet, so p runs at once.
                 update("n", -3);
                 update("z", 0);
                 update("p", 4);
             });
         },
         {"1:a.update", "1:p.update", "2:n.update", "2:a.update", "2:z.update", "2:p.update"}},

        {"a new update appended while later entries remain runs in the same tick",
         [&] {
             // The successor read before a's call is b, and z is appended behind b, where the walk
             // still finds it.
             update("a", 0);
             update("b", 0);
             make("z");
         },
         [&] { P["a"]->onUpdate = once([&](Probe*, float) { update("z", 0); }); },
         {"1:a.update", "1:b.update", "1:z.update", "2:a.update", "2:b.update", "2:z.update"}},

        {"a new update inserted just after the running one waits for the next tick",
         [&] {
             // The walk already holds b as its next entry, so n, placed between the two, is passed
             // over. Tick 2 follows the full order -5, -3, -1.
             update("a", -5);
             update("b", -1);
             make("n");
         },
         [&] { P["a"]->onUpdate = once([&](Probe*, float) { update("n", -3); }); },
         {"1:a.update", "1:b.update", "2:a.update", "2:n.update", "2:b.update"}},

        {"a new update inserted beyond the running one's successor runs in the same tick",
         [&] {
             // The successor already read is b at -4; n at -2 lands behind it and is met on the
             // way to c.
             update("a", -5);
             update("b", -4);
             update("c", -1);
             make("n");
         },
         [&] { P["a"]->onUpdate = once([&](Probe*, float) { update("n", -2); }); },
         {"1:a.update", "1:b.update", "1:n.update", "1:c.update", "2:a.update", "2:b.update", "2:n.update",
          "2:c.update"}},

        {"an update pauses a later target: neither its update nor its timers run",
         [&] {
             // Updates run before timers, so one pause from a's update is in time for both of b's
             // calls, and nothing resumes b later.
             update("a", -1);
             update("b", 0);
             timer("b", tickSel());
         },
         [&] { P["a"]->onUpdate = once([&](Probe*, float) { sched->pauseTarget(P["b"]); }); },
         {"1:a.update", "2:a.update"}},

        {"an update resumes a later target: both run in the same tick, the timer starting its clock",
         [&] {
             update("a", -1);
             sched->scheduleUpdateForTarget(make("b"), 0, true);
             // Paused during the warm-up, this timer has not started its clock. Tick 1 starts it,
             // so b.tick is first seen in tick 2, while the update needs no such start.
             sched->scheduleSelector(tickSel(), P["b"], 0, true);
         },
         [&] { P["a"]->onUpdate = once([&](Probe*, float) { sched->resumeTarget(P["b"]); }); },
         {"1:a.update", "1:b.update", "2:a.update", "2:b.update", "2:b.tick"}},

        {"a timer pauses its own target and the next: its own pass still ends",
         [&] {
             timer("p", tickSel());
             timer("p", tockSel());
             timer("q", tickSel());
         },
         [&] {
             P["p"]->onTick = once([&](Probe* p, float) {
                 // The pause is looked at when a target's turn comes, not between its timers:
                 // p.tock still runs, q.tick does not, and tick 2 is empty.
                 sched->pauseTarget(p);
                 sched->pauseTarget(P["q"]);
             });
         },
         {"1:p.tick", "1:p.tock"}},

        // A finished timer removes the first timer of its target with its
        // selector, whatever the callback did to it.
        {"a finished one-shot that schedules its selector again still goes",
         [&] {
             // Repeat 0 makes it fire once. The warm-up starts its clock, so that one call falls
             // in tick 1, after the action is armed.
             sched->scheduleSelector(tickSel(), make("p"), 0, 0, 0, false);
             handOver("p");
         },
         [&] { P["p"]->onTick = [&](Probe*, float) { timer("p", tickSel()); }; },
         {"1:p.tick", "1:p.dead"}},

        {"a finished one-shot that unschedules and schedules its selector anew takes the new one along",
         [&] {
             sched->scheduleSelector(tickSel(), make("p"), 0, 0, 0, false);
             handOver("p");
         },
         [&] {
             P["p"]->onTick = [&](Probe* p, float) {
                 // The old timer is gone when its call returns, but the clean-up goes by selector
                 // and so removes the new one. That leaves p without timers, and it dies in the
                 // same tick.
                 sched->unscheduleSelector(tickSel(), p);
                 timer("p", tickSel());
             };
         },
         {"1:p.tick", "1:p.dead"}},

        {"a target released at the end of the tick empties the last ticked element: it goes at once",
         [&] {
             update("a", 0);
             update("u", 0);
             timer("t", tickSel());
             handOver("u");
             handOver("t");
         },
         [&] {
             P["a"]->onUpdate = once([&](Probe*, float) { sched->unscheduleUpdateForTarget(P["u"]); });
             // Runs inside u's destructor, which is itself called from the clean-up at the end of
             // the tick. Taking away t's single timer there must release t immediately, not one
             // tick later.
             P["u"]->onDestroy = [&](Probe*, float) { sched->unscheduleSelector(tickSel(), P["t"]); };
         },
         {"1:a.update", "1:t.tick", "1:u.dead", "1:t.dead", "2:a.update"}},

        {"a timer unschedules itself; the target's next timer still runs",
         [&] {
             // Removing the running timer moves tock into its place; a pass that simply stepped on
             // would miss it.
             timer("p", tickSel());
             timer("p", tockSel());
         },
         [&] { P["p"]->onTick = [&](Probe* p, float) { sched->unscheduleSelector(tickSel(), p); }; },
         {"1:p.tick", "1:p.tock", "2:p.tock"}},

        {"a timer unschedules an earlier timer of its target; the later one still runs",
         [&] {
             timer("p", tickSel());
             timer("p", tockSel());
             // With tick removed during tock's call, tack moves one place forward. It must still
             // run once in this tick, and tock must not run twice.
             timer("p", tackSel());
         },
         [&] { P["p"]->onTock = once([&](Probe* p, float) { sched->unscheduleSelector(tickSel(), p); }); },
         {"1:p.tick", "1:p.tock", "1:p.tack", "2:p.tock", "2:p.tack"}},

        {"a timer unschedules a later timer of its target",
         [&] {
             timer("p", tickSel());
             timer("p", tockSel());
             timer("p", tackSel());
         },
         [&] { P["p"]->onTick = once([&](Probe* p, float) { sched->unscheduleSelector(tockSel(), p); }); },
         {"1:p.tick", "1:p.tack", "2:p.tick", "2:p.tack"}},

        {"a timer unschedules all of its target: the rest do not run, the element goes after the pass",
         [&] {
             // The scheduler holds the last reference to p, so it must keep p until the running
             // callback has returned. The release comes straight after p's pass, before q ticks.
             timer("p", tickSel());
             timer("p", tockSel());
             timer("p", tackSel());
             timer("q", tickSel());
             handOver("p");
         },
         [&] { P["p"]->onTick = [&](Probe* p, float) { sched->unscheduleAllForTarget(p); }; },
         {"1:p.tick", "1:p.dead", "1:q.tick", "2:q.tick"}},

        {"... and its update entry goes at the end of the tick",
         [&] {
             // The update entry holds a reference of its own, which lasts until the end of the
             // tick. So p.dead comes after q.tick here, where the case above has it before.
             update("p", 0);
             timer("p", tickSel());
             timer("p", tockSel());
             timer("q", tickSel());
             handOver("p");
         },
         [&] { P["p"]->onTick = [&](Probe* p, float) { sched->unscheduleAllForTarget(p); }; },
         {"1:p.update", "1:p.tick", "1:q.tick", "1:p.dead", "2:q.tick"}},

        {"a timer unschedules the next target's timers: gone at once",
         [&] {
             // No callback of q is running, so it can be released inside p's call. The walk must
             // not keep q as its next stop, and goes on to r.
             timer("p", tickSel());
             timer("q", tickSel());
             timer("r", tickSel());
             handOver("q");
         },
         [&] { P["p"]->onTick = once([&](Probe*, float) { sched->unscheduleAllForTarget(P["q"]); }); },
         {"1:p.tick", "1:q.dead", "1:r.tick", "2:p.tick", "2:r.tick"}},

        {"a timer unschedules the previous target's timers",
         [&] {
             // A probe logs its call before running its action, so q.tick stands ahead of p.dead
             // although the removal happens inside it.
             timer("p", tickSel());
             timer("q", tickSel());
             handOver("p");
         },
         [&] { P["q"]->onTick = once([&](Probe*, float) { sched->unscheduleSelector(tickSel(), P["p"]); }); },
         {"1:p.tick", "1:q.tick", "1:p.dead", "2:q.tick"}},

        {"a timer schedules a timer for a new target: it starts its clock in the same tick",
         [&] {
             timer("p", tickSel());
             make("q");
         },
         [&] { P["p"]->onTick = once([&](Probe*, float) { timer("q", tockSel()); }); },
         {"1:p.tick", "2:p.tick", "2:q.tock"}},

        {"a timer schedules another timer on its own target",
         [&] { timer("p", tickSel()); },
         [&] { P["p"]->onTick = once([&](Probe*, float) { timer("p", tockSel()); }); },
         {"1:p.tick", "2:p.tick", "2:p.tock"}},

        // The new timer is not reached in this pass; it starts its clock on the next tick.
        {"a timer unschedules its whole target and schedules it again",
         [&] {
             timer("p", tickSel());
             timer("p", tockSel());
         },
         [&] {
             P["p"]->onTick = once([&](Probe* p, float) {
                 sched->unscheduleAllForTarget(p);
                 // The clock starts in tick 2 and the first call comes in tick 3, hence the third
                 // tick for this case.
                 timer("p", tackSel());
             });
         },
         {"1:p.tick", "3:p.tack"},
         3},

        {"an update unschedules everything",
         [&] {
             // The timer target c is not running and goes at once. Both update entries stay until
             // the tick ends, which keeps a alive while its callback runs; b's own call is
             // skipped.
             update("a", -1);
             update("b", 0);
             timer("c", tickSel());
             handOver("a");
             handOver("b");
             handOver("c");
         },
         [&] { P["a"]->onUpdate = [&](Probe*, float) { sched->unscheduleAll(); }; },
         {"1:a.update", "1:c.dead", "1:a.dead", "1:b.dead"}},

        {"a timer unschedules everything",
         [&] {
             // Three moments of release in one case: q at once as an idle timer target, p when its
             // pass ends, u with the update entries at the end of the tick.
             update("u", 0);
             timer("p", tickSel());
             timer("p", tockSel());
             timer("q", tickSel());
             handOver("u");
             handOver("p");
             handOver("q");
         },
         [&] { P["p"]->onTick = [&](Probe*, float) { sched->unscheduleAll(); }; },
         {"1:u.update", "1:p.tick", "1:q.dead", "1:p.dead", "1:u.dead"}},

        {"a target destroyed by its removal calls back into the scheduler",
         [&] {
             update("p", -1);
             update("u", 0);
             handOver("p");
             handOver("u");
         },
         [&] {
             Probe* u = P["u"];
             P["u"]->onUpdate = [&](Probe*, float) { sched->unscheduleUpdateForTarget(P["p"]); };
             // The scheduler is called again while it is releasing p: once for the target being
             // destroyed, which must not be released twice, and once for u, whose entry it must
             // still remove in the same tick.
             P["p"]->onDestroy = [this, u](Probe* p, float) {
                 sched->unscheduleAllForTarget(p);
                 sched->unscheduleUpdateForTarget(u);
             };
         },
         {"1:p.update", "1:u.update", "1:p.dead", "1:u.dead"}},
    };

    for (const ReentrancyCase& c : cases) {
        // Adds the case's name to a failure message, as all cases share the same assertion.
        SCOPED_TRACE(c.name);
        // Makes the next case create new probes for the same names. The old ones stay in the
        // fixture's list until the test ends.
        P.clear();
        // Assigned in place, since the probes keep a pointer to this log; it also sets the tick
        // back to 0 for the warm-up.
        log = Log();
        c.setup();
        run(1, 0.1f);
        // Empties the calls but keeps the tick number, now 1, so the traces start at tick 1.
        log.clear();
        c.arm();
        run(c.ticks, 0.1f);

        std::vector<std::string> trace;
        for (const Call& call : log.calls) {
            // A destruction logged in tick 1 reads "1:b.dead", the form used in the table.
            trace.push_back(std::to_string(call.tick) + ":" + call.what);
        }
        EXPECT_EQ(trace, c.expected);

        // Releases what the case left behind, after the comparison so that these late deaths are
        // not in the trace, and while the locals used by the destroy actions still exist.
        sched->unscheduleAll();
        // The actions refer to this test's locals: none may outlive it.
        for (Probe* p : owned) {
            // Handed-over probes are not in this list; they are gone with the scheduler's
            // references.
            p->onUpdate = p->onTick = p->onTock = p->onTack = p->onDestroy = nullptr;
        }
    }
}
