/*
 * Tests sequences, spawns, repeats and delays by the log their Probe children write on start,
 * update, stop and freeing. Some tests run an action under the manager in fixed time steps and
 * compare what each frame logged; others call update directly with times that jump or go back.
 * Where just the number of call-backs matters, a Listener's count takes the place of the log.
 * Freeing is logged too, so the points at which the autorelease pool is popped are part of the
 * expected results.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

#include "ActionTestSupport.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/base/CCArray.h"
#include "basalt/support/CCPointExtension.h"

using namespace basalt;
using namespace basalt::test;

namespace {

class IntervalActionTest : public ActionFixture
{
};

// One case: an action built on the fixture's log, a fixed time step, and
// what each frame writes into the log (the first row is what adding the
// action writes).
struct FrameCase
{
    const char* what;
    std::function<CCAction*(Log*)> make;
    float dt;
    // frames[0] is what run logs, and each later row is one tick of dt. An empty row is a frame in
    // which no probe logged anything.
    std::vector<Log> frames;
};

// The first tick counts no time, so 1 second at 0.25 takes five ticks. A sequence starts its
// children on update, not when added, hence its empty first row. In a spawn the longer action
// starts at once, while the shorter sits in a padding sequence and starts with the first update.
// The repeat at 0.375 reaches 1.125, so it finishes the period with 1, restarts and goes on at
// 0.125.
TEST_F(IntervalActionTest, FrameByFrameTimingUnderTheManager)
{
    const FrameCase cases[] = {
        {"the first tick is update(0) whatever dt is; done on reaching the duration",
         [](Log* l) { return Probe::create(1, "a", l); },
         0.25f,
         {{"a:start"}, {"a:0"}, {"a:0.25"}, {"a:0.5"}, {"a:0.75"}, {"a:1", "a:stop", "a:freed"}}},
        {"a zero duration takes two frames",
         [](Log* l) { return Probe::create(0, "a", l); },
         0.25f,
         {{"a:start"}, {"a:0"}, {"a:1", "a:stop", "a:freed"}}},
        {"a sequence hands over exactly at its split",
         [](Log* l) { return CCSequence::create(Probe::create(0.5f, "a", l), Probe::create(0.5f, "b", l), nullptr); },
         0.25f,
         {{},
          {"a:start", "a:0"},
          {"a:0.5"},
          {"a:1", "a:stop", "b:start", "b:0"},
          {"b:0.5"},
          {"b:1", "b:stop", "a:freed", "b:freed"}}},
        {"a step that crosses several children finishes each of them in order",
         [](Log* l) {
             // The second tick lands on 0.75 of 1 second. That passes a and b, which both end with
             // 1, and leaves c at (0.75 - 0.5) / 0.5 = 0.5. b goes from start to 1 without an
             // update(0).
             return CCSequence::create(Probe::create(0.25f, "a", l), Probe::create(0.25f, "b", l),
                                       Probe::create(0.5f, "c", l), nullptr);
         },
         0.75f,
         {{},
          {"a:start", "a:0"},
          {"a:1", "a:stop", "b:start", "b:1", "b:stop", "c:start", "c:0.5"},
          {"c:1", "c:stop", "a:freed", "b:freed", "c:freed"}}},
        {"a spawn pads the shorter action, which ends at its own time",
         [](Log* l) { return CCSpawn::create(Probe::create(1, "a", l), Probe::create(0.5f, "b", l), nullptr); },
         0.25f,
         {{"a:start"},
          {"a:0", "b:start", "b:0"},
          {"a:0.25", "b:0.5"},
          {"a:0.5", "b:1", "b:stop"},
          {"a:0.75"},
          {"a:1", "a:stop", "a:freed", "b:freed"}}},
        {"a repeat-forever carries the overshoot into the next period",
         [](Log* l) { return CCRepeatForever::create(Probe::create(1, "a", l)); },
         0.375f,
         {{"a:start"},
          {"a:0"},
          {"a:0.375"},
          {"a:0.75"},
          {"a:1", "a:start", "a:0", "a:0.125"},
          {"a:0.5"},
          {"a:0.875"},
          {"a:1", "a:start", "a:0", "a:0.25"}}},
        {"an overshoot longer than a period restarts once per frame",
         [](Log* l) { return CCRepeatForever::create(Probe::create(1, "a", l)); },
         2.5f,
         {{"a:start"}, {"a:0"}, {"a:1", "a:start", "a:0", "a:1"}, {"a:1", "a:start", "a:0", "a:1"}}},
        {"a delay between two actions",
         [](Log* l) {
             // The children meet at 0.25 and 0.75. The frame at 0.5 lies inside the delay, so its
             // row is empty.
             return CCSequence::create(Probe::create(0.25f, "a", l), CCDelayTime::create(0.5f),
                                       Probe::create(0.25f, "b", l), nullptr);
         },
         0.25f,
         {{}, {"a:start", "a:0"}, {"a:1", "a:stop"}, {}, {"b:start", "b:0"}, {"b:1", "b:stop", "a:freed", "b:freed"}}},
    };
    for (const FrameCase& c : cases) {
        log.clear();
        run(c.make(&log));
        // Drops the pool's references now, so that the freed entries can appear in the frame where
        // the manager lets the action go.
        CCPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(log, c.frames[0]) << c.what << ", when added";
        for (size_t f = 1; f < c.frames.size(); ++f) {
            EXPECT_EQ(ticks(1, c.dt), c.frames[f]) << c.what << ", frame " << f;
        }
        // A repeat-forever doesn't end by itself, so it is taken off before the next case uses the
        // same node and log.
        manager->removeAllActionsFromTarget(node);
        CCPoolManager::sharedPoolManager()->pop();
    }
}

TEST_F(IntervalActionTest, SequenceUpdatesFollowTheTimeTheyAreHanded)
{
    // Driven directly, as an ease wrapper drives it: times may jump, and go
    // back across the split.
    struct Row
    {
        float t;
        Log expected;
    };
    // Both children last half the time, so the split is 0.5 and 0.875 gives b (0.875 - 0.5) / 0.5
    // = 0.75. On the way back below the split, b is given 0 and stopped before a starts again,
    // which returns b to its beginning first. The rows of a case share one sequence, so their
    // order counts.
    struct Case
    {
        const char* what;
        std::vector<Row> rows;
    } cases[] = {
        {"jumping straight to the end runs the first action once, to its end",
         {{0.875f, {"a:start", "a:1", "a:stop", "b:start", "b:0.75"}}, {1, {"b:1"}}}},
        {"going back below the split resets the second action and restarts the first",
         {{0.25f, {"a:start", "a:0.5"}},
          {0.75f, {"a:1", "a:stop", "b:start", "b:0.5"}},
          {0.25f, {"b:0", "b:stop", "a:start", "a:0.5"}},
          {0.5f, {"a:1", "a:stop", "b:start", "b:0"}}}},
    };
    for (const Case& c : cases) {
        log.clear();
        CCSequence* s = CCSequence::create(Probe::create(0.5f, "a", &log), Probe::create(0.5f, "b", &log), nullptr);
        s->startWithTarget(node);
        for (const Row& r : c.rows) {
            log.clear();
            s->update(r.t);
            EXPECT_EQ(log, r.expected) << c.what << " at t = " << r.t;
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
}

TEST_F(IntervalActionTest, ACallBackPassedIsNotCalledAgainWhenTimeGoesBack)
{
    Listener* l = Listener::create();
    l->log = &log;
    // The call-back takes no time, so the split sits at 1, and t = 1 finishes the probe and calls
    // back in one update. The last row repeats t = 1 and expects nothing, as the call-back has
    // already been passed.
    CCSequence* s = CCSequence::create(Probe::create(1, "a", &log), l->callFunc(), nullptr);
    s->startWithTarget(node);
    struct Row
    {
        float t;
        Log expected;
    } rows[] = {
        {1, {"a:start", "a:1", "a:stop", "cb:call"}},
        // Back below the split (an elastic or back curve does this): the
        // call-back is stopped, not called with 0.
        {0.5f, {"a:start", "a:0.5"}},
        // Reaching it again is a new pass over it.
        {1, {"a:1", "a:stop", "cb:call"}},
        {1, {}},
    };
    for (const Row& r : rows) {
        log.clear();
        s->update(r.t);
        EXPECT_EQ(log, r.expected) << "t = " << r.t;
    }
}

// A total of 0 leaves no ratio to split by. The log shows the first child given the whole range: a
// gets 0.5 at t = 0.5 and ends at t = 1, where b starts and ends in the same update.
TEST_F(IntervalActionTest, ASequenceWhoseDurationIsSetToZeroStillSplits)
{
    CCSequence* s = CCSequence::create(Probe::create(0.5f, "a", &log), Probe::create(0.5f, "b", &log), nullptr);
    s->setDuration(0);
    s->startWithTarget(node);
    s->update(0.5f);
    s->update(1);
    EXPECT_EQ(log, (Log{"a:start", "a:0.5", "a:1", "a:stop", "b:start", "b:1"}));
}

TEST_F(IntervalActionTest, ListsChainInOrderAndPadASingleAction)
{
    Probe* a = Probe::create(0.5f, "a", &log);
    // A lone action is padded to make a pair, and the padding adds no time. An empty list gives
    // null.
    CCSequence* single = CCSequence::create(a, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 0.5f);
    EXPECT_EQ(CCSequence::create(static_cast<CCFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(CCSequence::create(CCArray::create()), nullptr);
    EXPECT_EQ(CCSpawn::create(CCArray::create()), nullptr);

    // The array form builds the same chain as the list form.
    CCArray* list = CCArray::create(Probe::create(0.25f, "x", &log), Probe::create(0.25f, "y", &log),
                                    Probe::create(0.5f, "z", &log), nullptr);
    // The sequence adds the lengths, 0.25 + 0.25 + 0.5 = 1, while the spawn takes the longest,
    // 0.5. Both are built from the same three probes, so running both at once would mix their
    // states.
    CCSequence* fromArray = CCSequence::create(list);
    EXPECT_FLOAT_EQ(fromArray->getDuration(), 1.0f);
    CCSpawn* spawn = CCSpawn::create(list);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    CCSpawn* one = CCSpawn::create(CCArray::create(Probe::create(0.75f, "w", &log), nullptr));
    EXPECT_FLOAT_EQ(one->getDuration(), 0.75f);

    run(fromArray);
    log.clear();
    Log seen = ticks(6, 0.25f);
    Log starts;
    for (const std::string& e : seen)
        if (e.find(":start") != std::string::npos) starts.push_back(e);
    EXPECT_EQ(starts, (Log{"x:start", "y:start", "z:start"}));
}

// A list of a hundred thousand steps (a layout's long action track) is
// made, copied, reversed, played to its end and freed: the pairs nest about
// 17 deep, where pairing to the left nested one level a step and each of
// these recursed that deep, past the end of the stack.
TEST_F(IntervalActionTest, AHundredThousandStepsPlayCopyAndFreeWithoutNestingPerStep)
{
    Listener* l = Listener::create();
    l->retain();
    const int n = 100000;
    CCArray* steps = CCArray::createWithCapacity(n);
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0)
            steps->addObject(l->callFunc());
        else
            steps->addObject(CCDelayTime::create(1.0f / 64));
    }
    CCSequence* s = CCSequence::create(steps);
    ASSERT_NE(s, nullptr);
    const float length = (n / 2) / 64.0f;  // 781.25 s, exact in binary
    EXPECT_EQ(s->getDuration(), length);
    CCSequence* copy = static_cast<CCSequence*>(s->copy()->autorelease());
    EXPECT_EQ(copy->getDuration(), length);
    CCActionInterval* back = s->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDuration(), length);
    // The call-backs take no time, so the longest child, which sets a spawn's length, is a single
    // delay of 1/64.
    CCSpawn* spawn = CCSpawn::create(steps);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->getDuration(), 1.0f / 64);

    // Played at a frame a second: each call-back once, the last of them
    // only when the time reaches its step.
    run(copy);
    tick(1);  // starts it
    ticks(780, 1);
    // At 780 s, 780 * 64 = 49,920 delays are over, which makes 49,921 call-backs with the one at
    // 0. The lower bound of 49,900 leaves 21 calls for rounding; the upper one shows that the end
    // wasn't reached early.
    EXPECT_LT(l->calls, n / 2);
    EXPECT_GE(l->calls, n / 2 - 100);  // those up to 780 s: 49,921
    // 781 s is still short of 781.25, so it takes the second tick to end the sequence.
    ticks(2, 1);
    EXPECT_EQ(l->calls, n / 2);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    l->release();
}

// The sequence has no length, yet it stays with the manager for one more frame: the first tick
// makes both calls, and the second ends it without calling again, like the zero-duration probe in
// the frame table.
TEST_F(IntervalActionTest, TwoInstantActionsRunOnceOnTheFirstFrame)
{
    Listener* l = Listener::create();
    l->log = &log;
    run(CCSequence::create(l->callFunc(), l->callFunc(), nullptr));
    EXPECT_EQ(ticks(1, 0.25f), (Log{"cb:call", "cb:call"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(ticks(1, 0.25f), Log{});
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(IntervalActionTest, CallBacksRunOncePerPass)
{
    struct Case
    {
        const char* what;
        std::function<CCAction*(Listener*)> make;
        float dt;
        // Running totals, not calls per frame: {0, 0, 1, 1, 2} means one call in the third frame
        // and one in the fifth.
        std::vector<int> callsAfterEachFrame;
    } cases[] = {
        {"after a move, in the frame the move ends",
         [](Listener* l) { return CCSequence::create(CCMoveBy::create(1, ccp(10, 0)), l->callFunc(), nullptr); },
         0.25f,
         {0, 0, 0, 0, 1, 1}},
        {"around a delay, from a three-element list",
         [](Listener* l) { return CCSequence::create(l->callFunc(), CCDelayTime::create(1), l->callFunc(), nullptr); },
         0.25f,
         {1, 1, 1, 1, 2, 2}},
        {"at the end of a repeated sequence, once per period",
         [](Listener* l) {
             return CCRepeatForever::create(CCSequence::create(CCDelayTime::create(0.5f), l->callFunc(), nullptr));
         },
         0.25f,
         {0, 0, 1, 1, 2, 2, 3, 3, 4}},
        {"at the start of a repeated sequence, once per period",
         [](Listener* l) {
             // The restart happens in the frame that ends the period, so the next period's leading
             // call-back comes in that frame too: 0, 0.25 and 0.5 seconds give the totals 1, 1 and
             // 2.
             return CCRepeatForever::create(CCSequence::create(l->callFunc(), CCDelayTime::create(0.5f), nullptr));
         },
         0.25f,
         {1, 1, 2, 2, 3, 3, 4}},
        {"a repeated sequence of two call-backs and a delay",
         [](Listener* l) {
             return CCRepeatForever::create(
                 CCSequence::create(CCDelayTime::create(0.5f), l->callFunc(), l->callFunc(), nullptr));
         },
         0.25f,
         {0, 0, 2, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        Listener* l = Listener::create();
        // The ticks drain the pool, so without this reference the listener could be gone before
        // its count is read.
        l->retain();
        run(c.make(l));
        for (size_t f = 0; f < c.callsAfterEachFrame.size(); ++f) {
            tick(c.dt);
            EXPECT_EQ(l->calls, c.callsAfterEachFrame[f]) << c.what << ", frame " << f + 1;
        }
        manager->removeAllActionsFromTarget(node);
        l->release();
    }
}

TEST_F(IntervalActionTest, CopiesRunLikeTheOriginalAndKeepTheTag)
{
    // The lengths add up to 0.5 + 0.25 + 0.25 = 1, so at 0.25 a tick the fifth frame ends the
    // period. The shorter b is padded and so stops by itself inside the spawn, whereas c waits for
    // the spawn's own stop.
    CCSequence* s = CCSequence::create(
        Probe::create(0.5f, "a", &log), CCDelayTime::create(0.25f),
        CCSpawn::create(Probe::create(0.125f, "b", &log), Probe::create(0.25f, "c", &log), nullptr), nullptr);
    s->setTag(7);
    CCRepeatForever* r = CCRepeatForever::create(s);
    r->setTag(9);
    CCRepeatForever* copy = static_cast<CCRepeatForever*>(r->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_EQ(static_cast<CCSequence*>(s->copy()->autorelease())->getTag(), 7);
    run(copy);
    // Lets go of the originals, which were not run; the manager holds the copy. The log is cleared
    // afterwards, so entries from this don't reach the first frame.
    CCPoolManager::sharedPoolManager()->pop();
    log.clear();
    // The copy holds copies ("+") of the probes, run in the original's
    // order; a new period restarts the sequence without stopping the spawn,
    // and its first step, step(0) then step(overshoot 0), updates twice.
    const std::vector<Log> frames = {
        {"a+:start", "a+:0"},
        {"a+:0.5"},
        {"a+:1", "a+:stop"},
        {"c+:start", "b+:start", "b+:0", "c+:0"},
        {"b+:1", "b+:stop", "c+:1", "a+:start", "a+:0", "a+:0"},
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        EXPECT_EQ(ticks(1, 0.25f), frames[f]) << "frame " << f + 1;
    }
}

TEST_F(IntervalActionTest, ARepeatForeverRemovedLeavesItsInnerActionUnstopped)
{
    Probe* a = Probe::create(1, "a", &log);
    CCRepeatForever* r = CCRepeatForever::create(a);
    r->retain();
    run(r);
    tick(0.25f);
    EXPECT_FALSE(r->isDone());
    log.clear();
    // Neither the removal nor the explicit stop logs anything, so the inner probe gets no stop. An
    // action whose stop has work to do can't count on it when the repeat-forever around it is
    // removed.
    manager->removeAction(r);
    r->stop();
    EXPECT_EQ(log, Log{});
    // A duration of 0 doesn't mean finished here: isDone was false above.
    EXPECT_FLOAT_EQ(r->getDuration(), 0.0f);
    EXPECT_FLOAT_EQ(r->getElapsed(), 0.0f);
    r->release();
}

// A null in either place makes the factory return null, so no half-filled pair can reach the
// manager. The delay of 0 is kept as FLT_EPSILON, which still works as a divisor.
TEST_F(IntervalActionTest, MissingActionsAreRefusedInsteadOfHeld)
{
    EXPECT_EQ(CCSequence::createWithTwoActions(Probe::create(1, "a", &log), nullptr), nullptr);
    EXPECT_EQ(CCSpawn::createWithTwoActions(nullptr, Probe::create(1, "a", &log)), nullptr);
    EXPECT_EQ(CCRepeatForever::create(nullptr), nullptr);
    CCDelayTime* d = CCDelayTime::create(0);
    EXPECT_FLOAT_EQ(d->getDuration(), FLT_EPSILON);
}

}  // namespace
